#include "purchasing/requisiciones/LineasRequisicion.h"

#include "db/Transaction.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"

namespace rq {

void LineasRequisicionSql::Abrir(int doctoRqId)
{
    m_doctoRqId = doctoRqId;
    Query q(m_tr, busquedas::DetalleRequisicion::kSelectLineasDocumento);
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
