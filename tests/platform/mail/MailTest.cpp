#include "platform/mail/Mail.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/platform/mail/StrictMime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rq::mail;
using rq::test::SmtpTestServer;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// `replySeconds` above 0: each reply awaited that long.
SmtpSettings settingsFor(const SmtpTestServer &server, int replySeconds = 0)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.username = QStringLiteral("avisos@ejemplo.mx");
    s.password = QStringLiteral("secreta");
    s.timeoutSeconds = 20;
    if (replySeconds > 0)
        s.replyTimeoutSeconds = replySeconds;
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

// A message whose attachment is more than the sockets between client and server hold, so a
// server that stopped reading leaves the client with bytes of the message still to write.
Message largeMessage(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("grande.bin"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(8 * 1024 * 1024, 'x'));
    f.close();
    Message m = simpleMessage();
    m.addFileAttachment(path);
    return m;
}

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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
    EXPECT_EQ(
        parts[0].parameter(QStringLiteral("content-type"), QStringLiteral("charset")).toLower(),
        QStringLiteral("utf-8"));
    EXPECT_EQ(QString::fromUtf8(parts[0].body),
              QStringLiteral("Línea uno\r\nLínea dos\r\nLínea tres"));
    EXPECT_EQ(parts[1].contentType(), QStringLiteral("text/html"));
    EXPECT_EQ(QString::fromUtf8(parts[1].body),
              QStringLiteral("<p>Aprobación pendiente: <b>año</b></p>"));
    EXPECT_EQ(parts[2].contentType(), QStringLiteral("application/pdf"));
    EXPECT_EQ(parts[2].body, allBytes());
    EXPECT_EQ(parts[3].body, allBytes());

    // A strict reader finds nothing wrong and names the files as they were.
    const rq::test::StrictMessage strict = rq::test::readStrictly(s.data);
    ASSERT_TRUE(strict.parsed);
    EXPECT_TRUE(strict.defects.isEmpty()) << strict.defects.join(u'\n').toStdString();
    EXPECT_EQ(strict.subject, subject);
    EXPECT_EQ(strict.to, QStringLiteral("ana@ejemplo.mx, José Pérez <jose@ejemplo.mx>"));
    ASSERT_EQ(strict.parts.size(), 4u);
    EXPECT_EQ(strict.parts[2].fileName, QStringLiteral("Cotización_A00000007.pdf"));
    EXPECT_EQ(strict.parts[2].disposition, QStringLiteral("attachment"));
    EXPECT_EQ(strict.parts[3].fileName, QStringLiteral("datos.bin"));
    EXPECT_EQ(strict.parts[3].size, allBytes().size());
}

