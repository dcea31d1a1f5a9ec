#pragma once

#include "budget/gastos/Gastos.h"
#include "common/ui/VentanaModulo.h"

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

class TfmAgregarGasto;

// "Registro y autorización de gastos": the expenses of a date range, their budget accounts
// and their authorisation. Each action tests its own key.
class TfmRegAutGastos : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmRegAutGastos(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmRegAutGastos() override;

    ControlGastos &control() { return m_control; }
    TfmAgregarGasto &fmAgregarGasto() { return *m_agregar; }
    catalogos::TfmBuscCuentas &fmBuscCuentas() { return *m_buscCuentas; }

    QDateEdit *dtFechaIni;
    QDateEdit *dtFechaFin;
    QPushButton *btnAbrir;
    QPushButton *btnAgregar;
    QPushButton *Button1;
    rq::catalogos::RejillaEditable *wwDBGrid1;
    QLineEdit *dbCuenta;
    QToolButton *btnBuscarCuenta;
    QComboBox *dbcCuentaCoAfec;
    QPushButton *btnEliminar;
    QPushButton *btnDesautorizar;
    QPushButton *btnAutorizar;
    QToolButton *tbGuardar;
    QToolButton *ToolButton2;
    QToolButton *ToolButton1;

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
    void ToolButton2Click();
    void ToolButton1Click();
    // F4 or the search button of the account box.
    void BuscarCuenta();
    // Leaving the account box; false keeps the focus there.
    bool dbCuentaExit();
    void dbcCuentaCoAfecCloseUp(int indice);
    void ClickTitulo(int columna);
    int filaActual() const;
    void irAFila(int fila);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void filaCambiada();
    void recargarCuentas();
    void mostrar(const Respuesta &r);
    // An action of the buttons below the list: the pending edit posted, the checks (a refusal
    // or the question), then the work after a yes, and the list on the row it returns.
    void accion(const std::function<Respuesta(int)> &revisar,
                const std::function<Respuesta(int &)> &hacer);

    ControlGastos m_control;
    TfmAgregarGasto *m_agregar;
    catalogos::TfmBuscCuentas *m_buscCuentas;
};

} // namespace rq::presupuesto::gastos
