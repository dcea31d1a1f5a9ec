/*
 * Checks the department budget queries against a committed March 2025 company. A fixture loads the
 * kMarzo rows before every test. One test reads each department and month through
 * ConsultarPresupuestoDepto inside its own Transaction. Another checks PresupuestoDeptoSuficiente
 * on bare decimals. A third adds unit budgets and warning thresholds, then reads the
 * QZRQ_CALC_PRESUPUESTO_UNIDS procedure with and without a department and units still to supply.
 */
#include "budget/informacion/InformacionPresupuesto.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

// March 2025 of two departments. Compras (10) has a budget of 5,000.00 for March; its
// request of the 1st leads to a pending order of 1,000.00 and its request of the 31st to one
// of 200.00 net plus 16 % tax, each through two link rows; a cancelled order, a
// receipt sharing a folio, and orders of requests dated the day before and the day after
// March must not count. Sistemas (11) has no budget row and one order of 700.00.
const char *const kMarzo = R"SQL(
    INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (10, 'Compras', 'S');
    INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) VALUES (11, 'Sistemas', 'S');
    INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, DEPARTAMENTO_ID, PPTO02, PPTO03, PPTO04) VALUES (1, 2025, 10, 111, 5000, 444);
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE) VALUES (8801, 'Papel bond');
    INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO) VALUES (8811, 'IVA 16%', 16);
    INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES (8821, 8801, 8811);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, DEPARTAMENTO_ID) VALUES (9501, 'C00000001', '2025-03-01', 'C', 'N', 10);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, DEPARTAMENTO_ID) VALUES (9502, 'C00000002', '2025-03-31', 'C', 'N', 10);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, DEPARTAMENTO_ID) VALUES (9503, 'C00000003', '2025-02-28', 'C', 'N', 10);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, DEPARTAMENTO_ID) VALUES (9504, 'C00000004', '2025-04-01', 'C', 'N', 10);
    INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, DEPARTAMENTO_ID) VALUES (9505, 'C00000005', '2025-03-15', 'C', 'N', 11);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9601, 'O', 'OC0000001', '2025-03-10', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9611, 9601, 1, 10, 1000);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9602, 'O', 'OC0000002', '2025-03-10', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9621, 9602, 1, 8801, 2, 200);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9603, 'O', 'OC0000003', '2025-03-10', 'C');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9631, 9603, 1, 1, 3000);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9604, 'R', 'OC0000002', '2025-03-12', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9641, 9604, 1, 1, 4000);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9605, 'O', 'OC0000005', '2025-03-10', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9651, 9605, 1, 1, 50);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9606, 'O', 'OC0000006', '2025-03-10', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9661, 9606, 1, 1, 60);
    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9607, 'O', 'OC0000007', '2025-03-10', 'P');
    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9671, 9607, 1, 1, 700);
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9701, 'C00000001', 'OC0000001');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9702, 'C00000001', 'OC0000001');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9703, 'C00000002', 'OC0000002');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9704, 'C00000002', 'OC0000002');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9705, 'C00000001', 'OC0000003');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9706, 'C00000003', 'OC0000005');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9707, 'C00000004', 'OC0000006');
    INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9708, 'C00000005', 'OC0000007');
)SQL";

// Every test of this fixture starts from the shared module database with the kMarzo rows already
// in place. Tests may add rows of their own on top.
class InformacionPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        // The script runs before any test body. A Transaction opened later in the test therefore
        // reads the departments, requests, orders and links.
        test::execScriptCommitted(db(), QString::fromUtf8(kMarzo));
    }

    // Gives the fixture's SQL and the code under test one handle to the same company database.
    Database &db() { return companyDatabase(); }
};

// Compras in March: the order of 1,000.00 and the one of 200.00 + 32.00 tax, each once however
// many links lead to it: exercised 1,232.00 of 5,000.00, variation 3,768.00.
TEST_F(InformacionPresupuestoTest, PresupuestoDelMesContraSusOrdenes)
{
    // Each case pairs a department and a day of the month with the three expected amounts. The
    // amounts are written as strings with two decimals, because they are compared with
    // Decimal::toString.
    const struct
    {
        int departamento;
        // Any day selects its whole month: 1 March and 31 March give the same figures. 15 February
        // picks PPTO02 = 111.00 and only OC0000005 (50.00), reached through request C00000003 of
        // 28 February, so 111.00 - 50.00 = 61.00.
        QDate fecha;
        const char *presupuesto;
        const char *ejercido;
        const char *variacion;
    } casos[] = {
        {10, QDate(2025, 3, 1), "5000.00", "1232.00", "3768.00"},
        {10, QDate(2025, 3, 31), "5000.00", "1232.00", "3768.00"},
        // February and April hold only the orders of the requests dated on their own last
        // and first day.
        {10, QDate(2025, 2, 15), "111.00", "50.00", "61.00"},
        {10, QDate(2025, 4, 15), "444.00", "60.00", "384.00"},
        // No budget row: the variation is what its orders exercised, negative.
        {11, QDate(2025, 3, 15), "0.00", "700.00", "-700.00"},
    };
    // Each case opens a fresh Transaction, so no case reads state left by another. The trace
    // labels a failure with the department and the ISO date.
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.departamento << " "
                                        << c.fecha.toString(Qt::ISODate).toStdString());
        Transaction tr(db());
        // The variation is the budget minus what was exercised. For Compras in March that is
        // 5000.00 - (1000.00 + 200.00 + 32.00) = 3768.00. For Sistemas, with no budget row, it is
        // 0.00 - 700.00 = -700.00.
        const PresupuestoDepto p = ConsultarPresupuestoDepto(tr, c.departamento, c.fecha);
        // The check is by string, so the scale matters: "5000" would fail where "5000.00" passes.
        EXPECT_EQ(p.presupuesto.toString().toStdString(), c.presupuesto);
        EXPECT_EQ(p.ejercido.toString().toStdString(), c.ejercido);
        EXPECT_EQ(p.variacion.toString().toStdString(), c.variacion);
    }
}

