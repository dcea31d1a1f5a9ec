#pragma once

#include "common/ui/VentanaModulo.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rq {
class Transaction;
}

namespace rq::presupuesto::polizas {

// "Seguimiento de pólizas": the document chain of one request for quotation (its lines, the
// order lines, receipts, purchases and payments reached from them) in the colours of the
// budget stage each reaches. Reads through the journal-entry window's transaction.
class TfmSeguimiento : public VentanaModulo
{
    Q_OBJECT
public:
    TfmSeguimiento(std::function<Transaction &()> transaccion, QWidget *parent = nullptr);

    void FormShow() override;
    void eFolioExit();
    void Button2Click(); // "Buscar": the chain of the request whose folio is typed

    QLineEdit *eFolio;
    QPushButton *Button2; // "Buscar"
    QTableWidget *dbgSeguimiento;
    QPushButton *Button1; // "Aceptar": closes

private:
    void mostrarCadena(int cotizacionId);

    std::function<Transaction &()> m_transaccion;
};

} // namespace rq::presupuesto::polizas
