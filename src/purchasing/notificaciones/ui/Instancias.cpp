/*
 * Keeps the notification window as one lazily created instance and builds each opening's
 * environment from the running program's login, report component, session and passphrase setting;
 * AbrirNotificacion joins the two.
 */
#include "purchasing/notificaciones/ui/Instancias.h"

#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "purchasing/notificaciones/ui/TfmNotificacion.h"
#include "session/login/LoginService.h"
#include "session/login/Sesion.h"
#include "shell/preferencias/PreferenciasCorreo.h"

#include <QCoreApplication>

namespace rq::notificaciones {

namespace {
TfmNotificacion *g_ventana = nullptr;
} // namespace

TfmNotificacion &fmNotificacion()
{
    if (!g_ventana) {
        g_ventana = new TfmNotificacion;
        // Windows must go before the application object.
        qAddPostRoutine([] {
            delete g_ventana;
            g_ventana = nullptr;
        });
    }
    return *g_ventana;
}

EntornoNotificacion entornoPrograma()
{
    EntornoNotificacion e;
    // Without a login service the configuration database stays null.
    if (LoginService *login = loginService())
        e.configuracion = &login->IBDatabase2();
    e.reportes = reportRunner();
    const Sesion &s = sesion();
    e.contrasenia = s.Contrasenia;
    e.rutaCarpetaDatos = s.RutaCarpetaDatos;
    e.archivoEmpresa = s.ArchivoEmpresa;
    e.claveCifrado = claveCifradoCorreo();
    return e;
}

void AbrirNotificacion(const SolicitudNotificacion &solicitud)
{
    fmNotificacion().Mostrar(Form1(), entornoPrograma(), solicitud);
}

} // namespace rq::notificaciones
