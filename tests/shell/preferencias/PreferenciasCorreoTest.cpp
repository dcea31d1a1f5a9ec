/*
 * Tests the mail settings. GuardarPreferencias stores the mail password enciphered under a
 * passphrase, and leerPreferenciasCorreo reads it back into MailPreferences, warning when it
 * cannot. Other tests cover where the workstation's passphrase and certificate file are read from,
 * and how ProbarConexionCorreo sends a test message. The fixture helpers each open their own
 * Transaction on the company database, and guardarContrasenia saves fixed server values with the
 * password marked as changed. The connection tests run a local SmtpTestServer that demands a user
 * and password, while scripted dialogs answer the confirmation and record the messages shown.
 */
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/settings/SettingsStore.h"
#include "shell/preferencias/Preferencias.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/shell/preferencias/PreferenciasTestSupport.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::preferencias;
using test::kClavePrueba;

namespace {

class PreferenciasCorreoTest : public test::PreferenciasDatabaseTest
{
protected:
    // Marking the password as modified makes the save take the given text as a new password, an
    // empty one included.
    ResultadoGuardar guardarContrasenia(const QString &contrasenia, const QString &clave)
    {
        Transaction tr(db());
        FormularioPreferencias f = CargarPreferencias(tr, clave);
        f.mailServidor = "smtp.ejemplo.mx";
        f.mailCorreoEmisor = "compras@ejemplo.mx";
        f.mailPuerto = "465";
        f.ssl = true;
        f.contraseniaCorreo = contrasenia;
        f.contraseniaModificada = true;
        return GuardarPreferencias(tr, f, clave);
    }

    // aviso, when given, receives the warning for a password that cannot be read. It stays empty
    // when the read succeeds.
    MailPreferences leer(const QString &clave, QString *aviso = nullptr)
    {
        Transaction tr(db());
        return leerPreferenciasCorreo(tr, clave, aviso);
    }
};

} // namespace

TEST_F(PreferenciasCorreoTest, ThePasswordIsStoredEncipheredAndReadBackByTheAccessor)
{
    // The Ñ makes the password's byte length differ from its character count.
    const QString contrasenia = QStringLiteral("clave-Ñ1");
    ASSERT_TRUE(guardarContrasenia(contrasenia, kClavePrueba).ok);

    // A missing row reads as an empty string here, which fails the prefix check.
    const QString guardada = valor("MAIL_CONTRASENIA").value_or(QString());
    EXPECT_TRUE(guardada.startsWith(kPrefijoContraseniaCifrada)) << guardada.toStdString();
    // The clear text's leading word must not appear in the stored value.
    EXPECT_FALSE(guardada.contains(QStringLiteral("clave")))
        << "reading the table does not reveal it";
    EXPECT_LE(guardada.size(), 100);

    QString aviso;
    const MailPreferences p = leer(kClavePrueba, &aviso);
    EXPECT_EQ(p.contrasenia, contrasenia);
    EXPECT_TRUE(aviso.isEmpty());
    EXPECT_EQ(p.servidor, "smtp.ejemplo.mx");
    EXPECT_EQ(p.correoEmisor, "compras@ejemplo.mx");
    EXPECT_EQ(p.puerto, "465");
    // The ticked SSL reads back as "1" and the unticked TLS as "0".
    EXPECT_EQ(p.ssl, "1");
    EXPECT_EQ(p.tls, "0");

    // Another passphrase cannot read it: the password comes back empty, with a warning.
    const MailPreferences otra = leer(QStringLiteral("OTRACLAV1234"), &aviso);
    EXPECT_TRUE(otra.contrasenia.isEmpty());
    EXPECT_EQ(aviso, kContraseniaIlegible);
    EXPECT_EQ(otra.servidor, "smtp.ejemplo.mx");

    // The window shows it (masked) and saving without touching it keeps it readable.
    Transaction tr(db());
    FormularioPreferencias f = CargarPreferencias(tr, kClavePrueba);
    EXPECT_EQ(f.contraseniaCorreo, contrasenia);
    // Saved with contraseniaModificada left unset, the password read back is unchanged.
    ASSERT_TRUE(GuardarPreferencias(tr, f, kClavePrueba).ok);
    EXPECT_EQ(leer(kClavePrueba).contrasenia, contrasenia);

    // The longest password that fits, in bytes.
    const QString larga(kMaximoContraseniaCorreo, u'z');
    ASSERT_TRUE(guardarContrasenia(larga, kClavePrueba).ok);
    EXPECT_LE(valor("MAIL_CONTRASENIA")->size(), 100);
    EXPECT_EQ(leer(kClavePrueba).contrasenia, larga);

    // An emptied password needs no passphrase.
    ASSERT_TRUE(guardarContrasenia(QString(), QString()).ok);
    EXPECT_EQ(valor("MAIL_CONTRASENIA"), "");
}

