#include "tests/platform/mail/SmtpTestServer.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace rq::test {
namespace {

// How long a read waits for data: after 5 seconds with nothing arriving, readLine fails and the
// session ends.
constexpr int kReadTimeoutMs = 5000;
// The check runs before each fill, so the buffer can still grow up to one 4096-byte chunk past
// this size before the line is given up.
constexpr qsizetype kMaximumLine = 8192;
// Once the collected DATA passes this size, the loop stops before the terminating dot, and the
// session ends without a reply.
constexpr qsizetype kMaximumMessage = 32 * 1024 * 1024;

// A function-local static, so every server in the program shares one folder and its certificates
// last until exit, when QTemporaryDir removes them.
QTemporaryDir &certificateFolder()
{
    static QTemporaryDir folder;
    return folder;
}

using Certificate = SmtpTestServer::Options::Certificate;

// A self-signed certificate, made once per test program and kind: for 127.0.0.1 and localhost
// and valid now, for those names but expired a month ago, or valid now for another name.
void makeCertificate(Certificate kind, const QString &certificatePath, const QString &keyPath)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("cannot make a test certificate");
    const bool expired = kind == Certificate::Expired;
    const bool anotherName = kind == Certificate::ForAnotherName;
    X509_set_version(cert, 2);
    // Each kind gets its own serial, 1 plus its enum value.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1 + static_cast<int>(kind));
    // Expired: valid from 60 days ago until 30 days ago. Otherwise: from an hour ago until 30 days
    // ahead, so small clock differences do not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert), expired ? -3600L * 24 * 60 : -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), expired ? -3600L * 24 * 30 : 3600L * 24 * 30);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    const char *commonName = anotherName ? "otro.ejemplo.mx" : "127.0.0.1";
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-issued; it is signed below with its
    // own key.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both issuer and subject in the extension context, so extensions that
    // refer to the issuer resolve to itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // CA:TRUE with keyCertSign lets this one certificate serve as its own issuing authority as
    // well as the server's identity.
    const std::pair<int, const char *> extensions[] = {
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        {NID_subject_alt_name,
         anotherName ? "DNS:otro.ejemplo.mx" : "IP:127.0.0.1,DNS:localhost"},
    };
    for (const auto &[nid, value] : extensions) {
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());

    // Both files are PEM; the key is written with no cipher, so loading it needs no passphrase.
    FILE *c = std::fopen(certificatePath.toLocal8Bit().constData(), "w");
    FILE *k = std::fopen(keyPath.toLocal8Bit().constData(), "w");
    if (!c || !k)
        throw std::runtime_error("cannot write the test certificate");
    PEM_write_X509(c, cert);
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// Wraps one accepted socket. It is plain until startTls succeeds, and from then on every read and
// write goes through SSL. It never closes the descriptor; run() does that after serve() returns.
class Connection
{
public:
    explicit Connection(int fd)
        : m_fd(fd)
    {}
    // Sends the TLS close notice and frees the session. The socket itself is closed by run().
    ~Connection()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
    }

    // Server-side handshake on the existing socket. m_ssl stays set even when the handshake fails,
    // so tls() is true from the first attempt on.
    bool startTls(SSL_CTX *context)
    {
        m_ssl = SSL_new(context);
        SSL_set_fd(m_ssl, m_fd);
        return SSL_accept(m_ssl) == 1;
    }
    bool tls() const { return m_ssl != nullptr; }

