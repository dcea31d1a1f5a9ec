#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Preferencias del módulo", for administrators.
void registrarPreferencias(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
