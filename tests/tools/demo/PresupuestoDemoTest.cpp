// The demo's budgeted year on a small ledger: the budget views show real figures.
#include "tests/budget/FixturaOficial.h"
#include "tools/demo/PresupuestoDemo.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

class PresupuestoDemoTest : public test::PresupuestoOficialTest
{
};

TEST_F(PresupuestoDemoTest, AnioPresupuestadoConTraspasoYAmpliacion)
{
    RQ_OFICIAL();
    demo::PresupuestarAnio(admin, QDate(2025, 6, 15));
    // Accounts by number and centre: 5100-01 ADM, 5100-01 OBR, 5100-02 ADM, 5100-03 EST get
    // 120,000, 150,000, 180,000 and 210,000; the first two sharing a centre (5100-01 ADM and
    // 5100-02 ADM) move 15,000; the first grows by 25,000.
    struct Caso
    {
        int cuenta, centro;
        const char *aprobado, *modificado;
    };
    const Caso casos[] = {{7202, 9001, "120000.00", "130000.00"},
                          {7202, 9002, "150000.00", "150000.00"},
                          {7203, 9001, "180000.00", "195000.00"},
                          {7204, 9003, "210000.00", "210000.00"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cuenta * 10000 + c.centro);
        EXPECT_EQ(figura(c.cuenta, c.centro, QStringLiteral("EGRESOS_APROBADO")).toString(2)
                      .toStdString(),
                  c.aprobado);
        EXPECT_EQ(figura(c.cuenta, c.centro, QStringLiteral("MODIFICADO")).toString(2)
                      .toStdString(),
                  c.modificado);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_BITACORA_MOVIMIENTOS")).asInt(),
              6);
}

TEST_F(PresupuestoDemoTest, SinCuentasNoHaceNada)
{
    RQ_OFICIAL();
    exec(QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC"));
    demo::PresupuestarAnio(admin, QDate(2025, 6, 15));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_MOVIMIENTOS")).asInt(), 0);
}

} // namespace
