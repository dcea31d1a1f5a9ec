/*
 * Registers the Movimientos command. Its window comes from a factory that hands it the period
 * display and, only when the recalculation command is registered, a call to that command that
 * checks the permission first. Each run makes sure the movement types exist before it calls exec
 * on the window.
 */
#include "budget/movimientos/ui/RegistroMovimientos.h"

#include "budget/movimientos/ReglasMovimientos.h"
#include "budget/movimientos/ui/TfmMovimientos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/modulo/Modulo.h"
#include "common/ui/VentanaUnica.h"
#include "platform/dialogs/DialogService.h"

namespace rq {

void registrarMovimientos(RegistroComandos &registro, ContextoModulo &contexto)
{
    using namespace presupuesto::movimientos;
    // registro and contexto are captured by reference, so both must outlive the window and the
    // command.
    auto ventana = ventanaUnica<TfmMovimientos>([&registro, &contexto] {
        presupuesto::periodos::ServiciosPeriodo servicios;
        servicios.mostrarPeriodo = contexto.mostrarPeriodo;
        // The module window's recalculation of every account, when the program has it, with
        // the key its menu item tests.
        if (registro.comando(IdComando::RecalculoSaldos)) {
            servicios.recalcularSaldos = [&registro, &contexto] {
                // The command is looked up again when the call is made, not captured, so the call
                // uses whatever is registered at that moment.
                const Comando *c = registro.comando(IdComando::RecalculoSaldos);
                // An empty key needs no permission. Otherwise a TienePermiso result below 1
                // refuses with the command's own message, and the work does not run.
                if (!c->clave.isEmpty() && contexto.modulo.TienePermiso(c->clave) < 1) {
                    dialogs().warning(c->mensaje);
                    return;
                }
                c->trabajo();
            };
        }
        return new TfmMovimientos(contexto.modulo, std::move(servicios), contexto.ventana);
    });
    registro.registrar({IdComando::Movimientos, {}, {}, [&contexto, ventana] {
                            const ResultadoReglaMovimientos tipos =
                                AsegurarTiposMovtos(contexto.modulo.IBDatabase1);
                            // When the types cannot be seeded, the first message is shown and the
                            // window is not opened. value(0) gives an empty string when the list
                            // is empty.
                            if (!tipos.ok) {
                                dialogs().error(tipos.mensajes.value(0));
                                return;
                            }
                            ventana().exec();
                        }});
}

} // namespace rq