    // Loops because send and SSL_write may take only part of the bytes. MSG_NOSIGNAL keeps a plain
    // send to a closed peer from raising SIGPIPE.
    bool write(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const int n = m_ssl
                              ? SSL_write(m_ssl, bytes.constData() + sent, int(bytes.size() - sent))
                              : int(::send(m_fd, bytes.constData() + sent,
                                           size_t(bytes.size() - sent), MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    bool reply(const char *text) { return write(QByteArray(text) + "\r\n"); }

    // One line without its line break; false on a closed link, a timeout or an endless line.
    bool readLine(QByteArray &line)
    {
        // Returns the first complete buffered line before reading more. With "EHLO a\r\nQUIT"
        // buffered, it yields "EHLO a" and keeps "QUIT" for a later call.
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                line = m_buffer.left(end);
                if (line.endsWith('\r'))
                    line.chop(1);
                m_buffer.remove(0, end + 1);
                return true;
            }
            if (m_buffer.size() > kMaximumLine)
                return false;
            if (!fill())
                return false;
        }
    }

    // TLS starts on a clean buffer: what came before the handshake is discarded.
    void clearBuffer() { m_buffer.clear(); }

private:
    // Polls only when SSL holds no already-decrypted bytes: those are invisible on the socket, and
    // poll would otherwise wait out its timeout with data at hand.
    bool fill()
    {
        if (!(m_ssl && SSL_pending(m_ssl) > 0)) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, kReadTimeoutMs) <= 0)
                return false;
        }
        char chunk[4096];
        const int n = m_ssl ? SSL_read(m_ssl, chunk, sizeof chunk)
                            : int(::recv(m_fd, chunk, sizeof chunk, 0));
        if (n <= 0)
            return false;
        m_buffer.append(chunk, n);
        return true;
    }

    // Not owned: the descriptor outlives this object and is closed by its caller.
    int m_fd;
    SSL *m_ssl = nullptr;
    QByteArray m_buffer;
};

// Text between the first open character and the next close character after it, e.g. "MAIL
// FROM:<ana@x>" gives "ana@x". Returns an empty string when either character is missing.
QString between(const QByteArray &line, char open, char close)
{
    const qsizetype a = line.indexOf(open);
    const qsizetype b = line.indexOf(close, a + 1);
    if (a < 0 || b < 0)
        return {};
    return QString::fromUtf8(line.mid(a + 1, b - a - 1));
}

} // namespace

// One once_flag per kind, indexed by the enum's value, so concurrent servers make each certificate
// only once. The key is written beside it with a .key suffix.
QString SmtpTestServer::certificateOf(Options::Certificate kind)
{
    // For a kind whose value is 1, the files are certificado-1.pem and certificado-1.key.
    const QString stem = QStringLiteral("certificado-%1").arg(static_cast<int>(kind));
    const QString certificate = certificateFolder().filePath(stem + QStringLiteral(".pem"));
    static std::once_flag once[3];
    std::call_once(once[static_cast<int>(kind)], [&] {
        makeCertificate(kind, certificate,
                        certificateFolder().filePath(stem + QStringLiteral(".key")));
    });
    return certificate;
}

SmtpTestServer::SmtpTestServer(Options options)
    : m_options(std::move(options))
{
    if (m_options.offerStartTls || m_options.implicitTls) {
        m_certificateFile = certificateOf(m_options.certificate);
        // The key path follows from the certificate path by swapping .pem for .key, matching how
        // certificateOf names them.
        m_keyFile = m_certificateFile;
        m_keyFile.replace(QStringLiteral(".pem"), QStringLiteral(".key"));
        SSL_CTX *context = SSL_CTX_new(TLS_server_method());
        if (!context ||
            SSL_CTX_use_certificate_file(context, m_certificateFile.toLocal8Bit().constData(),
                                         SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, m_keyFile.toLocal8Bit().constData(),
                                        SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot load the test certificate");
        // Stored untyped and cast back to SSL_CTX where it is used.
        m_tlsContext = context;
    }

    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads the chosen one back into m_port.
    address.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last, once the listener, port and TLS context it uses are ready.
    m_thread = std::thread([this] { run(); });
}

// m_stop is set under the mutex with a notify, so a serve() blocked at the gate wakes. The other
// loops poll in 100 ms steps and see the flag. The listener is closed only after the join, so
// run() never polls a closed descriptor.
SmtpTestServer::~SmtpTestServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listener);
    if (m_tlsContext)
        SSL_CTX_free(static_cast<SSL_CTX *>(m_tlsContext));
}

