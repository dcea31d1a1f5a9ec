#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace rq::mail {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct Upload
{
    const QByteArray *data;
    qsizetype offset = 0;
};

size_t readPayload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype left = upload->data->size() - upload->offset;
    const qsizetype n = qMin(room, left);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, upload->data->constData() + upload->offset, static_cast<size_t>(n));
    upload->offset += n;
    return static_cast<size_t>(n);
}

// The recipient the server refused, read from the session as it goes: the RCPT TO command
// last sent and the reply it got. Nothing else of the dialogue is kept (AUTH carries secrets).
struct Dialogo
{
    QByteArray rcptEnCurso; // the address of the RCPT TO awaiting its reply
    QString rechazado;      // the refused address
    QString respuesta;      // the server's reply to it
};

int debugCallback(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *dialogo = static_cast<Dialogo *>(user);
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray text = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        dialogo->rcptEnCurso =
            text.toUpper().startsWith("RCPT TO:") ? text.mid(8).trimmed() : QByteArray();
        return 0;
    }
    if (dialogo->rcptEnCurso.isEmpty() || text.isEmpty())
        return 0;
    if ((text.startsWith('4') || text.startsWith('5')) && dialogo->rechazado.isEmpty()) {
        QByteArray direccion = dialogo->rcptEnCurso;
        if (direccion.startsWith('<') && direccion.endsWith('>'))
            direccion = direccion.mid(1, direccion.size() - 2);
        dialogo->rechazado = QString::fromUtf8(direccion);
        dialogo->respuesta = QString::fromUtf8(text);
    }
    dialogo->rcptEnCurso.clear();
    return 0;
}

QString hostForUrl(const QString &host)
{
    // An IPv6 literal goes in brackets.
    if (host.contains(u':') && !host.startsWith(u'['))
        return u'[' + host + u']';
    return host;
}

} // namespace

bool Mailer::sendEmail(const Message &message)
{
    m_lastError.clear();
    QList<Address> recipients = message.to();
    recipients += message.cc();
    if (recipients.isEmpty()) {
        m_lastError = QStringLiteral("El mensaje no tiene destinatarios.");
        return false;
    }
    for (const Address &a : recipients) {
        if (!isPlainAddress(a.address)) {
            m_lastError = QStringLiteral("Dirección de correo no válida: ") + a.address;
            return false;
        }
    }
    if (!message.from().isEmpty() && !isPlainAddress(message.from())) {
        m_lastError = QStringLiteral("Dirección del remitente no válida: ") + message.from();
        return false;
    }
    if (m_settings.host.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("No se indicó el servidor de correo.");
        return false;
    }
    if (m_settings.port <= 0 || m_settings.port > 65535) {
        m_lastError =
            QStringLiteral("Puerto de correo no válido: ") + QString::number(m_settings.port);
        return false;
    }

    initialiseCurl();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        m_lastError = QStringLiteral("No fue posible iniciar el envío de correo.");
        return false;
    }
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(m_settings.ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                 hostForUrl(m_settings.host.trimmed()))
            .arg(m_settings.port)
            .toUtf8();
    const QByteArray from = '<' + message.from().toUtf8() + '>';
    const QByteArray username = m_settings.username.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray loginOptions =
        m_settings.authMethod.isEmpty() ? QByteArray() : "AUTH=" + m_settings.authMethod.toUtf8();
    const QByteArray caFile = m_settings.caFile.toUtf8();
    const QByteArray payload = message.toMime();

    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const Address &a : recipients) {
        const QByteArray to = '<' + a.address.toUtf8() + '>';
        curl_slist *next = curl_slist_append(rcpt.get(), to.constData());
        if (!next) {
            m_lastError = QStringLiteral("No fue posible preparar los destinatarios.");
            return false;
        }
        rcpt.release();
        rcpt.reset(next);
    }

    Upload upload{&payload};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(qMax(1, m_settings.timeoutSeconds)));
    if (m_settings.startTls && !m_settings.ssl)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (!username.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, username.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        if (!loginOptions.isEmpty())
            curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, loginOptions.constData());
    }
    Dialogo dialogo;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogo);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(payload.size()));

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        if (!dialogo.rechazado.isEmpty()) {
            m_lastError = QStringLiteral("El servidor de correo rechazó la dirección %1.\r%2")
                              .arg(dialogo.rechazado, dialogo.respuesta);
            return false;
        }
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(result));
        m_lastError = QStringLiteral("No fue posible enviar el correo por %1:%2.\r%3")
                          .arg(m_settings.host)
                          .arg(m_settings.port)
                          .arg(detail);
        return false;
    }
    return true;
}

} // namespace rq::mail
