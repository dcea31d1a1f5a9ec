/*
 * Tests Modulo against a test company database: permission checks, preference reads, the idle
 * auto-close timer, the budget and capture periods, the usage log and the count of pending
 * receptions. Each test starts with the module attached to the company database as user 1,
 * COMPRADOR. The fixture helpers write and read through their own committed transactions, apart
 * from the module's. A test that changes preferences after the module has already read some first
 * rolls back modulo.trTrans, so the module's next reads see the committed rows.
 */
#include "db/Formats.h"
#include "db/Query.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "tests/support/ModuleFixtures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <memory>

using namespace rq;

namespace {

// Fixture whose SetUp attaches the module's database and sets the current user before any test
// body runs.
class ModuloTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    }

    // Binds each named parameter, runs the statement and commits in a transaction of its own, so
    // later transactions, the module's included, see the change.
    void exec(const QString &sql, const QList<QPair<QString, Value>> &params = {})
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, sql);
        for (const auto &p : params)
            q.bind(p.first, p.second);
        q.execute();
        tr.commit();
    }

    // Deletes any row with this name before inserting, so each name holds at most one row
    // afterwards. The two statements commit separately.
    void setPreferencia(const QString &nombre, const Value &valor)
    {
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"), {{"N", nombre}});
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"),
             {{"N", nombre}, {"V", valor}});
    }

    QString preferencia(const QString &nombre)
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"));
        q.bind("N", nombre).execute();
        return q.eof() ? QStringLiteral("<none>") : q.field("VALOR").asString();
    }

    // Reads the server's date rather than the local clock, so expected periods follow the
    // database's notion of today.
    QDate hoy()
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR"));
        q.execute();
        return q.field("FECHA").asDate();
    }

    // Creates movement type 501 only when it is absent, so the helper can be called more than once
    // per test. Each call then adds one movement with an id from ID_DOCTOS.
    void movimientoInicial(const QDate &fecha)
    {
        exec(QStringLiteral(
            "INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) "
            "SELECT 501, 'Presupuesto inicial', 'PI', '+' FROM RDB$DATABASE "
            "WHERE NOT EXISTS (SELECT 1 FROM QZRQ_TIPOS_MOVTOS WHERE TIPO_MOVTO_ID = 501)"));
        exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                            "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE) "
                            "VALUES (GEN_ID(ID_DOCTOS, 1), 501, :F, 1, 1, 100)"),
             {{"F", fecha}});
    }

    Modulo modulo;
};

} // namespace

TEST_F(ModuloTest, SysdbaPassesEveryKeyOthersNeedGrants)
{
    const QString cerrar = QString::fromLatin1(permisos::kCerrarRequisicion);
    const QString cancelar = QString::fromLatin1(permisos::kCancelarRequisicion);
    const QString administrador = QString::fromLatin1(permisos::kAdministrador);
    const QString conceder = QStringLiteral(
        "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (:U, :C)");
    exec(conceder, {{"U", 1}, {"C", cerrar}});
    // The same grant inserted twice gives two rows, and TienePermiso counts rows rather than
    // answering yes or no.
    exec(conceder, {{"U", 1}, {"C", cerrar}});
    exec(conceder, {{"U", 2}, {"C", cancelar}});
    EXPECT_EQ(modulo.TienePermiso(cerrar), 2);   // granted twice still counts
    EXPECT_EQ(modulo.TienePermiso(cancelar), 0); // another user's grant
    EXPECT_EQ(modulo.TienePermiso(administrador), 0);
    // With id 0 and the name SYSDBA, every key answers 1, even one outside the catalogue.
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    // Keys outside the catalogue too, and one that no code tests.
    for (const char *key : {permisos::kAdministrador, permisos::kMovimientoPresupuestoInicial,
                            permisos::kVerCentrosCostos, permisos::kEliminarFondo, "999"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(modulo.TienePermiso(QString::fromLatin1(key)), 1);
    }
    // Any user's grants as a notice counts a recipient's: the rows alone, so SYSDBA's id
    // without rows has none.
    Transaction tr(modulo.IBDatabase1);
    // DerechosUsuario counts rows for the given id, whoever the current user is. Id 0 has none, so
    // it gets 0 despite passing every check above.
    EXPECT_EQ(Modulo::DerechosUsuario(tr, 2, cancelar), 1);
    EXPECT_EQ(Modulo::DerechosUsuario(tr, 1, cerrar), 2);
    EXPECT_EQ(Modulo::DerechosUsuario(tr, 0, administrador), 0);
}

TEST_F(ModuloTest, MissingPreferenceReadsNButEmptyStaysEmpty)
{
    setPreferencia(QStringLiteral("VACIA"), QString());
    setPreferencia(QStringLiteral("RUTA"), QStringLiteral("/reportes"));
    EXPECT_EQ(modulo.LeerPreferencia(QStringLiteral("NO_EXISTE")), QStringLiteral("N"));
    EXPECT_EQ(modulo.LeerPreferencia(QStringLiteral("VACIA")), QString());
    EXPECT_EQ(modulo.LeerPreferencia(QStringLiteral("RUTA")), QStringLiteral("/reportes"));
    EXPECT_EQ(preferencia(QStringLiteral("NO_EXISTE")), QStringLiteral("<none>")); // never inserts
}

TEST_F(ModuloTest, AutoCloseFollowsItsPreferences)
{
    struct Case
    {
        const char *activo;
        const char *minutos;
        int esperado;
        int intervalo;
    };
    // The interval is minutes times 60000 ms: 5 gives 300000. 99999999 minutes would overflow an
    // int, so the interval is capped at 2147483647. A value of -3 is kept as the minutes but
    // leaves the timer off.
    const Case cases[] = {
        {"S", "5", 5, 300000},
        {"N", "5", 0, 0},
        {"S", "0", 0, 0},
        {"S", "-3", -3, 0},
        {"S", "abc", 0, 0},                      // not a number: off, the start-up goes on
        {"S", "99999999", 99999999, 2147483647}, // clamped, never a negative interval
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutos);
        setPreferencia(QStringLiteral("CIERRE_AUT"), QString::fromLatin1(c.activo));
        setPreferencia(QStringLiteral("MIN_CIERRRE"), QString::fromLatin1(c.minutos));
        modulo.trTrans.rollback(); // see the committed values
        modulo.ConfigurarCierreAut();
        EXPECT_EQ(modulo.MinutosCierre(), c.esperado);
        // The timer runs only for a positive number of minutes, so 0, negative values and text all
        // leave it stopped.
        EXPECT_EQ(modulo.tmCerrarApp().isActive(), c.esperado > 0);
        if (c.esperado > 0) {
            EXPECT_EQ(modulo.tmCerrarApp().interval(), c.intervalo);
        }
    }
}

