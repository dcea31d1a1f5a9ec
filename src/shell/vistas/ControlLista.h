#pragma once

#include "shell/vistas/AjustesLista.h"
#include "shell/vistas/ModeloLista.h"
#include "shell/vistas/VistasLista.h"
#include "common/comandos/RegistroComandos.h"

#include <QHash>
#include <map>
#include <QObject>

#include <functional>
#include <optional>

namespace rq {

class Modulo;

// What the list's own buttons open that belongs to other windows. The module window sets them;
// a command whose hook is not set is disabled (its button too) and does nothing. Each hook
// shows its window modally (the window switches the idle auto-close off and on itself). The
// editors of the views ("Nuevo"/"Abrir") are not here: features register them per view with
// the module window (RegistroComandos), and the list reloads itself when one returns.
struct AccionesLista
{
    // TfmLocReq with Origen "PRINCIPAL"; TfmLocCot.
    std::function<void()> buscarRequisicion;
    std::function<void()> buscarCotizacion;
    // TfmPersonalizarVista over the current view's items: the dialog may change `visible` of
    // the items that are not fixed (its marks stay until the next switch even when cancelled)
    // and returns true for "Aceptar", after which the list applies and stores them.
    std::function<bool(const QString &titulo, QList<ColumnaItem> &items)> personalizarVista;
    // TfmFiltroDepartamento: given the current department filter, the new one ("%" for all,
    // possibly empty) for "Guardar", or nothing for "Salir".
    std::function<std::optional<QString>(const QString &actual)> filtrarDepartamento;
    // RecalcularImportesCuenta of the module window (account, cost centre, ES_SUSPEND): stores
    // the account's figures over the budget period; false after showing why it could not.
    std::function<bool(int cuentaId, int centroCostoId, const QString &esSuspend)>
        recalcularImportesCuenta;
};

// The central list of the module window without its widgets: which view it shows, the
// filters of the document lists and their persistence, sort, column choice, opening and
// creating records with their permission keys, and the export. The widget ListaRegistros
// shows it; tests drive it directly. Handlers report through rq::dialogs().
class ControlLista : public QObject
{
    Q_OBJECT
public:
    explicit ControlLista(Modulo &modulo, QObject *parent = nullptr);
    ~ControlLista() override;

    AccionesLista &acciones() { return m_acciones; }
    // Where "Nuevo" and "Abrir" find each view's editor (not owned; may be null: nothing opens).
    void setRegistro(const RegistroComandos *registro) { m_registro = registro; }
    ModeloLista &modelo() { return m_modelo; }
    Modulo &modulo() { return m_modulo; }

    // ---- Operations of the module window ----

    // Switches the list to a view and reopens it; the priorities and classification views open
    // their windows and leave the list as it is.
    void CambiarVista(Vista vista);
    // The title's menus for the current view: the own-documents item and the status item.
    void ConfigurarMenusLista();
    void CargarFiltros();
    // Saves the filter and the current view's data set name (the module window does it when it
    // closes, not when the idle timer ends the program).
    void GuardarFiltros();
    // Mode "L" reads the view's saved sort and applies it; "E" saves `columna` with the current
    // direction.
    void OrdenRegistros(const QString &titulo, const QString &modo, int columna);
    // Sorts the list on the column with the current direction and goes to the first row.
    void AplicarOrden(int columna);
    // "Abrir" and a double click: the current row in its editor.
    void AbrirRegistro();
    // "Nuevo": a new record of the current view in its editor.
    void ToolButton1Click();
    // Whether the folio series allow a new document of the type ("R" or "C").
    bool ValidarSeriesFolios(const QString &tipo);
    // Shows or hides the fields by the column items and stores every item.
    void AplicarColumnas();

    // ---- The list's own controls ----

