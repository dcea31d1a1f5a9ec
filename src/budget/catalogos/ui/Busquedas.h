#pragma once

#include "budget/catalogos/ui/Comunes.h"
#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rq::catalogos {
class RejillaEditable;
}

namespace rq::presupuesto::catalogos {

class TfmCuentasCo;

// "Cuentas de mayor": picks a major account of the host's chart. `CuentaId` is the chosen
// account, 0 when none.
class TfmCtasMayor : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCtasMayor(QWidget *parent = nullptr);

    int CuentaId = 0;
    QLabel *lblLista;
    rq::catalogos::RejillaEditable *dbgCuentas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    TablaEditable &cuentas() { return *m_cuentas; }

    void FormShow() override;
    void btnAceptarClick();
    void btnCancelarClick();

private:
    Transaction m_tr;
    TablaEditable *m_cuentas;
};

// "Buscar cuenta contable": searches the host's accounts by number, in the sub-tree of
// `CuentaId` (0 the whole chart). "&Aceptar" leaves the chosen account in `CuentaId`.
class TfmBuscCtas : public QDialog
{
    Q_OBJECT
public:
    explicit TfmBuscCtas(QWidget *parent = nullptr);

    int CuentaId = 0;
    QLineEdit *eClave;
    QPushButton *btnBuscar;
    rq::catalogos::RejillaEditable *dbgCuentas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    QCheckBox *cbOrdenNombre;
    QPushButton *btnCuentasMayor;
    TablaEditable &cuentas() { return *m_cuentas; }
    TfmCtasMayor &fmCtasMayor();

    void FormShow();
    void btnBuscarClick();
    void cbOrdenNombreClick();
    void btnCuentasMayorClick();
    void DevolverSeleccion();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ArmarBusqueda();
    void reabrir();
    void EnfocarResultado();

    Transaction m_tr;
    TablaEditable *m_cuentas;
    TfmCtasMayor *m_fmCtasMayor = nullptr;
    QString m_orden = QStringLiteral("N");
    QString m_patron; // null until the first search
};

// "Seleccione una Cuenta Contable": the host's chart, from which a new binding starts
// (TfmCuentasCo in mode 1). Typing in the grid finds an account by its number; F4 opens
// the account search.
class TfmCuentasCo_Sel : public VentanaModulo
{
    Q_OBJECT
public:
    TfmCuentasCo_Sel(TfmCuentasCo &cuentasCo, QWidget *parent = nullptr);

    QLabel *lblTitulo;
    rq::catalogos::RejillaEditable *dbgCuentas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    TablaEditable &cuentas() { return *m_cuentas; }
    TfmBuscCtas &fmBuscCtas();
    // The typed text of the incremental search.
    const QString &textoBusqueda() const { return m_busqueda; }

    void FormShow() override;
    // F4: the account search, then the list on the account it chose.
    void BuscarCuenta();
    // A double click on the current row.
    void dbgCuentasDblClick();
    // One key typed in the grid.
    void teclaEnRejilla(int tecla, const QString &texto);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TfmCuentasCo &m_cuentasCo;
    Transaction m_tr;
    TablaEditable *m_cuentas;
    TfmBuscCtas *m_fmBuscCtas = nullptr;
    QString m_busqueda;
};

// What "Buscar número de cuenta" hands back to the expense window.
struct CuentaElegida
{
    int CuentaId = 0;
    int CentroCostoId = 0;
    int FondoId = 0;
    QString NombreCentroCostos;
    QString NombreFondo;
    QString CuentaPt;
};

// "Buscar número de cuenta": searches the budget accounts by number for the expense window,
// which sets the search text and receives the chosen account through `DevolverA`.
class TfmBuscCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TfmBuscCuentas(QWidget *parent = nullptr);

    QLineEdit *eClave;
    QCheckBox *cbMayusculas;
    QCheckBox *cbCualquierPosicion;
    QPushButton *btnBuscar;
    rq::catalogos::RejillaEditable *dbgCuentas;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    TablaEditable &cuentas() { return *m_cuentas; }

    std::function<void(const CuentaElegida &)> DevolverA;

    void FormShow();
    void ArmarBusqueda();
    void DevolverSeleccion();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void EnfocarResultado();

    Transaction m_tr;
    TablaEditable *m_cuentas;
};

} // namespace rq::presupuesto::catalogos
