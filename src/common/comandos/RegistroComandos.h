#pragma once

#include "common/comandos/Vista.h"

#include <QString>
#include "db/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

class QWidget;

namespace rq {

class Modulo;

// Every command of the module window's menu and outlook bar that a feature may fill. The
// module window builds its menus and pages from rutaComando, so a command is named by this
// type and never by a caption path.
enum class IdComando {
    // Menu "Herramientas" > "Presupuestos gubernamentales"
    ReportePresupuestoCapitulo,
    ReportePresupuestoObjetoGasto,
    ReportePresupuestoPrograma,
    RecalculoSaldos,
    RevisarPendientes,
    ImportarCuentasContables,
    CuentasPorLinea,
    CrearPolizas,
    AcumuladosPorMes,
    RegistroGastos,
    // Menu "Herramientas"
    PresupuestosPorUsuario,
    CambiarEmpresa,
    DatosParticulares,
    CentroReportes,
    ConfigurarImpresora,
    InicializarModulo,
    PermisosUsuarios,
    PreferenciasModulo,
    // Menus "Funciones", "Reportes", and the items of the menu bar
    CancelacionMasiva,
    ComparativoPrecios,
    ComparativoFechas,
    TiempoUsoSistema,
    OtrosReportes,
    Informacion,
    Salir,
    // Outlook bar
    SeguimientoRequisiciones,
    OrdenesAbiertas,
    CuboCotizaciones,
    CuboRequisiciones,
    Movimientos,
    Prioridades,
    ClasificacionDocumentos,
    ClasificacionDetalle,
    ArticulosPorDepartamento,
    PresupuestosPorUnidades,
};

// The place of a command: "Herramientas/Permisos de usuarios", "Listas/Prioridades" (outlook
// page and item). Empty for a value that is no command.
QString rutaComando(IdComando id);
// Every command, in menu and page order.
const std::vector<IdComando> &todosLosComandos();

// A registration the registry refuses: the program stops at start with its text.
class ErrorRegistro : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

struct Comando
{
    IdComando id;
    // Permission key tested before the handler runs (a constant of common/permisos); empty
    // for none. `mensaje` is shown to a user without it.
    QString clave;
    QString mensaje;
    std::function<void()> trabajo;
};

// One row of the central list: each field of the view's statement by its name (upper case).
using FilaVista = std::map<QString, Value>;

// What "Abrir" (a row's id) and "Nuevo" do on a view of the central list. The list tests the
// view's own permission keys first. A view whose editor works from the row's values rather
// than its id gives `abrirFila` instead of `abrir`; back on the list, it stands on the same
// row.
struct AbridorVista
{
    std::function<void(int id)> abrir;
    std::function<void()> nuevo;
    std::function<void(const FilaVista &fila)> abrirFila;
};

// What a feature's registration receives: the module state and the module window as the
// parent of the windows it makes, and the list's refresh after an editor closed (field and
// value of the row to stand on). The module window keeps it as long as it lives, so handlers
// may hold it by reference.
struct ContextoModulo
{
    Modulo &modulo;
    QWidget *ventana;
    std::function<void(const QString &campo, const Value &valor)> refrescarLista;
    // The central list's view shown, and its reopening on a view.
    std::function<std::optional<Vista>()> vistaActual;
    std::function<void(Vista)> cambiarVista;
    // The module window redrawn after the preferences changed: the optional lists and the
    // budget page.
    std::function<void()> configurarListas;
    std::function<void(bool mostrar)> mostrarPresupuestos;
    // The budget period shown again in the status bar (after a period start or change).
    std::function<void()> mostrarPeriodo;
    // The central list's "Buscar Requisición" and "Buscar Solicitud de Cotización" (and F3),
    // given by the feature that locates documents by folio.
    std::function<void(std::function<void()> requisicion, std::function<void()> cotizacion)>
        ponerBusquedas;
    // Puts the central list on the first row whose `campo` holds `valor` and, when the list
    // then stands on such a row, opens it as "Abrir" does; false when no row holds it.
    std::function<bool(const QString &campo, const Value &valor)> abrirEnLista;
};

// The commands and view openers of the module window, filled once when the program starts.
// Each registration is checked at once: a command that is no place of the module window, a
// second registration of a command or a view, a view that has no number, a key that is not a
// permission key, a missing handler or a view with two "Abrir" throws ErrorRegistro.
class RegistroComandos
{
public:
    void registrar(Comando comando);
    void registrarVista(Vista vista, AbridorVista abridor);

    const Comando *comando(IdComando id) const;
    const AbridorVista *abridor(Vista vista) const;

    // Called when a registration was accepted (the module window enables the command).
    std::function<void(const Comando &)> alRegistrar;

private:
    std::map<IdComando, Comando> m_comandos;
    std::map<Vista, AbridorVista> m_vistas;
};

} // namespace rq