// Waits up to timeoutMs for at least count finished sessions and returns a copy of all of them,
// which may be fewer after a timeout.
std::vector<SmtpTestServer::Session> SmtpTestServer::sessions(size_t count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_sessions.size() >= count; });
    return m_sessions;
}

// Returns the count of connections accepted so far, waiting up to timeoutMs for it to reach count;
// it may be lower after a timeout.
int SmtpTestServer::accepted(int count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_accepted >= count; });
    return m_accepted;
}

int SmtpTestServer::stoppedReading(int count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_stoppedReading >= count; });
    return m_stoppedReading;
}

// The moment the latest stopsReadingAfterData session stopped reading, taken just before its 354
// reply.
std::chrono::steady_clock::time_point SmtpTestServer::stoppedReadingAt()
{
    std::lock_guard lock(m_mutex);
    return m_stoppedReadingAt;
}

int SmtpTestServer::stalled(int count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_stalled >= count; });
    return m_stalled;
}

void SmtpTestServer::markStalled()
{
    std::lock_guard lock(m_mutex);
    ++m_stalled;
    m_changed.notify_all();
}

// Requests only POLLRDHUP, not POLLIN, so incoming data does not wake it. Only a peer close,
// hang-up, error or the server's stop ends the wait, checked every 100 ms.
void SmtpTestServer::holdUntilClosed(int socket)
{
    while (!m_stop) {
        pollfd p{socket, POLLRDHUP, 0};
        if (::poll(&p, 1, 100) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
            break;
    }
}

// First configured answer for the step, or nullopt. In serve(), an empty answer means the link is
// closed without any reply.
std::optional<QByteArray> SmtpTestServer::answerFor(const QByteArray &step) const
{
    for (const auto &[name, answer] : m_options.answers)
        if (name == step)
            return answer;
    return std::nullopt;
}

bool SmtpTestServer::waitingAtGate()
{
    std::lock_guard lock(m_mutex);
    return m_atGate;
}

// True if a connection reached the gate within timeoutMs.
bool SmtpTestServer::awaitGate(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_atGate; });
}

// The gate is never closed again, so every later connection passes straight through.
void SmtpTestServer::openGate()
{
    std::lock_guard lock(m_mutex);
    m_gateOpen = true;
    m_changed.notify_all();
}

// Serves one connection at a time: the next accept happens only after serve() returns, and the
// backlog of 4 queues the others.
void SmtpTestServer::run()
{
    // A client may close the link as soon as it has sent QUIT (ours does not wait for the
    // reply). The TLS layer writes with write(), which on a closed link raises SIGPIPE and would
    // end the test program; blocked on this thread, the write fails as an error instead.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        serve(socket);
        ::close(socket);
    }
}

