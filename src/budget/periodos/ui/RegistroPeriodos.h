#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Cálculo de acumulados por mes" of the budget menu.
void registrarPeriodos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
