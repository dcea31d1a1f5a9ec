#include "platform/mail/Mail.h"
#include "platform/mail/Fallas.h"

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
using detail::Paso;
using detail::Respuesta;

// How often the stop flag is looked at while a conversation runs.
constexpr std::chrono::milliseconds kVigilancia{50};

// The session as its callbacks see it, all on the sending thread but for the sockets, which
// the watcher of the stop flag cuts from its own: the step, the server's last reply (by its
// codes), the recipient the server refused, the sockets open, the message's progress and what
// ended the conversation. Nothing else of the dialogue is kept (AUTH carries secrets).
struct Sesion
{
    const std::atomic<bool> *stop = nullptr;
    qint64 replyMs = 0;
    qint64 payloadSize = 0;

    Paso paso = Paso::Conexion;
    QByteArray comando; // the verb of the command awaiting its reply ("EHLO", "MAIL FROM" ...)
    Respuesta ultima;   // the server's last reply
    bool despedida = false; // QUIT went: what follows tells nothing of the sending

    QByteArray rcptEnCurso; // the address of the RCPT TO awaiting its reply
    QString rechazado;      // the refused address
    Respuesta rechazo;      // the server's reply to it

    std::mutex socketsMutex;
    std::vector<curl_socket_t> sockets;
    bool socketAbierto = false; // a connection was tried: the name's lookup had ended

    curl_off_t enviados = 0;        // the message's bytes written so far
    Clock::time_point ultimoAvance; // when the message last moved
    std::atomic<bool> detenido{false}; // the stop flag was seen
    bool estancado = false;            // the message did not move for the reply bound

    // Ends the conversation without another word: whatever libcurl tries next on these
    // sockets (the QUIT of its goodbye, and the wait for its reply) fails at once, and a wait
    // on them ends at once. The sockets stay open until libcurl closes them, so no other file
    // can take their numbers meanwhile.
    void cortar(int how = SHUT_RDWR)
    {
        std::lock_guard lock(socketsMutex);
        for (curl_socket_t socket : sockets)
            ::shutdown(socket, how);
    }
};

// Watches the stop flag from a thread of its own while the conversation runs. libcurl waits
// inside some steps by itself, out of the loop that drives it (the reply to the message's end
// above all, and a goodbye), and calls the progress callback there only about once a second;
// cutting the sockets from here ends such a wait at once, and the wake-up ends the loop's own.
class Vigia
{
public:
    Vigia(Sesion &sesion, CURLM *multi)
        : m_sesion(sesion)
        , m_multi(multi)
        , m_hilo([this] { vigilar(); })
    {}
    ~Vigia()
    {
        {
            std::lock_guard lock(m_mutex);
            m_fin = true;
        }
        m_cambio.notify_all();
        m_hilo.join();
    }
    Vigia(const Vigia &) = delete;
    Vigia &operator=(const Vigia &) = delete;

private:
    void vigilar()
    {
        std::unique_lock lock(m_mutex);
        while (!m_fin) {
            if (m_sesion.stop->load()) {
                m_sesion.detenido = true;
                m_sesion.cortar();
                curl_multi_wakeup(m_multi);
                return;
            }
            m_cambio.wait_for(lock, kVigilancia);
        }
    }

    Sesion &m_sesion;
    CURLM *m_multi;
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    bool m_fin = false;
    std::thread m_hilo; // last: it starts once every member it uses is made
};

curl_socket_t openSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *sesion = static_cast<Sesion *>(user);
    std::lock_guard lock(sesion->socketsMutex);
    sesion->socketAbierto = true;
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        sesion->sockets.push_back(socket);
    return socket;
}

int closeSocket(void *user, curl_socket_t socket)
{
    auto *sesion = static_cast<Sesion *>(user);
    // Closed under the lock: the watcher never cuts a number another file has taken since.
    std::lock_guard lock(sesion->socketsMutex);
    std::erase(sesion->sockets, socket);
    return ::close(socket);
}

