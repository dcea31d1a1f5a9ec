#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The budget recalculation commands of the module window's menu, "Recálculo de saldos de
// presupuestos" and "Revisar documentos pendientes por ejercer a presupuesto", over the
// module's budget period.
void registrarRecalculoPresupuesto(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
