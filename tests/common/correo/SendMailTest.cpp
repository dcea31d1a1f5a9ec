#include "common/correo/SendMail.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/platform/mail/StrictMime.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace rq;
using rq::test::SmtpTestServer;

namespace {

MailPreferences preferencesFor(const SmtpTestServer &server)
{
    MailPreferences p;
    p.servidor = QStringLiteral("127.0.0.1");
    p.puerto = QString::number(server.port());
    p.correoEmisor = QStringLiteral("compras@ejemplo.mx");
    p.contrasenia = QStringLiteral("clave-Ñ1");
    p.ssl = QStringLiteral("0");
    p.tls = QStringLiteral("0");
    return p;
}

SmtpTestServer::Options requiring(const QString &user, const QString &password)
{
    SmtpTestServer::Options o;
    o.user = user;
    o.password = password;
    return o;
}

// What a sending the user or the program stopped says.
const QString kDetenido = QStringLiteral("Se detuvo el envío del correo.");

} // namespace

TEST(EnviarCorreo, SendsAsTheSenderToEveryCleanedRecipient)
{
    SmtpTestServer server(
        requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("clave-Ñ1")));
    ScopedScriptedDialogs scripted;
    const QString subject = QStringLiteral("Requisición A00000012 falta autorización nivel 1");
    const QString body =
        QStringLiteral("La requisición A00000012 falta de autorización\rHoras transcurridas: 3");

    EnviarCorreo(preferencesFor(server), subject, body,
                 QStringLiteral("ana@ejemplo.mx;;\r\nluis@ejemplo.mx ;"));

    EXPECT_EQ(scripted->texts(), QStringList{kMensajesEnviados});
    EXPECT_EQ(scripted->shown().value(0).kind, ScriptedDialogService::Kind::Information);
    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    const auto &s = sessions[0];
    ASSERT_TRUE(s.delivered);
    EXPECT_EQ(s.authUser, QStringLiteral("compras@ejemplo.mx"));
    EXPECT_EQ(s.authPassword, QStringLiteral("clave-Ñ1"));
    EXPECT_EQ(s.mailFrom, QStringLiteral("compras@ejemplo.mx"));
    EXPECT_EQ(s.recipients,
              (QStringList{QStringLiteral("ana@ejemplo.mx"), QStringLiteral("luis@ejemplo.mx")}));

    const auto parts = test::leafParts(s.data);
    ASSERT_EQ(parts.size(), 1u);
    const test::MimePart message = test::parseMime(s.data);
    EXPECT_EQ(test::decodeHeader(message.header(QStringLiteral("subject"))), subject);
    EXPECT_EQ(message.header(QStringLiteral("from")), QStringLiteral("compras@ejemplo.mx"));
    EXPECT_EQ(message.header(QStringLiteral("to")),
              QStringLiteral("ana@ejemplo.mx, luis@ejemplo.mx"));
    EXPECT_EQ(parts[0].contentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(
        QString::fromUtf8(parts[0].body),
        QStringLiteral("La requisición A00000012 falta de autorización\r\nHoras transcurridas: 3"));
}

TEST(EnviarCorreo, ToldWhenTheServerRefuses)
{
    SmtpTestServer server(requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("otra")));
    ScopedScriptedDialogs scripted;
    EnviarCorreo(preferencesFor(server), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"),
                 QStringLiteral("ana@ejemplo.mx"));
    // The reason follows the message.
    ASSERT_EQ(scripted->texts().size(), 1);
    EXPECT_TRUE(scripted->lastText().startsWith(kMensajesNoEnviados + u'\r'))
        << scripted->lastText().toStdString();
    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].delivered);
}

TEST(EnviarCorreo, AnEmptyRecipientListSendsNothing)
{
    SmtpTestServer server;
    ScopedScriptedDialogs scripted;
    EnviarCorreo(preferencesFor(server), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"),
                 QStringLiteral(" ;;\r\n;"));
    EXPECT_EQ(scripted->texts(),
              QStringList{kMensajesNoEnviados + QStringLiteral("\rEl mensaje no tiene destinatarios.")});
    EXPECT_TRUE(server.sessions(0, 300).empty());
}

