#include "budget/gastos/ui/ColumnasFijas.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace rq::presupuesto::gastos {

ColumnasFijas::ColumnasFijas(QTableView *vista, int columnas, QAbstractItemDelegate *delegado)
    : QObject(vista)
    , m_vista(vista)
    , m_fija(new QTableView(vista))
    , m_columnas(columnas)
{
    m_fija->setObjectName(QStringLiteral("columnasFijas"));
    m_fija->setModel(vista->model());
    m_fija->setSelectionModel(vista->selectionModel());
    if (delegado)
        m_fija->setItemDelegate(delegado);
    m_fija->setSelectionBehavior(vista->selectionBehavior());
    m_fija->setSelectionMode(vista->selectionMode());
    m_fija->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fija->setFocusPolicy(Qt::NoFocus);
    // Only the grid scrolls to a row made current; the fixed view follows it.
    m_fija->setAutoScroll(false);
    m_fija->verticalHeader()->hide();
    m_fija->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fija->horizontalHeader()->setSectionsClickable(true);
    m_fija->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fija->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fija->setVerticalScrollMode(vista->verticalScrollMode());
    m_fija->setFrameShape(QFrame::NoFrame);
    m_fija->verticalHeader()->setDefaultSectionSize(vista->verticalHeader()->defaultSectionSize());
    // The grid scrolls by pixels, so its columns slide under the fixed ones.
    vista->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista->viewport()->stackUnder(m_fija);

    // Any column resized may change how many of the first ones fit in place.
    connect(vista->horizontalHeader(), &QHeaderView::sectionResized, this,
            &ColumnasFijas::ajustarGeometria);
    connect(vista->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int fila, int, int alto) { m_fija->setRowHeight(fila, alto); });
    // The grid leads the scrolling: the fixed view follows its value, also when its range
    // changes; the fixed view never scrolls the grid by its own value, which its range may
    // have cut short for a moment.
    connect(vista->verticalScrollBar(), &QScrollBar::valueChanged, m_fija->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(vista->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        m_fija->verticalScrollBar()->setValue(m_vista->verticalScrollBar()->value());
    });
    connect(m_fija->horizontalHeader(), &QHeaderView::sectionClicked, vista->horizontalHeader(),
            &QHeaderView::sectionClicked);
    connect(vista->horizontalHeader(), &QHeaderView::sortIndicatorChanged,
            m_fija->horizontalHeader(), [this](int columna, Qt::SortOrder orden) {
                m_fija->horizontalHeader()->setSortIndicatorShown(columna >= 0 &&
                                                                  columna < m_columnas);
                m_fija->horizontalHeader()->setSortIndicator(columna, orden);
            });
    // A cell reached from the keyboard is brought out from under the fixed columns.
    connect(vista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual) {
                if (!actual.isValid() || actual.column() < m_enSuLugar)
                    return;
                const int oculto = (m_fija->isHidden() ? 0 : m_fija->width()) -
                                   m_vista->columnViewportPosition(actual.column());
                if (oculto > 0)
                    m_vista->horizontalScrollBar()->setValue(
                        m_vista->horizontalScrollBar()->value() - oculto);
            });
    if (vista->model()) {
        connect(vista->model(), &QAbstractItemModel::modelReset, this,
                &ColumnasFijas::ajustarColumnas);
        connect(vista->model(), &QAbstractItemModel::columnsInserted, this,
                &ColumnasFijas::ajustarColumnas);
    }
    // The viewport moves and shrinks without the grid changing size: the row numbers widen,
    // a scroll bar comes or goes.
    vista->installEventFilter(this);
    vista->viewport()->installEventFilter(this);
    m_fija->viewport()->installEventFilter(this);
    ajustarColumnas();
}

bool ColumnasFijas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_fija->viewport() && evento->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(m_vista->viewport(), evento);
        return true;
    }
    if ((objeto == m_vista || objeto == m_vista->viewport()) &&
        (evento->type() == QEvent::Resize || evento->type() == QEvent::Move ||
         evento->type() == QEvent::Show))
        ajustarGeometria();
    return QObject::eventFilter(objeto, evento);
}

void ColumnasFijas::ajustarColumnas()
{
    const int total = m_vista->model() ? m_vista->model()->columnCount() : 0;
    for (int c = m_columnas; c < total; ++c)
        m_fija->setColumnHidden(c, true);
    ajustarGeometria();
}

void ColumnasFijas::ajustarGeometria()
{
    // Over the grid's titles and rows, from the viewport's left edge.
    const QRect filas = m_vista->viewport()->geometry();
    const QRect titulos = m_vista->horizontalHeader()->geometry();
    const int arriba = m_vista->horizontalHeader()->isVisible() ? titulos.top() : filas.top();
    const int total = m_vista->model() ? m_vista->model()->columnCount() : 0;
    // As many of the first columns as leave room, in the viewport (what the frame, the row
    // numbers and the vertical scroll bar leave), for the widest of the columns that scroll
    // beside them, whole. A first column let go scrolls with the others, so it counts among
    // them: it may be the widest ("Total" beside a few fixed columns).
    int ancho = 0;
    for (m_enSuLugar = std::min(m_columnas, total); m_enSuLugar > 0; --m_enSuLugar) {
        ancho = 0;
        for (int c = 0; c < m_enSuLugar; ++c)
            ancho += m_vista->columnWidth(c);
        int otra = 0;
        for (int c = m_enSuLugar; c < total; ++c)
            otra = std::max(otra, m_vista->columnWidth(c));
        if (ancho + otra <= filas.width())
            break;
    }
    if (m_enSuLugar == 0)
        ancho = 0;
    for (int c = 0; c < std::min(m_columnas, total); ++c) {
        m_fija->setColumnHidden(c, c >= m_enSuLugar);
        if (c < m_enSuLugar)
            m_fija->setColumnWidth(c, m_vista->columnWidth(c));
    }
    m_fija->setVisible(m_enSuLugar > 0);
    m_fija->horizontalHeader()->setFixedHeight(filas.top() - arriba);
    m_fija->setGeometry(filas.left(), arriba, ancho, filas.bottom() - arriba + 1);
    m_fija->verticalScrollBar()->setValue(m_vista->verticalScrollBar()->value());
}

} // namespace rq::presupuesto::gastos
