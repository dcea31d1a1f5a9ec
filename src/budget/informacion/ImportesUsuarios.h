#pragma once

#include "db/Decimal.h"

#include <QString>

#include <optional>
#include <vector>

namespace rq {
class Database;
class Transaction;
} // namespace rq

namespace rq::presupuesto {

// The amounts a user may authorise at one level of request authorisation, both ends included.
struct RangoImportes
{
    Decimal inicial;
    Decimal final_;
};

// True when inicial <= total <= final_: both ends pass, one cent beyond either is refused.
bool DentroDeRango(const RangoImportes &rango, const Decimal &total);

// The one home of the statements on QZRQ_IMPORTES_USUARIOS_A1 (level 1) and
// QZRQ_IMPORTES_USUARIOS_A2 (level 2): the per-user amount ranges that request authorisation
// checks. The level picks the table from this class's own two names, never from input.
class ImportesUsuarios
{
public:
    explicit ImportesUsuarios(Transaction &tr)
        : m_tr(tr)
    {}

    // The first row of the host user at `nivel` (1 or 2); nullopt when the user has none (such
    // a user is not limited). An empty amount counts as 0. Throws DbError.
    std::optional<RangoImportes> Rango(int nivel, int usuarioId);
    // Gives the user a 0-to-0 row at `nivel` when it has none; true when one was inserted.
    // Throws DbError.
    bool Asegurar(int nivel, int usuarioId);
    // The key and range of the user's row at `nivel` (the one Rango reads); `bloquear` locks
    // it for this transaction (no wait: another workstation's pending change fails at once).
    // nullopt when there is none. Throws DbError.
    struct Fila
    {
        int id = 0;
        RangoImportes rango;
    };
    std::optional<Fila> LeerFila(int nivel, int usuarioId, bool bloquear);
    // Writes the range of the row `id` at `nivel`. Throws DbError.
    void Escribir(int nivel, int id, int usuarioId, const RangoImportes &rango);

private:
    Transaction &m_tr;
};

// A host user as the amount windows list it.
struct UsuarioImportes
{
    int usuarioId = 0;
    QString nombre;
    RangoImportes a1;
    RangoImportes a2;
};

// The host users (id and name) in name order, from the configuration database's `tr`.
// Throws DbError.
std::vector<UsuarioImportes> LeerUsuariosImportes(Transaction &configuracion);

// Gives every listed user its two rows (0 to 0) in one transaction of `database`, committed
// at once. Empty on success; otherwise nothing was written and the answer is the message:
// the lock message when another workstation holds a row, else "Ocurrió un error al incializar
// el módulo." with the server's text.
QString AsegurarImportesUsuarios(Database &database, const std::vector<UsuarioImportes> &usuarios);

// Fills each user's two ranges from its own rows, so every range stands beside its own user
// whatever order the server returns rows in; a user without a row shows 0 to 0. Throws DbError.
void LeerImportes(Transaction &tr, std::vector<UsuarioImportes> &usuarios);

// The two ranges of one user as the window "Configuración de importes" edits them: each level
// with its row's key (0 when the user has no row yet) and the range read at opening.
struct RangosUsuario
{
    ImportesUsuarios::Fila a1;
    ImportesUsuarios::Fila a2;
};

// True when neither level's final amount is below its initial one (equal amounts pass).
bool RangosValidos(const RangoImportes &a1, const RangoImportes &a2);

extern const QString kImporteInicialMenor;
extern const QString kImportesModificados;

// Reads the user's two ranges (0 to 0 for a level without a row). Throws DbError.
RangosUsuario LeerRangosUsuario(Transaction &tr, int usuarioId);

// "Guardar" of the ranges window in `tr`, which must not be active (committed on success): refuses an inverted range
// with kImporteInicialMenor; re-reads both rows under a lock, creating a missing one, and
// refuses with kImportesModificados when another workstation changed a range since `leidos`;
// else writes both and commits. Empty on success, else the message (nothing written). Throws
// DbError (the caller rolls back).
QString GuardarRangosUsuario(Transaction &tr, int usuarioId, const RangosUsuario &leidos,
                             const RangoImportes &a1, const RangoImportes &a2);

} // namespace rq::presupuesto