TEST(EnviarCorreo, ANumberThatIsNotOneShowsItsErrorAndSendsNothing)
{
    SmtpTestServer server;
    struct Case
    {
        const char *what;
        QString MailPreferences::*field;
        const char *value;
    } const cases[] = {
        {"port", &MailPreferences::puerto, "25a"},
        {"ssl", &MailPreferences::ssl, ""},
        {"tls", &MailPreferences::tls, "sí"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedScriptedDialogs scripted;
        MailPreferences p = preferencesFor(server);
        p.*c.field = QString::fromUtf8(c.value);
        EnviarCorreo(p, QStringLiteral("Asunto"), QStringLiteral("Cuerpo"),
                     QStringLiteral("ana@ejemplo.mx"));
        EXPECT_EQ(scripted->texts(),
                  QStringList{QStringLiteral("'%1' no es un valor entero válido.")
                                  .arg(QString::fromUtf8(c.value))});
    }
    EXPECT_TRUE(server.sessions(0, 300).empty());
}

TEST(EnviarCorreo, TheQuietFormShowsNothingAndReportsTheOutcome)
{
    SmtpTestServer server(
        requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("clave-Ñ1")));
    ScopedScriptedDialogs scripted;
    const MailPreferences good = preferencesFor(server);
    EXPECT_TRUE(EnviarCorreoSinAviso(good, QStringLiteral("Recordatorio"), QStringLiteral("Texto"),
                                     QStringLiteral("ana@ejemplo.mx")));

    MailPreferences badPassword = good;
    badPassword.contrasenia = QStringLiteral("mala");
    QString error;
    EXPECT_FALSE(EnviarCorreoSinAviso(badPassword, QStringLiteral("Recordatorio"),
                                      QStringLiteral("Texto"), QStringLiteral("ana@ejemplo.mx"),
                                      &error));
    EXPECT_FALSE(error.isEmpty());

    MailPreferences badPort = good;
    badPort.puerto = QStringLiteral("x");
    EXPECT_FALSE(EnviarCorreoSinAviso(badPort, QStringLiteral("Recordatorio"),
                                      QStringLiteral("Texto"), QStringLiteral("ana@ejemplo.mx"),
                                      &error));
    EXPECT_EQ(error, QStringLiteral("'x' no es un valor entero válido."));

    EXPECT_TRUE(scripted->shown().isEmpty());
    const auto sessions = server.sessions(2);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions[0].delivered);
    EXPECT_FALSE(sessions[1].delivered);
}

TEST(EnviarCorreo, BothSendersTrustTheAuthorityTheSettingsName)
{
    // A server whose certificate only the company's own authority vouches for, reached by
    // STARTTLS and by TLS from the first byte, by the sender that tells the user and by the
    // quiet one of the reminders.
    struct Case
    {
        const char *what;
        bool quiet;
        bool implicitTls;
        bool trusted;
    } const cases[] = {
        {"told, STARTTLS", false, false, true},
        {"quiet, STARTTLS", true, false, true},
        {"told, TLS", false, true, true},
        {"quiet, TLS", true, true, true},
        {"told, no authority", false, false, false},
        {"quiet, no authority", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmtpTestServer::Options options =
            requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("clave-Ñ1"));
        options.offerStartTls = !c.implicitTls;
        options.implicitTls = c.implicitTls;
        SmtpTestServer server(options);
        MailPreferences p = preferencesFor(server);
        p.ssl = c.implicitTls ? QStringLiteral("1") : QStringLiteral("0");
        p.tls = c.implicitTls ? QStringLiteral("0") : QStringLiteral("1");
        if (c.trusted)
            p.archivoCertificados = server.certificateFile();

        ScopedScriptedDialogs scripted;
        bool sent = false;
        if (c.quiet) {
            QString error;
            sent = EnviarCorreoSinAviso(p, QStringLiteral("Recordatorio"), QStringLiteral("Texto"),
                                        QStringLiteral("ana@ejemplo.mx"), &error);
            EXPECT_TRUE(scripted->shown().isEmpty());
            EXPECT_EQ(error.isEmpty(), c.trusted) << error.toStdString();
        } else {
            EnviarCorreo(p, QStringLiteral("Recordatorio"), QStringLiteral("Texto"),
                         QStringLiteral("ana@ejemplo.mx"));
            sent = scripted->texts() == QStringList{kMensajesEnviados};
        }
        EXPECT_EQ(sent, c.trusted);
        const auto sessions = server.sessions(1);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].delivered, c.trusted);
        // An unknown certificate never gets the credentials.
        EXPECT_EQ(sessions[0].authUser.isEmpty(), !c.trusted);
        if (c.trusted) {
            EXPECT_TRUE(sessions[0].tls);
            EXPECT_TRUE(test::readStrictly(sessions[0].data).defects.isEmpty());
        }
    }
}

