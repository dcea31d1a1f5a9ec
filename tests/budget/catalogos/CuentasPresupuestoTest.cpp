/*
 * Tests the binding of budget accounts to cost centres. `CuentasCo::Afectables` lists the
 * affectable accounts of a branch; `AsignarCentroCostos` creates or updates one binding row per
 * account with seven stage accounts. `EliminarAsignacion` removes bindings, skipping and naming
 * any account with movements. The concurrency tests cover a row held by another attachment, an
 * `Asignacion` whose `original` or `leidas` no longer match the database, and two real
 * workstations through a database server, each driven by `EstacionCuentas`. A final test covers
 * the search patterns used by the account windows.
 */
#include "budget/catalogos/CatalogosPresupuesto.h"
#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::catalogos;

namespace {

// These ids match the seeded cost centres 'Obras' and 'Mantenimiento' and the seeded account type
// 'Capital'.
constexpr int kCentro = 8501;
constexpr int kOtroCentro = 8502;
constexpr int kTipo = 8601;

// A chart with a branch of three affectable accounts ("6100" and its two children) under a
// title account, one fund with two cost centres and one account type.
class CuentasPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        for (
            const char *sql :
            {"INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6000, '6000', 'Inversión', 'T')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6100, '6000-61', 'Obra pública', 'D')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6101, '6000-61-01', 'Edificación', 'D')",
             "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) "
             "VALUES (6102, '6000-61-02', 'Caminos', 'D')",
             "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (8401, 'Federal', 'FE')",
             "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
             "VALUES (8501, 8401, 'Obras')",
             "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
             "VALUES (8502, 8401, 'Mantenimiento')",
             "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA) "
             "VALUES (8601, 'Capital', 'CA')"})
            test::execCommitted(db(), QString::fromUtf8(sql));
    }
    Database &db() { return companyDatabase(); }

    // Fills an editable table through `Afectables` and converts it with `cuentasDe`. The read
    // transaction is never committed and ends at return.
    QList<CuentaPresupuesto> afectables(int cuentaId)
    {
        rq::catalogos::TablaEditable tabla({});
        Transaction tr(db());
        CuentasCo(tr).Afectables(tabla, cuentaId);
        return cuentasDe(tabla);
    }

    // The seven stage accounts are prefix + "1" to prefix + "7". The checks below show the order:
    // "A1" is stored as CTA_POREJERCER, "A6" as CTA_PRESAPROBADO, "A7" as CTA_PRESMODIFICADO, and
    // "B5" as CTA_PAGADO. The accounts are the three of branch 6100.
    Asignacion asignacion(const QString &prefijo, int centro = kCentro)
    {
        Asignacion a;
        a.centroCostoId = centro;
        a.tipoCuentaId = kTipo;
        a.etapas = {prefijo + "1", prefijo + "2", prefijo + "3", prefijo + "4",
                    prefijo + "5", prefijo + "6", prefijo + "7"};
        for (const CuentaPresupuesto &c : afectables(6100))
            a.cuentas << c.cuentaId;
        return a;
    }

    // A refused binding is never committed; its transaction ends uncommitted when `tr` goes out of
    // scope.
    ResultadoCatalogo asignar(const Asignacion &a)
    {
        Transaction tr(db());
        const ResultadoCatalogo r = AsignarCentroCostos(tr, a);
        if (r.ok)
            tr.commit();
        return r;
    }

    // The condition is pasted into the SQL as written, so callers pass full column tests.
    int cuentas(const QString &condicion = QStringLiteral("1 = 1"))
    {
        return test::firstValue(db(), QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC "
                                                     "WHERE ") +
                                          condicion)
            .asInt();
    }

    // Fills the three placeholders, in order, with the column list, the id and the values. For
    // example, id 8801 with "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID" and "6100, 8502" becomes `INSERT
    // INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID) VALUES
    // (8801, CURRENT_DATE, 6100, 8502)`.
    void movimiento(int id, const char *columnas, const char *valores)
    {
        test::execCommitted(db(), QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, "
                                                 "FECHA, %1) VALUES (%2, CURRENT_DATE, %3)")
                                      .arg(QString::fromUtf8(columnas))
                                      .arg(id)
                                      .arg(QString::fromUtf8(valores)));
    }
};

