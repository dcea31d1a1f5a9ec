#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The requests-for-quotation view of the central list: "Abrir" on a row and "Nuevo"; back on
// the list, it stands on the request edited.
void registrarCotizaciones(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
