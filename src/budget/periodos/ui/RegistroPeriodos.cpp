/*
 * Adds the AcumuladosPorMes command to the registry: its action calls exec() on the
 * TfmAcumuladosXmes that ventana() yields, built by a factory from the context's module and
 * window.
 */
#include "budget/periodos/ui/RegistroPeriodos.h"

#include "budget/periodos/ui/TfmAcumuladosXmes.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"

namespace rq {

void registrarPeriodos(RegistroComandos &registro, ContextoModulo &contexto)
{
    using presupuesto::periodos::TfmAcumuladosXmes;
    auto ventana = ventanaUnica<TfmAcumuladosXmes>(
        [&contexto] { return new TfmAcumuladosXmes(contexto.modulo, contexto.ventana); });
    registro.registrar({IdComando::AcumuladosPorMes, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
