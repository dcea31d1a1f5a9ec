#pragma once

namespace rq {

class RegistroComandos;
class VentanaRequisiciones;
struct ContextoModulo;

// The requests-for-quotation view of the central list: "Abrir" on a row and "Nuevo"; back on
// the list, it stands on the request edited. The requisition window gets its conversion into a
// request, shown in this request window.
void registrarCotizaciones(RegistroComandos &registro, ContextoModulo &contexto,
                           VentanaRequisiciones &requisiciones);

} // namespace rq
