/*
 * ModeloFilas shows rows loaded whole by cargar as a read-only table, formatting each cell by its
 * column's format. PieRejilla keeps a one-row QTableWidget lined up under a QTableView. Its
 * ajustar copies the grid's column widths, hidden columns and row-number width to the footer, and
 * seguir copies the grid's horizontal pixel offset. Signals and event filters set up in the
 * constructor run these again whenever the grid's columns, scroll position or size change.
 */
#include "common/ui/ModeloFilas.h"

#include "db/Formats.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

namespace rq::ui {

ModeloFilas::ModeloFilas(QList<ColumnaFila> columnas, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columnas(std::move(columnas))
{}

void ModeloFilas::cargar(std::vector<Row> filas)
{
    // A reset rather than row inserts, since the new rows may be any number; views drop every
    // index into the old rows.
    beginResetModel();
    m_filas = std::move(filas);
    endResetModel();
}

QString ModeloFilas::texto(int fila, int columna) const
{
    const ColumnaFila &c = m_columnas.at(columna);
    // The row is looked up by the column's field name, not by the column's position.
    const Value v = m_filas.at(static_cast<size_t>(fila))[c.campo];
    if (v.isNull())
        return {};
    switch (c.formato) {
    case ColumnaFila::Formato::Fecha:
        return v.asDate().toString(QStringLiteral("dd.MM.yyyy"));
    case ColumnaFila::Formato::Importe:
        return formats::groupedNumber(v.asDecimal(), 2);
    // A check column shows no text; its state comes from CheckStateRole in data.
    case ColumnaFila::Formato::Casilla:
        return {};
    case ColumnaFila::Formato::Texto:
        break;
    }
    return v.asString();
}

int ModeloFilas::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows or columns under it.
    return parent.isValid() ? 0 : static_cast<int>(m_filas.size());
}

int ModeloFilas::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columnas.size());
}

QVariant ModeloFilas::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const ColumnaFila &c = m_columnas.at(index.column());
    if (role == Qt::DisplayRole)
        return texto(index.row(), index.column());
    // Checked only when the field reads exactly "S"; any other text shows unchecked.
    if (role == Qt::CheckStateRole && c.formato == ColumnaFila::Formato::Casilla)
        return m_filas.at(static_cast<size_t>(index.row()))[c.campo].asString() ==
                       QLatin1String("S")
                   ? Qt::Checked
                   : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && c.formato == ColumnaFila::Formato::Importe)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloFilas::headerData(int section, Qt::Orientation orientation, int role) const
{
    // "~" in a title becomes a line break, so "Fecha~alta" shows on two lines.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columnas.size())
        return QString(m_columnas.at(section).titulo).replace(u'~', u'\n');
    return QAbstractTableModel::headerData(section, orientation, role);
}

PieRejilla::PieRejilla(QTableView *rejilla, QTableWidget *pie)
    : m_rejilla(rejilla)
    , m_pie(pie)
{
    m_pie->setRowCount(1);
    m_pie->horizontalHeader()->hide();
    // The row numbers' place, empty: the grid's columns start after its row numbers.
    m_pie->setVerticalHeaderLabels({QString()});
    m_pie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pie->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pie->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rejilla->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pie->setFocusPolicy(Qt::NoFocus);
    // Exactly one row high plus the frame above and below, so the footer never needs a vertical
    // scroll bar.
    m_pie->setFixedHeight(m_pie->verticalHeader()->defaultSectionSize() + 2 * m_pie->frameWidth());
    QObject::connect(m_rejilla->horizontalHeader(), &QHeaderView::sectionResized, this,
                     [this] { ajustar(); });
    QObject::connect(m_rejilla->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { seguir(); });
    // The footer's own range follows its columns a moment later: the offset is set again then.
    QObject::connect(m_pie->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                     [this] { seguir(); });
    // The row numbers widen with the rows, and the views change size with the window.
    m_rejilla->verticalHeader()->installEventFilter(this);
    m_rejilla->viewport()->installEventFilter(this);
    m_pie->installEventFilter(this);
    m_pie->viewport()->installEventFilter(this);
    ajustar();
}

bool PieRejilla::eventFilter(QObject *objeto, QEvent *evento)
{
    // The wheel over the footer is handed to the grid and consumed, so the footer never scrolls on
    // its own; the grid's scroll then moves the footer through seguir.
    if (objeto == m_pie->viewport() && evento->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(m_rejilla->viewport(), evento);
        return true;
    }
    // Resizing, showing or hiding the grid's row numbers, the grid's viewport or the footer itself
    // lines the footer up again.
    if (objeto != m_pie->viewport() &&
        (evento->type() == QEvent::Resize || evento->type() == QEvent::Show ||
         evento->type() == QEvent::Hide))
        ajustar();
    return QObject::eventFilter(objeto, evento);
}

void PieRejilla::ajustar()
{
    const int columnas = m_rejilla->model() ? m_rejilla->model()->columnCount() : 0;
    // One more column, empty, past the grid's last: the footer has no vertical scroll bar, so
    // its view is wider than the grid's, and without it could not scroll as far as the grid.
    if (m_pie->columnCount() != columnas + 1)
        m_pie->setColumnCount(columnas + 1);
    for (int c = 0; c < columnas; ++c) {
        m_pie->setColumnHidden(c, m_rejilla->isColumnHidden(c));
        if (!m_rejilla->isColumnHidden(c))
            m_pie->setColumnWidth(c, m_rejilla->columnWidth(c));
    }
    // The spare column fills at least the footer's visible width, and never less than 1 pixel.
    m_pie->setColumnWidth(columnas, std::max(m_pie->viewport()->width(), 1));
    const QHeaderView *numeros = m_rejilla->verticalHeader();
    m_pie->verticalHeader()->setVisible(!numeros->isHidden());
    // Matching the grid's row-number width makes column 0 start at the same x in both views.
    m_pie->verticalHeader()->setFixedWidth(numeros->width());
    seguir();
}

void PieRejilla::seguir()
{
    // The header's offset is in pixels; both views scroll by pixels, so the footer lands on the
    // same pixel.
    m_pie->horizontalScrollBar()->setValue(m_rejilla->horizontalHeader()->offset());
}

void PieRejilla::poner(int columna, const QString &texto)
{
    // Adjusting first makes sure the column exists even when the grid's model gained columns since
    // the last adjustment; the new item replaces any earlier one in that cell.
    ajustar();
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pie->setItem(0, columna, item);
}

QString PieRejilla::texto(int columna) const
{
    const QTableWidgetItem *item = m_pie->item(0, columna);
    return item ? item->text() : QString();
}

void PieRejilla::limpiar()
{
    // Only the texts go; the row, the columns and their widths stay.
    m_pie->clearContents();
}

} // namespace rq::ui
