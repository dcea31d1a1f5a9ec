/*
 * Registers the "Permisos de usuarios" command, refused to users without the administrator key,
 * whose action creates the permissions window on first use and shows the same window modally on
 * later runs.
 */
#include "shell/permisos/ui/RegistroPermisos.h"

#include "common/comandos/RegistroComandos.h"
#include "common/permisos/ClavesPermiso.h"
#include "session/login/LoginService.h"
#include "shell/permisos/ui/TfmPermUsuarios.h"

#include <QPointer>

#include <memory>

namespace rq {

void registrarPermisos(RegistroComandos &registro, ContextoModulo &contexto)
{
    // The QPointer lives on in the action's closure after this call and turns null if the window
    // is destroyed, so the next run builds a new one.
    auto ventana = std::make_shared<QPointer<TfmPermUsuarios>>();
    registro.registrar(
        {IdComando::PermisosUsuarios, QString::fromLatin1(permisos::kAdministrador),
         QStringLiteral(
             "Para configurar derechos a usuarios necesita tener derechos de administrador."),
         [ventana, &contexto] {
             // Host users are listed from the configuration database the login keeps open.
             if (!*ventana && loginService())
                 *ventana = new TfmPermUsuarios(contexto.modulo, loginService()->IBDatabase2(),
                                                contexto.ventana);
             // With no login service no window exists, and the command does nothing.
             if (*ventana)
                 (*ventana)->exec();
         }});
}

} // namespace rq
