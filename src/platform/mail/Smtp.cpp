#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <atomic>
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

// The stop flag, also looked at while libcurl waits inside one step (the reply to the
// message's end is awaited in a loop of its own).
int progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *stop = static_cast<const std::atomic<bool> *>(user);
    return stop && stop->load() ? 1 : 0;
}

QString segundos(long n)
{
    return n == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(n);
}

struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

std::atomic<int> g_connectSeconds{Timeouts{}.connectSeconds};
std::atomic<int> g_replySeconds{Timeouts{}.replySeconds};

} // namespace

Timeouts defaultTimeouts()
{
    return {g_connectSeconds.load(), g_replySeconds.load()};
}

void setDefaultTimeouts(Timeouts timeouts)
{
    g_connectSeconds = timeouts.connectSeconds;
    g_replySeconds = timeouts.replySeconds;
}

bool Mailer::fail(Failure failure, const QString &text)
{
    m_failure = failure;
    m_lastError = text;
    return false;
}

bool Mailer::sendEmail(const Message &message)
{
    m_lastError.clear();
    m_failure = Failure::None;
    m_refused.clear();
    QList<Address> recipients = message.to();
    recipients += message.cc();
    if (recipients.isEmpty())
        return fail(Failure::Message, QStringLiteral("El mensaje no tiene destinatarios."));
    for (const Address &a : recipients) {
        if (!isPlainAddress(a.address)) {
            m_refused = a.address;
            return fail(Failure::Message,
                        QStringLiteral("Dirección de correo no válida: ") + a.address);
        }
    }
    if (!message.from().isEmpty() && !isPlainAddress(message.from()))
        return fail(Failure::Message,
                    QStringLiteral("Dirección del remitente no válida: ") + message.from());
    if (m_settings.host.trimmed().isEmpty())
        return fail(Failure::Message, QStringLiteral("No se indicó el servidor de correo."));
    if (m_settings.port <= 0 || m_settings.port > 65535)
        return fail(Failure::Message,
                    QStringLiteral("Puerto de correo no válido: ") +
                        QString::number(m_settings.port));

    // Stopped before it began (the user stopped a sending of several mails): no connection.
    if (m_stop && m_stop->load())
        return fail(Failure::Stopped, QStringLiteral("Se detuvo el envío del correo."));

    initialiseCurl();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!curl || !multi)
        return fail(Failure::Message, QStringLiteral("No fue posible iniciar el envío de correo."));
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
        if (!next)
            return fail(Failure::Message,
                        QStringLiteral("No fue posible preparar los destinatarios."));
        rcpt.release();
        rcpt.reset(next);
    }

    Upload upload{&payload};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const long connectSeconds = qMax(1, m_settings.connectTimeoutSeconds);
    const long replySeconds = qMax(1, m_settings.replyTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
    // The message's bytes: not one moved for that long is a server that stopped reading.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, replySeconds);
    if (m_settings.timeoutSeconds > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(m_settings.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<void *>(static_cast<const void *>(m_stop)));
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

    // The conversation is driven here rather than by curl_easy_perform, so that the stop flag
    // is looked at every fifth of a second whatever step the conversation is in.
    curl_multi_add_handle(multi.get(), c);
    const auto stopped = [this] { return m_stop && m_stop->load(); };
    CURLcode result = CURLE_OK;
    bool stop = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg *msg = curl_multi_info_read(multi.get(), &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == c)
                    result = msg->data.result;
            break;
        }
        if ((stop = stopped()))
            break;
        if (curl_multi_poll(multi.get(), nullptr, 0, 200, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_off_t connectedAt = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectedAt);
    curl_multi_remove_handle(multi.get(), c);
    if (stop || result == CURLE_ABORTED_BY_CALLBACK)
        return fail(Failure::Stopped, QStringLiteral("Se detuvo el envío del correo."));

    if (result != CURLE_OK) {
        const QString server = QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port);
        if (!dialogo.rechazado.isEmpty()) {
            m_refused = dialogo.rechazado;
            return fail(Failure::Refused,
                        QStringLiteral("El servidor de correo rechazó la dirección %1.\r%2")
                            .arg(dialogo.rechazado, dialogo.respuesta));
        }
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(result));
        switch (result) {
        case CURLE_OPERATION_TIMEDOUT: {
            // Which bound ran out, as libcurl tells it: a reply (or the message's bytes), the
            // connection with its greeting and handshake, or the whole conversation.
            const QByteArray why = QByteArray(errorBuffer).toLower();
            if (why.contains("response timeout") || why.contains("too slow"))
                return fail(Failure::NoAnswer,
                            QStringLiteral("El servidor de correo %1 no respondió en %2.")
                                .arg(server, segundos(replySeconds)));
            if (why.contains("connection timed out")) {
                if (connectedAt <= 0)
                    return fail(Failure::NoAnswer,
                                QStringLiteral("El servidor de correo %1 no aceptó la conexión "
                                               "en %2.")
                                    .arg(server, segundos(connectSeconds)));
                return fail(Failure::NoAnswer,
                            QStringLiteral("El servidor de correo %1 no respondió en %2.")
                                .arg(server, segundos(connectSeconds)));
            }
            return fail(Failure::NoAnswer,
                        QStringLiteral("El servidor de correo %1 no terminó el envío en %2.")
                            .arg(server, segundos(m_settings.timeoutSeconds)));
        }
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_CONNECT_ERROR:
            return fail(Failure::Connection,
                        QStringLiteral("No fue posible enviar el correo por %1.\r%2")
                            .arg(server, detail));
        default:
            return fail(Failure::Refused,
                        QStringLiteral("No fue posible enviar el correo por %1.\r%2")
                            .arg(server, detail));
        }
    }
    return true;
}

} // namespace rq::mail
