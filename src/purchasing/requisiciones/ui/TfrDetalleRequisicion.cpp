/*
 * Implements the requisition's line grid: a frame holding an editable table over the line model
 * `m_detalle`, a side column of buttons and a context menu for articles. The table's delegate
 * gives the key, name and supplier cells an editor with a search button and F4, both leading to
 * BuscarEnColumna. That method closes the editor, runs the modal search window and reopens the
 * cell through editarCon, seeding the new editor with the chosen or typed text. When a search cell
 * is committed, the delegate asks the model which cell its exit rule left the focus on, then
 * reopens that cell on the next event-loop pass, and the Enter handler does not move on. Keys
 * pressed while no cell is being edited go first to dbgArticulosKeyDown, then to the grid.
 */
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "common/errores/MensajeError.h"

#include "common/ui/LimiteCaracteres.h"
#include "common/ui/Iconos.h"

#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "budget/informacion/ui/TfmResumenPresuUnids.h"
#include "purchasing/articulos/ui/TfmNotasArt.h"
#include "common/modulo/Modulo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

using busquedas::DetalleRequisicion;
using Foco = DetalleRequisicion::Foco;

namespace {

// True only for the three columns whose editors carry a search: article key, article name and
// supplier.
bool conBusqueda(int columna)
{
    return columna == DetalleRequisicion::colClave || columna == DetalleRequisicion::colNombre ||
           columna == DetalleRequisicion::colProveedor;
}

// Maps the model's last exit focus to the column to reopen; Foco::Siguiente gives -1, which means
// the cursor may move on.
int columnaDe(Foco foco)
{
    switch (foco) {
    case Foco::Clave:
        return DetalleRequisicion::colClave;
    case Foco::Nombre:
        return DetalleRequisicion::colNombre;
    case Foco::Proveedor:
        return DetalleRequisicion::colProveedor;
    case Foco::Siguiente:
        break;
    }
    return -1;
}

// The editor of a cell with a search: a button at its right, or F4.
class EditorBusqueda : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditorBusqueda(QWidget *parent)
        : QLineEdit(parent)
    {
        // The trailing action is the search button, so clicking it and pressing F4 both emit
        // buscar.
        QAction *accion = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
        connect(accion, &QAction::triggered, this, &EditorBusqueda::buscar);
    }

Q_SIGNALS:
    void buscar();

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // F4 is consumed here and never reaches QLineEdit.
        if (event->key() == Qt::Key_F4) {
            Q_EMIT buscar();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

// Editors of the line grid: searches on the key, name and supplier cells, a number for the
// quantity, a date for the date required; after an exit rule refuses a cell, its editor opens
// again with what was typed.
class DelegadoDetalle : public catalogos::DelegadoTabla
{
public:
    // Keeps the grid, for the seeded text and the reopen flag, and the frame, for its searches and
    // model; neither is owned.
    DelegadoDetalle(RejillaDetalle *rejilla, TfrDetalleRequisicion *marco)
        : catalogos::DelegadoTabla(rejilla)
        , m_rejilla(rejilla)
        , m_marco(marco)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = crearEditor(parent, option, index);
        // The grid remembers the last editor created, so editorAbierto, aceptarEdicion and
        // descartarEdicion can reach it.
        m_rejilla->m_editor = editor;
        return editor;
    }

    QWidget *crearEditor(QWidget *parent, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
    {
        const int columna = index.column();
        if (conBusqueda(columna)) {
            // The column is captured for each editor, so the button and F4 search the cell being
            // edited.
            auto *editor = new EditorBusqueda(parent);
            // The article key and name columns of the line (20 and 200 characters).
            limitarCaracteres(editor, columna == DetalleRequisicion::colClave ? 20 : 200);
            TfrDetalleRequisicion *marco = m_marco;
            connect(editor, &EditorBusqueda::buscar, marco,
                    [marco, columna] { marco->BuscarEnColumna(columna); });
            return editor;
        }
        if (columna == DetalleRequisicion::colCantidad) {
            auto *editor = new QLineEdit(parent);
            editor->setAlignment(Qt::AlignRight);
            limitarNumero(editor, kNumUnidades);
            return editor;
        }
        if (columna == DetalleRequisicion::colFecha) {
            auto *editor = new QLineEdit(parent);
            editor->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
            // Ten characters fit the dd/mm/aaaa shown as the placeholder.
            limitarCaracteres(editor, 10);
            return editor;
        }
        // Every other column takes the base delegate's editor.
        return catalogos::DelegadoTabla::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A cell reopened by editarCon shows the seeded text instead of the model's value, and
        // only once: the seed is cleared as soon as it is used, so later edits of that cell read
        // the model again.
        if (index.row() == m_rejilla->m_filaSembrada &&
            index.column() == m_rejilla->m_columnaSembrada) {
            if (auto *linea = qobject_cast<QLineEdit *>(editor)) {
                linea->setText(m_rejilla->m_textoSembrado);
                m_rejilla->m_filaSembrada = m_rejilla->m_columnaSembrada = -1;
                return;
            }
        }
        catalogos::DelegadoTabla::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The value is written first; only then is the model asked, through ultimaSalida, which
        // search cell the focus must go back to.
        catalogos::DelegadoTabla::setModelData(editor, model, index);
        if (!conBusqueda(index.column()))
            return;
        const int columna = columnaDe(m_marco->detalle().ultimaSalida());
        if (columna < 0)
            return;
        // When the refused cell is the one being committed, the text comes from the editor itself;
        // for another cell, textoDe supplies it. Example: a refused key in colClave reopens
        // colClave with the key as typed.
        const QString texto = columna == index.column() ? static_cast<QLineEdit *>(editor)->text()
                                                        : m_rejilla->textoDe(index.row(), columna);
        const int fila = index.row();
        // The flag is set now, so the Enter handler in eventFilter sees it and does not move to
        // the next cell. The reopening waits for the event loop because this editor has not closed
        // yet.
        m_rejilla->m_reabrir = true;
        RejillaDetalle *rejilla = m_rejilla;
        QTimer::singleShot(0, rejilla, [rejilla, fila, columna, texto] {
            rejilla->m_reabrir = false;
            rejilla->editarCon(fila, columna, texto);
        });
    }

protected:
    // Enter in an editor hands its text over and moves to the next cell, unless the cell's
    // exit rule sent the focus back to it.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *editor = qobject_cast<QWidget *>(object);
            if (editor && editor->isEnabled() &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                RejillaDetalle *rejilla = m_rejilla;
                // The grid handles commitData at once, so setModelData runs here and may set
                // m_reabrir; the flag is read only after both signals.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (!rejilla->m_reabrir)
                    rejilla->siguienteCelda();
                // The key is consumed, so Enter does not also reach the grid.
                return true;
            }
        }
        return catalogos::DelegadoTabla::eventFilter(object, event);
    }

protected:
    // The date a line with an article and a quantity needs, still empty: the cell is tinted
    // and says why, before the save refuses the line.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        catalogos::DelegadoTabla::initStyleOption(option, index);
        // Only the painted option changes; the cell's data stays empty.
        if (!TfrDetalleRequisicion::FechaRequeridaFaltante(index))
            return;
        option->backgroundBrush = QColor(255, 236, 179);
        option->text = QStringLiteral("Requerida");
        option->font.setItalic(true);
    }

