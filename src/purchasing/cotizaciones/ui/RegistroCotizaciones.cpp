#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"

#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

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
};

} // namespace

void registrarCotizaciones(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto instancia = std::make_shared<InstanciaCotizaciones>();
    auto abrir = [instancia, &contexto](int id) {
        if (!instancia->ventana) {
            instancia->ventana =
                new cotizaciones::TfmCotizaciones(contexto.modulo, contexto.ventana);
            instancia->ventana->setReportRunner(reportRunner());
            instancia->ventana->AlCerrar = [&contexto](int doctoRqId) {
                contexto.refrescarLista(QStringLiteral("DOCTO_RQ_ID"), doctoRqId);
            };
        }
        instancia->ventana->Abrir(id);
    };
    registro.registrarVista(Vista::Cotizaciones, {abrir, [abrir] { abrir(0); }});
}

} // namespace rq