// The options are applied in a fixed order: silent, gated, a TLS stall for implicit TLS, the
// handshake, a GREETING answer, the greeting, silentAfterGreeting, then the command loop. Every
// exit goes through finish(), so each accepted connection leaves exactly one Session.
void SmtpTestServer::serve(int socket)
{
    Connection link(socket);
    Session session;
    auto *context = static_cast<SSL_CTX *>(m_tlsContext);
    auto finish = [&] {
        session.tls = link.tls();
        std::lock_guard lock(m_mutex);
        m_sessions.push_back(session);
        m_changed.notify_all();
    };
    {
        // Counted before any option takes effect, so tests can see a connection even when the
        // server never answers it.
        std::lock_guard lock(m_mutex);
        ++m_accepted;
        m_changed.notify_all();
    }
    // Reads and drops whatever comes until the client gives up or the server stops.
    const auto dropUntilClosed = [&] {
        while (!m_stop) {
            pollfd p{socket, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char chunk[512];
            if (::recv(socket, chunk, sizeof chunk, 0) <= 0)
                break;
        }
    };
    if (m_options.silent) {
        markStalled();
        dropUntilClosed();
        return finish();
    }
    // m_atGate is true only while this wait lasts; openGate() or the destructor's stop ends it.
    if (m_options.gated) {
        std::unique_lock lock(m_mutex);
        m_atGate = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_gateOpen || m_stop.load(); });
        m_atGate = false;
    }
    if (m_options.implicitTls && m_options.stallsAt == "TLS") {
        markStalled();
        holdUntilClosed(socket);
        return finish();
    }
    // A failed implicit-TLS handshake ends the session before any command is read.
    if (m_options.implicitTls && !link.startTls(context))
        return finish();
    // A GREETING answer replaces the greeting; an empty one sends nothing. Either way the session
    // ends without reading commands.
    if (const auto greeting = answerFor("GREETING")) {
        if (!greeting->isEmpty())
            link.reply(greeting->constData());
        return finish();
    }
    link.reply("220 localhost ESMTP prueba");
    if (m_options.silentAfterGreeting) {
        markStalled();
        dropUntilClosed();
        return finish();
    }

    // An empty configured user or password accepts any value. On failure authMethod is cleared, so
    // the recorded session shows no successful login.
    auto checkCredentials = [&] {
        const bool good =
            (m_options.user.isEmpty() || session.authUser == m_options.user) &&
            (m_options.password.isEmpty() || session.authPassword == m_options.password);
        link.reply(good ? "235 2.7.0 Authentication successful"
                        : "535 5.7.8 Authentication failed");
        if (!good)
            session.authMethod.clear();
    };

    QByteArray line;
    while (!m_stop && link.readLine(line)) {
        const QByteArray upper = line.toUpper();
        // The first word, upper-cased: "mail from:<a>" gives "MAIL". AUTH, MAIL FROM and RCPT TO
        // are matched on the whole upper-cased line instead.
        const QByteArray verb =
            upper.left(upper.indexOf(' ') < 0 ? upper.size() : upper.indexOf(' '));
        // A stall takes precedence over both configured answers and built-in handling for the same
        // verb.
        if (verb == m_options.stallsAt) {
            markStalled();
            holdUntilClosed(socket);
            break;
        }
        // A configured answer replaces the built-in handling for that verb; an empty answer closes
        // the link.
        if (const auto answer = answerFor(verb)) {
            if (answer->isEmpty())
                break;
            link.reply(answer->constData());
            continue;
        }
        if (verb == "EHLO") {
            // STARTTLS is advertised only before TLS is running, so a second EHLO inside TLS does
            // not offer it again.
            QByteArray answer = "250-localhost\r\n250-AUTH PLAIN LOGIN\r\n";
            if (m_options.offerStartTls && !link.tls())
                answer += "250-STARTTLS\r\n";
            answer += "250 8BITMIME\r\n";
            link.write(answer);
        } else if (verb == "HELO") {
            link.reply("250 localhost");
        } else if (verb == "STARTTLS") {
            if (!m_options.offerStartTls || link.tls()) {
                link.reply("502 5.5.1 Not offered");
                continue;
            }
            link.reply("220 2.0.0 Ready to start TLS");
            link.clearBuffer();
            if (m_options.stallsAt == "TLS") {
                markStalled();
                holdUntilClosed(socket);
                break;
            }
            if (!link.startTls(context))
                break;
        } else if (upper.startsWith("AUTH PLAIN")) {
            // "AUTH PLAIN" is 10 characters; anything after it is the initial response, otherwise
            // the client is prompted with 334.
            QByteArray response = line.mid(10).trimmed();
            if (response.isEmpty()) {
                link.reply("334 ");
                if (!link.readLine(response))
                    break;
            }
            // PLAIN carries authorization id, user and password separated by NULs, so
            // "\0ana\0clave" splits into three parts with user ana. Any other count leaves user
            // and password empty, which checkCredentials accepts only when the expected values are
            // empty.
            const QList<QByteArray> parts = QByteArray::fromBase64(response).split('\0');
            session.authMethod = QStringLiteral("PLAIN");
            session.authUser = parts.size() == 3 ? QString::fromUtf8(parts[1]) : QString();
            session.authPassword = parts.size() == 3 ? QString::fromUtf8(parts[2]) : QString();
            checkCredentials();
        } else if (upper.startsWith("AUTH LOGIN")) {
            QByteArray user = line.mid(10).trimmed();
            if (user.isEmpty()) {
                // The user is prompted for only when it was not on the AUTH line; the password is
                // always prompted for.
                link.reply("334 VXNlcm5hbWU6");
                if (!link.readLine(user))
                    break;
            }
            QByteArray password;
            link.reply("334 UGFzc3dvcmQ6");
            if (!link.readLine(password))
                break;
            session.authMethod = QStringLiteral("LOGIN");
            session.authUser = QString::fromUtf8(QByteArray::fromBase64(user));
            session.authPassword = QString::fromUtf8(QByteArray::fromBase64(password));
            checkCredentials();
        } else if (upper.startsWith("MAIL FROM:")) {
            session.mailFrom = between(line, '<', '>');
            link.reply("250 2.1.0 Ok");
        } else if (upper.startsWith("RCPT TO:")) {
            const QString to = between(line, '<', '>');
            // A refused recipient gets 550 and is not recorded, so DATA still fails when it was
            // the only one.
            if (!m_options.refusedRecipient.isEmpty() && to == m_options.refusedRecipient) {
                link.reply("550 5.1.1 No such user");
                continue;
            }
            session.recipients << to;
            link.reply("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            if (session.recipients.isEmpty()) {
                link.reply("503 5.5.1 No recipients");
                continue;
            }
            // Counts both a stop in reading and a stall, and stamps the time before the 354 reply,
            // so the client's wait is measured from before it starts sending.
            if (m_options.stopsReadingAfterData) {
                {
                    std::lock_guard lock(m_mutex);
                    m_stoppedReadingAt = std::chrono::steady_clock::now();
                    ++m_stoppedReading;
                    ++m_stalled;
                    m_changed.notify_all();
                }
                link.reply("354 End data with <CR><LF>.<CR><LF>");
                // Nothing more is read: only the client's giving up (the link closed) or the
                // server's own stop ends the session.
                holdUntilClosed(socket);
                break;
            }
            link.reply("354 End data with <CR><LF>.<CR><LF>");
            QByteArray data;
            bool complete = false;
            // Undoes dot-stuffing: a lone "." ends the data, and "..x" becomes ".x". Lines are
            // rejoined with CRLF.
            while (link.readLine(line)) {
                if (line == ".") {
                    complete = true;
                    break;
                }
                if (line.startsWith('.'))
                    line.remove(0, 1);
                data += line + "\r\n";
                if (data.size() > kMaximumMessage)
                    break;
            }
            // A closed link, a timeout or an oversized message leaves no terminating dot, and the
            // session ends undelivered.
            if (!complete)
                break;
            if (m_options.stallsAt == ".") {
                markStalled();
                holdUntilClosed(socket);
                break;
            }
            if (const auto answer = answerFor(".")) {
                if (answer->isEmpty())
                    break;
                link.reply(answer->constData());
                continue;
            }
            // Only the built-in 250 path stores the data and marks delivery; a configured answer
            // for "." skips both.
            session.data = data;
            session.delivered = true;
            link.reply("250 2.0.0 Ok: queued");
        } else if (verb == "RSET") {
            session.mailFrom.clear();
            session.recipients.clear();
            link.reply("250 2.0.0 Ok");
        } else if (verb == "NOOP") {
            link.reply("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            link.reply("221 2.0.0 Bye");
            break;
        } else {
            link.reply("502 5.5.2 Command not recognized");
        }
    }
    finish();
}

