#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace rq {
class Transaction;
} // namespace rq

// The follow-up window's chain of a request for quotation: its lines and the host documents
// made from them, down to the payments.
namespace rq::presupuesto::polizas {

// The request for quotation of a folio, for the follow-up window: its id, 0 when none.
int BuscarCotizacionPorFolio(Transaction &transaction, const QString &folio);

// One row of the follow-up chain of a request for quotation.
struct FilaSeguimiento
{
    QString folioCotizacion;
    int doctoId = 0;
    QString folio;
    QDate fecha;
    QString concepto;
    QString articulo;
    Decimal importe;
    QString tipoDocto; // "SC", "O", "R", "C", "CR"
};
// The request's lines, the order lines linked to them, the receipt and purchase lines reached
// from those, and the payments of the purchases' charges.
QList<FilaSeguimiento> CadenaSeguimiento(Transaction &transaction, int cotizacionId);

} // namespace rq::presupuesto::polizas
