/*
 * Wires the login service and the login window to the module window through callbacks. It also
 * builds the module window, turning a refused feature registration into a message and a null
 * result.
 */
#include "app/principal/ui/Arranque.h"

#include "common/comandos/RegistroComandos.h"
#include "platform/dialogs/DialogService.h"
#include "session/login/LoginService.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "common/modulo/Modulo.h"
#include "app/principal/ui/TForm1.h"

namespace rq {

void enlazarInicio(Modulo &modulo, LoginService &login, TfmConfigConexion &fmConfigConexion,
                   TForm1 &form1)
{
    // The callbacks keep references to modulo and form1, so both must live as long as login and
    // the login window can call them.
    login.beforeCompanyDetach = [&form1] { form1.antesDeDesconectar(); };
    login.companyConnected = [&modulo, &form1](const CompanyStatus &status) {
        form1.mostrarConexion(status.panel0, status.panel1, status.hint);
        modulo.trTrans.ensureStarted();
        modulo.trTrans2.ensureStarted();
    };
    fmConfigConexion.onLoggedIn = [&modulo, &form1](const ConnectParams &, const Sesion &s) {
        // The user is set on Modulo before the window is shown and the module starts.
        modulo.setUsuario(s.UsuarioId, s.UsuarioNombre);
        form1.showMaximized();
        form1.IniciarModulo();
    };
}

std::unique_ptr<TForm1> crearVentanaModulo(const std::function<std::unique_ptr<TForm1>()> &crear)
{
    // Only ErrorRegistro is caught; any other exception from crear passes through.
    try {
        return crear();
    } catch (const ErrorRegistro &e) {
        dialogs().error(QStringLiteral("No fue posible iniciar el módulo de requisiciones: una de "
                                       "sus funciones no quedó registrada.\rDetalle: ") +
                        QString::fromUtf8(e.what()));
        return nullptr;
    }
}

} // namespace rq
