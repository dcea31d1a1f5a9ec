/*
 * Registers the budget-menu command that opens the journal-entry window, built from the context's
 * module and parent window and run modally through the single-window accessor.
 */
#include "budget/polizas/ui/RegistroPolizas.h"

#include "budget/polizas/ui/TfmCrearPolizas.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"

namespace rq {

void registrarPolizas(RegistroComandos &registro, ContextoModulo &contexto)
{
    using presupuesto::polizas::TfmCrearPolizas;
    auto ventana = ventanaUnica<TfmCrearPolizas>(
        [&contexto] { return new TfmCrearPolizas(contexto.modulo, contexto.ventana); });
    registro.registrar({IdComando::CrearPolizas, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
