/*
 * Reads a requisition's lines into memory once on open, while the line count is asked of the
 * database on every call.
 */
#include "purchasing/requisiciones/LineasRequisicion.h"

#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRqDet.h"

namespace rq {

void LineasRequisicionSql::Abrir(int doctoRqId)
{
    m_doctoRqId = doctoRqId;
    m_filas = DoctosRqDet(m_tr).FilasRequisicion(doctoRqId);
}

int LineasRequisicionSql::Renglones()
{
    return DoctosRqDet(m_tr).Contar(m_doctoRqId);
}

} // namespace rq
