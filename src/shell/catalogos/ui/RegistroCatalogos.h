#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The catalogues' commands and the central list's catalogue views: departments, requisitioners,
// priorities, both classifications and the custom fields.
void registrarCatalogos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
