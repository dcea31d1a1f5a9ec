#include "shell/preferencias/ui/RegistroPreferencias.h"

#include "common/comandos/RegistroComandos.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/VentanaUnica.h"
#include "shell/preferencias/ui/TfmPreferencias.h"

namespace rq {

// Registers the module-preferences command, which requires the administrator permission; when run,
// it shows the TfmPreferencias that ventanaUnica builds and keeps, with its save hooks routed to
// the module context.
void registrarPreferencias(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto ventana = ventanaUnica<TfmPreferencias>([&contexto] {
        auto *preferencias = new TfmPreferencias(contexto.modulo, contexto.ventana);
        // What the saved preferences show or hide in the module window.
        preferencias->ConfigurarListas = [&contexto] {
            if (contexto.configurarListas)
                contexto.configurarListas();
        };
        preferencias->MostrarPresupuestos = [&contexto](bool mostrar) {
            if (contexto.mostrarPresupuestos)
                contexto.mostrarPresupuestos(mostrar);
        };
        return preferencias;
    });
    registro.registrar(
        {IdComando::PreferenciasModulo, QString::fromLatin1(permisos::kAdministrador),
         QStringLiteral(
             "Para configurar preferencias del módulo necesita tener derechos de administrador."),
         [ventana] { ventana().exec(); }});
}

} // namespace rq
