#include "platform/mail/Mail.h"

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// What the conversation waits on, followed as it goes so that a bound that runs out is told by
// the step it stopped (nothing is taken from the library's English texts).
enum class Paso {
    Conexion,     // the connection itself (no command yet)
    Cifrado,      // the TLS handshake, from the first byte or after STARTTLS
    Saludo,       // the server's greeting
    Ehlo,         // the reply to EHLO (or HELO)
    StartTls,     // the reply to STARTTLS
    Acceso,       // the replies of the login (AUTH)
    Remitente,    // the reply to MAIL FROM
    Destinatario, // the reply to RCPT TO
    Datos,        // the reply to DATA
    Mensaje,      // the message's bytes, then the reply to its end
    Despedida     // the message accepted; only the goodbye is left
};

// The session as its callbacks see it, all on the sending thread: the step, the recipient the
// server refused, the sockets open, the message's progress and what ended the conversation.
// Nothing else of the dialogue is kept (AUTH carries secrets).
struct Sesion
{
    const std::atomic<bool> *stop = nullptr;
    qint64 replyMs = 0;
    qint64 payloadSize = 0;

    Paso paso = Paso::Conexion;
    QByteArray comando; // the verb of the command awaiting its reply ("EHLO", "MAIL FROM" ...)

    QByteArray rcptEnCurso; // the address of the RCPT TO awaiting its reply
    QString rechazado;      // the refused address
    QString respuesta;      // the server's reply to it

    std::vector<curl_socket_t> sockets;

    curl_off_t enviados = 0;        // the message's bytes written so far
    Clock::time_point ultimoAvance; // when the message last moved
    bool detenido = false;          // the stop flag was seen
    bool estancado = false;         // the message did not move for the reply bound

    // Ends the conversation without another word: whatever libcurl tries next on these
    // sockets (the QUIT of its goodbye, and the wait for its reply) fails at once. The sockets
    // stay open until libcurl closes them, so no other file can take their numbers meanwhile.
    void cortar(int how = SHUT_RDWR)
    {
        for (curl_socket_t socket : sockets)
            ::shutdown(socket, how);
    }
};

curl_socket_t openSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *sesion = static_cast<Sesion *>(user);
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        sesion->sockets.push_back(socket);
    return socket;
}

int closeSocket(void *user, curl_socket_t socket)
{
    auto *sesion = static_cast<Sesion *>(user);
    std::erase(sesion->sockets, socket);
    return ::close(socket);
}

int debugCallback(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *sesion = static_cast<Sesion *>(user);
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray text = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray upper = text.toUpper();
        sesion->rcptEnCurso = upper.startsWith("RCPT TO:") ? text.mid(8).trimmed() : QByteArray();
        const QByteArray verb =
            upper.left(upper.indexOf(' ') < 0 ? upper.size() : upper.indexOf(' '));
        const struct
        {
            const char *command;
            Paso paso;
        } commands[] = {{"EHLO", Paso::Ehlo},           {"HELO", Paso::Ehlo},
                        {"STARTTLS", Paso::StartTls},   {"AUTH", Paso::Acceso},
                        {"MAIL FROM", Paso::Remitente}, {"RCPT TO", Paso::Destinatario},
                        {"DATA", Paso::Datos},          {"QUIT", Paso::Despedida}};
        // The lines of a login that follow AUTH (user, password) name no command: the step
        // stays.
        for (const auto &c : commands) {
            const QByteArray command(c.command);
            if (command.contains(' ') ? upper.startsWith(command + ':') : verb == command) {
                sesion->paso = c.paso;
                sesion->comando = command;
                break;
            }
        }
        return 0;
    }
    if (text.isEmpty())
        return 0;
    if (sesion->paso == Paso::StartTls && text.startsWith("220"))
        sesion->paso = Paso::Cifrado;
    else if (sesion->paso == Paso::Datos && text.startsWith("354")) {
        sesion->paso = Paso::Mensaje;
        sesion->ultimoAvance = Clock::now();
    } else if (sesion->paso == Paso::Mensaje)
        sesion->paso = Paso::Despedida;
    if (sesion->rcptEnCurso.isEmpty())
        return 0;
    if ((text.startsWith('4') || text.startsWith('5')) && sesion->rechazado.isEmpty()) {
        QByteArray direccion = sesion->rcptEnCurso;
        if (direccion.startsWith('<') && direccion.endsWith('>'))
            direccion = direccion.mid(1, direccion.size() - 2);
        sesion->rechazado = QString::fromUtf8(direccion);
        sesion->respuesta = QString::fromUtf8(text);
    }
    sesion->rcptEnCurso.clear();
    return 0;
}

