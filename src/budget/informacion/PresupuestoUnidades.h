#pragma once

#include "db/Decimal.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

namespace rq {
class Transaction;
}

namespace rq::presupuesto {

// One article's unit budget for one year as QZRQ_CALC_PRESUPUESTO_UNIDS answers it. The
// budgeted units, the difference and the two percentages stay null where the procedure gives
// none (no budget row, no department), so a window shows them empty rather than as 0.
struct FigurasUnidades
{
    int articuloId = 0;
    int ano = 0;
    QString nombreArticulo;
    QString claveArticulo;
    Decimal cantidadSurt; // requisitions and requests, plus the future units of a department
    Decimal cantidadSurtCot;
    Decimal cantidadSurtReq;
    Value cantidadPres;
    Value diferencia;
    Value pctjeAviso;
    Value pctjeReal;
    bool aviso = false; // the real share passed the department's warning percentage
    QString departamento;
};

// The figures of `articuloId` in `ano`; `departamentoId` 0 for none, `unidSurtFuturas` the
// units the current document is about to supply (0 for none). Throws DbError.
FigurasUnidades ConsultarPresupuestoUnidades(Transaction &tr, int articuloId, int ano,
                                             int departamentoId, const Decimal &unidSurtFuturas);

// The years the unit-budget list offers: from 2012 through five years after `anoActual`, so
// the current year and the next ones can always be budgeted.
QStringList AnosPresupuesto(int anoActual);

} // namespace rq::presupuesto
