#pragma once

#include "budget/movimientos/TablasMovimientos.h"

#include <QDate>

#include <vector>

namespace rq {
class Transaction;
}

namespace rq::presupuesto::movimientos {

// "Solicitudes" of the account consultation: the lines of live requests for quotation charged
// to the budget account `par`, dated in [inicio, fin] and not before `inicioPeriodo`: FOLIO,
// FECHA, DESCRIPCION, CLAVE_ARTICULO, FECHA_SOLICITADA, FECHA_ENTREGA, PRECIO_TOTAL_NETO,
// TOTAL, VAL_VS_PPTOS. A read of the request tables for a budget question, as the journal-entry
// queries are (budget/polizas): the requests' own statements and every write of them stay with
// their gateways (DoctosRq, DoctosRqDet). On the caller's transaction; throws DbError.
std::vector<Row> SolicitudesDeCuenta(Transaction &tr, const ParCuenta &par, const QDate &inicio,
                                     const QDate &fin, const QDate &inicioPeriodo);

} // namespace rq::presupuesto::movimientos
