#pragma once

#include <QObject>

class QAbstractItemDelegate;
class QTableView;

namespace rq::presupuesto::gastos {

// Keeps the first `columnas` columns of a grid in place while the others scroll sideways: a
// second view over the same model and selection lies on the grid's left part, over its
// titles and rows (never over the row numbers or a scroll bar), showing those columns only,
// with their widths, the rows' heights and the vertical scrolling kept the same as the
// grid's. Its cells are not edited; a click on its titles is a click on the grid's, the wheel
// over it scrolls the grid. It draws its cells with `delegado` (the view's own when null): a
// delegate serves one view, since a view closes the editors its delegate reports.
// A grid too narrow for all of them and the widest other column beside them keeps only as
// many of the first columns in place as leave room in its viewport for the widest column that
// scrolls, a first column let go included; the rest scroll with the others, so every column
// can be scrolled into view whole at any width.
class ColumnasFijas : public QObject
{
    Q_OBJECT
public:
    ColumnasFijas(QTableView *vista, int columnas, QAbstractItemDelegate *delegado = nullptr);

    QTableView *fija() const { return m_fija; }
    int columnas() const { return m_columnas; }
    // How many of the first columns the fixed view shows now (the grid's width decides).
    int enSuLugar() const { return m_enSuLugar; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ajustarColumnas();
    void ajustarGeometria();

    QTableView *m_vista;
    QTableView *m_fija;
    int m_columnas;
    int m_enSuLugar = 0;
};

} // namespace rq::presupuesto::gastos
