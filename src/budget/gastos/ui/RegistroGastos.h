#pragma once

#include "budget/gastos/ui/TfmAgregarGasto.h"

namespace rq {

class RegistroComandos;
struct ContextoModulo;

// "Registro y autorización de gastos" of the budget menu: the expense window, opened without
// a key (each of its actions tests its own), its dialog "Agregar gasto" searching suppliers
// with `buscarProveedor`. Throws ErrorRegistro without `buscarProveedor`, so a module window
// that does not give it never starts.
void registrarGastos(RegistroComandos &registro, ContextoModulo &contexto,
                     presupuesto::gastos::BuscadorProveedor buscarProveedor);

} // namespace rq
