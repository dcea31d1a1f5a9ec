#pragma once

#include "budget/catalogos/ui/Comunes.h"
#include "db/Transaction.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace rq::presupuesto::catalogos {

// "Tipos de cuentas": one account type. Its two edits stay enabled; a new type starts when
// the user types into the empty window. It leaves the idle auto-close alone.
class TfmTiposCuentas : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTiposCuentas(QWidget *parent = nullptr);

    // The type to show; 0 for a new one. Read when the window is shown.
    void Abrir(int tipoCuentaId);

    BarraEditor barra;
    QLineEdit *eNombre;
    QLineEdit *eClave;

    void FormShow();
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();
    void done(int result) override;

    // On closing: the name in the edit, for the module window to find the row.
    std::function<void(const QString &nombre)> AlCerrar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PiezasEditor m_piezas;
    Transaction m_tr;
    int m_id = 0;
    std::optional<TipoCuenta> m_original;
};

} // namespace rq::presupuesto::catalogos
