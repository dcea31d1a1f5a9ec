#pragma once

#include "platform/mail/Mail.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace rq::test {

// The program's mail timeouts for a test's scope (each reply's, the connection's), given back
// when the scope ends however the test ends, so no later test inherits them.
class ScopedMailTimeouts
{
public:
    explicit ScopedMailTimeouts(int replySeconds, int connectSeconds = 5)
        : m_before(mail::defaultTimeouts())
    {
        mail::setDefaultTimeouts({connectSeconds, replySeconds});
    }
    ~ScopedMailTimeouts() { mail::setDefaultTimeouts(m_before); }
    ScopedMailTimeouts(const ScopedMailTimeouts &) = delete;
    ScopedMailTimeouts &operator=(const ScopedMailTimeouts &) = delete;

private:
    mail::Timeouts m_before;
};

// A small SMTP server on 127.0.0.1 for mail tests: it accepts sessions one at a time on a
// thread of its own, answers EHLO, AUTH PLAIN and LOGIN, STARTTLS (or TLS from the first
// byte), MAIL, RCPT, DATA, RSET, NOOP and QUIT, and keeps what arrived. Every wait is bounded
// and a message is limited in size; it listens on loopback only and stops with the object.
class SmtpTestServer
{
public:
    struct Options
    {
        bool offerStartTls = false;
        bool implicitTls = false;
        // When set, AUTH with another user or password is refused (535).
        QString user{};
        QString password{};
        // RCPT TO of this address is refused (550).
        QString refusedRecipient{};
        // A server that hangs: it accepts the connection and never says a word.
        bool silent = false;
        // It greets, then reads and drops what comes and never says another word (EHLO goes
        // unanswered).
        bool silentAfterGreeting = false;
        // It answers DATA with 354 and then reads nothing more and answers nothing: the
        // message's bytes and its end wait until the client gives up.
        bool stopsReadingAfterData = false;
        // A server that answers slowly: each session waits before its greeting until the test
        // opens the gate (openGate), so the test decides when "later" is.
        bool gated = false;
        // The step the server leaves unanswered, saying nothing more and reading nothing more
        // until the client gives up: "EHLO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "."
        // (the message's end: the message is read, its end never answered), or "TLS" (the
        // handshake, from the first byte or after its 220 to STARTTLS, never done).
        QByteArray stallsAt{};
        // Replies in place of the usual ones, by step: "GREETING", the verbs above (and
        // "HELO") or "." for the message's end. An empty reply closes the connection instead.
        QList<std::pair<QByteArray, QByteArray>> answers{};
        // The certificate presented with TLS (always self-signed).
        enum class Certificate { Valid, Expired, ForAnotherName } certificate = Certificate::Valid;
    };

    struct Session
    {
        bool tls = false;
        QString authMethod; // "PLAIN", "LOGIN" or empty
        QString authUser;
        QString authPassword;
        QString mailFrom;
        QStringList recipients;
        QByteArray data; // the message as received, dot-stuffing undone
        bool delivered = false;
    };

    SmtpTestServer()
        : SmtpTestServer(Options{})
    {}
    explicit SmtpTestServer(Options options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    quint16 port() const { return m_port; }
    // The certificate the server presents (PEM), for the client's trusted list.
    QString certificateFile() const { return m_certificateFile; }
    // The certificate of a kind (PEM), made on first use: a trusted list that names one kind
    // does not vouch for the others.
    static QString certificateOf(Options::Certificate kind);

    // Sessions finished so far; waits up to `timeoutMs` for at least `count` of them.
    std::vector<Session> sessions(size_t count = 0, int timeoutMs = 5000);
    // Connections accepted so far; waits up to `timeoutMs` for at least `count` of them.
    int accepted(int count = 0, int timeoutMs = 5000);
    // Sessions that stopped reading after DATA so far; waits up to `timeoutMs` for at least
    // `count` of them.
    int stoppedReading(int count = 0, int timeoutMs = 5000);
    // When the last session that stopped reading did so: just before its 354 went out, so
    // all the client did after it comes later.
    std::chrono::steady_clock::time_point stoppedReadingAt();
    // Sessions that reached the step they leave unanswered (silent, silentAfterGreeting,
    // stopsReadingAfterData, stallsAt) so far; waits up to `timeoutMs` for at least `count` of
    // them.
    int stalled(int count = 0, int timeoutMs = 5000);
    // Whether a session waits at the gate at this moment (never blocks).
    bool waitingAtGate();
    // Waits up to `timeoutMs` for a session to wait at the gate; true when one does.
    bool awaitGate(int timeoutMs = 5000);
    // Lets every session waiting at the gate, and every later one, go on.
    void openGate();

private:
    void run();
    void serve(int socket);
    void markStalled();
    // Waits, reading nothing, until the client closes the link or the server stops.
    void holdUntilClosed(int socket);
    // The reply given in place of the usual one to `step`; nullopt for the usual one.
    std::optional<QByteArray> answerFor(const QByteArray &step) const;

    Options m_options;
    int m_listener = -1;
    quint16 m_port = 0;
    QString m_certificateFile;
    QString m_keyFile;
    void *m_tlsContext = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Session> m_sessions;
    int m_accepted = 0;
    int m_stoppedReading = 0;
    int m_stalled = 0;
    std::chrono::steady_clock::time_point m_stoppedReadingAt;
    bool m_atGate = false;
    bool m_gateOpen = false;
};

// What a test reads from a received message: headers unfolded, parts split, base64 and
// encoded words decoded.
struct MimePart
{
    QList<std::pair<QString, QString>> headers; // name in lower case, value unfolded
    QByteArray body;                            // decoded
    QString header(const QString &name) const;
    QString contentType() const; // lower case, without parameters
    QString parameter(const QString &header, const QString &name) const;
};
MimePart parseMime(const QByteArray &message);
// The leaf parts of a message, depth first (multipart containers left out).
std::vector<MimePart> leafParts(const QByteArray &message);
// Decodes RFC 2047 encoded words ("=?UTF-8?B?...?=").
QString decodeHeader(const QString &value);

} // namespace rq::test
