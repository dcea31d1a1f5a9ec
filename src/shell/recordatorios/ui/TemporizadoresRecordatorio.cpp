#include "shell/recordatorios/ui/TemporizadoresRecordatorio.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"

namespace rq {

// Runs the reminders from two timers. tmNotifAutom fires every 30 seconds and runs first reminders
// and then repeats; tmNotifAutom1 runs repeats only, at the interval read from the level's hours.
// ConfigurarNotificacionesAut also runs each time the module emits notificacionesPorConfigurar: it
// stops both timers and restarts them only when a level is active. Each tick calls revisar, which
// runs its modes in turn on the module's database, adds their counts into m_ultimo and stops at
// the first error.
TemporizadoresRecordatorio::TemporizadoresRecordatorio(Modulo &modulo, QObject *parent)
    : QObject(parent)
    , m_modulo(modulo)
{
    setObjectName(QStringLiteral("Recordatorios"));
    tmNotifAutom.setObjectName(QStringLiteral("tmNotifAutom"));
    tmNotifAutom1.setObjectName(QStringLiteral("tmNotifAutom1"));
    tmNotifAutom.setInterval(recordatorios::kIntervaloPrimeros);
    connect(&tmNotifAutom, &QTimer::timeout, this, &TemporizadoresRecordatorio::tmNotifAutomTimer);
    connect(&tmNotifAutom1, &QTimer::timeout, this,
            &TemporizadoresRecordatorio::tmNotifAutom1Timer);
    connect(&m_modulo, &Modulo::notificacionesPorConfigurar, this,
            &TemporizadoresRecordatorio::ConfigurarNotificacionesAut);
}

void TemporizadoresRecordatorio::ConfigurarNotificacionesAut()
{
    // Stopping first means a level turned off, or a failed read, leaves both timers stopped rather
    // than running with the old settings.
    tmNotifAutom.stop();
    tmNotifAutom1.stop();
    try {
        const recordatorios::Configuracion c =
            recordatorios::ConfigurarNotificacionesAut(m_modulo.IBDatabase1);
        if (c.nivel == 0)
            return;
        tmNotifAutom.start();
        // start with a value sets tmNotifAutom1's interval as well as starting it, so each
        // reconfiguration picks up the new hours.
        tmNotifAutom1.start(c.intervaloRepetidos);
    } catch (const DbError &e) {
        avisarError(e, {QStringLiteral("No fue posible configurar las notificaciones "
                                       "automáticas de requisiciones."),
                        {},
                        true});
    }
}

void TemporizadoresRecordatorio::tmNotifAutomTimer()
{
    revisar({recordatorios::Modo::Primero, recordatorios::Modo::Repetido});
}

void TemporizadoresRecordatorio::tmNotifAutom1Timer()
{
    revisar({recordatorios::Modo::Repetido});
}

void TemporizadoresRecordatorio::revisar(std::initializer_list<recordatorios::Modo> modos)
{
    // Never two runs at once (should anything in a run ever spin an event loop): both would
    // mail the same requisitions.
    if (m_enCurso || !m_modulo.IBDatabase1.connected())
        return;
    m_enCurso = true;
    // m_ultimo is cleared on every tick, so it holds only the latest run's totals.
    m_ultimo = {};
    for (recordatorios::Modo modo : modos) {
        const recordatorios::ResultadoRecordatorios r =
            recordatorios::RevisarRecordatorios(m_modulo.IBDatabase1, modo);
        m_ultimo.correos += r.correos;
        m_ultimo.marcados += r.marcados;
        if (!r.error.isEmpty()) {
            m_ultimo.error = r.error;
            // An error in the first-reminder run skips the repeat run of the same tick; it is
            // tried again on the next tick.
            break;
        }
    }
    m_enCurso = false;
}

} // namespace rq