private:
    RejillaDetalle *m_rejilla;
    TfrDetalleRequisicion *m_marco;
};

// The grid keeps the frame so it can pass the keys it does not handle to dbgArticulosKeyDown.
RejillaDetalle::RejillaDetalle(TfrDetalleRequisicion *marco)
    : catalogos::RejillaEditable(marco)
    , m_marco(marco)
{
    setItemDelegate(new DelegadoDetalle(this, marco));
}

void RejillaDetalle::editarCon(int fila, int columna, const QString &texto)
{
    // Rows out of range, and a grid with no model, are ignored.
    if (!tabla() || fila < 0 || fila >= tabla()->filas())
        return;
    const QModelIndex celda = tabla()->index(fila, columna);
    // The seed is set before edit(), so setEditorData finds it while the editor is being created.
    m_filaSembrada = fila;
    m_columnaSembrada = columna;
    m_textoSembrado = texto;
    setCurrentIndex(celda);
    setFocus();
    edit(celda);
    // When no editor opened, for example on a read-only grid, the seed is dropped so it cannot
    // show up in a later edit of that cell.
    if (state() != QAbstractItemView::EditingState)
        m_filaSembrada = m_columnaSembrada = -1;
}

QLineEdit *RejillaDetalle::editorAbierto() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    // Only line editors count; any other editor gives nullptr.
    return qobject_cast<QLineEdit *>(m_editor.data());
}

