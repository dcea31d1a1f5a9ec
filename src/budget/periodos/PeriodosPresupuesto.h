#pragma once

#include "budget/movimientos/ReglasMovimientos.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace rq {
class Progress;
class Transaction;
} // namespace rq

// Budget periods: the period start with initial budgets (zero, carried over, or the year's
// matrix), the carry-over of the period's closing figures, the change of the working period
// and the monthly snapshots. Each works on the caller's transaction; the caller commits and
// only then tells the user.
namespace rq::presupuesto::periodos {

using movimientos::Periodo;
using movimientos::ResultadoReglaMovimientos;

extern const QString kSinPermisoSaldoInicial;
extern const QString kSinPermisoGenerar;
extern const QString kSinPermisoCambiar;
extern const QString kPreguntaGenerar;
extern const QString kFechaInvalida;
extern const QString kYaSeGeneroSaldo;       // a zero or carried start in a started year
extern const QString kSeleccioneMatriz;      // an annual start without matrix rows
extern const QString kYaSeGeneraronSaldos;   // an annual start in a started year
extern const QString kGeneradosCorrectamente;
extern const QString kPreguntaTraspaso;
extern const QString kErrorTraspaso;
extern const QString kPreguntaCambio1;
extern const QString kPreguntaCambio2;
extern const QString kCambioCorrecto;
extern const QString kErrorCambio;
extern const QString kErrorAcumulados;
extern const QString kCalculoCorrecto;
extern const QString kAnioIncorrecto;
extern const QStringList kNombresMes; // "Enero" ... "Diciembre"

// QZRQ_PERIODOS_PRES, on the caller's transaction. Throw DbError.
class PeriodosPres
{
public:
    explicit PeriodosPres(Transaction &tr);
    ~PeriodosPres();
    // Period starts dated in the year.
    int ContarDelAnio(int anio);
    // One row of a start (a new id, the date, the mode, the server's time).
    void Registrar(int periodoPresId, const QDate &fecha, QChar tipo);
    // The viewer: FECHA and TIPO ("MATRICIAL", "SALDO INICIAL CON CUENTAS EN CERO", "SALDO
    // INICIAL CON TRASPASO DE SALDO ANTERIOR") of each start of the year.
    std::vector<Row> DelAnio(int anio);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_registrar;
};

// The years the year lists offer: 2013 up to five years after `anioActual` (the current year).
QList<int> AniosDisponibles(int anioActual);

// "C" zero budgets, "T" the budget carried over, "M" the year's matrix.
enum class ModoInicio : char {
    Cero = 'C',
    Traspaso = 'T',
    Matricial = 'M'
};

struct SolicitudInicio
{
    ModoInicio modo = ModoInicio::Cero;
    QDate fecha; // the start date of modes C and T, and the start of the recalculation
    int anio = 0; // the year of mode M
};

// The working period once a start is written, as the module window takes it: it begins where
// CalcularPeriodoPresupuesto says, and keeps `actual.fin` unless the new beginning passes it,
// when it ends where CalcularPeriodoPresupuesto says too. Reads the caller's transaction, so a
// start not yet committed counts. Throws DbError.
Periodo PeriodoTrasInicio(Transaction &tr, const Periodo &actual);

// "Generar": checks and writes the period start on the caller's transaction, then recomputes
// every budget account from the start date to `actual.fin`, or, for a start dated after
// `actual.fin`, over the working period the start opens (PeriodoTrasInicio), which `trabajo`
// (may be null) receives in either case. Another workstation's start in progress meets a lock
// at once (the budget period's preference row is held). A zero or carried start is refused in
// a year that has matrix rows; a carried start also in a year that already has a start (its
// initial budgets would count the budget the year holds a second time), while a zero start
// there opens a later month. An annual start needs the year's matrix and no start in the year,
// and takes every matrix row of the year. Each initial-budget movement is created once (an
// existing one of the same type, date and account is kept). A refusal writes nothing. Throws
// DbError (the caller rolls back).
ResultadoReglaMovimientos GenerarInicioPeriodo(Transaction &tr, const SolicitudInicio &solicitud,
                                               const Periodo &actual, Progress *progreso = nullptr,
                                               Periodo *trabajo = nullptr);

// The closing figures of every budget account filed under the month and year of `inicio`.
// Throws DbError.
void TraspasarSaldosPeriodo(Transaction &tr, const QDate &inicio);

// The working period that starts on `fecha` (to the last day of its month), stored in the
// preferences FECHA_INI_PERIODO and FECHA_FIN_PERIODO as "dd/mm/yyyy", every budget account
// recomputed over it. Throws DbError.
Periodo CambiarPeriodo(Transaction &tr, const QDate &fecha);

// The monthly snapshot of month `mes` (1 to 12) of `anio`, replacing an earlier one. Throws
// DbError.
void AcumularMes(Transaction &tr, int mes, int anio);
// The question before it.
QString PreguntaAcumulados(int mes, int anio);

} // namespace rq::presupuesto::periodos
