#pragma once

#include "budget/catalogos/ui/Comunes.h"
#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rq::presupuesto::catalogos {

// "Centros de costos": one cost centre with its fund and accounting department. A new centre
// is editable at once; an existing one opens read-only until "Actualizar" (key 183).
class TfmCentrosCostos : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCentrosCostos(QWidget *parent = nullptr);

    // The centre to show; 0 for a new one. Read when the window is shown.
    void Abrir(int centroCostoId);

    BarraEditor barra;
    QLineEdit *eNombre;
    QLineEdit *eClave;
    QComboBox *dblcTipoFondo;
    QLabel *lblDeptoCo;
    QComboBox *dbDeptoCo; // first entry: no department

    void FormShow() override;
    void FormClose() override;
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();

    bool editando() const { return m_editando; }
    // On closing: the name in the edit, for the module window to find the row.
    std::function<void(const QString &nombre)> AlCerrar;

private:
    void habilitar(bool editar);
    void cargarListas();

    PiezasEditor m_piezas;
    Transaction m_tr;
    int m_id = 0;
    bool m_editando = false;
    std::optional<CentroCosto> m_original;
};

} // namespace rq::presupuesto::catalogos