bool RejillaDetalle::aceptarEdicion()
{
    // With no editor open there is nothing to hand over, unless a refused cell is about to open
    // again with what was typed.
    if (state() != QAbstractItemView::EditingState || !m_editor)
        return !celdaRechazada(this);
    return entregarEdicion(this);
}

void RejillaDetalle::descartarEdicion()
{
    if (state() != QAbstractItemView::EditingState || !m_editor)
        return;
    // RevertModelCache closes the editor without calling setModelData, so its text is lost and the
    // model is not touched.
    closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
}

QString RejillaDetalle::textoDe(int fila, int columna) const
{
    // Text still in an open editor on that cell takes precedence over the model, because it has
    // not been committed yet.
    if (QLineEdit *editor = editorAbierto();
        editor && currentIndex().row() == fila && currentIndex().column() == columna)
        return editor->text();
    if (!tabla())
        return {};
    return tabla()->index(fila, columna).data(Qt::EditRole).toString();
}

void RejillaDetalle::siguienteCelda()
{
    if (!tabla() || !currentIndex().isValid())
        return;
    int fila = currentIndex().row();
    int columna = currentIndex().column();
    // Moves right, wrapping to column 0 of the next row and skipping hidden columns; past the last
    // row the cursor stays where it is. Example: with 3 rows and 5 columns, row 1 column 4 goes to
    // row 2 column 0, or to column 1 if column 0 is hidden.
    do {
        if (++columna >= tabla()->columnCount()) {
            columna = 0;
            if (++fila >= tabla()->filas())
                return;
        }
    } while (isColumnHidden(columna));
    setCurrentIndex(tabla()->index(fila, columna));
}

void RejillaDetalle::keyPressEvent(QKeyEvent *event)
{
    // When no cell is being edited, the frame's function keys come first and then Enter; while
    // editing, every key goes to the base class.
    if (state() != QAbstractItemView::EditingState) {
        if (m_marco->dbgArticulosKeyDown(event->key())) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            siguienteCelda();
            event->accept();
            return;
        }
    }
    catalogos::RejillaEditable::keyPressEvent(event);
}

