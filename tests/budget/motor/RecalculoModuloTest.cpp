// The budget recalculation commands as the module window registers and runs them.
#include "budget/motor/RecalculoPresupuesto.h"
#include "common/modulo/Modulo.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "app/principal/ui/TForm1.h"
#include "tests/budget/motor/FixturaPresupuesto.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// The module window over the company, as the program makes it, with the central list's view
// and its reopening watched.
class RecalculoModuloTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        Modulo::setInstance(&modulo);
        form = std::make_unique<TForm1>(modulo, nullptr);
        form->CambiarVista = [this](Vista v) { vistas << v; };
        form->vistaActual = [] { return std::optional<Vista>(Vista::CuentasContables); };
    }

    void TearDown() override
    {
        form.reset();
        Modulo::setInstance(nullptr);
    }

    Database &db() { return companyDatabase(); }

    QString guardada(const char *columna, int cuenta)
    {
        return test::firstValue(db(), QStringLiteral("SELECT %1 FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                                                     "CUENTA_ID = %2")
                                          .arg(QString::fromLatin1(columna))
                                          .arg(cuenta))
            .asString();
    }

    int pendientes()
    {
        return test::firstValue(db(),
                                QStringLiteral("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES"))
            .asInt();
    }

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    std::unique_ptr<TForm1> form;
    QList<Vista> vistas;
};

} // namespace

// Both commands are enabled in the module window and recalculate for real, saying so only
// when they did.
TEST_F(RecalculoModuloTest, RecalculationCommandsRunFromTheModuleWindow)
{
    test::execScriptCommitted(db(), QString::fromUtf8(kFixturaMarzo));
    modulo.FechaIniPeriodo = QDate(2025, 3, 1);
    modulo.FechaFinPeriodo = QDate(2025, 3, 31);
    QAction *saldos = form->accion(IdComando::RecalculoSaldos);
    QAction *revisar = form->accion(IdComando::RevisarPendientes);
    ASSERT_TRUE(saldos && revisar);
    EXPECT_TRUE(saldos->isEnabled());
    EXPECT_TRUE(revisar->isEnabled());

    // "No": nothing is recalculated.
    dialogos->answerNo();
    saldos->trigger();
    EXPECT_EQ(dialogos->texts(), QStringList{recalculo::kPreguntaRecalculo});
    EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::WarningQuestion);
    EXPECT_EQ(guardada("MODIFICADO", 7202), QStringLiteral("0.00"));

    // Held elsewhere: the account's lock message, no success.
    {
        Transaction otra(db());
        Query(otra, QStringLiteral("UPDATE QZRQ_CUENTAS_CO_AFEC SET SALDO_FINAL = SALDO_FINAL "
                                   "WHERE CUENTA_ID = 7202"))
            .execute();
        dialogos->clear();
        revisar->trigger();
        EXPECT_EQ(dialogos->texts(), QStringList{kMensajeCuentaBloqueada});
        EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::Error);
        otra.rollback();
    }
    EXPECT_GT(pendientes(), 0);

    dialogos->clear();
    revisar->trigger();
    EXPECT_EQ(dialogos->texts(), QStringList{recalculo::kProcesoCorrecto});
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(guardada("EJERCIDO", 7202), QStringLiteral("266.00"));

    dialogos->clear();
    vistas.clear();
    dialogos->answerYes();
    saldos->trigger();
    EXPECT_EQ(dialogos->texts(),
              (QStringList{recalculo::kPreguntaRecalculo, recalculo::kRecalculoCorrecto}));
    EXPECT_EQ(dialogos->lastProgressMaximum(), 1);
    EXPECT_EQ(dialogos->lastProgressValue(), 1);
    EXPECT_EQ(dialogos->waitDepth(), 0);
    EXPECT_EQ(guardada("MODIFICADO", 7202), QStringLiteral("1523.00"));
    EXPECT_EQ(vistas, QList<Vista>{Vista::CuentasContables}); // the list reopened
}