TEST(EnviarCorreo, RecipientsAreSplitAndCleaned)
{
    struct Case
    {
        const char *text;
        QStringList recipients;
    } const cases[] = {
        {"", {}},
        {"a@x.mx", {"a@x.mx"}},
        {"a@x.mx;;b@y.mx;", {"a@x.mx", "b@y.mx"}},
        {"a@x.mx\r\n;\bb@y.mx", {"a@x.mx", "b@y.mx"}},
        {" a@x.mx ; b@y.mx ", {"a@x.mx", "b@y.mx"}},
        {";;;", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitRecipients(QString::fromUtf8(c.text)), c.recipients);
    }
}

TEST(EnviarCorreo, SettingsTakeTheSenderAsUserAndTheFlags)
{
    MailPreferences p;
    p.servidor = QStringLiteral("smtp.ejemplo.mx");
    p.puerto = QStringLiteral(" 587 ");
    p.correoEmisor = QStringLiteral("compras@ejemplo.mx");
    p.contrasenia = QStringLiteral("secreta");
    p.ssl = QStringLiteral("0");
    p.tls = QStringLiteral("1");
    p.archivoCertificados = QStringLiteral("/etc/empresa/autoridades.pem");
    const auto s = smtpSettings(p);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->caFile, QStringLiteral("/etc/empresa/autoridades.pem"));
    EXPECT_EQ(s->host, QStringLiteral("smtp.ejemplo.mx"));
    EXPECT_EQ(s->port, 587);
    EXPECT_EQ(s->username, QStringLiteral("compras@ejemplo.mx"));
    EXPECT_EQ(s->password, QStringLiteral("secreta"));
    EXPECT_TRUE(s->startTls);
    EXPECT_FALSE(s->ssl);
}

// Recipients as people write them: a name before the address, lists with "," as well as ";",
// quoted names holding a comma. Each arrives at its address, with its name in the header.
TEST(EnviarCorreo, NamedRecipientsAndListsWithCommas)
{
    SmtpTestServer server(
        requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("clave-Ñ1")));
    ScopedScriptedDialogs scripted;
    EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                 QStringLiteral("Ana López <ana@ejemplo.mx>, luis@ejemplo.mx; "
                                "\"Pérez, Marta\" <marta@ejemplo.mx>,"));
    EXPECT_EQ(scripted->texts(), QStringList{kMensajesEnviados});
    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(sessions[0].delivered);
    EXPECT_EQ(sessions[0].recipients,
              (QStringList{QStringLiteral("ana@ejemplo.mx"), QStringLiteral("luis@ejemplo.mx"),
                           QStringLiteral("marta@ejemplo.mx")}));
    const QString to = test::decodeHeader(
        test::parseMime(sessions[0].data).header(QStringLiteral("to")));
    EXPECT_TRUE(to.contains(QStringLiteral("Ana López"))) << to.toStdString();
    EXPECT_TRUE(to.contains(QStringLiteral("Pérez, Marta"))) << to.toStdString();
}

// A refused address is named: one the server will not take, and one that is not an address.
TEST(EnviarCorreo, ARefusedAddressIsNamed)
{
    SmtpTestServer::Options options =
        requiring(QStringLiteral("compras@ejemplo.mx"), QStringLiteral("clave-Ñ1"));
    options.refusedRecipient = QStringLiteral("nadie@ejemplo.mx");
    SmtpTestServer server(options);
    const struct
    {
        const char *destinatarios;
        const char *nombrada;
    } casos[] = {
        {"Ana <ana@ejemplo.mx>; Nadie <nadie@ejemplo.mx>", "nadie@ejemplo.mx"},
        {"ana@ejemplo.mx, Luis luis-en-ejemplo.mx", "Luis luis-en-ejemplo.mx"},
        // Parted by a blank: the second is the one refused, and the one named.
        {"ana@ejemplo.mx nadie@ejemplo.mx", "nadie@ejemplo.mx"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.destinatarios);
        ScopedScriptedDialogs scripted;
        EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                     QString::fromUtf8(c.destinatarios));
        ASSERT_EQ(scripted->texts().size(), 1);
        EXPECT_TRUE(scripted->lastText().startsWith(kMensajesNoEnviados + u'\r'));
        EXPECT_TRUE(scripted->lastText().contains(QString::fromUtf8(c.nombrada)))
            << scripted->lastText().toStdString();
    }
}

