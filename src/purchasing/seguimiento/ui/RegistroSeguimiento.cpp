/*
 * Registers the follow-up command and, when the module context supplies both list callbacks, the
 * central list's two folio searches. Each window comes from the factory lambda given to
 * ventanaUnica. The command runs the follow-up dialog with exec(). Each search runs its locate
 * window and, when a folio comes back, asks the central list to open the row with that folio in
 * the matching column.
 */
#include "purchasing/seguimiento/ui/RegistroSeguimiento.h"

#include "common/comandos/RegistroComandos.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/ui/VentanaUnica.h"
#include "purchasing/seguimiento/ui/TfmConsultarDoctos.h"
#include "purchasing/seguimiento/ui/TfmLocalizarFolio.h"

namespace rq {

void registrarSeguimiento(RegistroComandos &registro, ContextoModulo &contexto)
{
    using seguimiento::TfmConsultarDoctos;
    using seguimiento::TfmLocCot;
    using seguimiento::TfmLocReq;
    QWidget *padre = contexto.ventana;
    Modulo &modulo = contexto.modulo;

    // The factories hold `modulo` and `padre` by reference and pointer, so the context's module
    // and window must outlive the registered commands.
    auto consulta = ventanaUnica<TfmConsultarDoctos>(
        [&modulo, padre] { return new TfmConsultarDoctos(modulo, padre); });
    registro.registrar(
        {IdComando::SeguimientoRequisiciones, QString::fromLatin1(permisos::kAbrirSeguimiento),
         QStringLiteral("Necesita tener permisos para abrir seguimiento de requisiciones."),
         [consulta] { consulta().exec(); }});

    // Without both callbacks the searches are skipped; the follow-up command above is registered
    // either way.
    if (!contexto.ponerBusquedas || !contexto.abrirEnLista)
        return;
    auto locReq =
        ventanaUnica<TfmLocReq>([&modulo, padre] { return new TfmLocReq(modulo, padre); });
    auto locCot =
        ventanaUnica<TfmLocCot>([&modulo, padre] { return new TfmLocCot(modulo, padre); });
    // A folio that is not in the list (another period, another filter) opens nothing, silently.
    contexto.ponerBusquedas(
        [locReq, &contexto] {
            TfmLocReq &ventana = locReq();
            // Origen is set to "PRINCIPAL" before every Localizar, not only on the first use of
            // the window.
            ventana.Origen = QStringLiteral("PRINCIPAL");
            const QString folio = ventana.Localizar();
            if (!folio.isEmpty())
                contexto.abrirEnLista(QStringLiteral("FOLIO"), folio);
        },
        [locCot, &contexto] {
            const QString folio = locCot().Localizar();
            // An empty folio means nothing was chosen, so nothing is opened.
            if (!folio.isEmpty())
                contexto.abrirEnLista(QStringLiteral("FOLIO_COT"), folio);
        });
}

} // namespace rq
