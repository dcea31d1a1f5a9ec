#pragma once

#include "db/Database.h"
#include "purchasing/recordatorios/Recordatorios.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace rq {

class Modulo;

// The module window's two reminder timers. `tmNotifAutom` ticks every 30 seconds and sends
// the first reminders (and the repeats that fell due, so a repeat goes out when its hours are
// up rather than at the next tick of the slow timer); `tmNotifAutom1` ticks every HrN1 (HrN2)
// hours and sends the repeats. Both start off; ConfigurarNotificacionesAut arms them from the
// preferences (Modulo::ConfigurarNotificacionesAut calls it at start-up and after the
// preferences are saved).
//
// A tick only starts a run: the run works on a thread of its own with a connection of its own,
// so a mail server that is slow or silent never holds the windows; a tick that comes while a
// run is still going is skipped. A run shows nothing, but the first one of the program's life
// whose mail did not go is told once (kAvisoSinCorreo with the reason); later ones only keep
// trying.
class TemporizadoresRecordatorio : public QObject
{
    Q_OBJECT
public:
    static const QString kAvisoSinCorreo;

    explicit TemporizadoresRecordatorio(Modulo &modulo, QObject *parent = nullptr);
    // Stops a run still going (its mail conversation ends within a moment) and waits for it.
    ~TemporizadoresRecordatorio() override;

    // Level 1 takes precedence; neither level on switches both timers off. A database failure
    // leaves them off and shows its message.
    void ConfigurarNotificacionesAut();
    void tmNotifAutomTimer();
    void tmNotifAutom1Timer();

    QTimer tmNotifAutom;
    QTimer tmNotifAutom1;

    // Whether a run is going now.
    bool enCurso() const { return m_enCurso; }
    // Returns once the run going now (if any) has ended and its result is recorded; the event
    // loop turns meanwhile.
    void esperarRevision();
    // What the last finished run did (the ticks tell no one; tests and a debugger read it here).
    const recordatorios::ResultadoRecordatorios &ultimoResultado() const { return m_ultimo; }

Q_SIGNALS:
    // A run ended with this result.
    void revisionTerminada();

private:
    void revisar(std::vector<recordatorios::Modo> modos);
    void terminar(const recordatorios::ResultadoRecordatorios &resultado);

    Modulo &m_modulo;
    recordatorios::ResultadoRecordatorios m_ultimo;
    bool m_enCurso = false;
    bool m_avisado = false;
    std::atomic<bool> m_detener{false};
    std::thread m_hilo;
};

} // namespace rq
