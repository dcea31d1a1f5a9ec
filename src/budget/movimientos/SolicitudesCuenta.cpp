/*
 * Runs one read of the request-for-quotation header and line tables, joined on DOCTO_RQ_ID, on the
 * caller's transaction, and returns every matching row at once.
 */
#include "budget/movimientos/SolicitudesCuenta.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::movimientos {

std::vector<Row> SolicitudesDeCuenta(Transaction &tr, const ParCuenta &par, const QDate &inicio,
                                     const QDate &fin, const QDate &inicioPeriodo)
{
    // FECHA is tested twice, between the chosen dates and at or after the period start, so a start
    // chosen before the period yields nothing earlier than the period. Rows with ESTATUS 'C' are
    // left out, only TIPO_DOCTO 'C' counts, and TOTAL is the tax plus the net price.
    Query q(tr,
            QStringLiteral(
                "SELECT A.FOLIO, A.FECHA, A.DESCRIPCION, B.CLAVE_ARTICULO, B.FECHA_SOLICITADA, "
                "B.FECHA_ENTREGA, B.PRECIO_TOTAL_NETO, B.IMPORTE_IMPUESTO+B.PRECIO_TOTAL_NETO "
                "TOTAL, B.VAL_VS_PPTOS FROM QZRQ_DOCTOS_RQ A INNER JOIN QZRQ_DOCTOS_RQ_DET B ON "
                "(A.DOCTO_RQ_ID = B.DOCTO_RQ_ID) WHERE CUENTA_ID = :CUENTA_ID AND "
                "CENTRO_COSTO_ID = :CENTRO_COSTO_ID AND FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
                "AND ESTATUS <> 'C' AND TIPO_DOCTO = 'C' AND FECHA >= :FECHA_INI_PERIODO"));
    q.bind("CUENTA_ID", par.cuentaId)
        .bind("CENTRO_COSTO_ID", par.centroCostoId)
        .bind("FECHA_INI", inicio)
        .bind("FECHA_FIN", fin)
        .bind("FECHA_INI_PERIODO", inicioPeriodo)
        .execute();
    return q.fetchAll();
}

} // namespace rq::presupuesto::movimientos
