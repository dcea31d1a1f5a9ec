#pragma once

#include "purchasing/cotizaciones/RequisicionesLigadas.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rq {
class ReportRunner;
namespace catalogos {
class RejillaEditable;
}
namespace conversion {
class TfmCotizacionesAgregaReq;
}
namespace ordenes {
class TfmImpresionDocCM;
}
} // namespace rq

namespace rq::cotizaciones {

class Cotizacion;

// The tab "Documentos relacionados" of the request window: the requisitions quoted in the
// request and those still to quote (added to or taken from it), the purchase orders generated
// from it, the list of the host documents related to it, and the inventory movement with the
// printing and cancelling of a related document.
class PestanaDocumentos : public QWidget
{
    Q_OBJECT
public:
    // What the tab needs of the request window, given when the tab is made.
    struct Ventana
    {
        // The grid of the request's lines: a line being typed is handed to the request before
        // the work starts.
        catalogos::RejillaEditable *lineas = nullptr;
        // Shows the request again after a change made here.
        std::function<void()> Refrescar;
        // Closes the window (an inventory movement goes on in its own window).
        std::function<void()> Cerrar;
        // Whether the request's level box 1 or 2 is marked, as the window shows them.
        std::function<bool(int nivel)> NivelMarcado;
        // Shows the print window after an order run.
        std::function<void(ordenes::TfmImpresionDocCM &)> AbrirImpresionOC;
    };

    // `documento` outlives the tab.
    PestanaDocumentos(Cotizacion &documento, Ventana ventana, QWidget *parent = nullptr);

    void setReportRunner(ReportRunner *runner) { m_runner = runner; }
    // The inventory documents, given by the module window; without them those buttons stay
    // disabled.
    void setInventario(DocumentosInventario *inventario);

    // What every showing of the request starts with: the order date today, no folio typed,
    // partial orders as budgets require, whole requisitions, and the lists read again.
    void FormShow();
    // The lists as last read, the folio of the orders and what the request's state allows.
    void Refrescar();
    // Reads the tab's lists again and shows them.
    void MostrarDocumentosRelacionados();

    // ---- Handlers ----
    void btnAgregarClick(); // "Agregar a documento"
    void btnQuitarClick();  // "Quitar de documento"
    // A click on a title of the pending list: sorted by it, on its first row.
    void dbgReqsPendxCotTitleClick(int columna);
    // "Generar orden de compra": checks, closing question, save and reload, the units of the
    // run (all pending, or chosen in "Orden de compra parcial"), the run with its progress,
    // its message, and the print window on the last order.
    void btnGenOCmTotalClick();
    // An inventory movement of the request, and the printing and cancelling of the current
    // related document (an inventory document or a purchase order).
    void bnGenerarMovInvClick();
    void Button2Click(); // "Imprimir": the selected related document
    void Button3Click(); // "Cancelar": the selected related document, in the host

    RequisicionesLigadas &requisiciones() { return m_requisiciones; }
    conversion::TfmCotizacionesAgregaReq &fmCotizacionesAgregaReq();
    QTableWidget *dbgReqsCotizadas() const { return m_dbgReqsCotizadas; }
    QTableWidget *dbgReqsPendxCot() const { return m_dbgReqsPendxCot; }
    QTableWidget *dbgOrdenesRelCot() const { return m_dbgOrdenesRelCot; }
    QPushButton *btnAgregar() const { return m_btnAgregar; }
    QPushButton *btnQuitar() const { return m_btnQuitar; }
    QCheckBox *cbCotizarParcial() const { return m_cbCotizarParcial; }
    QDateEdit *dbFechaOC() const { return m_dbFechaOC; }
    QLineEdit *dbeFolioOcm() const { return m_dbeFolioOcm; }
    QCheckBox *cbOrdenarParcial() const { return m_cbOrdenarParcial; }
    QPushButton *btnGenOCmTotal() const { return m_btnGenOCmTotal; }

private:
    QWidget *crearRequisicionesLigadas();
    QWidget *crearOrdenesRelacionadas();
    void llenarRequisiciones();
    // The request read again after a step that saved or undid it, shown with its lists.
    void recargar();
    DocumentoInventario documentoInventario();
    // DOCUMENTO and FOLIO of the related document's row chosen in the list; without one
    // `aviso` says what to choose.
    std::optional<std::pair<QString, QString>> documentoRelacionado(const QString &aviso);

    Cotizacion &m_documento;
    Ventana m_ventana;
    RequisicionesLigadas m_requisiciones;
    ReportRunner *m_runner = nullptr;
    QTableWidget *m_dbgReqsCotizadas = nullptr;
    QTableWidget *m_dbgReqsPendxCot = nullptr;
    QTableWidget *m_dbgOrdenesRelCot = nullptr;
    QLabel *m_pieReqsCotizadas = nullptr;
    QLabel *m_pieReqsPendxCot = nullptr;
    QLabel *m_pieOrdenesRelCot = nullptr;
    QPushButton *m_btnAgregar = nullptr;
    QPushButton *m_btnQuitar = nullptr;
    QCheckBox *m_cbCotizarParcial = nullptr;
    QDateEdit *m_dbFechaOC = nullptr;
    QLabel *m_lblFolioOcm = nullptr;
    QLineEdit *m_dbeFolioOcm = nullptr;
    QCheckBox *m_cbOrdenarParcial = nullptr;
    QPushButton *m_btnGenOCmTotal = nullptr;
    QList<QPushButton *> m_botonesInventario;
    DocumentosInventario *m_inventario = nullptr;
    conversion::TfmCotizacionesAgregaReq *m_fmAgregaReq = nullptr;
    ordenes::TfmImpresionDocCM *m_fmImpresionDocCM = nullptr;
};

} // namespace rq::cotizaciones
