#pragma once

#include "common/ui/VentanaModulo.h"

class QDateEdit;
class QPushButton;

namespace rq {

// "Indique el Periodo para el Cubo": the period a cube analyses. Aceptado only after "Aceptar".
class TfmSolInfo : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmSolInfo(QWidget *parent = nullptr);

    void FormShow() override;
    void btnAceptarClick();
    void btnCancelarClick();

    QDateEdit *dbFechaIni;
    QDateEdit *dbFechaFin;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
};

} // namespace rq
