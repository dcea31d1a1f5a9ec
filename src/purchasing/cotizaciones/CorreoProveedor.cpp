#include "purchasing/cotizaciones/CorreoProveedor.h"

#include <QFileInfo>

namespace rq::cotizaciones {

ResultadoCorreo EnviarCorreoProveedor(const CorreoProveedor &correo)
{
    QString error;
    const std::optional<mail::SmtpSettings> ajustes = smtpSettings(correo.preferencias, &error);
    if (!ajustes)
        return {false, error};
    // A mail without the workbook it announces is not a mail to send.
    if (!QFileInfo(correo.archivo).isFile())
        return {false, kSinArchivoPrecios};
    mail::Message mensaje;
    mensaje.setFrom(correo.preferencias.correoEmisor);
    mensaje.setSubject(correo.asunto);
    mensaje.setBody(correo.mensaje);
    if (mensaje.addFileAttachment(correo.archivo).isEmpty())
        return {false, mensaje.lastErrorText()};
    for (const mail::Address &a : direccionesCorreo(correo.para))
        mensaje.addTo(a.name.isEmpty() ? a.address : a.name, a.address);
    for (const mail::Address &a : direccionesCorreo(correo.cc))
        mensaje.addCc(a.name.isEmpty() ? a.address : a.name, a.address);
    // Off the window thread: the window keeps drawing and the user may stop the sending.
    mail::Mailer mailer(*ajustes);
    if (!EnviarSinBloquear(mailer, mensaje))
        return {false, mailer.lastErrorText()};
    return {true, kMensajeEnviado};
}

} // namespace rq::cotizaciones