// A reply line's codes: "250-..." or "550 5.1.1 ...", its basic code and the enhanced one
// when it begins the text.
std::optional<Respuesta> leerRespuesta(const QByteArray &line, Paso paso)
{
    if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return std::nullopt;
    Respuesta r;
    r.codigo = line.left(3).toInt();
    r.paso = paso;
    const QByteArray palabra = line.mid(4).trimmed().split(' ').value(0);
    const QList<QByteArray> partes = palabra.split('.');
    const bool ampliado =
        partes.size() == 3 && palabra.startsWith(line[0]) &&
        std::all_of(partes.begin(), partes.end(), [](const QByteArray &p) {
            return !p.isEmpty() && p.size() <= 3 &&
                   std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
        });
    if (ampliado)
        r.ampliado = QString::fromLatin1(palabra);
    return r;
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
        // After a failure libcurl says goodbye before it reports the failure: the step that
        // failed, and the reply that told it, stay as they were.
        if (verb == "QUIT") {
            sesion->despedida = true;
            return 0;
        }
        const struct
        {
            const char *command;
            Paso paso;
        } commands[] = {{"EHLO", Paso::Ehlo},           {"HELO", Paso::Ehlo},
                        {"STARTTLS", Paso::StartTls},   {"AUTH", Paso::Acceso},
                        {"MAIL FROM", Paso::Remitente}, {"RCPT TO", Paso::Destinatario},
                        {"DATA", Paso::Datos}};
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
    if (text.isEmpty() || sesion->despedida)
        return 0;
    const std::optional<Respuesta> respuesta = leerRespuesta(text, sesion->paso);
    if (respuesta)
        sesion->ultima = *respuesta;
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
        sesion->rechazo = respuesta.value_or(Respuesta{});
    }
    sesion->rcptEnCurso.clear();
    return 0;
}

// Looked at every fifth of a second by the loop below, and about once a second while libcurl
// waits inside one step of its own (the reply to the message's end, a goodbye). It ends the
// conversation when the message's bytes have not moved for the reply bound (the server stopped
// reading, or took the message and never answered its end): a bound of our own, so it counts
// from the last byte that moved and not from a speed averaged over the seconds before. The stop
// flag is the watcher's (Vigia), which sees it sooner; looked at here as well, it costs nothing.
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

    // The conversation is driven here rather than by curl_easy_perform, so that its steps are
    // followed and the stop flag is seen whatever step the conversation is in: by the watcher,
    // which also ends the waits libcurl makes by itself.
    const Clock::time_point start = Clock::now();
    curl_multi_add_handle(multi.get(), c);
    const auto stopped = [this] { return m_stop && m_stop->load(); };
    CURLcode result = CURLE_OK;
    bool stop = false;
    {
        std::optional<Vigia> vigia;
        if (m_stop)
            vigia.emplace(sesion, multi.get());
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
    }
    // The conversation ended: a message the server accepted went, whatever the stop flag says
    // now.
    const bool accepted = result == CURLE_OK && !stop;
    detail::Desenlace desenlace;
    desenlace.transcurridoMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    curl_off_t connectedAt = 0;
    curl_off_t encryptedAt = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectedAt);
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &encryptedAt);
    curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &desenlace.verificacion);
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &desenlace.errorSistema);
    // libcurl keeps the connection to say goodbye when the handles are cleaned up: QUIT, and a
    // wait of up to a reply's bound for its answer. After a message the server accepted, the
    // QUIT still goes but its answer is not awaited; after a stop or a failure nothing more is
    // said, so a server that stopped answering holds no one (a user's "Cancelar", the program
    // quitting) a moment longer.
    sesion.cortar(accepted ? SHUT_RD : SHUT_RDWR);
    curl_multi_remove_handle(multi.get(), c);
    if (accepted)
        return true;

    desenlace.resultado = result;
    desenlace.paso = sesion.paso;
    desenlace.comando = sesion.comando;
    desenlace.ultima = sesion.ultima;
    desenlace.remitente = message.from();
    desenlace.rechazado = sesion.rechazado;
    desenlace.rechazo = sesion.rechazo;
    desenlace.socketAbierto = sesion.socketAbierto;
    desenlace.conectado = connectedAt > 0;
    desenlace.cifradoInicial = !m_settings.ssl || encryptedAt > 0;
    desenlace.enviados = sesion.enviados;
    desenlace.tamanio = sesion.payloadSize;
    desenlace.connectSeconds = connectSeconds;
    desenlace.replySeconds = replySeconds;
    if (sesion.estancado)
        return fail(Failure::NoAnswer, detail::sinRespuesta(desenlace, m_settings));
    if (stop || sesion.detenido || result == CURLE_ABORTED_BY_CALLBACK)
        return fail(Failure::Stopped, QStringLiteral("Se detuvo el envío del correo."));
    m_refused = sesion.rechazado;
    const detail::TextoFalla falla = detail::describirFalla(desenlace, m_settings);
    return fail(falla.falla, falla.texto);
}

} // namespace rq::mail
