/*
 * Keeps one request window per registration, made on the first ventana() call and deleted with its
 * keeper. Registration wires "Abrir", "Nuevo" and the requisitions' conversion through one shared
 * keeper, so every path reaches the same window.
 */
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "purchasing/cotizaciones/ui/ConversionVentanas.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

#include <memory>

namespace rq {

VentanaCotizaciones::VentanaCotizaciones(ContextoModulo &contexto)
    : m_contexto(contexto)
{}

VentanaCotizaciones::~VentanaCotizaciones()
{
    // QPointer is null if the window was already deleted, and deleting null does nothing.
    delete m_ventana.data();
}

cotizaciones::TfmCotizaciones &VentanaCotizaciones::ventana()
{
    if (!m_ventana) {
        // Inventory documents made for a window that is gone are dropped before a new window is
        // made for them.
        m_inventario.reset();
        m_ventana = new cotizaciones::TfmCotizaciones(m_contexto.modulo, m_contexto.ventana);
        m_ventana->setReportRunner(reportRunner());
        // On close, the central list is refreshed and placed on the request by its DOCTO_RQ_ID.
        m_ventana->AlCerrar = [this](int doctoRqId) {
            m_contexto.refrescarLista(QStringLiteral("DOCTO_RQ_ID"), doctoRqId);
        };
        if (crearInventario) {
            m_inventario = crearInventario(*m_ventana);
            m_ventana->setInventario(m_inventario.get());
        }
    }
    return *m_ventana;
}

std::shared_ptr<VentanaCotizaciones> registrarCotizaciones(RegistroComandos &registro,
                                                           ContextoModulo &contexto,
                                                           VentanaRequisiciones &requisiciones)
{
    auto instancia = std::make_shared<VentanaCotizaciones>(contexto);
    auto abrir = [instancia](int id) { instancia->ventana().Abrir(id); };
    requisiciones.crearConversion =
        [instancia, &contexto](TfmRequisiciones &ventana) -> std::unique_ptr<ConversionCotizacion> {
        return std::make_unique<cotizaciones::ConversionVentanas>(
            contexto.modulo, ventana.documento(),
            [instancia]() -> cotizaciones::TfmCotizaciones & { return instancia->ventana(); },
            contexto.ventana);
    };
    registro.registrarVista(Vista::Cotizaciones, {abrir, [abrir] { abrir(0); }, {}});
    return instancia;
}

} // namespace rq
