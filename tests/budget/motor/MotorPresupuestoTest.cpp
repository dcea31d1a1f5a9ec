#include "budget/motor/MotorPresupuesto.h"
#include "budget/movimientos/ReglasMovimientos.h"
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

class MotorPresupuestoTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        test::ModuleDatabaseTest::SetUp();
        ejecutar(QString::fromUtf8(kFixturaMarzo));
    }

    Database &db() { return companyDatabase(); }

    void ejecutar(const QString &script) { test::execScriptCommitted(db(), script); }

    void incluirImpuestos()
    {
        test::execCommitted(
            db(), QStringLiteral("INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
                                 "VALUES (-1, 'INC_IMPUESTO', 'S')"));
    }

    FigurasCuenta calcular(int cuenta, const QDate &inicio, const QDate &fin)
    {
        Transaction tr(db());
        return CalcularCuenta(tr, cuenta, kCentro, inicio, fin);
    }

    // The stored stage columns of a budget account, "NAME=value" in a fixed order.
    QString guardadas(int cuenta)
    {
        Transaction tr(db());
        Query q(
            tr,
            QStringLiteral(
                "SELECT EGRESOS_APROBADO, AMPLIACIONES, REDUCCIONES, MODIFICADO, COMPROMETIDO, "
                "DEVENGADO, EJERCIDO, PAGADO, C_DISPONIBLE_COMPROMETER, C_DISPONIBLE, SALDO_FINAL, "
                "SALDO_ANUAL FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = :C AND CENTRO_COSTO_ID = :CC"));
        q.bind("C", cuenta).bind("CC", kCentro).execute();
        QStringList out;
        for (const QString &n : q.fieldNames())
            out << n + u'=' + q.field(n).asString();
        return out.join(u' ');
    }
};

// The figures in the order a budget statement reads them.
QString tabla(const FigurasCuenta &f)
{
    const QList<QPair<const char *, Decimal>> figuras{{"aprobado", f.egresosAprobado},
                                                      {"ampliaciones", f.ampliaciones},
                                                      {"reducciones", f.reducciones},
                                                      {"modificado", f.modificado},
                                                      {"comprometido", f.comprometido},
                                                      {"devengado", f.devengado},
                                                      {"ejercido", f.ejercido},
                                                      {"pagado", f.pagado},
                                                      {"disp_comprometer", f.creditoComprometer},
                                                      {"disponible", f.creditoDisponible},
                                                      {"saldo_final", f.saldoFinal},
                                                      {"presupuesto", f.presupuesto}};
    QStringList out;
    for (const auto &[nombre, valor] : figuras)
        out << QString::fromUtf8(nombre) + u'=' + valor.toString();
    return out.join(u' ');
}

