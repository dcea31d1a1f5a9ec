/*
 * Tests the two recalculation commands, RecalcularSaldos and RevisarPendientes, against the March
 * fixture that SetUp loads into the company before each test. A test checks a command's result and
 * message, then compares the eleven stage columns stored on an account's row with what
 * presupuesto::CalcularCuenta computes for the same account and dates, both as space-joined text,
 * and counts the pending-receptions queue. A lock case holds an account row through an uncommitted
 * update on a second transaction, runs the command, then rolls back. RecalculoServidorTest reruns
 * the pair through the test server by overriding db() and conexion(), so the helpers read as the
 * administrator while the commands connect as the budget user.
 */
#include "budget/motor/RecalculoPresupuesto.h"

#include "budget/motor/MotorPresupuesto.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/budget/motor/FixturaPresupuesto.h"
#include "tests/support/CompaniaEnServidor.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

class RecalculoPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        test::execScriptCommitted(db(), QString::fromUtf8(kFixturaMarzo));
    }

    // Both are virtual because SetUp runs after construction: the fixture script and every helper
    // then go through the server subclass's database, not the embedded one.
    virtual Database &db() { return companyDatabase(); }
    virtual ConnectParams conexion() { return adminParams(companyPath()); }

    // The figures the engine computes for an account, in the stored columns' order.
    QString calculadas(int cuenta)
    {
        // A fresh transaction per call, so the engine sees what the command has just committed.
        Transaction tr(db());
        const presupuesto::FigurasCuenta f =
            presupuesto::CalcularCuenta(tr, cuenta, 9001, kMarzo1, kMarzo31);
        return QStringList{f.egresosAprobado.toString(),    f.ampliaciones.toString(),
                           f.reducciones.toString(),        f.modificado.toString(),
                           f.comprometido.toString(),       f.devengado.toString(),
                           f.ejercido.toString(),           f.pagado.toString(),
                           f.creditoComprometer.toString(), f.creditoDisponible.toString(),
                           f.saldoFinal.toString()}
            .join(u' ');
    }

    // The figures stored on the account's row.
    QString guardadas(int cuenta)
    {
        Transaction tr(db());
        Query q(tr, QStringLiteral(
                        "SELECT EGRESOS_APROBADO, AMPLIACIONES, REDUCCIONES, MODIFICADO, "
                        "COMPROMETIDO, DEVENGADO, EJERCIDO, PAGADO, C_DISPONIBLE_COMPROMETER, "
                        "C_DISPONIBLE, SALDO_FINAL FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = :C"));
        q.bind(QStringLiteral("C"), cuenta).execute();
        QStringList out;
        // Eleven is the number of columns in the SELECT above; the column list, this count and the
        // field order in calculadas must change together.
        for (int i = 0; i < 11; ++i)
            out << q.field(i).asString();
        return out.join(u' ');
    }

    int pendientes()
    {
        return test::firstValue(db(),
                                QStringLiteral("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES"))
            .asInt();
    }
};

} // namespace

// Every budget account is stored with the engine's figures, and the queue is emptied.
TEST_F(RecalculoPresupuestoTest, SaldosStoreTheEnginesFiguresForEveryAccount)
{
    // A queue that is already empty would make the final queue check prove nothing.
    ASSERT_GT(pendientes(), 0);
    const QString antes = guardadas(7202);
    const recalculo::ResultadoRecalculo r =
        recalculo::RecalcularSaldos(conexion(), kMarzo1, kMarzo31);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    for (int cuenta : {7202, 7203}) {
        SCOPED_TRACE(cuenta);
        EXPECT_EQ(guardadas(cuenta), calculadas(cuenta));
    }
    // Guards against a fixture that already holds the engine's figures, where the equality above
    // would pass with nothing stored.
    EXPECT_NE(guardadas(7202), antes);
    // The figures worked by hand for the fixture's account.
    EXPECT_EQ(guardadas(7202).toStdString(), "1500.00 275.00 -252.00 1523.00 666.00 456.00 "
                                             "266.00 125.00 857.00 1067.00 1257.00");
    EXPECT_EQ(pendientes(), 0);
}

