/*
 * Period starts are written here on the caller's transaction, and a start is told to the user only
 * after that transaction commits. GenerarInicioPeriodo checks the request against the year's
 * matrix rows and the rows of QZRQ_PERIODOS_PRES. Through the local Inicio helper it then writes
 * one initial-budget movement for each account pair, or for each matrix row and month, plus one
 * QZRQ_PERIODOS_PRES row for each of them. It then recomputes the account figures and works out
 * the new working period. The smaller functions handle the carry-over, the period change and the
 * monthly snapshot, and each one hands its work to the budget engine on the same transaction.
 */
#include "budget/periodos/PeriodosPresupuesto.h"

#include "budget/catalogos/Tablas.h"
#include "budget/matriz/TablaPeriodos.h"
#include "budget/motor/MotorPresupuesto.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace rq::presupuesto::periodos {

// In these messages "\r" is the line break that the dialogs display.
const QString kSinPermisoSaldoInicial =
    QStringLiteral("Necesita tener permisos para capturar el saldo inicial. ");
const QString kSinPermisoGenerar = QStringLiteral("Necesita tener permisos.");
const QString kSinPermisoCambiar = QStringLiteral("Necesita tener permisos para cambiar periodo.");
const QString kPreguntaGenerar = QStringLiteral("¿Desea generar saldos iniciales de las cuentas?");
const QString kFechaInvalida = QStringLiteral("Debe indicar una fecha válida.");
const QString kYaSeGeneroSaldo = QStringLiteral("Ya se generó el saldo inicial anteriormente.");
const QString kSeleccioneMatriz =
    QStringLiteral("Debe seleccionar la opción de matriz de saldos iniciales.");
const QString kYaSeGeneraronSaldos =
    QStringLiteral("Ya se generaron los saldos iniciales anteriormente.");
const QString kGeneradosCorrectamente =
    QStringLiteral("Se generaron correctamente los presupuestos iniciales.");
const QString kPreguntaTraspaso =
    QStringLiteral("Este proceso traspasa los saldos de las cuentas\rcontables que tienen "
                   "relacionado un centro de costos.\r\r¿Desea iniciar el traspaso?");
const QString kErrorTraspaso =
    QStringLiteral("Existió un error al generar el traspaso de los saldos de las cuentas "
                   "contables\rCierre la aplicación y vuelva a intentarlo.");
const QString kPreguntaCambio1 = QStringLiteral(
    "Para realizar el cambio de periodo es importante\rque se haya realizado el traspaso de "
    "saldos del \rperiodo actual antes de continuar.\r\r¿Desea cambiar el período?");
const QString kPreguntaCambio2 = QStringLiteral(
    "Para el cambio de periodo es necesario realizar\run recálculo de saldos que tienen "
    "relacionado un\rcentro de costos.\r\r¿Desea iniciar el recálculo de saldos y cambio del "
    "periodo?");
const QString kCambioCorrecto = QStringLiteral("El cambio de periodo terminó correctamente.");
const QString kErrorCambio =
    QStringLiteral("Existió un error al cambiar el periodo de las cuentas contables\rCierre la "
                   "aplicación y vuelva a intentarlo.");
const QString kErrorAcumulados =
    QStringLiteral("Ocurrió un error al calcular los importes acumulados del mes.");
const QString kCalculoCorrecto = QStringLiteral("El cálculo terminó correctamente.");
const QString kAnioIncorrecto = QStringLiteral("El año no es correcto.");
const QStringList kNombresMes{
    QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),
    QStringLiteral("Abril"),      QStringLiteral("Mayo"),    QStringLiteral("Junio"),
    QStringLiteral("Julio"),      QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
    QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};

// ---- QZRQ_PERIODOS_PRES ----

PeriodosPres::PeriodosPres(Transaction &tr)
    : m_tr(tr)
{}

PeriodosPres::~PeriodosPres() = default;

// Counts rows rather than starts: a single start writes one row for each account it touches, so
// any count above zero means the year already has a start.
int PeriodosPres::ContarDelAnio(int anio)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(A.PERIODO_PRES_ID) REGISTROS FROM "
                                 "QZRQ_PERIODOS_PRES A WHERE EXTRACT(YEAR FROM A.FECHA) = :ANO"));
    return q.bind("ANO", anio).execute().field(0).asInt();
}

void PeriodosPres::Registrar(int periodoPresId, const QDate &fecha, QChar tipo)
{
    // The INSERT is prepared on the first call and reused afterwards. Inicio calls this once per
    // movement, which in matrix mode means twelve times per matrix row.
    if (!m_registrar) {
        m_registrar = std::make_unique<Query>(
            m_tr, QStringLiteral("INSERT INTO QZRQ_PERIODOS_PRES (PERIODO_PRES_ID, FECHA, TIPO, "
                                 "FECHA_HORA_CREACION) VALUES (:PERIODO_PRES_ID, :FECHA, :TIPO, "
                                 "CURRENT_TIMESTAMP)"));
    }
    m_registrar->bind("PERIODO_PRES_ID", periodoPresId)
        .bind("FECHA", fecha)
        .bind("TIPO", QString(tipo))
        .execute();
}