// Worked by hand from the fixture (opening row of February: committed 50, accrued 40,
// exercised 30, paid 10, increases 5, decreases -2, approved 500):
//   approved     500 + 1000 (initial budget)                                  = 1500.00
//   increases    5 + 200 ("+") + 70 ("-+" into the account)                   =  275.00
//   decreases    -2 - 150 ("-") - 100 ("-+" out of the account)               = -252.00
//   modified     1500 + 275 - 252                                             = 1523.00
//   exercised    30 + 4 x 30.00 received + 116.00 expense                     =  266.00
//   accrued      40 + 6 x 30.00 pending + 266 - 30 (opening exercised)        =  456.00
//   committed    50 + 200.00 (line 2: its only order is cancelled) + 456 - 40 =  666.00
//   paid         10 + 69.60 x 120.00 / 139.20 (half the charge, line's share)
//                   + (50 + 8) - (2 + 1) (expense payment; cancelled one left) =  125.00
//   available to commit 1523 - 666 = 857.00; available 1523 - 456 = 1067.00;
//   final balance 1523 - 266 = 1257.00; movements touching the account
//   1000 + 200 - 150 - 100 + 70 + 40 ("+-" counts only here)                  = 1060.00
// With taxes included (16 %): received 120 + 19.20, pending 180 + 28.80, open line
// 200 + 32, the line's paid share 69.60 in full.
TEST_F(MotorPresupuestoTest, FigurasDeUnaCuentaCalculadasAMano)
{
    struct Caso
    {
        const char *nombre;
        bool impuestos;
        const char *esperado;
    };
    const Caso casos[] = {
        {"sin impuestos", false,
         "aprobado=1500.00 ampliaciones=275.00 reducciones=-252.00 modificado=1523.00 "
         "comprometido=666.00 devengado=456.00 ejercido=266.00 pagado=125.00 "
         "disp_comprometer=857.00 disponible=1067.00 saldo_final=1257.00 presupuesto=1060.00"},
        {"con impuestos", true,
         "aprobado=1500.00 ampliaciones=275.00 reducciones=-252.00 modificado=1523.00 "
         "comprometido=746.00 devengado=504.00 ejercido=285.20 pagado=134.60 "
         "disp_comprometer=777.00 disponible=1019.00 saldo_final=1237.80 presupuesto=1060.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.impuestos)
            incluirImpuestos();
        EXPECT_EQ(tabla(calcular(kCuenta, kMarzo1, kMarzo31)).toStdString(), c.esperado);
    }
}

TEST_F(MotorPresupuestoTest, CalcularSinGuardarNoTocaLaCuenta)
{
    calcular(kCuenta, kMarzo1, kMarzo31);
    EXPECT_EQ(guardadas(kCuenta).toStdString(),
              "EGRESOS_APROBADO=0.00 AMPLIACIONES=0.00 REDUCCIONES=0.00 MODIFICADO=0.00 "
              "COMPROMETIDO=0.00 DEVENGADO=0.00 EJERCIDO=0.00 PAGADO=0.00 "
              "C_DISPONIBLE_COMPROMETER=0.00 C_DISPONIBLE=0.00 SALDO_FINAL=0.00 SALDO_ANUAL=");
}

TEST_F(MotorPresupuestoTest, RecalcularUnaCuentaGuardaSusFigurasYElSaldoAnual)
{
    const ResultadoRecalculo r =
        RecalcularImportesCuenta(db(), kCuenta, kCentro, kMarzo1, kMarzo31);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(guardadas(kCuenta).toStdString(),
              "EGRESOS_APROBADO=1500.00 AMPLIACIONES=275.00 REDUCCIONES=-252.00 "
              "MODIFICADO=1523.00 COMPROMETIDO=666.00 DEVENGADO=456.00 EJERCIDO=266.00 "
              "PAGADO=125.00 C_DISPONIBLE_COMPROMETER=857.00 C_DISPONIBLE=1067.00 "
              "SALDO_FINAL=1257.00 SALDO_ANUAL=1200.00");
}

// The transfer account: 100 in from the "-+" of the first account, 70 out by its own "-+";
// its "+-" destination of -40 moves only the movement total.
TEST_F(MotorPresupuestoTest, TraspasosEntreCuentas)
{
    const FigurasCuenta b = calcular(kCuentaB, kMarzo1, kMarzo31);
    EXPECT_EQ(b.ampliaciones.toString().toStdString(), "100.00");
    EXPECT_EQ(b.reducciones.toString().toStdString(), "-70.00");
    EXPECT_EQ(b.modificado.toString().toStdString(), "30.00");
    EXPECT_EQ(b.presupuesto.toString().toStdString(), "-10.00"); // 100 - 70 - 40
    // Its open request line of 80.00 is committed.
    EXPECT_EQ(b.comprometido.toString().toStdString(), "80.00");
}

// An order of three lines of the transfer account, each 3 units for 1000.00 with 1 received:
// unit price 333.33333, received 333.33333 and pending 666.66666 a line. The order's sums are
// rounded once, never line by line; an order in another currency is divided by its rate, and
// its taxes are taken on the converted amounts.
//   rate 1:  received 999.99999 -> 1000.00 (line by line 3 x 333.33 = 999.99);
//            pending 1999.99998 -> 2000.00 (3 x 666.67 = 2000.01); accrued 2000 + 1000.
//   rate 20: a line's received 16.66667 and pending 33.33333; received 50.00001 -> 50.00
//            (3 x 16.67 = 50.01), pending 99.99999 -> 100.00 (3 x 33.33 = 99.99).
//   rate 20, 16 % tax: received a line 16.66667 + 2.6666672, the order's running sum held
//            with five decimals: 19.33334, 38.66668, 58.00002 -> 58.00 (3 x 19.33 = 57.99);
//            pending 38.66666, 77.33332, 115.99998 -> 116.00 (3 x 38.67 = 116.01).
// The stages of the transfer account had no order before: the order is all they hold.
TEST_F(MotorPresupuestoTest, UnaOrdenSeRedondeaEnteraYEnMonedaLocal)
{
    ejecutar(QStringLiteral(R"SQL(
        INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (9504, 'C00000004', '2025-03-06', 'C', 'N');
        INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, TIPO_CAMBIO) VALUES (9609, 'O', 'OC0000009', '2025-03-11', 'P', 1);
        INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) VALUES (9703, 'C00000004', 'OC0000009');
    )SQL"));
    for (int posicion = 1; posicion <= 3; ++posicion)
        ejecutar(QStringLiteral(R"SQL(
        INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, ARTICULO_ID, CANTIDAD, PRECIO_TOTAL_NETO, VAL_VS_PPTOS, CUENTA_ID, CENTRO_COSTO_ID) VALUES (954%1, 9504, %1, 8801, 3, 1000, 'S', 7203, 9001);
        INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, UNIDADES, UNIDADES_REC_DEV, PRECIO_TOTAL_NETO) VALUES (969%1, 9609, %1, 8801, 3, 1, 1000);
        INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT, POSICION_COT_FTE, POSICION_OCM_DEST) VALUES (972%1, 'OC0000009', 'C00000004', %1, %1);
    )SQL")
                     .arg(posicion));
    const struct
    {
        const char *tipoCambio;
        bool impuestos;
        const char *ejercido;
        const char *devengado;
    } casos[] = {
        {"1", false, "1000.00", "3000.00"},
        {"0", false, "1000.00", "3000.00"}, // no rate: taken as 1
        {"20", false, "50.00", "150.00"},
        {"20", true, "58.00", "174.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "tipo de cambio " << c.tipoCambio
                                        << (c.impuestos ? " con impuestos" : ""));
        test::execCommitted(
            db(), QStringLiteral("UPDATE DOCTOS_CM SET TIPO_CAMBIO = %1 WHERE DOCTO_CM_ID = 9609")
                      .arg(QString::fromLatin1(c.tipoCambio)));
        if (c.impuestos)
            incluirImpuestos();
        const FigurasCuenta b = calcular(kCuentaB, kMarzo1, kMarzo31);
        EXPECT_EQ(b.ejercido.toString().toStdString(), c.ejercido);
        EXPECT_EQ(b.devengado.toString().toStdString(), c.devengado);
    }
}

