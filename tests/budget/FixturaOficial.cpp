/*
 * Builds the shared setup for the budget-officer tests: it seeds a small ledger into the company
 * database, then opens two server connections, SYSDBA for setup and checks, and the officer's own
 * for the module under test. SetUp does the seeding on the local database and detaches it before
 * any server connection is opened. The helpers all run through the SYSDBA connection. exec commits
 * each statement, scalar reads the first field, and figura and setPreferencia build on those two.
 * TearDown clears the module instance before the base teardown runs.
 */
#include "tests/budget/FixturaOficial.h"

#include "budget/movimientos/ReglasMovimientos.h"

namespace rq::test {

namespace {

// Rows run in dependency order: each FONDO_ID, CUENTA_ID and CENTRO_COSTO_ID refers to a row
// inserted above it.
const char *const kLedger[] = {
    "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9000, 'Fondo general', 'FG')",
    "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9010, 'Fondo estatal', 'FE')",
    "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO) "
    "VALUES (9001, 9000, 'Administración', 'ADM')",
    "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO) "
    "VALUES (9002, 9000, 'Obras', 'OBR')",
    "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO) "
    "VALUES (9003, 9010, 'Estatal', 'EST')",
    "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) "
    "VALUES (7202, '5100-01', '5100-01', 'Materiales', 'D')",
    "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) "
    "VALUES (7203, '5100-02', '5100-02', 'Servicios', 'D')",
    "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) "
    "VALUES (7204, '5100-03', '5100-03', 'Equipo', 'D')",
    "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
    "VALUES (9101, 7202, 9001)",
    "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
    "VALUES (9102, 7203, 9001)",
    "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
    "VALUES (9103, 7202, 9002)",
    "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
    "VALUES (9104, 7204, 9003)",
};

// Binds each pair by name in list order; an empty list binds nothing.
void bindAll(Query &q, const QList<QPair<QString, Value>> &params)
{
    for (const auto &p : params)
        q.bind(p.first, p.second);
}

} // namespace

void PresupuestoOficialTest::SetUp()
{
    ModuleDatabaseTest::SetUp();
    // With no server, setup stops here and listo stays false, so RQ_OFICIAL stops the test.
    if (!server.configured())
        return;
    {
        Database &local = companyDatabase();
        // All ledger rows go in one transaction, committed before AsegurarTiposMovtos works on the
        // same database.
        Transaction tr(local);
        for (const char *sql : kLedger)
            Query(tr, QString::fromUtf8(sql)).execute();
        tr.commit();
        ASSERT_TRUE(presupuesto::movimientos::AsegurarTiposMovtos(local).ok);
        local.detach(); // the server opens the company now
    }
    // The password kept here is what oficial() hands out for every officer connection.
    m_clave = ensureServerUser(server, QStringLiteral("PRESUPUESTO"));
    ConnectParams sysdba;
    sysdba.path = server.remotePath(companyPath());
    sysdba.user = QStringLiteral("SYSDBA");
    sysdba.password = server.sysdbaPassword;
    admin.attach(sysdba);
    // The module works through the officer's connection and role, not SYSDBA's.
    modulo.IBDatabase1.attach(oficial());
    // Id 4 is the USUARIO_ID that otorgar writes rights for.
    modulo.setUsuario(4, QStringLiteral("PRESUPUESTO"));
    modulo.FechaIniPeriodo = QDate(2025, 1, 1);
    modulo.FechaFinPeriodo = QDate(2025, 12, 31);
    Modulo::setInstance(&modulo);
    // Reached only after every step above; a failed ASSERT returns early and leaves it false.
    listo = true;
}

void PresupuestoOficialTest::TearDown()
{
    // The instance is cleared first so no global pointer to the member modulo survives the
    // teardown.
    Modulo::setInstance(nullptr);
    ModuleDatabaseTest::TearDown();
}

ConnectParams PresupuestoOficialTest::oficial() const
{
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("PRESUPUESTO");
    p.password = m_clave;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    return p;
}

void PresupuestoOficialTest::otorgar(const QStringList &claves)
{
    for (const QString &clave : claves)
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (4, :C)"),
             {{QStringLiteral("C"), clave}});
}

void PresupuestoOficialTest::exec(const QString &sql, const QList<QPair<QString, Value>> &params)
{
    // Each call gets its own committed transaction, so scalar and the officer's connection see the
    // change.
    Transaction tr(admin);
    Query q(tr, sql);
    bindAll(q, params);
    q.execute();
    tr.commit();
}

Value PresupuestoOficialTest::scalar(const QString &sql,
                                     const QList<QPair<QString, Value>> &params)
{
    Transaction tr(admin);
    Query q(tr, sql);
    bindAll(q, params);
    q.execute();
    return q.field(0);
}

// The pair picks one budget account, e.g. 7202 with 9002 reads the row inserted as 9103.
Decimal PresupuestoOficialTest::figura(int cuentaId, int centroCostoId, const QString &columna)
{
    // The column comes from the test itself.
    return scalar(QStringLiteral("SELECT %1 FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = :C AND "
                                 "CENTRO_COSTO_ID = :CC")
                      .arg(columna),
                  {{QStringLiteral("C"), cuentaId}, {QStringLiteral("CC"), centroCostoId}})
        .asDecimal();
}

void PresupuestoOficialTest::setPreferencia(const QString &nombre, const QString &valor)
{
    // Deleting first leaves one row per name when a name is set twice, holding the last value.
    exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"),
         {{QStringLiteral("N"), nombre}});
    exec(QStringLiteral(
             "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"),
         {{QStringLiteral("N"), nombre}, {QStringLiteral("V"), valor}});
}

} // namespace rq::test