TEST_F(CuentasPresupuestoTest, ElSubarbolAfectableExcluyeTitulos)
{
    QStringList numeros;
    for (const CuentaPresupuesto &c : afectables(6100))
        numeros << c.cuentaPt;
    // The branch includes 6100 itself and its two children, but not the title account 6000 above
    // it.
    EXPECT_EQ(numeros, (QStringList{"6000-61", "6000-61-01", "6000-61-02"}));
    // A TIPO of 'T' marks a title account, which cannot be chosen; 'D' can.
    EXPECT_FALSE(ValidarCuentaElegida(QStringLiteral("T")).ok);
    EXPECT_EQ(ValidarCuentaElegida(QStringLiteral("T")).mensaje, kMensajeCuentaTitulo);
    EXPECT_TRUE(ValidarCuentaElegida(QStringLiteral("D")).ok);
}

// Binding the branch creates its three rows; binding it again with other stage accounts
// updates the same three rows and creates none.
TEST_F(CuentasPresupuestoTest, AsignarCreaYLuegoActualiza)
{
    ASSERT_TRUE(asignar(asignacion("A")).ok);
    EXPECT_EQ(cuentas(), 3);
    // New rows are stamped with the session user and today's date, start with MODIFICADO = 0, and
    // get a positive id.
    EXPECT_EQ(cuentas("CENTRO_COSTO_ID = 8501 AND TIPO_CUENTA_ID = 8601 AND CTA_POREJERCER = 'A1' "
                      "AND CTA_PRESMODIFICADO = 'A7' AND CTA_PRESAPROBADO = 'A6' "
                      "AND USUARIO_CREADOR = CURRENT_USER AND FECHA_HORA_CREACION = CURRENT_DATE "
                      "AND MODIFICADO = 0 AND CUENTA_CO_AFEC_ID > 0"),
              3);
    // The smallest id is kept so the second binding can be shown to reuse the same rows rather
    // than replace them.
    const int primerId =
        test::firstValue(db(),
                         QStringLiteral("SELECT MIN(CUENTA_CO_AFEC_ID) FROM QZRQ_CUENTAS_CO_AFEC"))
            .asInt();

    Asignacion otra = asignacion("B");
    // A type of 0 is stored as NULL on the updated rows.
    otra.tipoCuentaId = 0;
    ASSERT_TRUE(asignar(otra).ok);
    EXPECT_EQ(cuentas(), 3);
    EXPECT_EQ(cuentas("CTA_PAGADO = 'B5' AND TIPO_CUENTA_ID IS NULL"), 3);
    EXPECT_EQ(test::firstValue(
                  db(), QStringLiteral("SELECT MIN(CUENTA_CO_AFEC_ID) FROM QZRQ_CUENTAS_CO_AFEC"))
                  .asInt(),
              primerId);

    // The same branch bound to the second centre gives three more rows.
    ASSERT_TRUE(asignar(asignacion("C", kOtroCentro)).ok);
    EXPECT_EQ(cuentas(), 6);
}

TEST_F(CuentasPresupuestoTest, SinCentroDeCostosNoSeGuarda)
{
    // A centre of 0 is refused before anything is written, and the focus points at the centre
    // field.
    const ResultadoCatalogo r = asignar(asignacion("A", 0));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje.toStdString(), "Para continuar es necesario indicar el centro de costos "
                                       "que se asignará a las cuentas contables.");
    EXPECT_EQ(r.foco.toStdString(), "CENTRO_COSTOS");
    EXPECT_EQ(cuentas(), 0);
}

