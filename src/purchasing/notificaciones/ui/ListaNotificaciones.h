#pragma once

#include "db/Query.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTableWidget;

namespace rq {
class Transaction;
}

namespace rq::notificaciones {

// The "Notificaciones" tab of a document window: the mails sent about the document (who sent,
// to whom, department, address, copy and the kind of notice); a double click shows the message
// that was sent.
class ListaNotificaciones : public QWidget
{
    Q_OBJECT
public:
    explicit ListaNotificaciones(QWidget *parent = nullptr);

    // Reads the document's notifications on `tr` and shows them; a database failure is said
    // and leaves the list empty.
    void Abrir(Transaction &tr, int doctoId);
    void dbgNotificacionesDblClick(int fila);

    QTableWidget *dbgNotificaciones() const { return m_dbgNotificaciones; }
    const std::vector<Row> &filas() const { return m_filas; }
    // Shows a message that was sent; the message window by default.
    std::function<void(const QString &mensaje)> MostrarMensaje;

private:
    QTableWidget *m_dbgNotificaciones;
    std::vector<Row> m_filas;
};

} // namespace rq::notificaciones
