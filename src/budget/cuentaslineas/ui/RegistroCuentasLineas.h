#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Importación de cuentas contables vía excel" and "Configuración de cuentas por línea" of the
// budget menu.
void registrarCuentasLineas(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
