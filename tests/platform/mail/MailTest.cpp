#include "platform/mail/Mail.h"
#include "tests/platform/mail/SmtpTestServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq::mail;
using rq::test::SmtpTestServer;

namespace {

SmtpSettings settingsFor(const SmtpTestServer &server)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.username = QStringLiteral("avisos@ejemplo.mx");
    s.password = QStringLiteral("secreta");
    s.timeoutSeconds = 20;
    return s;
}

Message simpleMessage()
{
    Message m;
    m.setFrom(QStringLiteral("avisos@ejemplo.mx"));
    m.setSubject(QStringLiteral("Aviso"));
    m.setBody(QStringLiteral("Texto"));
    m.addTo(QStringLiteral("ana@ejemplo.mx"), QStringLiteral("ana@ejemplo.mx"));
    return m;
}

QByteArray allBytes()
{
    QByteArray bytes;
    for (int round = 0; round < 40; ++round)
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
    return bytes;
}

} // namespace

TEST(Mail, DeliversHtmlPlainCopiesAndAttachmentsIntact)
{
    SmtpTestServer server;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Cotización_A00000007.pdf"));
    const QString binary = dir.filePath(QStringLiteral("datos.bin"));
    for (const QString &path : {pdf, binary}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(allBytes());
    }

    Message m;
    m.setFrom(QStringLiteral("avisos@ejemplo.mx"));
    const QString subject = QStringLiteral(
        "Solicitud de cotización A00000007 falta autorización — revisión de partidas con acentos "
        "(áéíóú ñ) y un asunto largo que se parte en varias palabras codificadas");
    m.setSubject(subject);
    m.setBody(QStringLiteral("Línea uno\rLínea dos\nLínea tres"));
    m.setHtmlBody(QStringLiteral("<p>Aprobación pendiente: <b>año</b></p>"));
    m.addTo(QStringLiteral("ana@ejemplo.mx"), QStringLiteral("ana@ejemplo.mx"));
    m.addTo(QStringLiteral("José Pérez"), QStringLiteral("jose@ejemplo.mx"));
    m.addCc(QStringLiteral("copia@ejemplo.mx"), QStringLiteral("copia@ejemplo.mx"));
    EXPECT_EQ(m.addFileAttachment(pdf), QStringLiteral("application/pdf"));
    EXPECT_FALSE(m.addFileAttachment(binary).isEmpty());

    Mailer mailer(settingsFor(server));
    ASSERT_TRUE(mailer.sendEmail(m)) << mailer.lastErrorText().toStdString();

    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    const auto &s = sessions[0];
    ASSERT_TRUE(s.delivered);
    EXPECT_EQ(s.mailFrom, QStringLiteral("avisos@ejemplo.mx"));
    EXPECT_EQ(s.recipients, (QStringList{"ana@ejemplo.mx", "jose@ejemplo.mx", "copia@ejemplo.mx"}));
    EXPECT_EQ(s.authUser, QStringLiteral("avisos@ejemplo.mx"));
    EXPECT_EQ(s.authPassword, QStringLiteral("secreta"));

    // Every header line is plain ASCII and within the line limit.
    const QByteArray head = s.data.left(s.data.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n')) {
        EXPECT_LE(line.size(), 78) << line.constData();
        for (char c : line)
            EXPECT_TRUE(c > 0) << line.constData();
    }

    const rq::test::MimePart message = rq::test::parseMime(s.data);
    EXPECT_EQ(rq::test::decodeHeader(message.header(QStringLiteral("subject"))), subject);
    EXPECT_EQ(message.header(QStringLiteral("cc")), QStringLiteral("copia@ejemplo.mx"));
    EXPECT_EQ(rq::test::decodeHeader(message.header(QStringLiteral("to"))),
              QStringLiteral("ana@ejemplo.mx, José Pérez <jose@ejemplo.mx>"));
    EXPECT_EQ(message.contentType(), QStringLiteral("multipart/mixed"));

    const auto parts = rq::test::leafParts(s.data);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].contentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(parts[0].parameter(QStringLiteral("content-type"), QStringLiteral("charset")).toLower(),
              QStringLiteral("utf-8"));
    EXPECT_EQ(QString::fromUtf8(parts[0].body), QStringLiteral("Línea uno\r\nLínea dos\r\nLínea tres"));
    EXPECT_EQ(parts[1].contentType(), QStringLiteral("text/html"));
    EXPECT_EQ(QString::fromUtf8(parts[1].body), QStringLiteral("<p>Aprobación pendiente: <b>año</b></p>"));
    EXPECT_EQ(parts[2].contentType(), QStringLiteral("application/pdf"));
    EXPECT_EQ(rq::test::decodeHeader(parts[2].parameter(QStringLiteral("content-disposition"),
                                                        QStringLiteral("filename"))),
              QStringLiteral("Cotización_A00000007.pdf"));
    EXPECT_EQ(parts[2].body, allBytes());
    EXPECT_EQ(parts[3].body, allBytes());
}

