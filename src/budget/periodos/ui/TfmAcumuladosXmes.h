#pragma once

#include "common/ui/VentanaModulo.h"

#include <QAbstractSpinBox>

#include <optional>

class QComboBox;
class QPushButton;

namespace rq {
class Modulo;
}

namespace rq::presupuesto::periodos {

// The year with its up-down arrows. What is typed stays as typed (a spin box of numbers would
// drop a "." and turn "20.25" into 2025); the arrows step a year from 0 to 3000, and only
// those years are taken.
class EdicionAnio : public QAbstractSpinBox
{
public:
    explicit EdicionAnio(QWidget *parent = nullptr);
    void setValue(int anio);
    // The trimmed text as a year from 0 to 3000; nullopt when it is none ("20.25", "2,025",
    // "", "-1", "3001").
    std::optional<int> anio() const;
    void stepBy(int pasos) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The trimmed text as any whole number.
    std::optional<int> entero() const;
};

// "Cálculo de acumulados por mes": the monthly snapshot of every budget account for a month
// and year, replacing the month's earlier one.
class TfmAcumuladosXmes : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmAcumuladosXmes(Modulo &modulo, QWidget *parent = nullptr);

    void FormShow() override;
    void btnAceptarClick();

    EdicionAnio *eAnio;
    QComboBox *cbMes;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

private:
    Modulo &m_modulo;
};

} // namespace rq::presupuesto::periodos
