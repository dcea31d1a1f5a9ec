#pragma once

namespace rq {
class Transaction;
}

namespace rq::cotizaciones {

// The budget account of a request line, from the account-per-line table: the cost centre of
// the department (TIPO '1') and the account of the article's line (TIPO '2'); when that pair
// is not a budget account the line gets none. When the department or the article's line has
// no rule, the line keeps the account it has. Does nothing when `asignar` is false. Throws
// DbError.
void AsignarCuentaLinea(Transaction &tr, int articuloId, int doctoRqDetId, int departamentoId,
                        bool asignar);
// Every line of the request (false clears them all).
void AsignarCuentasDocumento(Transaction &tr, int doctoRqId, bool asignar);

// Gives the units of the request's lines (read in `lectura`, where an uncommitted request is
// visible) back to the requisition lines they came from, written in `escritura`; the caller
// commits `escritura` with whatever else belongs to the same step.
void DevolverCantidadesRequisicion(Transaction &lectura, Transaction &escritura, int doctoRqId);

} // namespace rq::cotizaciones