// Another workstation holds the last account's row: the lock message, and none of the three
// accounts is written.
TEST_F(CuentasPresupuestoTest, UnaCuentaBloqueadaNoGuardaNada)
{
    test::execCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, "
            "CTA_PAGADO) VALUES (8701, 6102, 8501, 'X')"));
    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction bloqueo(otra);
    Query q(bloqueo, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PAGADO = 'Y' "
                                    "WHERE CUENTA_CO_AFEC_ID = 8701"));
    q.execute();

    // Row 8701 (6102 in 'Obras') is held by the other attachment. The binding of the whole branch
    // fails on it with `kMensajeCuentaEnUso`.
    Transaction tr(db());
    const ResultadoCatalogo r = AsignarCentroCostos(tr, asignacion("A"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.esError);
    EXPECT_EQ(r.mensaje, kMensajeCuentaEnUso);
    // The window's transaction is still usable and holds nothing of the set.
    Query enTransaccion(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC"));
    EXPECT_EQ(enTransaccion.execute().field(0).asInt(), 1);
    // Committing after the refusal keeps only the pre-existing row, still with 'X'.
    tr.commit();
    bloqueo.rollback();
    EXPECT_EQ(cuentas(), 1);
    EXPECT_EQ(cuentas("CTA_PAGADO = 'X'"), 1);
}

// An existing binding: only what the user changed is written; a row changed or removed by
// another workstation since it was shown is refused and nothing is written.
TEST_F(CuentasPresupuestoTest, UnaCuentaAbiertaSoloEscribeLoCambiado)
{
    test::execCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, "
            "CTA_POREJERCER, CTA_PAGADO, TIPO_CUENTA_ID) VALUES (8702, 6102, 8501, 'P', 'G', 8601)"));
    std::optional<CuentaPresupuesto> leida;
    {
        Transaction tr(db());
        // Besides the binding's own columns, the read fills the account number, the fund name and
        // the type name.
        leida = CuentasCoAfec(tr).Leer(8702);
    }
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->cuentaPt.toStdString(), "6000-61-02");
    EXPECT_EQ(leida->nombreFondo.toStdString(), "Federal");
    EXPECT_EQ(leida->nombreTipoCuenta.toStdString(), "Capital");

    Asignacion a;
    a.centroCostoId = kCentro;
    a.tipoCuentaId = leida->tipoCuentaId;
    a.etapas = leida->etapas;
    a.etapas.porEjercer = QStringLiteral("P2");
    a.cuentas = {6102};
    // Setting `original` turns this into an update of an existing row, checked against what was
    // read.
    a.original = leida;

    // Another workstation changes the paid-stage account meanwhile.
    test::execCommitted(
        db(),
        QStringLiteral(
            "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PAGADO = 'OTRA' WHERE CUENTA_CO_AFEC_ID = 8702"));
    // CTA_PAGADO no longer equals the read value 'G', so the update is refused and CTA_POREJERCER
    // stays 'P'.
    ResultadoCatalogo r = asignar(a);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, kMensajeModificado);
    EXPECT_EQ(cuentas("CTA_POREJERCER = 'P'"), 1);

    // Shown again, the change goes through and leaves the other columns as they are.
    test::execCommitted(
        db(),
        QStringLiteral(
            "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PAGADO = 'G' WHERE CUENTA_CO_AFEC_ID = 8702"));
    // With the row matching the read again, only the changed column, CTA_POREJERCER, is written.
    r = asignar(a);
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(cuentas("CTA_POREJERCER = 'P2' AND CTA_PAGADO = 'G' AND TIPO_CUENTA_ID = 8601"), 1);

    test::execCommitted(db(), QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC"));
    // `original` is brought in line with what was written, so the only remaining difference is the
    // missing row. The update is refused and the row is not recreated.
    a.original->etapas = a.etapas;
    r = asignar(a);
    EXPECT_EQ(r.mensaje, kMensajeModificado);
    EXPECT_EQ(cuentas(), 0);
}

