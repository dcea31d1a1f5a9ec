#include "budget/matriz/MatrizSaldos.h"
#include "budget/motor/MotorPresupuesto.h"
#include "budget/periodos/PeriodosPresupuesto.h"
#include "db/DbError.h"
#include "tests/budget/FixturaOficial.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto;
using namespace rq::presupuesto::periodos;

namespace {

const Periodo k2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};

Decimal d(const char *texto)
{
    return Decimal::parse(QString::fromLatin1(texto));
}

class PeriodosTest : public test::PresupuestoOficialTest
{
protected:
    void SetUp() override
    {
        test::PresupuestoOficialTest::SetUp();
        if (!listo)
            return;
        setPreferencia(QStringLiteral("FECHA_INI_PERIODO"), QStringLiteral("01/01/2025"));
        setPreferencia(QStringLiteral("FECHA_FIN_PERIODO"), QStringLiteral("31/12/2025"));
    }

    ResultadoReglaMovimientos generar(ModoInicio modo, const QDate &fecha, int anio = 0)
    {
        Transaction tr(modulo.IBDatabase1);
        const ResultadoReglaMovimientos r =
            GenerarInicioPeriodo(tr, {modo, fecha, anio}, k2025, &*progreso);
        if (r.ok)
            tr.commit();
        return r;
    }

    int contar(const QString &sql) { return scalar(sql).asInt(); }

    // The year's matrix committed with amounts: month m of every row holds m * 10, and the row
    // of account D was last changed years ago.
    void matriz2025()
    {
        Transaction tr(modulo.IBDatabase1);
        matriz::GenerarPresupuestosIniciales(tr, 2025);
        tr.commit();
        QStringList sets;
        for (int m = 0; m < matriz::kMeses; ++m)
            sets << QStringLiteral("%1 = %2").arg(QString::fromLatin1(matriz::kColumnasMes[m]))
                        .arg((m + 1) * 10);
        exec(QStringLiteral("UPDATE QZRQ_PERIODOS SET ") + sets.join(QStringLiteral(", ")));
        exec(QStringLiteral("UPDATE QZRQ_PERIODOS SET FECHA_HORA_ULT_MODIF = '2020-05-05' WHERE "
                            "CUENTA_ID = 7204"));
    }

    std::unique_ptr<Progress> progreso = dialogs->progress(QStringLiteral("Inicio"), 0);
};

// A zero start: one initial budget of 0 per budget account on the date (an existing one of the
// same date is kept), a period row for each, no audit rows; a second start in the same year
// and a start in a year with a matrix are refused and write nothing.
TEST_F(PeriodosTest, InicioEnCero)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3118, '2025-01-01', 7202, "
                        "9001, 15, 0, 'S')"));
    EXPECT_EQ(generar(ModoInicio::Cero, QDate()).mensajes, QStringList{kFechaInvalida});
    const ResultadoReglaMovimientos r = generar(ModoInicio::Cero, QDate(2025, 1, 1));
    ASSERT_TRUE(r.ok) << r.mensajes.join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE TIPO_MOVTO_ID = "
                                    "3118 AND FECHA = '2025-01-01' AND IMPORTE_CUENTA_FTE = 0 AND "
                                    "CANCELADO = 'N' AND CUENTA_DEST_ID IS NULL AND "
                                    "IMPORTE_CUENTA_DEST = 0")),
              3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS_PRES WHERE TIPO = 'C' "
                                    "AND FECHA = '2025-01-01'")),
              4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_BITACORA_MOVIMIENTOS")), 0);
    EXPECT_EQ(dialogs->lastProgressValue(), 4);

    // A carried start would count the year's budget twice; the same zero start again creates
    // no movement and writes its period rows again.
    EXPECT_EQ(generar(ModoInicio::Traspaso, QDate(2025, 6, 1)).mensajes,
              QStringList{kYaSeGeneroSaldo});
    EXPECT_TRUE(generar(ModoInicio::Cero, QDate(2025, 1, 1)).ok);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")), 4);
    Transaction tr(modulo.IBDatabase1);
    matriz::GenerarPresupuestosIniciales(tr, 2026);
    tr.commit();
    EXPECT_EQ(generar(ModoInicio::Cero, QDate(2026, 1, 1)).mensajes,
              QStringList{kYaSeGeneroSaldo});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS_PRES")), 8);
}

