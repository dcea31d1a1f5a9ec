#pragma once

#include "budget/movimientos/ReglasMovimientos.h"
#include "budget/periodos/ui/PestanasPeriodo.h"
#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace rq {
class Modulo;
namespace ui {
class ModeloFilas;
class PieRejilla;
} // namespace ui
} // namespace rq

namespace rq::presupuesto::movimientos {

class TfmModifMovtos;

// A budget account chosen from the window's list (every budget account with its host account,
// cost centre and fund): its number in a list, its name and "centre / fund" beside it.
class CuentaElegida : public QWidget
{
    Q_OBJECT
public:
    explicit CuentaElegida(QWidget *parent = nullptr);
    void cargar(const std::vector<Row> &cuentas);
    // No account chosen.
    void limpiar();
    ParCuenta par() const;
    QComboBox *cbCuenta;
    QLabel *lblNombre;
    QLabel *lblCentro;

Q_SIGNALS:
    void elegida();

private:
    void mostrar();
    const std::vector<Row> *m_cuentas = nullptr;
};

// "Movimientos" ("Registro de movimientos"): new movements, their edit, cancellation and
// consultation, and the period tabs. The window's transaction is restarted by every tab when
// it is shown and after every save; saves commit it.
class TfmMovimientos : public VentanaModulo
{
    Q_OBJECT
public:
    TfmMovimientos(Modulo &modulo, periodos::ServiciosPeriodo servicios,
                   QWidget *parent = nullptr);
    ~TfmMovimientos() override;

    void FormShow() override;
    void FormClose() override;

    // "Nuevo"
    void ReiniciarNuevo();
    void cbTipoChange();
    void tbGuardarClick();
    void tbCancelarClick();
    // "Modificar" and "Cancelar"
    void ListarMovimientosPeriodo(QTableView *rejilla);
    void btnModificarClick();
    void dbgModificarDblClick(int fila);
    void btnCancelarMovimientoClick();
    // "Consultar"
    void MostrarMovimientosCuenta();
    void dbgConsultaDblClick(int fila);
    void MostrarSolicitudes();

    QTabWidget *pcMovimientos;
    // "Nuevo"
    QComboBox *cbTipo;
    QDateEdit *dtFecha;
    QLabel *lblOrigen;
    CuentaElegida *cuentaOrigen;
    QLineEdit *eImporte;
    QLabel *lblSaldoOrigen;
    QLabel *lblDestino;
    CuentaElegida *cuentaDestino;
    QLabel *lblSaldoDestino;
    QPlainTextEdit *Memo1; // "Descripción:"
    QPushButton *btnGuardar;
    QPushButton *btnCancelar;
    // "Modificar"
    CuentaElegida *cuentaModificar;
    QTableView *dbgModificar;
    QPushButton *btnModificar;
    // "Cancelar"
    CuentaElegida *cuentaCancelar;
    QTableView *dbgCancelar;
    QPushButton *btnCancelarMovimiento;
    // "Consultar"
    CuentaElegida *cuentaConsulta;
    QDateEdit *dtConsultaIni;
    QDateEdit *dtConsultaFin;
    QRadioButton *rbTodosTipos;
    QRadioButton *rbUnTipo;
    QComboBox *cbTipoConsulta;
    QTableView *dbgConsulta;
    QTableWidget *pieConsulta;
    QLabel *lblSaldoFinal;
    QLabel *lblComprometido;
    QLabel *lblEjercido;
    QLabel *lblDevengado;
    QLabel *lblPagado;
    QDateEdit *dtSolicitudesDel;
    QDateEdit *dtSolicitudesAl;
    QTableView *dbgSolicitudes;
    // The period tabs.
    periodos::PestanaInicioPeriodo *tsInicioPeriodo;
    periodos::PestanaVisorPeriodos *tsVisorPeriodos;

    ui::PieRejilla *pie() const { return m_pie.get(); }
    TfmModifMovtos *modifMovtos() const { return m_modif; }

private:
    QWidget *crearNuevo();
    QWidget *crearLista(CuentaElegida *&cuenta, QTableView *&rejilla, QPushButton *&boton,
                        const QString &textoBoton);
    QWidget *crearConsulta();
    void pestanaMostrada(int indice);
    void AbrirListasCuentas();
    void mostrarSaldo(CuentaElegida *cuenta, QLabel *saldo);
    Periodo periodo() const;
    // Key 419, then the edit window; true when it saved.
    bool modificar(const Row &fila);
    // A double click on a row: key 419 and the row's date inside the period, then the edit
    // window; false when refused.
    bool modificarEnPeriodo(const Row &fila);
    const Row *filaActual(QTableView *rejilla) const;

    Modulo &m_modulo;
    Transaction m_tr;
    std::vector<Row> m_cuentas;
    QList<TipoMovimiento> m_tipos;
    TfmModifMovtos *m_modif;
    std::unique_ptr<ui::PieRejilla> m_pie;
    QList<QWidget *> m_controlesOrigen;
    QList<QWidget *> m_controlesDestino;
};

} // namespace rq::presupuesto::movimientos
