#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "purchasing/cotizaciones/ui/ConversionVentanas.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

#include <QPointer>

#include <memory>

namespace rq {

namespace {

// The request window's one instance. Its transactions belong to the company connection, so it
// goes with the registration, before the module window deletes its other children.
struct InstanciaCotizaciones
{
    QPointer<cotizaciones::TfmCotizaciones> ventana;
    ~InstanciaCotizaciones() { delete ventana.data(); }

    cotizaciones::TfmCotizaciones &obtener(ContextoModulo &contexto)
    {
        if (!ventana) {
            ventana = new cotizaciones::TfmCotizaciones(contexto.modulo, contexto.ventana);
            ventana->setReportRunner(reportRunner());
            ventana->AlCerrar = [&contexto](int doctoRqId) {
                contexto.refrescarLista(QStringLiteral("DOCTO_RQ_ID"), doctoRqId);
            };
        }
        return *ventana;
    }
};

} // namespace

void registrarCotizaciones(RegistroComandos &registro, ContextoModulo &contexto,
                           VentanaRequisiciones &requisiciones)
{
    auto instancia = std::make_shared<InstanciaCotizaciones>();
    auto abrir = [instancia, &contexto](int id) { instancia->obtener(contexto).Abrir(id); };
    requisiciones.crearConversion =
        [instancia, &contexto](TfmRequisiciones &ventana) -> std::unique_ptr<ConversionCotizacion> {
        return std::make_unique<cotizaciones::ConversionVentanas>(
            contexto.modulo, ventana.documento(),
            [instancia, &contexto]() -> cotizaciones::TfmCotizaciones & {
                return instancia->obtener(contexto);
            },
            contexto.ventana);
    };
    registro.registrarVista(Vista::Cotizaciones, {abrir, [abrir] { abrir(0); }, {}});
}

} // namespace rq
