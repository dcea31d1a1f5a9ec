#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace rq::catalogos {
class RejillaEditable;
}

namespace rq::presupuesto {
class TfmResumenPresupuestos;
}

namespace rq::cotizaciones {

class Cotizacion;

// The tab "Control Presupuestal" of the request window: the budget grid over the request's
// lines (bold for the lines authorised from an open order), the account lookup of its current
// row, the change of a row's authorisation, the check of the rows against the budget, and F5
// with the account's budget figures. Handlers call ControlPresupuestal and show what it
// answers; its messages and questions go through the dialog service.
class PestanaPresupuesto : public QWidget
{
    Q_OBJECT
public:
    // What the tab needs of the request window, given when the tab is made.
    struct Ventana
    {
        // The grid of the request's lines: the line current there limits what a budget row
        // allows.
        const catalogos::RejillaEditable *lineas = nullptr;
        // Shows the request again after a step of the rules.
        std::function<void()> Refrescar;
        // After a row's authorisation that asks for it: the request saved and read again, with
        // this tab shown on the row of the line `doctoRqDetId` (0: the first row).
        std::function<void(int doctoRqDetId)> GuardarTrasAutorizar;
    };

    // `documento` outlives the tab; the window takes the grid off it before the document goes
    // (dbgControlPresupuestal()->setTabla(nullptr)).
    PestanaPresupuesto(Cotizacion &documento, Ventana ventana, QWidget *parent = nullptr);

    // The accounts of the lookup, the current row's account and the budget columns, as the
    // request's state and the module's budgets allow.
    void Refrescar();
    // The article of the grid's current row (0 on none).
    int ArticuloActual() const;

    // ---- Handlers ----
    void tnaClick();
    void ToolButton7Click(); // "Validar renglones": each line against its account's balance
    // F5 on the budget grid; true when the key was it.
    bool dbgControlPresupuestalKeyDown(int key);
    void dblcCuentaCoCloseUp(int indice);
    // Leaving the account lookup empty takes the line's account away.
    void dblcCuentaCoExit();
    void MostrarColumnasPresupuesto();

    catalogos::RejillaEditable *dbgControlPresupuestal() const { return m_dbgControlPresupuestal; }
    QComboBox *dblcCuentaCo() const { return m_dblcCuentaCo; }
    presupuesto::TfmResumenPresupuestos *fmResumenPresupuestos() const
    {
        return m_fmResumenPresupuestos;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The account lookup on the current budget row's account.
    void mostrarCuentaActual();

    Cotizacion &m_documento;
    Ventana m_ventana;
    QComboBox *m_dblcCuentaCo = nullptr;
    QPushButton *m_tna = nullptr;
    QPushButton *m_toolButton7 = nullptr;
    catalogos::RejillaEditable *m_dbgControlPresupuestal = nullptr;
    presupuesto::TfmResumenPresupuestos *m_fmResumenPresupuestos = nullptr;
};

} // namespace rq::cotizaciones