TEST_F(PreferenciasCorreoTest, WithoutThePassphraseTheStoredPasswordIsKeptAsItIs)
{
    ASSERT_TRUE(guardarContrasenia(QStringLiteral("secreta"), kClavePrueba).ok);
    // The cipher text as stored, compared whole after the other workstation's save.
    const auto guardada = valor("MAIL_CONTRASENIA");

    // Another workstation without the setting opens and saves other preferences.
    Transaction tr(db());
    // An empty passphrase stands for a workstation without it: the password is not readable, so
    // the form shows it empty.
    FormularioPreferencias f = CargarPreferencias(tr, QString());
    EXPECT_FALSE(f.contraseniaLegible);
    EXPECT_TRUE(f.contraseniaCorreo.isEmpty());
    f.oc1 = false;
    // OC1 is written as N, while MAIL_CONTRASENIA keeps the same cipher text, which the right
    // passphrase still opens.
    ASSERT_TRUE(GuardarPreferencias(tr, f, QString()).ok);
    EXPECT_EQ(valor("OC1"), "N");
    EXPECT_EQ(valor("MAIL_CONTRASENIA"), guardada);
    EXPECT_EQ(leer(kClavePrueba).contrasenia, "secreta");
}

TEST_F(PreferenciasCorreoTest, APasswordStoredInClearIsReadAndThenEnciphered)
{
    // Stored as clear text, without the cipher prefix.
    fijar("MAIL_CONTRASENIA", "antigua");
    EXPECT_EQ(leer(kClavePrueba).contrasenia, "antigua");
    // Clear text needs no passphrase, so an empty one reads it too.
    EXPECT_EQ(leer(QString()).contrasenia, "antigua");
    {
        Transaction tr(db());
        FormularioPreferencias f = CargarPreferencias(tr, kClavePrueba);
        EXPECT_EQ(f.contraseniaCorreo, "antigua");
        // The password was not marked as modified, yet this save stores it enciphered.
        ASSERT_TRUE(GuardarPreferencias(tr, f, kClavePrueba).ok);
    }
    EXPECT_TRUE(valor("MAIL_CONTRASENIA")->startsWith(kPrefijoContraseniaCifrada));
    EXPECT_EQ(leer(kClavePrueba).contrasenia, "antigua");
}

TEST_F(PreferenciasCorreoTest, TheAccessorReadsThePassphraseFromTheSettingsFile)
{
    // Gives the settings store a program folder of its own for this test.
    test::ScopedProgramFolder programa;
    ScopedScriptedDialogs dialogos;
    ASSERT_TRUE(guardarContrasenia(QStringLiteral("secreta"), kClavePrueba).ok);
    Transaction tr(db());
    QString aviso;
    // This overload takes the passphrase from the settings. None has been written yet, so the
    // password is unreadable.
    EXPECT_TRUE(leerPreferenciasCorreo(tr, &aviso).contrasenia.isEmpty());
    EXPECT_EQ(aviso, kContraseniaIlegible);

    // Writers name the key without its final "\", which the store adds.
    ASSERT_TRUE(EscribirValor(kRutaClaveCifrado.chopped(1), kNombreClaveCifrado, kClavePrueba));
    // Read back through claveCifradoCorreo, the passphrase is the one just written.
    EXPECT_EQ(claveCifradoCorreo(), kClavePrueba);
    // Now the accessor opens the password stored under that passphrase.
    EXPECT_EQ(leerPreferenciasCorreo(tr).contrasenia, "secreta");
}

TEST_F(PreferenciasCorreoTest, TheWorkstationsTrustedAuthoritiesComeWithThePreferences)
{
    test::ScopedProgramFolder programa;
    // Empty until the workstation's settings name a file.
    EXPECT_TRUE(leer(kClavePrueba).archivoCertificados.isEmpty());
    ASSERT_TRUE(EscribirValor(kRutaClaveCifrado.chopped(1), kNombreCertificadosCorreo,
                              QStringLiteral("/etc/empresa/autoridades.pem")));
    EXPECT_EQ(leer(kClavePrueba).archivoCertificados, "/etc/empresa/autoridades.pem");
}

// With no rows at all, server and port read as N, but the password reads as empty.
TEST_F(PreferenciasCorreoTest, MissingKeysReadAsThePreferenceReaderGivesThem)
{
    const MailPreferences p = leer(kClavePrueba);
    EXPECT_EQ(p.servidor, "N");
    EXPECT_EQ(p.puerto, "N");
    EXPECT_EQ(p.contrasenia, "");
}

