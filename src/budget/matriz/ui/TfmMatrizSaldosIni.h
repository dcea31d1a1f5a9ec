#pragma once

#include "budget/matriz/TablaPeriodos.h"
#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

#include <QAbstractTableModel>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace rq {
class Modulo;
namespace ui {
class PieRejilla;
}
} // namespace rq

namespace rq::presupuesto::matriz {

// The rows of the year's matrix as the grid shows and edits them: account, its name, cost
// centre, fund, the twelve months and their total. An edited month is written at once in the
// window's transaction, re-read under a lock first; titles sort the rows, alternating.
class ModeloMatriz : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModeloMatriz(Transaction &tr, QObject *parent = nullptr);

    void cargar(std::vector<FilaMatriz> filas);
    const std::vector<FilaMatriz> &filas() const { return m_filas; }
    void setEditable(bool editable) { m_editable = editable; }
    // The footer of a column: the month's sum, the totals' sum, empty for the text columns.
    QString pie(int columna) const;
    // Clicking a title: ascending the first time, then alternating.
    void ordenar(int columna);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void totalesCambiados();

private:
    Transaction &m_tr;
    std::vector<FilaMatriz> m_filas;
    bool m_editable = false;
    int m_columnaOrden = -1;
    bool m_ascendente = true;
};

// "Matriz de saldos iniciales": the year's initial budgets per budget account and month, with
// their export to a workbook and, when import is enabled, edits and the import of a workbook.
// Everything of one visit lives in the window's transaction until "Aceptar" (commit) or
// "Cancelar" (rollback).
class TfmMatrizSaldosIni : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmMatrizSaldosIni(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmMatrizSaldosIni() override;

    QString Ano;
    bool HabilitarImportacion = false;
    // Prepares the year (zero rows for a year without any) and shows its rows; false after
    // its message when that failed (the window is then not shown).
    bool GenerarPresupuestosIniciales();

    void Button1Click(); // "Aceptar": commits the year's amounts and closes
    void Button2Click(); // "Cancelar": drops the changes and closes
    void Button3Click(); // "Exportar a excel"
    void Button4Click(); // "...": picks the workbook to import
    void Button5Click(); // "Importar": the workbook of ePath into the year
    void FormClose() override;

    QTableView *dbgMatriz;
    QTableWidget *pieMatriz;
    QLineEdit *ePath;
    QPushButton *Button1; // "Aceptar"
    QPushButton *Button2; // "Cancelar"
    QPushButton *Button3; // "Exportar a excel"
    QPushButton *Button4; // "..." beside ePath
    QPushButton *Button5; // "Importar"
    ModeloMatriz *modelo() const { return m_modelo; }

private:
    void abrirFilas();
    void mostrarPie();
    // Fits the months and the total to their titles and figures: every row when `deNuevo`, else
    // rows `desde` to `hasta` and the footer, only widening.
    void anchosImportes(bool deNuevo, int desde = 0, int hasta = -1);
    int anio() const { return Ano.toInt(); }

    Modulo &m_modulo;
    Transaction m_tr;
    ModeloMatriz *m_modelo;
    std::unique_ptr<ui::PieRejilla> m_pie;
};

} // namespace rq::presupuesto::matriz
