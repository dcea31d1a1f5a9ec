/*
 * Runs every feature's registration routine once, in an order fixed by what the features need from
 * each other. Most routines get the command registry and the shared context. The inventory, import
 * and reminder routines take no registry, and some routines take objects returned by earlier ones.
 */
#include "app/principal/ui/Funcionalidades.h"

#include "budget/catalogos/ui/RegistroCatalogosPresupuesto.h"
#include "budget/cuentaslineas/ui/RegistroCuentasLineas.h"
#include "budget/gastos/ui/RegistroGastos.h"
#include "budget/informacion/ui/RegistroInformacion.h"
#include "budget/motor/ui/RegistroRecalculo.h"
#include "budget/movimientos/ui/RegistroMovimientos.h"
#include "budget/periodos/ui/RegistroPeriodos.h"
#include "budget/polizas/ui/RegistroPolizas.h"
#include "common/comandos/RegistroComandos.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/comparativos/ui/RegistroComparativos.h"
#include "purchasing/cancelacion/ui/RegistroCancelacion.h"
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"
#include "purchasing/cubo/ui/RegistroCubo.h"
#include "purchasing/inventarios/ui/RegistroInventarios.h"
#include "purchasing/reportes/ui/RegistroReportes.h"
#include "purchasing/importaciones/ui/RegistroImportaciones.h"
#include "purchasing/recordatorios/ui/RegistroRecordatorios.h"
#include "purchasing/ordenesabiertas/ui/RegistroOrdenesAbiertas.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/seguimiento/ui/RegistroSeguimiento.h"
#include "shell/catalogos/ui/RegistroCatalogos.h"
#include "shell/dialogos/ui/RegistroDialogos.h"
#include "shell/permisos/ui/RegistroPermisos.h"
#include "shell/preferencias/ui/RegistroPreferencias.h"

namespace rq {

void registrarFuncionalidades(RegistroComandos &registro, ContextoModulo &contexto)
{
    // The shell features register before any purchasing or budget feature.
    registrarCatalogos(registro, contexto);
    registrarDialogos(registro, contexto);
    registrarPermisos(registro, contexto);
    registrarPreferencias(registro, contexto);
    // Requisitions register first among purchasing features because their result is dereferenced
    // by the request, inventory and import registrations; moving any of those above this line
    // would leave them nothing to use.
    const auto requisiciones = registrarRequisiciones(registro, contexto);
    // The request result is needed by the inventory registration just below.
    const auto cotizaciones = registrarCotizaciones(registro, contexto, *requisiciones);
    registrarInventarios(contexto, *requisiciones, *cotizaciones);
    registrarComparativos(registro, contexto);
    registrarCubo(registro, contexto);
    registrarSeguimiento(registro, contexto);
    registrarCancelacion(registro, contexto);
    registrarReportes(registro, contexto);
    registrarImportaciones(contexto, *requisiciones);
    registrarOrdenesAbiertas(registro, contexto);
    registrarCatalogosPresupuesto(registro, contexto);
    registrarMovimientos(registro, contexto);
    registrarPeriodos(registro, contexto);
    // Reminders take only the context and receive no registry.
    registrarRecordatorios(contexto);
    registrarRecalculoPresupuesto(registro, contexto);
    registrarCuentasLineas(registro, contexto);
    registrarPolizas(registro, contexto);
    // The expense registration also receives buscarProveedorGasto besides the registry and
    // context.
    registrarGastos(registro, contexto, buscarProveedorGasto);
    registrarInformacionPresupuesto(registro, contexto);
}

} // namespace rq
