/*
 * Registers the three budget-information commands with the command registry. Each command gets a
 * ventanaUnica factory that builds its window with the module's database and main window, and the
 * command runs that window modally with exec. The user-amounts window also receives a function
 * that fetches the login service's second transaction whenever it is called, so its user list
 * comes from the configuration database while everything else uses the module's database.
 */
#include "budget/informacion/ui/RegistroInformacion.h"

#include "budget/informacion/ui/TForm26.h"
#include "budget/informacion/ui/TfmArtsUnidsPresu.h"
#include "common/comandos/RegistroComandos.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/VentanaUnica.h"
#include "session/login/LoginService.h"

#include <stdexcept>

namespace rq {

namespace {

// Throws std::logic_error instead of dereferencing a missing login service, so TForm26 sees the
// failure as an exception when it asks for its users.
Transaction &transaccionUsuariosImportes()
{
    LoginService *login = loginService();
    if (!login)
        throw std::logic_error("the login service is not set up");
    // The configuration database stays attached for the session; its read-only transaction
    // is started by the query that needs it.
    return login->IBTransaction2();
}

} // namespace

void registrarInformacionPresupuesto(RegistroComandos &registro, ContextoModulo &contexto)
{
    using namespace presupuesto;
    QWidget *padre = contexto.ventana;
    Database &database = contexto.modulo.IBDatabase1;
    // The factories capture the module's database by reference, so the module must outlive every
    // registered command.
    auto usuarios = ventanaUnica<TForm26>(
        [&database, padre] { return new TForm26(database, transaccionUsuariosImportes, padre); });
    // Only this command carries a permission key and a refusal text; the other two register both
    // as empty.
    registro.registrar({IdComando::PresupuestosPorUsuario,
                        QString::fromLatin1(permisos::kAdministrador),
                        QStringLiteral("Para configurar presupuesto por usuario necesita tener "
                                       "derechos de administrador."),
                        [usuarios] { usuarios().exec(); }});
    auto unidades = ventanaUnica<TfmArtsUnidsPresu>(
        [&database, padre] { return new TfmArtsUnidsPresu(database, padre); });
    registro.registrar(
        {IdComando::PresupuestosPorUnidades, {}, {}, [unidades] { unidades().exec(); }});
    auto deptos = ventanaUnica<TfmDeptosArts>(
        [&database, padre] { return new TfmDeptosArts(database, padre); });
    registro.registrar(
        {IdComando::ArticulosPorDepartamento, {}, {}, [deptos] { deptos().exec(); }});
}

} // namespace rq
