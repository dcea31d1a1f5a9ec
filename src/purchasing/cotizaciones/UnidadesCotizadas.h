#pragma once

#include "db/Decimal.h"
#include "purchasing/cotizaciones/ResultadoReglaCotizacion.h"

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

// A requisition line's quoted units (CANTIDAD_COT_DEV) are the units that the live request
// lines copied from it hold. A request line that changes its quantity, or is deleted, moves
// its requisition line's quoted units by the same difference, in the request's transaction, so
// that they are committed with the line and undone with it; cancelling the request then gives
// back exactly what its lines hold.
//
// `antes` is the stored quantity of the request line, `despues` the new one (0 when the line
// is deleted). The requisition line is re-read under a no-wait lock (another workstation
// converting it gives the lock conflict). With unit control (`controlUnidades`, preference OC3)
// an increase beyond the units the requisition line has left is refused, naming line
// `renglon` of the request: nothing is written, and the requisition line is not left locked.
// A line typed into the request has no requisition line and changes nothing. Throws DbError.
ResultadoReglaCotizacion SeguirUnidadesRequisicion(Transaction &tr, int cotizacionDetId,
                                                   const Decimal &antes, const Decimal &despues,
                                                   bool controlUnidades, int renglon);

// "La cantidad del renglón <renglon> no puede ser mayor a <maximo>: ..."
QString MensajeUnidadesExcedidas(int renglon, const Decimal &maximo, const Decimal &libres);

} // namespace rq::cotizaciones
