#pragma once

#include "budget/catalogos/ui/Comunes.h"
#include "db/Transaction.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace rq::presupuesto::catalogos {

// "Tipos de fondos": one fund. A new fund is editable at once; an existing one opens
// read-only until "Actualizar" (key 193). It leaves the idle auto-close alone.
class TfmTiposFondos : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTiposFondos(QWidget *parent = nullptr);

    // The fund to show; 0 for a new one. Read when the window is shown.
    void Abrir(int fondoId);

    BarraEditor barra;
    QLineEdit *eNombre;
    QLineEdit *eClave;

    void FormShow();
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();
    void done(int result) override;

    bool editando() const { return m_editando; }
    // On closing: the name in the edit, for the module window to find the row.
    std::function<void(const QString &nombre)> AlCerrar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void habilitar(bool editar);

    PiezasEditor m_piezas;
    Transaction m_tr;
    int m_id = 0;
    bool m_editando = false;
    std::optional<Fondo> m_original;
};

} // namespace rq::presupuesto::catalogos
