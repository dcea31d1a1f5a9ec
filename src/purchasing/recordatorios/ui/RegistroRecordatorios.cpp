#include "purchasing/recordatorios/ui/RegistroRecordatorios.h"

#include "common/comandos/RegistroComandos.h"
#include "purchasing/recordatorios/ui/TemporizadoresRecordatorio.h"

#include <QWidget>

namespace rq {

void registrarRecordatorios(ContextoModulo &contexto)
{
    // Made with the module window, which deletes them; armed by each start-up.
    new TemporizadoresRecordatorio(contexto.modulo, contexto.ventana);
}

} // namespace rq