// One of three accounts has a movement (as destination, cancelled): two rows go, the third is
// named, and the count says 2. Accounts never bound to the centre are not counted.
TEST_F(CuentasPresupuestoTest, DesasignarConMovimientos)
{
    ASSERT_TRUE(asignar(asignacion("A")).ok);
    // Both centres now bind all three accounts, making six rows.
    ASSERT_TRUE(asignar(asignacion("A", kOtroCentro)).ok);
    // Movement 8801 uses 6100/8502 as its source and 6101/8501 as its destination. It is cancelled
    // ('S') and still blocks removal.
    movimiento(8801,
               "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, CUENTA_DEST_ID, CENTRO_COSTO_DEST_ID, "
               "CANCELADO",
               "6100, 8502, 6101, 8501, 'S'");

    QList<CuentaPresupuesto> lista = afectables(6100);
    Transaction tr(db());
    const ResultadoEliminacion r = EliminarAsignacion(tr, kCentro, lista);
    tr.commit();
    EXPECT_TRUE(r.ok);
    // In 'Obras', 6101 is kept and named, while 6100 and 6102 go, so the count is 2.
    EXPECT_EQ(r.eliminadas, 2);
    EXPECT_EQ(
        r.avisos,
        QStringList{QStringLiteral(
            "La Cuenta Contable:  Edificación tiene movimientos. No es posible eliminarla.")});
    EXPECT_EQ(r.mensajeFinal.toStdString(), "Se elimino: 2 cuenta(s) contable(s) correctamente.");
    EXPECT_EQ(cuentas("CENTRO_COSTO_ID = 8501"), 1);

    // The movement's source pair in the other centre stays; the rest there goes.
    Transaction tr2(db());
    // In 'Mantenimiento', 6100 is the movement's source and stays, while the other two go. Two
    // rows remain in all.
    const ResultadoEliminacion r2 = EliminarAsignacion(tr2, kOtroCentro, lista);
    tr2.commit();
    EXPECT_EQ(r2.eliminadas, 2);
    EXPECT_EQ(r2.avisos.size(), 1);
    EXPECT_EQ(cuentas(), 2);

    // Nothing left to remove: no closing message.
    Transaction tr3(db());
    // The list is reordered to 6101 and 6100. In 'Obras', 6101 is blocked by the movement and 6100
    // is no longer bound, so nothing is counted and no closing message is given.
    const ResultadoEliminacion r3 =
        EliminarAsignacion(tr3, kCentro, lista.mid(1, 1) + lista.mid(0, 1));
    EXPECT_EQ(r3.eliminadas, 0);
    EXPECT_TRUE(r3.mensajeFinal.isEmpty());
}

// One workstation of the budget officer (PRESUPUESTO under the host role, through the server)
// with the binding window of the branch "6000-61" open: its own attachment and transaction,
// and what the window read when it was shown.
class EstacionCuentas
{
public:
    explicit EstacionCuentas(const ConnectParams &params) { m_db.attach(params); }

    // "Nuevo" on the accounts view for the branch, on the centre "Obras".
    void nueva()
    {
        // Each workstation starts its own transaction when the window opens. Everything the window
        // reads comes from that transaction, until it is committed or rolled back.
        m_tr.start();
        m_asignacion = {};
        m_asignacion.centroCostoId = kCentro;
        leer(6100);
    }
    // The branch's existing binding to "Obras", opened from the list.
    void abrir()
    {
        m_tr.start();
        m_asignacion = {};
        // This assumes the binding exists: `field(0)` is read without checking for a row.
        Query id(m_tr, QStringLiteral("SELECT CUENTA_CO_AFEC_ID FROM QZRQ_CUENTAS_CO_AFEC "
                                      "WHERE CUENTA_ID = 6100 AND CENTRO_COSTO_ID = :C"));
        id.bind("C", kCentro).execute();
        m_asignacion.original = CuentasCoAfec(m_tr).Leer(id.field(0).asInt());
        // The editable values start from the row as read, so a save changes only the paid-stage
        // account.
        m_asignacion.centroCostoId = m_asignacion.original->centroCostoId;
        m_asignacion.tipoCuentaId = m_asignacion.original->tipoCuentaId;
        m_asignacion.etapas = m_asignacion.original->etapas;
        leer(6100);
    }
    // "Guardar" with `pagado` typed as the paid-stage account (a new binding types all seven
    // from `pagado`): the rows written, then committed.
    ResultadoCatalogo guardar(const QString &pagado)
    {
        const ResultadoCatalogo r = escribir(pagado);
        if (r.ok)
            m_tr.commit();
        return r;
    }
    // The rows of "Guardar" written, not yet committed.
    ResultadoCatalogo escribir(const QString &pagado)
    {
        // A new binding has no `original`, so all seven stages are typed from `pagado`. An
        // existing binding keeps its read stages except the paid one.
        if (!m_asignacion.original)
            m_asignacion.etapas = {pagado, pagado, pagado, pagado, pagado, pagado, pagado};
        m_asignacion.etapas.pagado = pagado;
        return AsignarCentroCostos(m_tr, m_asignacion);
    }
    void confirmar() { m_tr.commit(); }
    // "Eliminar" on the opened binding.
    void eliminar()
    {
        rq::catalogos::TablaEditable tabla({});
        CuentasCo(m_tr).Afectables(tabla, 6100);
        // Removal lists the branch again through this workstation's transaction and then commits.
        ASSERT_TRUE(EliminarAsignacion(m_tr, kCentro, cuentasDe(tabla)).ok);
        m_tr.commit();
    }
    void salir()
    {
        // A refused save leaves the transaction active, so leaving the window rolls it back.
        if (m_tr.active())
            m_tr.rollback();
    }

private:
    void leer(int cuentaId)
    {
        rq::catalogos::TablaEditable tabla({});
        CuentasCo(m_tr).Afectables(tabla, cuentaId);
        for (const CuentaPresupuesto &c : cuentasDe(tabla))
            m_asignacion.cuentas << c.cuentaId;
        // `leidas` records the bindings the window saw when it read the branch. A later save is
        // refused when the database no longer matches it.
        m_asignacion.leidas = LeerAsignaciones(m_tr, m_asignacion.cuentas);
    }

