/*
 * Drives the module window's central list: it picks the current view's definition, opens its rows
 * into ModeloLista and keeps the row, sort, column choice and grid filter in step with it.
 * CambiarVista is the main path: it resets the per-view state, reopens the rows through
 * abrirDatos, then reads and applies the column items, reloads the saved sort and rebuilds the
 * menus. Before opening or creating a record, the user's rights are checked through the module. A
 * DbError raised by such a check is reported with avisarError and stops the action; when the check
 * only decides which documents to show, the list narrows to the user's own documents instead.
 * Editors come from the registry and dialogs from the AccionesLista hooks. After an editor
 * returns, the list is reopened and the edited row is found again by its id. m_fila is set to -1
 * before each reload so that the following setFilaActual announces the new row.
 */
#include "shell/vistas/ControlLista.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/ValidacionSeries.h"
#include "shell/vistas/ExportarLibro.h"

#include <QFileInfo>

namespace rq {
namespace {

// Places passed to avisarError: one for failures while reading or filtering the list, one for
// failures while checking the rights to open or create a record.
const LugarError kErrorLista{QStringLiteral("No fue posible leer la lista."), {}, true};
const LugarError kErrorAbrir{QStringLiteral("No fue posible abrir el registro."), {}, true};

// An empty department filter means every department and becomes the wildcard "%", the same value
// the USUARIO parameter gets for all users.
QString sinComodinVacio(const QString &departamento)
{
    return departamento.isEmpty() ? QStringLiteral("%") : departamento;
}

} // namespace

ControlLista::ControlLista(Modulo &modulo, QObject *parent)
    : QObject(parent)
    , m_modulo(modulo)
{
    // A failed read happens while the grid paints: the message waits for the event loop.
    connect(
        &m_modelo, &ModeloLista::errorLectura, this,
        [](const QString &mensaje) { dialogs().error(mensaje); }, Qt::QueuedConnection);
}

ControlLista::~ControlLista() = default;

QString ControlLista::titulo() const
{
    const DefinicionVista *v = definicion();
    return v ? v->titulo : QString();
}

// An empty key needs no right. Otherwise any level of 1 or more from the module grants it. Callers
// catch the DbError this may raise.
bool ControlLista::tienePermiso(const QString &clave)
{
    if (clave.isEmpty())
        return true;
    return m_modulo.TienePermiso(clave) >= 1;
}

// On a missing right, the message is shown as information, so callers only need to return on
// false.
bool ControlLista::permitido(const QString &clave, const QString &mensaje)
{
    if (tienePermiso(clave))
        return true;
    dialogs().information(mensaje);
    return false;
}

// True when the user lacks the view's see-all key or the check fails. Otherwise the saved
// own-documents choice for that view decides.
bool ControlLista::soloDocumentosPropios(Vista vista)
{
    // Without the key only the user's own documents are listed, whatever is saved.
    const QString clave =
        QString::fromLatin1(vista == Vista::Requisiciones ? permisos::kVerTodasRequisiciones
                                                          : permisos::kVerTodasCotizaciones);
    try {
        if (!tienePermiso(clave))
            return true;
    } catch (const DbError &e) {
        // Unproven rights list only the user's own documents.
        avisarError(
            e,
            {QStringLiteral(
                "No fue posible revisar los permisos de la vista; se muestran sólo sus documentos.")});
        return true;
    }
    return usuarioActivoGuardado(vista);
}

// A row past the end is clamped to the last one: with 5 rows, 9 becomes 4, and with 0 rows any row
// becomes -1. The signal fires only when the row changes.
void ControlLista::setFilaActual(int fila)
{
    if (fila >= m_modelo.rowCount())
        fila = m_modelo.rowCount() - 1;
    if (fila == m_fila)
        return;
    m_fila = fila;
    Q_EMIT filaActualCambiada(m_fila);
}

// Document lists get five named parameters from the filter, the rights and the saved status.
// Catalogue views open their SQL with none.
void ControlLista::abrirDatos()
{
    const DefinicionVista *v = definicion();
    if (!v)
        return;
    ModeloLista::Parametros parametros;
    if (v->esDocumentos()) {
        // Computed for the view being opened, so that switching from the other document list
        // never carries its own-documents choice over.
        const bool propios = soloDocumentosPropios(v->vista);
        parametros << qMakePair(QStringLiteral("DEPTO"),
                                Value(sinComodinVacio(m_filtro.FiltroDepartamento)))
                   << qMakePair(QStringLiteral("USUARIO"),
                                Value(propios ? m_modulo.usuarioNombre() : QStringLiteral("%")))
                   << qMakePair(QStringLiteral("FECHA_INICIAL"), Value(m_filtro.FechaIniFiltro))
                   << qMakePair(QStringLiteral("ESTATUS"),
                                Value(opcionesEstatus().value(estatusGuardado()).parametro))
                   << qMakePair(QStringLiteral("FECHA_FINAL"), Value(m_filtro.FechaFinFiltro));
    }
    QList<ModeloLista::Columna> columnas;
    for (const ColumnaVista &c : v->columnas)
        columnas << ModeloLista::Columna{c.campo, c.titulo, c.casilla};
    // Reset before opening so that the final setFilaActual emits even when row 0 was already
    // current before the reload.
    m_fila = -1;
    try {
        m_modelo.abrir(m_modulo.IBDatabase1, v->sql, parametros, columnas);
    } catch (const DbError &e) {
        avisarError(e, kErrorLista);
        Q_EMIT filaActualCambiada(m_fila);
        return;
    }
    // A grid filter survives reloads of the same view. CambiarVista erases it only when switching
    // to another view.
    const auto filtro = m_filtrosRejilla.find(v->vista);
    if (filtro != m_filtrosRejilla.end() && !filtro->second.isEmpty())
        m_modelo.setFiltro(filtro->second);
    setFilaActual(m_modelo.rowCount() > 0 ? 0 : -1);
}

const AbridorVista *ControlLista::abridor(std::optional<Vista> vista) const
{
    // Null when no registry was set or no view is current.
    return m_registro && vista ? m_registro->abridor(*vista) : nullptr;
}

void ControlLista::abrirCatalogo(Vista vista)
{
    // The catalogue windows of these views are registered as their "Abrir".
    const AbridorVista *a = abridor(vista);
    if (a && a->abrir)
        a->abrir(0);
}

void ControlLista::CambiarVista(Vista vista)
{
    m_modulo.ReiniciarCierreAut();
    if (abreCatalogo(vista)) {
        // The catalogue windows leave the current view, its column items and its label as
        // they are.
        abrirCatalogo(vista);
        return;
    }
    const DefinicionVista *v = definicionVista(vista);
    if (!v)
        return;
    // Items and the label are reset on every switch. The sort field and the old view's grid filter
    // are dropped only when the view really changes, so re-showing the same view keeps its grid
    // filter.
    m_items.clear();
    m_etiquetaSaldo = false;
    if (vista != m_vista) {
        if (m_vista)
            m_filtrosRejilla.erase(*m_vista);
        CampoOrden.clear();
    }
    // The accounting-account view recalculates pending receptions before its rows are read, and it
    // is the only view that shows the balance label.
    const bool cuentas = vista == Vista::CuentasContables;
    if (cuentas)
        m_modulo.RecalcularRecepcionesPend();
    m_vista = vista;
    // Rows are opened before the column items are read and applied. The saved sort must come after
    // the open because AplicarOrden returns early on a closed model.
    abrirDatos();
    m_items = leerColumnas(*v);
    m_etiquetaSaldo = cuentas;
    AplicarColumnas();
    Q_EMIT vistaCambiada(vista, v->titulo);
    OrdenRegistros(v->titulo, QStringLiteral("L"), -1);
    ConfigurarMenusLista();
}

void ControlLista::ConfigurarMenusLista()
{
    // Only document views have the own-documents item; other views leave m_usuarioActivo at its
    // last value. The dereference is reached only with a current view, since
    // tieneMenuUsuarioActivo is false without one.
    if (tieneMenuUsuarioActivo())
        m_usuarioActivo = soloDocumentosPropios(*m_vista);
    m_estatus = estatusGuardado();
    Q_EMIT menusCambiados();
}

void ControlLista::CargarFiltros()
{
    m_filtro = leerFiltros();
}

void ControlLista::GuardarFiltros()
{
    const DefinicionVista *v = definicion();
    escribirFiltros(m_filtro, v ? v->dataSet : QString());
}

void ControlLista::OrdenRegistros(const QString &titulo, const QString &modo, int columna)
{
    // Any mode other than "E" reads. A saved column below 0 keeps the model's order but still
    // loads the saved direction into TipoOrden.
    if (modo == QStringLiteral("E")) {
        guardarOrden(titulo, columna, TipoOrden);
        return;
    }
    const OrdenGuardado orden = leerOrden(titulo);
    TipoOrden = orden.tipoOrden;
    if (orden.columna >= 0)
        AplicarOrden(orden.columna);
}

void ControlLista::AplicarOrden(int columna)
{
    // A saved column beyond the view's fields (a layout saved by another version) is ignored.
    if (!m_modelo.abierto() || columna < 0 || columna >= m_modelo.columnCount())
        return;
    CampoOrden = m_modelo.campo(columna);
    // TipoOrden 1 sorts descending; any other value sorts ascending.
    m_modelo.sort(columna, TipoOrden == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Reset so the first row is announced even when it was already current.
    m_fila = -1;
    setFilaActual(m_modelo.rowCount() > 0 ? 0 : -1);
}

void ControlLista::ClickTitulo(int columna)
{
    // One direction is shared by every column and flips on each click. A click on a new column
    // after a descending sort therefore sorts it ascending (1 becomes 0). The direction is saved
    // under the current title before the sort is applied.
    TipoOrden = TipoOrden == 0 ? 1 : 0;
    OrdenRegistros(titulo(), QStringLiteral("E"), columna);
    AplicarOrden(columna);
}

void ControlLista::ElegirEstatus(int indice)
{
    // Indexes outside the status options are ignored.
    if (indice < 0 || indice >= opcionesEstatus().size())
        return;
    guardarEstatus(indice);
    m_estatus = indice;
    Q_EMIT menusCambiados();
    // Only document views reload, since only their query takes the ESTATUS parameter.
    if (tieneMenuUsuarioActivo())
        CambiarVista(*m_vista);
}

void ControlLista::DocumentosUsuarioActivo()
{
    if (!tieneMenuUsuarioActivo())
        return;
    // Mirrors soloDocumentosPropios: any view other than Cotizaciones checks the requisitions key.
    const QString clave =
        QString::fromLatin1(m_vista == Vista::Cotizaciones ? permisos::kVerTodasCotizaciones
                                                           : permisos::kVerTodasRequisiciones);
    try {
        // Without the see-all key, the item is forced back on and the menus refreshed, so the mark
        // can never claim all documents.
        if (!tienePermiso(clave)) {
            dialogs().information(
                QStringLiteral("No tiene permiso para ver todos los documentos."));
            m_usuarioActivo = true;
            Q_EMIT menusCambiados();
            return;
        }
    } catch (const DbError &e) {
        avisarError(e, kErrorLista);
        return;
    }
    // With the key, the stored choice is inverted and the view reopened. soloDocumentosPropios
    // reads the new choice back during the reopen.
    guardarUsuarioActivo(*m_vista, !m_usuarioActivo);
    CambiarVista(*m_vista);
}

void ControlLista::Actualizar()
{
    if (tieneMenuUsuarioActivo())
        CambiarVista(*m_vista);
}

void ControlLista::Buscar()
{
    // Any view other than Requisiciones picks the quotation search. The tieneMenuUsuarioActivo
    // check below limits the search to the document lists.
    const std::function<void()> &accion = m_vista == Vista::Requisiciones
                                              ? m_acciones.buscarRequisicion
                                              : m_acciones.buscarCotizacion;
    if (!tieneMenuUsuarioActivo() || !accion)
        return;
    accion();
}

void ControlLista::FiltrarDepartamentos()
{
    if (!m_acciones.filtrarDepartamento)
        return;
    try {
        if (!permitido(QString::fromLatin1(permisos::kModificarFiltroDepartamento),
                       QStringLiteral("Necesita tener permisos para cambiar "
                                      "el filtro por departamento.")))
            return;
    } catch (const DbError &e) {
        avisarError(e, kErrorLista);
        return;
    }
    // "Salir" (nothing) keeps the filter, but the list is refreshed either way. An empty result is
    // stored as it is and read as "%" by abrirDatos.
    const std::optional<QString> departamento =
        m_acciones.filtrarDepartamento(m_filtro.FiltroDepartamento);
    if (departamento)
        m_filtro.FiltroDepartamento = *departamento;
    RefrescarLista();
}

void ControlLista::RefrescarLista()
{
    abrirDatos();
    OrdenRegistros(titulo(), QStringLiteral("L"), -1);
}

void ControlLista::CerrarLista()
{
    // Announces row -1 even if that row was already current.
    m_modelo.cerrar();
    m_fila = -1;
    Q_EMIT filaActualCambiada(m_fila);
}

void ControlLista::localizar(const QString &campo, const Value &valor)
{
    // When no row matches, the current row stays as it is.
    const int fila = m_modelo.buscar(campo, valor);
    if (fila >= 0)
        setFilaActual(fila);
}

void ControlLista::Filtrar(const QList<CondicionFiltro> &condiciones)
{
    if (!m_modelo.abierto() || !m_vista)
        return;
    // Kept per view so that abrirDatos reapplies it after every reload of the same view.
    m_filtrosRejilla[*m_vista] = condiciones;
    m_modelo.setFiltro(condiciones);
    m_fila = -1;
    setFilaActual(m_modelo.rowCount() > 0 ? 0 : -1);
}

QStringList ControlLista::CamposFiltro()
{
    auto si = [this](const QString &preferencia) {
        return m_modulo.LeerPreferencia(preferencia) == QStringLiteral("S");
    };
    QStringList campos;
    if (!m_vista)
        return {};
    // Preferences A1 and A2, and for quotations also A3 and A5, add their level fields only when
    // set to "S".
    switch (*m_vista) {
    case Vista::Departamentos:
        return {QStringLiteral("NOMBRE")};
    case Vista::Requisitantes:
        return {QStringLiteral("USUARIO"), QStringLiteral("NOMBRE"),
                QStringLiteral("NOMBRE_DEPARTAMENTO")};
    case Vista::Requisiciones:
        campos = {QStringLiteral("FECHA"), QStringLiteral("FOLIO"), QStringLiteral("NOMBRE"),
                  QStringLiteral("ESTATUS1")};
        if (si(QStringLiteral("A1")))
            campos << QStringLiteral("NIVEL_AUT1") << QStringLiteral("DESCRIP_SOLICITADO");
        if (si(QStringLiteral("A2")))
            campos << QStringLiteral("NIVEL_AUT2") << QStringLiteral("DESCRIP_AUTORIZADO");
        campos << QStringLiteral("DESCRIPCION") << QStringLiteral("CLASIF1_ENC")
               << QStringLiteral("PRIORIDAD") << QStringLiteral("USUARIO_CREADOR")
               << QStringLiteral("DEPARTAMENTO");
        return campos;
    case Vista::Cotizaciones:
        campos = {QStringLiteral("FECHA"),
                  QStringLiteral("NOM_PROVEEDOR"),
                  QStringLiteral("FOLIO_COT"),
                  QStringLiteral("REQ_FOLIO"),
                  QStringLiteral("NOM_REQUISITANTE"),
                  QStringLiteral("ESTATUS1")};
        if (si(QStringLiteral("A1")))
            campos << QStringLiteral("NIVEL_AUT1");
        if (si(QStringLiteral("A2")))
            campos << QStringLiteral("NIVEL_AUT2");
        if (si(QStringLiteral("A3")))
            campos << QStringLiteral("NIVEL_AUT_COT");
        if (si(QStringLiteral("A5")))
            campos << QStringLiteral("NIVEL_AUT_COT2");
        campos << QStringLiteral("DESCRIPCION") << QStringLiteral("CLASIF1_ENC")
               << QStringLiteral("PRIORIDAD") << QStringLiteral("USUARIO_CREADOR");
        return campos;
    case Vista::CuentasContables:
        // Accounting accounts offer whichever model columns are currently visible, so the fields
        // follow the column dialog.
        for (int c = 0; c < m_modelo.columnCount(); ++c) {
            if (columnaVisible(c))
                campos << m_modelo.campo(c);
        }
        return campos;
    case Vista::CentrosCostos:
        return {QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE_FONDO"),
                QStringLiteral("CLAVE_CENTRO")};
    case Vista::Fondos:
        return {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE_FONDO")};
    case Vista::TiposCuentas:
        return {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE_TIPO_CUENTA"),
                QStringLiteral("USUARIO_CREADOR")};
    default:
        return {};
    }
}

int ControlLista::columnaDefinicion(int columnaModelo) const
{
    const DefinicionVista *v = definicion();
    if (!v)
        return -1;
    // Matched by field name because model columns and definition columns need not share their
    // order. The result is -1 with no view or for a field outside the definition.
    const QString campo = m_modelo.campo(columnaModelo);
    for (int i = 0; i < v->columnas.size(); ++i) {
        if (v->columnas[i].campo == campo)
            return i;
    }
    return -1;
}

bool ControlLista::columnaVisible(int columnaModelo) const
{
    const int i = columnaDefinicion(columnaModelo);
    // m_items is indexed like the definition's columns. A field outside the definition, or an
    // index beyond the items, counts as hidden.
    return i >= 0 && i < m_items.size() && m_items[i].visible;
}

int ControlLista::anchoColumna(int columnaModelo) const
{
    const int i = columnaDefinicion(columnaModelo);
    // definicion() is not null here, because columnaDefinicion returns -1 without a view.
    return i >= 0 ? definicion()->columnas[i].ancho : 0;
}

void ControlLista::AplicarColumnas()
{
    // Fixed items are always stored as visible, whatever the column dialog marked.
    for (ColumnaItem &item : m_items) {
        if (item.fija)
            item.visible = true;
    }
    guardarColumnas(titulo(), m_items);
    Q_EMIT columnasCambiadas();
}

void ControlLista::PersonalizarVista()
{
    if (!m_acciones.personalizarVista || !definicion())
        return;
    // Only "Aceptar" applies and stores the items.
    const bool aceptado = m_acciones.personalizarVista(titulo(), m_items);
    if (aceptado)
        AplicarColumnas();
}

QList<BotonLista> ControlLista::botones() const
{
    const DefinicionVista *v = definicion();
    return v ? v->botones : QList<BotonLista>();
}

bool ControlLista::botonHabilitado(BotonLista boton) const
{
    // Buttons with a hook are enabled only while that hook is set; all other buttons are always
    // enabled.
    switch (boton) {
    case BotonLista::PersonalizarVista:
        return bool(m_acciones.personalizarVista);
    case BotonLista::BuscarRequisicion:
        return bool(m_acciones.buscarRequisicion);
    case BotonLista::BuscarCotizacion:
        return bool(m_acciones.buscarCotizacion);
    case BotonLista::FiltrarDepartamento:
        return bool(m_acciones.filtrarDepartamento);
    case BotonLista::RevisarPendientes:
        return bool(m_acciones.recalcularImportesCuenta);
    default:
        return true;
    }
}

bool ControlLista::abrirDisponible() const
{
    // Catalogue views open their window from CambiarVista, so "Abrir" and "Nuevo" are off for
    // them.
    if (m_vista && abreCatalogo(*m_vista))
        return false;
    const AbridorVista *a = abridor(m_vista);
    return a && (a->abrir || a->abrirFila);
}

bool ControlLista::nuevoDisponible() const
{
    if (m_vista && abreCatalogo(*m_vista))
        return false;
    const AbridorVista *a = abridor(m_vista);
    return a && a->nuevo;
}

void ControlLista::abrirConFila(const AbridorVista &abridor, const DefinicionVista &vista, int id)
{
    // A title account only groups the accounts under it: there is no binding of its own.
    if (vista.vista == Vista::CuentasContables &&
        m_modelo.valor(m_fila, QStringLiteral("TIPO")).asString() == QStringLiteral("T")) {
        dialogs().information(
            QStringLiteral("Una cuenta de tipo título no puede ser visualizada ni modificada."));
        return;
    }
    FilaVista fila;
    // Every model column of the current row is copied by field name, hidden ones included.
    for (int columna = 0; columna < m_modelo.columnCount(); ++columna)
        fila.emplace(m_modelo.campo(columna), m_modelo.valor(m_fila, columna));
    abridor.abrirFila(fila);
    // The reload moves the current row to the first row, so the edited record is found again by
    // its id.
    RefrescarLista();
    localizar(vista.campoId, id);
}

void ControlLista::AbrirRegistro()
{
    const DefinicionVista *v = definicion();
    if (!v || !m_modelo.abierto() || !abrirDisponible() || m_fila < 0 ||
        m_fila >= m_modelo.rowCount())
        return;
    const int id = m_modelo.valor(m_fila, v->campoId).asInt();
    // An id of 0 opens nothing.
    if (id == 0)
        return;
    try {
        if (!permitido(v->claveAbrir, v->mensajeAbrir))
            return;
    } catch (const DbError &e) {
        avisarError(e, kErrorAbrir);
        return;
    }
    // abrirDisponible guaranteed an opener with abrirFila or abrir, so the fallback call below has
    // a target.
    const AbridorVista &a = *abridor(v->vista);
    if (a.abrirFila) {
        abrirConFila(a, *v, id);
        return;
    }
    a.abrir(id);
    RefrescarLista();
}

void ControlLista::ToolButton1Click()
{
    const DefinicionVista *v = definicion();
    if (!v || !nuevoDisponible())
        return;
    try {
        if (!permitido(v->claveNuevo, v->mensajeNuevo))
            return;
        // When ActivSerieDepto is "N" for a document list, the folio series of type R or C must
        // validate before the editor opens. A DbError in either check stops the action.
        if (v->esDocumentos() &&
            m_modulo.LeerPreferencia(QStringLiteral("ActivSerieDepto")) == QStringLiteral("N") &&
            !ValidarSeriesFolios(v->vista == Vista::Requisiciones ? QStringLiteral("R")
                                                                  : QStringLiteral("C")))
            return;
    } catch (const DbError &e) {
        avisarError(e, kErrorAbrir);
        return;
    }
    // nuevoDisponible guaranteed the opener and its nuevo hook.
    abridor(v->vista)->nuevo();
    RefrescarLista();
}

bool ControlLista::ValidarSeriesFolios(const QString &tipo)
{
    // Validation reads through a read-committed, read-only transaction. MostrarAvisoSeries turns
    // the result into the answer.
    Transaction transaccion(m_modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    return documento::MostrarAvisoSeries(documento::ValidarSeriesFolios(transaccion, tipo));
}

void ControlLista::ExportarExcel()
{
    if (!m_modelo.abierto()) {
        dialogs().information(QStringLiteral("No hay información para exportar."));
        return;
    }
    QString archivo = dialogs().saveFile(QStringLiteral("Exportar visor a excel"), programFolder(),
                                         QStringLiteral("Archivos de Excel 2007 (*.xlsx)"));
    if (archivo.isEmpty()) {
        dialogs().information(QStringLiteral("Se canceló el proceso."));
        return;
    }
    // A name without a suffix gets ".xlsx"; a name with any other suffix is kept as it is.
    if (QFileInfo(archivo).suffix().isEmpty())
        archivo += QStringLiteral(".xlsx");
    QList<ColumnaExportada> columnas;
    // Only visible columns are exported, each with its definition width in characters.
    for (int c = 0; c < m_modelo.columnCount(); ++c) {
        if (columnaVisible(c))
            columnas << ColumnaExportada{c, anchoColumna(c)};
    }
    QString error;
    {
        // The inner scope limits the wait cursor to the writing; the messages are shown after it
        // is gone.
        WaitCursor espera;
        error = exportarLibro(m_modelo, columnas, archivo);
    }
    if (!error.isEmpty()) {
        dialogs().error(error);
        return;
    }
    dialogs().information(QStringLiteral("El archivo se generó correctamente."));
}

void ControlLista::RevisarPendientes()
{
    if (m_vista != Vista::CuentasContables)
        return;
    // The row's ids are read before the work, since CambiarVista below reloads the rows and moves
    // the current row.
    const bool conFila = m_fila >= 0 && m_fila < m_modelo.rowCount();
    const int id =
        conFila ? m_modelo.valor(m_fila, QStringLiteral("CUENTA_CO_AFEC_ID")).asInt() : 0;
    const int cuenta = conFila ? m_modelo.valor(m_fila, QStringLiteral("CUENTA_ID")).asInt() : 0;
    const int centro =
        conFila ? m_modelo.valor(m_fila, QStringLiteral("CENTRO_COSTO_ID")).asInt() : 0;
    // Without the account's recalculation the button is disabled (botonHabilitado): it never
    // reports work it did not do.
    if (!m_acciones.recalcularImportesCuenta)
        return;
    // Without a current row, only the pending receptions are recalculated, and success is still
    // announced.
    bool hecho = true;
    {
        WaitCursor espera;
        // A failed recalculation is told here, or showed its own message (the lock message
        // when another workstation holds the account); success is then not announced.
        if (const std::optional<DbError> falla = m_modulo.RecalcularRecepcionesPend()) {
            avisarError(*falla, {kErrorRecepcionesPendientes, {}, true});
            hecho = false;
        } else if (conFila) {
            hecho = m_acciones.recalcularImportesCuenta(cuenta, centro, QStringLiteral("N"));
        }
    }
    // The view reopens to show the new figures, and then the previous row is found again by its
    // id.
    CambiarVista(Vista::CuentasContables);
    if (conFila)
        localizar(QStringLiteral("CUENTA_CO_AFEC_ID"), id);
    if (hecho)
        dialogs().information(QStringLiteral("El proceso terminó correctamente"));
}

} // namespace rq
