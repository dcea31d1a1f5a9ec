/*
 * Registers the price and date comparison report commands, each running its window with exec().
 * Each window comes from ventanaUnica, which is given a factory that builds the window with the
 * module and the parent window. If no report runner exists, neither command is registered.
 */
#include "purchasing/comparativos/ui/RegistroComparativos.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "common/ui/VentanaUnica.h"
#include "purchasing/comparativos/ui/TfmRptCompFechas.h"
#include "purchasing/comparativos/ui/TfmRptCompPrecios.h"

namespace rq {

void registrarComparativos(RegistroComandos &registro, ContextoModulo &contexto)
{
    // Both windows exist to print: without the program's report component they stay disabled.
    if (!reportRunner())
        return;
    // The factories capture contexto by reference, so it must outlive every later call of them.
    auto precios = ventanaUnica<TfmRptCompPrecios>(
        [&contexto] { return new TfmRptCompPrecios(contexto.modulo, contexto.ventana); });
    auto fechas = ventanaUnica<TfmRptCompFechas>(
        [&contexto] { return new TfmRptCompFechas(contexto.modulo, contexto.ventana); });
    registro.registrar({IdComando::ComparativoPrecios, {}, {}, [precios] { precios().exec(); }});
    registro.registrar({IdComando::ComparativoFechas, {}, {}, [fechas] { fechas().exec(); }});
}

} // namespace rq
