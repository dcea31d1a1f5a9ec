#pragma once

#include "db/Decimal.h"

#include <optional>

class QLineEdit;

namespace rq {
class Transaction;
}

// What both movement windows ("Movimientos" and "Modificar movimientos") take from their
// edits and do after a failed write.
namespace rq::presupuesto::movimientos {

// The amount edit of the movement windows: an amount as the amount column holds it, never
// below 0 (the type gives the sign), kept as typed and refused when left otherwise.
void limitarImporte(QLineEdit *edit);
// The typed amount (0 when empty; a comma only between groups of three digits, as every
// number is typed); nullopt, after the refusal (kImporteNoNumero for no number) with the
// focus on the edit, when the amount column does not take it as typed.
std::optional<Decimal> importeDe(QLineEdit *edit);
// After a failed save, edit or cancellation of a movement window: nothing of it stays in the
// window's transaction (DescartarIntento); a failure of that is told too.
void descartarIntento(Transaction &tr);

} // namespace rq::presupuesto::movimientos
