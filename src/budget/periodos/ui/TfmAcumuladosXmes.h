#pragma once

#include "common/ui/VentanaModulo.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace rq {
class Modulo;
}

namespace rq::presupuesto::periodos {

// "Cálculo de acumulados por mes": the monthly snapshot of every budget account for a month
// and year, replacing the month's earlier one.
class TfmAcumuladosXmes : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmAcumuladosXmes(Modulo &modulo, QWidget *parent = nullptr);

    void FormShow() override;
    void btnAceptarClick();

    QSpinBox *eAnio;
    QComboBox *cbMes;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

private:
    Modulo &m_modulo;
};

} // namespace rq::presupuesto::periodos
