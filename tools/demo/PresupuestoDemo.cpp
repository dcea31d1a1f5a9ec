#include "tools/demo/PresupuestoDemo.h"

#include "budget/catalogos/Tablas.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace rq::demo {

using namespace presupuesto::movimientos;

namespace {

TipoMovimiento tipo(const char *clave)
{
    for (const TipoMovimiento &t : TiposFijos()) {
        if (t.clave == QLatin1String(clave))
            return t;
    }
    return {};
}

void guardar(Transaction &tr, const CapturaMovimiento &captura, const Periodo &periodo)
{
    const ResultadoReglaMovimientos r = GuardarMovimiento(tr, captura, periodo);
    if (!r.ok)
        throw DbError(QStringLiteral("demo: ") + r.mensajes.join(u' '));
}

} // namespace

void PresupuestarAnio(Database &database, const QDate &hoy)
{
    const ResultadoReglaMovimientos tipos = AsegurarTiposMovtos(database);
    if (!tipos.ok)
        throw DbError(tipos.mensajes.value(0));
    const int anio = hoy.year();
    const Periodo periodo{QDate(anio, 1, 1), QDate(anio, 12, 31)};
    Transaction tr(database);
    TransactionGuard guard(tr);
    const std::vector<Row> cuentas = presupuesto::catalogos::CuentasCoAfec(tr).ListaMovimientos();
    const auto par = [&](size_t i) {
        return ParCuenta{cuentas.at(i)["CUENTA_ID"].asInt(),
                         cuentas.at(i)["CENTRO_COSTO_ID"].asInt()};
    };
    // Initial budgets of 120,000.00 to 210,000.00, by account, for the accounts whose year was
    // not already started from the matrix (the demo company's script starts it month by month).
    Movimientos movimientos(tr);
    for (size_t i = 0; i < cuentas.size(); ++i) {
        if (!movimientos.Obtener(0, par(i), tipo("PI").id, periodo.inicio, periodo.fin,
                                 QString())
                 .empty())
            continue;
        guardar(tr,
                {tipo("PI"), periodo.inicio, par(i), {},
                 Decimal(120000 + 30000 * static_cast<int>(i % 4)),
                 QStringLiteral("Presupuesto aprobado del ejercicio")},
                periodo);
    }
    // A transfer within one cost centre (the default transfer rule).
    for (size_t i = 0; i < cuentas.size(); ++i) {
        for (size_t j = i + 1; j < cuentas.size(); ++j) {
            if (par(i).centroCostoId != par(j).centroCostoId)
                continue;
            guardar(tr,
                    {tipo("TD"), QDate(anio, 2, 1), par(i), par(j), Decimal(15000),
                     QStringLiteral("Traspaso para cubrir servicios")},
                    periodo);
            i = j = cuentas.size();
        }
    }
    // Dated today, so the movement file of the journal-entry window's default range (today)
    // has a movement to write.
    if (!cuentas.empty()) {
        guardar(tr,
                {tipo("AU"), hoy, par(0), {}, Decimal(25000),
                 QStringLiteral("Ampliación autorizada")},
                periodo);
    }
    guard.commit();
}

} // namespace rq::demo
