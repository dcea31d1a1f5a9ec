// The budget engine under two workstations, and the host documents it leaves out. Every
// interleaving is made with locks held by real attachments (or a transaction of the engine's
// own attachment) and never with timing.
#include "budget/motor/MotorPresupuesto.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "tests/budget/motor/FixturaPresupuesto.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;

namespace {

const QDate kMarzo1(2025, 3, 1);
const QDate kMarzo31(2025, 3, 31);
constexpr int kCuenta = 7202;
constexpr int kCentro = 9001;

class MotorConcurrenciaTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        ejecutar(db(), QString::fromUtf8(kFixturaMarzo));
        otra.attach(adminParams(companyPath()));
    }

    Database &db() { return companyDatabase(); }

    static void ejecutar(Database &base, const QString &script)
    {
        Transaction tr(base);
        for (const QString &sentencia : splitScript(script))
            tr.execute(sentencia);
        tr.commit();
    }

    // A save of another workstation on `tr`: an increase of `importe` on the account, then the
    // recalculation of the movement's accounts, as the movement window saves it.
    static void guardarMovimiento(Transaction &tr, int id, int importe)
    {
        Query q(tr, QStringLiteral(
                        "INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (:ID, 9202, '2025-03-20', "
                        ":CUENTA, :CENTRO, :IMPORTE, 0, 'N')"));
        q.bind("ID", id).bind("CUENTA", kCuenta).bind("CENTRO", kCentro).bind("IMPORTE", importe);
        q.execute();
        RecalcularDocumento(tr, id, u'M', kMarzo1, kMarzo31);
    }

    // The stored figures and a fresh computation of the same account, in one text each.
    std::pair<std::string, std::string> guardadasYFrescas()
    {
        Transaction tr(db());
        Query q(tr, QStringLiteral("SELECT MODIFICADO, AMPLIACIONES, COMPROMETIDO, SALDO_FINAL "
                                   "FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = :C AND "
                                   "CENTRO_COSTO_ID = :CC"));
        q.bind("C", kCuenta).bind("CC", kCentro).execute();
        const QString guardadas = QStringList{q.field(0).asString(), q.field(1).asString(),
                                              q.field(2).asString(), q.field(3).asString()}
                                      .join(u' ');
        const FigurasCuenta f = CalcularCuenta(tr, kCuenta, kCentro, kMarzo1, kMarzo31);
        const QString frescas = QStringList{f.modificado.toString(), f.ampliaciones.toString(),
                                            f.comprometido.toString(), f.saldoFinal.toString()}
                                    .join(u' ');
        return {guardadas.toStdString(), frescas.toStdString()};
    }

    Database otra;
};

// A save on the other workstation holds the account (its movement and the recalculation it
// made are not committed yet): both recalculations of this workstation are refused with the
// account's message and store nothing; once the save commits they run, and what is stored is
// what a fresh computation gives, the saved movement included.
TEST_F(MotorConcurrenciaTest, UnaGuardadaPendienteDetieneLosRecalculos)
{
    Transaction guardado(otra);
    guardarMovimiento(guardado, 9480, 50);

    const ResultadoRecalculo todas = RecalcularTodasLasCuentas(db(), kMarzo1, kMarzo31);
    EXPECT_FALSE(todas.ok);
    EXPECT_EQ(todas.mensaje, kMensajeCuentaBloqueada);
    const ResultadoRecalculo una =
        RecalcularImportesCuenta(db(), kCuenta, kCentro, kMarzo1, kMarzo31);
    EXPECT_FALSE(una.ok);
    EXPECT_EQ(una.mensaje, kMensajeCuentaBloqueada);

    guardado.commit();
    ASSERT_TRUE(RecalcularTodasLasCuentas(db(), kMarzo1, kMarzo31).ok);
    const auto [guardadas, frescas] = guardadasYFrescas();
    EXPECT_EQ(guardadas, frescas);
    EXPECT_EQ(guardadas, "1573.00 325.00 666.00 1307.00"); // 1523 + 50, 275 + 50
}

