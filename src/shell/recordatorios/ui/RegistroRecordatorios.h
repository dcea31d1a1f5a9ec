#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The reminder timers of the module window and the budget recalculation commands
// "Recálculo de saldos de presupuestos" and "Revisar documentos pendientes por ejercer a
// presupuesto".
void registrarRecordatorios(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
