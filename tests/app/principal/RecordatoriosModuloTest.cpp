#include "common/modulo/Modulo.h"
#include "platform/mail/Mail.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "shell/preferencias/ui/TfmPreferencias.h"
#include "app/principal/ui/TForm1.h"
#include "purchasing/recordatorios/ui/TemporizadoresRecordatorio.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/purchasing/recordatorios/RecordatoriosFixture.h"

#include <QAction>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace rq;
using rq::test::SmtpTestServer;

namespace {

constexpr int kHora = 3600 * 1000;

// The module window over the company, as the program makes it: the reminder timers made with
// it.
class RecordatoriosModuloTest : public RecordatoriosTest
{
protected:
    void SetUp() override
    {
        RecordatoriosTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        Modulo::setInstance(&modulo);
        form = std::make_unique<TForm1>(modulo, nullptr);
        form->CambiarVista = [this](Vista v) { vistas << v; };
        form->vistaActual = [] { return std::optional<Vista>(Vista::CuentasContables); };
        timers = form->findChild<TemporizadoresRecordatorio *>();
    }

    void TearDown() override
    {
        form.reset();
        Modulo::setInstance(nullptr);
    }

    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    std::unique_ptr<TForm1> form;
    TemporizadoresRecordatorio *timers = nullptr;
    QList<Vista> vistas;
};

} // namespace

