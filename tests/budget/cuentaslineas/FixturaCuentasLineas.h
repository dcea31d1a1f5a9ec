#pragma once

#include "tests/budget/FixturaOficial.h"

#include <QString>

namespace rq::test {

// The budget officer's company with what the account-per-line rules name: departments
// "Mantenimiento CL" (9701, key "MANT") and "Compras CL" (9702, key "101"), article lines
// "Papelería CL" (9711, secondary key "PAP") and "Limpieza CL" (9712, "LIM"; the key "PAP" also
// names a currency, which must not count), the host account 7299 "1250", the account type
// "Capital" (9801), and one rule already stored: "Limpieza CL" → 5100-02 (9721).
class CuentasLineasTest : public PresupuestoOficialTest
{
protected:
    void SetUp() override;

    // A workbook of the committed fixtures.
    static QString libro(const char *nombre);
    // The rules as "TIPO:DEPARTAMENTO_ID/CENTRO_COSTO_ID/LINEA_ARTICULO_ID/CUENTA_ID" (0 for
    // null), by type and ids, as SYSDBA sees them committed.
    QStringList reglas();

    static constexpr int kMantenimiento = 9701;
    static constexpr int kCompras = 9702;
    static constexpr int kPapeleria = 9711;
    static constexpr int kLimpieza = 9712;
    static constexpr int kCapital = 9801;
};

} // namespace rq::test
