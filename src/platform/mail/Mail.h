#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

// Our mail component: a message object (sender, subject, plain and HTML bodies, To and CC
// recipients, file attachments) and a sender that hands it to an SMTP server through libcurl.
// Texts go out as UTF-8: the subject and display names as RFC 2047 encoded words (plain ASCII
// as it is), attachment names in the RFC 2231 form with a plain ASCII name beside for older
// readers, bodies and attachments in base64. Every header is folded onto lines of at most 78
// characters.
namespace rq::mail {

struct Address
{
    QString name;
    QString address;
};

class Message
{
public:
    void setFrom(const QString &address) { m_from = address; }
    const QString &from() const { return m_from; }
    void setSubject(const QString &subject) { m_subject = subject; }
    const QString &subject() const { return m_subject; }
    // Plain text body. Line breaks ("\r", "\n" or "\r\n") go out as CR LF.
    void setBody(const QString &text) { m_body = text; }
    const QString &body() const { return m_body; }
    // HTML body; with a plain body too, both go as alternatives.
    void setHtmlBody(const QString &html) { m_htmlBody = html; }
    const QString &htmlBody() const { return m_htmlBody; }

    void addTo(const QString &name, const QString &address) { m_to.append({name, address}); }
    void addCc(const QString &name, const QString &address) { m_cc.append({name, address}); }
    const QList<Address> &to() const { return m_to; }
    const QList<Address> &cc() const { return m_cc; }

    // Reads the file now and attaches its bytes. Returns the content type given to it, or an
    // empty text when the file is refused (an empty path, a missing or unreadable file);
    // lastErrorText() then says why.
    QString addFileAttachment(const QString &path);
    int attachmentCount() const { return static_cast<int>(m_attachments.size()); }
    QString lastErrorText() const { return m_lastError; }

    // The message as it goes on the wire: headers and MIME body, lines ended by CR LF.
    QByteArray toMime() const;

private:
    struct Attachment
    {
        QString fileName;
        QString contentType;
        QByteArray bytes;
    };

    QString m_from;
    QString m_subject;
    QString m_body;
    QString m_htmlBody;
    QList<Address> m_to;
    QList<Address> m_cc;
    QList<Attachment> m_attachments;
    QString m_lastError;
};

// What new SmtpSettings start with: 15 seconds for the connection, 30 for each reply.
struct Timeouts
{
    int connectSeconds = 15;
    int replySeconds = 30;
};
Timeouts defaultTimeouts();
// For the program's tests, which need no half minute to see a silent server fail.
void setDefaultTimeouts(Timeouts timeouts);

struct SmtpSettings
{
    QString host;
    int port = 25;
    // TLS from the first byte (the "smtps" way).
    bool ssl = false;
    // A plain connection raised to TLS by STARTTLS. When the server does not offer it the
    // message is not sent: credentials never travel in clear because TLS was missing.
    bool startTls = false;
    // The SMTP user name; callers pass the sender address. Empty: no authentication.
    QString username;
    QString password;
    // Empty lets the server and us agree on a method; "LOGIN" forces that one.
    QString authMethod;
    // A file of certificates to trust instead of the system's (a company's own authority).
    // The server's certificate is always verified.
    QString caFile;
    // Every step of the conversation is bounded, so a server that accepts the connection and
    // never answers ends the sending: everything before the message can go (the connection,
    // TLS, the greeting, EHLO, STARTTLS and the login) within connectTimeoutSeconds in all;
    // each reply of the server (those included) within replyTimeoutSeconds; the message's
    // bytes never stalled, and the reply to its end never awaited, for longer than that. The
    // text of a failure names the step left unanswered (the lookup of the server's name when
    // that did not end, so that no connection was tried) and the bound that ran out. Once the
    // outcome is known nothing more is awaited: no reply to the goodbye (QUIT).
    int connectTimeoutSeconds = defaultTimeouts().connectSeconds;
    int replyTimeoutSeconds = defaultTimeouts().replySeconds;
    // Above 0: the whole conversation as well (a large attachment on a slow link may take
    // long while every step answers in time, so by default there is no such bound).
    int timeoutSeconds = 0;
};

// The mail manager: sends one message at a time, synchronously, on the calling thread (any
// thread: the windows run it on a worker so that they keep drawing).
class Mailer
{
public:
    explicit Mailer(SmtpSettings settings)
        : m_settings(std::move(settings))
    {}

    // Why the last sending failed.
    enum class Failure {
        None,
        Message,    // the message or the settings cannot go (no recipient, a bad address, a
                    // server name that is none, an unreadable file of authorities ...)
        Connection, // the server could not be reached, could not be encrypted with, or the
                    // connection broke
        NoAnswer,   // the server did not answer in time
        Refused,    // the server answered no (a recipient, the login, the message, StartTLS),
                    // or its certificate failed the verification
        Stopped     // the stop flag was raised
    };

    // True when the server accepted the message for delivery to every recipient (To and CC).
    // Otherwise false, and lastErrorText() tells why in Spanish: what failed (the name's
    // lookup, the connection, the certificate, the login, the sender, a recipient by its
    // address, the message), what the server's refusal means by its codes, and where it
    // helps the field of the mail preferences to check. Neither the library's texts nor the
    // words of the server's replies reach it. Nothing is retried.
    bool sendEmail(const Message &message);
    QString lastErrorText() const { return m_lastError; }
    Failure lastFailure() const { return m_failure; }
    // The recipient the server (or the address check) refused; empty when none was.
    QString refusedAddress() const { return m_refused; }
    const SmtpSettings &settings() const { return m_settings; }

    // A flag another thread may raise to end the conversation at once (it is seen within a
    // twentieth of a second, in whatever step the conversation is, the wait for the reply to
    // the message's end included, and nothing more is said to a server that may not answer);
    // the sending then fails as stopped, unless the server's acceptance of the message had
    // been read already. Not owned; null for none.
    void setStopFlag(const std::atomic<bool> *stop) { m_stop = stop; }

private:
    bool fail(Failure failure, const QString &text);

    SmtpSettings m_settings;
    QString m_lastError;
    Failure m_failure = Failure::None;
    QString m_refused;
    const std::atomic<bool> *m_stop = nullptr;
};

// An address that can go into an SMTP command as it is: no blanks, control characters or
// angle brackets, one "@" with text on both sides.
bool isPlainAddress(const QString &address);

// The recipients of a list as people write it: addresses separated by ";", "," or blanks and
// line breaks (a separator inside double quotes or angle brackets belongs to its address),
// each a bare address, or a display name followed by the address in angle brackets ("Ana
// López <ana@empresa.mx>", "\"López, Ana\" <ana@empresa.mx>"). Empty pieces are dropped; the
// name loses its quotes. Words that are no address and name none ("Ana López" alone) are kept
// together as one address, so that sending refuses them by name.
QList<Address> parseAddressList(const QString &text);

} // namespace rq::mail
