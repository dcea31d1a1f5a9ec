/*
 * Reads the open-order row of one supplier and article within the caller's transaction, returning
 * its detail and budget authorisation flags together with the users and times that set them.
 */
#include "purchasing/autorizacion/OrdenesAbiertas.h"

#include "db/Transaction.h"

namespace rq::autorizacion {

std::optional<Row> OrdenesAbiertas::DeProveedorArticulo(int proveedorId, int articuloId)
{
    Query q(m_tr,
            QStringLiteral("SELECT A.AUT_NIVEL_DET,A.AUT_NIVEL_DET_PRES,USUARIO_AUTORIZO_PRES,"
                           "USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET,FECHA_HORA_AUT_PRES FROM "
                           "QZRQ_ORDENES_ABIERTAS A WHERE A.PROVEEDOR_ID = :PROVEEDOR_ID AND "
                           "A.ARTICULO_ID = :ARTICULO_ID "));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
    std::vector<Row> filas = q.fetchAll();
    // Several matching rows yield only the first; with no ORDER BY, which one comes first is left
    // to the server.
    if (filas.empty())
        return std::nullopt;
    return filas.front();
}

} // namespace rq::autorizacion
