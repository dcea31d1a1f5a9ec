/*
 * Google Test cases for the budget-movement rules: saving, validating, editing, cancelling,
 * listing and consulting movements against an official test database. Every fixture test starts
 * with RQ_OFICIAL() and then builds its state one save at a time, so later rows of a case table
 * depend on the rows before them. Writes go through modulo.IBDatabase1 in the way the window does,
 * while checks read through the admin connection or the fixture's figura and scalar helpers. One
 * test (ReglaTraspasoTest) calls the centre-and-fund rule directly and needs no database.
 */
#include "budget/motor/MotorPresupuesto.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "budget/movimientos/SolicitudesCuenta.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "tests/budget/FixturaOficial.h"

#include <functional>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::movimientos;

namespace {

// Four account and cost-centre pairs: A and B share a centre, A and C share an account, and D lies
// in another centre and fund per the trailing comments.
const ParCuenta kA{7202, 9001}; // Materiales, Administración (FG)
const ParCuenta kB{7203, 9001}; // Servicios, Administración (FG)
const ParCuenta kC{7202, 9002}; // Materiales, Obras (FG)
const ParCuenta kD{7204, 9003}; // Equipo, Estatal (FE)
// The period every rule is checked against; both ends are inclusive, as the date cases below show.
const Periodo k2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};

// Parses a literal such as "500.01" into a Decimal, so amounts are exact and never pass through
// floating point.
Decimal d(const char *texto)
{
    return Decimal::parse(QString::fromLatin1(texto));
}

// Finds the fixed movement type whose clave matches, such as "TD".
TipoMovimiento tipo(const char *clave)
{
    for (const TipoMovimiento &t : TiposFijos()) {
        if (t.clave == QLatin1String(clave))
            return t;
    }
    // An unknown clave gives a default-constructed type instead of failing here.
    return {};
}

class MovimientosTest : public test::PresupuestoOficialTest
{
protected:
    // Builds a capture with the note "Nota", an empty destination unless one is given, and a date
    // of 2 March 2025, which lies inside k2025.
    CapturaMovimiento captura(const char *clave, const ParCuenta &origen, const char *importe,
                              const ParCuenta &destino = {}, QDate fecha = QDate(2025, 3, 2))
    {
        return {tipo(clave), fecha, origen, destino, d(importe), QStringLiteral("Nota")};
    }

    // Saves on a transaction of its own as the window does: rule, save, commit.
    ResultadoReglaMovimientos guardar(const CapturaMovimiento &c, int *id = nullptr)
    {
        Transaction tr(modulo.IBDatabase1);
        // Runs the rule checks and the save together; when id is given, the new movement's id is
        // written to it.
        const ResultadoReglaMovimientos r = GuardarMovimiento(tr, c, k2025, id);
        // Commits only when the rules passed, so a refused capture leaves no committed row behind.
        if (r.ok)
            tr.commit();
        return r;
    }

    Decimal presupuesto(const ParCuenta &par)
    {
        // Reads through the separate admin connection, so it sees only what the saves have
        // committed.
        Transaction tr(admin);
        return presupuesto::CalcularCuenta(tr, par.cuentaId, par.centroCostoId, k2025.inicio,
                                           k2025.fin)
            .presupuesto;
    }

    // Joins five stored figures with two decimals each, in the order of the Caso comments, e.g.
    // "1000.00 0.00 0.00 1000.00 1000.00".
    std::string figuras(const ParCuenta &par)
    {
        QStringList v;
        for (const char *c : {"EGRESOS_APROBADO", "AMPLIACIONES", "REDUCCIONES", "MODIFICADO",
                              "SALDO_FINAL"})
            v << figura(par.cuentaId, par.centroCostoId, QString::fromLatin1(c)).toString(2);
        return v.join(u' ').toStdString();
    }

    // Runs a scalar SQL count and returns it as an int.
    int contar(const QString &sql) { return scalar(sql).asInt(); }
};