// Every date test includes both ends of the range and nothing beyond: each source moved to
// a boundary day, with the figures it moves (the fixture's figures otherwise).
TEST_F(MotorPresupuestoTest, LosExtremosDelRangoCuentanYNadaMas)
{
    const QString movimiento =
        QStringLiteral("UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9401");
    const QString orden = QStringLiteral("UPDATE DOCTOS_CM SET FECHA = :FECHA WHERE DOCTO_CM_ID = 9601");
    const QString gasto = QStringLiteral(
        "UPDATE QZRQ_CARGOS_ADICIONALES SET FECHA = :FECHA WHERE CARGO_ADICIONAL_ID = 9951");
    const QString solicitud =
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA = :FECHA WHERE DOCTO_RQ_ID = 9501");
    // The initial budget of 1000.00 on top of the opening 500.00; the order's 120.00 exercised
    // and its line's paid share of 60.00; the expense's 116.00 exercised and 55.00 paid; the
    // request's open line of 200.00 committed.
    const char *const movimientoDentro = "aprobado=1500.00";
    const char *const movimientoFuera = "aprobado=500.00";
    const char *const ordenDentro = "ejercido=266.00 pagado=125.00";
    const char *const ordenFuera = "ejercido=146.00 pagado=65.00";
    const char *const gastoDentro = "ejercido=266.00 pagado=125.00";
    const char *const gastoFuera = "ejercido=150.00 pagado=70.00";
    const char *const solicitudDentro = "comprometido=666.00";
    const char *const solicitudFuera = "comprometido=466.00";
    const struct
    {
        const QString &actualizar; // :FECHA is the day tried
        QDate fecha;
        const char *figuras;
    } casos[] = {
        {movimiento, kMarzo1, movimientoDentro},   {movimiento, kMarzo31, movimientoDentro},
        {movimiento, {2025, 2, 28}, movimientoFuera}, {movimiento, {2025, 4, 1}, movimientoFuera},
        {orden, kMarzo1, ordenDentro},             {orden, kMarzo31, ordenDentro},
        {orden, {2025, 2, 28}, ordenFuera},        {orden, {2025, 4, 1}, ordenFuera},
        {gasto, kMarzo1, gastoDentro},             {gasto, kMarzo31, gastoDentro},
        {gasto, {2025, 2, 28}, gastoFuera},        {gasto, {2025, 4, 1}, gastoFuera},
        {solicitud, kMarzo1, solicitudDentro},     {solicitud, kMarzo31, solicitudDentro},
        {solicitud, {2025, 2, 28}, solicitudFuera}, {solicitud, {2025, 4, 1}, solicitudFuera},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.actualizar.toStdString() << " "
                                        << c.fecha.toString(Qt::ISODate).toStdString());
        Transaction tr(db());
        Query(tr, c.actualizar).bind("FECHA", c.fecha).execute();
        const QStringList figuras =
            tabla(CalcularCuenta(tr, kCuenta, kCentro, kMarzo1, kMarzo31)).split(u' ');
        for (const QString &esperada : QString::fromLatin1(c.figuras).split(u' '))
            EXPECT_TRUE(figuras.contains(esperada))
                << esperada.toStdString() << " in " << figuras.join(u' ').toStdString();
        tr.rollback();
    }
}

