#pragma once

#include "platform/mail/Mail.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rq {

inline const QString kMensajesEnviados = QStringLiteral("Mensajes enviados!");
inline const QString kMensajesNoEnviados = QStringLiteral("No fue posible enviar mensajes.");

// The mail preferences as the preference table keeps them (all texts). The SMTP user name is
// always the sender address; MAIL_USUARIO plays no part in sending.
struct MailPreferences
{
    QString servidor;     // MAIL_SERVIDOR
    QString puerto;       // MAIL_PUERTO, a whole number
    QString correoEmisor; // MAIL_CORREOEMISOR: sender and SMTP user
    QString contrasenia;  // MAIL_CONTRASENIA
    QString ssl;          // SSL: "1" TLS from the first byte, "0" not
    QString tls;          // TLS: "1" STARTTLS required, "0" not
    // The workstation's file of certificate authorities to trust (PEM) for a server whose
    // certificate the system's authorities do not vouch for; empty: the system's.
    QString archivoCertificados;
};

// The mail component's settings from the preferences: the one place every sender (the
// message sender, the quiet one of the reminders, the connection test) gets its server,
// credentials, encryption and trusted authorities from. nullopt when SSL, TLS or the port is
// not a whole number; `error` then holds the text the user sees ("'abc' no es un valor entero
// válido.").
std::optional<mail::SmtpSettings> smtpSettings(const MailPreferences &preferences,
                                               QString *error = nullptr);

// The recipients of a ";"-separated text: each piece without backspace, line feed, carriage
// return and ";" characters and without surrounding blanks; empty pieces are skipped. Sending
// reads each piece further as a list (mail::parseAddressList: "," between addresses, a name
// before an address in angle brackets).
QStringList splitRecipients(const QString &destinatarios);

// Sends one plain-text message from the sender to the recipients and tells the user the
// outcome: "Mensajes enviados!" or "No fue posible enviar mensajes." with the reason beneath
// (information); a preference that is not a number shows its error text and nothing is sent.
void EnviarCorreo(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
                  const QString &destinatarios);

// The same sending with no message to the user (the reminders): true when the server
// accepted the message. `error` receives why it was not.
bool EnviarCorreoSinAviso(const MailPreferences &preferences, const QString &asunto,
                          const QString &cuerpo, const QString &destinatarios,
                          QString *error = nullptr);

} // namespace rq
