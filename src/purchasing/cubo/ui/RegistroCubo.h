#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The outlook items "Cubo de solicitudes de cotización" and "Cubo de requisiciones".
void registrarCubo(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
