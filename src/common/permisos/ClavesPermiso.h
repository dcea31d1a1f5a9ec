#pragma once

#include <QString>

#include <vector>

// The permission keys (CLAVE_OBJETO of QZRQ_PERMISOS_USUARIOS), each named once, and the
// catalogue of grantable keys beside them. Code tests a key through its name, so a mistyped
// key does not compile, and the module window checks the key of every registered command
// against esClaveConocida when the program starts.
namespace rq::permisos {

// CLAVE_PADRE of a group row: the key of the tree's root, "Permisos", which is no row.
inline constexpr char kSinPadre[] = "0";

// Keys of the catalogue, grantable in the permissions window (groups are tree rows).
inline constexpr char kGrupoRequisiciones[] = "100";
inline constexpr char kAbrirRequisicion[] = "110";
inline constexpr char kNuevaRequisicion[] = "111";
inline constexpr char kCerrarRequisicion[] = "112";
inline constexpr char kCancelarRequisicion[] = "113";
inline constexpr char kGenerarCotizacion[] = "114";
inline constexpr char kAutorizarRequisicionNivel1[] = "115";
inline constexpr char kAutorizarRequisicionNivel2[] = "116";
inline constexpr char kModificarRequisicionSinAutorizacion[] = "117";
inline constexpr char kModificarRequisicionAutorizadaNivel1[] = "118";
inline constexpr char kModificarRequisicionAutorizadaNivel2[] = "119";
inline constexpr char kGrupoCotizaciones[] = "120";
inline constexpr char kAbrirCotizacion[] = "121";
inline constexpr char kNuevaCotizacion[] = "122";
inline constexpr char kCerrarCotizacion[] = "123";
inline constexpr char kCancelarCotizacion[] = "124";
inline constexpr char kGenerarOrdenCompra[] = "125";
inline constexpr char kModificarCotizacionSinOrden[] = "126";
inline constexpr char kModificarCotizacionConOrden[] = "127";
inline constexpr char kModificarCotizacionOrdenCancelada[] = "128";
inline constexpr char kModificarCotizacionAutorizada1[] = "129";
inline constexpr char kGrupoRequisitantes[] = "130";
inline constexpr char kAbrirRequisitante[] = "131";
inline constexpr char kNuevoRequisitante[] = "132";
inline constexpr char kModificarRequisitante[] = "133";
inline constexpr char kEliminarRequisitante[] = "134";
inline constexpr char kGrupoDepartamentos[] = "140";
inline constexpr char kAbrirDepartamento[] = "141";
inline constexpr char kNuevoDepartamento[] = "142";
inline constexpr char kModificarDepartamento[] = "143";
inline constexpr char kEliminarDepartamento[] = "144";
inline constexpr char kGrupoSeguimiento[] = "150";
inline constexpr char kAbrirSeguimiento[] = "151";
inline constexpr char kAutorizarCotizaciones1[] = "230";
inline constexpr char kAutorizarCotizacionRenglon[] = "231";
inline constexpr char kModificarPartidaAutorizadaRenglon[] = "232";
inline constexpr char kModificarCotizacionAutorizada2[] = "233";
inline constexpr char kAutorizarCotizaciones2[] = "234";
inline constexpr char kVerCotizacionTresProveedores[] = "235";
inline constexpr char kGrupoPrioridades[] = "300";
inline constexpr char kAbrirPrioridades[] = "301";
inline constexpr char kModificarPrioridades[] = "302";
inline constexpr char kEliminarPrioridades[] = "303";
inline constexpr char kGrupoClasificacion[] = "310";
inline constexpr char kAbrirClasificacion[] = "311";
inline constexpr char kModificarClasificacion[] = "312";
inline constexpr char kEliminarClasificacion[] = "313";
inline constexpr char kGrupoClasificacionDetalle[] = "320";
inline constexpr char kAbrirClasificacionDetalle[] = "321";
inline constexpr char kModificarClasificacionDetalle[] = "322";
inline constexpr char kEliminarClasificacionDetalle[] = "323";
inline constexpr char kGrupoCubos[] = "330";
inline constexpr char kCuboRequisiciones[] = "331";
inline constexpr char kCuboCotizaciones[] = "332";
inline constexpr char kGrupoControlPresupuestal[] = "340";
inline constexpr char kVerControlPresupuestal[] = "341";
inline constexpr char kModificarPartidaPresupuestal[] = "342";
inline constexpr char kAutorizarPartidaPresupuestal[] = "343";
inline constexpr char kGenerarMovimientoInventarioCotizacion[] = "401";
inline constexpr char kModificarRequisicionDeOtros[] = "402";
inline constexpr char kModificarCotizacionDeOtros[] = "403";
inline constexpr char kEditarFechaRequisicion[] = "404";
inline constexpr char kEditarFechaCotizacion[] = "405";
inline constexpr char kCapturarSaldoInicial[] = "406";
inline constexpr char kCambiarRequisitanteRequisicion[] = "407";
inline constexpr char kCambiarRequisitanteCotizacion[] = "408";
inline constexpr char kGrupoNotificaciones[] = "409";
inline constexpr char kCambiarDepartamentoNotificaciones[] = "410";
inline constexpr char kInventarioRequisicionSinAutorizacion[] = "411";
inline constexpr char kInventarioRequisicionAutorizada1[] = "412";
inline constexpr char kInventarioRequisicionAutorizada2[] = "413";
inline constexpr char kInventarioCotizacionSinAutorizacion[] = "414";
inline constexpr char kInventarioCotizacionAutorizada1[] = "415";
inline constexpr char kInventarioCotizacionAutorizada2[] = "416";
inline constexpr char kCambiarSerieOrdenCompra[] = "417";
inline constexpr char kNuevoMovimientoCuentas[] = "418";
inline constexpr char kModificarMovimientoCuentas[] = "419";
inline constexpr char kCancelarMovimientoCuentas[] = "420";
inline constexpr char kGenerarCambiarPeriodo[] = "421";
inline constexpr char kVerCuentaContable[] = "422";
inline constexpr char kAgregarCuentaCentroCosto[] = "423";
inline constexpr char kEliminarCuenta[] = "424";
inline constexpr char kCambiarPeriodoCaptura[] = "425";
inline constexpr char kGrupoGastos[] = "500";
inline constexpr char kAgregarGasto[] = "501";
inline constexpr char kAutorizarGasto[] = "502";
inline constexpr char kDesautorizarGasto[] = "503";
inline constexpr char kEliminarGasto[] = "504";
inline constexpr char kGrupoArticulos[] = "520";
inline constexpr char kNuevoArticulo[] = "521";
inline constexpr char kModificarArticulo[] = "522";
inline constexpr char kGrupoGenerales[] = "530";
inline constexpr char kModificarFiltroDepartamento[] = "531";
inline constexpr char kVerTodasRequisiciones[] = "550";
inline constexpr char kVerTodasCotizaciones[] = "551";
inline constexpr char kOrdenCompraSinPresupuesto[] = "552";
inline constexpr char kCancelarRelacionadosRequisicion[] = "553";
inline constexpr char kCancelarRelacionadosCotizacion[] = "554";
inline constexpr char kModificarDepartamentoRequisicion[] = "555";
inline constexpr char kTraspasoSinLotesRequisicion[] = "556";
inline constexpr char kTraspasoSinLotesCotizacion[] = "557";
inline constexpr char kOrdenCompraDocumentoCerrado[] = "558";

// Keys outside the catalogue: no window can grant them, so in practice only SYSDBA passes.
// "0" guards the administrator functions (user permissions, module preferences, amounts
// per user).
inline constexpr char kAdministrador[] = "0";
// An initial-budget movement ("PI").
inline constexpr char kMovimientoPresupuestoInicial[] = "175";
inline constexpr char kVerCentrosCostos[] = "181";
inline constexpr char kNuevoCentroCosto[] = "182";
inline constexpr char kModificarCentroCosto[] = "183";
inline constexpr char kEliminarCentroCosto[] = "184";
inline constexpr char kVerFondos[] = "191";
inline constexpr char kNuevoFondo[] = "192";
inline constexpr char kModificarFondo[] = "193";
inline constexpr char kEliminarFondo[] = "194";

struct PermisoCatalogo
{
    const char *clave;       // CLAVE_OBJETO
    const char *nombre;      // NOMBRE, the caption of the tree
    int posicion;            // POSICION
    const char *tieneHijos;  // TIENE_HIJOS "S"/"N"
    const char *autorizable; // AUTORIZABLE "S"/"N"
    const char *clavePadre;  // CLAVE_PADRE: the group's key, kSinPadre on group rows
};

// The 102 rows, in the order the rebuild inserts them.
const std::vector<PermisoCatalogo> &catalogoPermisos();

// Whether `clave` is a key of the catalogue or one of the keys kept outside it.
bool esClaveConocida(const QString &clave);

} // namespace rq::permisos
