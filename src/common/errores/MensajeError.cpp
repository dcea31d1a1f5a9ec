/*
 * Chooses the text a user sees for a database error and shows it. Lock conflicts get a short text
 * with no server detail, a lost connection always gets its fixed text followed by the server's
 * message, and other errors get the place's text or the general one, with the detail only when the
 * place asks for it. avisarError shows that text in an error dialog.
 */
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
const QString kMensajeConexionPerdida = QStringLiteral(
    "Se perdió la conexión con la base de datos: lo que no se había guardado no quedó escrito. "
    "Cierre las ventanas y salga del programa; al volver a entrar podrá continuar.");

namespace {

// Appends the trimmed server message, separated by CR unless the text already ends in a blank or
// CR. For example "Error" with "timeout" gives "Error\rtimeout", while "Cuenta: " with "x" gives
// "Cuenta: x"; an empty detail leaves the text unchanged.
QString conDetalle(QString texto, const DbError &error)
{
    const QString detalle = error.message().trimmed();
    if (detalle.isEmpty())
        return texto;
    if (!texto.endsWith(u' ') && !texto.endsWith(u'\r'))
        texto += u'\r';
    return texto + detalle;
}

} // namespace

QString mensajeError(const DbError &error, const LugarError &lugar)
{
    // The lock test comes first, so a lock conflict never shows server detail, whatever conTexto
    // says.
    if (error.isLockConflict())
        return lugar.mensajeBloqueo.isEmpty() ? kMensajeBloqueo : lugar.mensajeBloqueo;
    if (error.isConnectionLost())
        return conDetalle(kMensajeConexionPerdida, error);
    const QString texto = lugar.mensaje.isEmpty() ? kMensajeErrorGeneral : lugar.mensaje;
    return lugar.conTexto ? conDetalle(texto, error) : texto;
}

// Unlike mensajeError, a lock conflict returns the caller's text as given, even when empty, and
// other errors return the server's message unchanged.
QString mensajeServidor(const DbError &error, const QString &mensajeBloqueo)
{
    if (error.isLockConflict())
        return mensajeBloqueo;
    if (error.isConnectionLost())
        return conDetalle(kMensajeConexionPerdida, error);
    return error.message();
}

void avisarError(const DbError &error, const LugarError &lugar)
{
    dialogs().error(mensajeError(error, lugar));
}

} // namespace rq
