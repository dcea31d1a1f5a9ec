#pragma once

#include "budget/gastos/Gastos.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "common/ui/VentanaModulo.h"

#include <QPersistentModelIndex>
#include <QPointer>

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rq::catalogos {
class RejillaEditable;
}

namespace rq::presupuesto::catalogos {
class TfmBuscCuentas;
}

namespace rq::presupuesto::gastos {

class ColumnasFijas;

// "Registro y autorización de gastos": the expenses of a date range, their budget accounts
// and their authorisation. Each action tests its own key. The list's first eight columns stay
// in place while the others scroll; the account and the centre are edited in their cells: the
// account in a box with its search (F4 or the box's button), the centre in the list of budget
// accounts, shown in its three columns.
class TfmRegAutGastos : public VentanaModulo
{
    Q_OBJECT
public:
    // `buscarProveedor` is the supplier search of the dialog "Agregar gasto" (see
    // TfmAgregarGasto).
    TfmRegAutGastos(Modulo &modulo, BuscadorProveedor buscarProveedor, QWidget *parent = nullptr);
    ~TfmRegAutGastos() override;

    ControlGastos &control() { return m_control; }
    TfmAgregarGasto &fmAgregarGasto() { return *m_agregar; }
    catalogos::TfmBuscCuentas &fmBuscCuentas() { return *m_buscCuentas; }

    QDateEdit *dtFechaIni;
    QDateEdit *dtFechaFin;
    QPushButton *btnAbrir;
    QPushButton *btnAgregar;
    QPushButton *Button1;                      // "Generar pólizas contables"
    rq::catalogos::RejillaEditable *wwDBGrid1; // the expenses between the two dates
    // The cell editors, while open on the current row (null otherwise): the account box with
    // its search button, and the budget-account list of the centre.
    QPointer<QLineEdit> dbCuenta;
    QPointer<QAction> btnBuscarCuenta;
    QPointer<QComboBox> dbcCuentaCoAfec;
    // The view that keeps the first columns in place.
    ColumnasFijas *columnasFijas() const { return m_fijas; }
    QPushButton *btnEliminar;
    QPushButton *btnDesautorizar;
    QPushButton *btnAutorizar;
    QToolButton *tbGuardar;
    QToolButton *ToolButton2; // the save icon, no caption
    QToolButton *ToolButton1; // "Cancelar y salir"

    void FormShow() override;
    void FormClose() override;
    void btnAbrirClick();
    void btnAgregarClick();
    // "Generar pólizas contables": the journal-entry file of the authorised expenses listed.
    void Button1Click();
    void btnAutorizarClick();
    void btnDesautorizarClick();
    void btnEliminarClick();
    void tbGuardarClick();
    void ToolButton2Click(); // the save icon: saves the list without closing
    void ToolButton1Click(); // "Cancelar y salir": closes, dropping what was not saved
    // Opens the account box, or the centre's list, in the current row's cell; false when the
    // row allows no change.
    bool EditarCuenta();
    bool EditarCentro();
    // Whether the account box, or the centre's list, is open in the current row's cell.
    bool CuentaAbierta();
    bool CentroAbierto();
    // F4 or the search button of the account box (which it opens first when needed); an
    // account chosen goes on the row at once, a search closed without one leaves the box as
    // it was.
    void BuscarCuenta();
    // Leaving the account box; false keeps the focus there.
    bool dbCuentaExit();
    // Before a save or an action: the account box left through its check (a button of the
    // tool bar takes no focus from it), then the pending row posted; false when either was
    // refused, with the box or the row left as they are.
    bool TerminarCaptura();
    void dbcCuentaCoAfecCloseUp(int indice);
    // Wiring of the cell editors the grid's delegate makes.
    QWidget *CrearEditorCuenta(QWidget *parent, const QModelIndex &celda);
    QWidget *CrearEditorCentro(QWidget *parent, const QModelIndex &celda);
    // True while the account search is open: the box losing the focus to it is not leaving.
    bool buscandoCuenta() const { return m_buscandoCuenta; }
    void ClickTitulo(int columna);
    int filaActual() const;
    void irAFila(int fila);

private:
    void filaCambiada();
    void mostrar(const Respuesta &r);
    bool editarColumna(const QString &campo);
    // The editor open in the current row's cell of `campo`, null when none.
    QWidget *editorEn(const QString &campo);
    void cerrarEditores();
    void cerrarEditor(QWidget *editor, const QPersistentModelIndex &celda);
    // An action of the buttons below the list: the pending edit posted, the checks (a refusal
    // or the question), then the work after a yes, and the list on the row it returns.
    void accion(const std::function<Respuesta(int)> &revisar,
                const std::function<Respuesta(int &)> &hacer);

    ControlGastos m_control;
    TfmAgregarGasto *m_agregar;
    catalogos::TfmBuscCuentas *m_buscCuentas;
    ColumnasFijas *m_fijas = nullptr;
    // The cells the editors were opened on: a list read again takes its editors away.
    QPersistentModelIndex m_celdaCuenta;
    QPersistentModelIndex m_celdaCentro;
    bool m_buscandoCuenta = false;
};

} // namespace rq::presupuesto::gastos
