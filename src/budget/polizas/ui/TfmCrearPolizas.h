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
    void Button1Click();
    void Button5Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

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
    QPushButton *Button1;
    QPushButton *Button5;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;

private:
    QString examinar(const QString &actual);

    Modulo &m_modulo;
    std::unique_ptr<Transaction> m_tr;
    bool m_incluirImpuestos = false;
    std::function<TfmSeguimiento &()> m_seguimiento;
};

} // namespace rq::presupuesto::polizas
