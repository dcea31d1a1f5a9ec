#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Documentos/Órdenes abiertas": the open-order window, made on first use as a child of the
// module window.
void registrarOrdenesAbiertas(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