// The same boundaries month by month, for every date the engine reads in SQL: a leap and a
// common February, a March that follows 29 February, a month of thirty days and a year's end.
// Each source is placed on a day and the figure it moves is compared with the same figure
// while the source lies far from the range: inside, it adds its amount; outside, nothing.
// The opening row is read from the month of the day before the range, so only that day takes
// it in. The monthly snapshot works out its own first and last day; the movements list reads
// the account as source and as destination.
TEST_F(MotorPresupuestoTest, CadaRangoCuentaSusExtremosMesPorMes)
{
    enum class Via { Calculo, AcumuladoMes, ListaMovimientos };
    struct Fuente
    {
        const char *nombre;
        const char *colocar; // :FECHA is the day the source is placed on
        Via via;
        const char *figura; // FigurasCuenta member or snapshot column
        const char *importe;
        bool apertura = false;
    };
    const Fuente fuentes[] = {
        {"movimiento como origen", "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9401",
         Via::Calculo, "aprobado", "1000.00"},
        {"movimiento como destino", "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9405",
         Via::Calculo, "ampliaciones", "70.00"},
        {"orden", "UPDATE DOCTOS_CM SET FECHA = :FECHA WHERE DOCTO_CM_ID = 9601", Via::Calculo,
         "ejercido", "120.00"},
        {"gasto", "UPDATE QZRQ_CARGOS_ADICIONALES SET FECHA = :FECHA WHERE CARGO_ADICIONAL_ID = 9951",
         Via::Calculo, "ejercido", "116.00"},
        {"solicitud", "UPDATE QZRQ_DOCTOS_RQ SET FECHA = :FECHA WHERE DOCTO_RQ_ID = 9501",
         Via::Calculo, "comprometido", "200.00"},
        {"saldo inicial", "UPDATE QZRQ_CUENTAS_CO_INI_PER SET ANNO = EXTRACT(YEAR FROM CAST(:FECHA AS DATE)), "
                          "MES = EXTRACT(MONTH FROM CAST(:FECHA AS DATE)) WHERE CUENTA_CO_INI_PER_ID = 9301",
         Via::Calculo, "aprobado", "500.00", true},
        {"acumulado del mes", "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9401",
         Via::AcumuladoMes, "EGRESOS_APROBADO", "1000.00"},
        {"acumulado del mes, saldo inicial",
         "UPDATE QZRQ_CUENTAS_CO_INI_PER SET ANNO = EXTRACT(YEAR FROM CAST(:FECHA AS DATE)), "
         "MES = EXTRACT(MONTH FROM CAST(:FECHA AS DATE)) WHERE CUENTA_CO_INI_PER_ID = 9301",
         Via::AcumuladoMes, "EGRESOS_APROBADO", "500.00", true},
        {"lista de movimientos, origen", "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9401",
         Via::ListaMovimientos, "IMPORTE_CUENTA", "1000.00"},
        {"lista de movimientos, destino", "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA WHERE MOVIMIENTO_ID = 9405",
         Via::ListaMovimientos, "IMPORTE_CUENTA", "70.00"},
    };
    struct Mes
    {
        const char *nombre;
        QDate primero, ultimo;   // the range
        QDate antes, despues;    // the day before it and the day after it
    };
    const Mes meses[] = {
        {"febrero bisiesto", {2024, 2, 1}, {2024, 2, 29}, {2024, 1, 31}, {2024, 3, 1}},
        {"marzo tras el 29 de febrero", {2024, 3, 1}, {2024, 3, 31}, {2024, 2, 29}, {2024, 4, 1}},
        {"febrero común", {2025, 2, 1}, {2025, 2, 28}, {2025, 1, 31}, {2025, 3, 1}},
        {"mes de treinta días", {2025, 4, 1}, {2025, 4, 30}, {2025, 3, 31}, {2025, 5, 1}},
        {"fin de año", {2024, 12, 1}, {2024, 12, 31}, {2024, 11, 30}, {2025, 1, 1}},
    };
    const QDate lejos(2000, 6, 15);

    // The figure of the fuente over the month with the fuente placed on `dia`.
    const auto medir = [&](const Fuente &f, const Mes &m, const QDate &dia) {
        Transaction tr(db());
        Query(tr, QString::fromUtf8(f.colocar)).bind("FECHA", dia).execute();
        Decimal valor;
        switch (f.via) {
        case Via::Calculo: {
            const QStringList figuras =
                tabla(CalcularCuenta(tr, kCuenta, kCentro, m.primero, m.ultimo)).split(u' ');
            for (const QString &figura : figuras)
                if (figura.startsWith(QString::fromUtf8(f.figura) + u'='))
                    valor = Decimal::parse(figura.section(u'=', 1));
            break;
        }
        case Via::AcumuladoMes: {
            AcumularMes(tr, m.primero.month(), m.primero.year());
            Query q(tr, QStringLiteral("SELECT %1 FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = :A AND "
                                       "MES = :M AND CUENTA_ID = :C AND CENTRO_COSTO_ID = :CC")
                            .arg(QString::fromUtf8(f.figura)));
            q.bind("A", m.primero.year())
                .bind("M", m.primero.month())
                .bind("C", kCuenta)
                .bind("CC", kCentro)
                .execute();
            EXPECT_FALSE(q.eof());
            valor = q.eof() ? Decimal() : q.field(0).asDecimal();
            break;
        }
        case Via::ListaMovimientos: {
            // As the account consultation lists them: both sides of the pair, every type.
            const std::vector<Row> filas = movimientos::Movimientos(tr).Obtener(
                0, {kCuenta, kCentro}, 0, m.primero, m.ultimo, QStringLiteral("C"));
            valor = movimientos::CalcularTotalesConsulta(filas).total;
            break;
        }
        }
        tr.rollback();
        return valor;
    };

    for (const Mes &m : meses) {
        for (const Fuente &f : fuentes) {
            SCOPED_TRACE(testing::Message() << m.nombre << ", " << f.nombre);
            const Decimal sinElla = medir(f, m, lejos);
            const Decimal importe = Decimal::parse(QString::fromUtf8(f.importe));
            // The opening row counts only when filed under the month of the day before.
            const struct
            {
                QDate dia;
                bool cuenta;
            } dias[] = {{m.antes, f.apertura},
                        {m.primero, !f.apertura},
                        {m.ultimo, !f.apertura},
                        {m.despues, false}};
            for (const auto &d : dias) {
                SCOPED_TRACE(d.dia.toString(Qt::ISODate).toStdString());
                EXPECT_EQ(medir(f, m, d.dia).toString().toStdString(),
                          (d.cuenta ? sinElla + importe : sinElla).toString().toStdString());
            }
        }
    }
}

