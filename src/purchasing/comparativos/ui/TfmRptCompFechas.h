#pragma once

#include "common/ui/VentanaModulo.h"
#include "db/Transaction.h"
#include "purchasing/comparativos/Comparativos.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace rq {

class Modulo;

// "fmRptCompFechas": requests' delivery dates against their receipts, requisitions' creation
// against their authorisation. Each tab keeps its own filters; read only, in a transaction of
// its own from showing to "Salir".
class TfmRptCompFechas : public VentanaModulo
{
    Q_OBJECT
public:
    explicit TfmRptCompFechas(Modulo &modulo, QWidget *parent = nullptr);

    // The filters of one tab.
    struct Pestana
    {
        QComboBox *dblcFolio = nullptr;
        QRadioButton *rbTodosDoctos = nullptr;
        QRadioButton *rbUnDocto = nullptr;
        QRadioButton *rbTodosEstatus = nullptr;
        QRadioButton *rbUnEstatus = nullptr;
        QComboBox *cbEstatus = nullptr;
        QDateEdit *dtpFechaIni = nullptr;
        QDateEdit *dtpFechaFin = nullptr;
    };

    void FormShow() override;
    void FormClose() override;

    // "V" preview or "I" print of the tab shown.
    void Imprimir(const QString &modo);
    void btnSalirClick();
    // What the tab shown prints with.
    comparativos::FiltroFechas filtro(comparativos::TipoComparativoFechas tipo) const;
    comparativos::TipoComparativoFechas tipoActual() const;

    QTabWidget *pcFechas;
    Pestana cotizaciones;
    Pestana requisiciones;
    QRadioButton *rbFechaRequerida;
    QRadioButton *rbFechaEntrega;
    QPushButton *btnImprimir;
    QPushButton *btnVistaPrevia;
    QPushButton *btnSalir;

private:
    QWidget *crearPestana(Pestana &p, QWidget *extra);
    void abrirPestana(Pestana &p, QChar tipo);

    Transaction m_tr;
};

} // namespace rq