// Each type stores its amounts with its signs, and the engine's figures of both accounts are
// stored by the same save.
TEST_F(MovimientosTest, SignosDeCadaTipoYFigurasDelMotor)
{
    RQ_OFICIAL();
    struct Caso
    {
        const char *clave;
        ParCuenta origen;
        const char *importe;
        ParCuenta destino;
        const char *fte;  // IMPORTE_CUENTA_FTE stored
        const char *dest; // IMPORTE_CUENTA_DEST stored
        bool conDestino;
        // approved, increases, decreases, modified, final balance of A, then of B
        std::string figurasA;
        std::string figurasB;
        const char *presupuestoA; // every live movement of A, signed (never stored)
        const char *presupuestoB;
    };
    // The rows share one database and run in order, so each row's figures include the earlier
    // rows. After PI 1000, AU 200 and DI 250, A is 950. The TD of 100 then brings REDUCCIONES to
    // -350 and A to 850, and gives B 100. The TA of 40 stores +40 on A and -40 on B. That changes
    // only the signed totals (850+40=890, 100-40=60), not the stored figures.
    const Caso casos[] = {
        {"PI", kA, "1000", {}, "1000.00", "0.00", false, "1000.00 0.00 0.00 1000.00 1000.00",
         "0.00 0.00 0.00 0.00 0.00", "1000.00", "0.00"},
        {"AU", kA, "200", {}, "200.00", "0.00", false, "1000.00 200.00 0.00 1200.00 1200.00",
         "0.00 0.00 0.00 0.00 0.00", "1200.00", "0.00"},
        {"DI", kA, "250", {}, "-250.00", "0.00", false, "1000.00 200.00 -250.00 950.00 950.00",
         "0.00 0.00 0.00 0.00 0.00", "950.00", "0.00"},
        {"TD", kA, "100", kB, "-100.00", "100.00", true, "1000.00 200.00 -350.00 850.00 850.00",
         "0.00 100.00 0.00 100.00 100.00", "850.00", "100.00"},
        // A "+-" transfer moves the signed totals only; neither modified budget changes.
        {"TA", kA, "40", kB, "40.00", "-40.00", true, "1000.00 200.00 -350.00 850.00 850.00",
         "0.00 100.00 0.00 100.00 100.00", "890.00", "60.00"},
    };
    // Grants both permission keys the fixture takes, so every type, PI included, can be saved.
    otorgar({"418", "175"});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.clave);
        // Filled by guardar with the saved movement's id, which the query below reads back.
        int id = 0;
        const ResultadoReglaMovimientos r =
            guardar(captura(c.clave, c.origen, c.importe, c.destino), &id);
        ASSERT_TRUE(r.ok) << r.mensajes.join(u'|').toStdString();
        // A fresh admin transaction per row reads the row just committed by guardar.
        Transaction tr(admin);
        Query q(tr, QStringLiteral("SELECT * FROM QZRQ_MOVIMIENTOS WHERE MOVIMIENTO_ID = :ID"));
        q.bind("ID", id).execute();
        EXPECT_EQ(q.field("IMPORTE_CUENTA_FTE").asDecimal().toString(2).toStdString(), c.fte);
        EXPECT_EQ(q.field("IMPORTE_CUENTA_DEST").asDecimal().toString(2).toStdString(), c.dest);
        // Destination columns are null for single-account types and filled for transfers.
        EXPECT_EQ(q.field("CUENTA_DEST_ID").isNull(), !c.conDestino);
        EXPECT_EQ(q.field("CENTRO_COSTO_DEST_ID").isNull(), !c.conDestino);
        EXPECT_EQ(q.field("CANCELADO").asString(), QStringLiteral("N"));
        EXPECT_EQ(q.field("DESCRIPCION").asString(), QStringLiteral("Nota"));
        EXPECT_EQ(q.field("USUARIO_CREADOR").asString(), QStringLiteral("PRESUPUESTO"));
        EXPECT_EQ(figuras(kA), c.figurasA);
        EXPECT_EQ(figuras(kB), c.figurasB);
        // The signed budget is computed from the live movements at read time, unlike the figures
        // read by figuras.
        EXPECT_EQ(presupuesto(kA).toString(2).toStdString(), c.presupuestoA);
        EXPECT_EQ(presupuesto(kB).toString(2).toStdString(), c.presupuestoB);
    }
}

