// The chapter and programme budget statements on the module's own procedures, with figures the
// budget engine computed from movements: "Ampliaciones / reducciones" is the net change, so
// approved plus that column is the modified budget (decreases are stored negative).
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ModuleFixtures.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Two chapters (host account groups "RQ ...") and two programmes (cost centres): account 5101
// on both programmes, account 5201 on the first only. Movements of 2025: initial budgets,
// increases ("+") and decreases ("-", stored negative).
const char *const kPresupuesto = R"SQL(
    INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9000, 'Fondo general', 'FG');
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (9001, 9000, 'Programa A');
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (9002, 9000, 'Programa B');
    INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) VALUES (7301, '5101', '05101', 'Sueldos', 'D');
    INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) VALUES (7302, '5201', '05201', 'Papelería', 'D');
    INSERT INTO GRUPOS_CUENTAS (GRUPO_CUENTAS_ID, NOMBRE) VALUES (1, 'RQ Servicios personales');
    INSERT INTO GRUPOS_CUENTAS (GRUPO_CUENTAS_ID, NOMBRE) VALUES (2, 'RQ Materiales');
    INSERT INTO GRUPOS_CUENTAS_DET (GRUPO_CUENTAS_DET_ID, GRUPO_CUENTAS_ID, CUENTA_JT_INI, CUENTA_JT_FIN) VALUES (1, 1, '05100', '05199');
    INSERT INTO GRUPOS_CUENTAS_DET (GRUPO_CUENTAS_DET_ID, GRUPO_CUENTAS_ID, CUENTA_JT_INI, CUENTA_JT_FIN) VALUES (2, 2, '05200', '05299');
    INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (9101, 7301, 9001);
    INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (9102, 7301, 9002);
    INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (9103, 7302, 9001);
    INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) VALUES (9201, 'Presupuesto inicial', 'PI', '+');
    INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) VALUES (9202, 'Ampliación', 'AM', '+');
    INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, SIGNO) VALUES (9203, 'Reducción', 'RE', '-');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9401, 9201, '2025-01-02', 7301, 9001, 1000, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9402, 9202, '2025-02-03', 7301, 9001, 200, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9403, 9203, '2025-03-04', 7301, 9001, -80, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9404, 9201, '2025-01-02', 7301, 9002, 500, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9405, 9203, '2025-04-05', 7301, 9002, -150, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9406, 9201, '2025-01-02', 7302, 9001, 300, 0, 'N');
    INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES (9407, 9202, '2025-05-06', 7302, 9001, 50, 0, 'N');
)SQL";

// Each test starts from the module database plus this fixture's chapters, programmes and
// movements, with the stored budget figures already computed.
class ReportesPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture must set up the company database before any transaction is opened on
        // it.
        ModuleDatabaseTest::SetUp();
        Transaction tr(companyDatabase());
        // The script and the recalculation share one transaction, so the procedure sees the
        // inserted movements before anything is committed.
        ScriptRunner(tr).run(QString::fromUtf8(kPresupuesto));
        // The stored figures as the menu's full recalculation leaves them.
        Query(tr, QStringLiteral("EXECUTE PROCEDURE QZRQ_CALC_IMPTES_CUENTAS(:INICIO, :FIN)"))
            .bind("INICIO", QDate(2025, 1, 1))
            .bind("FIN", QDate(2025, 12, 31))
            .execute();
        // The commit is needed because the report and the direct query open their own
        // transactions, which would not see uncommitted rows.
        tr.commit();
    }

    // Builds one statement from a template under the source tree's "reportes" folder for the same
    // year the fixture recalculated. It prepares the statement in a fresh transaction and returns
    // the document's texts in printed order; the test finds a row label in that list and reads the
    // figures that follow it.
    QStringList imprimir(const QString &plantilla)
    {
        report::Report r;
        r.load(QStringLiteral(RQ_SOURCE_DIR "/reportes/") + plantilla + QStringLiteral(".fr3"));
        r.setVariable(QStringLiteral("FECHA_INICIAL"), QDate(2025, 1, 1));
        r.setVariable(QStringLiteral("FECHA_FINAL"), QDate(2025, 12, 31));
        Transaction tr(companyDatabase());
        r.prepare(tr);
        return test::documentTexts(r.document());
    }
};

TEST_F(ReportesPresupuestoTest, LaColumnaDeAmpliacionesYReduccionesEsElCambioNeto)
{
    // The procedure's own column, per budget account of host account 5101 (its sums over both
    // programmes): +200 - 80 - 150.
    {
        Transaction tr(companyDatabase());
        // Account 7301 is budgeted on both programmes, so its row holds sums: approved 1000 + 500
        // = 1500, net change 200 - 80 - 150 = -30, modified 1500 - 30 = 1470.
        Query q(tr, QStringLiteral("SELECT EGRESOS_APROBADO, AMPLIACIONES_REDUCCIONES, MODIFICADO "
                                   "FROM QZRQ_REP_EGRESOS WHERE CUENTA_ID = 7301"));
        q.execute();
        // Stops the test before reading fields when the procedure returns no row for the account.
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).asDecimal(), Decimal::parse("1500"));
        EXPECT_EQ(q.field(1).asDecimal(), Decimal::parse("-30"));
        EXPECT_EQ(q.field(2).asDecimal(), Decimal::parse("1470"));
    }

    // Each case names a template, the first text of a row and the three figures printed after it.
    // Materiales: 300 + 50 = 350. Programa A: 1000 + 300 = 1300, 200 - 80 + 50 = 170, 1470.
    // Programa B: 500, -150, 350. Both totals: 1800, -30 + 50 = 20, 1820.
    const struct
    {
        const char *plantilla;
        const char *fila;
        QStringList figuras; // approved, net change, modified
    } casos[] = {
        {"PptoEgresosxCapGto", "Servicios personales", {"1,500.00", "-30.00", "1,470.00"}},
        {"PptoEgresosxCapGto", "Materiales", {"300.00", "50.00", "350.00"}},
        {"PptoEgresosxCapGto", "Total", {"1,800.00", "20.00", "1,820.00"}},
        // Programmes: the centre's name, then its fund.
        {"PptoEgresosxPrograma", "Programa A", {"1,300.00", "170.00", "1,470.00"}},
        {"PptoEgresosxPrograma", "Programa B", {"500.00", "-150.00", "350.00"}},
        {"PptoEgresosxPrograma", "Total", {"1,800.00", "20.00", "1,820.00"}},
    };
    for (const auto &c : casos) {
        // Labels any failure inside this iteration with the template and row, since every case
        // runs in the same test.
        SCOPED_TRACE(std::string(c.plantilla) + " " + c.fila);
        const QStringList textos = imprimir(QString::fromLatin1(c.plantilla));
        // indexOf returns the first exact match, or -1. The ASSERT then ends the whole test, not
        // just this case, and prints every text for diagnosis.
        const qsizetype fila = textos.indexOf(QString::fromUtf8(c.fila));
        ASSERT_GE(fila, 0) << textos.join(u'|').toStdString();
        // A programme row prints its fund's name between the centre's name and the figures, so its
        // figures start two texts after the label. Chapter rows and both totals start one text
        // after.
        const bool conFondo = QLatin1String(c.plantilla) == QLatin1String("PptoEgresosxPrograma") &&
                              QLatin1String(c.fila) != QLatin1String("Total");
        // mid takes the three texts from that start and compares them in order with the expected
        // approved, net change and modified figures.
        EXPECT_EQ(textos.mid(fila + (conFondo ? 2 : 1), 3), c.figuras)
            << textos.join(u'|').toStdString();
    }
}

} // namespace