// The other way round: a full recalculation not yet committed holds every account, so a save
// that recalculates one of them is refused (and rolled back by its window); after the
// recalculation commits the stored figures are still a fresh computation's.
TEST_F(MotorConcurrenciaTest, UnRecalculoPendienteRechazaLaGuardada)
{
    Transaction recalculo(db());
    Query q(recalculo,
            QStringLiteral("EXECUTE PROCEDURE QZRQ_CALC_IMPTES_CUENTAS( :INICIO , :FIN )"));
    q.bind("INICIO", kMarzo1).bind("FIN", kMarzo31).execute();

    Transaction guardado(otra);
    try {
        guardarMovimiento(guardado, 9481, 50);
        ADD_FAILURE() << "the save went through while the account was held";
    } catch (const DbError &e) {
        EXPECT_EQ(MensajeRecalculo(e), kMensajeCuentaBloqueada);
    }
    guardado.rollback();

    recalculo.commit();
    const auto [guardadas, frescas] = guardadasYFrescas();
    EXPECT_EQ(guardadas, frescas);
    EXPECT_EQ(guardadas, "1523.00 275.00 666.00 1257.00");
}

// The stale write itself: a save that commits while a recalculation is still reading the
// account's documents. The host's balance of a charge, which the engine asks for while it
// reads the account's payments, is made to run such a save (a movement and the account's
// recalculation) in a transaction of its own the first time it is called. That save commits;
// the recalculation then finds the account stored anew since it began reading, holds it and
// reads again, so what it stores includes the saved movement. Writing the figures it had read
// first would silently undo the save's.
TEST_F(MotorConcurrenciaTest, UnaGuardadaEntreLecturaYEscrituraNoQuedaSobrescrita)
{
    ejecutar(db(), QStringLiteral(R"SQL(
SET TERM ^ ;
ALTER PROCEDURE SALDO_CARGO_CP_S (V_DOCTO_CP_ID INTEGER, V_FECHA DATE, V_MONEDA_ID INTEGER)
RETURNS (IMPORTE_ORIG_CARGO NUMERIC(15,2), SALDO_CARGO NUMERIC(15,2))
AS
DECLARE VARIABLE PAGOS NUMERIC(15,2);
DECLARE VARIABLE DESCARTE NUMERIC(15,2);
BEGIN
    IF (RDB$GET_CONTEXT('USER_SESSION', 'GUARDADO') IS NULL) THEN
    BEGIN
        RDB$SET_CONTEXT('USER_SESSION', 'GUARDADO', 'INTENTADO');
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID,
                    CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO)
                VALUES (9482, 9202, '2025-03-20', 7202, 9001, 50, 0, 'N');
                EXECUTE PROCEDURE QZRQ_IMPTES_CUENTA(7202, 9001, 'S', '2025-03-01', '2025-03-31', 'N')
                RETURNING_VALUES :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE,
                                 :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE,
                                 :DESCARTE, :DESCARTE;
            END
            RDB$SET_CONTEXT('USER_SESSION', 'GUARDADO', 'CONFIRMADO');
            WHEN ANY DO
                RDB$SET_CONTEXT('USER_SESSION', 'GUARDADO', 'RECHAZADO');
        END
    END
    SELECT COALESCE(SUM(COALESCE(I.IMPORTE, 0) + COALESCE(I.IMPUESTO, 0)), 0)
    FROM IMPORTES_DOCTOS_CP I
    WHERE I.DOCTO_CP_ID = :V_DOCTO_CP_ID AND I.TIPO_IMPTE = 'C'
    INTO :IMPORTE_ORIG_CARGO;
    SELECT COALESCE(SUM(COALESCE(I.IMPORTE, 0) + COALESCE(I.IMPUESTO, 0)), 0)
    FROM IMPORTES_DOCTOS_CP I
    JOIN DOCTOS_CP D ON (D.DOCTO_CP_ID = I.DOCTO_CP_ID)
    WHERE I.DOCTO_CP_ACR_ID = :V_DOCTO_CP_ID AND I.TIPO_IMPTE = 'R'
      AND COALESCE(D.CANCELADO, 'N') <> 'S'
    INTO :PAGOS;
    SALDO_CARGO = IMPORTE_ORIG_CARGO - PAGOS;
    SUSPEND;
END^
SET TERM ; ^
)SQL"));

    Transaction tr(db());
    RecalcularCuenta(tr, kCuenta, kCentro, kMarzo1, kMarzo31);
    Query contexto(tr, QStringLiteral(
                           "SELECT RDB$GET_CONTEXT('USER_SESSION', 'GUARDADO') FROM RDB$DATABASE"));
    contexto.execute();
    EXPECT_EQ(contexto.field(0).asString().toStdString(), "CONFIRMADO");
    tr.commit();

    const auto [guardadas, frescas] = guardadasYFrescas();
    EXPECT_EQ(guardadas, frescas);
    EXPECT_EQ(guardadas, "1573.00 325.00 666.00 1307.00");
}

