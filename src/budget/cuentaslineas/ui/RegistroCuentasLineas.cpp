/*
 * Registers the budget menu's two commands, the account import and the per-line account
 * configuration. Each command gets its window from ventanaUnica, which builds it from the module
 * and main window held in the context, and runs it modally with exec.
 */
#include "budget/cuentaslineas/ui/RegistroCuentasLineas.h"

#include "budget/cuentaslineas/ui/TfmCuentasLineas.h"
#include "budget/cuentaslineas/ui/TfmImpCuentasCO.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"

namespace rq {

void registrarCuentasLineas(RegistroComandos &registro, ContextoModulo &contexto)
{
    using presupuesto::cuentaslineas::TfmCuentasLineas;
    using presupuesto::cuentaslineas::TfmImpCuentasCO;
    // Both factory lambdas keep a reference to contexto, so the context must outlive every call of
    // them.
    auto importacion = ventanaUnica<TfmImpCuentasCO>(
        [&contexto] { return new TfmImpCuentasCO(contexto.modulo, contexto.ventana); });
    auto configuracion = ventanaUnica<TfmCuentasLineas>(
        [&contexto] { return new TfmCuentasLineas(contexto.modulo, contexto.ventana); });
    registro.registrar(
        {IdComando::ImportarCuentasContables, {}, {}, [importacion] { importacion().exec(); }});
    registro.registrar(
        {IdComando::CuentasPorLinea, {}, {}, [configuracion] { configuracion().exec(); }});
}

} // namespace rq
