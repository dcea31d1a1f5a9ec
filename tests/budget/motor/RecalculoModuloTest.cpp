// The budget recalculation commands as the module window registers and runs them.
#include "budget/motor/RecalculoPresupuesto.h"
#include "budget/motor/ui/RegistroRecalculo.h"
#include "common/comandos/RegistroComandos.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "tests/budget/motor/FixturaPresupuesto.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// The commands registered over the company as the module window registers them, with the
// central list's view and its reopening watched. (That the module window enables them is
// the module window's own test.)
class RecalculoModuloTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        Modulo::setInstance(&modulo);
        contexto.vistaActual = [] { return std::optional<Vista>(Vista::CuentasContables); };
        contexto.cambiarVista = [this](Vista v) { vistas << v; };
        registrarRecalculoPresupuesto(registro, contexto);
    }

    void TearDown() override { Modulo::setInstance(nullptr); }

    // What choosing the command does.
    void ejecutar(IdComando id)
    {
        const Comando *c = registro.comando(id);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->clave.isEmpty());
        c->trabajo();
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
    QWidget ventana;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    RegistroComandos registro;
    QList<Vista> vistas;
};

} // namespace

// Both commands, open to every user, recalculate for real, saying so only when they did.
TEST_F(RecalculoModuloTest, RecalculationCommandsRecalculateAndSaySo)
{
    test::execScriptCommitted(db(), QString::fromUtf8(kFixturaMarzo));
    modulo.FechaIniPeriodo = QDate(2025, 3, 1);
    modulo.FechaFinPeriodo = QDate(2025, 3, 31);
    const auto saldos = [this] { ejecutar(IdComando::RecalculoSaldos); };
    const auto revisar = [this] { ejecutar(IdComando::RevisarPendientes); };

    // "No": nothing is recalculated.
    dialogos->answerNo();
    saldos();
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
        revisar();
        EXPECT_EQ(dialogos->texts(), QStringList{kMensajeCuentaBloqueada});
        EXPECT_EQ(dialogos->shown().value(0).kind, ScriptedDialogService::Kind::Error);
        otra.rollback();
    }
    EXPECT_GT(pendientes(), 0);

    dialogos->clear();
    revisar();
    EXPECT_EQ(dialogos->texts(), QStringList{recalculo::kProcesoCorrecto});
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(guardada("EJERCIDO", 7202), QStringLiteral("266.00"));

    dialogos->clear();
    vistas.clear();
    dialogos->answerYes();
    saldos();
    EXPECT_EQ(dialogos->texts(),
              (QStringList{recalculo::kPreguntaRecalculo, recalculo::kRecalculoCorrecto}));
    EXPECT_EQ(dialogos->lastProgressMaximum(), 1);
    EXPECT_EQ(dialogos->lastProgressValue(), 1);
    EXPECT_EQ(dialogos->waitDepth(), 0);
    EXPECT_EQ(guardada("MODIFICADO", 7202), QStringLiteral("1523.00"));
    EXPECT_EQ(vistas, QList<Vista>{Vista::CuentasContables}); // the list reopened
}