// The closing figures of March, filed under March, open April; April adds only its own
// movement (an increase of 888 dated 1 April). A range starting on 1 January opens from
// December of the year before.
TEST_F(MotorPresupuestoTest, LosPeriodosSeEncadenanPorElMesAnterior)
{
    ASSERT_TRUE(RecalcularTodasLasCuentas(db(), kMarzo1, kMarzo31).ok);
    {
        Transaction tr(db());
        CalcularAcumulados(tr, kMarzo1);
        CalcularAcumulados(tr, kMarzo1); // a second carry-over replaces, never adds a row
        tr.commit();
    }
    EXPECT_EQ(
        test::firstValue(
            db(), QStringLiteral(
                      "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_INI_PER WHERE ANNO = 2025 AND MES = 3"))
            .asInt(),
        2);
    EXPECT_EQ(tabla(calcular(kCuenta, QDate(2025, 4, 1), QDate(2025, 4, 30))).toStdString(),
              "aprobado=1500.00 ampliaciones=1163.00 reducciones=-252.00 modificado=2411.00 "
              "comprometido=666.00 devengado=456.00 ejercido=266.00 pagado=125.00 "
              "disp_comprometer=1745.00 disponible=1955.00 saldo_final=2145.00 "
              "presupuesto=888.00");

    test::execCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO QZRQ_CUENTAS_CO_INI_PER (CUENTA_CO_INI_PER_ID, ANNO, MES, CUENTA_ID, "
            "CENTRO_COSTO_ID, EGRESOS_APROBADO, EJERCIDO) VALUES (9399, 2024, 12, 7203, 9001, 300, 20)"));
    const FigurasCuenta enero = calcular(kCuentaB, QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_EQ(enero.egresosAprobado.toString().toStdString(), "300.00");
    EXPECT_EQ(enero.ejercido.toString().toStdString(), "20.00");
    EXPECT_EQ(enero.saldoFinal.toString().toStdString(), "280.00");
}