// How attachment names and long headers go on the wire, read back by a strict reader.
TEST(Mail, AttachmentNamesAndLongHeadersReadBackExactly)
{
    QTemporaryDir dir;
    const QString longAscii = QString(QStringLiteral("Reporte-de-compras-")).repeated(6) +
                              QStringLiteral("2025.pdf"); // 122 characters, no blank
    struct Case
    {
        QString fileName;
        QString plainName;    // Content-Type's name, for readers that know no better
        const char *wireForm; // how the disposition carries it
    } const cases[] = {
        {QStringLiteral("Cotización ñ año 2025.pdf"), QStringLiteral("Cotizacion n ano 2025.pdf"),
         "filename*=UTF-8''Cotizaci%C3%B3n%20%C3%B1%20a%C3%B1o%202025.pdf"},
        {QStringLiteral("Requisicion_A00000012.pdf"), QStringLiteral("Requisicion_A00000012.pdf"),
         "filename=\"Requisicion_A00000012.pdf\""},
        {QStringLiteral("Precios \"2025\" (copia).xlsx"),
         QStringLiteral("Precios \"2025\" (copia).xlsx"),
         "filename=\"Precios \\\"2025\\\" (copia).xlsx\""},
        // A long plain name keeps its extension and fits one line.
        {longAscii, longAscii.left(66) + QStringLiteral(".pdf"),
         "filename*0*=UTF-8''Reporte-de-compras-"},
        {QStringLiteral("Órdenes de compra pendientes de recepción del almacén general — año 2025 "
                        "(revisión final).pdf"),
         QStringLiteral("Ordenes de compra pendientes de recepcion del almacen general _ an.pdf"),
         "filename*0*=UTF-8''%C3%93rdenes"},
    };
    // Plain ASCII past 998 characters: folded at its blanks, sent as it is. With a run too
    // long for one line: encoded words, which fold anywhere.
    const QString longSubject =
        QString(QStringLiteral("Aviso de compras pendientes ")).repeated(40).trimmed();
    const QString longWord = longSubject.left(100) + u' ' + QString(u'x').repeated(120);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        const bool plainSubject = (&c - cases) % 2 == 0;
        const QString subject = plainSubject ? longSubject : longWord;
        const QString path = dir.filePath(c.fileName);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("contenido");
        }
        SmtpTestServer server;
        Message m = simpleMessage();
        m.setSubject(subject);
        ASSERT_FALSE(m.addFileAttachment(path).isEmpty());
        Mailer mailer(settingsFor(server));
        ASSERT_TRUE(mailer.sendEmail(m)) << mailer.lastErrorText().toStdString();
        const auto sessions = server.sessions(1);
        ASSERT_EQ(sessions.size(), 1u);
        const QByteArray &raw = sessions[0].data;

        EXPECT_TRUE(raw.contains(c.wireForm)) << raw.constData();
        EXPECT_EQ(raw.contains("Subject: Aviso de compras pendientes Aviso"), plainSubject);
        // Never an encoded word in a quoted file name.
        EXPECT_FALSE(raw.contains("\"=?")) << raw.constData();
        // Every line (headers folded, bodies in base64) within the recommended length, in ASCII.
        for (const QByteArray &line : raw.split('\n')) {
            EXPECT_LE(line.size(), 78 + 1) << line.constData();
            for (char ch : line)
                EXPECT_GT(ch, 0) << line.constData();
        }
        const rq::test::StrictMessage strict = rq::test::readStrictly(raw);
        ASSERT_TRUE(strict.parsed);
        EXPECT_TRUE(strict.defects.isEmpty()) << strict.defects.join(u'\n').toStdString();
        EXPECT_EQ(strict.subject, subject);
        EXPECT_LE(strict.longestHeaderLine, 78);
        ASSERT_EQ(strict.parts.size(), 2u);
        EXPECT_EQ(strict.parts[1].fileName, c.fileName);
        EXPECT_EQ(strict.parts[1].size, 9);
        const rq::test::MimePart attachment = rq::test::leafParts(raw).at(1);
        EXPECT_EQ(attachment.parameter(QStringLiteral("content-type"), QStringLiteral("name")),
                  c.plainName);
    }
}

