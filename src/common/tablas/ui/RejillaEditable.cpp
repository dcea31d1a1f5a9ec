/*
 * Turns the grid's keys, focus changes and cursor moves into the row operations of its
 * TablaEditable: leaving a row, pressing Insert, the down arrow on the last row, Ctrl+Delete or
 * Escape end up in post, insertar, borrar or cancelar. Every post goes through postPendiente,
 * which first hands over an open editor's text and, when the post is refused, puts the cursor back
 * on the refused row. m_posteando is set while a post runs, so that cursor or focus changes raised
 * during it do not post again. DelegadoTabla picks each cell's editor from its column's type.
 */
#include "common/tablas/ui/RejillaEditable.h"

#include "common/tablas/TablaEditable.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/ui/AnchoColumnas.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace rq::catalogos {

RejillaEditable::RejillaEditable(QWidget *parent)
    : QTableView(parent)
{
    // One cell at a time is selected, and typing any key on it opens its editor.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 6);
    // The delegate is a child of the view, so it is deleted with it.
    setItemDelegate(new DelegadoTabla(this));
}

void RejillaEditable::setTabla(TablaEditable *tabla)
{
    m_tabla = tabla;
    setModel(tabla);
    // This runs after setModel, because the header has no sections for the columns until the model
    // is set.
    ajustarColumnas();
}

void RejillaEditable::ajustarColumnas()
{
    if (!m_tabla)
        return;
    for (int c = 0; c < m_tabla->columnas().size(); ++c) {
        const Columna &columna = m_tabla->columnas().at(c);
        // Only columns that give a width are sized, with at least 6 characters. A check-box column
        // is measured as a box, and any other column by what its field holds.
        if (columna.ancho > 0) {
            ui::ajustarColumna(this, c,
                               columna.tipo == Columna::Tipo::Casilla
                                   ? ui::Contenido::Casilla
                                   : ui::contenidoDeCampo(columna.campo),
                               std::max(columna.ancho, 6));
        }
    }
    horizontalHeader()->setStretchLastSection(true);
}

int RejillaEditable::filaActual() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void RejillaEditable::irAFila(int fila)
{
    if (!m_tabla || fila < 0 || fila >= m_tabla->filas())
        return;
    // The cursor keeps its column when it changes rows, and takes column 0 when there is no
    // current cell.
    const int columna = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_tabla->index(fila, columna));
}

bool RejillaEditable::terminarEdicion()
{
    return entregarEdicion(this);
}

bool RejillaEditable::postPendiente()
{
    if (!m_tabla)
        return true;
    // A cell that refused what was typed keeps it, and its row is not posted without it.
    if (!terminarEdicion())
        return false;
    // A message shown by antesDePost can take the focus, and focusOutEvent then calls back here.
    // The flag turns that nested call into a refusal, so the same row is not posted twice.
    if (m_posteando)
        return false;
    m_posteando = true;
    // The pending row is read before post, because after the post the table may no longer report
    // it. That row is where the cursor goes back to.
    const int pendiente = m_tabla->pendiente();
    const bool ok = m_tabla->post();
    m_posteando = false;
    // irAFila moves the cursor to the row that is still pending, so the currentChanged it raises
    // does not post again.
    if (!ok && pendiente >= 0)
        irAFila(pendiente);
    return ok;
}

bool RejillaEditable::agregarFila()
{
    // Posting first lets an open editor hand over its text, and a refused row gets the cursor back
    // before any row is appended.
    if (!m_tabla || !m_tabla->puedeInsertar() || !postPendiente())
        return false;
    const int fila = m_tabla->insertar();
    if (fila < 0)
        return false;
    setCurrentIndex(m_tabla->index(fila, 0));
    return true;
}

bool RejillaEditable::borrarFilaActual()
{
    if (!m_tabla || !m_tabla->puedeBorrar())
        return false;
    const int fila = filaActual();
    if (fila < 0)
        return false;
    return m_tabla->borrar(fila);
}