TEST(Mail, ARefusedAttachmentReturnsNoContentType)
{
    Message m = simpleMessage();
    QTemporaryDir dir;
    for (const QString &path : {QString(), dir.filePath(QStringLiteral("no-existe.pdf")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(m.addFileAttachment(path).isEmpty());
        EXPECT_FALSE(m.lastErrorText().isEmpty());
    }
    EXPECT_EQ(m.attachmentCount(), 0);
}

TEST(Mail, HeaderTextsCannotAddHeaders)
{
    SmtpTestServer server;
    Message m = simpleMessage();
    m.setSubject(QStringLiteral("Aviso\r\nBcc: oculto@ejemplo.mx"));
    Mailer mailer(settingsFor(server));
    ASSERT_TRUE(mailer.sendEmail(m)) << mailer.lastErrorText().toStdString();
    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    const rq::test::MimePart message = rq::test::parseMime(sessions[0].data);
    EXPECT_TRUE(message.header(QStringLiteral("bcc")).isEmpty());
    EXPECT_EQ(message.header(QStringLiteral("subject")), QStringLiteral("Aviso Bcc: oculto@ejemplo.mx"));
    EXPECT_EQ(sessions[0].recipients, QStringList{QStringLiteral("ana@ejemplo.mx")});
}

TEST(Mail, RefusalsAreReportedWithTheirReason)
{
    SmtpTestServer::Options options;
    options.user = QStringLiteral("avisos@ejemplo.mx");
    options.password = QStringLiteral("secreta");
    options.refusedRecipient = QStringLiteral("nadie@ejemplo.mx");
    SmtpTestServer server(options);

    SmtpSettings wrongPassword = settingsFor(server);
    wrongPassword.password = QStringLiteral("otra");
    Mailer refusedLogin(wrongPassword);
    EXPECT_FALSE(refusedLogin.sendEmail(simpleMessage()));
    EXPECT_FALSE(refusedLogin.lastErrorText().isEmpty());

    Message toNobody = simpleMessage();
    toNobody.addCc(QStringLiteral("nadie@ejemplo.mx"), QStringLiteral("nadie@ejemplo.mx"));
    Mailer refusedRecipient(settingsFor(server));
    EXPECT_FALSE(refusedRecipient.sendEmail(toNobody));
    EXPECT_FALSE(refusedRecipient.lastErrorText().isEmpty());

    const auto sessions = server.sessions(2);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(sessions[0].delivered);
    EXPECT_FALSE(sessions[1].delivered);

    // Forcing the LOGIN method.
    SmtpSettings login = settingsFor(server);
    login.authMethod = QStringLiteral("LOGIN");
    Mailer withLogin(login);
    EXPECT_TRUE(withLogin.sendEmail(simpleMessage())) << withLogin.lastErrorText().toStdString();
    const auto after = server.sessions(3);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].authMethod, QStringLiteral("LOGIN"));
    EXPECT_TRUE(after[2].delivered);
}

TEST(Mail, MessagesThatCannotGoAreRefusedBeforeConnecting)
{
    SmtpTestServer server;
    Message noRecipients;
    noRecipients.setFrom(QStringLiteral("avisos@ejemplo.mx"));

    Message injected = simpleMessage();
    injected.addTo(QString(), QStringLiteral("b@ejemplo.mx>\r\nRCPT TO:<c@ejemplo.mx"));

    Message spaced = simpleMessage();
    spaced.addTo(QString(), QStringLiteral("sin arroba"));

    for (const Message *m : {&noRecipients, &injected, &spaced}) {
        Mailer mailer(settingsFor(server));
        EXPECT_FALSE(mailer.sendEmail(*m));
        EXPECT_FALSE(mailer.lastErrorText().isEmpty());
    }
    SmtpSettings noHost = settingsFor(server);
    noHost.host.clear();
    Mailer mailer(noHost);
    EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
    EXPECT_TRUE(server.sessions(0, 300).empty());
}

TEST(Mail, AServerThatIsNotThereIsAnError)
{
    quint16 port = 0;
    {
        SmtpTestServer gone;
        port = gone.port();
    }
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.timeoutSeconds = 10;
    Mailer mailer(s);
    EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
    EXPECT_TRUE(mailer.lastErrorText().contains(QStringLiteral("127.0.0.1")));
}

TEST(Mail, StartTlsAndTlsOnConnectEncryptTheSession)
{
    struct Case
    {
        const char *what;
        bool implicitTls;
    } const cases[] = {{"STARTTLS", false}, {"TLS on connect", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpTestServer::Options options;
        options.offerStartTls = !c.implicitTls;
        options.implicitTls = c.implicitTls;
        SmtpTestServer server(options);
        SmtpSettings s = settingsFor(server);
        s.startTls = !c.implicitTls;
        s.ssl = c.implicitTls;
        s.caFile = server.certificateFile();
        Mailer mailer(s);
        ASSERT_TRUE(mailer.sendEmail(simpleMessage())) << mailer.lastErrorText().toStdString();
        const auto sessions = server.sessions(1);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_TRUE(sessions[0].tls);
        EXPECT_TRUE(sessions[0].delivered);
        EXPECT_EQ(sessions[0].authUser, QStringLiteral("avisos@ejemplo.mx"));
    }
}

TEST(Mail, RequiredTlsNeverFallsBackToClearText)
{
    // STARTTLS asked of a server that does not offer it: no credentials, no message.
    SmtpTestServer plain;
    SmtpSettings s = settingsFor(plain);
    s.startTls = true;
    Mailer mailer(s);
    EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
    auto sessions = plain.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].authUser.isEmpty());
    EXPECT_FALSE(sessions[0].delivered);

    // A certificate nobody vouches for is refused.
    SmtpTestServer::Options startTls;
    startTls.offerStartTls = true;
    SmtpTestServer untrusted(startTls);
    SmtpSettings u = settingsFor(untrusted);
    u.startTls = true;
    Mailer refused(u);
    EXPECT_FALSE(refused.sendEmail(simpleMessage()));
    sessions = untrusted.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].authUser.isEmpty());
    EXPECT_FALSE(sessions[0].delivered);
}