TEST_F(ModuloTest, ModalWindowsSuspendAutoClose)
{
    setPreferencia(QStringLiteral("CIERRE_AUT"), QStringLiteral("S"));
    setPreferencia(QStringLiteral("MIN_CIERRRE"), QStringLiteral("5"));
    modulo.ConfigurarCierreAut();
    modulo.HabilitarCierreAut(false); // a window opens
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
    modulo.ReiniciarCierreAut(); // a view switch while a window is open does not re-arm it
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
    modulo.HabilitarCierreAut(true); // it closes
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
    // Let the idle time run out for real (shortened).
    bool fired = false;
    QEventLoop loop;
    QObject::connect(&modulo, &Modulo::cierreAutomatico, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Shortened to 5 ms so the real timeout path runs quickly. The restart applies the new
    // interval.
    modulo.tmCerrarApp().setInterval(5);
    modulo.tmCerrarApp().start();
    loop.exec();
    EXPECT_TRUE(fired);
    // After firing, the timer is no longer active, so the close signal comes only once per arming.
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
}

TEST_F(ModuloTest, PeriodFromAnInitialBudgetThisMonth)
{
    // Takes the first day of the server's current month. For a 30-day month, the expected end
    // below is day 30 of that month.
    const QDate primero(hoy().year(), hoy().month(), 1);
    movimientoInicial(primero);
    modulo.CargarPeriodoPresupuesto();
    EXPECT_EQ(modulo.FechaIniPeriodo, primero);
    EXPECT_EQ(modulo.FechaFinPeriodo,
              QDate(primero.year(), primero.month(), primero.daysInMonth()));
    // The computed period is written back as preferences in the formats::date text form.
    EXPECT_EQ(preferencia(QStringLiteral("FECHA_INI_PERIODO")), formats::date(primero));
    EXPECT_EQ(preferencia(QStringLiteral("FECHA_FIN_PERIODO")),
              formats::date(modulo.FechaFinPeriodo));
    EXPECT_EQ(modulo.MostrarPeriodo(), QStringLiteral("Periodo inicial: ") +
                                           formats::date(primero) + QStringLiteral(" final: ") +
                                           formats::date(modulo.FechaFinPeriodo));
}

TEST_F(ModuloTest, PeriodWithoutInitialBudget)
{
    modulo.CargarPeriodoPresupuesto();
    // With no initial budget, the period spans 30/12/1899 to 31/12/2999. The stored start at 540
    // shows the day/month/year text form.
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(1899, 12, 30));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(2999, 12, 31));
    EXPECT_EQ(preferencia(QStringLiteral("FECHA_INI_PERIODO")), QStringLiteral("30/12/1899"));
}

TEST_F(ModuloTest, PeriodFromTheLatestInitialBudget)
{
    // The latest initial-budget date, 2021-07-15, sets the start. Because that date is not in the
    // current month, the end stays at the far default rather than the month's end.
    movimientoInicial(QDate(2020, 1, 1));
    movimientoInicial(QDate(2021, 7, 15));
    modulo.CargarPeriodoPresupuesto();
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(2021, 7, 15));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(2999, 12, 31));
}

