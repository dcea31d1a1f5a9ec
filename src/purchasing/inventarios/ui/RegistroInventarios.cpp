/*
 * Gives the requisition and request windows their inventory documents. Each window gets a
 * `crearInventario` factory, and each call to it builds a new `InventarioVentanas` for the window
 * that asked.
 */
#include "purchasing/inventarios/ui/RegistroInventarios.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/inventarios/ui/InventarioVentanas.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

namespace rq {

void registrarInventarios(ContextoModulo &contexto, VentanaRequisiciones &requisiciones,
                          VentanaCotizaciones &cotizaciones)
{
    // The lambda captures `contexto` by reference, so the context must outlive the window's use of
    // this factory. Each call returns a new object that the caller owns, with the asking window as
    // its parent widget.
    requisiciones.crearInventario =
        [&contexto](TfmRequisiciones &ventana) -> std::unique_ptr<DocumentosInventario> {
        return std::make_unique<inventarios::InventarioVentanas>(contexto.modulo, reportRunner(),
                                                                 &ventana);
    };
    // This is the same factory for request windows. `reportRunner()` is called each time the
    // factory runs, not once at registration.
    cotizaciones.crearInventario = [&contexto](cotizaciones::TfmCotizaciones &ventana)
        -> std::unique_ptr<DocumentosInventario> {
        return std::make_unique<inventarios::InventarioVentanas>(contexto.modulo, reportRunner(),
                                                                 &ventana);
    };
}

} // namespace rq
