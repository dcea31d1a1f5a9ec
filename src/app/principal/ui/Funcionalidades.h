#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// Registers the commands and view editors of the features with the module window when it is
// made. Each feature adds one call here to its own registration routine (which lives in the
// feature's ui/ folder); a refused registration throws ErrorRegistro and the program does not
// start.
void registrarFuncionalidades(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
