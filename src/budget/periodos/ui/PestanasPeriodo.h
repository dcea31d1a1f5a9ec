#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace rq {
class Modulo;
namespace ui {
class ModeloFilas;
}
} // namespace rq

namespace rq::presupuesto::periodos {

// What the period tabs need from the module window: its status bar's period shown again, and
// its "Recálculo de saldos de presupuestos" (null when the program has none).
struct ServiciosPeriodo
{
    std::function<void()> mostrarPeriodo;
    std::function<void()> recalcularSaldos;
};

// The movements window's tab "Inicio de periodo": a period opened with zero budgets, the
// budget carried over, or the year's matrix.
class PestanaInicioPeriodo : public QWidget
{
    Q_OBJECT
public:
    PestanaInicioPeriodo(Modulo &modulo, ServiciosPeriodo servicios, QWidget *parent = nullptr);

    // Shown: key 406 enables the tab's controls; the defaults (server date, zero budgets).
    void Mostrar();
    void HabilitarOpcionAnual();
    void btnMatrizClick();   // "Matriz de saldos iniciales"
    void btnGenerarClick();  // "Generar"

    QRadioButton *rbCero;
    QRadioButton *rbTraspaso;
    QRadioButton *rbAnual;
    QDateEdit *dtFecha;
    QComboBox *cbAnio;
    QPushButton *btnMatriz;
    QPushButton *btnGenerar;

private:
    void PrepararInicioPeriodo();
    int anio() const;

    Modulo &m_modulo;
    ServiciosPeriodo m_servicios;
    QGroupBox *m_opciones;
};

// The movements window's tab "Visor de periodos": the period starts of a year, the carry-over
// of the current period's figures and the change of the working period.
class PestanaVisorPeriodos : public QWidget
{
    Q_OBJECT
public:
    PestanaVisorPeriodos(Modulo &modulo, ServiciosPeriodo servicios, QWidget *parent = nullptr);

    void Mostrar();
    void ListarPeriodos();
    // A double click on a "MATRICIAL" row opens that year's matrix, read-only.
    void dbgPeriodosDblClick(int fila);
    void btnTraspasoClick();  // "Traspaso de saldos del periodo actual"
    void btnCambiarClick();   // "Cambiar de periodo"
    void btnRecalculoClick(); // "Recálculo de saldos de presupuestos"

    QComboBox *cbAnio;
    QTableView *dbgPeriodos;
    QPushButton *btnTraspaso;
    QPushButton *btnCambiar;
    QPushButton *btnRecalculo;
    ui::ModeloFilas *periodos() const { return m_periodos; }

private:
    int anio() const;
    void habilitarCambio();

    Modulo &m_modulo;
    ServiciosPeriodo m_servicios;
    ui::ModeloFilas *m_periodos;
};

// The year lists of both tabs: 2013 to five years after the current one, on `actual`.
void llenarAnios(QComboBox *combo, int actual);

} // namespace rq::presupuesto::periodos
