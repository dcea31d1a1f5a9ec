#pragma once

#include "budget/catalogos/Tablas.h"
#include "common/errores/MensajeError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace rq {
class DbError;
class Modulo;
class Transaction;
} // namespace rq

// The rules of the budget ledger's catalogues: account types, funds, cost centres and the
// budget accounts (host accounts bound to cost centres). Each routine runs on the window's
// transaction and leaves committing to it; a refusal says why and leaves the rows as they
// were. Routines never ask the user: the window asks first and shows what they answer.
namespace rq::presupuesto::catalogos {

// What a catalogue rule answers: done, or refused with one message and the field to focus.
struct ResultadoCatalogo
{
    bool ok = true;
    QString mensaje;
    QString foco;         // the field to focus: "NOMBRE", "CLAVE", "CENTRO_COSTOS" or empty
    bool esError = false; // shown as an error box rather than an information box
};

// A stale copy reads as kMensajeModificado, a held row as kMensajeBloqueo (common/errores);
// a budget account's row held by another workstation has its own text here.
inline const QString kMensajeCuentaEnUso =
    QStringLiteral("Esta cuenta está siendo utilizada por otro usuario, inténtelo más tarde.");
inline const QString kMensajeCuentaTitulo =
    QStringLiteral("Una cuenta de tipo título no puede ser visualizada ni modificada.");

// Refused with the key's message when the session user lacks it. The keys with a message are
// those of the ledger catalogues (common/permisos): modifying and deleting a cost centre or a
// fund, and deleting a budget account's binding.
ResultadoCatalogo RequierePermiso(Modulo &modulo, const QString &clave);

// ---- Account types, funds, cost centres ----
// `original` is the row as the window read it (nullopt for a new row): an update re-reads
// the row under a lock, refuses when another workstation changed or removed it since, and
// writes only the columns that differ from `original`. A refusal (or a database error, given
// as its message) leaves the transaction as it was: nothing the rule locked stays held.

ResultadoCatalogo GuardarTipoCuenta(Transaction &transaction, const TipoCuenta &tipo,
                                    const std::optional<TipoCuenta> &original = std::nullopt);
ResultadoCatalogo GuardarFondo(Transaction &transaction, const Fondo &fondo,
                               const std::optional<Fondo> &original = std::nullopt);
ResultadoCatalogo GuardarCentroCosto(Transaction &transaction, const CentroCosto &centro,
                                     const std::optional<CentroCosto> &original = std::nullopt);

// Refused while another row refers to it (a budget account for a type or a cost centre, a
// cost centre for a fund). The row is locked before the references are counted; a refusal
// lets it go again.
ResultadoCatalogo EliminarTipoCuenta(Transaction &transaction, int tipoCuentaId);
ResultadoCatalogo EliminarFondo(Transaction &transaction, int fondoId);
ResultadoCatalogo EliminarCentroCosto(Transaction &transaction, int centroCostoId);

// ---- Budget accounts ----

// An account chosen for binding or opening: a title account is refused.
ResultadoCatalogo ValidarCuentaElegida(const QString &tipo);

// Binding the affectable accounts listed in the window to a cost centre.
struct Asignacion
{
    int centroCostoId = 0; // 0: none chosen
    int tipoCuentaId = 0;  // 0: none
    CuentasEtapa etapas;
    QList<int> cuentas; // in list order
    // An existing binding opened from the list: what the window showed of it. Its row must
    // still hold that, and only what the user changed is written to the rows that exist.
    std::optional<CuentaPresupuesto> original;
    // The bindings of the listed accounts as the window read them when it was shown
    // (LeerAsignaciones). With them, a pair another workstation bound, changed or removed
    // since is refused with kMensajeModificado instead of being written over.
    std::optional<QList<CuentaPresupuesto>> leidas;
};
// What the window relies on before it binds `cuentas`: their bindings to every cost centre.
QList<CuentaPresupuesto> LeerAsignaciones(Transaction &transaction, const QList<int> &cuentas);
// One savepoint ("GUARDAR") for the whole set: every account is written or none. A lock
// conflict on any account row, or another workstation binding the same pair at the same
// moment (the pair is unique), gives kMensajeCuentaEnUso.
ResultadoCatalogo AsignarCentroCostos(Transaction &transaction, const Asignacion &asignacion);

struct ResultadoEliminacion
{
    bool ok = true;
    QString mensaje;      // why nothing was removed
    QStringList avisos;   // one per account kept because it has movements
    int eliminadas = 0;   // budget accounts removed
    QString mensajeFinal; // the closing message, empty when none went
};
// Removes the cost centre's budget account of each listed account that has no movement
// (cancelled ones count). One savepoint for the set.
ResultadoEliminacion EliminarAsignacion(Transaction &transaction, int centroCostoId,
                                        const QList<CuentaPresupuesto> &cuentas);

// ---- Searches ----

// The account-number pattern of the host account search: "%" + text + "%", "%" alone for
// an empty text.
QString PatronCuentas(const QString &texto);
// The pattern of the budget-account search: text + "%", or "%" + text + "%" in any
// position; null (finds nothing) for an empty text.
Value PatronCuentasPresupuesto(const QString &texto, bool cualquierPosicion);

} // namespace rq::presupuesto::catalogos
