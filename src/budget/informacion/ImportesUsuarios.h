#pragma once

#include "db/Decimal.h"

#include <optional>

namespace rq {
class Transaction;
}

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

private:
    Transaction &m_tr;
};

} // namespace rq::presupuesto
