/*
 * Each run of the command gets the window from the getter made by ventanaUnica and shows it
 * modally with exec(), so the window's own done() governs how it closes.
 */
#include "purchasing/ordenesabiertas/ui/RegistroOrdenesAbiertas.h"

#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"
#include "purchasing/ordenesabiertas/ui/TfmOrdenAbierta.h"

namespace rq {

void registrarOrdenesAbiertas(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto ventana = ventanaUnica<TfmOrdenAbierta>(
        [&contexto] { return new TfmOrdenAbierta(contexto.modulo, contexto.ventana); });
    registro.registrar({IdComando::OrdenesAbiertas, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
