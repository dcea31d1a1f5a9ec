/*
 * Wraps the server's budget procedures: reading an account's figures over a date range,
 * recalculating one account or all of them, recalculating a document's movements, queueing orders
 * as pending receptions, and accumulating monthly figures. Most functions run one statement on the
 * caller's transaction and leave the commit to the caller. RecalcularImportesCuenta and
 * RecalcularTodasLasCuentas instead open their own transaction through enTransaccion, commit it,
 * and turn a DbError into a ResultadoRecalculo carrying MensajeRecalculo's text.
 * QZRQ_IMPTES_CUENTA is called with different third and last flags by the readers and by the
 * recalculating callers.
 */
#include "budget/motor/MotorPresupuesto.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto {

QString MensajeRecalculo(const DbError &error)
{
    // Each failure that enTransaccion catches is turned into text here, with
    // kMensajeCuentaBloqueada passed to mensajeServidor alongside the error.
    return mensajeServidor(error, kMensajeCuentaBloqueada);
}

FigurasCuenta CalcularCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                             const QDate &inicio, const QDate &fin)
{
    // Passes 'N' and 'S' as the procedure's third and last arguments, the reverse of
    // RecalcularCuenta's 'S' and 'N'. The twelve figures are then read by output column name from
    // the current row.
    Query q(transaction,
            QStringLiteral("SELECT A.* FROM QZRQ_IMPTES_CUENTA(:CUENTA_ID, :CENTRO_COSTO_ID, 'N', "
                           ":FECHA_INICIAL, :FECHA_FINAL, 'S') A"));
    q.bind("CUENTA_ID", cuentaId)
        .bind("CENTRO_COSTO_ID", centroCostoId)
        .bind("FECHA_INICIAL", inicio)
        .bind("FECHA_FINAL", fin)
        .execute();
    FigurasCuenta f;
    f.presupuesto = q.field("IMPTE_PRESUPUESTO").asDecimal();
    f.devengado = q.field("IMPTE_DEVENGADO").asDecimal();
    f.ejercido = q.field("IMPTE_EJERCIDO").asDecimal();
    f.saldoFinal = q.field("IMPTE_SALDO_FINAL").asDecimal();
    f.comprometido = q.field("IMPTE_COMPROMETIDO").asDecimal();
    f.ampliaciones = q.field("IMPTE_AMPLIACIONES").asDecimal();
    f.reducciones = q.field("IMPTE_REDUCCIONES").asDecimal();
    f.modificado = q.field("IMPTE_MODIFICADO").asDecimal();
    f.creditoComprometer = q.field("IMPTE_CRED_COMPROMETIDO").asDecimal();
    f.creditoDisponible = q.field("IMPTE_CRED_DISPONIBLE").asDecimal();
    f.egresosAprobado = q.field("IMPTE_EGRESOS_APROBADO").asDecimal();
    f.pagado = q.field("IMPTE_PAGADO").asDecimal();
    return f;
}

namespace {

// Runs `trabajo` in a transaction of its own and commits; any failure rolls everything back
// (the transaction's destructor) and becomes the message.
template <typename F>
ResultadoRecalculo enTransaccion(Database &database, F &&trabajo)
{
    // Only DbError is caught. Any other exception reaches the caller, and the transaction is still
    // undone as the stack unwinds.
    try {
        Transaction tr(database);
        TransactionGuard guard(tr);
        trabajo(tr);
        guard.commit();
        return {};
    } catch (const DbError &e) {
        return {false, MensajeRecalculo(e)};
    }
}

} // namespace

ResultadoRecalculo RecalcularImportesCuenta(Database &database, int cuentaId, int centroCostoId,
                                            const QDate &inicio, const QDate &fin)
{
    return enTransaccion(database, [&](Transaction &tr) {
        // Same procedure and flags as RecalcularCuenta, but run in its own committed transaction;
        // here the last flag is bound as "N" rather than written into the SQL.
        Query q(tr, QStringLiteral(
                        "EXECUTE PROCEDURE QZRQ_IMPTES_CUENTA(:CUENTA_ID, :CENTRO_COSTO_ID, 'S', "
                        ":FECHA_INICIAL, :FECHA_FINAL, :ES_SUSPEND )"));
        q.bind("CUENTA_ID", cuentaId)
            .bind("CENTRO_COSTO_ID", centroCostoId)
            .bind("FECHA_INICIAL", inicio)
            .bind("FECHA_FINAL", fin)
            .bind("ES_SUSPEND", QStringLiteral("N"))
            .execute();
    });
}

