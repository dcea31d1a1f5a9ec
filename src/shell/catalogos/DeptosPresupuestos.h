#pragma once

#include "db/Decimal.h"

#include <QString>

#include <array>

namespace rq {
class Transaction;
}

namespace rq::catalogos {

// The budget row of one year that the departments window's "Presupuestos" tab shows.
struct PresupuestoDepartamento
{
    int DEPTO_PRESUPUESTO_ID = 0; // 0 until the row is stored
    int EJERCICIO = 0;
    std::array<Decimal, 12> PPTO{}; // January to December
    bool modificado = false;
};

// QZRQ_DEPTOS_PRESUPUESTOS: a department's twelve monthly budget amounts of a year, one row
// per department and year. The one place the table's rows are read and written. Every call
// works in the caller's transaction and throws DbError.
class DeptosPresupuestos
{
public:
    // The department's latest year with a row; 0 when it has none.
    static int UltimoEjercicio(Transaction &tr, int departamentoId);
    // The id of the department's row of `ejercicio`; 0 when there is none.
    static int IdDelEjercicio(Transaction &tr, int departamentoId, int ejercicio);
    // The department's row of `ejercicio`; id 0 and zero amounts when there is none.
    static PresupuestoDepartamento Leer(Transaction &tr, int departamentoId, int ejercicio);
    // Inserts the department's row of `ejercicio` created by `usuario` now; returns its id.
    // A second row of the year fails on QZRQ_DEPTOS_PRESUPUESTOS_AK1.
    static int Insertar(Transaction &tr, int departamentoId, int ejercicio,
                        const std::array<Decimal, 12> &importes, const QString &usuario);
    // Posts the stored row `nuevo` names as `usuario`: reads it again under a no-wait lock
    // and writes the months whose amount differs from `leido` (the row as the window read it),
    // with the audit columns. A month changed in `nuevo` that no longer holds what `leido`
    // says, or a row no longer there, means another workstation changed it: false, nothing
    // written and the row not left locked. On true, the months `nuevo` left as read take what
    // the row holds now, so `nuevo` is the stored row. A lock held elsewhere throws.
    static bool Escribir(Transaction &tr, const PresupuestoDepartamento &leido,
                         PresupuestoDepartamento &nuevo, const QString &usuario);
};

} // namespace rq::catalogos
