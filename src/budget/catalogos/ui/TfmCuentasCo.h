#pragma once

#include "budget/catalogos/ui/Comunes.h"
#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace rq::catalogos {
class RejillaEditable;
}

namespace rq::presupuesto::catalogos {

// "Cuentas contables": binds an account and the affectable accounts under it to a cost
// centre, with the account type and the seven stage accounts. Mode 1 binds a new account
// (its fund and cost centre are chosen here); mode 2 shows an existing binding, whose stage
// accounts and type "Actualizar" opens (its fund and cost centre stay).
class TfmCuentasCo : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCuentasCo(QWidget *parent = nullptr);
    ~TfmCuentasCo() override;

    // Mode 1 for the host account `cuentaId`: the first fund by name and its first cost
    // centre are shown, the stage edits empty. False (after the message) when it cannot be
    // read.
    bool NuevaAsignacion(int cuentaId);
    // Mode 2 for the budget account `cuentaCoAfecId`, read afresh. False (after its message)
    // for a title account or a row that is gone.
    bool AbrirCuenta(int cuentaCoAfecId);

    int ModoApertura = 1;

    BarraEditor barra;
    QLineEdit *eNoCuenta;
    QLineEdit *eNomCuenta;
    QComboBox *dblcFondo;
    QComboBox *dblcCentroCostos;
    QComboBox *dblcTipoCuenta; // first entry: no type
    QLineEdit *dbPorEjercer;
    QLineEdit *dbComprometido;
    QLineEdit *dbDevengado;
    QLineEdit *dbEjercido;
    QLineEdit *dbPagado;
    QLineEdit *dbPresAprobado;
    QLineEdit *dbPresModificado;
    QGroupBox *gbCtasAfect;
    rq::catalogos::RejillaEditable *dbgCtasAfect;
    TablaEditable &dsCtasAfect() { return *m_ctasAfect; }

    void FormClose() override;
    void dblcFondoChange();
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();

    // On closing: the account number, for the module window to find the row.
    std::function<void(const QString &cuentaPt)> AlCerrar;

private:
    QList<QLineEdit *> edicionesEtapa() const;
    bool iniciar(int cuentaId);
    void cargarCentros(int fondoId);
    void habilitar(bool listas, bool etapas);
    CuentasEtapa etapas() const;
    void mostrarEtapas(const CuentasEtapa &e);

    Transaction m_tr;
    TablaEditable *m_ctasAfect;
    std::optional<CuentaPresupuesto> m_original;
    // The bindings of the listed accounts when the window was shown: what it relies on.
    QList<CuentaPresupuesto> m_leidas;
};

} // namespace rq::presupuesto::catalogos
