// Every way a sending fails, against a real SMTP listener on loopback, told in Spanish: what
// failed (the certificate, the login, an address, the connection ...) and, where it helps, the
// field of the preferences to change. The texts are compared whole, so nothing of the mail
// library's own English can slip into them.
#include "platform/mail/Mail.h"
#include "tests/platform/mail/SmtpTestServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace rq::mail;
using rq::test::SmtpTestServer;
using Certificate = SmtpTestServer::Options::Certificate;

namespace {

// Closing words shared by every text that points the user to a preference field; the expected
// texts append it after the quoted field names, so a change to it must stay identical across all
// of them.
const QString kPreferencias =
    QStringLiteral("en las preferencias del módulo (pestaña \"Notificaciones\").");

Message mensaje()
{
    Message m;
    m.setFrom(QStringLiteral("avisos@ejemplo.mx"));
    m.setSubject(QStringLiteral("Aviso"));
    m.setBody(QStringLiteral("Texto"));
    m.addTo(QStringLiteral("ana@ejemplo.mx"), QStringLiteral("ana@ejemplo.mx"));
    return m;
}

// Words of the library's failures (and of the test server's replies) that a Spanish text
// never holds.
const char *const kIngles[] = {"SSL certificate", "certificate",     "problem",     "failed",
                               "error",           "Could",           "denied",      "response",
                               "server",          "Authentication",  "Mailbox",     "Sender",
                               "Service",         "Message too big", "No such user"};

} // namespace