// A zero start of a later month of a started year opens that month's period: after the
// carry-over the period changes to it and movements of that month are taken, opening from the
// carried figures. A carried start there is refused.
TEST_F(PeriodosTest, CambioAUnMesPosteriorTrasUnInicioEnCero)
{
    RQ_OFICIAL();
    const Periodo enero{QDate(2025, 1, 1), QDate(2025, 1, 31)};
    const auto iniciar = [&](ModoInicio modo, const QDate &fecha, const Periodo &actual) {
        Transaction tr(modulo.IBDatabase1);
        const ResultadoReglaMovimientos r = GenerarInicioPeriodo(tr, {modo, fecha, 0}, actual);
        if (r.ok)
            tr.commit();
        return r;
    };
    ASSERT_TRUE(iniciar(ModoInicio::Cero, enero.inicio, enero).ok);
    otorgar({QStringLiteral("418")});
    const auto aumento = [&](const QDate &fecha, const Periodo &periodo) {
        movimientos::CapturaMovimiento c;
        c.tipo = movimientos::TiposFijos().at(1);
        c.fecha = fecha;
        c.origen = {7202, 9001};
        c.importe = d("300");
        Transaction tr(modulo.IBDatabase1);
        ResultadoReglaMovimientos r = movimientos::ValidarCaptura(modulo, c, periodo);
        if (r.ok)
            r = movimientos::GuardarMovimiento(tr, c, periodo);
        if (r.ok)
            tr.commit();
        return r;
    };
    ASSERT_TRUE(aumento(QDate(2025, 1, 10), enero).ok);
    {
        Transaction tr(modulo.IBDatabase1);
        TraspasarSaldosPeriodo(tr, enero.inicio);
        tr.commit();
    }
    const ResultadoReglaMovimientos febrero = iniciar(ModoInicio::Cero, QDate(2025, 2, 1), enero);
    ASSERT_TRUE(febrero.ok) << febrero.mensajes.join(u'|').toStdString();
    Periodo nuevo;
    {
        Transaction tr(modulo.IBDatabase1);
        nuevo = CambiarPeriodo(tr, QDate(2025, 2, 1));
        tr.commit();
    }
    EXPECT_EQ(nuevo.fin, QDate(2025, 2, 28));
    const ResultadoReglaMovimientos r = aumento(QDate(2025, 2, 14), nuevo);
    EXPECT_TRUE(r.ok) << r.mensajes.join(u'|').toStdString();
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("600"));
    EXPECT_EQ(iniciar(ModoInicio::Traspaso, QDate(2025, 3, 1), nuevo).mensajes,
              QStringList{kYaSeGeneroSaldo});
}

// A start dated after the working period's end opens a new period: the accounts' figures are
// those of that period, not of the empty range between the start and the old end.
TEST_F(PeriodosTest, InicioDespuesDelFinDelPeriodo)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3119, '2025-03-05', 7202, "
                        "9001, 300, 0, 'N')"));
    const Periodo enero{QDate(2025, 1, 1), QDate(2025, 1, 31)};
    Transaction tr(modulo.IBDatabase1);
    Periodo nuevo;
    ASSERT_TRUE(
        GenerarInicioPeriodo(tr, {ModoInicio::Cero, QDate(2025, 3, 1), 0}, enero, nullptr, &nuevo)
            .ok);
    tr.commit();
    EXPECT_EQ(nuevo.inicio, QDate(2025, 3, 1));
    EXPECT_GE(nuevo.fin, QDate(2025, 3, 31));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("300"));
}

// A carried start: each account's initial budget is its credit available in the current
// period.
TEST_F(PeriodosTest, InicioConTraspaso)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3119, '2025-03-02', 7202, "
                        "9001, 300, 0, 'N')"));
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (2, 3119, '2025-03-02', 7204, "
                        "9003, 45.5, 0, 'N')"));
    ASSERT_TRUE(generar(ModoInicio::Traspaso, QDate(2026, 1, 1)).ok);
    Transaction tr(admin);
    Query q(tr, QStringLiteral("SELECT CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE "
                               "FROM QZRQ_MOVIMIENTOS WHERE TIPO_MOVTO_ID = 3118 AND FECHA = "
                               "'2026-01-01' ORDER BY 1, 2"));
    QStringList v;
    for (q.execute(); !q.eof(); q.next())
        v << QStringLiteral("%1/%2 %3").arg(q.field(0).asInt()).arg(q.field(1).asInt()).arg(
            q.field(2).asDecimal().toString(2));
    EXPECT_EQ(v, (QStringList{"7202/9001 300.00", "7202/9002 0.00", "7203/9001 0.00",
                              "7204/9003 45.50"}));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS_PRES WHERE TIPO = 'T'")),
              4);
}

