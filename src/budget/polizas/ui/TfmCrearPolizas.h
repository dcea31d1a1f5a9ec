#pragma once

#include "common/ui/VentanaModulo.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace rq {
class Modulo;
class Transaction;
}

namespace rq::presupuesto::polizas {

class TfmSeguimiento;

// "Creación de pólizas contables": writes the journal-entry file of the budget stages with
// its fiscal entries ("Polizas.txt") and the budget-movement file ("PolizasCuentas.txt") for a
// date range. It only reads, through one transaction kept from showing to closing.
class TfmCrearPolizas : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCrearPolizas(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmCrearPolizas() override;

    void FormShow() override;
    void FormClose() override;
    void Button1Click(); // "Examinar...": picks the journal-entry file
    void Button5Click(); // "Examinar...": picks the budget-movement file
    void Button2Click(); // "Iniciar": writes both files for the date range
    void Button3Click(); // "Cancelar": closes
    void Button4Click(); // "Ir a seguimiento de pólizas"

    // The window's read transaction (started when shown), which the follow-up window uses.
    Transaction &transaccion();

    QDateEdit *dtFechaIni;
    QDateEdit *dtFechaFin;
    QComboBox *dbcAgrupacionPol;
    QComboBox *dbcMoneda;
    QComboBox *dbcGuardarEn;
    QComboBox *dbcFormatoArchivo;
    QLineEdit *ePathPol;
    QLineEdit *ePathCta;
    QPushButton *Button1; // "Examinar..." beside ePathPol
    QPushButton *Button5; // "Examinar..." beside ePathCta
    QPushButton *Button2; // "Iniciar"
    QPushButton *Button3; // "Cancelar"
    QPushButton *Button4; // "Ir a seguimiento de pólizas"

private:
    QString examinar(const QString &actual);

    Modulo &m_modulo;
    std::unique_ptr<Transaction> m_tr;
    bool m_incluirImpuestos = false;
    std::function<TfmSeguimiento &()> m_seguimiento;
};

} // namespace rq::presupuesto::polizas
