/*
 * Drives the bulk cancel and close of requests through CancelacionMasiva without its window.
 * PonerEstatus only stages a status per request. Estatus and HayCambios read that staged state,
 * and only Aplicar writes, returning the count applied and one refusal per request, by folio. The
 * tests cover each request's own rules and keys, conflicts with another workstation, a budget
 * recalculation that shares the write's fate, and the date filter of the requisition list.
 */
#include "purchasing/cancelacion/CancelacionMasiva.h"

#include "common/errores/MensajeError.h"
#include "db/Script.h"
#include "tests/purchasing/seguimiento/CadenaFixture.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cancelacion::CancelacionMasiva;
using cancelacion::PeriodoRequisiciones;

// REQ000001 made into three requests: COT000001 with its purchase orders generated, and the
// open COT000002 (5 units of the requisition's line of article 951) and COT000003.
class CancelacionMasivaTest : public CadenaTest
{
protected:
    static constexpr int kCot3 = 7003;

    void SetUp() override
    {
        CadenaTest::SetUp();
        cotizacion(kCot2, QStringLiteral("COT000002"));
        renglon(kCot2, 1, kHojas, 911, "5", "10");
        cotizacion(kCot3, QStringLiteral("COT000003"));
        renglon(kCot3, 1, kHojas, 912, "1", "10");
        exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 18 WHERE DOCTO_RQ_DET_ID = 7102");
        ligar(kReq, kCot2, 7111, {{kLineaHojas, 1}});
        ligar(kReq, kCot3, 7112, {});
        // Every test relies on COT000001 being part of a purchase order after this, so a failed
        // generation stops the setup.
        ASSERT_TRUE(generar().ok);
    }

    QString estatus(int id)
    {
        return leer(QStringLiteral("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID"),
                    id)
            .asString();
    }
    // Folios in the order CotizacionesDe returns them, so the checks cover order as well as
    // membership.
    QStringList folios(CancelacionMasiva &c)
    {
        QStringList lista;
        for (const Row &r : c.CotizacionesDe(kReq))
            lista << r[QStringLiteral("FOLIO_COT")].asString();
        return lista;
    }
};

// Only key 124 is granted, so the cancel ('C') of COT000002 passes while the close ('A') of
// COT000003 is refused until key 123 is added below.
TEST_F(CancelacionMasivaTest, EachRequestByItsOwnRulesAndKeys)
{
    permiso(QStringLiteral("124"));
    CancelacionMasiva c(modulo);
    EXPECT_EQ(folios(c), (QStringList{QStringLiteral("COT000001"), QStringLiteral("COT000002"),
                                      QStringLiteral("COT000003")}));
    // PonerEstatus accepts a cancel of COT000001 although it is part of a purchase order; only
    // Aplicar refuses it.
    c.PonerEstatus(kCot, QStringLiteral("COT000001"), QStringLiteral("C"));
    c.PonerEstatus(kCot2, QStringLiteral("COT000002"), QStringLiteral("C"));
    c.PonerEstatus(kCot3, QStringLiteral("COT000003"), QStringLiteral("A"));
    EXPECT_EQ(c.Estatus(kCot3), QStringLiteral("A"));
    // Nothing is written before the changes are applied.
    EXPECT_EQ(estatus(kCot2), QStringLiteral("N"));

    const cancelacion::ResultadoAplicar r = c.Aplicar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.aplicados, 1);
    ASSERT_EQ(r.rechazos.size(), 2);
    EXPECT_EQ(r.rechazos[0].folio, QStringLiteral("COT000001"));
    EXPECT_EQ(r.rechazos[0].mensaje,
              QStringLiteral("No es posible cancelar una solicitud de cotización que forma parte "
                             "de una orden de compra."));
    EXPECT_EQ(r.rechazos[1].folio, QStringLiteral("COT000003"));
    EXPECT_EQ(r.rechazos[1].mensaje,
              QStringLiteral("Necesita tener permisos para cerrar una solitud de cotización."));
    EXPECT_EQ(estatus(kCot), QStringLiteral("N"));
    EXPECT_EQ(estatus(kCot2), QStringLiteral("C"));
    EXPECT_EQ(estatus(kCot3), QStringLiteral("N"));
    // The cancelled request's units are the requisition's to quote again.
    EXPECT_EQ(leer(QStringLiteral("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET "
                                  "WHERE DOCTO_RQ_DET_ID = 7102"))
                  .asDecimal(),
              Decimal(13));
    // Refused changes are not left pending, and the cancelled COT000002 drops out of the
    // requisition's list.
    EXPECT_FALSE(c.HayCambios());
    EXPECT_EQ(folios(c), (QStringList{QStringLiteral("COT000001"), QStringLiteral("COT000003")}));

    // With the key the close goes through.
    permiso(QStringLiteral("123"));
    // The module's second transaction is rolled back so the next check reads key 123, and the
    // close is staged again because the refusal cleared it.
    modulo.trTrans2.rollback();
    c.PonerEstatus(kCot3, QStringLiteral("COT000003"), QStringLiteral("A"));
    const cancelacion::ResultadoAplicar cierre = c.Aplicar();
    EXPECT_EQ(cierre.aplicados, 1);
    EXPECT_TRUE(cierre.rechazos.isEmpty());
    EXPECT_EQ(estatus(kCot3), QStringLiteral("A"));
}

