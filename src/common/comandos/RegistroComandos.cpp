#include "common/comandos/RegistroComandos.h"

#include "common/permisos/ClavesPermiso.h"

namespace rq {
namespace {

// One entry of the table: a command id and its caption path, whose parts are separated by "/"
// (menu, submenu, item, or outlook page and item).
struct Lugar
{
    IdComando id;
    const char *ruta;
};

// The places, in menu and page order. Captions are the program's own ("Cambiar de  empresa"
// has two blanks).
const Lugar kLugares[] = {
    {IdComando::ReportePresupuestoCapitulo,
     "Herramientas/Presupuestos gubernamentales/Reportes de estado del ejecicio/Presupuesto de egresos por capítulo de gasto"},
    {IdComando::ReportePresupuestoObjetoGasto,
     "Herramientas/Presupuestos gubernamentales/Reportes de estado del ejecicio/Presupuesto de egresos por clasificación del objeto del gasto"},
    {IdComando::ReportePresupuestoPrograma,
     "Herramientas/Presupuestos gubernamentales/Reportes de estado del ejecicio/Presupuesto de egresos por programa"},
    {IdComando::RecalculoSaldos,
     "Herramientas/Presupuestos gubernamentales/Recálculo de saldos de presupuestos"},
    {IdComando::RevisarPendientes,
     "Herramientas/Presupuestos gubernamentales/Revisar documentos pendientes por ejercer a presupuesto"},
    {IdComando::ImportarCuentasContables,
     "Herramientas/Presupuestos gubernamentales/Importación de cuentas contables vía excel"},
    {IdComando::CuentasPorLinea,
     "Herramientas/Presupuestos gubernamentales/Configuración de cuentas por línea"},
    {IdComando::CrearPolizas,
     "Herramientas/Presupuestos gubernamentales/Creación de pólizas contables"},
    {IdComando::AcumuladosPorMes,
     "Herramientas/Presupuestos gubernamentales/Cálculo de acumulados por mes"},
    {IdComando::RegistroGastos,
     "Herramientas/Presupuestos gubernamentales/Registro y autorización de gastos"},
    {IdComando::PresupuestosPorUsuario, "Herramientas/Presupuestos por usuario"},
    {IdComando::CambiarEmpresa, "Herramientas/Cambiar de  empresa"},
    {IdComando::DatosParticulares, "Herramientas/Datos particulares"},
    {IdComando::CentroReportes, "Herramientas/Centro de reportes"},
    {IdComando::ConfigurarImpresora, "Herramientas/Configurar impresora"},
    {IdComando::InicializarModulo, "Herramientas/Inicializar módulo"},
    {IdComando::PermisosUsuarios, "Herramientas/Permisos de usuarios"},
    {IdComando::PreferenciasModulo, "Herramientas/Preferencias del módulo"},
    {IdComando::CancelacionMasiva,
     "Funciones/Cancelación y cierre masivo de solicitudes de cotización"},
    {IdComando::ComparativoPrecios, "Reportes/Comparativo de precios"},
    {IdComando::ComparativoFechas, "Reportes/Comparativo de fechas"},
    {IdComando::TiempoUsoSistema, "Reportes/Tiempo de uso del sistema"},
    {IdComando::OtrosReportes, "Reportes/Otros Reportes"},
    {IdComando::Informacion, "Información"},
    {IdComando::Salir, "Salir"},
    {IdComando::SeguimientoRequisiciones, "Documentos/Seguimiento de requisiciones"},
    {IdComando::OrdenesAbiertas, "Documentos/Órdenes abiertas"},
    {IdComando::CuboCotizaciones, "Documentos/Cubo de solicitudes de cotización"},
    {IdComando::CuboRequisiciones, "Documentos/Cubo de requisiciones"},
    {IdComando::Movimientos, "Presupuestos gubernamentales/Movimientos"},
    {IdComando::Prioridades, "Listas/Prioridades"},
    {IdComando::ClasificacionDocumentos, "Listas/Clasificación documentos"},
    {IdComando::ClasificacionDetalle, "Listas/Clasificación detalle documentos"},
    {IdComando::ArticulosPorDepartamento, "Listas/Artículos por departamento"},
    {IdComando::PresupuestosPorUnidades, "Listas/Presupuestos por unidades"},
};

// The name used in registration errors: the caption path when the id has a table entry, otherwise
// "#" and the enum's number, so an id cast from 99 reads "#99".
QString nombre(IdComando id)
{
    const QString ruta = rutaComando(id);
    return ruta.isEmpty() ? QStringLiteral("#%1").arg(static_cast<int>(id)) : ruta;
}

} // namespace

// A linear search in which the first entry with the id wins; the literals hold accented letters,
// hence the UTF-8 decoding.
QString rutaComando(IdComando id)
{
    for (const Lugar &lugar : kLugares) {
        if (lugar.id == id)
            return QString::fromUtf8(lugar.ruta);
    }
    // An empty path is how callers learn that a value is no command; registrar refuses such an id.
    return {};
}

const std::vector<IdComando> &todosLosComandos()
{
    // The list is built once on the first call, since a function-local static is initialised only
    // once, and keeps the table's order.
    static const std::vector<IdComando> todos = [] {
        std::vector<IdComando> ids;
        for (const Lugar &lugar : kLugares)
            ids.push_back(lugar.id);
        return ids;
    }();
    return todos;
}

// The checks run in a fixed order (place, duplicate, handler, key, message), so a command failing
// several reports only the first; whenever one throws, nothing is stored and alRegistrar is not
// called.
void RegistroComandos::registrar(Comando comando)
{
    const QString quien = nombre(comando.id);
    if (rutaComando(comando.id).isEmpty())
        throw ErrorRegistro("unknown command " + quien.toStdString());
    if (m_comandos.count(comando.id))
        throw ErrorRegistro("command registered twice: " + quien.toStdString());
    if (!comando.trabajo)
        throw ErrorRegistro("command without a handler: " + quien.toStdString());
    if (!comando.clave.isEmpty() && !permisos::esClaveConocida(comando.clave))
        throw ErrorRegistro("unknown permission key " + comando.clave.toStdString() + " for " +
                            quien.toStdString());
    if (!comando.clave.isEmpty() && comando.mensaje.isEmpty())
        throw ErrorRegistro("permission key without a message: " + quien.toStdString());
    // The argument has just been moved into the map, so the callback must receive the stored
    // element; a std::map node does not move, so that reference stays valid.
    const auto it = m_comandos.emplace(comando.id, std::move(comando)).first;
    if (alRegistrar)
        alRegistrar(it->second);
}

// A value outside the numbered views, such as one cast from 7, fails vistaDeNumero. An opener
// needs at least one of abrir, nuevo and abrirFila, and abrir and abrirFila may not both be set,
// while nuevo may accompany either.
void RegistroComandos::registrarVista(Vista vista, AbridorVista abridor)
{
    const int numero = numeroVista(vista);
    if (!vistaDeNumero(numero))
        throw ErrorRegistro("unknown view " + std::to_string(numero));
    if (m_vistas.count(vista))
        throw ErrorRegistro("view registered twice: " + std::to_string(numero));
    if (!abridor.abrir && !abridor.nuevo && !abridor.abrirFila)
        throw ErrorRegistro("view without an opener: " + std::to_string(numero));
    if (abridor.abrir && abridor.abrirFila)
        throw ErrorRegistro("view with two openers for a row: " + std::to_string(numero));
    m_vistas.emplace(vista, std::move(abridor));
}

// The pointer stays valid across later registrations, as map nodes never move; null means the
// command was never registered.
const Comando *RegistroComandos::comando(IdComando id) const
{
    const auto it = m_comandos.find(id);
    return it == m_comandos.end() ? nullptr : &it->second;
}

const AbridorVista *RegistroComandos::abridor(Vista vista) const
{
    const auto it = m_vistas.find(vista);
    return it == m_vistas.end() ? nullptr : &it->second;
}

} // namespace rq
