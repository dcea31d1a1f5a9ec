/*
 * Stores and recovers the SMTP password as text, reads the module's mail preferences into a
 * MailPreferences, and runs the interactive connection test. cifrarContraseniaCorreo puts
 * kEtiqueta in front of the UTF-8 password, enciphers the result with the passphrase bytes from
 * frase, and marks the one-line base64 with kPrefijoContraseniaCifrada. descifrarContraseniaCorreo
 * undoes those steps in reverse and checks the tag, so a wrong passphrase gives nullopt instead of
 * garbage. leerPreferenciasCorreo reads each key through PreferenciasModulo and deciphers the
 * password with the given passphrase or the workstation's. ProbarConexionCorreo turns unsaved
 * values into SMTP settings and sends one message.
 */
#include "shell/preferencias/PreferenciasCorreo.h"

#include "common/cifrado/Encryption.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "session/settings/SettingsStore.h"

#include <QStringDecoder>

#include <stdexcept>

namespace rq {
namespace {

// Prepended to the plaintext before enciphering; a deciphered result is accepted only when it
// begins with these bytes.
const QByteArray kEtiqueta = QByteArrayLiteral("RQ:");

QByteArray frase(const QString &clave)
{
    // Both EncryptBytes and DecryptBytes receive the passphrase in this byte form, so the same
    // passphrase gives the same key material at both ends.
    return crypto::toWindows1252(clave);
}

} // namespace

QString archivoCertificadosCorreo()
{
    return LeerValor(kRutaClaveCifrado, kNombreCertificadosCorreo);
}

QString claveCifradoCorreo()
{
    return LeerValor(kRutaClaveCifrado, kNombreClaveCifrado);
}

bool claveCifradoValida(const QString &clave)
{
    return crypto::isPassphraseWellFormed(clave);
}

QString cifrarContraseniaCorreo(const QString &contrasenia, const QString &clave)
{
    // An empty password is stored as empty without any passphrase, so clearing the field works on
    // a workstation that has none.
    if (contrasenia.isEmpty())
        return {};
    // Checked only after the empty case, so a missing passphrase blocks only a non-empty password.
    if (!claveCifradoValida(clave))
        throw std::invalid_argument("the passphrase setting is missing or malformed");
    const QByteArray bytes = contrasenia.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 31 'ñ' are 62 bytes and are refused here with
    // std::invalid_argument.
    if (bytes.size() > kMaximoContraseniaCorreo)
        throw std::invalid_argument("the password is too long to be stored");
    QByteArray base64 = crypto::EncryptBytes(kEtiqueta + bytes, frase(clave));
    // One line, no closing NUL: the column holds text.
    base64.replace("\r\n", "");
    base64.replace('\0', "");
    // Latin-1 is enough because base64 uses only ASCII; the prefix is what tells a stored cipher
    // from a clear value on read.
    return kPrefijoContraseniaCifrada + QString::fromLatin1(base64);
}

std::optional<QString> descifrarContraseniaCorreo(const QString &guardada, const QString &clave)
{
    // A value without the mark is returned unchanged whatever the passphrase, so a clear password
    // keeps working.
    if (!guardada.startsWith(kPrefijoContraseniaCifrada))
        return guardada;
    // A marked value cannot be read without a usable passphrase; the caller turns this nullopt
    // into kContraseniaIlegible.
    if (!claveCifradoValida(clave))
        return std::nullopt;
    const auto plano = crypto::DecryptBytes(
        guardada.mid(kPrefijoContraseniaCifrada.size()).toLatin1(), frase(clave));
    // A failed decryption and a result without the tag both mean the passphrase is not the one
    // that enciphered it.
    if (!plano || !plano->startsWith(kEtiqueta))
        return std::nullopt;
    // An explicit decoder lets malformed UTF-8 be detected through hasError instead of being
    // replaced silently; such bytes also give nullopt.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(plano->mid(kEtiqueta.size()));
    if (utf8.hasError())
        return std::nullopt;
    return texto;
}

MailPreferences leerPreferenciasCorreo(Transaction &transaction, QString *aviso)
{
    // The passphrase is read from the workstation's settings on every call.
    return leerPreferenciasCorreo(transaction, claveCifradoCorreo(), aviso);
}

MailPreferences leerPreferenciasCorreo(Transaction &transaction, const QString &clave,
                                       QString *aviso)
{
    PreferenciasModulo preferencias(transaction);
    auto leer = [&](const QString &nombre, const QString &siFalta) {
        return preferencias.Leer(nombre).value_or(siFalta);
    };
    // Every key except the password falls back to "N" when missing, SSL and TLS included.
    const QString n = QStringLiteral("N");
    MailPreferences p;
    p.servidor = leer(QStringLiteral("MAIL_SERVIDOR"), n);
    p.puerto = leer(QStringLiteral("MAIL_PUERTO"), n);
    p.correoEmisor = leer(QStringLiteral("MAIL_CORREOEMISOR"), n);
    p.ssl = leer(QStringLiteral("SSL"), n);
    p.tls = leer(QStringLiteral("TLS"), n);
    // Not a preference: each workstation names its own certificate file in its settings.
    p.archivoCertificados = archivoCertificadosCorreo();
    const auto contrasenia =
        descifrarContraseniaCorreo(leer(QStringLiteral("MAIL_CONTRASENIA"), {}), clave);
    // On failure p.contrasenia stays empty and only the warning is set; all other fields are still
    // returned.
    if (contrasenia) {
        p.contrasenia = *contrasenia;
    } else if (aviso) {
        *aviso = kContraseniaIlegible;
    }
    return p;
}

void ProbarConexionCorreo(const MailPreferences &preferencias)
{
    // Nothing is built or sent unless the user confirms.
    if (!dialogs().question(
            QStringLiteral("Se enviará un correo a la cuenta configurada, ¿Desea continuar?")))
        return;
    QString error;
    // smtpSettings fills `error` when these values cannot form settings; the message is shown and
    // nothing is sent.
    auto settings = smtpSettings(preferencias, &error);
    if (!settings) {
        dialogs().error(QStringLiteral("Error al probar E-mail: ") + error);
        return;
    }
    // The test always uses LOGIN authentication, whatever smtpSettings chose.
    settings->authMethod = QStringLiteral("LOGIN");
    try {
        mail::Message mensaje;
        mensaje.setFrom(preferencias.correoEmisor);
        // The recipient's display name carries the test's own label.
        mensaje.addTo(QStringLiteral("Prueba notificaciones - requisiciones."),
                      preferencias.correoEmisor);
        mensaje.setSubject(QStringLiteral("Prueba de configuración."));
        mensaje.setBody(QStringLiteral("La cuenta se ha configurado correctamente."));
        // Off the window thread: a silent server is waited on under a progress that can stop.
        mail::Mailer mailer(*settings);
        // True when the message went out; otherwise the mailer's last error text is shown.
        if (EnviarSinBloquear(mailer, mensaje, QStringLiteral("Probando la conexión"))) {
            dialogs().information(QStringLiteral(
                "Conexión exitosa, se ha enviado un correo a la cuenta configurada."));
        } else {
            dialogs().error(
                QStringLiteral("No fue posible establecer la conexión al servidor de correo. \r"
                               "Verifique su información.\rError: ") +
                mailer.lastErrorText());
        }
    } catch (const std::exception &e) {
        // Exceptions thrown while building or sending the message are shown to the user and do not
        // reach the window.
        dialogs().error(QStringLiteral("Error al probar E-mail: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace rq
