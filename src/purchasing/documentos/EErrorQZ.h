#pragma once

#include <QString>

#include <exception>

namespace rq {

// A domain error while the module writes a document into the host (a purchase order, an
// inventory document): the run stops, everything it wrote is undone, and the user reads
// "Se cancela el documento. Error: " followed by this message. Raised and caught apart from
// database errors, which the run reports as a general error.
class EErrorQZ : public std::exception
{
public:
    explicit EErrorQZ(QString mensaje)
        : m_mensaje(std::move(mensaje))
        , m_utf8(m_mensaje.toUtf8())
    {}

    const QString &mensaje() const noexcept { return m_mensaje; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensaje;
    QByteArray m_utf8;
};

} // namespace rq
