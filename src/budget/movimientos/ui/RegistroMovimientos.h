#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Movimientos" of the budget page: the movement types made sure of, then the movements window
// with its period tabs.
void registrarMovimientos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