    // A click on a column title: the direction toggles, the sort is saved and applied.
    void ClickTitulo(int columna);
    // An item of the status menu (0 "Todos los documentos" ... 3 "Cancelados").
    void ElegirEstatus(int indice);
    // The pop-up item "Documentos del usuario activo".
    void DocumentosUsuarioActivo();
    // "Actualiza grid principal" and F5: the document view again.
    void Actualizar();
    // "Buscar Requisición" / "Buscar Solicitud de Cotización" and F3.
    void Buscar();
    void FiltrarDepartamentos();
    void ExportarExcel();
    // "Revisar documentos pendientes por ejercer a presupuesto".
    void RevisarPendientes();
    void PersonalizarVista();
    // The grid filter dialog's result, kept with the view until it switches to another one.
    void Filtrar(const QList<CondicionFiltro> &condiciones);
    // Fields the grid filter dialog offers in the current view.
    QStringList CamposFiltro();

    // Reopens the current view's rows and reapplies its saved sort (after an editor closed,
    // after the department filter, and for the module window's period dialog).
    void RefrescarLista();
    // Closes the rows and their transaction (before the company database is reconnected).
    void CerrarLista();
    // Puts the current row on the first row whose `campo` holds `valor` (after an editor closed).
    void localizar(const QString &campo, const Value &valor);

    // ---- State ----

    // Nothing until a view was first shown.
    std::optional<Vista> vistaActual() const { return m_vista; }
    const DefinicionVista *definicion() const
    {
        return m_vista ? definicionVista(*m_vista) : nullptr;
    }
    // The title (`lblTitulo`), also the key of the view's saved sort and columns.
    QString titulo() const;
    FiltroVista &filtro() { return m_filtro; }
    // 0 ascending, 1 descending: one value for all columns.
    int TipoOrden = 0;
    // Field the list was last sorted on.
    QString CampoOrden;

    int filaActual() const { return m_fila; }
    void setFilaActual(int fila);
    const QList<ColumnaItem> &columnasVista() const { return m_items; }
    // Whether the model's column is shown (listed and chosen in the column dialog).
    bool columnaVisible(int columnaModelo) const;
    // Width in characters of the model's column (0 for the hidden fields).
    int anchoColumna(int columnaModelo) const;
    bool tieneMenuUsuarioActivo() const { return definicion() && definicion()->esDocumentos(); }
    bool usuarioActivoMarcado() const { return m_usuarioActivo; }
    int estatusMarcado() const { return m_estatus; }
    // The label "Saldo Final = Modificado - Ejercido" of the accounting-account list.
    bool etiquetaSaldoVisible() const { return m_etiquetaSaldo; }
    QList<BotonLista> botones() const;
    bool botonHabilitado(BotonLista boton) const;
    // Whether "Abrir" and "Nuevo" have a window to open in the current view.
    bool abrirDisponible() const;
    bool nuevoDisponible() const;

Q_SIGNALS:
    // A view was switched to (title, buttons and columns are rebuilt).
    void vistaCambiada(Vista vista, const QString &titulo);
    void menusCambiados();
    void columnasCambiadas();
    void filaActualCambiada(int fila);

private:
    void abrirDatos();
    bool soloDocumentosPropios(Vista vista);
    bool tienePermiso(const QString &clave);
    bool permitido(const QString &clave, const QString &mensaje);
    void abrirCatalogo(Vista vista);
    const AbridorVista *abridor(std::optional<Vista> vista) const;
    // "Abrir" through a view's opener of row values: the current row's fields, then the list
    // reopened on the row's id.
    void abrirConFila(const AbridorVista &abridor, const DefinicionVista &vista, int id);
    int columnaDefinicion(int columnaModelo) const;

    Modulo &m_modulo;
    AccionesLista m_acciones;
    const RegistroComandos *m_registro = nullptr;
    ModeloLista m_modelo;
    FiltroVista m_filtro;
    std::optional<Vista> m_vista;
    int m_fila = -1;
    int m_estatus = 0;
    bool m_usuarioActivo = true;
    bool m_etiquetaSaldo = false;
    QList<ColumnaItem> m_items;
    std::map<Vista, QList<CondicionFiltro>> m_filtrosRejilla;
};

} // namespace rq
