/*
 * Drives reminder runs from the two timers. ConfigurarNotificacionesAut arms or stops them from
 * the database, and each tick calls revisar. revisar starts one worker thread with a fresh
 * connection built from the window connection's parameters, and that thread queues terminar back
 * onto this object's thread with the summed result. m_enCurso keeps runs from overlapping, m_hilo
 * holds the single thread and is joined before another starts or the object dies, and m_detener is
 * the stop flag the run reads. m_avisado limits the mail-failure warning to once per object.
 */
#include "purchasing/recordatorios/ui/TemporizadoresRecordatorio.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QEventLoop>

#include <exception>

namespace rq {

const QString TemporizadoresRecordatorio::kAvisoSinCorreo = QStringLiteral(
    "No fue posible enviar por correo los recordatorios de requisiciones pendientes de "
    "autorización. Se seguirá intentando; este aviso no se repetirá mientras el programa siga "
    "abierto.");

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

TemporizadoresRecordatorio::~TemporizadoresRecordatorio()
{
    m_detener = true;
    if (m_hilo.joinable())
        m_hilo.join();
}

void TemporizadoresRecordatorio::ConfigurarNotificacionesAut()
{
    // Both timers stop first, so a level of 0 or a database failure leaves them off instead of
    // running on the old settings.
    tmNotifAutom.stop();
    tmNotifAutom1.stop();
    try {
        const recordatorios::Configuracion c =
            recordatorios::ConfigurarNotificacionesAut(m_modulo.IBDatabase1);
        if (c.nivel == 0)
            return;
        // tmNotifAutom keeps the interval set in the constructor; only the repeat timer takes the
        // configured interval.
        tmNotifAutom.start();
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
    // The fast tick also runs Repetido, so a repeat that has fallen due goes out within 30
    // seconds.
    revisar({recordatorios::Modo::Primero, recordatorios::Modo::Repetido});
}

void TemporizadoresRecordatorio::tmNotifAutom1Timer()
{
    revisar({recordatorios::Modo::Repetido});
}

void TemporizadoresRecordatorio::revisar(std::vector<recordatorios::Modo> modos)
{
    // Never two runs at once: a tick that comes while one is going waits for the next.
    if (m_enCurso || !m_modulo.IBDatabase1.connected())
        return;
    // Assigning to a std::thread that is still joinable calls std::terminate, so any finished
    // thread left over is joined first.
    if (m_hilo.joinable())
        m_hilo.join();
    m_enCurso = true;
    // The worker gets the parameters by value and opens its own Database; the window's connection
    // object is never used from the thread.
    const ConnectParams conexion = m_modulo.IBDatabase1.params();
    m_hilo = std::thread([this, conexion, modos = std::move(modos)] {
        recordatorios::ResultadoRecordatorios total;
        try {
            Database database;
            database.attach(conexion);
            // Modes run in the order given, and the first result carrying an error stops the rest.
            // Counts already summed are kept: if Primero sent 2 mails and Repetido failed after 1,
            // the total is 3 mails plus Repetido's error and fallaCorreo.
            for (recordatorios::Modo modo : modos) {
                const recordatorios::ResultadoRecordatorios r =
                    recordatorios::RevisarRecordatorios(database, modo, &m_detener);
                total.correos += r.correos;
                total.marcados += r.marcados;
                if (!r.error.isEmpty()) {
                    total.error = r.error;
                    total.fallaCorreo = r.fallaCorreo;
                    break;
                }
            }
        } catch (const DbError &e) {
            // A database error leaves fallaCorreo false, so it never raises the one-time warning.
            total.error = e.message();
        } catch (const std::exception &e) {
            // Nothing may leave the thread: the program would end at once.
            total.error = QString::fromLocal8Bit(e.what());
        }
        // Told on the window thread; dropped when the timers are gone by then.
        QMetaObject::invokeMethod(
            this, [this, total] { terminar(total); }, Qt::QueuedConnection);
    });
}

void TemporizadoresRecordatorio::terminar(const recordatorios::ResultadoRecordatorios &resultado)
{
    // The thread posts this call as its last step, so the join returns promptly.
    if (m_hilo.joinable())
        m_hilo.join();
    m_enCurso = false;
    m_ultimo = resultado;
    // Only a mail failure warns, and only the first one since this object was made.
    const bool avisar = resultado.fallaCorreo && !m_avisado;
    if (avisar)
        m_avisado = true;
    // The result is recorded and the signal sent before the warning shows, so listeners already
    // find m_ultimo set.
    Q_EMIT revisionTerminada();
    if (avisar)
        dialogs().warning(kAvisoSinCorreo + u'\r' + resultado.error);
}

void TemporizadoresRecordatorio::esperarRevision()
{
    // With no run going this returns at once; otherwise a local event loop turns until
    // revisionTerminada, which lets the queued terminar be delivered.
    if (!m_enCurso)
        return;
    QEventLoop espera;
    connect(this, &TemporizadoresRecordatorio::revisionTerminada, &espera, &QEventLoop::quit);
    espera.exec();
}

} // namespace rq