TEST(Mail, ARefusedAttachmentReturnsNoContentType)
{
    Message m = simpleMessage();
    QTemporaryDir dir;
    for (const QString &path :
         {QString(), dir.filePath(QStringLiteral("no-existe.pdf")), dir.path()}) {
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
    EXPECT_EQ(message.header(QStringLiteral("subject")),
              QStringLiteral("Aviso Bcc: oculto@ejemplo.mx"));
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
    // The refused recipient is named, with what the server's reply means and its codes (its
    // words are the server's English).
    EXPECT_EQ(refusedRecipient.lastErrorText(),
              QStringLiteral("El servidor de correo rechazó la dirección nadie@ejemplo.mx: ese "
                             "buzón no existe (respuesta 550 5.1.1)."));
    EXPECT_EQ(refusedRecipient.refusedAddress(), QStringLiteral("nadie@ejemplo.mx"));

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

TEST(Mail, AddressListsAsPeopleWriteThem)
{
    const struct
    {
        const char *texto;
        QList<Address> esperadas;
    } casos[] = {
        {"ana@ejemplo.mx", {{QString(), QStringLiteral("ana@ejemplo.mx")}}},
        {" Ana López <ana@ejemplo.mx> ", {{QStringLiteral("Ana López"), QStringLiteral("ana@ejemplo.mx")}}},
        {"a@x.mx, b@x.mx;c@x.mx",
         {{QString(), QStringLiteral("a@x.mx")},
          {QString(), QStringLiteral("b@x.mx")},
          {QString(), QStringLiteral("c@x.mx")}}},
        {"\"Pérez, Marta\" <marta@x.mx>, <luis@x.mx>",
         {{QStringLiteral("Pérez, Marta"), QStringLiteral("marta@x.mx")},
          {QString(), QStringLiteral("luis@x.mx")}}},
        {" ; , ", {}},
        // Blanks and line breaks part addresses too; a name stays with its address.
        {"jefe@x.mx otro@x.mx",
         {{QString(), QStringLiteral("jefe@x.mx")}, {QString(), QStringLiteral("otro@x.mx")}}},
        {"jefe@x.mx\r\n\totro@x.mx;",
         {{QString(), QStringLiteral("jefe@x.mx")}, {QString(), QStringLiteral("otro@x.mx")}}},
        {"Ana López <ana@x.mx> otro@x.mx Luis<luis@x.mx>",
         {{QStringLiteral("Ana López"), QStringLiteral("ana@x.mx")},
          {QString(), QStringLiteral("otro@x.mx")},
          {QStringLiteral("Luis"), QStringLiteral("luis@x.mx")}}},
        {"\"López Ana\" <ana@x.mx> <b@x.mx>",
         {{QStringLiteral("López Ana"), QStringLiteral("ana@x.mx")},
          {QString(), QStringLiteral("b@x.mx")}}},
        // A quoted name written against its address.
        {"\"López, Ana\"<ana@x.mx>;b@x.mx",
         {{QStringLiteral("López, Ana"), QStringLiteral("ana@x.mx")},
          {QString(), QStringLiteral("b@x.mx")}}},
        // A name without its address is told as it was written, the next address kept.
        {"Marta Pérez, otro@x.mx",
         {{QString(), QStringLiteral("Marta Pérez")}, {QString(), QStringLiteral("otro@x.mx")}}},
        // Not an address: kept whole, so that sending names it.
        {"Luis luis-x.mx", {{QString(), QStringLiteral("Luis luis-x.mx")}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QList<Address> leidas = parseAddressList(QString::fromUtf8(c.texto));
        ASSERT_EQ(leidas.size(), c.esperadas.size());
        for (qsizetype i = 0; i < leidas.size(); ++i) {
            EXPECT_EQ(leidas[i].name, c.esperadas[i].name);
            EXPECT_EQ(leidas[i].address, c.esperadas[i].address);
        }
    }
}

// A server that accepts and never answers ends the sending when the reply is overdue, with a
// Spanish text that says so; a slow one that answers in time delivers.
TEST(Mail, EveryReplyIsAwaitedForABoundedTime)
{
    SmtpTestServer silent({.silent = true});
    Mailer mailer(settingsFor(silent, 1));
    EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
    EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::NoAnswer);
    EXPECT_EQ(mailer.lastErrorText(),
              QStringLiteral("El servidor de correo 127.0.0.1:%1 no envió su saludo en 1 segundo.")
                  .arg(silent.port()));
    EXPECT_EQ(silent.accepted(), 1);

    SmtpTestServer gated({.gated = true});
    // The greeting comes only once the client has been seen waiting for it.
    std::thread opener([&] {
        EXPECT_TRUE(gated.awaitGate());
        gated.openGate();
    });
    Mailer patient(settingsFor(gated));
    EXPECT_TRUE(patient.sendEmail(simpleMessage())) << patient.lastErrorText().toStdString();
    opener.join();
    ASSERT_EQ(gated.sessions(1).size(), 1u);
    EXPECT_TRUE(gated.sessions(1)[0].delivered);
}

// The stop flag ends a conversation that waits on a silent server long before its time is up.
TEST(Mail, TheStopFlagEndsAWaitingConversation)
{
    SmtpTestServer silent({.silent = true});
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        silent.accepted(1);
        stop = true;
    });
    Mailer mailer(settingsFor(silent, 600));
    mailer.setStopFlag(&stop);
    EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
    stopper.join();
    EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::Stopped);
    EXPECT_EQ(mailer.lastErrorText(), QStringLiteral("Se detuvo el envío del correo."));
}

