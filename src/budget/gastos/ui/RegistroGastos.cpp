/*
 * Registers the budget menu's expense command: its action runs the expense window modally through
 * `ventanaUnica`, and a factory builds that window from the module, the supplier search and the
 * module's window as parent.
 */
#include "budget/gastos/ui/RegistroGastos.h"

#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"

#include <utility>

namespace rq {

void registrarGastos(RegistroComandos &registro, ContextoModulo &contexto,
                     presupuesto::gastos::BuscadorProveedor buscarProveedor)
{
    if (!buscarProveedor)
        throw ErrorRegistro("registrarGastos: the expense dialog needs its supplier search");
    auto ventana = ventanaUnica<presupuesto::gastos::TfmRegAutGastos>(
        [&contexto, buscarProveedor = std::move(buscarProveedor)] {
            return new presupuesto::gastos::TfmRegAutGastos(contexto.modulo, buscarProveedor,
                                                            contexto.ventana);
        });
    registro.registrar({IdComando::RegistroGastos, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
