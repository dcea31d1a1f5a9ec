/*
 * Table view and delegate for the conversion lines. The view passes each change of current row to
 * the list model. On the units-to-quote column, the delegate opens a right-aligned number editor
 * and hands the typed text to the list. It keeps refused text in the cell and runs alSalirUnidades
 * after each accepted entry.
 */
#include "purchasing/conversion/ui/RejillaRenglones.h"

#include "common/ui/LimiteCaracteres.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/conversion/ListaRenglones.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

namespace rq::conversion {

RejillaRenglones::RejillaRenglones(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new DelegadoRenglones(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a selected cell opens the editor, as do double clicks, the edit key and clicking
    // an already selected cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
}

void RejillaRenglones::setLista(ListaRenglones *lista)
{
    m_lista = lista;
    // The grid has no model of its own; a null list leaves it without one.
    setModel(lista);
    // Columns as wide as what they show, the titles included, at every listing.
    if (lista)
        connect(lista, &QAbstractItemModel::modelReset, this,
                [this] { resizeColumnsToContents(); });
}

bool RejillaRenglones::terminarEdicion()
{
    return entregarEdicion(this);
}

void RejillaRenglones::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only a change of row reaches the list, not a move across columns in the same row; a lost
    // current index passes -1.
    if (m_lista && current.row() != previous.row())
        m_lista->irA(current.row());
}

DelegadoRenglones::DelegadoRenglones(RejillaRenglones *rejilla)
    : QStyledItemDelegate(rejilla)
    , m_rejilla(rejilla)
{}

QWidget *DelegadoRenglones::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    ListaRenglones *lista = m_rejilla->lista();
    if (lista && index.column() == lista->columna(ListaRenglones::Campo::ACotizar)) {
        // The list is told before the editor exists, so the row is marked as entering units even
        // when the edit is then cancelled.
        lista->entrarUnidades(index.row());
        auto *editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignRight);
        limitarNumero(editor, kNumUnidades);
        return editor;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void DelegadoRenglones::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    ListaRenglones *lista = m_rejilla->lista();
    auto *linea = qobject_cast<QLineEdit *>(editor);
    if (lista && linea && index.column() == lista->columna(ListaRenglones::Campo::ACotizar)) {
        // Taken as typed, or refused with its reason (naming the row) and kept in the cell as
        // typed: never read as another quantity, nor dropped without a word.
        const QString texto = linea->text();
        const ResultadoConversion r = lista->ponerUnidadesTecleadas(index.row(), texto);
        if (!r.ok) {
            if (!r.mensaje.isEmpty())
                dialogs().information(r.mensaje);
            // Returning here means alSalirUnidades never runs for a refused entry.
            conservarTecleado(m_rejilla, index, texto);
            return;
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Runs only after an accepted entry in the units column, and only when a hook was set, as the
    // unit-controlled dialog does.
    if (lista && index.column() == lista->columna(ListaRenglones::Campo::ACotizar) &&
        m_rejilla->alSalirUnidades)
        m_rejilla->alSalirUnidades(index.row());
}

} // namespace rq::conversion
