/*
 * Keeps one session's module state: the signed-in user, the budget and capture periods, and an
 * auto-close timer, reached through one registered instance that instance() refuses to give before
 * setInstance. Most methods pass a transaction through reiniciar before querying, dropping
 * anything left uncommitted on it and reading from a fresh start. The budget period must be loaded
 * first, because the capture period falls back on it and the pending-receptions recalculation runs
 * over it. Free functions taking a Transaction run the same queries for callers that hold their
 * own transaction.
 */
#include "common/modulo/Modulo.h"

#include "common/preferencias/PreferenciasModulo.h"

#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"

#include <limits>

namespace rq {

const QString kErrorRecepcionesPendientes =
    QStringLiteral("No fue posible recalcular las recepciones pendientes.");

namespace {

// Set by setInstance and cleared by a destructor only while it still points at that object, so
// destroying some other Modulo leaves the registered one in place.
Modulo *g_instance = nullptr;

// A timer interval in milliseconds for `minutes`, clamped to what a timer can hold.
int intervalFor(int minutes)
{
    constexpr qint64 maxMs = std::numeric_limits<int>::max();
    // The product is formed in 64 bits so it cannot overflow: 60 minutes gives 3600000 ms, while
    // 35792 minutes or more passes the int range and is clamped to 2147483647 ms.
    const qint64 ms = static_cast<qint64>(minutes) * 60000;
    return static_cast<int>(std::min(ms, maxMs));
}

} // namespace

Modulo::Modulo()
{
    m_tmCerrarApp.setSingleShot(false);
    // Stopping before emitting makes the repeating timer fire once per start; only another start
    // (HabilitarCierreAut or ReiniciarCierreAut) arms it again.
    connect(&m_tmCerrarApp, &QTimer::timeout, this, [this] {
        m_tmCerrarApp.stop();
        Q_EMIT cierreAutomatico();
    });
}

Modulo::~Modulo()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Modulo &Modulo::instance()
{
    if (!g_instance)
        throw std::logic_error("the module state is not set up");
    return *g_instance;
}

void Modulo::setInstance(Modulo *modulo)
{
    g_instance = modulo;
}

void Modulo::setUsuario(int usuarioId, const QString &usuarioNombre)
{
    m_usuarioId = usuarioId;
    m_usuarioNombre = usuarioNombre;
}

void Modulo::reiniciar(Transaction &transaction)
{
    // Whatever the transaction had not committed is lost here, so callers commit what they mean to
    // keep before calling this.
    if (transaction.active())
        transaction.rollback();
    transaction.start();
}

int Modulo::TienePermiso(const QString &clave)
{
    // The SYSDBA user gets 1 without a query; anyone else gets the count of matching rights rows,
    // so any value above 0 grants, and a right stored twice counts 2.
    if (m_usuarioNombre == QStringLiteral("SYSDBA"))
        return 1;
    // Unlike the other queries, trTrans2 is not rolled back first.
    trTrans2.ensureStarted();
    return DerechosUsuario(trTrans2, m_usuarioId, clave);
}

int Modulo::DerechosUsuario(Transaction &transaction, int usuarioId, const QString &clave)
{
    Query q(transaction,
            QStringLiteral("SELECT COUNT(USUARIO_ID) AS NREG FROM QZRQ_DERECHOS_USUARIOS "
                           "WHERE USUARIO_ID =:USUARIOID AND CLAVE_OBJETO =:CLVOBJ"));
    q.bind("USUARIOID", usuarioId).bind("CLVOBJ", clave).execute();
    return q.field("NREG").asInt();
}

QString LeerPreferencia(Transaction &transaction, const QString &nombre)
{
    return PreferenciasModulo(transaction).LeerONo(nombre);
}

QString Modulo::LeerPreferencia(const QString &nombre)
{
    return rq::LeerPreferencia(trTrans, nombre);
}

void Modulo::ConfigurarCierreAut()
{
    m_minutosCierre = 0;
    // Only the exact value "S" turns auto-close on; a minutes value of " 15 " is trimmed to 15,
    // while "15.5" or "" fails to convert and gives 0.
    if (LeerPreferencia(QStringLiteral("CIERRE_AUT")) == QStringLiteral("S")) {
        // A value that is not a whole number leaves auto-close off rather than stopping the
        // start-up half-way.
        bool ok = false;
        const int minutes = LeerPreferencia(QStringLiteral("MIN_CIERRRE")).trimmed().toInt(&ok);
        m_minutosCierre = ok ? minutes : 0;
    }
    // Called even when the minutes came out as 0, so a timer left running from an earlier setting
    // is stopped.
    HabilitarCierreAut(true);
}

void Modulo::HabilitarCierreAut(bool habilitar)
{
    if (m_minutosCierre > 0) {
        // The interval is set again on every call, so a new m_minutosCierre takes effect at the
        // next start.
        m_tmCerrarApp.setInterval(intervalFor(m_minutosCierre));
        if (habilitar)
            m_tmCerrarApp.start();
        else
            m_tmCerrarApp.stop();
    } else {
        m_tmCerrarApp.stop();
    }
}

void Modulo::ReiniciarCierreAut()
{
    // Only a running timer is restarted, so activity cannot bring back a timer switched off by
    // HabilitarCierreAut(false).
    if (m_minutosCierre > 0 && m_tmCerrarApp.isActive()) {
        m_tmCerrarApp.stop();
        m_tmCerrarApp.start();
    }
}

void Modulo::CargarPeriodoPresupuesto()
{
    reiniciar(trTiposMovtos);
    PreferenciasModulo preferencias(trTiposMovtos);
    const std::optional<QString> guardado = preferencias.Leer(QStringLiteral("FECHA_INI_PERIODO"));
    // Three cases: both stored dates readable are used as stored; a stored pair that does not
    // parse is replaced by the computed period for this session only; nothing stored means the
    // computed period is written and committed.
    if (guardado) {
        const QDate inicio = formats::parseDate(*guardado);
        const QDate final_ = formats::parseDate(
            preferencias.Leer(QStringLiteral("FECHA_FIN_PERIODO")).value_or(QString()));
        if (inicio.isValid() && final_.isValid()) {
            FechaIniPeriodo = inicio;
            FechaFinPeriodo = final_;
            return;
        }
        // A stored period that is not a pair of dates: use the computed one for this session
        // without overwriting what is stored.
        FechaIniPeriodo = CalcularInicioPeriodo();
        FechaFinPeriodo = CalcularFinPeriodo();
        return;
    }
    FechaIniPeriodo = CalcularInicioPeriodo();
    FechaFinPeriodo = CalcularFinPeriodo();
    // The computation restarted and read on trTiposMovtos, so it is restarted again to make the
    // writes in a transaction of their own.
    reiniciar(trTiposMovtos);
    PreferenciasModulo nuevas(trTiposMovtos);
    nuevas.Escribir(QStringLiteral("FECHA_INI_PERIODO"), formats::date(FechaIniPeriodo));
    nuevas.Escribir(QStringLiteral("FECHA_FIN_PERIODO"), formats::date(FechaFinPeriodo));
    trTiposMovtos.commit();
}

QDate Modulo::CalcularInicioPeriodo()
{
    reiniciar(trTiposMovtos);
    const PeriodoCalculado periodo = CalcularPeriodoPresupuesto(trTiposMovtos);
    m_finCalculado = periodo.fin;
    return periodo.inicio;
}

QDate Modulo::CalcularFinPeriodo()
{
    // Once the cached end is valid it is returned without asking the server again.
    if (!m_finCalculado.isValid())
        CalcularInicioPeriodo();
    return m_finCalculado;
}

PeriodoCalculado CalcularPeriodoPresupuesto(Transaction &tr)
{
    Query fecha(tr, QStringLiteral("SELECT FECHA FROM FECHA_SERVIDOR "));
    fecha.execute();
    const QDate hoy = fecha.field("FECHA").asDate();
    fecha.close();
    const QDate primeroDelMes(hoy.year(), hoy.month(), 1);

    Query inicial(tr, QStringLiteral(
                          "SELECT A.MOVIMIENTO_ID "
                          "FROM QZRQ_MOVIMIENTOS A "
                          "INNER JOIN QZRQ_TIPOS_MOVTOS B ON ( A.TIPO_MOVTO_ID = B.TIPO_MOVTO_ID ) "
                          "WHERE UPPER(B.NOMBRE) = 'PRESUPUESTO INICIAL' AND A.FECHA = :FECHA"));
    inicial.bind("FECHA", primeroDelMes).execute();
    // A movement of the initial-budget type dated the 1st of the server's month makes the period
    // that whole month, e.g. a server date on the 17th of a 31-day month gives the 1st through the
    // 31st.
    if (!inicial.eof())
        return {primeroDelMes, QDate(hoy.year(), hoy.month(), hoy.daysInMonth())};
    inicial.close();
    Query ultimo(tr, QStringLiteral(
                         "SELECT A.TIPO_MOVTO_ID,MAX(A.FECHA) FECHA "
                         "FROM QZRQ_MOVIMIENTOS A "
                         "INNER JOIN QZRQ_TIPOS_MOVTOS B ON ( A.TIPO_MOVTO_ID = B.TIPO_MOVTO_ID ) "
                         "WHERE UPPER(B.NOMBRE) = 'PRESUPUESTO INICIAL' "
                         "GROUP BY A.TIPO_MOVTO_ID "));
    ultimo.execute();
    // Otherwise the start is the latest initial-budget date (from the first row when several
    // movement types share that name), or fechaCero when there is none, and the end is fixed far
    // ahead.
    const QDate fechaUltimo = ultimo.eof() ? QDate() : ultimo.field("FECHA").asDate();
    return {fechaUltimo.isValid() ? fechaUltimo : Modulo::fechaCero(), QDate(2999, 12, 31)};
}

QString Modulo::MostrarPeriodo() const
{
    return QStringLiteral("Periodo inicial: ") + formats::date(FechaIniPeriodo) +
           QStringLiteral(" final: ") + formats::date(FechaFinPeriodo);
}

void Modulo::CargarPeriodoCaptura()
{
    const QDate inicio = formats::parseDate(LeerPreferencia(QStringLiteral("FechaIniPerCap")));
    const QDate final_ = formats::parseDate(LeerPreferencia(QStringLiteral("FechaFinPerCap")));
    // Each capture date falls back on its own, so a readable start with an unreadable end still
    // takes the budget period's end.
    FechaIniCaptura = inicio.isValid() ? inicio : FechaIniPeriodo;
    FechaFinCaptura = final_.isValid() ? final_ : FechaFinPeriodo;
}

void Modulo::RegistrarUsoSistema(const QString &evento)
{
    if (trTiposMovtos.active())
        trTiposMovtos.rollback();
    TransactionGuard guard(trTiposMovtos);
    Query ahora(trTiposMovtos,
                QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) AS AHORA FROM RDB$DATABASE"));
    ahora.execute();
    const QDateTime momento = ahora.field("AHORA").asDateTime();
    // "ESS" opens a new usage row with the server's time as its start; any other event closes the
    // user's most recent row.
    if (evento == QStringLiteral("ESS")) {
        Query ins(trTiposMovtos,
                  QStringLiteral("INSERT INTO QZRQ_REGISTRO_ACCIONES (REGISTRO_ACCION_ID, "
                                 "USUARIO, FECHA_HORA_INICIO, TIPO_EVENTO) VALUES ( "
                                 "-1, :USUARIO, :FECHA_HORA, :TIPO_EVENTO ) "));
        ins.bind("USUARIO", m_usuarioNombre)
            .bind("FECHA_HORA", momento)
            .bind("TIPO_EVENTO", evento);
        ins.execute();
    } else {
        Query ultima(
            trTiposMovtos,
            QStringLiteral(
                "SELECT A.REGISTRO_ACCION_ID "
                "FROM QZRQ_REGISTRO_ACCIONES A "
                "WHERE A.USUARIO = :USUARIO AND A.FECHA_HORA_INICIO = ( "
                "SELECT MAX(A.FECHA_HORA_INICIO) FROM QZRQ_REGISTRO_ACCIONES A WHERE A.USUARIO = :USUARIO ) "
                "GROUP BY USUARIO,A.REGISTRO_ACCION_ID "));
        ultima.bind("USUARIO", m_usuarioNombre).execute();
        if (!ultima.eof()) {
            const int id = ultima.field("REGISTRO_ACCION_ID").asInt();
            Query fin(trTiposMovtos,
                      QStringLiteral("UPDATE QZRQ_REGISTRO_ACCIONES SET FECHA_HORA_FIN = :FIN "
                                     "WHERE REGISTRO_ACCION_ID = :ID"));
            // The end is written and then read back with the start so both come as the database
            // stores them.
            fin.bind("FIN", momento).bind("ID", id).execute();
            Query leer(trTiposMovtos,
                       QStringLiteral(
                           "SELECT FECHA_HORA_INICIO, FECHA_HORA_FIN FROM QZRQ_REGISTRO_ACCIONES "
                           "WHERE REGISTRO_ACCION_ID = :ID"));
            leer.bind("ID", id).execute();
            // Whole seconds at both ends, the length in days (0.5 is twelve hours).
            auto entero = [](QDateTime t) {
                // Milliseconds are dropped before subtracting: 08:00:00.900 to 20:00:00.100 gives
                // 43200 s, which is 0.5 days, where the raw times would give 43199 s.
                t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
                return t;
            };
            const QDateTime inicio = entero(leer.field("FECHA_HORA_INICIO").asDateTime());
            const QDateTime final_ = entero(leer.field("FECHA_HORA_FIN").asDateTime());
            const qint64 segundos = inicio.secsTo(final_);
            const Decimal dias =
                Decimal(static_cast<long long>(segundos)).divided(Decimal(86400), 6);
            Query total(
                trTiposMovtos,
                QStringLiteral(
                    "UPDATE QZRQ_REGISTRO_ACCIONES SET TOTAL_HRS = :TOTAL WHERE REGISTRO_ACCION_ID = :ID"));
            total.bind("TOTAL", dias).bind("ID", id).execute();
        }
    }
    // The insert or the two updates commit together, only when no query above has thrown.
    guard.commit();
}

int Modulo::RecepcionesPendientes()
{
    // Restarted so the count is read in a fresh transaction rather than an earlier snapshot.
    reiniciar(trTiposMovtos);
    Query q(
        trTiposMovtos,
        QStringLiteral("SELECT COUNT(A.DOCTO_CM_ID) REGISTROS FROM QZRQ_RECEPCIONES_PENDIENTES A"));
    q.execute();
    return q.field("REGISTROS").asInt();
}

void RecalcularRecepcionesPendientes(Transaction &transaction, const QDate &inicio,
                                     const QDate &fin)
{
    Query sp(transaction,
             QStringLiteral("EXECUTE PROCEDURE QZRQ_RECALC_RECEPCIONES_PEND(:FECHA_INI, :FECHA_FIN)"));
    sp.bind("FECHA_INI", inicio).bind("FECHA_FIN", fin).execute();
}

std::optional<DbError> Modulo::RecalcularRecepcionesPend()
{
    try {
        // Run on trRecepcionesPend alone, so the rollback below does not touch trTiposMovtos; a
        // database failure comes back as a value instead of escaping to the caller.
        reiniciar(trRecepcionesPend);
        RecalcularRecepcionesPendientes(trRecepcionesPend, FechaIniPeriodo, FechaFinPeriodo);
        trRecepcionesPend.commit();
        return std::nullopt;
    } catch (const DbError &e) {
        try {
            trRecepcionesPend.rollback();
        } catch (const DbError &) {
            // The failure above is the one told: a rollback that fails too has the same cause
            // (the server gone), and the transaction ends with the attachment anyway.
        }
        return e;
    }
}

} // namespace rq