// A copy list parted by blanks, as people type it, reaches every address in it.
TEST(EnviarCorreo, AddressesPartedByBlanksAllArrive)
{
    SmtpTestServer server;
    ScopedScriptedDialogs scripted;
    EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                 QStringLiteral("jefe@ejemplo.mx otro@ejemplo.mx\r\nAna <ana@ejemplo.mx>"));
    EXPECT_EQ(scripted->texts(), QStringList{kMensajesEnviados});
    const auto sessions = server.sessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].recipients,
              (QStringList{QStringLiteral("jefe@ejemplo.mx"), QStringLiteral("otro@ejemplo.mx"),
                           QStringLiteral("ana@ejemplo.mx")}));
}

// Sent from the window thread, the conversation runs elsewhere: while the server holds its
// greeting the thread goes on serving its events (here the one that lets the server answer;
// were the thread held, the server would never answer and the mail would not go), under a
// progress.
TEST(EnviarCorreo, TheWindowThreadKeepsServingWhileTheServerIsSlow)
{
    SmtpTestServer server({.gated = true});
    ScopedScriptedDialogs scripted;
    QTimer window;
    int served = 0;
    QObject::connect(&window, &QTimer::timeout, [&] {
        ++served;
        if (server.waitingAtGate())
            server.openGate();
    });
    window.start(10);
    EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                 QStringLiteral("ana@ejemplo.mx"));
    window.stop();
    EXPECT_EQ(scripted->texts(), QStringList{kMensajesEnviados});
    EXPECT_GT(served, 0);
    EXPECT_EQ(scripted->progressTitles(), QStringList{kEnviandoCorreo});
    ASSERT_EQ(server.sessions(1).size(), 1u);
    EXPECT_TRUE(server.sessions(1)[0].delivered);
}

// "Cancelar" of the progress stops a conversation that waits on a silent server, long before
// its time is up, and the user is told nothing went.
TEST(EnviarCorreo, TheUserStopsASendingThatWaits)
{
    SmtpTestServer server({.silent = true});
    ScopedScriptedDialogs scripted;
    test::ScopedMailTimeouts timeouts(600);
    scripted->cancelProgressWhen([&] { return server.accepted(0, 0) >= 1; });
    EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                 QStringLiteral("ana@ejemplo.mx"));
    EXPECT_EQ(scripted->texts(), QStringList{kMensajesNoEnviados + u'\r' + kDetenido});
}

// "Cancelar" while a server that stopped reading after DATA holds the message's end: the
// sending ends at once, with the program's own bounds (a reply within 30 seconds) in force; no
// goodbye is awaited from the silent server, which would leave the progress saying
// "Deteniendo..." for those 30 seconds.
TEST(EnviarCorreo, TheUserStopsASendingStalledAfterData)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    SmtpTestServer server({.stopsReadingAfterData = true});
    ScopedScriptedDialogs scripted;
    test::ScopedMailTimeouts timeouts(30, 15);
    std::optional<Clock::time_point> stalledSince;
    std::optional<Clock::time_point> cancelledAt;
    scripted->cancelProgressWhen([&] {
        if (server.stoppedReading(0, 0) < 1)
            return false;
        if (!stalledSince)
            stalledSince = Clock::now();
        // By then the client has sent the message and waits for the reply to its end.
        if (Clock::now() - *stalledSince < 300ms)
            return false;
        cancelledAt = Clock::now();
        return true;
    });
    EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                 QStringLiteral("ana@ejemplo.mx"));
    const Clock::time_point returnedAt = Clock::now();
    ASSERT_TRUE(cancelledAt.has_value());
    EXPECT_EQ(scripted->texts(), QStringList{kMensajesNoEnviados + u'\r' + kDetenido});
    // Twice the 0.3 seconds a stop may take, for a loaded machine: a stop that waited on the
    // server would take the reply's 30 seconds, one seen once a second most of a second.
    EXPECT_LT(returnedAt - *cancelledAt, 600ms);
}