// For each case a fresh server is built from the case's options, the client settings are filled
// with defaults and then adjusted by the case, one sending is tried, and the failure kind, the
// whole text, the absence of English words and the absence of any delivery are checked.
TEST(MailFallas, EveryFailureIsToldInSpanishByWhatFailed)
{
    // Only the directory is created; nothing is written into it, so the path built from it below
    // names a file that does not exist.
    QTemporaryDir dir;
    // A file of authorities that vouches for another certificate, not the server's.
    const QString otraAutoridad = SmtpTestServer::certificateOf(Certificate::ForAnotherName);
    // Never written, so the "file of authorities that is not there" case points the client at a
    // path certain to be missing.
    const QString sinArchivo = dir.filePath(QStringLiteral("autoridades.pem"));
    // Used by both untrusted-certificate cases, by STARTTLS and by TLS from the start. It embeds
    // the path of the file that vouches for a different certificate, and its %1 is replaced by the
    // port inside the loop.
    const QString noConfiable =
        QStringLiteral("El servidor de correo 127.0.0.1:%1 presentó un certificado autofirmado "
                       "que no es de confianza: ninguna de las autoridades de certificación del "
                       "archivo ") +
        otraAutoridad +
        QStringLiteral(" lo respalda. Si el servidor es el correcto, indique en la configuración "
                       "del equipo (CertificadosCorreo) un archivo con el certificado de la "
                       "autoridad que lo emitió.");
    // Builds an adjuster that turns on STARTTLS. An empty path means the server's own certificate
    // file, so the trust check passes and the case fails for another reason; a given path (for
    // example otraAutoridad) is trusted instead.
    const auto startTls = [](const QString &caFile) {
        return [caFile](SmtpSettings &s, const SmtpTestServer &server) {
            s.startTls = true;
            s.caFile = caFile.isEmpty() ? server.certificateFile() : caFile;
        };
    };
    // Same as startTls but for TLS from the first byte, with the same rule that an empty path uses
    // the server's own certificate file.
    const auto ssl = [](const QString &caFile) {
        return [caFile](SmtpSettings &s, const SmtpTestServer &server) {
            s.ssl = true;
            s.caFile = caFile.isEmpty() ? server.certificateFile() : caFile;
        };
    };
    // Leaves the settings as the loop filled them, for cases whose failure comes only from the
    // server's options.
    const auto nada = [](SmtpSettings &, const SmtpTestServer &) {};

    // One failure scenario: a label for the trace, how the server behaves, how the client settings
    // change, the failure kind expected and the whole Spanish text expected.
    struct Caso
    {
        const char *nombre;
        SmtpTestServer::Options opciones;
        std::function<void(SmtpSettings &, const SmtpTestServer &)> ajustar;
        Mailer::Failure falla;
        QString texto; // %1: the server's port
        // False only for the two cases where the client never reaches this server: the closed port
        // and the invalid host name.
        bool llegaAlServidor = true;
    };
    const Caso casos[] = {
        {"a self-signed certificate nobody vouches for, by STARTTLS",
         {.offerStartTls = true},
         startTls(otraAutoridad),
         Mailer::Failure::Refused,
         noConfiable},
        {"a self-signed certificate nobody vouches for, TLS from the start",
         {.implicitTls = true},
         ssl(otraAutoridad),
         Mailer::Failure::Refused,
         noConfiable},
        {"an expired certificate",
         {.implicitTls = true, .certificate = Certificate::Expired},
         ssl({}),
         Mailer::Failure::Refused,
         QStringLiteral("El certificado del servidor de correo 127.0.0.1:%1 ya venció (o la "
                        "fecha de este equipo está adelantada). Quien administra el servidor "
                        "debe renovarlo.")},
        {"a certificate for another name",
         {.offerStartTls = true, .certificate = Certificate::ForAnotherName},
         startTls({}),
         Mailer::Failure::Refused,
         QStringLiteral("El certificado del servidor de correo 127.0.0.1:%1 es de otro nombre: "
                        "no corresponde a \"127.0.0.1\". Revise \"Servidor SMTP\" ") +
             kPreferencias +
             QStringLiteral(" Debe ser el nombre que el certificado del servidor incluye.")},
        {"a file of authorities that is not there",
         {.implicitTls = true},
         ssl(sinArchivo),
         Mailer::Failure::Message,
         QStringLiteral("No fue posible leer el archivo de autoridades de certificación ") +
             sinArchivo +
             QStringLiteral(" que indica la configuración del equipo (CertificadosCorreo).")},
        {"SSL asked of a server that does not encrypt from the start",
         {},
         ssl({}),
         Mailer::Failure::Connection,
         QStringLiteral("No fue posible cifrar desde el inicio la conexión con el servidor de "
                        "correo 127.0.0.1:%1: el servidor no respondió al cifrado (TLS). Si ese "
                        "puerto cifra con StartTLS (como suelen el 587 y el 25), desmarque "
                        "\"Activar SSL\" y marque \"Activar StartTLS\"; si no, revise \"Número de "
                        "puerto\". Están en las preferencias del módulo (pestaña "
                        "\"Notificaciones\").")},
        {"STARTTLS asked of a server that does not offer it",
         {},
         startTls({}),
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 no ofrece cifrar la conexión con "
                        "StartTLS, y sin cifrar no se le envían la contraseña ni el mensaje. Si "
                        "el servidor cifra desde el inicio de la conexión (como suele el puerto "
                        "465), marque \"Activar SSL\" en lugar de \"Activar StartTLS\"; si no, "
                        "revise \"Número de puerto\". Están en las preferencias del módulo "
                        "(pestaña \"Notificaciones\").")},
        {"STARTTLS refused",
         {.offerStartTls = true, .answers = {{"STARTTLS", "454 4.7.0 TLS not available"}}},
         startTls({}),
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 no aceptó cifrar la conexión con "
                        "StartTLS, y sin cifrar no se le envían la contraseña ni el mensaje: es "
                        "una falla temporal del servidor; puede intentarse más tarde (respuesta "
                        "454 4.7.0).")},
        {"the user and password refused",
         {.user = QStringLiteral("avisos@ejemplo.mx"), .password = QStringLiteral("otra")},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 no aceptó el usuario y la contraseña "
                        "(respuesta 535 5.7.8). Revise \"Correo\" y \"Contraseña\" ") +
             kPreferencias + QStringLiteral(" El usuario es la dirección de \"Correo\".")},
        {"a recipient refused",
         {.refusedRecipient = QStringLiteral("ana@ejemplo.mx")},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo rechazó la dirección ana@ejemplo.mx: ese buzón no "
                        "existe (respuesta 550 5.1.1).")},
        {"a recipient's mailbox full",
         {.answers = {{"RCPT", "452 4.2.2 Mailbox full"}}},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo rechazó la dirección ana@ejemplo.mx: el buzón está "
                        "lleno (respuesta 452 4.2.2).")},
        {"the sender refused",
         {.answers = {{"MAIL", "553 5.7.1 Sender not allowed"}}},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 rechazó al remitente "
                        "avisos@ejemplo.mx: el servidor no autoriza ese envío (respuesta 553 "
                        "5.7.1). "
                        "Revise \"Correo\" ") +
             kPreferencias},
        {"the message refused at its end",
         {.answers = {{".", "552 5.3.4 Message too big"}}},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 rechazó el mensaje: el mensaje excede "
                        "el tamaño que el servidor acepta (respuesta 552 5.3.4).")},
        {"the session refused at the greeting",
         {.answers = {{"GREETING", "421 4.3.2 Service not available"}}},
         nada,
         Mailer::Failure::Refused,
         QStringLiteral("El servidor de correo 127.0.0.1:%1 no aceptó la sesión al conectar: el "
                        "servicio no está disponible por ahora (respuesta 421 4.3.2).")},
        {"the connection cut while MAIL FROM awaits its reply",
         {.answers = {{"MAIL", ""}}},
         nada,
         Mailer::Failure::Connection,
         QStringLiteral("La conexión con el servidor de correo 127.0.0.1:%1 se cortó mientras se "
                        "esperaba su respuesta a MAIL FROM.")},
        {"nobody listening on the port",
         {},
         [](SmtpSettings &s, const SmtpTestServer &) {
             // A port of this machine nobody listens on: the one a server left.
             SmtpTestServer gone;
             // The server `gone` is destroyed when the lambda returns, so its port is released and
             // nothing listens there. The case's own server keeps listening on a different port.
             s.port = gone.port();
         },
         Mailer::Failure::Connection,
         QStringLiteral("El equipo 127.0.0.1 no atiende conexiones en el puerto %1: el servidor "
                        "de correo no está en ese puerto o no está en marcha. Revise \"Servidor "
                        "SMTP\" y \"Número de puerto\" ") +
             kPreferencias,
         false},
        {"a server name that is no name",
         {},
         [](SmtpSettings &s, const SmtpTestServer &) { s.host = QStringLiteral("smtp ejemplo"); },
         Mailer::Failure::Message,
         QStringLiteral("El nombre del servidor de correo \"smtp ejemplo\" no es válido. Revise "
                        "\"Servidor SMTP\" ") +
             kPreferencias,
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Built before the settings because their port is read from it.
        SmtpTestServer server(c.opciones);
        SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server.port();
        s.username = QStringLiteral("avisos@ejemplo.mx");
        s.password = QStringLiteral("secreta");
        s.timeoutSeconds = 20;
        // Runs after every default is set, so a case can override the host, the port, the
        // encryption flags or the certificate file.
        c.ajustar(s, server);
        Mailer mailer(s);
        EXPECT_FALSE(mailer.sendEmail(mensaje()));
        EXPECT_EQ(mailer.lastFailure(), c.falla);
        const QString texto = mailer.lastErrorText();
        // Compared as std::string so a mismatch prints both texts. The port substituted is s.port
        // after the adjustment, the port actually dialed; in the closed-port case that is the
        // released port, not server.port(). Texts without %1, such as the refused-address ones,
        // are compared as written.
        EXPECT_EQ(
            texto.toStdString(),
            (c.texto.contains(QStringLiteral("%1")) ? c.texto.arg(s.port) : c.texto).toStdString());
        // Each English word is checked on its own, and a failure names the word that slipped
        // through.
        for (const char *palabra : kIngles)
            EXPECT_FALSE(texto.contains(QString::fromLatin1(palabra))) << palabra;
        // Cases that reach the server expect accepted(1, 5000) to return 1; the two that never
        // reach it expect accepted(0, 0) to return 0. The same count is then passed to sessions()
        // to check that no session was delivered.
        EXPECT_EQ(server.accepted(c.llegaAlServidor ? 1 : 0, c.llegaAlServidor ? 5000 : 0),
                  c.llegaAlServidor ? 1 : 0);
        // Nothing went.
        for (const auto &session : server.sessions(c.llegaAlServidor ? 1 : 0, 2000))
            EXPECT_FALSE(session.delivered);
    }
}