void RejillaEditable::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited, every key goes to the editor, so Escape and Delete act on the
    // text and not on the row.
    if (m_tabla && state() != QAbstractItemView::EditingState) {
        // With 3 rows and the cursor on saved row 2, Down appends row 3. Down on row 3 while it is
        // still the pending new row appends nothing and falls through. With no rows, filas() == 0
        // makes this true as well.
        const bool ultima = filaActual() == m_tabla->filas() - 1 || m_tabla->filas() == 0;
        if (event->key() == Qt::Key_Insert ||
            (event->key() == Qt::Key_Down && ultima && m_tabla->pendiente() != filaActual())) {
            if (agregarFila()) {
                event->accept();
                return;
            }
        }
        // Ctrl+Delete is consumed even when deletes are not allowed or the delete is refused, so
        // the base view never handles it.
        if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
            borrarFilaActual();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape && m_tabla->pendiente() >= 0) {
            m_tabla->cancelar();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void RejillaEditable::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    QWidget *nuevo = QApplication::focusWidget();
    // An editor opening inside the grid is not leaving it.
    if (nuevo && isAncestorOf(nuevo))
        return;
    // An open editor or a cell holding refused text keeps the row from being posted when the grid
    // loses the focus.
    if (m_postAlSalir && m_tabla && m_tabla->pendiente() >= 0 &&
        state() != QAbstractItemView::EditingState && !celdaRechazada(this))
        postPendiente();
}

void RejillaEditable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A cell that refused what was typed opens again: its row waits for it.
    if (!m_tabla || m_posteando || celdaRechazada(this))
        return;
    const int pendiente = m_tabla->pendiente();
    // Moving between cells of the pending row keeps its change. Only arriving on another row posts
    // it.
    if (pendiente >= 0 && current.isValid() && current.row() != pendiente)
        postPendiente();
}

QWidget *DelegadoTabla::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // On a model that is not a TablaEditable, this delegate creates the usual editors.
    const auto *tabla = qobject_cast<const TablaEditable *>(index.model());
    if (!tabla)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const Columna &columna = tabla->columnas().at(index.column());
    if (columna.tipo == Columna::Tipo::Busqueda) {
        auto *combo = new QComboBox(parent);
        // Each entry keeps its id as item data, so setEditorData and setModelData work with ids
        // and not names.
        for (const Opcion &o : columna.opciones)
            combo->addItem(o.nombre, o.id);
        // Choosing an entry writes it at once, as the lookup combos of the grids do.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto *self = const_cast<DelegadoTabla *>(this);
            Q_EMIT self->commitData(combo);
        });
        return combo;
    }
    if (columna.tipo == Columna::Tipo::Entero) {
        // A whole number the column holds, never below 0: units and warning percentages. An
        // edit rather than a spin box, so that an empty cell stays empty.
        auto *line = new QLineEdit(parent);
        line->setAlignment(Qt::AlignRight);
        // A column with no capacity of its own is limited by kNumEntero.
        limitarNumero(line, columna.numero.value_or(kNumEntero));
        return line;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // When a column has a number capacity, its limit is used in place of largoMaximo.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && columna.numero) {
        line->setAlignment(Qt::AlignRight);
        limitarNumero(line, *columna.numero);
    } else if (line && columna.largoMaximo > 0) {
        limitarCaracteres(line, columna.largoMaximo);
    }
    return editor;
}

void DelegadoTabla::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An edit holding what the user typed keeps it (edicionTecleada).
    if (edicionTecleada(editor))
        return;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // An id that has no entry gives index -1, which leaves the combo blank.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DelegadoTabla::setModelData(QWidget *editor, QAbstractItemModel *model,
                                 const QModelIndex &index) const
{
    // Number editors hand their text over through entregarNumero rather than the base delegate.
    if (auto *linea = qobject_cast<QLineEdit *>(editor);
        linea && qobject_cast<const ValidadorNumero *>(linea->validator())) {
        entregarNumero(linea, model, index);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // With no entry chosen, the cell keeps its value.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace rq::catalogos
