#pragma once

#include "platform/mail/Mail.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace rq {

class Progress;

inline const QString kMensajesEnviados = QStringLiteral("Mensajes enviados!");
inline const QString kMensajesNoEnviados = QStringLiteral("No fue posible enviar mensajes.");
inline const QString kEnviandoCorreo = QStringLiteral("Enviando correo");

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
// return and ";" characters and without surrounding blanks; empty pieces are skipped.
QStringList splitRecipients(const QString &destinatarios);
// Every recipient of a text as people write it: cut at ";", "," and blanks or line breaks, a
// name kept with its address in angle brackets ("Ana López <ana@empresa.mx>"), each address
// once (letter case aside). What is no address is kept whole, for the sending to refuse it by
// name.
QList<mail::Address> direccionesCorreo(const QString &destinatarios);

// Runs `trabajo` on a worker thread and returns once it has ended. Called on the GUI thread,
// the windows keep drawing meanwhile: the event loop turns under a progress titled `titulo`
// (which keeps the user's input from the other windows) whose "Cancelar" raises the flag the
// work receives; the flag is raised as well when the program quits meanwhile (the loop ends
// then), so a quitting program never waits on a silent server. Anywhere else (a worker, a
// program without an application object) the work runs right here. What the work throws is
// thrown here. The work must touch no window and no database connection of the GUI thread.
void EnSegundoPlano(const QString &titulo,
                    const std::function<void(const std::atomic<bool> &detener)> &trabajo);

// While one lives on the GUI thread, the mails sent without blocking show its one progress
// (its text naming the mail under way) rather than one each, and once the user pressed its
// "Cancelar" the mails that follow stop at once: a sending of several mails is stopped whole.
class ProgresoCorreo
{
public:
    explicit ProgresoCorreo(const QString &titulo = kEnviandoCorreo);
    ~ProgresoCorreo();
    ProgresoCorreo(const ProgresoCorreo &) = delete;
    ProgresoCorreo &operator=(const ProgresoCorreo &) = delete;

    // The one living now on the GUI thread; null when none.
    static ProgresoCorreo *actual();
    Progress *progreso() const { return m_progreso.get(); }

private:
    std::unique_ptr<Progress> m_progreso;
    ProgresoCorreo *m_anterior = nullptr;
};

// Sends `mensaje` through `mailer` the same way: on the GUI thread the conversation runs on a
// worker under a progress the user may stop (the mail then does not go, and the mailer says
// so); elsewhere right here. True when the server accepted it.
bool EnviarSinBloquear(mail::Mailer &mailer, const mail::Message &mensaje,
                       const QString &titulo = kEnviandoCorreo);

// Sends one plain-text message from the sender to the recipients and tells the user the
// outcome: "Mensajes enviados!" or "No fue posible enviar mensajes." with the reason beneath
// (information); a preference that is not a number shows its error text and nothing is sent.
// The conversation runs off the window thread (EnviarSinBloquear).
void EnviarCorreo(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
                  const QString &destinatarios);

// The same sending with no message to the user (the reminders, the amount-range notice): true
// when the server accepted the message. `error` receives why it was not, `falla` of what kind.
// A raised `detener` ends the conversation (a worker's own stop; on the GUI thread the
// progress offers one too).
bool EnviarCorreoSinAviso(const MailPreferences &preferences, const QString &asunto,
                          const QString &cuerpo, const QString &destinatarios,
                          QString *error = nullptr, const std::atomic<bool> *detener = nullptr,
                          mail::Mailer::Failure *falla = nullptr);

} // namespace rq
