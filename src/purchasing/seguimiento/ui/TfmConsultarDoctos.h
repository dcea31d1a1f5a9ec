#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/seguimiento/ConsultaDoctos.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rq {
class Modulo;
}

namespace rq::seguimiento {

// "Documentos" ("Seguimiento de requisiciones"): the lines of the chosen requisitions, under
// the current one the request lines made from it, under the current request line the lines of
// its article in the request's purchase orders, with colour marks for authorisations, orders
// and receipts. Read only, in one read transaction from showing to "Salir".
class TfmConsultarDoctos : public QDialog
{
    Q_OBJECT
public:
    explicit TfmConsultarDoctos(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmConsultarDoctos() override;

    QRadioButton *rbTodos() const { return m_rbTodos; }
    QRadioButton *rbAgrupados() const { return m_rbAgrupados; }
    QRadioButton *rbUnDocumento() const { return m_rbUnDocumento; }
    QCheckBox *chkRequisitante() const { return m_chkRequisitante; }
    QCheckBox *chkDepartamento() const { return m_chkDepartamento; }
    QComboBox *cbRequisitante() const { return m_cbRequisitante; }
    QComboBox *cbDepartamento() const { return m_cbDepartamento; }
    QComboBox *cbRequisicion() const { return m_cbRequisicion; }
    QComboBox *cbEstatus() const { return m_cbEstatus; }
    QTableWidget *gridRequisicion() const { return m_gridReq; }
    QTableWidget *gridCotizacion() const { return m_gridCot; }
    QTableWidget *gridOrden() const { return m_gridOrd; }

    void FormShow();
    void btnConsultarClick();
    // F5 on a list: the current row's summary as the list's hint, shown at the mouse (moved
    // onto the list when it is outside).
    void MostrarResumenFila(QTableWidget *grid);
    // A click on a title of the requisition lines: sorted in memory by that column, descending
    // first, then each click the other way.
    void TituloRequisicionClick(int columna);
    void btnSalirClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void cerrarConsulta();
    void ActualizarControles();
    void LlenarRequisiciones();
    void RequisicionCambiada();
    void CotizacionCambiada();

    Modulo &m_modulo;
    Transaction m_trConsulta;
    QRadioButton *m_rbTodos = nullptr;
    QRadioButton *m_rbAgrupados = nullptr;
    QRadioButton *m_rbUnDocumento = nullptr;
    QCheckBox *m_chkRequisitante = nullptr;
    QCheckBox *m_chkDepartamento = nullptr;
    QComboBox *m_cbRequisitante = nullptr;
    QComboBox *m_cbDepartamento = nullptr;
    QComboBox *m_cbRequisicion = nullptr;
    QComboBox *m_cbEstatus = nullptr;
    QTableWidget *m_gridReq = nullptr;
    QTableWidget *m_gridCot = nullptr;
    QTableWidget *m_gridOrd = nullptr;
    std::vector<Row> m_filasReq;
    std::vector<Row> m_filasCot;
    std::vector<Row> m_filasOrd;
    // 0 before the first title click since showing, then 1 descending, 2 ascending.
    int m_orden = 0;
};

} // namespace rq::seguimiento
