#pragma once

#include "db/Query.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <vector>

class QTableView;
class QTableWidget;

namespace rq::ui {

// A column of a read-only grid: the field shown, its title ("~" breaks it in two lines) and
// how its value reads.
struct ColumnaFila
{
    enum class Formato {
        Texto,
        Fecha,   // "dd.mm.yyyy"
        Importe, // "#,##0.00", right-aligned
        Casilla, // "S" checked
    };
    QString campo;
    QString titulo;
    Formato formato = Formato::Texto;
};

// Rows read from the database shown as a read-only grid.
class ModeloFilas : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloFilas(QList<ColumnaFila> columnas, QObject *parent = nullptr);

    void cargar(std::vector<Row> filas);
    const Row &fila(int i) const { return m_filas.at(static_cast<size_t>(i)); }
    const std::vector<Row> &filas() const { return m_filas; }
    // The text a cell shows.
    QString texto(int fila, int columna) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<ColumnaFila> m_columnas;
    std::vector<Row> m_filas;
};

// A one-row footer under a grid, each cell exactly under its column: as wide, starting where
// the column starts (after an empty place as wide as the grid's row numbers) and scrolled
// sideways with the grid, to the pixel (the totals a data grid shows in its footer). The grid
// is made to scroll by pixels, so the footer can follow it exactly; the wheel over the footer
// scrolls the grid.
class PieRejilla : public QObject
{
    Q_OBJECT
public:
    PieRejilla(QTableView *rejilla, QTableWidget *pie);
    // The texts of the footer's cells, right-aligned.
    void poner(int columna, const QString &texto);
    QString texto(int columna) const;
    void limpiar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ajustar();
    void seguir();
    QTableView *m_rejilla;
    QTableWidget *m_pie;
};

} // namespace rq::ui