TEST_F(MotorPresupuestoTest, UnSegundoSaldoInicialDelMismoMesSeRechaza)
{
    EXPECT_THROW(
        test::execCommitted(
            db(),
            QStringLiteral("INSERT INTO QZRQ_CUENTAS_CO_INI_PER (CUENTA_CO_INI_PER_ID, ANNO, MES, "
                           "CUENTA_ID, CENTRO_COSTO_ID) VALUES (9398, 2025, 2, 7202, 9001)")),
        DbError);
}

// February of a leap year covers the 29th; running it again leaves one set of rows.
TEST_F(MotorPresupuestoTest, AcumuladoMensualReemplazaElMes)
{
    test::execCommitted(
        db(),
        QStringLiteral(
            "INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, "
            "CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) "
            "VALUES (9490, 9201, '2024-02-29', 7202, 9001, 450, 0, 'N')"));
    for (int vez = 0; vez < 2; ++vez) {
        Transaction tr(db());
        AcumularMes(tr, 2, 2024);
        tr.commit();
    }
    EXPECT_EQ(
        test::firstValue(
            db(), QStringLiteral(
                      "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = 2024 AND MES = 2"))
            .asInt(),
        2);
    EXPECT_EQ(
        test::firstValue(db(), QStringLiteral("SELECT EGRESOS_APROBADO FROM QZRQ_CUENTAS_CO_ACUM "
                                              "WHERE ANNO = 2024 AND MES = 2 AND CUENTA_ID = 7202"))
            .asString()
            .toStdString(),
        "450.00");
}

