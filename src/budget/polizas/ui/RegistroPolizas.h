#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Creación de pólizas contables" of the budget menu.
void registrarPolizas(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