std::vector<Row> PeriodosPres::DelAnio(int anio)
{
    // Grouping by FECHA and TIPO collapses the many rows of one start into a single viewer row for
    // each date and mode. TIPO 'M' reads as matrix, 'C' as zero, and any other value as the
    // carried-over text.
    Query q(m_tr,
            QStringLiteral("SELECT MIN(A.FECHA) FECHA,IIF(A.TIPO='M','MATRICIAL',IIF(A.TIPO='C',"
                           "'SALDO INICIAL CON CUENTAS EN CERO','SALDO INICIAL CON TRASPASO DE "
                           "SALDO ANTERIOR')) TIPO"
                           " FROM QZRQ_PERIODOS_PRES A"
                           " WHERE EXTRACT(YEAR FROM A.FECHA) = :ANIO"
                           " GROUP BY  A.FECHA,A.TIPO"));
    q.bind("ANIO", anio).execute();
    return q.fetchAll();
}

QList<int> AniosDisponibles(int anioActual)
{
    QList<int> anios;
    // With anioActual 2024 the list runs from 2013 to 2029. With a year before 2013, such as 2010,
    // std::max keeps it at 2013 to 2018, so the list is never empty.
    for (int a = 2013; a <= std::max(anioActual, 2013) + 5; ++a)
        anios << a;
    return anios;
}

namespace {

// Creates the initial-budget movements of a period start, each once, and the start's rows.
class Inicio
{
public:
    Inicio(Transaction &tr, int tipoInicial, QChar modo)
        : m_movimientos(tr)
        , m_ids(tr)
        , m_periodos(tr)
        , m_tipoInicial(tipoInicial)
        , m_modo(modo)
    {}

    // InsertarMovimientoInicial, then the start's row (also for a movement already there).
    void Movimiento(const movimientos::ParCuenta &par, const QDate &fecha, const Decimal &importe)
    {
        // An existing movement of the initial type, date and account pair is kept as it is, so
        // running a start again does not create a duplicate budget.
        if (!m_movimientos.DeTipoEnFecha(m_tipoInicial, fecha, par)) {
            movimientos::Movimiento m;
            m.id = m_ids.Nuevo();
            m.tipoMovtoId = m_tipoInicial;
            m.fecha = fecha;
            m.origen = par;
            // The amount is stored rounded to two decimals, whatever precision the matrix or the
            // credit calculation gave.
            m.importeOrigen = importe.rounded(2);
            m_movimientos.Insertar(m);
        }
        // This row is written even when the movement already existed, so ContarDelAnio and the
        // viewer still see the start. Each row takes a fresh id from the generator.
        m_periodos.Registrar(m_ids.Nuevo(), fecha, m_modo);
    }

private:
    movimientos::Movimientos m_movimientos;
    GeneradorDoctoId m_ids;
    PeriodosPres m_periodos;
    int m_tipoInicial;
    QChar m_modo;
};

// The progress object is optional, so callers with no dialog pass null.
void avanzar(Progress *progreso, int valor)
{
    if (progreso)
        progreso->setValue(valor);
}

} // namespace

Periodo PeriodoTrasInicio(Transaction &tr, const Periodo &actual)
{
    // The module window's own computation, on this transaction.
    const PeriodoCalculado calculado = CalcularPeriodoPresupuesto(tr);
    Periodo nuevo = actual;
    nuevo.inicio = calculado.inicio;
    if (nuevo.inicio > actual.fin)
        nuevo.fin = calculado.fin;
    return nuevo;
}

