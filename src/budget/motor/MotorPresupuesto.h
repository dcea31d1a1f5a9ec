#pragma once

#include "common/errores/MensajeError.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace rq {
class Database;
class DbError;
class Transaction;
} // namespace rq

namespace rq::presupuesto {

// The stages of one budget account over a range, as the engine computes them.
struct FigurasCuenta
{
    Decimal presupuesto; // every live movement touching the account, signed; never stored
    Decimal devengado;
    Decimal ejercido;
    Decimal saldoFinal;
    Decimal comprometido;
    Decimal ampliaciones;
    Decimal reducciones;
    Decimal modificado;
    Decimal creditoComprometer; // modified - committed
    Decimal creditoDisponible;  // modified - accrued
    Decimal egresosAprobado;
    Decimal pagado;
};

// What a recalculation tells its caller: done, or the message to show.
struct ResultadoRecalculo
{
    bool ok = true;
    QString mensaje;
};

// The message for a failed recalculation of a budget account: another workstation holding
// the account's row gets kMensajeCuentaBloqueada, anything else the server's text.
QString MensajeRecalculo(const DbError &error);

// The figures of one pair over [inicio, fin], computed on `transaction` without storing.
// Throws DbError.
FigurasCuenta CalcularCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                             const QDate &inicio, const QDate &fin);

// The module window's one-account recalculation: computes and stores the pair's figures in
// a transaction of its own and commits. A failure stores nothing and gives its message.
ResultadoRecalculo RecalcularImportesCuenta(Database &database, int cuentaId, int centroCostoId,
                                            const QDate &inicio, const QDate &fin);

// Every budget account recomputed and stored in one transaction; the pending orders queue is
// emptied. All or nothing: a lock on any account's row leaves every stored figure as it was.
// Each account's row is locked before its documents are read, so a save of another
// workstation that recalculates an account meanwhile is refused rather than overwritten.
ResultadoRecalculo RecalcularTodasLasCuentas(Database &database, const QDate &inicio,
                                             const QDate &fin);

// Every budget account recomputed and stored over [inicio, fin] on the caller's transaction
// (QZRQ_CALC_IMPTES_CUENTAS), the pending orders queue emptied: the period start and the
// period change commit it with the rest of their work. Throws DbError.
void CalcularImportesCuentas(Transaction &transaction, const QDate &inicio, const QDate &fin);

// The budget accounts of one change, recomputed and stored on the caller's transaction: "M"
// a movement, "R" a request for quotation, "C" a host purchase order. Throws DbError.
void RecalcularDocumento(Transaction &transaction, int documentoId, QChar tipo, const QDate &inicio,
                         const QDate &fin);

// The live host orders made from a request for quotation, queued on the caller's transaction
// for the pending recalculation (unless queued already): what a save does when the
// recalculation of the request's accounts was refused because another workstation holds one
// of them, so the stored figures catch up with the orders once the queue is next worked.
// Throws DbError.
void EncolarOrdenesDocumento(Transaction &transaction, int doctoRqId);

// Monthly snapshot (replacing the month's earlier one) and closing snapshot under the month
// of `fecha`, on the caller's transaction. Throw DbError.
void AcumularMes(Transaction &transaction, int mes, int anno);
void CalcularAcumulados(Transaction &transaction, const QDate &fecha);

// The credit available of a pair over a range, read without storing (period start in
// transfer mode). Throws DbError.
Decimal CreditoDisponible(Transaction &transaction, int cuentaId, int centroCostoId,
                          const QDate &inicio, const QDate &fin);

// The figures of one pair over [inicio, fin] computed and stored on the pair's row, on the
// caller's transaction: the stored row stays locked until that transaction ends, so a second
// workstation checking the same balance meanwhile fails at once with a lock conflict. Throws
// DbError.
FigurasCuenta CalcularYGuardarCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                                     const QDate &inicio, const QDate &fin);

// The one-account recalculation on the caller's transaction (a document window's savepoint
// keeps it with the change that caused it). Throws DbError.
void RecalcularCuenta(Transaction &transaction, int cuentaId, int centroCostoId,
                      const QDate &inicio, const QDate &fin);

// The stored figures of a budget account as last computed; nullopt when the pair is not a
// budget account. Throws DbError.
struct DatosCuenta
{
    Decimal comprometido;
    Decimal ejercido;
    Decimal saldoFinal;
};
std::optional<DatosCuenta> DatosCuentaCoAfec(Transaction &transaction, int cuentaId,
                                             int centroCostoId);

} // namespace rq::presupuesto
