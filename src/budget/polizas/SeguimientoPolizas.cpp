/*
 * Looks up a request for quotation by folio and loads its follow-up chain as rows for the
 * follow-up window. Both run on a transaction the caller supplies, and the id the first returns is
 * what the second takes.
 */
#include "budget/polizas/SeguimientoPolizas.h"

#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

int BuscarCotizacionPorFolio(Transaction &transaction, const QString &folio)
{
    Query q(transaction, kSqlPolBuscarCotizacion);
    q.bind(QStringLiteral("FOLIO"), folio);
    q.execute();
    // An empty result means the folio is unknown and is reported as id 0, which callers treat as
    // not found.
    return q.eof() ? 0 : enteroPol(q.field(QStringLiteral("DOCTO_RQ_ID")));
}

QList<FilaSeguimiento> CadenaSeguimiento(Transaction &transaction, int cotizacionId)
{
    QList<FilaSeguimiento> filas;
    Query q(transaction, kSqlPolSeguimiento);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), cotizacionId);
    for (const Row &fila : q.execute().fetchAll()) {
        FilaSeguimiento f;
        f.folioCotizacion = folioPol(fila.at(0));
        f.doctoId = enteroPol(fila.at(1));
        f.folio = folioPol(fila.at(2));
        // A null date becomes an invalid QDate, which the grid shows as an empty cell.
        f.fecha = fila.at(3).isNull() ? QDate() : fila.at(3).asDate();
        f.concepto = textoPol(fila.at(4));
        f.articulo = textoPol(fila.at(5));
        f.importe = decimalPol(fila.at(6));
        // Trimmed so the code equals the exact stage codes the colour lookup compares against.
        f.tipoDocto = textoPol(fila.at(7)).trimmed();
        filas << f;
    }
    return filas;
}

} // namespace rq::presupuesto::polizas