ResultadoRecalculo RecalcularTodasLasCuentas(Database &database, const QDate &inicio,
                                             const QDate &fin)
{
    return enTransaccion(database, [&](Transaction &tr) {
        // Recalculates every account for the range in one separate transaction.
        // CalcularImportesCuentas runs the same procedure on the caller's transaction and does not
        // commit.
        Query q(tr,
                QStringLiteral(
                    "EXECUTE PROCEDURE QZRQ_CALC_IMPTES_CUENTAS( :FECHA_INICIAL , :FECHA_FINAL )"));
        q.bind("FECHA_INICIAL", inicio).bind("FECHA_FINAL", fin).execute();
    });
}

void CalcularImportesCuentas(Transaction &transaction, const QDate &inicio, const QDate &fin)
{
    Query q(transaction,
            QStringLiteral(
                "EXECUTE PROCEDURE QZRQ_CALC_IMPTES_CUENTAS( :FECHA_INICIAL , :FECHA_FINAL )"));
    q.bind("FECHA_INICIAL", inicio).bind("FECHA_FINAL", fin).execute();
}

void RecalcularDocumento(Transaction &transaction, int documentoId, QChar tipo, const QDate &inicio,
                         const QDate &fin)
{
    Query q(transaction,
            QStringLiteral(
                "EXECUTE PROCEDURE QZRQ_RECALC_IMPTES_MOVTO(:DOCTO_ID, :TIPO, :FECHA_INICIAL, "
                ":FECHA_FINAL)"));
    q.bind("DOCTO_ID", documentoId)
        .bind("TIPO", QString(tipo))
        .bind("FECHA_INICIAL", inicio)
        .bind("FECHA_FINAL", fin)
        .execute();
}

void EncolarOrdenesDocumento(Transaction &transaction, int doctoRqId)
{
    // Queues the DOCTOS_CM orders of type 'O' reached from the document's folio through
    // QZRQ_DOCTOS_COT_LIGAS. An order with a null ESTATUS counts as 'P', so only orders marked 'C'
    // are left out. DISTINCT removes repeats within this call, and NOT EXISTS skips orders already
    // queued, so calling it twice inserts nothing new.
    Query q(transaction,
            QStringLiteral(
                "INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) "
                "SELECT DISTINCT O.DOCTO_CM_ID FROM QZRQ_DOCTOS_RQ R "
                "JOIN QZRQ_DOCTOS_COT_LIGAS L ON (L.FOLIO_COT_FTE = R.FOLIO) "
                "JOIN DOCTOS_CM O ON (O.FOLIO = L.FOLIO_OCM_DEST AND O.TIPO_DOCTO = 'O') "
                "WHERE R.DOCTO_RQ_ID = :DOCTO_RQ_ID AND COALESCE(O.ESTATUS, 'P') <> 'C' "
                "AND NOT EXISTS (SELECT 1 FROM QZRQ_RECEPCIONES_PENDIENTES P "
                "WHERE P.DOCTO_CM_ID = O.DOCTO_CM_ID)"));
    q.bind("DOCTO_RQ_ID", doctoRqId).execute();
}

void AcumularMes(Transaction &transaction, int mes, int anno)
{
    Query q(transaction, QStringLiteral("EXECUTE PROCEDURE QZRQ_ACUM_IMTES_CUENTAS(:MES, :ANNO)"));
    q.bind("MES", mes).bind("ANNO", anno).execute();
}

void CalcularAcumulados(Transaction &transaction, const QDate &fecha)
{
    Query q(transaction, QStringLiteral("EXECUTE PROCEDURE QZRQ_CALC_ACUMULADOS(:FECHA)"));
    q.bind("FECHA", fecha).execute();
}