// A payment on the charge of a purchase made through a receipt, and one on a purchase made
// straight from an order, queue both orders; the pending recalculation stores the figures
// and empties the queue.
TEST_F(MotorPresupuestoTest, UnPagoEncolaLaOrdenYElRecalculoLaAtiende)
{
    ejecutar(QStringLiteral(R"SQL(
        INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9605, 'O', 'OC0000005', '2025-03-10', 'P');
        INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9606, 'C', 'CO0000006', '2025-03-11', 'P');
        INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) VALUES (9803, 9605, 9606);
        INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9916, 9901, 'CA0000006', 'C');
        INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (9922, 'CM', 9606, 'CP', 9916);
        DELETE FROM QZRQ_RECEPCIONES_PENDIENTES;
    )SQL"));
    ejecutar(QStringLiteral(R"SQL(
        INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA) VALUES (9917, 9902, 'PA0000007', 'R', '2025-03-25');
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE, IMPUESTO) VALUES (9936, 9917, 9911, 'R', 60, 9.60);
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9937, 9917, 9916, 'R', 10);
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9938, 9917, 9911, 'R', 0);
    )SQL"));
    {
        Transaction tr(db());
        Query q(tr,
                QStringLiteral(
                    "SELECT DOCTO_CM_ID FROM QZRQ_RECEPCIONES_PENDIENTES ORDER BY DOCTO_CM_ID"));
        q.execute();
        QStringList ids;
        for (; !q.eof(); q.next())
            ids << q.field(0).asString();
        EXPECT_EQ(ids.join(u',').toStdString(), "9601,9605");
    }
    {
        Transaction tr(db());
        Query q(tr, QStringLiteral(
                        "EXECUTE PROCEDURE QZRQ_RECALC_RECEPCIONES_PEND(:FECHA_INI, :FECHA_FIN)"));
        q.bind("FECHA_INI", kMarzo1).bind("FECHA_FIN", kMarzo31).execute();
        tr.commit();
    }
    EXPECT_EQ(
        test::firstValue(db(), QStringLiteral("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES"))
            .asInt(),
        0);
    // The charge is now paid in full: the line's whole 120.00 (plus the expense's 55.00 and
    // the opening 10.00).
    EXPECT_EQ(
        test::firstValue(
            db(), QStringLiteral("SELECT PAGADO FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7202"))
            .asString()
            .toStdString(),
        "185.00");

    // The full recalculation leaves every order up to date: it empties the queue too.
    ejecutar(QStringLiteral(R"SQL(
        INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA) VALUES (9920, 9902, 'PA0000010', 'R', '2025-03-26');
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9941, 9920, 9916, 'R', 5);
    )SQL"));
    const QString pendientes = QStringLiteral("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES");
    ASSERT_EQ(test::firstValue(db(), pendientes).asInt(), 1);
    ASSERT_TRUE(RecalcularTodasLasCuentas(db(), kMarzo1, kMarzo31).ok);
    EXPECT_EQ(test::firstValue(db(), pendientes).asInt(), 0);
}