TEST_F(ModuloTest, StoredPeriodIsReadAndCaptureDefaultsToIt)
{
    setPreferencia(QStringLiteral("FECHA_INI_PERIODO"), QStringLiteral("01/01/2026"));
    setPreferencia(QStringLiteral("FECHA_FIN_PERIODO"), QStringLiteral("31/12/2026"));
    modulo.CargarPeriodoPresupuesto();
    modulo.CargarPeriodoCaptura();
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(2026, 1, 1));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(2026, 12, 31));
    EXPECT_EQ(modulo.FechaIniCaptura, QDate(2026, 1, 1));
    EXPECT_EQ(modulo.FechaFinCaptura, QDate(2026, 12, 31));

    // A valid capture start overrides the period start. An unparsable capture end falls back to
    // the period end, 31/12/2026.
    setPreferencia(QStringLiteral("FechaIniPerCap"), QStringLiteral("01/03/2026"));
    setPreferencia(QStringLiteral("FechaFinPerCap"), QStringLiteral("no es fecha"));
    modulo.trTrans.rollback();
    modulo.CargarPeriodoCaptura();
    EXPECT_EQ(modulo.FechaIniCaptura, QDate(2026, 3, 1));
    EXPECT_EQ(modulo.FechaFinCaptura, QDate(2026, 12, 31));
}

TEST_F(ModuloTest, MalformedStoredPeriodFallsBackWithoutOverwriting)
{
    // A year-first date does not parse, so both bounds fall back to the defaults. The stored text
    // is left as it was, not rewritten.
    setPreferencia(QStringLiteral("FECHA_INI_PERIODO"), QStringLiteral("2026-01-01"));
    setPreferencia(QStringLiteral("FECHA_FIN_PERIODO"), QStringLiteral("31/12/2026"));
    modulo.CargarPeriodoPresupuesto();
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(1899, 12, 30));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(2999, 12, 31));
    EXPECT_EQ(preferencia(QStringLiteral("FECHA_INI_PERIODO")), QStringLiteral("2026-01-01"));
}

TEST_F(ModuloTest, UsageLogMeasuresTheSessionInDays)
{
    // ESS opens a session row and SSS closes it.
    modulo.RegistrarUsoSistema(QStringLiteral("ESS"));
    // Pretend the session started twelve hours ago.
    exec(QStringLiteral("UPDATE QZRQ_REGISTRO_ACCIONES SET FECHA_HORA_INICIO = "
                        "DATEADD(-12 HOUR TO FECHA_HORA_INICIO) WHERE USUARIO = 'COMPRADOR'"));
    modulo.RegistrarUsoSistema(QStringLiteral("SSS"));
    Transaction tr(modulo.IBDatabase1);
    Query q(
        tr,
        QStringLiteral(
            "SELECT USUARIO, TIPO_EVENTO, TOTAL_HRS, FECHA_HORA_FIN FROM QZRQ_REGISTRO_ACCIONES"));
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("USUARIO").asString(), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(q.field("TIPO_EVENTO").asString(), QStringLiteral("ESS"));
    EXPECT_TRUE(q.field("FECHA_HORA_FIN").asDateTime().isValid());
    const Decimal total = q.field("TOTAL_HRS").asDecimal();
    // TOTAL_HRS holds days: twelve hours back-dated gives 0.5. The 0.5001 bound allows about 8.6
    // seconds of real elapsed time.
    EXPECT_GE(total, Decimal::parse("0.5"));
    EXPECT_LT(total, Decimal::parse("0.5001"));
    // Only one row exists, so the closing event updated the opening row rather than adding
    // another.
    q.next();
    EXPECT_TRUE(q.eof());
}

// The session was opened by user 2 and the close was issued by user 1, so no row gets an end time.
// The close finds only the current user's open session.
TEST_F(ModuloTest, EndingASessionThatNeverStartedChangesNothing)
{
    modulo.setUsuario(2, QStringLiteral("SOLICITANTE"));
    modulo.RegistrarUsoSistema(QStringLiteral("ESS"));
    modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    modulo.RegistrarUsoSistema(QStringLiteral("SSS"));
    Transaction tr(modulo.IBDatabase1);
    Query q(
        tr,
        QStringLiteral(
            "SELECT COUNT(*) AS N FROM QZRQ_REGISTRO_ACCIONES WHERE FECHA_HORA_FIN IS NOT NULL"));
    q.execute();
    EXPECT_EQ(q.field("N").asInt(), 0);
}

TEST_F(ModuloTest, PendingReceptionsAreCounted)
{
    // Counts the rows of QZRQ_RECEPCIONES_PENDIENTES: none at first, then two after two inserts.
    EXPECT_EQ(modulo.RecepcionesPendientes(), 0);
    exec(QStringLiteral("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (10)"));
    exec(QStringLiteral("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (11)"));
    EXPECT_EQ(modulo.RecepcionesPendientes(), 2);
}
