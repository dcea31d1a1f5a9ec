#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Funciones" > "Cancelación y cierre masivo de solicitudes de cotización"; its requests open
// in the request window the central list opens them in.
void registrarCancelacion(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