TEST_F(MovimientosTest, PermisosYFechaAntesDePreguntar)
{
    RQ_OFICIAL();
    const CapturaMovimiento au = captura("AU", kA, "10");
    // With no permission granted, even an increase is refused with the no-permission message.
    EXPECT_EQ(ValidarCaptura(modulo, au, k2025).mensajes, QStringList{kSinPermisoNuevo});
    otorgar({"418"});
    EXPECT_TRUE(ValidarCaptura(modulo, au, k2025).ok);
    // The "418" grant alone lets an AU pass, but a PI still needs a permission of its own.
    EXPECT_EQ(ValidarCaptura(modulo, captura("PI", kA, "10"), k2025).mensajes,
              QStringList{kSinPermisoInicial});
    // Both ends of the period and of the description, and just beyond each.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Caso
    {
        QDate fecha;
        QString descripcion;
        QString mensaje; // empty: passes
        const char *foco;
    };
    // Covers the last day before the period, the first and last days inside it, and the first day
    // after. The description rows put kLargoDescripcionMovimiento - 1 and then
    // kLargoDescripcionMovimiento plain characters before the emoji. The first passes, the second
    // fails, and foco names the field to focus.
    const Caso casos[] = {
        {QDate(2024, 12, 31), QStringLiteral("Nota"), kFechaFueraDePeriodo, "FECHA"},
        {QDate(2025, 1, 1), QStringLiteral("Nota"), {}, ""},
        {QDate(2025, 12, 31), QStringLiteral("Nota"), {}, ""},
        {QDate(2026, 1, 1), QStringLiteral("Nota"), kFechaFueraDePeriodo, "FECHA"},
        {QDate(2025, 3, 2), QString(kLargoDescripcionMovimiento - 1, u'x') + emoji, {}, ""},
        {QDate(2025, 3, 2), QString(kLargoDescripcionMovimiento, u'x') + emoji, kDescripcionLarga,
         "DESCRIPCION"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString() + " " +
                     std::to_string(c.descripcion.size()));
        CapturaMovimiento m = captura("AU", kA, "10", {}, c.fecha);
        m.descripcion = c.descripcion;
        const ResultadoReglaMovimientos r = ValidarCaptura(modulo, m, k2025);
        EXPECT_EQ(r.ok, c.mensaje.isEmpty());
        EXPECT_EQ(r.mensajes.value(0), c.mensaje);
        EXPECT_EQ(r.foco, QString::fromLatin1(c.foco));
    }
}

// The cost-centre and fund rules of a transfer by the two preferences.
TEST(ReglaTraspasoTest, CentrosYFondos)
{
    // Takes the centre preference, the fund preference and the origin and destination centre and
    // fund ids, and reports one message or none.
    struct Caso
    {
        const char *centros;
        const char *fondos;
        int centroO, fondoO, centroD, fondoD;
        QString mensaje; // empty: passes
    };
    // Read from the cases: "N" or an empty preference requires the same centre, "S" requires a
    // different one, and "G" allows either; the fund letters work the same way. With centres "N"
    // and funds "S", a pair in the same centre and fund still passes. With centres "G", the fund
    // rule is applied to it and returns kMismoFondo.
    const Caso casos[] = {
        {"N", "S", 1, 10, 1, 10, {}},
        {"N", "N", 1, 10, 2, 10, kDistintosCentros},
        {"", "G", 1, 10, 2, 20, kDistintosCentros},
        {"S", "N", 1, 10, 1, 10, kMismoCentro},
        {"S", "N", 1, 10, 2, 10, {}},
        {"S", "N", 1, 10, 2, 20, kDistintosFondos},
        {"S", "S", 1, 10, 2, 20, {}},
        {"S", "S", 1, 10, 2, 10, kMismoFondo},
        {"S", "G", 1, 10, 2, 20, {}},
        {"G", "N", 1, 10, 1, 10, {}},
        {"G", "S", 1, 10, 1, 10, kMismoFondo},
        {"G", "G", 1, 10, 3, 30, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.centros) + "/" + c.fondos);
        const ResultadoReglaMovimientos r =
            ValidarCentrosYFondos(QString::fromLatin1(c.centros), QString::fromLatin1(c.fondos),
                                  c.centroO, c.fondoO, c.centroD, c.fondoD);
        EXPECT_EQ(r.ok, c.mensaje.isEmpty());
        EXPECT_EQ(r.mensajes.value(0), c.mensaje);
    }
}

