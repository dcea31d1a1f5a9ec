#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The budget ledger's views of the central list: account types, funds and cost centres open
// their editor on "Abrir" and "Nuevo"; an accounting account opens its binding read afresh from
// the row, and "Nuevo" there chooses a host account to bind. Back on the list, it stands on the
// row edited (by name, or by account number).
void registrarCatalogosPresupuesto(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