TfrDetalleRequisicion::TfrDetalleRequisicion(QWidget *parent)
    : QWidget(parent)
    , m_detalle(Form1())
{
    // F6: the article's unit budget, on the budget subsystem's window.
    abrirResumenPresuUnids = [](const busquedas::ParametrosPresuUnids &p) {
        presupuesto::MostrarResumenPresuUnids(p.ArticuloId, p.Ano, p.DepartamentoId,
                                              p.UnidSurtFuturas);
    };
    // setTabla attaches the line model; the destructor detaches it again.
    dbgArticulos = new RejillaDetalle(this);
    dbgArticulos->setTabla(&m_detalle);
    // A line is posted when the cursor leaves it or the requisition is saved, not when a
    // search or a message takes the focus (a new line still empty would be dropped).
    dbgArticulos->setPostAlSalir(false);
    dbgArticulos->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The original row height is kept, so ConfigurarPantalla scales from it and repeated calls do
    // not compound. Example: 30 at 120 percent gives 36 each time, not 43 on the second call.
    m_altoRenglon = dbgArticulos->verticalHeader()->defaultSectionSize();
    // Keeps the model's current row in step with the grid's cursor, and gives it -1 when there is
    // none.
    connect(dbgArticulos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                m_detalle.setFilaActual(actual.isValid() ? actual.row() : -1);
            });

    bgDerecho = new QWidget(this);
    // Builds the flat tool buttons of the side panel.
    const auto boton = [this](const QString &sugerencia, QStyle::StandardPixmap icono) {
        auto *b = new QToolButton(bgDerecho);
        b->setToolTip(sugerencia);
        b->setIcon(style()->standardIcon(icono));
        b->setAutoRaise(true);
        return b;
    };
    btnImportarExcel =
        boton(QStringLiteral("Importar detalle desde excel"), QStyle::SP_DialogOpenButton);
    btnImportarRequisicion =
        boton(QStringLiteral("Importar detalle de requisición"), QStyle::SP_FileDialogDetailedView);
    btnNotas = boton(QStringLiteral("Notas adicionales"), QStyle::SP_FileDialogInfoView);
    // The Insert key adds a line too; the button is what a newcomer finds.
    btnAgregarRenglon =
        boton(QStringLiteral("Agregar renglón (Insert)"), QStyle::SP_FileDialogNewFolder);
    // Replaces the standard icon just set with the command's own icon.
    btnAgregarRenglon->setIcon(ui::iconoComando(QStringLiteral("Agregar renglón"), this));
    // The imports come with the line-import windows (setImportaciones).
    btnImportarExcel->setEnabled(false);
    btnImportarRequisicion->setEnabled(false);
    auto *botones = new QVBoxLayout(bgDerecho);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(btnAgregarRenglon);
    botones->addWidget(btnImportarExcel);
    botones->addWidget(btnImportarRequisicion);
    botones->addWidget(btnNotas);
    botones->addStretch();

    pmDetalle = new QMenu(this);
    miNuevoArticulo = pmDetalle->addAction(QStringLiteral("Nuevo artículo"));
    miModificarArticulo = pmDetalle->addAction(QStringLiteral("Modificar artículo"));
    dbgArticulos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgArticulos, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The requested point is in viewport coordinates, so it is mapped from the viewport.
        pmDetalle->popup(dbgArticulos->viewport()->mapToGlobal(p));
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgArticulos, 1);
    layout->addWidget(bgDerecho);

    connect(miNuevoArticulo, &QAction::triggered, this, [this] { miNuevoArticuloClick(); });
    connect(miModificarArticulo, &QAction::triggered, this, [this] { miModificarArticuloClick(); });
    connect(btnNotas, &QToolButton::clicked, this, [this] { btnNotasClick(); });
    connect(btnAgregarRenglon, &QToolButton::clicked, this, [this] { AgregarRenglon(); });
}

TfrDetalleRequisicion::~TfrDetalleRequisicion()
{
    // The grid is a child widget, deleted by QWidget's destructor after the member m_detalle is
    // already destroyed; detaching it here keeps it from reaching the destroyed model.
    dbgArticulos->setTabla(nullptr);
}

bool TfrDetalleRequisicion::Abrir(Transaction &trTrans, int doctoRqId)
{
    // On a database error the message is shown, false is returned and the cursor is left where it
    // was.
    try {
        m_detalle.Abrir(trTrans, doctoRqId);
    } catch (const DbError &e) {
        avisarError(e);
        return false;
    }
    // When there are lines, the cursor starts on the first line's key column.
    if (m_detalle.filas() > 0)
        dbgArticulos->setCurrentIndex(m_detalle.index(0, DetalleRequisicion::colClave));
    return true;
}

void TfrDetalleRequisicion::Cerrar()
{
    // Any open editor is dropped without committing before the model closes, so no pending text is
    // written into it.
    dbgArticulos->descartarEdicion();
    m_detalle.Cerrar();
}

