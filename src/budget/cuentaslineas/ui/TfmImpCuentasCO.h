#pragma once

#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rq {
class Modulo;
}

namespace rq::presupuesto::cuentaslineas {

// "Importación de Cuentas Contables": creates or updates budget accounts from a workbook in
// its own transaction, committed once after the whole sheet, and reports each row.
class TfmImpCuentasCO : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmImpCuentasCO(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmImpCuentasCO() override;

    void FormShow() override;
    void FormClose() override;
    void Button1Click();  // "...": picks the workbook
    void Button2Click();  // "Iniciar proceso": imports the workbook and reports each row
    void Button11Click(); // "Limpiar": clears the report

    QLineEdit *ePath2;
    QPlainTextEdit *mLayout;
    QPlainTextEdit *mErrores;
    QPushButton *Button1;  // "..." beside ePath2
    QPushButton *Button2;  // "Iniciar proceso"
    QPushButton *Button11; // "Limpiar"

private:
    Transaction trTrans;
};

} // namespace rq::presupuesto::cuentaslineas