// Header names are stored lower-case by parseMime, so the lookup is case-insensitive. It returns
// the first match, or an empty string.
QString MimePart::header(const QString &name) const
{
    for (const auto &[n, v] : headers)
        if (n == name.toLower())
            return v;
    return {};
}

QString MimePart::contentType() const
{
    // The media type before any parameters, e.g. "Text/Plain; charset=utf-8" gives "text/plain".
    return header(QStringLiteral("content-type")).section(u';', 0, 0).trimmed().toLower();
}

QString MimePart::parameter(const QString &headerName, const QString &name) const
{
    // Matches ";", then name=, then either a quoted string with backslash escapes or a token that
    // runs to the next ";" or whitespace.
    const QRegularExpression pattern(
        QStringLiteral(";\\s*%1=(\"((?:[^\"\\\\]|\\\\.)*)\"|[^;\\s]+)").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(header(headerName));
    if (!m.hasMatch())
        return {};
    // captured(1) includes the quotes when the value is quoted; captured(2) is what lies between
    // them.
    if (!m.captured(1).startsWith(u'"'))
        return m.captured(1);
    // A quoted string: a backslash stands before the character it keeps.
    QString value;
    const QString quoted = m.captured(2);
    for (qsizetype i = 0; i < quoted.size(); ++i)
        value += quoted[i] == u'\\' && i + 1 < quoted.size() ? quoted[++i] : quoted[i];
    return value;
}

// The head ends at the first blank line; with none, the whole message is head and the body is
// empty. Folded lines are appended to the previous header value, keeping their leading whitespace,
// and lines with no colon after the first character are dropped.
MimePart parseMime(const QByteArray &message)
{
    MimePart part;
    const qsizetype split = message.indexOf("\r\n\r\n");
    const QByteArray head = split < 0 ? message : message.left(split);
    const QByteArray body = split < 0 ? QByteArray() : message.mid(split + 4);
    for (const QByteArray &raw : head.split('\n')) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.isEmpty()) {
            part.headers.last().second += QString::fromUtf8(line);
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            part.headers.append({QString::fromUtf8(line.left(colon)).trimmed().toLower(),
                                 QString::fromUtf8(line.mid(colon + 1)).trimmed()});
    }
    // Only base64 is decoded, after removing line breaks; any other transfer encoding leaves the
    // body as received.
    if (part.header(QStringLiteral("content-transfer-encoding")).toLower() ==
        QLatin1String("base64")) {
        QByteArray compact = body;
        compact.replace("\r", "").replace("\n", "");
        part.body = QByteArray::fromBase64(compact);
    } else {
        part.body = body;
    }
    return part;
}