// The start-up arms both timers for the level switched on; the preferences window's save
// arms them again from what was saved.
TEST_F(RecordatoriosModuloTest, TimersArmedAtStartUpAndAfterThePreferencesAreSaved)
{
    ASSERT_NE(timers, nullptr);
    EXPECT_FALSE(timers->tmNotifAutom.isActive());
    EXPECT_FALSE(timers->tmNotifAutom1.isActive());
    SmtpTestServer servidor;
    configurar(servidor);
    ASSERT_TRUE(form->IniciarModulo());
    EXPECT_TRUE(timers->tmNotifAutom.isActive());
    EXPECT_EQ(timers->tmNotifAutom.interval(), 30000);
    EXPECT_TRUE(timers->tmNotifAutom1.isActive());
    EXPECT_EQ(timers->tmNotifAutom1.interval(), 3 * kHora);

    TfmPreferencias preferencias(modulo);
    struct Caso
    {
        const char *n1;
        const char *n2;
        const char *horas2;
        bool activos;
        int intervalo;
    };
    for (const Caso c : {Caso{"N", "S", "5", true, 5 * kHora}, Caso{"N", "N", "5", false, 0},
                         Caso{"N", "S", "cinco", true, 2 * kHora}, Caso{"S", "S", "5", true, 3 * kHora}}) {
        SCOPED_TRACE(std::string(c.n1) + c.n2 + c.horas2);
        preferencia(QStringLiteral("ActNotifAutN1"), QString::fromLatin1(c.n1));
        preferencia(QStringLiteral("ActNotifAutN2"), QString::fromLatin1(c.n2));
        preferencia(QStringLiteral("HrN2"), QString::fromLatin1(c.horas2));
        preferencias.ConfigurarNotificacionesAut();
        EXPECT_EQ(timers->tmNotifAutom.isActive(), c.activos);
        EXPECT_EQ(timers->tmNotifAutom1.isActive(), c.activos);
        if (c.activos) {
            EXPECT_EQ(timers->tmNotifAutom1.interval(), c.intervalo);
        }
    }
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

// The ticks mail through the listener: the 30-second one the first reminder and any repeat
// that fell due, the slow one the repeats.
TEST_F(RecordatoriosModuloTest, TicksMailTheRemindersThatAreDue)
{
    SmtpTestServer servidor;
    configurar(servidor);
    requisicion(901, QStringLiteral("R00000091"), kAhora.addSecs(-185 * 60));
    ASSERT_TRUE(form->IniciarModulo());

    // A tick starts a run on a thread of its own and returns at once.
    timers->tmNotifAutomTimer();
    EXPECT_TRUE(timers->enCurso());
    timers->esperarRevision();
    EXPECT_EQ(timers->ultimoResultado().correos, 1) << timers->ultimoResultado().error.toStdString();
    EXPECT_EQ(marca(901, 1).momento, kAhora);

    reloj(kAhora.addSecs(3 * 3600));
    timers->tmNotifAutom1Timer();
    timers->esperarRevision();
    EXPECT_EQ(timers->ultimoResultado().correos, 1);
    EXPECT_EQ(marca(901, 1).momento, kAhora.addSecs(3 * 3600));

    reloj(kAhora.addSecs(6 * 3600 + 30));
    timers->tmNotifAutomTimer();
    timers->esperarRevision();
    EXPECT_EQ(timers->ultimoResultado().correos, 1);
    EXPECT_EQ(marca(901, 1).momento, kAhora.addSecs(6 * 3600 + 30));

    const auto sesiones = servidor.sessions(3);
    ASSERT_EQ(sesiones.size(), 3u);
    for (const auto &s : sesiones)
        EXPECT_TRUE(s.delivered);
    EXPECT_TRUE(dialogos->shown().isEmpty()); // the ticks never show anything
}

// A mail server that accepts and never answers holds no window: the tick returns at once while
// its run waits elsewhere, and the failure is told once in the program's life, not at every
// tick.
TEST_F(RecordatoriosModuloTest, ASilentServerHoldsNoWindowAndIsToldOnce)
{
    test::ScopedMailTimeouts tiempos(1);
    SmtpTestServer mudo({.silent = true});
    configurar(mudo);
    requisicion(951, QStringLiteral("R00000951"), kAhora.addSecs(-185 * 60));
    ASSERT_TRUE(form->IniciarModulo());
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        timers->tmNotifAutomTimer();
        EXPECT_TRUE(timers->enCurso());
        // A tick while the run goes on is skipped, not queued.
        timers->tmNotifAutomTimer();
        timers->esperarRevision();
        EXPECT_FALSE(timers->enCurso());
        EXPECT_TRUE(timers->ultimoResultado().fallaCorreo);
        EXPECT_EQ(mudo.accepted(tick), tick);
    }
    ASSERT_EQ(dialogos->shown().size(), 1);
    EXPECT_EQ(dialogos->shown()[0].kind, ScriptedDialogService::Kind::Warning);
    EXPECT_EQ(dialogos->lastText(),
              TemporizadoresRecordatorio::kAvisoSinCorreo +
                  QStringLiteral("\rEl servidor de correo 127.0.0.1:%1 no envió su saludo en 1 "
                                 "segundo.")
                      .arg(mudo.port()));
    EXPECT_TRUE(marca(951, 1).bandera.isEmpty());
}

// The program quits (its module window goes, as after the event loop ends) while a reminder's
// mail is held by a server that stopped reading after DATA: the run is stopped and the quit
// goes on at once, with the program's own bounds in force, rather than waiting the reply's 30
// seconds on the server's goodbye with the run's attachment held. The reminder that did not go
// is given back for a later run.
TEST_F(RecordatoriosModuloTest, QuittingDuringAReminderHeldAfterDataEndsAtOnce)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    test::ScopedMailTimeouts tiempos(30, 15);
    SmtpTestServer atascado({.stopsReadingAfterData = true});
    configurar(atascado);
    requisicion(961, QStringLiteral("R00000961"), kAhora.addSecs(-185 * 60));
    ASSERT_TRUE(form->IniciarModulo());
    timers->tmNotifAutomTimer();
    ASSERT_EQ(atascado.stoppedReading(1), 1);
    // By then the run has sent the message and waits for the reply to its end.
    std::this_thread::sleep_for(300ms);
    const Clock::time_point quitAt = Clock::now();
    form.reset();
    // A generous bound: a run that waited on the server would take the reply's 30 seconds.
    EXPECT_LT(Clock::now() - quitAt, 5s);
    EXPECT_TRUE(marca(961, 1).bandera.isEmpty());
    EXPECT_TRUE(dialogos->shown().isEmpty());
}