// "Cancelar", or the program quitting, while the server holds the reply to the message's end
// (a wait libcurl makes by itself, out of the loop that drives it): the sending ends at once,
// with the program's own bounds in force, and the user is told nothing went.
TEST(EnviarCorreo, CancelarOrQuittingEndAStallAfterTheMessagesEndAtOnce)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    const struct
    {
        const char *como;
        bool saliendo;
    } casos[] = {{"Cancelar", false}, {"the program quitting", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.como);
        SmtpTestServer server({.stallsAt = "."});
        ScopedScriptedDialogs scripted;
        test::ScopedMailTimeouts timeouts(30, 15);
        std::optional<Clock::time_point> detenidoEn;
        std::optional<Clock::time_point> terminadoEn;
        // The stop comes as soon as the server holds the message's end.
        if (!c.saliendo)
            scripted->cancelProgressWhen([&] {
                if (server.stalled(0, 0) < 1)
                    return false;
                detenidoEn = Clock::now();
                return true;
            });
        QTimer quitter;
        QObject::connect(&quitter, &QTimer::timeout, [&] {
            if (c.saliendo && !detenidoEn && server.stalled(0, 0) >= 1) {
                detenidoEn = Clock::now();
                QCoreApplication::quit();
            }
        });
        quitter.start(10);
        QTimer::singleShot(0, [&] {
            EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"), QStringLiteral("Cuerpo"),
                         QStringLiteral("ana@ejemplo.mx"));
            terminadoEn = Clock::now();
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        quitter.stop();
        ASSERT_TRUE(detenidoEn.has_value());
        ASSERT_TRUE(terminadoEn.has_value());
        EXPECT_EQ(scripted->texts(), QStringList{kMensajesNoEnviados + u'\r' + kDetenido});
        const auto sessions = server.sessions(1);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_FALSE(sessions[0].delivered);
        EXPECT_LT(*terminadoEn - *detenidoEn, 600ms)
            << std::chrono::duration_cast<std::chrono::milliseconds>(*terminadoEn - *detenidoEn)
                   .count()
            << " ms";
    }
}

// The program quits while a mail waits on a silent server (the idle auto-close, the last
// window closed): every event loop ends then, and the conversation is stopped at once rather
// than waited on with the windows frozen until the server's time is up.
TEST(EnviarCorreo, QuittingStopsASendingThatWaits)
{
    SmtpTestServer server({.silent = true});
    ScopedScriptedDialogs scripted;
    test::ScopedMailTimeouts timeouts(20);
    // The quit comes once the server holds the connection, from the loop the sending turns.
    QTimer quitter;
    QObject::connect(&quitter, &QTimer::timeout, [&] {
        if (server.accepted(0, 0) >= 1)
            QCoreApplication::quit();
    });
    quitter.start(10);
    bool ended = false;
    QTimer::singleShot(0, [&] {
        // The second is asked for once the program is quitting: stopped as well.
        for (int mail = 0; mail < 2; ++mail)
            EnviarCorreo(preferencesFor(server), QStringLiteral("Aviso"),
                         QStringLiteral("Cuerpo"), QStringLiteral("ana@ejemplo.mx"));
        ended = true;
    });
    QCoreApplication::exec();
    quitter.stop();
    ASSERT_TRUE(ended);
    const QString stopped = kMensajesNoEnviados + u'\r' + kDetenido;
    EXPECT_EQ(scripted->texts(), (QStringList{stopped, stopped}));
}

// What the work throws reaches the caller on its own thread; the program goes on.
TEST(EnSegundoPlano, WhatTheWorkThrowsIsThrownToTheCaller)
{
    ScopedScriptedDialogs scripted;
    EXPECT_THROW(EnSegundoPlano(QStringLiteral("Trabajo"),
                                [](const std::atomic<bool> &) {
                                    throw std::runtime_error("falla del trabajo");
                                }),
                 std::runtime_error);
}
