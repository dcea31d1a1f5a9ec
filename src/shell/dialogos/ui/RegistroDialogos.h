#pragma once

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// The module window's small dialogs: printer, module initialisation and "Información".
void registrarDialogos(RegistroComandos &registro, ContextoModulo &contexto);

} // namespace rq
