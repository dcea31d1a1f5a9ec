#include "budget/informacion/ImportesUsuarios.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto {

bool DentroDeRango(const RangoImportes &rango, const Decimal &total)
{
    return rango.inicial <= total && total <= rango.final_;
}

std::optional<RangoImportes> ImportesUsuarios::Rango(int nivel, int usuarioId)
{
    // The first row found: the ranges windows keep one per user, but nothing in the table
    // forbids more, and the oldest is the one that was configured first.
    Query q(m_tr, nivel == 1 ? QStringLiteral("SELECT FIRST 1 A.IMPORTE_INICIAL, A.IMPORTE_FINAL "
                                              "FROM QZRQ_IMPORTES_USUARIOS_A1 A WHERE "
                                              "A.USUARIO_ID = :USUARIO_ID ORDER BY "
                                              "A.IMPORTE_USUARIO_A1_ID")
                             : QStringLiteral("SELECT FIRST 1 A.IMPORTE_INICIAL, A.IMPORTE_FINAL "
                                              "FROM QZRQ_IMPORTES_USUARIOS_A2 A WHERE "
                                              "A.USUARIO_ID = :USUARIO_ID ORDER BY "
                                              "A.IMPORTE_USUARIO_A2_ID"));
    q.bind(QStringLiteral("USUARIO_ID"), usuarioId).execute();
    if (q.eof())
        return std::nullopt;
    return RangoImportes{q.field(0).asDecimal(), q.field(1).asDecimal()};
}

} // namespace rq::presupuesto
