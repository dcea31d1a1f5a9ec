#pragma once

#include "shell/recordatorios/Recordatorios.h"

#include <QObject>
#include <QTimer>

namespace rq {

class Modulo;

// The module window's two reminder timers. `tmNotifAutom` ticks every 30 seconds and sends
// the first reminders (and the repeats that fell due, so a repeat goes out when its hours are
// up rather than at the next tick of the slow timer); `tmNotifAutom1` ticks every HrN1 (HrN2)
// hours and sends the repeats. Both start off; ConfigurarNotificacionesAut arms them from the
// preferences (Modulo::ConfigurarNotificacionesAut calls it at start-up and after the
// preferences are saved). The ticks run on the GUI thread between user events and never show
// anything.
class TemporizadoresRecordatorio : public QObject
{
    Q_OBJECT
public:
    explicit TemporizadoresRecordatorio(Modulo &modulo, QObject *parent = nullptr);

    // Level 1 takes precedence; neither level on switches both timers off. A database failure
    // leaves them off and shows its message.
    void ConfigurarNotificacionesAut();
    void tmNotifAutomTimer();
    void tmNotifAutom1Timer();

    QTimer tmNotifAutom;
    QTimer tmNotifAutom1;

    // What the last tick did (the ticks tell no one; tests and a debugger read it here).
    const recordatorios::ResultadoRecordatorios &ultimoResultado() const { return m_ultimo; }

private:
    void revisar(std::initializer_list<recordatorios::Modo> modos);

    Modulo &m_modulo;
    recordatorios::ResultadoRecordatorios m_ultimo;
    bool m_enCurso = false;
};

} // namespace rq