// Looked at every fifth of a second by the loop below, and about once a second while libcurl
// waits inside one step of its own (the reply to the message's end, a goodbye). It ends the
// conversation on the stop flag, and when the message's bytes have not moved for the reply
// bound (the server stopped reading, or took the message and never answered its end): a bound
// of our own, so it counts from the last byte that moved and not from a speed averaged over
// the seconds before.
int progressCallback(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto *sesion = static_cast<Sesion *>(user);
    if (sesion->stop && sesion->stop->load()) {
        sesion->detenido = true;
        sesion->cortar();
        return 1;
    }
    if (sesion->paso != Paso::Mensaje)
        return 0;
    const Clock::time_point now = Clock::now();
    if (uploaded != sesion->enviados) {
        sesion->enviados = uploaded;
        sesion->ultimoAvance = now;
        return 0;
    }
    if (now - sesion->ultimoAvance >= std::chrono::milliseconds(sesion->replyMs)) {
        sesion->estancado = true;
        sesion->cortar();
        return 1;
    }
    return 0;
}

QString hostForUrl(const QString &host)
{
    // An IPv6 literal goes in brackets.
    if (host.contains(u':') && !host.startsWith(u'['))
        return u'[' + host + u']';
    return host;
}

QString segundos(long n)
{
    return n == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(n);
}

// What the bounds were and where the conversation stood when one ran out.
struct Tiempos
{
    long connectSeconds;
    long replySeconds;
    qint64 elapsedMs;  // since the conversation began
    bool connected;    // the TCP connection was made
    bool tlsFromStart; // TLS from the first byte done, or not asked for
};

// Why a server that fell silent ended the sending: the step it left unanswered and the bound
// that really ran out. Before the message can go (the greeting, EHLO, STARTTLS, the login) both
// the connection's bound and each reply's apply; the one that ran out is the connection's when
// that much time has gone since the conversation began (libcurl counts it from a moment later
// still), the reply's otherwise.
QString sinRespuesta(const QString &server, const Sesion &sesion, const Tiempos &t)
{
    Paso paso = sesion.paso;
    if (paso == Paso::Conexion && t.connected)
        paso = t.tlsFromStart ? Paso::Saludo : Paso::Cifrado;
    QString falta;
    switch (paso) {
    case Paso::Conexion:
        return QStringLiteral("El servidor de correo %1 no aceptó la conexión en %2.")
            .arg(server, segundos(t.connectSeconds));
    case Paso::Cifrado:
        falta = QStringLiteral("no terminó de cifrar la conexión (TLS)");
        break;
    case Paso::Saludo:
        falta = QStringLiteral("no envió su saludo");
        break;
    case Paso::Acceso:
        falta = QStringLiteral("no respondió al inicio de sesión (AUTH)");
        break;
    case Paso::Mensaje:
        if (sesion.enviados < sesion.payloadSize)
            return QStringLiteral("El servidor de correo %1 dejó de recibir el mensaje: no "
                                  "avanzó en %2.")
                .arg(server, segundos(t.replySeconds));
        falta = QStringLiteral("no confirmó la recepción del mensaje");
        break;
    case Paso::Despedida:
        falta = QStringLiteral("no respondió");
        break;
    default:
        falta = QStringLiteral("no respondió a ") + QString::fromLatin1(sesion.comando);
        break;
    }
    const bool antesDelMensaje = paso == Paso::Cifrado || paso == Paso::Saludo ||
                                 paso == Paso::Ehlo || paso == Paso::StartTls ||
                                 paso == Paso::Acceso;
    // A connection's bound no longer than a reply's always runs out first (every reply before
    // the message waits within it); only a shorter reply bound needs the clock, which libcurl
    // reads at its own moments, so a few hundredths early is still the connection's.
    const bool conexionAgotada = t.connectSeconds <= t.replySeconds ||
                                 t.elapsedMs + 100 >= t.connectSeconds * 1000LL;
    if (antesDelMensaje && (paso == Paso::Cifrado || conexionAgotada))
        return QStringLiteral("El servidor de correo %1 no completó la conexión en %2: %3.")
            .arg(server, segundos(t.connectSeconds), falta);
    return QStringLiteral("El servidor de correo %1 %2 en %3.")
        .arg(server, falta, segundos(t.replySeconds));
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
    const long connectSeconds = qMax(1, m_settings.connectTimeoutSeconds);
    const long replySeconds = qMax(1, m_settings.replyTimeoutSeconds);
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
    Upload upload{&payload};
    // What the callbacks use lives longer than the handles: the connection is closed (and its
    // socket handed to closeSocket) only when the handles are cleaned up.
    Sesion sesion;
    sesion.stop = m_stop;
    sesion.replyMs = replySeconds * 1000;
    sesion.payloadSize = payload.size();
    char errorBuffer[CURL_ERROR_SIZE] = {};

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

    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!curl || !multi)
        return fail(Failure::Message, QStringLiteral("No fue posible iniciar el envío de correo."));
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name server that does not answer holds the lookup's thread; left to itself, libcurl
    // would wait for that thread when the conversation is stopped or its bound runs out, so
    // a stop would take as long as the lookup. The thread is left to end on its own.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
