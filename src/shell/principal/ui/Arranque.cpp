/*
 * Connects the login service and the connection window to the module window through callbacks.
 * Each lambda captures its objects by reference, so modulo and form1 must outlive login and
 * fmConfigConexion.
 */
#include "shell/principal/ui/Arranque.h"

#include "session/login/LoginService.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "common/modulo/Modulo.h"
#include "shell/principal/ui/TForm1.h"

namespace rq {

void enlazarInicio(Modulo &modulo, LoginService &login, TfmConfigConexion &fmConfigConexion,
                   TForm1 &form1)
{
    login.beforeCompanyDetach = [&form1] { form1.antesDeDesconectar(); };
    login.companyConnected = [&modulo, &form1](const CompanyStatus &status) {
        form1.mostrarConexion(status.panel0, status.panel1, status.hint);
        modulo.trTrans.ensureStarted();
        modulo.trTrans2.ensureStarted();
    };
    fmConfigConexion.onLoggedIn = [&modulo, &form1](const ConnectParams &, const Sesion &s) {
        modulo.setUsuario(s.UsuarioId, s.UsuarioNombre);
        // The window is shown maximized before IniciarModulo runs the module's start-up.
        form1.showMaximized();
        form1.IniciarModulo();
    };
}

} // namespace rq