// Another workstation holding one account: the lock message, and nothing stored anywhere.
TEST_F(RecalculoPresupuestoTest, SaldosWithAnAccountHeldElsewhereStoreNothing)
{
    // Both accounts are joined with '|' so that one comparison covers both.
    const QString antes = guardadas(7202) + u'|' + guardadas(7203);
    const int enCola = pendientes();
    Transaction otra(db());
    // Setting SALDO_FINAL to itself changes no figure, but the row stays locked by this
    // transaction until the rollback.
    Query(otra, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = SALDO_FINAL "
                               "WHERE CUENTA_ID = 7203"))
        .execute();
    const recalculo::ResultadoRecalculo r =
        recalculo::RecalcularSaldos(conexion(), kMarzo1, kMarzo31);
    otra.rollback();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeCuentaBloqueada);
    // Account 7202 was never locked, yet it is unchanged too: the command stores all accounts or
    // none.
    EXPECT_EQ(guardadas(7202) + u'|' + guardadas(7203), antes);
    // The queue keeps its length, so a later run still finds the orders.
    EXPECT_EQ(pendientes(), enCola);
}

// Any other failure reads as the command's message with the server's reason beneath.
TEST_F(RecalculoPresupuestoTest, AFailureGivesTheCommandsMessageAndTheReason)
{
    ConnectParams mala = conexion();
    // The suffix makes the path name a file that does not exist, so the connection itself fails.
    mala.path += QStringLiteral(".no-existe");
    const recalculo::ResultadoRecalculo r = recalculo::RecalcularSaldos(mala, kMarzo1, kMarzo31);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(recalculo::kRecalculoError + u'\r')) << r.mensaje.toStdString();
    // At least one character follows the carriage return, so the server's reason is not empty.
    EXPECT_GT(r.mensaje.size(), recalculo::kRecalculoError.size() + 1);

    const recalculo::ResultadoRecalculo revision =
        recalculo::RevisarPendientes(mala, kMarzo1, kMarzo31);
    EXPECT_FALSE(revision.ok);
    EXPECT_TRUE(revision.mensaje.startsWith(recalculo::kRevisionError + u'\r'));
}

// The queued orders' accounts are stored with the engine's figures and the queue emptied.
TEST_F(RecalculoPresupuestoTest, PendingOrdersStoreTheEnginesFigures)
{
    ASSERT_GT(pendientes(), 0);
    const recalculo::ResultadoRecalculo r =
        recalculo::RevisarPendientes(conexion(), kMarzo1, kMarzo31);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(guardadas(7202), calculadas(7202));
    EXPECT_EQ(pendientes(), 0);

    // Held elsewhere: the lock message, and the queue stays for a later run.
    test::execCommitted(db(), QStringLiteral("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) "
                                             "SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE TIPO_DOCTO = 'O' "
                                             "AND FOLIO = 'OC0000001'"));
    // Exactly one order is queued again, by its folio, so the lock case starts from a known queue.
    ASSERT_EQ(pendientes(), 1);
    Transaction otra(db());
    Query(otra, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = SALDO_FINAL "
                               "WHERE CUENTA_ID = 7202"))
        .execute();
    const recalculo::ResultadoRecalculo bloqueado =
        recalculo::RevisarPendientes(conexion(), kMarzo1, kMarzo31);
    otra.rollback();
    EXPECT_FALSE(bloqueado.ok);
    EXPECT_EQ(bloqueado.mensaje, kMensajeCuentaBloqueada);
    // The failed run leaves the queued order for a later one.
    EXPECT_EQ(pendientes(), 1);
}

namespace {

// The company through the test server, the commands run by the budget officer under the host
// role.
class RecalculoServidorTest : public RecalculoPresupuestoTest
{
protected:
    CompaniaEnServidor servidor;

    void SetUp() override
    {
        // Without a configured server, the base SetUp is skipped, because its fixture script would
        // go through the overridden db() to a server that is not there.
        if (servidor.server.configured())
            RecalculoPresupuestoTest::SetUp();
        else
            test::ModuleDatabaseTest::SetUp();
    }

    Database &db() override { return servidor.administrador(companyPath()); }
    ConnectParams conexion() override
    {
        return servidor.usuario(companyPath(), QStringLiteral("PRESUPUESTO"));
    }
};

} // namespace

TEST_F(RecalculoServidorTest, BudgetOfficerRunsBothUnderTheHostRole)
{
    RQ_REQUIRE_SERVER(servidor.server);
    // The review runs first and empties the queue; the full recalculation then runs on an empty
    // queue.
    const recalculo::ResultadoRecalculo revision =
        recalculo::RevisarPendientes(conexion(), kMarzo1, kMarzo31);
    ASSERT_TRUE(revision.ok) << revision.mensaje.toStdString();
    EXPECT_EQ(pendientes(), 0);
    const recalculo::ResultadoRecalculo saldos =
        recalculo::RecalcularSaldos(conexion(), kMarzo1, kMarzo31);
    ASSERT_TRUE(saldos.ok) << saldos.mensaje.toStdString();
    for (int cuenta : {7202, 7203})
        EXPECT_EQ(guardadas(cuenta), calculadas(cuenta)) << cuenta;
}