// A request another workstation closed after the list was read, or holds locked right now, is
// refused alone; "Normal" takes a change back.
TEST_F(CancelacionMasivaTest, AnotherWorkstationsRequestIsRefusedAlone)
{
    permisos({QStringLiteral("123"), QStringLiteral("124")});
    CancelacionMasiva c(modulo);
    c.PonerEstatus(kCot2, QStringLiteral("COT000002"), QStringLiteral("C"));
    c.PonerEstatus(kCot3, QStringLiteral("COT000003"), QStringLiteral("C"));
    // Staging 'A' and then 'N' leaves COT000001 with no change, so Aplicar has two changes to
    // refuse, not three.
    c.PonerEstatus(kCot, QStringLiteral("COT000001"), QStringLiteral("A"));
    c.PonerEstatus(kCot, QStringLiteral("COT000001"), QStringLiteral("N"));
    EXPECT_EQ(c.Estatus(kCot), QStringLiteral("N"));
    // Committed after the list was read: COT000002 (7002) is now closed, so its staged cancel
    // meets a modified row.
    exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'A' WHERE DOCTO_RQ_ID = 7002");

    Database otra;
    otra.attach(adminParams(companyPath()));
    // The uncommitted update keeps COT000003's row (7003) locked while Aplicar runs.
    Transaction ajena(otra);
    Query(ajena, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'Otra estación' "
                                "WHERE DOCTO_RQ_ID = 7003"))
        .execute();

    const cancelacion::ResultadoAplicar r = c.Aplicar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.aplicados, 0);
    ASSERT_EQ(r.rechazos.size(), 2);
    EXPECT_EQ(r.rechazos[0].mensaje, kMensajeModificado);
    EXPECT_EQ(r.rechazos[1].mensaje, kMensajeBloqueo);
    // After the other transaction rolls back, 7002 keeps the other workstation's 'A' and 7003
    // keeps its 'N'.
    ajena.rollback();
    EXPECT_EQ(estatus(kCot), QStringLiteral("N"));
    EXPECT_EQ(estatus(kCot2), QStringLiteral("A"));
    EXPECT_EQ(estatus(kCot3), QStringLiteral("N"));
}

