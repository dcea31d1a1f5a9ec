#pragma once

#include "purchasing/cancelacion/CancelacionMasiva.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace rq {
class Modulo;
}

namespace rq::seguimiento {
class TfmLocReq;
}

namespace rq::cancelacion {

// "Cancelación y cierre masivo de solicitudes de cotización": the requisitions not cancelled
// (optionally of a period) and, under the current one, its open requests for quotation, whose
// "Estatus" the user sets to "Cancelado" or "Cerrado"; "Aplicar todos los cambios realizados"
// applies every change at once and reports the requests refused; closing loses what was not
// applied. `abrirCotizacion` shows a request in its window (a double click on it).
class TfmCanMasiva : public QDialog
{
    Q_OBJECT
public:
    TfmCanMasiva(Modulo &modulo, std::function<void(int doctoRqId)> abrirCotizacion,
                 QWidget *parent = nullptr);
    ~TfmCanMasiva() override;

    enum ColumnaCotizacion {
        colFecha,
        colFolio,
        colProveedor,
        colRequisitante,
        colDescripcion,
        colEstatus,
    };

    QCheckBox *chkActivarFiltro() const { return m_chkActivar; }
    QDateEdit *dtpDe() const { return m_dtpDe; }
    QDateEdit *dtpAl() const { return m_dtpAl; }
    QPushButton *btnMostrar() const { return m_btnMostrar; }
    QTableWidget *gridRequisiciones() const { return m_gridReq; }
    QTableWidget *gridCotizaciones() const { return m_gridCot; }
    // The "Estatus" drop-down of a request row.
    QComboBox *estatusDe(int fila) const;
    seguimiento::TfmLocReq &locReq();
    CancelacionMasiva &cancelacion() { return m_cancelacion; }

    void FormShow();
    void chkActivarFiltroClick();
    void btnMostrarClick() { LeerRequisiciones(); }
    // F3 on the requisitions: the requisition of a folio.
    void LocalizarRequisicion();
    // Positions the requisition list on a folio; nothing happens when it is not listed.
    void PosicionarFolio(const QString &folio);
    void gridCotizacionesDblClick();
    void btnAplicarClick();
    void btnSalirClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void LeerRequisiciones(int posicionarEn = 0);
    void LeerCotizaciones();

    Modulo &m_modulo;
    CancelacionMasiva m_cancelacion;
    std::function<void(int)> m_abrirCotizacion;
    seguimiento::TfmLocReq *m_locReq = nullptr;
    QCheckBox *m_chkActivar = nullptr;
    QDateEdit *m_dtpDe = nullptr;
    QDateEdit *m_dtpAl = nullptr;
    QPushButton *m_btnMostrar = nullptr;
    QTableWidget *m_gridReq = nullptr;
    QTableWidget *m_gridCot = nullptr;
    std::vector<Row> m_requisiciones;
    std::vector<Row> m_cotizaciones;
};

} // namespace rq::cancelacion