// The balance test reads the account that loses budget: the origin of a "Traspaso de menos",
// the destination of a "Traspaso de mas"; centre and fund rules apply through the preferences.
TEST_F(MovimientosTest, ElSaldoQueSePruebaEsElDeLaCuentaQuePierde)
{
    RQ_OFICIAL();
    otorgar({"418", "175"});
    // After these two saves only B and D have budget: 300 and 500.
    ASSERT_TRUE(guardar(captura("PI", kB, "300")).ok); // A has nothing, B 300
    ASSERT_TRUE(guardar(captura("PI", kD, "500")).ok);
    struct Caso
    {
        const char *nombre;
        CapturaMovimiento captura;
        QStringList mensajes; // empty: saved
    };
    // The rows run in order against the same data. The TA of 50 takes from its destination B, and,
    // as the first test shows, it leaves B's final balance at 300. The TD of 300 therefore still
    // fits and brings B to 0, so the TA of 1 then fails. A zero TD from B at exactly 0 reports
    // only the zero-amount message. A TD from A to C crosses centres under the default rule.
    const Caso casos[] = {
        {"TD out of A, which has nothing", captura("TD", kA, "50", kB), {kSaldoInsuficiente}},
        {"TA takes from B, which has 300", captura("TA", kA, "50", kB), {}},
        {"TD out of B up to its whole balance", captura("TD", kB, "300", kA), {}},
        {"TA from B, which has nothing left", captura("TA", kA, "1", kB), {kSaldoInsuficiente}},
        {"a zero transfer from an account with nothing", captura("TD", kB, "0", kA),
         {kImporteTraspasoCero}},
        {"another cost centre with the default rule", captura("TD", kA, "1", kC),
         {kDistintosCentros}},
        {"a zero increase", captura("AU", kA, "0"), {kImporteCero}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoReglaMovimientos r = guardar(c.captura);
        EXPECT_EQ(r.mensajes, c.mensajes);
        EXPECT_EQ(r.ok, c.mensajes.isEmpty());
    }
    // Two PIs, the TA of 50 and the TD of 300: the four refused captures were not committed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")), 4);

    // Between funds once the preferences allow it; a zero transfer out of an account whose
    // balance is below 0 gives both messages.
    setPreferencia(QStringLiteral("PERM_TRASP_CENTROS_COSTOS"), QStringLiteral("S"));
    // Lets transfers cross centres and requires them to cross funds, so the D to A transfer (FE to
    // FG) now passes.
    setPreferencia(QStringLiteral("PERM_TRASP_TIPO_FONDOS"), QStringLiteral("S"));
    EXPECT_TRUE(guardar(captura("TD", kD, "100", kA)).ok);
    // A and C differ in centre but are both FG, so the fund rule refuses the transfer even though
    // A has balance.
    EXPECT_EQ(guardar(captura("TD", kA, "10", kC)).mensajes, QStringList{kMismoFondo});
    ASSERT_TRUE(guardar(captura("DI", kC, "20")).ok);
    // C had nothing, so the DI of 20 leaves it at -20. A zero transfer from there gets both
    // messages, in this order, unlike the zero transfer from B at exactly 0 above.
    EXPECT_EQ(guardar(captura("TD", kC, "0", kD)).mensajes,
              (QStringList{kImporteTraspasoCero, kSaldoInsuficiente}));
}

// Saving, editing and cancelling each leave exactly one audit row with what the movement held
// after the change.
TEST_F(MovimientosTest, BitacoraDeCadaCambio)
{
    RQ_OFICIAL();
    otorgar({"418", "175"});
    ASSERT_TRUE(guardar(captura("PI", kA, "500")).ok);
    int id = 0;
    ASSERT_TRUE(guardar(captura("TD", kA, "100", kB), &id).ok);
    {
        Transaction tr(modulo.IBDatabase1);
        // Lists A's movements for the period: the PI and the TD, in that order.
        const std::vector<Row> filas = ListarMovimientosPeriodo(tr, kA, k2025);
        ASSERT_EQ(filas.size(), 2u);
        // The second row is the transfer; the assertion on its id guards the index.
        const Row &fila = filas.at(1);
        ASSERT_EQ(fila["MOVIMIENTO_ID"].asInt(), id);
        const ResultadoReglaMovimientos r = ModificarMovimiento(
            tr, MovimientoDeFila(fila), TipoDeFila(fila), QDate(2025, 4, 1), d("120"), k2025);
        ASSERT_TRUE(r.ok) << r.mensajes.join(u'|').toStdString();
        tr.commit();
        // The commit above leaves tr usable, and the test goes on to cancel in it by id alone.
        ASSERT_TRUE(CancelarMovimiento(tr, id, k2025).ok);
        tr.commit();
    }
    Transaction tr(admin);
    Query q(tr, QStringLiteral("SELECT * FROM QZRQ_BITACORA_MOVIMIENTOS WHERE MOVIMIENTO_ID = "
                               ":ID ORDER BY BITACORA_MOVIMIENTO_ID"));
    QStringList filas;
    for (q.bind("ID", id).execute(); !q.eof(); q.next()) {
        EXPECT_GT(q.field("BITACORA_MOVIMIENTO_ID").asInt(), 0);
        EXPECT_EQ(q.field("USUARIO").asString(), QStringLiteral("PRESUPUESTO"));
        EXPECT_EQ(q.field("TIPO_MOVTO_ID").asInt(), 3122);
        filas << QStringList{q.field("ACCION").asString(), formats::date(q.field("FECHA").asDate()),
                             q.field("CUENTA_FTE_ID").asString(),
                             q.field("IMPORTE_CUENTA_FTE").asDecimal().toString(2),
                             q.field("CUENTA_DEST_ID").asString(),
                             q.field("IMPORTE_CUENTA_DEST").asDecimal().toString(2),
                             q.field("CANCELADO").asString()}
                      .join(u' ');
    }
    // The audit rows keep the stored signs (-100 on the origin, +100 on the destination). The edit
    // row holds the new date and amount, and the cancel row repeats them with CANCELADO S. FECHA
    // is printed as dd/MM/yyyy by formats::date.
    EXPECT_EQ(filas, (QStringList{"I 02/03/2025 7202 -100.00 7203 100.00 N",
                                  "E 01/04/2025 7202 -120.00 7203 120.00 N",
                                  "C 01/04/2025 7202 -120.00 7203 120.00 S"}));
    // The initial budget's own save logged one row too; a period start's would not.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_BITACORA_MOVIMIENTOS")), 4);
    // Cancelled: the figures are back.
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("500"));
    // With the TD cancelled, B's final balance returns to 0, because a cancelled movement no
    // longer counts.
    EXPECT_EQ(figura(7203, 9001, QStringLiteral("SALDO_FINAL")), d("0"));
}

