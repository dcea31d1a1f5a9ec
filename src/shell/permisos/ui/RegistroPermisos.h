#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Permisos de usuarios", for administrators.
void registrarPermisos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
