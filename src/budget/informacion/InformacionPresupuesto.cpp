/*
 * Queries for two information windows on the caller's transaction: a department's budget for one
 * month, and one budget account paired with an article. The caller supplies the transaction.
 * ConsultarPresupuestoDepto and LeerResumenCuenta only read, and their DbError reaches the caller.
 * PresupuestoDeptoSuficiente and MensajeConsultaDepto are small helpers: one tests whether a
 * variation can carry an amount, the other builds the text shown for a failed department query.
 */
#include "budget/informacion/InformacionPresupuesto.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto {

PresupuestoDepto ConsultarPresupuestoDepto(Transaction &tr, int departamentoId, const QDate &fecha)
{
    // The server procedure takes the department, month and year and returns the exercised amount,
    // the budget and the variation.
    Query q(tr, QStringLiteral("SELECT A.EJERCIDO, A.PRESUPUESTO, A.VARIACION FROM "
                               "QZRQ_CALC_PRESUPUESTO(:V_DEPARTAMENTO_ID, :V_MES, "
                               ":V_EJERCICIO)A;"));
    // Only the month and year of `fecha` are passed: any day in March gives V_MES 3 and that
    // date's year as V_EJERCICIO.
    q.bind(QStringLiteral("V_DEPARTAMENTO_ID"), departamentoId)
        .bind(QStringLiteral("V_MES"), fecha.month())
        .bind(QStringLiteral("V_EJERCICIO"), fecha.year())
        .execute();
    PresupuestoDepto p;
    // Columns are taken by name, so their order in the select does not matter.
    p.ejercido = q.field(QStringLiteral("EJERCIDO")).asDecimal();
    p.presupuesto = q.field(QStringLiteral("PRESUPUESTO")).asDecimal();
    p.variacion = q.field(QStringLiteral("VARIACION")).asDecimal();
    return p;
}

bool PresupuestoDeptoSuficiente(const Decimal &variacion, const Decimal &importe)
{
    // Both tests must hold. With variation 100, an amount of 100 passes (0 left) and 100.01 fails.
    // A variation of 0 or below fails even for an amount of 0.
    return variacion > Decimal(0) && variacion - importe >= Decimal(0);
}

QString MensajeConsultaDepto(const QString &textoServidor)
{
    // A carriage return separates the fixed heading from the server's text.
    return QStringLiteral("Error al consultar presupuesto.\r") + textoServidor;
}

ResumenCuenta LeerResumenCuenta(Transaction &tr, int articuloId, int cuentaId, int centroCostoId,
                                const Decimal &importe)
{
    ResumenCuenta r;
    // The amount is kept so diferencia() can subtract it from the account's final balance.
    r.importe = importe;
    // The article's key comes from GET_CLAVE_ART through a LEFT JOIN, so an article without a key
    // still returns its name and line, with an empty key.
    Query articulo(
        tr, QStringLiteral("SELECT A.NOMBRE, A.ARTICULO_ID,B.NOMBRE LINEA_ARTICULO,"
                           "C.CLAVE_ARTICULO FROM ARTICULOS A INNER JOIN LINEAS_ARTICULOS B ON ( "
                           "A.LINEA_ARTICULO_ID = B.LINEA_ARTICULO_ID ) LEFT JOIN GET_CLAVE_ART( "
                           "A.ARTICULO_ID) C ON ( C.ARTICULO_ID = :ARTICULO_ID ) WHERE "
                           "A.ARTICULO_ID = :ARTICULO_ID"));
    articulo.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    // With no matching article the three article texts stay empty and the account is still read.
    if (!articulo.eof()) {
        r.articulo = articulo.field(QStringLiteral("NOMBRE")).asString();
        r.claveArticulo = articulo.field(QStringLiteral("CLAVE_ARTICULO")).asString();
        r.lineaArticulo = articulo.field(QStringLiteral("LINEA_ARTICULO")).asString();
    }
    // The article query is closed before the account query runs on the same transaction.
    articulo.close();
    // The row is chosen by the account and cost-centre pair; the fund comes through a LEFT JOIN,
    // so a cost centre without a fund leaves it empty.
    Query cuenta(
        tr, QStringLiteral("SELECT A.CUENTA_ID,B.CUENTA_PT,B.NOMBRE NOMBRE_CUENTA,B.TIPO,"
                           "C.NOMBRE NOMBRE_CENTRO_COSTOS, D.NOMBRE NOMBRE_FONDO, "
                           "A.COMPROMETIDO, A.EJERCIDO, A.SALDO_FINAL,A.C_DISPONIBLE_COMPROMETER,"
                           "A.DEVENGADO, A.PAGADO "
                           "FROM QZRQ_CUENTAS_CO_AFEC A"
                           " INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = B.CUENTA_ID)"
                           " INNER JOIN QZRQ_CENTROS_COSTOS C ON(A.CENTRO_COSTO_ID = "
                           "C.CENTRO_COSTO_ID)"
                           " LEFT JOIN QZRQ_FONDOS D ON (C.FONDO_ID = D.FONDO_ID)"
                           " WHERE A.CUENTA_ID = :CUENTA_ID AND A.CENTRO_COSTO_ID = "
                           ":CENTRO_COSTO_ID"));
    cuenta.bind(QStringLiteral("CUENTA_ID"), cuentaId)
        .bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId)
        .execute();
    // With no row for the pair every account text and figure keeps its default, and diferencia()
    // is then the negative of `importe`.
    if (!cuenta.eof()) {
        r.cuentaPt = cuenta.field(QStringLiteral("CUENTA_PT")).asString();
        r.nombreCuenta = cuenta.field(QStringLiteral("NOMBRE_CUENTA")).asString();
        r.centroCostos = cuenta.field(QStringLiteral("NOMBRE_CENTRO_COSTOS")).asString();
        r.fondo = cuenta.field(QStringLiteral("NOMBRE_FONDO")).asString();
        r.comprometido = cuenta.field(QStringLiteral("COMPROMETIDO")).asDecimal();
        r.devengado = cuenta.field(QStringLiteral("DEVENGADO")).asDecimal();
        r.ejercido = cuenta.field(QStringLiteral("EJERCIDO")).asDecimal();
        r.pagado = cuenta.field(QStringLiteral("PAGADO")).asDecimal();
        r.saldoFinal = cuenta.field(QStringLiteral("SALDO_FINAL")).asDecimal();
    }
    return r;
}

} // namespace rq::presupuesto
