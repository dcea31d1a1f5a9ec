#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Reportes" > "Comparativo de precios" and "Comparativo de fechas".
void registrarComparativos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