#endif
    // The connection's bound covers all libcurl does before the message can go: the TCP
    // connection, TLS, the greeting, EHLO, STARTTLS and the login. Each reply has its own
    // bound as well, the greeting's included; the message's bytes are bounded by
    // progressCallback.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
    if (m_settings.timeoutSeconds > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(m_settings.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &sesion);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &sesion);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sesion);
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
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &sesion);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(payload.size()));

    // The conversation is driven here rather than by curl_easy_perform, so that the stop flag
    // is looked at every fifth of a second whatever step the conversation is in.
    const Clock::time_point start = Clock::now();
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
    const qint64 elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    curl_off_t connectedAt = 0;
    curl_off_t encryptedAt = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectedAt);
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &encryptedAt);
    // libcurl keeps the connection to say goodbye when the handles are cleaned up: QUIT, and a
    // wait of up to a reply's bound for its answer. After a message the server accepted, the
    // QUIT still goes but its answer is not awaited; after a stop or a failure nothing more is
    // said, so a server that stopped answering holds no one (a user's "Cancelar", the program
    // quitting) a moment longer.
    sesion.cortar(result == CURLE_OK && !stop ? SHUT_RD : SHUT_RDWR);
    curl_multi_remove_handle(multi.get(), c);
    const QString server = QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port);
    const Tiempos tiempos{connectSeconds, replySeconds, elapsedMs, connectedAt > 0,
                          !m_settings.ssl || encryptedAt > 0};
    if (sesion.estancado)
        return fail(Failure::NoAnswer, sinRespuesta(server, sesion, tiempos));
    if (stop || sesion.detenido || result == CURLE_ABORTED_BY_CALLBACK)
        return fail(Failure::Stopped, QStringLiteral("Se detuvo el envío del correo."));

    if (result != CURLE_OK) {
        if (!sesion.rechazado.isEmpty()) {
            m_refused = sesion.rechazado;
            return fail(Failure::Refused,
                        QStringLiteral("El servidor de correo rechazó la dirección %1.\r%2")
                            .arg(sesion.rechazado, sesion.respuesta));
        }
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(result));
        switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            if (m_settings.timeoutSeconds > 0 && elapsedMs >= m_settings.timeoutSeconds * 1000LL)
                return fail(Failure::NoAnswer,
                            QStringLiteral("El servidor de correo %1 no terminó el envío en %2.")
                                .arg(server, segundos(m_settings.timeoutSeconds)));
            return fail(Failure::NoAnswer, sinRespuesta(server, sesion, tiempos));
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
