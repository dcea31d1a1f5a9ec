#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Registro y autorización de gastos" of the budget menu: the expense window, opened without
// a key (each of its actions tests its own).
void registrarGastos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
