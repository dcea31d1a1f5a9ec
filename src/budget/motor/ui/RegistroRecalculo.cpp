/*
 * Registers the two budget recalculation commands of the menu. Both share recalcular, which turns
 * off the idle auto-close, shows a wait cursor and a progress for the length of the call, then
 * reports success or the returned message. Only the balance recalculation asks for confirmation
 * first and shows the current view again afterwards.
 */
#include "budget/motor/ui/RegistroRecalculo.h"

#include "budget/motor/RecalculoPresupuesto.h"
#include "common/comandos/RegistroComandos.h"
#include "common/modulo/Modulo.h"
#include "platform/dialogs/DialogService.h"

#include <memory>

namespace rq {
namespace {

// Runs a recalculation of the budget period with a progress shown and the idle auto-close off
// meanwhile, and says how it ended.
void recalcular(Modulo &modulo, const QString &titulo, const QString &correcto,
                recalculo::ResultadoRecalculo (*trabajo)(const ConnectParams &, const QDate &,
                                                          const QDate &))
{
    // The auto-close is off before the work and back on after it, while the event loop keeps
    // turning during the recalculation.
    modulo.HabilitarCierreAut(false);
    recalculo::ResultadoRecalculo r;
    {
        // The block scope destroys the cursor and the progress before the result dialog appears.
        WaitCursor espera;
        std::unique_ptr<Progress> progreso = dialogs().progress(titulo, 0);
        progreso->setText(titulo);
        r = trabajo(modulo.IBDatabase1.params(), modulo.FechaIniPeriodo, modulo.FechaFinPeriodo);
        // The progress starts with a maximum of 0. Once the work returns it is set to 1 of 1, just
        // before the block ends it.
        progreso->setMaximum(1);
        progreso->setValue(1);
    }
    modulo.HabilitarCierreAut(true);
    if (r.ok)
        dialogs().information(correcto);
    else
        dialogs().error(r.mensaje);
}

} // namespace

void registrarRecalculoPresupuesto(RegistroComandos &registro, ContextoModulo &contexto)
{
    registro.registrar({IdComando::RecalculoSaldos, {}, {}, [&contexto] {
                            // Declining the question runs nothing and leaves the view as it is.
                            if (!dialogs().warningQuestion(recalculo::kPreguntaRecalculo))
                                return;
                            recalcular(contexto.modulo,
                                       QStringLiteral("Recálculo de saldos de presupuestos"),
                                       recalculo::kRecalculoCorrecto, recalculo::RecalcularSaldos);
                            // Whatever the outcome, the list shows the stored figures again.
                            if (contexto.vistaActual && contexto.cambiarVista) {
                                // Both callbacks are checked because either may be empty. When
                                // vistaActual gives nullopt there is nothing to show again.
                                if (const std::optional<Vista> vista = contexto.vistaActual())
                                    contexto.cambiarVista(*vista);
                            }
                        }});
    registro.registrar(
        {IdComando::RevisarPendientes, {}, {}, [&contexto] {
             // This command asks no question and does not show the view again.
             recalcular(contexto.modulo,
                        QStringLiteral("Revisar documentos pendientes por ejercer a presupuesto"),
                        recalculo::kProcesoCorrecto, recalculo::RevisarPendientes);
         }});
}

} // namespace rq