// A charge of 200.00 holding purchase lines of 50.00 and 150.00, half paid: 25.00 and 75.00.
TEST_F(MotorPresupuestoTest, PagoDeUnCargoSeReparteEntreSusLineas)
{
    ejecutar(QStringLiteral(R"SQL(
        INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9607, 'O', 'OC0000007', '2025-03-10', 'P');
        INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9671, 9607, 1, 1, 50);
        INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9672, 9607, 2, 1, 150);
        INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) VALUES (9608, 'C', 'CO0000008', '2025-03-11', 'P');
        INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9681, 9608, 1, 1, 50);
        INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, PRECIO_TOTAL_NETO) VALUES (9682, 9608, 2, 1, 150);
        INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) VALUES (9804, 9607, 9608);
        INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) VALUES (9841, 9804, 9671, 9681);
        INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID, DOCTO_CM_DET_DEST_ID) VALUES (9842, 9804, 9672, 9682);
        INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9918, 9901, 'CA0000008', 'C');
        INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST, DOCTO_DEST_ID) VALUES (9923, 'CM', 9608, 'CP', 9918);
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9939, 9918, 9918, 'C', 200);
        INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO) VALUES (9919, 9902, 'PA0000009', 'R');
        INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE, IMPORTE) VALUES (9940, 9919, 9918, 'R', 100);
    )SQL"));
    struct Caso
    {
        int linea;
        const char *pagado;
    };
    for (const Caso &c : {Caso{9671, "25.00"}, Caso{9672, "75.00"}}) {
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(test::firstValue(
                      db(), QStringLiteral("SELECT SUM(PAGADO_DETALLE) FROM QZRQ_GET_PAGADO(:L)"),
                      {{"L", c.linea}})
                      .asString()
                      .toStdString(),
                  c.pagado);
    }
}

// Another workstation holding the second account's row: the full recalculation gives the lock
// message and stores nothing at all, not even the first account's figures.
TEST_F(MotorPresupuestoTest, UnaCuentaBloqueadaNoDejaFigurasAMedias)
{
    Database otra;
    otra.attach(adminParams(companyPath()));
    Transaction bloqueo(otra);
    Query q(
        bloqueo,
        QStringLiteral(
            "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_PAGADO = CTA_PAGADO WHERE CUENTA_CO_AFEC_ID = 9102"));
    q.execute();

    const ResultadoRecalculo todas = RecalcularTodasLasCuentas(db(), kMarzo1, kMarzo31);
    EXPECT_FALSE(todas.ok);
    EXPECT_EQ(todas.mensaje, kMensajeCuentaBloqueada);
    EXPECT_EQ(test::firstValue(
                  db(), QStringLiteral(
                            "SELECT MODIFICADO FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7202"))
                  .asString()
                  .toStdString(),
              "0.00");

    const ResultadoRecalculo una =
        RecalcularImportesCuenta(db(), kCuentaB, kCentro, kMarzo1, kMarzo31);
    EXPECT_FALSE(una.ok);
    EXPECT_EQ(una.mensaje, kMensajeCuentaBloqueada);
    // The first account is free.
    EXPECT_TRUE(RecalcularImportesCuenta(db(), kCuenta, kCentro, kMarzo1, kMarzo31).ok);
    bloqueo.rollback();
}

TEST_F(MotorPresupuestoTest, CreditoDisponibleSinGuardar)
{
    Transaction tr(db());
    EXPECT_EQ(CreditoDisponible(tr, kCuenta, kCentro, kMarzo1, kMarzo31).toString().toStdString(),
              "1067.00");
    tr.rollback();
    EXPECT_EQ(test::firstValue(
                  db(), QStringLiteral(
                            "SELECT C_DISPONIBLE FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = 7202"))
                  .asString()
                  .toStdString(),
              "0.00");
}

// Recalculating a request for quotation stores the pairs of its lines; an order reaches its
// requests by folio.
TEST_F(MotorPresupuestoTest, RecalculoPorDocumento)
{
    struct Caso
    {
        int id;
        char tipo;
    };
    for (const Caso &c : {Caso{9501, 'R'}, Caso{9601, 'C'}, Caso{9404, 'M'}}) {
        SCOPED_TRACE(c.tipo);
        test::execCommitted(db(), QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET MODIFICADO = 0"));
        Transaction tr(db());
        RecalcularDocumento(tr, c.id, QChar::fromLatin1(c.tipo), kMarzo1, kMarzo31);
        tr.commit();
        EXPECT_EQ(
            test::firstValue(
                db(), QStringLiteral("SELECT LIST(MODIFICADO, ',') FROM (SELECT MODIFICADO FROM "
                                     "QZRQ_CUENTAS_CO_AFEC ORDER BY CUENTA_ID)"))
                .asString()
                .toStdString(),
            "1523.00,30.00");
    }
}

} // namespace