// What a line of an order has been paid counts only live documents: a purchase or a receipt
// cancelled in the host, or a charge cancelled and issued again, would otherwise count the
// same money twice once the goods are bought or charged again. Each case adds its documents
// to the fixture's order line 9611 (10 units, 300.00), whose live purchase made through the
// receipt has a charge half paid: 60.00 of its 120.00.
TEST_F(MotorConcurrenciaTest, LoPagadoCuentaSoloDocumentosVivos)
{
    struct Caso
    {
        const char *nombre;
        const char *documentos;
        const char *pagado; // the line's share, summed over its purchases
        const char *compras;
    };
    const Caso casos[] = {
        {"ninguno más", "", "60.00", "CO0000001"},
        {"una compra cancelada con su cargo pagado",
         R"SQL(
         INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9650, 'C', 'CO0000050', '2025-03-14', 'C');
         INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9651, 9650, 1, 2, 60);
         INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) VALUES (9850, 9601, 9650);
         INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) VALUES (9851, 9850, 9611, 9651);
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9950, 9901, 'CA0000050', 'C');
         INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (9950, 'CM', 9650, 'CP', 9950);
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9950, 9950, 9950, 'C', 60);
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9951, 9902, 'PA0000051', 'R');
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9951, 9951, 9950, 'R', 60);
         )SQL",
         "60.00", "CO0000001"},
        {"un recibo cancelado con su compra pagada",
         R"SQL(
         INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9652, 'R', 'RE0000052', '2025-03-14', 'C');
         INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9653, 9652, 1, 2, 60);
         INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) VALUES (9852, 9801, 9611, 9653);
         INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9654, 'C', 'CO0000054', '2025-03-14', 'P');
         INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9655, 9654, 1, 2, 60);
         INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) VALUES (9853, 9802, 9653, 9655);
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9952, 9901, 'CA0000052', 'C');
         INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (9952, 'CM', 9654, 'CP', 9952);
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9952, 9952, 9952, 'C', 60);
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9953, 9902, 'PA0000053', 'R');
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9953, 9953, 9952, 'R', 60);
         )SQL",
         "60.00", "CO0000001"},
        {"el cargo de la compra cancelado, pagado, y emitido de nuevo",
         R"SQL(
         UPDATE DOCTOS_CP SET CANCELADO = 'S' WHERE DOCTO_CP_ID = 9911;
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9954, 9901, 'CA0000054', 'C');
         INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (9954, 'CM', 9604, 'CP', 9954);
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9954, 9954, 9954, 'C', 120, 19.20);
         INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9955, 9902, 'PA0000055', 'R');
         INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9955, 9955, 9954, 'R', 120, 19.20);
         )SQL",
         "120.00", "CO0000001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Transaction tr(db());
        for (const QString &sentencia : splitScript(QString::fromUtf8(c.documentos)))
            tr.execute(sentencia);
        Query q(tr, QStringLiteral("SELECT SUM(PAGADO_DETALLE), LIST(DISTINCT FOLIO_COMPRA) "
                                   "FROM QZRQ_GET_PAGADO(9611)"));
        q.execute();
        EXPECT_EQ(q.field(0).asString().toStdString(), c.pagado);
        EXPECT_EQ(q.field(1).asString().trimmed().toStdString(), c.compras);
        tr.rollback();
    }
}

// With no account given, the movements of both sides list each movement once by its source
// and a transfer a second time by its destination; a movement without a destination has no
// destination row (it would be a row naming no account, with an amount of 0).
TEST_F(MotorConcurrenciaTest, LosMovimientosSinDestinoNoTienenRenglonDeDestino)
{
    Transaction tr(db());
    Query q(tr, QStringLiteral(
                    "SELECT M.MOVIMIENTO_ID, M.TIPO_CUENTA, M.IMPORTE_CUENTA FROM "
                    "QZRQ_OBT_MOVIMIENTOS(0, 0, 0, 0, :INI, :FIN, 'C') M "
                    "ORDER BY M.MOVIMIENTO_ID, M.TIPO_CUENTA DESC"));
    q.bind("INI", kMarzo1).bind("FIN", kMarzo31).execute();
    QStringList filas;
    for (; !q.eof(); q.next())
        filas << q.field(0).asString() + u' ' + q.field(1).asString() + u' ' +
                     q.field(2).asString();
    EXPECT_EQ(filas.join(u',').toStdString(),
              "9401 F 1000.00,9402 F 200.00,9403 F -150.00,9404 F -100.00,9404 D 100.00,"
              "9405 F -70.00,9405 D 70.00,9406 F 40.00,9406 D -40.00");
}

} // namespace
