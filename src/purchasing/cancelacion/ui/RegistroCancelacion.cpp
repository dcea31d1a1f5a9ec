/*
 * Registers the mass cancellation command, whose action runs the TfmCanMasiva dialog modally; a
 * double click on a request in that dialog opens it through the Cotizaciones view opener of this
 * same registry.
 */
#include "purchasing/cancelacion/ui/RegistroCancelacion.h"

#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"
#include "purchasing/cancelacion/ui/TfmCanMasiva.h"

namespace rq {

void registrarCancelacion(RegistroComandos &registro, ContextoModulo &contexto)
{
    using cancelacion::TfmCanMasiva;
    QWidget *padre = contexto.ventana;
    Modulo &modulo = contexto.modulo;
    const RegistroComandos *vistas = &registro;
    // The factory outlives this call, so it captures the parent pointer, the registry pointer and
    // a reference to the module, all of which must outlive the command.
    auto ventana = ventanaUnica<TfmCanMasiva>([&modulo, padre, vistas] {
        return new TfmCanMasiva(
            modulo,
            [vistas](int doctoRqId) {
                // The opener is looked up at each double click, not now; when there is no
                // Cotizaciones opener or it has no `abrir`, the double click does nothing.
                if (const AbridorVista *abridor = vistas->abridor(Vista::Cotizaciones);
                    abridor && abridor->abrir)
                    abridor->abrir(doctoRqId);
            },
            padre);
    });
    registro.registrar({IdComando::CancelacionMasiva, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