    Database m_db;
    // `m_tr` is declared after `m_db` because it is built from it. It is started only in `nueva`
    // or `abrir`, after the constructor has attached.
    Transaction m_tr{m_db};
    Asignacion m_asignacion;
};

// Two budget officers binding the branch to one cost centre from two workstations.
class DosEstacionesCuentasTest : public CuentasPresupuestoTest
{
protected:
    test::TestServer server = test::testServer();

    // Without a configured server, SetUp stops after seeding and the test is skipped by
    // `RQ_REQUIRE_SERVER`.
    void SetUp() override
    {
        CuentasPresupuestoTest::SetUp();
        if (!server.configured())
            return;
        // The PRESUPUESTO user is created or reused on the server, and its password is returned
        // for the connections.
        m_clave = test::ensureServerUser(server, QStringLiteral("PRESUPUESTO"));
        db().detach(); // the server opens the company now
    }

    // Connects through the server path as PRESUPUESTO under the role `USUARIO_CORVANTA`.
    ConnectParams presupuesto() const
    {
        ConnectParams p;
        p.path = server.remotePath(companyPath());
        p.user = QStringLiteral("PRESUPUESTO");
        p.password = m_clave;
        p.role = QStringLiteral("USUARIO_CORVANTA");
        return p;
    }

    // The paid-stage accounts of the bound accounts of the branch in "Obras", by account.
    std::string pagadas()
    {
        Database d;
        d.attach(presupuesto());
        // A fresh attachment with a read-committed, read-only transaction sees only committed
        // rows. The paid-stage values are joined with commas in account order, for example
        // "A,A,A", and no rows give an empty string.
        Transaction tr(d, Transaction::Mode::ReadCommittedReadOnly);
        Query q(tr, QStringLiteral("SELECT CTA_PAGADO FROM QZRQ_CUENTAS_CO_AFEC "
                                   "WHERE CENTRO_COSTO_ID = :C ORDER BY CUENTA_ID"));
        q.bind("C", kCentro).execute();
        QStringList v;
        for (; !q.eof(); q.next())
            v << q.field(0).asString();
        return v.join(u',').toStdString();
    }

private:
    QString m_clave;
};

