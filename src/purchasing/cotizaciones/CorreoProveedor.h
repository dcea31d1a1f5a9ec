#pragma once

#include "common/correo/SendMail.h"

#include <QString>

namespace rq::cotizaciones {

inline const QString kMensajeEnviado = QStringLiteral("Mensaje Enviado! ");
inline const QString kSinArchivoPrecios = QStringLiteral("No existe el archivo de precios.");

// One mail to a supplier with its price workbook attached.
struct CorreoProveedor
{
    // The server, sender (also the SMTP user), password, port, SSL and TLS as the preferences
    // keep them.
    MailPreferences preferencias;
    QString para;    // the supplier's address (or addresses, as people write a list)
    QString cc;      // addresses separated by ";", "," or blanks
    QString asunto;
    QString mensaje; // plain text
    QString archivo; // the workbook
};

struct ResultadoCorreo
{
    bool enviado = false;
    // What the user is told: kMensajeEnviado, or why nothing was sent.
    QString mensaje;
};

// Sends the mail: from the sender to the supplier, a copy to every address of `cc` (cleaned as
// the module cleans recipients), with the workbook attached; the conversation runs off the
// window thread (EnviarSinBloquear). A workbook that is missing or
// cannot be read, a port, SSL or TLS that is not a whole number, or a server that refuses:
// nothing is sent and the answer says why. Never asks the user.
ResultadoCorreo EnviarCorreoProveedor(const CorreoProveedor &correo);

} // namespace rq::cotizaciones
