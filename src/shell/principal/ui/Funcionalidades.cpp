#include "shell/principal/ui/Funcionalidades.h"

#include "common/comandos/RegistroComandos.h"

namespace rq {

void registrarFuncionalidades(RegistroComandos &registro, ContextoModulo &contexto)
{
    // One line per feature, for example:
    //   registrarCotizaciones(registro, contexto);
    (void)registro;
    (void)contexto;
}

} // namespace rq