// A save, an edit and a cancellation are each one savepoint: when the audit row cannot be
// written, the transaction, still open, holds nothing of the step, neither the movement's
// change nor figures stored from it.
TEST_F(MovimientosTest, SinBitacoraNoQuedaNadaDelPaso)
{
    RQ_OFICIAL();
    otorgar({"418"});
    int id = 0;
    ASSERT_TRUE(guardar(captura("AU", kA, "500"), &id).ok);
    // An exception plus a BEFORE INSERT trigger on the audit table make every audit write fail
    // from here on.
    exec(QStringLiteral("CREATE EXCEPTION PRUEBA_SIN_BITACORA 'sin bitacora'"));
    exec(QStringLiteral("GRANT USAGE ON EXCEPTION PRUEBA_SIN_BITACORA TO PUBLIC"));
    exec(QStringLiteral("CREATE TRIGGER PRUEBA_SIN_BITACORA_BI FOR QZRQ_BITACORA_MOVIMIENTOS "
                        "BEFORE INSERT AS BEGIN EXCEPTION PRUEBA_SIN_BITACORA; END"));
    struct Caso
    {
        const char *nombre;
        std::function<ResultadoReglaMovimientos(Transaction &)> paso;
    };
    const Caso casos[] = {
        {"guardar", [&](Transaction &tr) {
             return GuardarMovimiento(tr, captura("AU", kA, "100"), k2025);
         }},
        {"modificar", [&](Transaction &tr) {
             const std::vector<Row> filas = ListarMovimientosPeriodo(tr, kA, k2025);
             return ModificarMovimiento(tr, MovimientoDeFila(filas.at(0)), TipoDeFila(filas.at(0)),
                                        QDate(2025, 4, 1), d("700"), k2025);
         }},
        {"cancelar", [&](Transaction &tr) { return CancelarMovimiento(tr, id, k2025); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Transaction tr(modulo.IBDatabase1);
        // Starting the transaction before the step lets active() afterwards show whether the
        // failure ended it.
        tr.start();
        EXPECT_THROW(c.paso(tr), DbError);
        // The step threw, yet the outer transaction stays open; only the step's work must be gone.
        ASSERT_TRUE(tr.active());
        Query q(tr, QStringLiteral(
                        "SELECT (SELECT LIST(IMPORTE_CUENTA_FTE || ' ' || CANCELADO || ' ' || "
                        "FECHA) FROM QZRQ_MOVIMIENTOS) || ' / ' || SALDO_FINAL FROM "
                        "QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7202 AND CENTRO_COSTO_ID = 9001"));
        q.execute();
        // Only the original AU row is present, unchanged in amount, flag and date, and A's final
        // balance is still 500. So neither a new row, an edit nor a cancellation, nor their
        // figures, survived.
        EXPECT_EQ(q.field(0).asString().toStdString(), "500.00 N 2025-03-02 / 500.00");
        q.close();
        // The rollback keeps each case's attempt from reaching the next case.
        tr.rollback();
    }
    // The trigger is dropped, so later audit writes in the shared database can succeed again.
    exec(QStringLiteral("DROP TRIGGER PRUEBA_SIN_BITACORA_BI"));
}

// An edit stays inside the period, is neither 0 nor more than the losing account holds (what
// the movement took before given back), and refuses a movement another workstation changed.
TEST_F(MovimientosTest, ModificarValidaPeriodoImporteYSaldo)
{
    RQ_OFICIAL();
    otorgar({"418", "175"});
    ASSERT_TRUE(guardar(captura("PI", kA, "500")).ok);
    int id = 0;
    ASSERT_TRUE(guardar(captura("TD", kA, "100", kB), &id).ok);
    Transaction tr(modulo.IBDatabase1);
    const std::vector<Row> filas = ListarMovimientosPeriodo(tr, kA, k2025);
    const Row &fila = filas.at(1);
    // A copy of the row as first read, standing for the window's copy; it is reused after the row
    // changes.
    const Movimiento leido = MovimientoDeFila(fila);
    const TipoMovimiento t = TipoDeFila(fila);
    struct Caso
    {
        const char *nombre;
        QDate fecha;
        const char *importe;
        QStringList mensajes;
    };
    // A holds 400 after giving 100 to B. An edit may return the 100 the movement already took, so
    // it can reach 400 + 100 = 500 but not 500.01. A negative amount gets the same message as
    // zero.
    const Caso casos[] = {
        {"a day after the period", QDate(2026, 1, 1), "50", {kModificarFueraDePeriodo}},
        {"a day before the period", QDate(2024, 12, 31), "50", {kModificarFueraDePeriodo}},
        {"zero", QDate(2025, 3, 2), "0", {kImporteTraspasoCero}},
        {"a cent below zero", QDate(2025, 3, 2), "-0.01", {kImporteTraspasoCero}},
        {"more than the 400 left plus the 100 it took",
         QDate(2025, 3, 2),
         "500.01",
         {kSaldoInsuficiente}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ModificarMovimiento(tr, leido, t, c.fecha, d(c.importe), k2025).mensajes,
                  c.mensajes);
    }
    // Moving the whole 500 leaves A at 0 and puts 500 in B.
    ASSERT_TRUE(ModificarMovimiento(tr, leido, t, QDate(2025, 3, 2), d("500"), k2025).ok);
    tr.commit();
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("0"));
    EXPECT_EQ(figura(7203, 9001, QStringLiteral("SALDO_FINAL")), d("500"));

    // The window's copy is stale now.
    EXPECT_EQ(ModificarMovimiento(tr, leido, t, QDate(2025, 3, 2), d("10"), k2025).mensajes,
              QStringList{kMensajeModificado});
    // The cancellation goes by id alone, so it still succeeds after the edit.
    ASSERT_TRUE(CancelarMovimiento(tr, id, k2025).ok);
    tr.commit();
    // Cancelling again finds the row already changed and is refused with the same message as the
    // stale edit.
    EXPECT_EQ(CancelarMovimiento(tr, id, k2025).mensajes, QStringList{kMensajeModificado});
    // Only the single accepted edit wrote an 'E' audit row; the refused edits wrote none.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_BITACORA_MOVIMIENTOS WHERE "
                                    "ACCION = 'E'")),
              1);
}

