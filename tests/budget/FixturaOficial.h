#pragma once

#include "common/modulo/Modulo.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/support/ModuleFixtures.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace rq::test {

// A company with a small budget ledger, worked by the budget officer: the host user
// PRESUPUESTO (id 4) with the role USUARIO_CORVANTA through the test server, as the program
// connects, with the module state on that connection as the program's instance. Setup and
// checks go through a SYSDBA connection to the same server.
//
// Ledger: funds "FG" (9000, "Fondo general") and "FE" (9010, "Fondo estatal"); cost centres
// "ADM" (9001, FG, "Administración"), "OBR" (9002, FG, "Obras"), "EST" (9003, FE, "Estatal");
// host accounts 7202 "5100-01" Materiales, 7203 "5100-02" Servicios, 7204 "5100-03" Equipo;
// budget accounts A (7202, ADM), B (7203, ADM), C (7202, OBR), D (7204, EST). The five movement
// types are seeded. The budget period is the year 2025.
class PresupuestoOficialTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Keys granted to the officer (none until granted).
    void otorgar(const QStringList &claves);
    // One statement as SYSDBA, committed.
    void exec(const QString &sql, const QList<QPair<QString, Value>> &params = {});
    // The first column of the first row, as SYSDBA (sees only what is committed).
    Value scalar(const QString &sql, const QList<QPair<QString, Value>> &params = {});
    // A stored figure of a budget account ("SALDO_FINAL", "MODIFICADO", ...).
    Decimal figura(int cuentaId, int centroCostoId, const QString &columna);
    void setPreferencia(const QString &nombre, const QString &valor);

    // Another workstation of the officer.
    ConnectParams oficial() const;

    TestServer server = testServer();
    Modulo modulo;
    Database admin;
    ScopedScriptedDialogs dialogs;
    bool listo = false; // false when no server is configured (the test then skips)

private:
    QString m_clave;
};

} // namespace rq::test

// Every test of the fixture starts with it: the server is required.
#define RQ_OFICIAL()                                                                               \
    do {                                                                                           \
        RQ_REQUIRE_SERVER(server);                                                                 \
        ASSERT_TRUE(listo);                                                                        \
    } while (0)
