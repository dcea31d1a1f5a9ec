#include "common/errores/MensajeError.h"

#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

namespace rq {

const QString kMensajeBloqueo = QStringLiteral(
    "Algún dato del programa está siendo utilizado por otro usuario, inténtelo más tarde.");
const QString kMensajeModificado =
    QStringLiteral("El documento fue modificado por otro usuario; ciérrelo y vuelva a abrirlo.");
const QString kMensajeCuentaBloqueada =
    QStringLiteral("Esta cuenta está siendo utilizado por otro usuario, inténtelo más tarde.");
const QString kMensajeErrorGeneral =
    QStringLiteral("Ocurrió un error al trabajar con la base de datos.");

QString mensajeError(const DbError &error, const LugarError &lugar)
{
    if (error.isLockConflict())
        return lugar.mensajeBloqueo.isEmpty() ? kMensajeBloqueo : lugar.mensajeBloqueo;
    QString texto = lugar.mensaje.isEmpty() ? kMensajeErrorGeneral : lugar.mensaje;
    const QString detalle = error.message().trimmed();
    if (!lugar.conTexto || detalle.isEmpty())
        return texto;
    if (!texto.endsWith(u' ') && !texto.endsWith(u'\r'))
        texto += u'\r';
    return texto + detalle;
}

QString mensajeServidor(const DbError &error, const QString &mensajeBloqueo)
{
    return error.isLockConflict() ? mensajeBloqueo : error.message();
}

void avisarError(const DbError &error, const LugarError &lugar)
{
    dialogs().error(mensajeError(error, lugar));
}

} // namespace rq