TEST_F(DosEstacionesCuentasTest, UnaVentanaViejaNoPisaLoQueGuardoLaOtra)
{
    RQ_REQUIRE_SERVER(server);
    struct Caso
    {
        const char *nombre;
        std::function<void(EstacionCuentas &, EstacionCuentas &)> pasos;
        std::string pagadas; // CTA_PAGADO of the branch's three accounts afterwards
    };
    const auto mensaje = [](const ResultadoCatalogo &r) { return r.mensaje.toStdString(); };
    // In every case the expected result is what the first workstation committed, except when the
    // second workstation's window was opened after that commit.
    const std::vector<Caso> casos = {
        {"both bind the pair at once: the second meets the first's uncommitted binding, "
         "then its stale window is refused",
         [&](EstacionCuentas &a, EstacionCuentas &b) {
             a.nueva();
             b.nueva();
             // The first workstation's rows are written but not committed. The second meets them
             // and gets the in-use error.
             ASSERT_TRUE(a.escribir("A").ok);
             ResultadoCatalogo r = b.guardar("B");
             EXPECT_FALSE(r.ok);
             EXPECT_TRUE(r.esError);
             EXPECT_EQ(mensaje(r), kMensajeCuentaEnUso.toStdString());
             a.confirmar();
             // After the first workstation commits, the second's retry finds rows that were not in
             // its `leidas` and is refused as stale.
             r = b.guardar("B");
             EXPECT_EQ(mensaje(r), kMensajeModificado.toStdString());
             b.salir();
         },
         "A,A,A"},
        {"the first binds and commits before the second saves",
         [&](EstacionCuentas &a, EstacionCuentas &b) {
             a.nueva();
             b.nueva();
             ASSERT_TRUE(a.guardar("A").ok);
             EXPECT_EQ(mensaje(b.guardar("B")), kMensajeModificado.toStdString());
             b.salir();
         },
         "A,A,A"},
        {"a window opened after the first's binding binds again over it",
         [&](EstacionCuentas &a, EstacionCuentas &b) {
             a.nueva();
             ASSERT_TRUE(a.guardar("A").ok);
             // The second window reads the branch after the commit. Its save updates the existing
             // rows to 'B'.
             b.nueva();
             const ResultadoCatalogo r = b.guardar("B");
             EXPECT_TRUE(r.ok) << mensaje(r);
         },
         "B,B,B"},
        {"an existing binding changed on one workstation while open on the other",
         [&](EstacionCuentas &a, EstacionCuentas &b) {
             a.nueva();
             ASSERT_TRUE(a.guardar("A").ok);
             a.abrir();
             b.abrir();
             ASSERT_TRUE(a.guardar("A2").ok);
             EXPECT_EQ(mensaje(b.guardar("B2")), kMensajeModificado.toStdString());
             b.salir();
         },
         "A2,A2,A2"},
        {"a binding removed on one workstation while open on the other",
         [&](EstacionCuentas &a, EstacionCuentas &b) {
             a.nueva();
             ASSERT_TRUE(a.guardar("A").ok);
             a.abrir();
             b.abrir();
             // The second window holds an `original` for a row that is now gone, so its save is
             // refused and nothing is recreated.
             a.eliminar();
             EXPECT_EQ(mensaje(b.guardar("B2")), kMensajeModificado.toStdString());
             b.salir();
         },
         ""},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        {
            // Each case starts from an empty binding table, cleared as SYSDBA without a role.
            Database admin;
            ConnectParams p = presupuesto();
            p.user = QStringLiteral("SYSDBA");
            p.password = server.sysdbaPassword;
            p.role.clear();
            admin.attach(p);
            test::execCommitted(admin, QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC"));
        }
        {
            // The workstations are scoped so their connections end, and anything uncommitted is
            // dropped, before `pagadas` checks the committed result.
            EstacionCuentas a(presupuesto());
            EstacionCuentas b(presupuesto());
            caso.pasos(a, b);
        }
        EXPECT_EQ(pagadas(), caso.pagadas);
    }
}

TEST(PatronesBusqueda, CuentasYCuentasDePresupuesto)
{
    // The accounts pattern always matches: an empty text gives "%", and any other text is matched
    // anywhere in the number.
    EXPECT_EQ(PatronCuentas(QString()).toStdString(), "%");
    EXPECT_EQ(PatronCuentas(QStringLiteral("61")).toStdString(), "%61%");
    struct Caso
    {
        const char *texto;
        bool cualquierPosicion;
        const char *patron; // null: finds nothing
    };
    // The budget-accounts pattern is null for an empty text whatever the position flag, so the
    // search finds nothing. Otherwise it is a prefix ("6000%") or a match anywhere ("%61%").
    const Caso casos[] = {
        {"", false, nullptr}, {"", true, nullptr}, {"6000", false, "6000%"}, {"61", true, "%61%"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const Value p = PatronCuentasPresupuesto(QString::fromUtf8(c.texto), c.cualquierPosicion);
        EXPECT_EQ(p.isNull(), c.patron == nullptr);
        if (c.patron)
            EXPECT_EQ(p.asString().toStdString(), c.patron);
    }
}

} // namespace