Decimal CreditoDisponible(Transaction &transaction, int cuentaId, int centroCostoId,
                          const QDate &inicio, const QDate &fin)
{
    // Reads only the available credit, from the current row of QZRQ_IMPTES_CUENTA_S.
    Query q(transaction,
            QStringLiteral("SELECT A.IMPTE_CRED_DISPONIBLE FROM QZRQ_IMPTES_CUENTA_S( :CUENTA_ID , "
                           ":CENTRO_COSTO_ID, :FECHA_INICIAL , :FECHA_FINAL ) A"));
    q.bind("CUENTA_ID", cuentaId)
        .bind("CENTRO_COSTO_ID", centroCostoId)
        .bind("FECHA_INICIAL", inicio)
        .bind("FECHA_FINAL", fin)
        .execute();
    return q.field("IMPTE_CRED_DISPONIBLE").asDecimal();
}

FigurasCuenta CalcularYGuardarCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                                     const QDate &inicio, const QDate &fin)
{
    // Reads four figures with both flags set to "S"; the other FigurasCuenta members keep their
    // default values.
    Query q(transaction,
            QStringLiteral("SELECT IMPTE_PRESUPUESTO,IMPTE_COMPROMETIDO,IMPTE_EJERCIDO,"
                           "IMPTE_SALDO_FINAL FROM QZRQ_IMPTES_CUENTA(:V_CUENTA_ID, "
                           ":V_CENTRO_COSTO_ID, :AFECTA_CO, :FECHA_INICIAL, :FECHA_FINAL, "
                           ":ES_SUSPEND ) "));
    q.bind("V_CUENTA_ID", cuentaId)
        .bind("V_CENTRO_COSTO_ID", centroCostoId)
        .bind("AFECTA_CO", QStringLiteral("S"))
        .bind("FECHA_INICIAL", inicio)
        .bind("FECHA_FINAL", fin)
        .bind("ES_SUSPEND", QStringLiteral("S"))
        .execute();
    FigurasCuenta f;
    f.presupuesto = q.field("IMPTE_PRESUPUESTO").asDecimal();
    f.comprometido = q.field("IMPTE_COMPROMETIDO").asDecimal();
    f.ejercido = q.field("IMPTE_EJERCIDO").asDecimal();
    f.saldoFinal = q.field("IMPTE_SALDO_FINAL").asDecimal();
    return f;
}

void RecalcularCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                      const QDate &inicio, const QDate &fin)
{
    Query q(transaction,
            QStringLiteral("EXECUTE PROCEDURE QZRQ_IMPTES_CUENTA(:CUENTA_ID, :CENTRO_COSTO_ID, "
                           "'S', :FECHA_INICIAL, :FECHA_FINAL, 'N' )"));
    q.bind("CUENTA_ID", cuentaId)
        .bind("CENTRO_COSTO_ID", centroCostoId)
        .bind("FECHA_INICIAL", inicio)
        .bind("FECHA_FINAL", fin)
        .execute();
}

std::optional<DatosCuenta> DatosCuentaCoAfec(Transaction &transaction, int cuentaId,
                                             int centroCostoId)
{
    Query q(transaction,
            QStringLiteral("SELECT IMPTE_COMPROMETIDO,IMPTE_EJERCIDO,IMPTE_SALDO_FINAL FROM "
                           "QZRQ_DATOS_CUENTA_CO_AFEC(:CUENTA_ID, :CENTRO_COSTO_ID)"));
    q.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    // Having no row and having a null IMPTE_SALDO_FINAL both mean no data. The other two figures
    // are read as asDecimal gives them.
    if (q.eof() || q.field("IMPTE_SALDO_FINAL").isNull())
        return std::nullopt;
    return DatosCuenta{q.field("IMPTE_COMPROMETIDO").asDecimal(),
                       q.field("IMPTE_EJERCIDO").asDecimal(),
                       q.field("IMPTE_SALDO_FINAL").asDecimal()};
}

} // namespace rq::presupuesto
