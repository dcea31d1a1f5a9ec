#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Reportes" > "Otros Reportes": the list of the installation's extra report templates.
void registrarReportes(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