void TfrDetalleRequisicion::setCabecera(int departamentoId, const QDate &fecha)
{
    m_detalle.setDepartamentoId(departamentoId);
    m_detalle.setFechaDocumento(fecha);
}

void TfrDetalleRequisicion::SoloLectura(bool activo)
{
    // Going read-only drops any open edit first.
    if (activo)
        dbgArticulos->descartarEdicion();
    m_detalle.setEditable(!activo);
    btnAgregarRenglon->setEnabled(!activo);
    // The import buttons are enabled only after setImportaciones has given their handlers.
    btnImportarExcel->setEnabled(!activo && m_conImportaciones);
    btnImportarRequisicion->setEnabled(!activo && m_conImportaciones);
}

void TfrDetalleRequisicion::setImportaciones(std::function<void()> desdeLibro,
                                             std::function<void()> desdeRequisicion)
{
    m_conImportaciones = true;
    connect(btnImportarExcel, &QToolButton::clicked, this,
            [desdeLibro = std::move(desdeLibro)] { desdeLibro(); });
    connect(btnImportarRequisicion, &QToolButton::clicked, this,
            [desdeRequisicion = std::move(desdeRequisicion)] { desdeRequisicion(); });
    // The flag is already set, so this enables the imports whenever the model is editable.
    SoloLectura(!m_detalle.editable());
}

// Static, so the delegate can test a cell from its model index alone. Example: a line with a key,
// quantity 2 and a date made of spaces gives true; quantity 0 or an empty key gives false.
bool TfrDetalleRequisicion::FechaRequeridaFaltante(const QModelIndex &index)
{
    if (index.column() != DetalleRequisicion::colFecha)
        return false;
    const QAbstractItemModel *m = index.model();
    const int fila = index.row();
    const bool conArticulo =
        !m->index(fila, DetalleRequisicion::colClave).data(Qt::EditRole).toString().isEmpty();
    const bool conCantidad =
        m->index(fila, DetalleRequisicion::colCantidad).data(Qt::EditRole).toDouble() > 0;
    return conArticulo && conCantidad && index.data(Qt::EditRole).toString().trimmed().isEmpty();
}

void TfrDetalleRequisicion::AgregarRenglon()
{
    dbgArticulos->setFocus();
    if (dbgArticulos->agregarFila()) {
        // The cursor goes to the first visible column from the key column on, on the row that
        // agregarFila left current.
        int columna = DetalleRequisicion::colClave;
        while (columna < m_detalle.columnCount() && dbgArticulos->isColumnHidden(columna))
            ++columna;
        dbgArticulos->setCurrentIndex(m_detalle.index(dbgArticulos->filaActual(), columna));
    }
}

busquedas::PantallaRequisicion TfrDetalleRequisicion::ConfigurarPantalla()
{
    busquedas::PantallaRequisicion pantalla;
    try {
        // On a database error, every column is shown.
        pantalla = m_detalle.ConfigurarPantalla();
    } catch (const DbError &e) {
        avisarError(e);
        pantalla.columnas.fill(true);
    }
    // Example: a default height of 30 pixels at 120 percent gives 36; integer division rounds
    // down.
    dbgArticulos->verticalHeader()->setDefaultSectionSize(m_altoRenglon *
                                                          pantalla.porcentajeRenglon / 100);
    // Columns beyond the number of flags keep their current state.
    for (int columna = 0; columna < static_cast<int>(pantalla.columnas.size()); ++columna)
        dbgArticulos->setColumnHidden(columna, !pantalla.columnas[static_cast<size_t>(columna)]);
    return pantalla;
}

int TfrDetalleRequisicion::filaActual() const
{
    return dbgArticulos->filaActual();
}

