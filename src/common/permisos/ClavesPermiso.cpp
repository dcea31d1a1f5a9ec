/*
 * Builds, once per process, the rows of the permission tree that the rebuild inserts, and the set
 * of every key the program accepts. Two constexpr helpers fix the flags and parent of group rows
 * and grantable rows. catalogoPermisos keeps those rows, in insertion order, in a function-local
 * static vector. esClaveConocida builds its lookup set from that vector, the administrator key and
 * the keys kept outside the catalogue. Both statics are built on first call, with thread-safe
 * initialisation under C++11 rules, and live until exit, so references and lookups stay valid.
 */
#include "common/permisos/ClavesPermiso.h"

#include <QSet>

namespace rq::permisos {
namespace {

// A group row of the tree.
constexpr PermisoCatalogo grupo(const char *clave, const char *nombre)
{
    // Every group row gets position 1, TIENE_HIJOS "S", AUTORIZABLE "N" and parent kSinPadre, so
    // it hangs from the root "Permisos" and is never granted itself. The Generales row below is
    // written out by hand because it breaks this pattern.
    return {clave, nombre, 1, "S", "N", kSinPadre};
}

// A grantable key under its group.
constexpr PermisoCatalogo permiso(const char *clave, const char *nombre, int posicion,
                                  const char *padre)
{
    // Grantable rows get TIENE_HIJOS "N", AUTORIZABLE "S" and the group's key as parent. The
    // position is stored as given: nothing checks that positions are distinct or follow insertion
    // order. For example, Cotizaciones lists 14 before 13, and Artículos has two rows at 1.
    return {clave, nombre, posicion, "N", "S", padre};
}

} // namespace

// Returns a reference to one static vector, never a copy, so every caller sees the same rows in
// the same order. Each child row here comes after its group's row, so in insertion order a parent
// precedes its children. Appending a key means adding a row here with its group key; its posición
// only orders it within the tree.
const std::vector<PermisoCatalogo> &catalogoPermisos()
{
    // Insertion order, which is not key order: keys added over the years went in after the
    // first groups (235, 401 to 424, 550 to 558).
    static const std::vector<PermisoCatalogo> filas{
        grupo(kGrupoRequisiciones, "Requisiciones"),
        permiso(kAbrirRequisicion, "Abrir/visualizar", 1, kGrupoRequisiciones),
        permiso(kNuevaRequisicion, "Nueva", 2, kGrupoRequisiciones),
        permiso(kCerrarRequisicion, "Cerrar", 3, kGrupoRequisiciones),
        permiso(kCancelarRequisicion, "Cancelar", 4, kGrupoRequisiciones),
        permiso(kGenerarCotizacion, "Generar cotización", 5, kGrupoRequisiciones),
        permiso(kAutorizarRequisicionNivel1, "Autorizar a nivel 1", 6, kGrupoRequisiciones),
        permiso(kAutorizarRequisicionNivel2, "Autorizar a nivel 2", 7, kGrupoRequisiciones),
        permiso(kModificarRequisicionSinAutorizacion, "Modificar sin autorización", 8,
                kGrupoRequisiciones),
        permiso(kModificarRequisicionAutorizadaNivel1, "Modificar con autorización a nivel 1", 9,
                kGrupoRequisiciones),
        permiso(kModificarRequisicionAutorizadaNivel2, "Modificar con autorización a nivel 2", 10,
                kGrupoRequisiciones),
        grupo(kGrupoCotizaciones, "Solicitudes de cotización"),
        permiso(kAbrirCotizacion, "Abrir/visualizar", 1, kGrupoCotizaciones),
        permiso(kNuevaCotizacion, "Nueva", 2, kGrupoCotizaciones),
        permiso(kCerrarCotizacion, "Cerrar", 3, kGrupoCotizaciones),
        permiso(kCancelarCotizacion, "Cancelar", 4, kGrupoCotizaciones),
        permiso(kGenerarOrdenCompra, "Generar orden de compra", 5, kGrupoCotizaciones),
        permiso(kModificarCotizacionSinOrden, "Modificar sin orden de compra generada", 6,
                kGrupoCotizaciones),
        permiso(kModificarCotizacionConOrden, "Modificar con orden de compra generada", 7,
                kGrupoCotizaciones),
        permiso(kModificarCotizacionOrdenCancelada, "Modificar con orden de compra cancelada", 8,
                kGrupoCotizaciones),
        permiso(kModificarCotizacionAutorizada1, "Modificar con autorización en cotización 1", 9,
                kGrupoCotizaciones),
        permiso(kAutorizarCotizaciones1, "Autorizar cotizaciones 1", 10, kGrupoCotizaciones),
        permiso(kAutorizarCotizacionRenglon, "Autorizar a cotizaciones a nivel renglón", 14,
                kGrupoCotizaciones),
        permiso(kModificarPartidaAutorizadaRenglon,
                "Modificar partida con autorización a nivel renglón", 13, kGrupoCotizaciones),
        permiso(kModificarCotizacionAutorizada2, "Modificar con autorización en cotización 2", 11,
                kGrupoCotizaciones),
        permiso(kAutorizarCotizaciones2, "Autorizar cotizaciones 2", 12, kGrupoCotizaciones),
        grupo(kGrupoRequisitantes, "Requisitantes"),
        permiso(kAbrirRequisitante, "Abrir/visualizar", 1, kGrupoRequisitantes),
        permiso(kNuevoRequisitante, "Nuevo", 2, kGrupoRequisitantes),
        permiso(kModificarRequisitante, "Modificar", 3, kGrupoRequisitantes),
        permiso(kEliminarRequisitante, "Eliminar", 4, kGrupoRequisitantes),
        grupo(kGrupoDepartamentos, "Departamentos"),
        permiso(kAbrirDepartamento, "Abrir/visualizar", 1, kGrupoDepartamentos),
        permiso(kNuevoDepartamento, "Nuevo", 2, kGrupoDepartamentos),
        permiso(kModificarDepartamento, "Modificar", 3, kGrupoDepartamentos),
        permiso(kEliminarDepartamento, "Eliminar", 4, kGrupoDepartamentos),
        grupo(kGrupoSeguimiento, "Seguimiento de requisiciones"),
        permiso(kAbrirSeguimiento, "Abrir", 1, kGrupoSeguimiento),
        grupo(kGrupoPrioridades, "Prioridades"),
        permiso(kAbrirPrioridades, "Abrir/visualizar", 1, kGrupoPrioridades),
        permiso(kModificarPrioridades, "Nuevo/Modificar", 3, kGrupoPrioridades),
        permiso(kEliminarPrioridades, "Eliminar", 4, kGrupoPrioridades),
        grupo(kGrupoClasificacion, "Clasificación de documentos"),
        permiso(kAbrirClasificacion, "Abrir/visualizar", 2, kGrupoClasificacion),
        permiso(kModificarClasificacion, "Nuevo/Modificar", 3, kGrupoClasificacion),
        permiso(kEliminarClasificacion, "Eliminar", 4, kGrupoClasificacion),
        grupo(kGrupoClasificacionDetalle, "Clasificación de detalle de documentos"),
        permiso(kAbrirClasificacionDetalle, "Abrir/visualizar", 2, kGrupoClasificacionDetalle),
        permiso(kModificarClasificacionDetalle, "Nuevo/Modificar", 3, kGrupoClasificacionDetalle),
        permiso(kEliminarClasificacionDetalle, "Eliminar", 4, kGrupoClasificacionDetalle),
        grupo(kGrupoCubos, "Cubos de información"),
        permiso(kCuboRequisiciones, "Ejecutar Cubo de Requisiciones", 2, kGrupoCubos),
        permiso(kCuboCotizaciones, "Ejecutar Cubo de Solicitudes de Cotización", 3, kGrupoCubos),
        permiso(kVerCotizacionTresProveedores, "Visualizar cotización a 3 proveedores", 15,
                kGrupoCotizaciones),
        grupo(kGrupoControlPresupuestal, "Control Presupuestal"),
        permiso(kVerControlPresupuestal, "Visualizar apartado de Control Presupuestal", 1,
                kGrupoControlPresupuestal),
        permiso(kModificarPartidaPresupuestal, "Modificar partida de Control Presupuestal", 2,
                kGrupoControlPresupuestal),
        permiso(kAutorizarPartidaPresupuestal, "Autorizar partida de Control Presupuestal", 3,
                kGrupoControlPresupuestal),
        permiso(kGenerarMovimientoInventarioCotizacion, "Generar movimiento de Inventarios", 16,
                kGrupoCotizaciones),
        permiso(kModificarRequisicionDeOtros, "Modificar movimiento de todos los usuarios", 2,
                kGrupoRequisiciones),
        permiso(kModificarCotizacionDeOtros, "Modificar movimiento de todos los usuarios", 17,
                kGrupoCotizaciones),
        permiso(kEditarFechaRequisicion, "Permitir modificar/editar fecha", 11,
                kGrupoRequisiciones),
        permiso(kEditarFechaCotizacion, "Permitir modificar/editar fecha", 18, kGrupoCotizaciones),
        permiso(kCapturarSaldoInicial, "Permitir capturar el concepto saldo inicial", 4,
                kGrupoControlPresupuestal),
        permiso(kCambiarRequisitanteRequisicion, "Permitir cambiar el requisitante", 12,
                kGrupoRequisiciones),
        permiso(kCambiarRequisitanteCotizacion, "Permitir cambiar el requisitante", 19,
                kGrupoCotizaciones),
        grupo(kGrupoNotificaciones, "Notificaciones"),
        permiso(kCambiarDepartamentoNotificaciones, "Permitir cambiar el departamento", 1,
                kGrupoNotificaciones),
        permiso(kInventarioRequisicionSinAutorizacion,
                "Generar movimientos de inv. sin autorización", 13, kGrupoRequisiciones),
        permiso(kInventarioRequisicionAutorizada1, "Generar movimientos de inv. con autorización 1",
                14, kGrupoRequisiciones),
        permiso(kInventarioRequisicionAutorizada2, "Generar movimientos de inv. con autorización 2",
                15, kGrupoRequisiciones),
        permiso(kInventarioCotizacionSinAutorizacion,
                "Generar movimientos de inv. sin autorización", 20, kGrupoCotizaciones),
        permiso(kInventarioCotizacionAutorizada1, "Generar movimientos de inv. con autorización 1",
                21, kGrupoCotizaciones),
        permiso(kInventarioCotizacionAutorizada2, "Generar movimientos de inv. con autorización 2",
                22, kGrupoCotizaciones),
        permiso(kCambiarSerieOrdenCompra, "Permitir cambiar la serie para la orden de compra", 23,
                kGrupoCotizaciones),
        permiso(kNuevoMovimientoCuentas, "Registrar nuevo movimientos de cuentas contables", 5,
                kGrupoControlPresupuestal),
        permiso(kModificarMovimientoCuentas, "Modificar movimientos de cuentas contables", 6,
                kGrupoControlPresupuestal),
        permiso(kCancelarMovimientoCuentas, "Cancelar movimientos de cuentas contables", 7,
                kGrupoControlPresupuestal),
        permiso(kGenerarCambiarPeriodo, "Generar y cambiar período", 8, kGrupoControlPresupuestal),
        permiso(kVerCuentaContable, "Visualizar cuenta contable", 9, kGrupoControlPresupuestal),
        permiso(kAgregarCuentaCentroCosto, "Agregar cuenta contable con centro de costo", 10,
                kGrupoControlPresupuestal),
        permiso(kEliminarCuenta, "Eliminar cuenta", 11, kGrupoControlPresupuestal),
        grupo(kGrupoGastos, "Registro y autorización de gastos"),
        permiso(kAgregarGasto, "Agregar", 1, kGrupoGastos),
        permiso(kAutorizarGasto, "Autorizar", 2, kGrupoGastos),
        permiso(kDesautorizarGasto, "Desautorizar", 3, kGrupoGastos),
        permiso(kEliminarGasto, "Eliminar", 4, kGrupoGastos),
        grupo(kGrupoArticulos, "Artículos"),
        permiso(kNuevoArticulo, "Nuevo", 1, kGrupoArticulos),
        permiso(kModificarArticulo, "Modificar", 1, kGrupoArticulos),
        // A group that is itself grantable and says it has no children, although 531 is
        // placed under it.
        {kGrupoGenerales, "Generales", 1, "N", "S", kSinPadre},
        permiso(kModificarFiltroDepartamento, "Modificar filtro por departamento", 1,
                kGrupoGenerales),
        permiso(kVerTodasRequisiciones, "Ver todos los documentos", 1, kGrupoRequisiciones),
        permiso(kVerTodasCotizaciones, "Ver todos los documentos", 24, kGrupoCotizaciones),
        permiso(kOrdenCompraSinPresupuesto, "Generar orden de compra sin presupuesto", 25,
                kGrupoCotizaciones),
        permiso(kCambiarPeriodoCaptura, "Cambiar período de captura de documentos", 12,
                kGrupoControlPresupuestal),
        permiso(kCancelarRelacionadosRequisicion, "Cancelar documentos relacionados", 17,
                kGrupoRequisiciones),
        permiso(kCancelarRelacionadosCotizacion, "Cancelar documentos relacionados", 26,
                kGrupoCotizaciones),
        permiso(kModificarDepartamentoRequisicion, "Modificar departamento", 18,
                kGrupoRequisiciones),
        permiso(kTraspasoSinLotesRequisicion, "No generar traspaso sin lotes", 19,
                kGrupoRequisiciones),
        permiso(kTraspasoSinLotesCotizacion, "No generar traspaso sin lotes", 27,
                kGrupoCotizaciones),
        permiso(kOrdenCompraDocumentoCerrado, "Generar orden de compra de un documento cerrado", 28,
                kGrupoCotizaciones),
    };
    // The vector is filled during its first-call initialisation and never changed afterwards, so
    // the reference can be kept for the life of the program.
    return filas;
}

// Exact, case-sensitive match of the whole string with no trimming. For example, "110" is known,
// while " 110" and "110 " are not. "0" is known because it is kAdministrador, even though it is
// also the parent value of group rows.
bool esClaveConocida(const QString &clave)
{
    // The immediately invoked lambda builds the set once, on first call. A key added to
    // catalogoPermisos becomes known without touching this function, but a key that no window can
    // grant must be added to the list below.
    static const QSet<QString> claves = [] {
        // The administrator key is seeded by hand because no catalogue row carries "0" as its own
        // clave; "0" only appears there as a parent.
        QSet<QString> todas{QString::fromLatin1(kAdministrador)};
        // Keys that the permissions window cannot grant. They are listed so that the start-up
        // check of registered commands accepts them even though they have no tree row.
        for (const char *fuera : {kMovimientoPresupuestoInicial, kVerCentrosCostos,
                                  kNuevoCentroCosto, kModificarCentroCosto, kEliminarCentroCosto,
                                  kVerFondos, kNuevoFondo, kModificarFondo, kEliminarFondo})
            todas.insert(QString::fromLatin1(fuera));
        // Adds every catalogue key, groups included; a key that appears twice collapses into one
        // set entry.
        for (const PermisoCatalogo &p : catalogoPermisos())
            todas.insert(QString::fromLatin1(p.clave));
        return todas;
    }();
    return claves.contains(clave);
}

} // namespace rq::permisos
