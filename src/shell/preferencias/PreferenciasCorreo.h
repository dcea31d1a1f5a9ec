#pragma once

#include "common/correo/SendMail.h"

#include <QString>

#include <optional>

namespace rq {

class Transaction;

// The SMTP password (preference MAIL_CONTRASENIA) is kept enciphered: the preference table is
// readable by every user of the company. It is enciphered with the workstation's passphrase
// setting (the one the approval links use) and marked with kPrefijoContraseniaCifrada; a value
// without the mark is a password stored in clear by an earlier version, read as it is and
// enciphered at the next save.

// Where the passphrase setting lives in the settings file.
inline const QString kRutaClaveCifrado = QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\");
inline const QString kNombreClaveCifrado = QStringLiteral("ClaveAprobacion");
inline const QString kPrefijoContraseniaCifrada = QStringLiteral("AES:");
// The longest password (in UTF-8 bytes) whose enciphered form fits the 100 characters of VALOR.
inline constexpr int kMaximoContraseniaCorreo = 61;

inline const QString kSinClaveCifrado = QStringLiteral(
    "No es posible guardar la contraseña del correo: falta la clave de cifrado (ClaveAprobacion) "
    "en la configuración del equipo o no es válida.");
inline const QString kContraseniaIlegible = QStringLiteral(
    "No es posible leer la contraseña del correo: falta la clave de cifrado (ClaveAprobacion) "
    "en la configuración del equipo o no es la que la cifró.");
inline const QString kContraseniaLarga =
    QStringLiteral("La contraseña del correo no debe ser mayor a 61 caracteres.");

// Where a workstation names its file of trusted mail authorities (PEM), for a mail server
// whose certificate the system's authorities do not vouch for.
inline const QString kNombreCertificadosCorreo = QStringLiteral("CertificadosCorreo");
QString archivoCertificadosCorreo();

// The passphrase setting as stored (empty when missing), and whether it can encipher: the
// form the approval endpoint shares (eight capital letters and four digits).
QString claveCifradoCorreo();
bool claveCifradoValida(const QString &clave);

// The stored form of a password: empty for an empty password, else the mark followed by the
// base64 of the cipher of a short tag and its UTF-8 bytes (the tag tells a wrong passphrase
// from the right one: the cipher itself cannot). Requires a valid passphrase and a password of at
// most kMaximoContraseniaCorreo bytes (std::invalid_argument otherwise).
QString cifrarContraseniaCorreo(const QString &contrasenia, const QString &clave);
// The password of a stored value: a value without the mark is returned as it is; nullopt when
// a marked value cannot be deciphered with this passphrase.
std::optional<QString> descifrarContraseniaCorreo(const QString &guardada, const QString &clave);

// The mail preferences every sender uses, read on `transaction` (a missing key reads as the
// module's preference reader gives it, "N"; a missing password as empty), with the password
// deciphered and the workstation's trusted authorities. When it cannot be deciphered the password comes back empty and `aviso` (when
// given) receives kContraseniaIlegible. Throws DbError.
MailPreferences leerPreferenciasCorreo(Transaction &transaction, QString *aviso = nullptr);
// The same with the passphrase given (the other form reads the workstation's setting).
MailPreferences leerPreferenciasCorreo(Transaction &transaction, const QString &clave,
                                       QString *aviso = nullptr);

// "Probar conexión" of the preferences: asks first, then sends one test message from the
// sender to itself with the settings given (not yet saved) and tells the user the outcome.
void ProbarConexionCorreo(const MailPreferences &preferencias);

} // namespace rq
