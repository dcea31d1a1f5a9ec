#pragma once

#include "shell/dialogos/PeriodoCaptura.h"
#include "common/ui/VentanaModulo.h"

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;

namespace rq {

class Database;

// "Cambiar período": the period in which documents may be captured, inside the budget period
// of the module window. Committed only by "Aceptar"; the caller then reloads the module
// window's capture period (CargarPeriodoCaptura).
class TfmCambioPerCap : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmCambioPerCap(QWidget *parent = nullptr);
    ~TfmCambioPerCap() override;

    QLabel *Label1; // "Indique el período habilitado para capturar "
    QLabel *Label2; // "documentos."
    QDateEdit *dtpFechaIni;
    QDateEdit *dtpFechaFin;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    void FormShow() override;
    void FormClose() override;
    void btnAceptarClick();
    void btnCancelarClick();

private:
    CambioPeriodoCaptura &periodo();

    std::unique_ptr<CambioPeriodoCaptura> m_periodo;
    Database *m_database = nullptr;
};

// The tool button "Cambiar período" of the module window: needs key 425; shows the window and
// reloads the capture period. True when a new period was stored.
bool CambiarPeriodoCaptura(TfmCambioPerCap &fmCambioPerCap);

} // namespace rq
