/*
 * Amount-edit limits and reading, plus the discard after a failed write, shared by the movement
 * windows. Refusals and database failures are shown as dialogs here, not returned to the caller.
 */
#include "budget/movimientos/ui/EdicionMovimientos.h"

#include "budget/movimientos/ReglasMovimientos.h"
#include "common/errores/MensajeError.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QLineEdit>

namespace rq::presupuesto::movimientos {

void limitarImporte(QLineEdit *edit)
{
    limitarCampoNumero(edit, kCampoImporte, kNumImporte);
    edit->setAlignment(Qt::AlignRight);
}

std::optional<Decimal> importeDe(QLineEdit *edit)
{
    const NumeroCapturado importe = numeroDeCampo({edit, kCampoImporte});
    if (importe.valido)
        return importe.vacio ? Decimal(0) : importe.valor;
    dialogs().warning(importe.mensaje);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

void descartarIntento(Transaction &tr)
{
    try {
        DescartarIntento(tr);
    } catch (const DbError &e) {
        avisarError(e, ErrorMovimiento());
    }
}

} // namespace rq::presupuesto::movimientos
