#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Seguimiento de requisiciones" (key 151) and the central list's "Buscar Requisición" and
// "Buscar Solicitud de Cotización" (F3), which open the document found by its folio.
void registrarSeguimiento(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
