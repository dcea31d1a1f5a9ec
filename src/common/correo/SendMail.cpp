#include "common/correo/SendMail.h"

#include "common/textos/TextRoutines.h"
#include "platform/dialogs/DialogService.h"

namespace rq {
namespace {

std::optional<int> wholeNumber(const QString &text, QString *error)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' no es un valor entero válido.").arg(text);
        return std::nullopt;
    }
    return value;
}

enum class Outcome {
    Sent,
    Refused,
    BadSettings
};

Outcome send(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
             const QString &destinatarios, QString *error)
{
    const auto settings = smtpSettings(preferences, error);
    if (!settings)
        return Outcome::BadSettings;

    mail::Message message;
    message.setFrom(preferences.correoEmisor);
    message.setSubject(asunto);
    message.setBody(cuerpo);
    // Each piece may itself be a list with "," and name its person: "Ana <ana@empresa.mx>".
    for (const QString &pieza : splitRecipients(destinatarios))
        for (const mail::Address &a : mail::parseAddressList(pieza))
            message.addTo(a.name.isEmpty() ? a.address : a.name, a.address);

    mail::Mailer mailer(*settings);
    if (mailer.sendEmail(message))
        return Outcome::Sent;
    if (error)
        *error = mailer.lastErrorText();
    return Outcome::Refused;
}

} // namespace

std::optional<mail::SmtpSettings> smtpSettings(const MailPreferences &preferences, QString *error)
{
    mail::SmtpSettings s;
    s.host = preferences.servidor;
    s.username = preferences.correoEmisor;
    s.password = preferences.contrasenia;
    s.caFile = preferences.archivoCertificados;
    const auto startTls = wholeNumber(preferences.tls, error);
    if (!startTls)
        return std::nullopt;
    const auto ssl = wholeNumber(preferences.ssl, error);
    if (!ssl)
        return std::nullopt;
    const auto port = wholeNumber(preferences.puerto, error);
    if (!port)
        return std::nullopt;
    s.startTls = *startTls != 0;
    s.ssl = *ssl != 0;
    s.port = *port;
    return s;
}

QStringList splitRecipients(const QString &destinatarios)
{
    QStringList out;
    if (destinatarios.isEmpty())
        return out;
    const QStringList pieces = (destinatarios + u';').split(u';');
    for (QString piece : pieces) {
        for (const QString &removed : {QStringLiteral("\b"), QStringLiteral("\n"),
                                       QStringLiteral("\r"), QStringLiteral(";")})
            piece = ReemplazarTexto(QString(), removed, piece);
        piece = piece.trimmed();
        if (!piece.isEmpty())
            out << piece;
    }
    return out;
}

void EnviarCorreo(const MailPreferences &preferences, const QString &asunto, const QString &cuerpo,
                  const QString &destinatarios)
{
    QString error;
    switch (send(preferences, asunto, cuerpo, destinatarios, &error)) {
    case Outcome::Sent:
        dialogs().information(kMensajesEnviados);
        break;
    case Outcome::Refused:
        // Why, beneath: a refused address by name, the server's or the connection's text.
        dialogs().information(error.isEmpty() ? kMensajesNoEnviados
                                              : kMensajesNoEnviados + u'\r' + error);
        break;
    case Outcome::BadSettings:
        dialogs().information(error);
        break;
    }
}

bool EnviarCorreoSinAviso(const MailPreferences &preferences, const QString &asunto,
                          const QString &cuerpo, const QString &destinatarios, QString *error)
{
    return send(preferences, asunto, cuerpo, destinatarios, error) == Outcome::Sent;
}

} // namespace rq