// Two workstations moving budget out of one account: the second meets the first's lock at
// once; once the first committed, the second's check sees what is left.
TEST_F(MovimientosTest, DosEstacionesNoPasanAmbasLaPruebaDeSaldo)
{
    RQ_OFICIAL();
    otorgar({"418", "175"});
    ASSERT_TRUE(guardar(captura("PI", kA, "100")).ok);

    // A second connection to the same database, standing for a second workstation.
    Database otra;
    otra.attach(oficial());
    Transaction primera(modulo.IBDatabase1);
    // The first save stays uncommitted, so it keeps holding its lock on A.
    ASSERT_TRUE(GuardarMovimiento(primera, captura("TD", kA, "80", kB), k2025).ok);

    Transaction segunda(otra);
    try {
        // The second station needs the same lock. The test expects a lock conflict raised at once
        // rather than a second pass of the balance check.
        GuardarMovimiento(segunda, captura("TD", kA, "80", kB), k2025);
        ADD_FAILURE() << "the second workstation passed the balance test";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict());
        // mensajeError with ErrorMovimiento turns the lock conflict into the account-locked
        // message.
        EXPECT_EQ(mensajeError(e, ErrorMovimiento()), kMensajeCuentaBloqueada);
    }
    primera.commit();
    // After the first commit, A has 100 - 80 = 20 left, so 80 is refused and 20 fits.
    EXPECT_EQ(GuardarMovimiento(segunda, captura("TD", kA, "80", kB), k2025).mensajes,
              QStringList{kSaldoInsuficiente});
    EXPECT_TRUE(GuardarMovimiento(segunda, captura("TD", kA, "20", kB), k2025).ok);
    segunda.commit();
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("0"));
    EXPECT_EQ(figura(7203, 9001, QStringLiteral("SALDO_FINAL")), d("100"));
}