// An annual start takes every matrix row of the year (also one last changed on another day):
// twelve initial budgets per row, each on the first of its month; the figures are recomputed.
TEST_F(PeriodosTest, InicioAnualDesdeLaMatriz)
{
    RQ_OFICIAL();
    EXPECT_EQ(generar(ModoInicio::Matricial, QDate(2025, 1, 1), 2025).mensajes,
              QStringList{kSeleccioneMatriz});
    matriz2025();
    const ResultadoReglaMovimientos r = generar(ModoInicio::Matricial, QDate(2025, 1, 1), 2025);
    ASSERT_TRUE(r.ok) << r.mensajes.join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE TIPO_MOVTO_ID = "
                                    "3118 AND EXTRACT(DAY FROM FECHA) = 1 AND "
                                    "IMPORTE_CUENTA_FTE = EXTRACT(MONTH FROM FECHA) * 10")),
              48);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS WHERE CUENTA_FTE_ID = "
                                    "7204 AND FECHA = '2025-12-01' AND IMPORTE_CUENTA_FTE = 120")),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PERIODOS_PRES WHERE TIPO = 'M'")),
              48);
    // The whole year's matrix is the approved budget of the period (10 + 20 + ... + 120).
    EXPECT_EQ(figura(7204, 9003, QStringLiteral("EGRESOS_APROBADO")), d("780"));
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("SALDO_FINAL")), d("780"));

    // A second annual start, or a zero start, in the same year would add the budget again.
    EXPECT_EQ(generar(ModoInicio::Matricial, QDate(2025, 1, 1), 2025).mensajes,
              QStringList{kYaSeGeneraronSaldos});
    EXPECT_EQ(generar(ModoInicio::Cero, QDate(2025, 7, 1)).mensajes,
              QStringList{kYaSeGeneroSaldo});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")), 48);
    EXPECT_EQ(figura(7204, 9003, QStringLiteral("EGRESOS_APROBADO")), d("780"));
}

// Two workstations starting a period at once: the second meets the first at once, and after
// the first committed it is refused.
TEST_F(PeriodosTest, DosEstacionesNoInicianElMismoAnio)
{
    RQ_OFICIAL();
    Transaction primera(modulo.IBDatabase1);
    ASSERT_TRUE(GenerarInicioPeriodo(primera, {ModoInicio::Cero, QDate(2025, 1, 1), 0}, k2025).ok);
    Database otra;
    otra.attach(oficial());
    Transaction segunda(otra);
    try {
        GenerarInicioPeriodo(segunda, {ModoInicio::Cero, QDate(2025, 2, 1), 0}, k2025);
        ADD_FAILURE() << "both workstations started the year";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict());
    }
    segunda.rollback();
    primera.commit();
    EXPECT_EQ(GenerarInicioPeriodo(segunda, {ModoInicio::Traspaso, QDate(2025, 2, 1), 0}, k2025)
                  .mensajes,
              QStringList{kYaSeGeneroSaldo});
}

// The carry-over files the closing figures under the period's first month; the period change
// stores the new period and recomputes the accounts over it.
TEST_F(PeriodosTest, TraspasoYCambioDePeriodo)
{
    RQ_OFICIAL();
    exec(QStringLiteral("INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                        "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, "
                        "IMPORTE_CUENTA_DEST, CANCELADO) VALUES (1, 3118, '2025-01-01', 7202, "
                        "9001, 500, 0, 'N')"));
    {
        Transaction tr(modulo.IBDatabase1);
        presupuesto::CalcularImportesCuentas(tr, k2025.inicio, QDate(2025, 1, 31));
        TraspasarSaldosPeriodo(tr, k2025.inicio);
        tr.commit();
        TraspasarSaldosPeriodo(tr, k2025.inicio);
        tr.commit();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_INI_PER WHERE ANNO = "
                                    "2025 AND MES = 1")),
              4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_INI_PER WHERE "
                                    "CUENTA_ID = 7202 AND CENTRO_COSTO_ID = 9001 AND "
                                    "EGRESOS_APROBADO = 500")),
              1);

    Transaction tr(modulo.IBDatabase1);
    const Periodo nuevo = CambiarPeriodo(tr, QDate(2025, 2, 1));
    tr.commit();
    EXPECT_EQ(nuevo.inicio, QDate(2025, 2, 1));
    EXPECT_EQ(nuevo.fin, QDate(2025, 2, 28));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = "
                                    "'FECHA_INI_PERIODO'"))
                  .asString(),
              QStringLiteral("01/02/2025"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = "
                                    "'FECHA_FIN_PERIODO'"))
                  .asString(),
              QStringLiteral("28/02/2025"));
    // February opens from January's carried figures.
    EXPECT_EQ(figura(7202, 9001, QStringLiteral("EGRESOS_APROBADO")), d("500"));
}

// The monthly snapshot replaces the month's earlier one.
TEST_F(PeriodosTest, AcumuladoDelMes)
{
    RQ_OFICIAL();
    for (int vez = 0; vez < 2; ++vez) {
        Transaction tr(modulo.IBDatabase1);
        periodos::AcumularMes(tr, 2, 2024);
        tr.commit();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = 2024 "
                                    "AND MES = 2 AND USUARIO_CREADOR = 'PRESUPUESTO'")),
              4);
    EXPECT_EQ(PreguntaAcumulados(2, 2024),
              QStringLiteral("Se van a calcular los importes acumulados del mes de Febrero del "
                             "año 2024\r¿Desea continuar?"));
}

TEST(AniosDisponiblesTest, LleganMasAllaDelAnioActual)
{
    const QList<int> anios = AniosDisponibles(2031);
    EXPECT_EQ(anios.first(), 2013);
    EXPECT_EQ(anios.last(), 2036);
    EXPECT_TRUE(anios.contains(2031));
}

} // namespace