// Returns true when the key is consumed. F9, F6 and F2 always are, even when no window opens; F4
// only on a search column, otherwise the grid handles it.
bool TfrDetalleRequisicion::dbgArticulosKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F9:
        // The stock window opens only for an article id above zero.
        if (const int articuloId = m_detalle.TeclaF9(filaActual()); articuloId > 0) {
            TfmExistenciaArts &fm = fmExistenciaArts();
            fm.ArticuloId = articuloId;
            fm.exec();
        }
        return true;
    case Qt::Key_F6:
        if (const auto parametros = m_detalle.TeclaF6(filaActual());
            parametros && abrirResumenPresuUnids)
            abrirResumenPresuUnids(*parametros);
        return true;
    case Qt::Key_F2:
        m_detalle.TeclaF2();
        return true;
    case Qt::Key_F4:
        if (!dbgArticulos->currentIndex().isValid() ||
            !conBusqueda(dbgArticulos->currentIndex().column()))
            return false;
        BuscarEnColumna(dbgArticulos->currentIndex().column());
        return true;
    default:
        return false;
    }
}

void TfrDetalleRequisicion::BuscarEnColumna(int columna)
{
    const QModelIndex actual = dbgArticulos->currentIndex();
    // Nothing happens on a read-only model, without a current cell, or on a column without a
    // search.
    if (!m_detalle.editable() || !actual.isValid() || !conBusqueda(columna))
        return;
    const int fila = actual.row();
    // The text is read before the editor is discarded, because the editor may still hold text that
    // has not been committed.
    const QString texto = dbgArticulos->textoDe(fila, columna);
    // The search is modal: the editor goes first, so that losing the focus does not run its
    // exit rule on the text not yet searched.
    dbgArticulos->descartarEdicion();
    TfmBusqueda *fm = nullptr;
    QString campo;
    if (columna == DetalleRequisicion::colClave) {
        fm = &fmBuscArtClave();
        campo = QStringLiteral("dbClaveArt");
    } else if (columna == DetalleRequisicion::colNombre) {
        fm = &fmBuscArtNom();
        campo = QStringLiteral("dbNombreArt");
    } else {
        fm = &fmBuscProvNom();
        campo = QStringLiteral("dbNombreProv");
    }
    // Supplier searches pass 0 as the department; article searches use the requisition's
    // department.
    fm->Origen = QStringLiteral("1");
    fm->DepartamentoId =
        columna == DetalleRequisicion::colProveedor ? 0 : m_detalle.departamentoId();
    fm->eClave->setText(texto);
    fm->ArmarBusqueda();
    fm->exec();
    const busquedas::Seleccion &seleccion = fm->Seleccion();
    // Only a selection addressed to this window and this field is taken; a cancelled or unrelated
    // search gives back the text as typed.
    const QString elegido = seleccion.para(QStringLiteral("TfmRequisiciones"), campo)
                                ? seleccion.valor.asString()
                                : texto;
    // The cell reopens with the result, and its exit rule runs when that editor is committed.
    dbgArticulos->editarCon(fila, columna, elegido);
}

void TfrDetalleRequisicion::miNuevoArticuloClick()
{
    // A new article needs the model's permission; ArticuloId 0 opens the article window for a new
    // one.
    if (!m_detalle.PermisoNuevoArticulo())
        return;
    TfmArticulo &fm = fmArticulo();
    fm.ArticuloId = 0;
    fm.exec();
}

void TfrDetalleRequisicion::miModificarArticuloClick()
{
    // An id of zero or less means this line has no article to modify.
    const int articuloId = m_detalle.ArticuloAModificar(filaActual());
    if (articuloId <= 0)
        return;
    TfmArticulo &fm = fmArticulo();
    fm.ArticuloId = articuloId;
    fm.exec();
}

void TfrDetalleRequisicion::btnNotasClick()
{
    // A pending edit must be handed over first; if the cell is refused, no notes window opens.
    if (!dbgArticulos->aceptarEdicion())
        return;
    // The model's row is updated first, so the notes window, which receives the model itself,
    // works on the line under the cursor.
    m_detalle.setFilaActual(filaActual());
    TfmNotasArt &fm = fmNotasArt();
    fm.Origen = QStringLiteral("1");
    fm.Lineas = &m_detalle;
    fm.exec();
}

} // namespace rq

#include "TfrDetalleRequisicion.moc"
