/*
 * Registers each feature area's commands with the command registry and the shared module context,
 * in a fixed order where later areas receive what earlier ones returned.
 */
#include "shell/principal/ui/Funcionalidades.h"

#include "budget/catalogos/ui/RegistroCatalogosPresupuesto.h"
#include "budget/movimientos/ui/RegistroMovimientos.h"
#include "budget/periodos/ui/RegistroPeriodos.h"
#include "common/comandos/RegistroComandos.h"
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"
#include "purchasing/importaciones/ui/RegistroImportaciones.h"
#include "purchasing/inventarios/ui/RegistroInventarios.h"
#include "purchasing/ordenesabiertas/ui/RegistroOrdenesAbiertas.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "shell/catalogos/ui/RegistroCatalogos.h"
#include "shell/dialogos/ui/RegistroDialogos.h"
#include "shell/permisos/ui/RegistroPermisos.h"
#include "shell/preferencias/ui/RegistroPreferencias.h"

namespace rq {

void registrarFuncionalidades(RegistroComandos &registro, ContextoModulo &contexto)
{
    registrarCatalogos(registro, contexto);
    registrarDialogos(registro, contexto);
    registrarPermisos(registro, contexto);
    registrarPreferencias(registro, contexto);
    // The requisitions registration returns an object that quotations, inventories and imports
    // receive dereferenced. It must therefore run before them and must not return null. The same
    // holds for the quotations result that is passed to inventories.
    const auto requisiciones = registrarRequisiciones(registro, contexto);
    const auto cotizaciones = registrarCotizaciones(registro, contexto, *requisiciones);
    // Inventories and imports receive only the context and the earlier results, not the command
    // registry.
    registrarInventarios(contexto, *requisiciones, *cotizaciones);
    registrarImportaciones(contexto, *requisiciones);
    registrarOrdenesAbiertas(registro, contexto);
    registrarCatalogosPresupuesto(registro, contexto);
    registrarMovimientos(registro, contexto);
    registrarPeriodos(registro, contexto);
}

} // namespace rq