// A server that stops reading after DATA: whether the end of the message awaits its reply or
// bytes of a large one wait to go, in clear or over TLS, the stop ends the conversation at once.
// No goodbye is awaited from a server that answers nothing, so the sending returns well within
// the reply bound (30 seconds here, as the program has it) that such a wait would take.
TEST(Mail, TheStopEndsAConversationStalledAfterData)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        Message message;
        bool tls;
    } cases[] = {{"its end awaits the reply", simpleMessage(), false},
                 {"its bytes wait to go", largeMessage(dir), false},
                 {"its end awaits the reply over TLS", simpleMessage(), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options options;
        options.stopsReadingAfterData = true;
        options.implicitTls = c.tls;
        SmtpTestServer server(options);
        SmtpSettings settings = settingsFor(server, 30);
        settings.timeoutSeconds = 0;
        settings.ssl = c.tls;
        settings.caFile = server.certificateFile();
        std::atomic<bool> stop{false};
        Clock::time_point stoppedAt;
        std::thread stopper([&] {
            server.stoppedReading(1);
            // The client is past the server's 354 and waiting on it by now.
            std::this_thread::sleep_for(300ms);
            stoppedAt = Clock::now();
            stop = true;
        });
        Mailer mailer(settings);
        mailer.setStopFlag(&stop);
        EXPECT_FALSE(mailer.sendEmail(c.message));
        const Clock::time_point returnedAt = Clock::now();
        stopper.join();
        EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::Stopped);
        EXPECT_EQ(mailer.lastErrorText(), QStringLiteral("Se detuvo el envío del correo."));
        // A generous bound: a stop that waited on the server would take the reply bound.
        EXPECT_LT(returnedAt - stoppedAt, 5s);
    }
}

// Wherever the server falls silent, the stop ends the conversation at once, with the program's
// own bounds (15 seconds for the connection, 30 for each reply) in force: the flag is looked at
// every twentieth of a second, and cutting the sockets ends whatever wait the conversation is
// in, those libcurl makes by itself out of our loop included (the reply to the message's end,
// where it looks at us only once a second). The stop comes as soon as the server holds the
// step, so in that wait a stop seen once a second would take about a second; the bound below
// is twice the 0.3 seconds a stop may take, for a loaded machine.
TEST(Mail, TheStopEndsTheConversationAtOnceAtEveryStep)
{
    QTemporaryDir dir;
    const struct
    {
        const char *paso;
        SmtpTestServer::Options options;
        bool ssl = false;
        bool startTls = false;
        bool large = false;
    } casos[] = {
        {"the greeting", {.silent = true}},
        {"the TLS handshake from the first byte", {.implicitTls = true, .stallsAt = "TLS"}, true},
        {"EHLO", {.stallsAt = "EHLO"}},
        {"STARTTLS", {.offerStartTls = true, .stallsAt = "STARTTLS"}, false, true},
        {"the TLS handshake after STARTTLS", {.offerStartTls = true, .stallsAt = "TLS"}, false,
         true},
        {"the login", {.stallsAt = "AUTH"}},
        {"MAIL FROM", {.stallsAt = "MAIL"}},
        {"RCPT TO", {.stallsAt = "RCPT"}},
        {"DATA", {.stallsAt = "DATA"}},
        {"the message's bytes", {.stopsReadingAfterData = true}, false, false, true},
        {"the message's bytes over TLS", {.implicitTls = true, .stopsReadingAfterData = true},
         true, false, true},
        {"the reply to the message's end", {.stallsAt = "."}},
        {"the reply to the message's end over TLS", {.implicitTls = true, .stallsAt = "."}, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.paso);
        SmtpTestServer server(c.options);
        SmtpSettings settings = settingsFor(server);
        settings.timeoutSeconds = 0;
        settings.connectTimeoutSeconds = 15;
        settings.replyTimeoutSeconds = 30;
        settings.ssl = c.ssl;
        settings.startTls = c.startTls;
        settings.caFile = server.certificateFile();
        std::atomic<bool> stop{false};
        Clock::time_point stoppedAt;
        std::thread stopper([&] {
            EXPECT_EQ(server.stalled(1), 1);
            // The server stops reading right after its 354: the client is writing the bytes
            // that fill the sockets between them, or already waiting for room.
            if (c.large)
                std::this_thread::sleep_for(100ms);
            stoppedAt = Clock::now();
            stop = true;
        });
        Mailer mailer(settings);
        mailer.setStopFlag(&stop);
        EXPECT_FALSE(mailer.sendEmail(c.large ? largeMessage(dir) : simpleMessage()));
        const Clock::time_point returnedAt = Clock::now();
        stopper.join();
        EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::Stopped);
        EXPECT_EQ(mailer.lastErrorText(), QStringLiteral("Se detuvo el envío del correo."));
        EXPECT_LT(returnedAt - stoppedAt, 600ms)
            << std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - stoppedAt)
                   .count()
            << " ms";
    }
}