// Recursive: a part that is not multipart is returned alone. Otherwise the body is cut at boundary
// lines, and each piece is parsed again. Text before the first boundary and after the closing one
// is dropped.
std::vector<MimePart> leafParts(const QByteArray &message)
{
    const MimePart part = parseMime(message);
    if (!part.contentType().startsWith(QLatin1String("multipart/")))
        return {part};
    const QByteArray boundary =
        "--" + part.parameter(QStringLiteral("content-type"), QStringLiteral("boundary")).toUtf8();
    std::vector<MimePart> out;
    const QList<QByteArray> pieces = part.body.split('\n');
    QByteArray current;
    bool inside = false;
    for (QByteArray line : pieces) {
        if (line.endsWith('\r'))
            line.chop(1);
        // "--b" opens a new part and "--b--" ends the last one; inside turns true only after an
        // opening boundary.
        if (line == boundary || line == boundary + "--") {
            if (inside) {
                current.chop(2); // the line break before the boundary belongs to it
                for (MimePart &p : leafParts(current))
                    out.push_back(std::move(p));
            }
            current.clear();
            inside = line == boundary;
            continue;
        }
        if (inside)
            current += line + "\r\n";
    }
    return out;
}

// Decodes only UTF-8 B encoded words and keeps the text around them. Whitespace between two
// adjacent encoded words is removed first, so "Hola =?UTF-8?B?X?= =?UTF-8?B?Y?=" becomes "Hola "
// followed by decoded X and decoded Y with no space between them.
QString decodeHeader(const QString &value)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression between(QStringLiteral("\\?=\\s+=\\?"));
    QString joined = value;
    joined.replace(between, QStringLiteral("?==?"));
    QByteArray out;
    qsizetype at = 0;
    auto it = word.globalMatch(joined);
    while (it.hasNext()) {
        const auto m = it.next();
        out += joined.mid(at, m.capturedStart() - at).toUtf8();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
        at = m.capturedEnd();
    }
    out += joined.mid(at).toUtf8();
    return QString::fromUtf8(out);
}

} // namespace rq::test
