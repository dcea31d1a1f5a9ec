#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <optional>

namespace rq {

// The pending-receptions recalculation failed where the user asked for it (start-up, the
// accounts list's review).
extern const QString kErrorRecepcionesPendientes;

// What the module window holds for every window of the program: the company database, the
// default transactions, the budget and capture periods, the budget switch, and the shared
// operations (permission test, preference reader, idle auto-close, usage log). It has no
// widgets, so tests drive it directly; the module window `TForm1` shows it.
class Modulo : public QObject
{
    Q_OBJECT
public:
    Modulo();
    ~Modulo() override;

    // The instance the running program uses (set by the module window); windows reach the
    // shared state through it.
    static Modulo &instance();
    static void setInstance(Modulo *modulo);

    // The acting user, from the login's session.
    void setUsuario(int usuarioId, const QString &usuarioNombre);
    int usuarioId() const { return m_usuarioId; }
    const QString &usuarioNombre() const { return m_usuarioNombre; }

    Database IBDatabase1; // the company database
    Transaction trTrans{IBDatabase1};
    Transaction trTrans2{IBDatabase1};
    Transaction trTiposMovtos{IBDatabase1};
    Transaction trRecepcionesPend{IBDatabase1};

    QDate FechaIniPeriodo;
    QDate FechaFinPeriodo;
    QDate FechaIniCaptura;
    QDate FechaFinCaptura;
    bool HabPresupuestos = false;
    bool ProvDetalle = false;

    // ---- Shared operations ----

    // Number of grants of the session user for `clave`; below 1 means denied. SYSDBA always
    // gets 1 without a query. Throws DbError.
    int TienePermiso(const QString &clave);
    // Number of grant rows of the host user `usuarioId` for `clave`, read on `transaction`:
    // what the permissions window stored, with no administrator rule. TienePermiso counts the
    // session user's with it; a notice counts a recipient's. Throws DbError.
    static int DerechosUsuario(Transaction &transaction, int usuarioId, const QString &clave);
    // The stored value of the preference, or "N" when it has no row (an empty value stays
    // empty). Never inserts. Throws DbError.
    QString LeerPreferencia(const QString &nombre);

    // Idle auto-close: `MinutosCierre` from CIERRE_AUT / MIN_CIERRRE, then armed.
    void ConfigurarCierreAut();
    // Every modal window switches it off while open and on again when it closes.
    void HabilitarCierreAut(bool habilitar);
    // Restarts the idle count (the view switcher calls it).
    void ReiniciarCierreAut();
    int MinutosCierre() const { return m_minutosCierre; }
    QTimer &tmCerrarApp() { return m_tmCerrarApp; }

    // ---- Start-up pieces ----

    // Step 3 of the start-up: the budget period from the preferences, or computed and stored.
    void CargarPeriodoPresupuesto();
    // The budget period the initial budgets give (CalcularPeriodoPresupuesto): its start, and
    // the end that goes with it.
    QDate CalcularInicioPeriodo();
    QDate CalcularFinPeriodo();
    // Status bar text of the budget period.
    QString MostrarPeriodo() const;
    void CargarPeriodoCaptura();
    // "ESS" starts a usage session of the user, "SSS" ends the user's latest one.
    void RegistrarUsoSistema(const QString &evento);
    // Purchase orders whose receptions still have to be carried into the budget.
    int RecepcionesPendientes();
    // Runs the pending-receptions recalculation over the budget period: the server's error when
    // it failed (rolled back, the receptions still pending), nothing when done. Where the user
    // asked for it, the caller tells the error (avisarError with kErrorRecepcionesPendientes).
    std::optional<DbError> RecalcularRecepcionesPend();

    // The reminder timers read their switches and hours again: at start-up and after the
    // preferences are saved. The timers belong to a feature registered with the module window,
    // which listens to notificacionesPorConfigurar.
    void ConfigurarNotificacionesAut() { Q_EMIT notificacionesPorConfigurar(); }

    // The "zero date" the original treats as an empty date.
    static QDate fechaCero() { return QDate(1899, 12, 30); }

Q_SIGNALS:
    // The idle time ran out: the module window ends the usage session and the program.
    void cierreAutomatico();
    // ConfigurarNotificacionesAut was called.
    void notificacionesPorConfigurar();

private:
    void reiniciar(Transaction &transaction);

    int m_usuarioId = 0;
    QString m_usuarioNombre;
    int m_minutosCierre = 0;
    // The end that goes with the start CalcularInicioPeriodo computed last.
    QDate m_finCalculado;
    QTimer m_tmCerrarApp;
};

// The preference reader every window uses: the stored value of the preference, or "N" when it
// has no row (an empty value stays empty). Never inserts. Runs on `transaction` (started if
// needed), so a window reads through its own transaction. Throws DbError.
QString LeerPreferencia(Transaction &transaction, const QString &nombre);

// The working budget period the initial-budget movements give, read on `tr`, so that a period
// start not yet committed there counts: when an initial budget is dated on the first day of
// the server's month, that month; otherwise from the latest initial budget's date (the zero
// date when there is none) to 31/12/2999. Throws DbError.
struct PeriodoCalculado
{
    QDate inicio;
    QDate fin;
};
PeriodoCalculado CalcularPeriodoPresupuesto(Transaction &tr);

// "EXECUTE PROCEDURE QZRQ_RECALC_RECEPCIONES_PEND": the purchase orders queued by payments
// recalculated over [inicio, fin] and taken off the queue, on `transaction`. Throws DbError.
void RecalcularRecepcionesPendientes(Transaction &transaction, const QDate &inicio,
                                     const QDate &fin);

// Shorthand for the running program's module state.
inline Modulo &Form1()
{
    return Modulo::instance();
}

} // namespace rq