// A server that stops reading after DATA ends the sending once the reply bound has run out
// since the last sign of life (the message's last byte taken, or the end sent), and not a
// second wait later; the text names the step and that bound.
TEST(Mail, AStallAfterDataEndsAtTheReplyBound)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        Message message;
        QString text;
    } cases[] = {
        {"its end awaits the reply", simpleMessage(),
         QStringLiteral("El servidor de correo 127.0.0.1:%1 no confirmó la recepción del "
                        "mensaje en 3 segundos.")},
        {"its bytes wait to go", largeMessage(dir),
         QStringLiteral("El servidor de correo 127.0.0.1:%1 dejó de recibir el mensaje: no "
                        "tomó más bytes del mensaje en 3 segundos.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server({.stopsReadingAfterData = true});
        SmtpSettings settings = settingsFor(server, 3);
        settings.timeoutSeconds = 0;
        Mailer mailer(settings);
        EXPECT_FALSE(mailer.sendEmail(c.message));
        const Clock::time_point returnedAt = Clock::now();
        EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::NoAnswer);
        EXPECT_EQ(mailer.lastErrorText(), c.text.arg(server.port()));
        ASSERT_EQ(server.stoppedReading(), 1);
        // Timed from the server's last word (its 354): the client's last sign of life (the
        // message's last byte taken, or its end sent) comes after it.
        const Clock::time_point stalledAt = server.stoppedReadingAt();
        EXPECT_GE(returnedAt - stalledAt, 3s);
        // Another wait of the bound for a goodbye would make it 6 seconds.
        EXPECT_LT(returnedAt - stalledAt, 5s);
    }
}

// A server that says nothing, or nothing after its greeting: the text names the step that
// went unanswered and the bound that really ran out, the connection's (everything until the
// server is ready for the message: the greeting, EHLO, STARTTLS and the login) or the one
// reply's, whichever is shorter.
TEST(Mail, AnUnansweredStepIsNamedWithItsBound)
{
    const struct
    {
        const char *name;
        SmtpTestServer::Options options;
        int connectSeconds;
        int replySeconds;
        const char *text;
    } cases[] = {
        {"no greeting, the connection's bound", {.silent = true}, 1, 30,
         "no completó la conexión en 1 segundo: no envió su saludo."},
        {"EHLO unanswered, the connection's bound", {.silentAfterGreeting = true}, 1, 30,
         "no completó la conexión en 1 segundo: no respondió a EHLO."},
        {"no greeting, the reply's bound", {.silent = true}, 30, 1,
         "no envió su saludo en 1 segundo."},
        {"EHLO unanswered, the reply's bound", {.silentAfterGreeting = true}, 30, 2,
         "no respondió a EHLO en 2 segundos."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server(c.options);
        SmtpSettings settings = settingsFor(server);
        settings.timeoutSeconds = 0;
        settings.connectTimeoutSeconds = c.connectSeconds;
        settings.replyTimeoutSeconds = c.replySeconds;
        Mailer mailer(settings);
        EXPECT_FALSE(mailer.sendEmail(simpleMessage()));
        EXPECT_EQ(mailer.lastFailure(), Mailer::Failure::NoAnswer);
        EXPECT_EQ(mailer.lastErrorText(),
                  QStringLiteral("El servidor de correo 127.0.0.1:%1 ").arg(server.port()) +
                      QString::fromUtf8(c.text));
    }
}
