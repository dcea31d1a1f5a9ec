#include "purchasing/requisiciones/LineasRequisicion.h"

#include "db/Transaction.h"

namespace rq {

void LineasRequisicionSql::Abrir(int doctoRqId)
{
    m_doctoRqId = doctoRqId;
    Query q(m_tr, QStringLiteral("SELECT A.*, B.NOMBRE NOMBRE_PROVEEDOR, "
                                 "C.NOMBRE NOMBRE_ARTICULO,C.UNIDAD_COMPRA, D.NOMBRE CLASIF_DET "
                                 "FROM QZRQ_DOCTOS_RQ_DET A "
                                 "LEFT JOIN PROVEEDORES B ON (B.PROVEEDOR_ID = A.PROVEEDOR_ID) "
                                 "LEFT JOIN ARTICULOS C ON (C.ARTICULO_ID = A.ARTICULO_ID) "
                                 "LEFT JOIN QZRQ_CLASIF1_DET D ON (D.CLASIF1_DET_ID = A.CLASIF1_DET_ID) "
                                 "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID "
                                 "ORDER BY A.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    m_filas = q.fetchAll();
}

int LineasRequisicionSql::Renglones()
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) AS NREG FROM QZRQ_DOCTOS_RQ_DET "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), m_doctoRqId).execute();
    return q.field(0).asInt();
}

} // namespace rq