// The account consultation: both sides of the pair, a start before the period moved up to it,
// and the three footers.
TEST_F(MovimientosTest, ConsultaConTotales)
{
    RQ_OFICIAL();
    otorgar({"418", "175"});
    ASSERT_TRUE(guardar(captura("PI", kB, "1000")).ok);
    ASSERT_TRUE(guardar(captura("TD", kB, "300", kA)).ok);
    ASSERT_TRUE(guardar(captura("AU", kA, "50")).ok);
    ASSERT_TRUE(guardar(captura("TA", kA, "20", kB)).ok);
    Transaction tr(modulo.IBDatabase1);
    // The requested start, 2024-06-01, lies before the period; the result starts at the period's
    // start instead.
    const ConsultaCuenta c =
        MostrarMovimientosCuenta(tr, kA, QDate(2024, 6, 1), QDate(2025, 12, 31), 0, k2025);
    EXPECT_EQ(c.inicio, k2025.inicio);
    ASSERT_EQ(c.filas.size(), 3u);
    // The three rows are the TD into A, the AU and the TA; the PI belongs to B.
    EXPECT_EQ(c.totales.origen, d("70"));   // AU 50 + TA 20 with A as origin
    EXPECT_EQ(c.totales.destino, d("300")); // TD 300 into A
    EXPECT_EQ(c.totales.total, d("370"));
    ASSERT_TRUE(c.figuras);
    // The TD of 300 plus the AU of 50 gives 350; the TA changes only signed totals.
    EXPECT_EQ((*c.figuras)["SALDO_FINAL"].asDecimal(), d("350"));
    const ConsultaCuenta soloAumentos =
        MostrarMovimientosCuenta(tr, kA, QDate(2025, 1, 1), QDate(2025, 12, 31), 3119, k2025);
    EXPECT_EQ(soloAumentos.filas.size(), 1u);
}

