#include "budget/gastos/ui/RegistroGastos.h"

#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/ui/VentanaUnica.h"

namespace rq {

void registrarGastos(RegistroComandos &registro, ContextoModulo &contexto)
{
    auto ventana = ventanaUnica<presupuesto::gastos::TfmRegAutGastos>([&contexto] {
        return new presupuesto::gastos::TfmRegAutGastos(contexto.modulo, contexto.ventana);
    });
    registro.registrar({IdComando::RegistroGastos, {}, {}, [ventana] { ventana().exec(); }});
}

} // namespace rq
