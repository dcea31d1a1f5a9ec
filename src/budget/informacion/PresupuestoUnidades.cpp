/*
 * Calls the stored procedure QZRQ_CALC_PRESUPUESTO_UNIDS for one article, year and department and
 * copies its first answer row into a FigurasUnidades. It also builds the list of years the
 * unit-budget window offers. ConsultarPresupuestoUnidades runs inside the caller's transaction and
 * neither commits nor rolls it back, while AnosPresupuesto needs no database at all.
 */
#include "budget/informacion/PresupuestoUnidades.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto {

namespace {

// Selecting from the procedure turns its output parameters into a result set, and only its first
// row is read below.
const QString kSqlCalcPresupuestoUnids =
    QStringLiteral("SELECT * FROM QZRQ_CALC_PRESUPUESTO_UNIDS(:V_ARTICULO_ID, :V_ANO, "
                   ":V_DEPARTAMENTO_ID, :V_UNID_SURT_FUTURAS)");

constexpr int kPrimerAnoPresupuesto = 2012;
constexpr int kAnosAdelante = 5;

} // namespace

FigurasUnidades ConsultarPresupuestoUnidades(Transaction &tr, int articuloId, int ano,
                                             int departamentoId, const Decimal &unidSurtFuturas)
{
    Query q(tr, kSqlCalcPresupuestoUnids);
    q.bind(QStringLiteral("V_ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("V_ANO"), ano)
        .bind(QStringLiteral("V_DEPARTAMENTO_ID"), departamentoId)
        // The procedure counts whole units; a fraction is rounded as the server stores it.
        .bind(QStringLiteral("V_UNID_SURT_FUTURAS"), unidSurtFuturas.rounded(0))
        .execute();
    FigurasUnidades f;
    f.articuloId = articuloId;
    f.ano = ano;
    // An empty answer returns only the article and year, with every other field left at its
    // default.
    if (q.eof())
        return f;
    f.nombreArticulo = q.field(QStringLiteral("NOMBRE_ART")).asString();
    f.claveArticulo = q.field(QStringLiteral("CLAVE_ART")).asString();
    f.cantidadSurt = q.field(QStringLiteral("CANTIDAD_SURT")).asDecimal();
    f.cantidadSurtCot = q.field(QStringLiteral("CANTIDAD_SURT_COT")).asDecimal();
    f.cantidadSurtReq = q.field(QStringLiteral("CANTIDAD_SURT_REQ")).asDecimal();
    f.cantidadPres = q.field(QStringLiteral("CANTIDAD_PRES"));
    f.diferencia = q.field(QStringLiteral("DIFERENCIA"));
    f.pctjeAviso = q.field(QStringLiteral("PCTJE_AVISO"));
    f.pctjeReal = q.field(QStringLiteral("PCTJE_REAL"));
    // The flag is raised only when AVISO is exactly "S" after trimming; any other text leaves it
    // false.
    f.aviso = q.field(QStringLiteral("AVISO")).asString().trimmed() == QLatin1String("S");
    f.departamento = q.field(QStringLiteral("DEPARTAMENTO")).asString();
    return f;
}

QStringList AnosPresupuesto(int anoActual)
{
    QStringList anos;
    // Example: anoActual 2025 gives 2012 through 2030, and anoActual 2010 gives 2012 through 2017,
    // because max lifts a year before kPrimerAnoPresupuesto up to it.
    for (int a = kPrimerAnoPresupuesto;
         a <= std::max(anoActual, kPrimerAnoPresupuesto) + kAnosAdelante; ++a)
        anos << QString::number(a);
    return anos;
}

} // namespace rq::presupuesto