// With budget control on, each cancelled request's accounts are recalculated in the same
// step; a recalculation that fails leaves every change pending and nothing written.
TEST_F(CancelacionMasivaTest, BudgetAccountsAreRecalculatedWithTheCancel)
{
    exec("CREATE TABLE T_RECALCULOS (DOCTO_ID INTEGER, TIPO CHAR(1))");
    // %1 is the procedure body: first one that raises an exception, then one that records each
    // call's request id and type in T_RECALCULOS.
    const QString procedimiento = QStringLiteral(
        "ALTER PROCEDURE QZRQ_RECALC_IMPTES_MOVTO (V_DOCTO_ID INTEGER, V_TIPO CHAR(1), "
        "V_FECHA_INICIAL DATE, V_FECHA_FINAL DATE) RETURNS (IMPTE_PRESUPUESTO NUMERIC(15,2), "
        "IMPTE_DEVENGADO NUMERIC(15,2), IMPTE_EJERCIDO NUMERIC(15,2), "
        "IMPTE_SALDO_FINAL NUMERIC(15,2), IMPTE_COMPROMETIDO NUMERIC(15,2), "
        "IMPTE_AMPLIACIONES NUMERIC(15,2), IMPTE_REDUCCIONES NUMERIC(15,2), "
        "IMPTE_MODIFICADO NUMERIC(15,2), IMPTE_CRED_COMPROMETIDO NUMERIC(15,2), "
        "IMPTE_CRED_DISPONIBLE NUMERIC(15,2), IMPTE_EGRESOS_APROBADO NUMERIC(15,2), "
        "IMPTE_PAGADO NUMERIC(15,2)) AS BEGIN %1 END");
    exec("CREATE EXCEPTION EX_PRUEBA_RECALCULO 'recálculo imposible'");
    exec(procedimiento.arg(QStringLiteral("EXCEPTION EX_PRUEBA_RECALCULO;")));
    permiso(QStringLiteral("124"));
    // Budget control on, with the period spanning the current year, brings the recalculation into
    // Aplicar's step.
    modulo.HabPresupuestos = true;
    modulo.FechaIniPeriodo = QDate(QDate::currentDate().year(), 1, 1);
    modulo.FechaFinPeriodo = QDate(QDate::currentDate().year(), 12, 31);
    CancelacionMasiva c(modulo);
    c.PonerEstatus(kCot2, QStringLiteral("COT000002"), QStringLiteral("C"));
    c.PonerEstatus(kCot3, QStringLiteral("COT000003"), QStringLiteral("C"));
    // The exception fails the whole step: both cancels stay pending, COT000002 keeps 'N' and the
    // requisition line keeps 18 units instead of 13.
    const cancelacion::ResultadoAplicar fallo = c.Aplicar();
    EXPECT_FALSE(fallo.ok);
    EXPECT_TRUE(fallo.mensaje.startsWith(
        QStringLiteral("Se produjo un error al aplicar los cambios. \rError: ")))
        << fallo.mensaje.toStdString();
    EXPECT_TRUE(c.HayCambios());
    EXPECT_EQ(estatus(kCot2), QStringLiteral("N"));
    EXPECT_EQ(leer(QStringLiteral("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET "
                                  "WHERE DOCTO_RQ_DET_ID = 7102"))
                  .asDecimal(),
              Decimal(18));

    {
        // A procedure body names its parameters with colons: run as a script statement.
        Transaction tr(modulo.IBDatabase1);
        ScriptRunner(tr).runStatements({procedimiento.arg(
            QStringLiteral("INSERT INTO T_RECALCULOS VALUES (:V_DOCTO_ID, :V_TIPO);"))});
        tr.commit();
    }
    // The same staged changes, applied again, now go through.
    const cancelacion::ResultadoAplicar r = c.Aplicar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.aplicados, 2);
    // Ordered by id and joined, the recorded calls give '7002R,7003R': one recalculation of type R
    // for each cancelled request.
    EXPECT_EQ(leer(QStringLiteral("SELECT LIST(DOCTO_ID || TIPO, ',') FROM "
                                  "(SELECT DOCTO_ID, TIPO FROM T_RECALCULOS ORDER BY DOCTO_ID)"))
                  .asString(),
              QStringLiteral("7002R,7003R"));
}

TEST_F(CancelacionMasivaTest, ThePeriodFilterListsRequisitionsByDate)
{
    // REQ000001 is dated 40 days back, REQ000002 falls within the last 7 days, and REQ000003 is
    // saved with status 'C'.
    exec("UPDATE QZRQ_DOCTOS_RQ SET FECHA = CURRENT_DATE - 40 WHERE DOCTO_RQ_ID = 7101");
    requisicionGuardada(QStringLiteral("REQ000002"));
    requisicionGuardada(QStringLiteral("REQ000003"), QStringLiteral("C"));
    CancelacionMasiva c(modulo);
    const auto lista = [&c](PeriodoRequisiciones p) {
        QStringList folios;
        for (const Row &r : c.Requisiciones(p))
            folios << r[QStringLiteral("FOLIO")].asString();
        return folios;
    };
    const QDate hoy = QDate::currentDate();
    // With the filter off the dates are ignored, and REQ000003, in status 'C', is left out.
    EXPECT_EQ(lista({false, hoy, hoy}),
              (QStringList{QStringLiteral("REQ000001"), QStringLiteral("REQ000002")}));
    EXPECT_EQ(lista({true, hoy.addDays(-7), hoy}), QStringList{QStringLiteral("REQ000002")});
    // Only REQ000001, 40 days back, falls between 50 and 30 days back.
    EXPECT_EQ(lista({true, hoy.addDays(-50), hoy.addDays(-30)}),
              QStringList{QStringLiteral("REQ000001")});
}

} // namespace
} // namespace rq::test