ResultadoReglaMovimientos GenerarInicioPeriodo(Transaction &tr, const SolicitudInicio &solicitud,
                                               const Periodo &actual, Progress *progreso,
                                               Periodo *trabajo)
{
    // Held until the transaction ends: two workstations cannot start a period at once, and
    // the second, after the first committed, sees its start and is refused.
    PreferenciasModulo(tr).LeerConBloqueo(QStringLiteral("FECHA_INI_PERIODO"));
    PeriodosPres periodosPres(tr);
    matriz::Periodos matriz(tr);
    // The two branches check different years: zero and carried starts use the year of
    // solicitud.fecha, while the matrix start uses solicitud.anio.
    const bool anual = solicitud.modo == ModoInicio::Matricial;
    if (!anual) {
        if (!solicitud.fecha.isValid())
            return ResultadoReglaMovimientos::Falla(kFechaInvalida, QStringLiteral("FECHA"));
        const int anio = solicitud.fecha.year();
        // A year that has matrix rows is reserved for the annual start.
        if (matriz.Contar(anio) > 0)
            return ResultadoReglaMovimientos::Falla(kYaSeGeneroSaldo);
        // A carried start makes each account's available credit its initial budget: in a year
        // already started, that credit is already the year's (and reaches the next period
        // through the carried balances), so it would count twice. A zero start adds nothing:
        // it is how a later month of the year gets its period.
        if (solicitud.modo == ModoInicio::Traspaso && periodosPres.ContarDelAnio(anio) > 0)
            return ResultadoReglaMovimientos::Falla(kYaSeGeneroSaldo);
    } else {
        if (matriz.Contar(solicitud.anio) == 0)
            return ResultadoReglaMovimientos::Falla(kSeleccioneMatriz);
        if (periodosPres.ContarDelAnio(solicitud.anio) > 0)
            return ResultadoReglaMovimientos::Falla(kYaSeGeneraronSaldos);
    }
    // Without the initial-budget movement type nothing can be written, so the request is refused
    // before Inicio is created.
    const std::optional<movimientos::TipoMovimiento> inicial =
        movimientos::TiposMovtos(tr).PresupuestoInicial();
    if (!inicial)
        return ResultadoReglaMovimientos::Falla(movimientos::kSinTiposMovtos);

    // The mode's enum character ('C', 'T' or 'M') becomes the TIPO that DelAnio later turns back
    // into text.
    Inicio inicio(tr, inicial->id, QChar(static_cast<char>(solicitud.modo)));
    if (!anual) {
        const std::vector<Row> pares = catalogos::CuentasCoAfec(tr).ParesConFondo();
        if (progreso)
            progreso->setMaximum(static_cast<int>(pares.size()) + 1);
        int n = 0;
        for (const Row &p : pares) {
            const movimientos::ParCuenta par{p["CUENTA_ID"].asInt(), p["CENTRO_COSTO_ID"].asInt()};
            // A zero start still creates a movement for each pair, with amount 0. A carried start
            // takes the pair's available credit over the current working period.
            const Decimal importe = solicitud.modo == ModoInicio::Traspaso
                                        ? CreditoDisponible(tr, par.cuentaId, par.centroCostoId,
                                                            actual.inicio, actual.fin)
                                        : Decimal(0);
            inicio.Movimiento(par, solicitud.fecha, importe);
            avanzar(progreso, ++n);
        }
    } else {
        const std::vector<matriz::FilaMatriz> filas = matriz.DelAnio(solicitud.anio);
        if (progreso)
            progreso->setMaximum(static_cast<int>(filas.size()) + 1);
        int n = 0;
        for (const matriz::FilaMatriz &f : filas) {
            // Each matrix row gives one movement per month, dated on the first of that month. For
            // example, anio 2025 at index 0 gives 01/01/2025 with f.meses[0].
            for (int mes = 0; mes < matriz::kMeses; ++mes)
                inicio.Movimiento({f.cuentaId, f.centroCostoId},
                                  QDate(solicitud.anio, mes + 1, 1), f.meses[mes]);
            avanzar(progreso, ++n);
        }
    }
    if (progreso)
        progreso->setText(QStringLiteral("Recalculando saldos de las cuentas..."));
    // This is computed before the recalculation so that a start after the old end can be
    // recomputed over the period it opens.
    const Periodo nuevo = PeriodoTrasInicio(tr, actual);
    // A start after the period's end opens a new period: its figures are the ones stored, not
    // those of an empty range from the start to the old end.
    if (solicitud.fecha <= actual.fin)
        CalcularImportesCuentas(tr, solicitud.fecha, actual.fin);
    else
        CalcularImportesCuentas(tr, nuevo.inicio, nuevo.fin);
    if (trabajo)
        *trabajo = nuevo;
    // Every refusal above returns early through Falla before anything is written, so reaching this
    // point is success.
    return {};
}

void TraspasarSaldosPeriodo(Transaction &tr, const QDate &inicio)
{
    // Carrying over the figures only files the accumulated amounts under the month of inicio. The
    // stored period is left unchanged.
    CalcularAcumulados(tr, inicio);
}

Periodo CambiarPeriodo(Transaction &tr, const QDate &fecha)
{
    // The period runs from fecha to the last day of its month. For example, 15/02/2024 gives
    // 15/02/2024 to 29/02/2024.
    const Periodo nuevo{fecha, QDate(fecha.year(), fecha.month(), fecha.daysInMonth())};
    PreferenciasModulo preferencias(tr);
    preferencias.Escribir(QStringLiteral("FECHA_INI_PERIODO"), formats::date(nuevo.inicio));
    preferencias.Escribir(QStringLiteral("FECHA_FIN_PERIODO"), formats::date(nuevo.fin));
    // Both preferences and the recomputed figures share the caller's transaction, so they commit
    // or roll back together.
    CalcularImportesCuentas(tr, nuevo.inicio, nuevo.fin);
    return nuevo;
}

void AcumularMes(Transaction &tr, int mes, int anio)
{
    // The explicit namespace calls the engine's AcumularMes. An unqualified call here would
    // resolve to this same function and recurse.
    presupuesto::AcumularMes(tr, mes, anio);
}

QString PreguntaAcumulados(int mes, int anio)
{
    // QStringList::value returns an empty name for a month outside 1 to 12, rather than indexing
    // out of range.
    return QStringLiteral("Se van a calcular los importes acumulados del mes de ") +
           kNombresMes.value(mes - 1) + QStringLiteral(" del año ") + QString::number(anio) +
           QStringLiteral("\r") + QStringLiteral("¿Desea continuar?");
}

} // namespace rq::presupuesto::periodos
