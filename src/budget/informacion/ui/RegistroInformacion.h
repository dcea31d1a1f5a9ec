#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The budget information commands: "Herramientas/Presupuestos por usuario" (administrators
// only) and the lists "Presupuestos por unidades" and "Artículos por departamento".
void registrarInformacionPresupuesto(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