// Sufficient means the variation is above zero and at least the amount asked for. Both conditions
// must hold.
TEST(PresupuestoDeptoSuficienteTest, LaVariacionDebeSerPositivaYCubrirElImporte)
{
    // Worked cases: 500 against 500.01 fails by one cent. 0 against 0 fails because the variation
    // must be positive even when nothing is spent. -10 against -20 fails even though -10 is the
    // larger value.
    const struct
    {
        const char *variacion;
        const char *importe;
        bool suficiente;
    } casos[] = {
        {"500", "500", true},     {"500", "500.01", false}, {"500", "0", true},
        {"0.01", "0", true},      {"0", "0", false},        {"-10", "-20", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.variacion << " / " << c.importe);
        // Both sides are built with Decimal::parse from the Latin-1 literals, as the variation and
        // amount would arrive as decimals.
        EXPECT_EQ(PresupuestoDeptoSuficiente(Decimal::parse(QString::fromLatin1(c.variacion)),
                                             Decimal::parse(QString::fromLatin1(c.importe))),
                  c.suficiente);
    }
}

// An article with a budget of 100 units for 2025 (two rows of 60 and 40); 30 units supplied by
// a request of 1 January and 40 by a requisition of 31 December; a cancelled request and the
// days just outside the year do not count. Compras warns above 80 % of the article, Sistemas
// above 50 % of its line.
TEST_F(InformacionPresupuestoTest, PresupuestoDeUnidadesYSuAviso)
{
    // The 2024 row of 999 units must not reach the 2025 budget of 60 + 40 = 100. Three requests
    // must not add to the supplied 30 + 40 = 70: the one with status C (5 units), the one of 31
    // December 2024 (6 units) and the one of 1 January 2026 (7 units).
    test::execScriptCommitted(db(), QStringLiteral(R"SQL(
        INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (8861, 'Papelería de prueba');
        UPDATE ARTICULOS SET LINEA_ARTICULO_ID = 8861 WHERE ARTICULO_ID = 8801;
        INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (1, 8801, 60, 2025);
        INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (2, 8801, 40, 2025);
        INSERT INTO QZRQ_PRESUPUESTOS_UNIDS (PRESUPUESTO_UNID_ID, ARTICULO_ID, UNIDADES, ANO) VALUES (3, 8801, 999, 2024);
        INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID, PCTJE_AVISO) VALUES (1, 10, 8801, 80);
        INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, LINEA_ARTICULO_ID, PCTJE_AVISO) VALUES (1, 11, 8861, 50);
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9511, 'C00000011', '2025-01-01', 'C', 'N');
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9521, 9511, 8801, 30, 30);
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9512, 'R00000012', '2025-12-31', 'R', 'A');
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9522, 9512, 8801, 40, 40);
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9513, 'C00000013', '2025-06-01', 'C', 'C');
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9523, 9513, 8801, 5, 5);
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9514, 'C00000014', '2024-12-31', 'C', 'N');
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9524, 9514, 8801, 6, 6);
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9515, 'R00000015', '2026-01-01', 'R', 'N');
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES (9525, 9515, 8801, 7, 7);
    )SQL"));
    // The difference stays 100 - 70 = 30 in every case, so units still to supply do not enter it.
    // Those units enter only the supplied figure and the percentage: 70 + 20 = 90 gives 90.00 > 80
    // and a warning. 70 + 10 = 80 gives exactly 80.00, which is not above the threshold, so no
    // warning. Sistemas has no article threshold and falls back to its line's 50, so 70.00 warns.
    const struct
    {
        // 0 stands for no department. With it, both percentage fields come back null and print
        // empty.
        int departamento;
        // Units still to supply, passed as the fourth parameter of the procedure after the article
        // 8801 and the year 2025.
        int futuras;
        // CANTIDAD_SURT / CANTIDAD_PRES / DIFERENCIA / PCTJE_AVISO / PCTJE_REAL / AVISO
        const char *esperado;
    } casos[] = {
        {0, 0, "70/100/30///N"},  // no department: no share, no warning
        {0, 20, "70/100/30///N"}, // future units count only for a department
        {10, 20, "90/100/30/80/90.00/S"},
        {10, 10, "80/100/30/80/80.00/N"}, // at the threshold: no warning
        {11, 0, "70/100/30/50/70.00/S"},  // the line's threshold
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "departamento " << c.departamento << ", " << c.futuras
                                        << " por surtir");
        // The procedure's columns are joined into one slash-separated string, so a whole row is
        // checked in one comparison. The supplied and difference columns are cast to INTEGER, so
        // they print without decimals. COALESCE turns a null percentage into an empty field,
        // because concatenating a null would otherwise make the whole string null.
        const Value fila = test::firstValue(
            db(),
            QStringLiteral(
                "SELECT CAST(A.CANTIDAD_SURT AS INTEGER) || '/' || A.CANTIDAD_PRES || '/' || "
                "CAST(A.DIFERENCIA AS INTEGER) || '/' || COALESCE(A.PCTJE_AVISO || '', '') || '/' || "
                "COALESCE(A.PCTJE_REAL || '', '') || '/' || A.AVISO FROM "
                "QZRQ_CALC_PRESUPUESTO_UNIDS(8801, 2025, :D, :F) A"),
            {{QStringLiteral("D"), c.departamento}, {QStringLiteral("F"), c.futuras}});
        EXPECT_EQ(fila.asString().toStdString(), c.esperado);
    }
}

} // namespace