namespace {

// Points at the loopback server with SSL and TLS off and the password that
// SendsATestMessageToTheSender's server demands.
MailPreferences prueba(quint16 puerto)
{
    MailPreferences p;
    p.servidor = "127.0.0.1";
    p.puerto = QString::number(puerto);
    p.correoEmisor = "compras@ejemplo.mx";
    p.contrasenia = "clave-Ñ1";
    p.ssl = "0";
    p.tls = "0";
    return p;
}

// A server built with these options accepts only this user and password.
test::SmtpTestServer::Options exigiendo(const QString &clave)
{
    test::SmtpTestServer::Options o;
    o.user = "compras@ejemplo.mx";
    o.password = clave;
    return o;
}

const QString kPregunta =
    QStringLiteral("Se enviará un correo a la cuenta configurada, ¿Desea continuar?");

} // namespace

TEST(ProbarConexionCorreo, SendsATestMessageToTheSender)
{
    test::SmtpTestServer server(exigiendo("clave-Ñ1"));
    ScopedScriptedDialogs dialogos;
    dialogos->answerYes();
    ProbarConexionCorreo(prueba(server.port()));
    EXPECT_EQ(dialogos->texts(),
              (QStringList{kPregunta,
                           "Conexión exitosa, se ha enviado un correo a la cuenta configurada."}));
    const auto sesiones = server.sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    const auto &s = sesiones[0];
    EXPECT_TRUE(s.delivered);
    // The server saw LOGIN authentication with the sender address as the user.
    EXPECT_EQ(s.authMethod, "LOGIN");
    EXPECT_EQ(s.authUser, "compras@ejemplo.mx");
    EXPECT_EQ(s.mailFrom, "compras@ejemplo.mx");
    // The test message goes to the sender itself.
    EXPECT_EQ(s.recipients, QStringList{"compras@ejemplo.mx"});
    const test::MimePart mensaje = test::parseMime(s.data);
    EXPECT_EQ(test::decodeHeader(mensaje.header("subject")), "Prueba de configuración.");
    EXPECT_TRUE(test::decodeHeader(mensaje.header("to"))
                    .contains("Prueba notificaciones - requisiciones."));
    // The message has exactly one leaf part, holding the fixed body text.
    const auto partes = test::leafParts(s.data);
    ASSERT_EQ(partes.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(partes[0].body), "La cuenta se ha configurado correctamente.");
}

TEST(ProbarConexionCorreo, FailuresAndRefusal)
{
    // The server demands "otra", so the password from prueba is refused.
    test::SmtpTestServer server(exigiendo("otra"));
    {
        ScopedScriptedDialogs dialogos;
        dialogos->answerYes();
        ProbarConexionCorreo(prueba(server.port()));
        ASSERT_EQ(dialogos->texts().size(), 2);
        EXPECT_TRUE(dialogos->texts()[1].startsWith(
            "No fue posible establecer la conexión al servidor de correo. \rVerifique su información.\rError: "));
        // The fixed prefix checked above is 95 characters long. A longer text therefore carries at
        // least one character of the error after "Error: ".
        EXPECT_GT(dialogos->texts()[1].size(), 95) << "the component's error text follows";
        EXPECT_EQ(dialogos->shown()[1].kind, ScriptedDialogService::Kind::Error);
    }
    {
        ScopedScriptedDialogs dialogos;
        dialogos->answerYes();
        MailPreferences p = prueba(server.port());
        // A port that is no integer fails before any connection is made, with its own message
        // after the question.
        p.puerto = "abc";
        ProbarConexionCorreo(p);
        EXPECT_EQ(dialogos->texts(),
                  (QStringList{kPregunta,
                               "Error al probar E-mail: 'abc' no es un valor entero válido."}));
    }
    {
        ScopedScriptedDialogs dialogos;
        // Answering No ends the test after the question, with no further message.
        dialogos->answerNo();
        ProbarConexionCorreo(prueba(server.port()));
        EXPECT_EQ(dialogos->texts(), QStringList{kPregunta});
    }
    EXPECT_EQ(server.sessions(1, 200).size(), 1u) << "only the first attempt reached the server";
}

// A server that never answers is waited on under a progress, never on the window thread: the
// user stops the test, which then says that it did not connect.
TEST(ProbarConexionCorreo, ASilentServerIsWaitedOnUnderAProgressTheUserStops)
{
    // The silent server accepts connections and never answers.
    test::SmtpTestServer server({.silent = true});
    ScopedScriptedDialogs dialogos;
    dialogos->answerYes();
    // The progress is cancelled once the server has accepted one connection, so the stop comes
    // while the test is still waiting on it.
    dialogos->cancelProgressWhen([&] { return server.accepted(0, 0) >= 1; });
    ProbarConexionCorreo(prueba(server.port()));
    EXPECT_EQ(dialogos->progressTitles(), QStringList{"Probando la conexión"});
    ASSERT_EQ(dialogos->texts().size(), 2);
    EXPECT_EQ(dialogos->texts()[1],
              "No fue posible establecer la conexión al servidor de correo. \rVerifique su "
              "información.\rError: Se detuvo el envío del correo.");
}
