#pragma once

namespace rq {

class VentanaCotizaciones;
class VentanaRequisiciones;
struct ContextoModulo;

// The requisition and request windows get their inventory documents: "Generar Movimiento de
// Inventarios" and the printing and cancelling of the documents they generated.
void registrarInventarios(ContextoModulo &contexto, VentanaRequisiciones &requisiciones,
                          VentanaCotizaciones &cotizaciones);

} // namespace rq