// "Solicitudes" of the consultation, read by the officer: the lines of live requests charged
// to the pair, dated between the dates and not before the period; neither a requisition, a
// cancelled request, another account or centre, nor a request outside the dates counts.
TEST_F(MovimientosTest, SolicitudesDeLaCuenta)
{
    RQ_OFICIAL();
    struct Docto
    {
        int id;
        const char *fecha;
        const char *tipo;
        const char *estatus;
    };
    // Five request headers: one live request, one of type R, one with ESTATUS C, one in May and
    // one dated before the period. FOLIO pads the id to eight digits, e.g. 9501 becomes C00009501.
    for (const Docto &docto : {Docto{9501, "2025-03-05", "C", "N"}, Docto{9502, "2025-03-05", "R", "N"},
                           Docto{9503, "2025-03-05", "C", "C"}, Docto{9504, "2025-05-02", "C", "N"},
                           Docto{9505, "2024-12-20", "C", "N"}})
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                            "ESTATUS, DESCRIPCION) VALUES (:ID, :FOLIO, :FECHA, :TIPO, :ESTATUS, "
                            "'Papelería')"),
             {{QStringLiteral("ID"), docto.id},
              {QStringLiteral("FOLIO"), QStringLiteral("C%1").arg(docto.id, 8, 10, QChar(u'0'))},
              {QStringLiteral("FECHA"),
               QDate::fromString(QString::fromLatin1(docto.fecha), Qt::ISODate)},
              {QStringLiteral("TIPO"), QString::fromLatin1(docto.tipo)},
              {QStringLiteral("ESTATUS"), QString::fromLatin1(docto.estatus)}});
    struct Linea
    {
        int id;
        int docto;
        ParCuenta par;
    };
    // Each line is charged to a pair. Only 9511 combines pair A with the live March request; the
    // others differ in pair, document type, status or date.
    for (const Linea &l : {Linea{9511, 9501, kA}, Linea{9512, 9501, kB}, Linea{9513, 9501, kC},
                           Linea{9521, 9502, kA}, Linea{9531, 9503, kA}, Linea{9541, 9504, kA},
                           Linea{9551, 9505, kA}})
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                            "POSICION, ARTICULO_ID, CLAVE_ARTICULO, CANTIDAD, PRECIO_TOTAL_NETO, "
                            "IMPORTE_IMPUESTO, VAL_VS_PPTOS, CUENTA_ID, CENTRO_COSTO_ID) VALUES "
                            "(:ID, :DOCTO, 1, 8801, 'PB-1', 10, 300, 48, 'S', :CUENTA, :CENTRO)"),
             {{QStringLiteral("ID"), l.id},
              {QStringLiteral("DOCTO"), l.docto},
              {QStringLiteral("CUENTA"), l.par.cuentaId},
              {QStringLiteral("CENTRO"), l.par.centroCostoId}});

    Transaction tr(modulo.IBDatabase1);
    // The dates reach back to December 2024, but the period start still excludes request 9505.
    const std::vector<Row> filas = SolicitudesDeCuenta(tr, kA, QDate(2024, 12, 1),
                                                       QDate(2025, 4, 30), k2025.inicio);
    ASSERT_EQ(filas.size(), 1u);
    const Row &f = filas.front();
    EXPECT_EQ(f["FOLIO"].asString(), QStringLiteral("C00009501"));
    EXPECT_EQ(f["FECHA"].asDate(), QDate(2025, 3, 5));
    EXPECT_EQ(f["DESCRIPCION"].asString(), QStringLiteral("Papelería"));
    EXPECT_EQ(f["CLAVE_ARTICULO"].asString(), QStringLiteral("PB-1"));
    EXPECT_EQ(f["PRECIO_TOTAL_NETO"].asDecimal(), d("300"));
    // TOTAL is the net price plus its tax: 300 + 48 = 348.
    EXPECT_EQ(f["TOTAL"].asDecimal(), d("348"));
    EXPECT_EQ(f["VAL_VS_PPTOS"].asString(), QStringLiteral("S"));
    // Extending the end date to December adds only the May line.
    EXPECT_EQ(SolicitudesDeCuenta(tr, kA, QDate(2024, 12, 1), QDate(2025, 12, 31), k2025.inicio)
                  .size(),
              2u)
        << "the request of May, within the dates";
}

TEST_F(MovimientosTest, TiposSembradosUnaVez)
{
    RQ_OFICIAL();
    // Runs the seeding on a database that the fixture has already set up.
    EXPECT_TRUE(AsegurarTiposMovtos(modulo.IBDatabase1).ok);
    // The table holds five types after the seeding.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_TIPOS_MOVTOS")), 5);
    Transaction tr(modulo.IBDatabase1);
    QStringList nombres;
    for (const TipoMovimiento &t : TiposMovtos(tr).Lista())
        nombres << t.nombre + u' ' + t.signo;
    // Lista returns four names with their signs, so one of the five seeded types is left out of
    // the list.
    EXPECT_EQ(nombres, (QStringList{"Aumento +", "Disminución -", "Traspaso de mas +-",
                                    "Traspaso de menos -+"}));
}

} // namespace
