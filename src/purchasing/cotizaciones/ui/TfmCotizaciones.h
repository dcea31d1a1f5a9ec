#pragma once

#include "purchasing/autorizacion/AutorizacionCotizacion.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/RequisicionesLigadas.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include "purchasing/documentos/PiezasDocumento.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"

#include <QDialog>
#include <QFont>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace rq {
class MarcoDatosParticulares;
class Modulo;
class ReportRunner;
namespace notificaciones {
class ListaNotificaciones;
class PaginaDocumentosLigados;
} // namespace notificaciones
namespace catalogos {
class RejillaEditable;
}
namespace conversion {
class TfmCotizacionesAgregaReq;
}
} // namespace rq

namespace rq::presupuesto {
class TfmIPresupuesto;
class TfmResumenPresupuestos;
} // namespace rq::presupuesto

namespace rq::autorizacion {
class TfmInfoAutNivelRen;
}

namespace rq::ordenes {
class TfmImpresionDocCM;
}

namespace rq::cotizaciones {

class TfmTotales;
class DelegadoLineas;
class PestanaPrecios;

// "Solicitud de Cotización": shows and edits one request for quotation (`Cotizacion` holds the
// document and its rules). Handlers read their widgets, call one rule and show what it answers
// through the dialog service. Tabs and controls whose features come later (custom fields,
// attachments, notices, inventory documents) are present and disabled.
class TfmCotizaciones : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmCotizaciones(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmCotizaciones() override;

    Cotizacion &documento() { return m_documento; }
    void setReportRunner(ReportRunner *runner) { m_runner = runner; }

    // Opens `doctoRqId` (0: a new request) modally.
    void Abrir(int doctoRqId);

    // ---- Handlers ----
    void FormShow();
    void tbGuardarClick();
    void ToolButton1Click();
    void tbActualizarClick();
    void tbCerrarClick();
    void tbCancelarClick();
    void tbImprimirClick();
    void tbVistaPrelimClick();
    void tbSalirClick();
    void dblcRequisitanteExit();
    // Entering the date picker: without key 405 it turns read-only, says why and moves on to
    // the requester.
    void dbdtpFechaEnter();
    void dbClaveProvExit();
    void dbNombreProvExit();
    // F4 or the edit's button: the supplier search by key or by name with the edit's text;
    // the choice goes into the edit and its exit rule runs.
    void dbClaveProvCustomDlg();
    void dbNombreProvCustomDlg();
    void MostrarTotales();
    void Refrescar();
    // The authorisation levels of the requisition and of the request: box, user, date and time.
    void MostrarNiveles();
    // The request's total under the lines.
    void MostrarTotal();
    // "Generar orden de compra": checks, closing question, save and reload, the units of the
    // run (all pending, or chosen in "Orden de compra parcial"), the run with its progress,
    // its message, and the print window on the last order.
    void btnGenOCmTotalClick();
    // Shows the print window after a run; unset, it is shown modally.
    std::function<void(ordenes::TfmImpresionDocCM &)> AbrirImpresionOC;

    // ---- Tab "Documentos relacionados": inventory documents ----
    // An inventory movement of the request, and the printing and cancelling of the current
    // related document (an inventory document or a purchase order).
    void bnGenerarMovInvClick();
    void Button2Click(); // "Imprimir documento"
    void Button3Click(); // "Cancelar documento"
    // The inventory documents, given by the module window; without them those buttons stay
    // disabled.
    void setInventario(DocumentosInventario *inventario);

    // ---- Tab "Documentos relacionados": the requisitions of the request ----
    // Reads the tab's lists again and shows them.
    void MostrarDocumentosRelacionados();
    void btnAgregarClick(); // "Agregar a documento"
    void btnQuitarClick();  // "Quitar de documento"
    // A click on a title of the pending list: sorted by it, on its first row.
    void dbgReqsPendxCotTitleClick(int columna);
    RequisicionesLigadas &requisiciones() { return m_requisiciones; }
    QTableWidget *dbgReqsCotizadas() const { return m_dbgReqsCotizadas; }
    QTableWidget *dbgReqsPendxCot() const { return m_dbgReqsPendxCot; }
    QTableWidget *dbgOrdenesRelCot() const { return m_dbgOrdenesRelCot; }
    QPushButton *btnAgregar() const { return m_btnAgregar; }
    QPushButton *btnQuitar() const { return m_btnQuitar; }
    QCheckBox *cbCotizarParcial() const { return m_cbCotizarParcial; }
    conversion::TfmCotizacionesAgregaReq &fmCotizacionesAgregaReq();

    // ---- The line grid ----
    // F4 or a cell editor's button on the key, name or line-supplier column: the search with
    // the cell's text; the choice is handed to the line as if typed (its exit rule runs).
    void BuscarEnColumna(int columna);
    // F9, F6, F2 and F4 on the grid; true when the key was one of them.
    bool dbgArticulosKeyDown(int key);
    void dbgArticulosDblClick();
    // The font a line is drawn with (bold for a line of an open order).
    QFont fuenteRenglon(int fila);
    void Modificarartculo1Click();
    void Nuevoartculo1Click();
    // F6 opens the unit-budget window of the budget subsystem (set when the window is made;
    // tests may replace it).
    std::function<void(const busquedas::ParametrosPresuUnids &)> abrirResumenPresuUnids;

    // ---- Tab "Cotización a 3 proveedores" ----
    PestanaPrecios *tsPrecios() const { return m_tsPrecios; }

    // ---- Authorisation (header levels, lines, open orders) ----
    autorizacion::AutorizacionCotizacion &autorizacion() { return m_autorizacion; }
    // The press and the release of a header level box (1 or 2).
    void cbAutorizacionMouseDown(int nivel);
    void cbAutorizacionMouseUp(int nivel);
    void Button1Click();
    void Button4Click();
    void bgDerechoItems0Click();
    void bgDerechoItems1Click();
    // MostrarNotificacion: the notice after a level ("nC1", "nC2") or a line ("nRC1"), through
    // the notification window when its preferences ask for it; then the list is read again.
    std::function<void(const QString &clave)> MostrarNotificacion;
    // The notification window, shown for the request (the program's single instance).
    std::function<void(const SolicitudNotificacion &)> AbrirNotificacion;
    notificaciones::ListaNotificaciones *listaNotificaciones() const
    {
        return m_listaNotificaciones;
    }
    notificaciones::PaginaDocumentosLigados *documentosLigados() const
    {
        return m_documentosLigados;
    }
    QScrollArea *ScrollBox1() const { return m_scrollBox1; }

    // ---- Budget tab ----
    void tnaClick();
    void ToolButton7Click();
    // F5 on the budget grid; true when the key was it.
    bool dbgControlPresupuestalKeyDown(int key);
    void dblcCuentaCoCloseUp(int indice);
    // Leaving the account lookup empty takes the line's account away.
    void dblcCuentaCoExit();
    void MostrarColumnasPresupuesto();
    QCheckBox *cbAutorizacionCot() const { return m_cbAutorizacionCot; }
    QCheckBox *cbAutorizacionCot2() const { return m_cbAutorizacionCot2; }
    QPushButton *Button1() const { return m_btnAutRenglon; }
    QPushButton *Button4() const { return m_btnEnviarSolicitud; }
    catalogos::RejillaEditable *dbgControlPresupuestal() const { return m_dbgControlPresupuestal; }
    QComboBox *dblcCuentaCo() const { return m_dblcCuentaCo; }
    presupuesto::TfmIPresupuesto *fmIPresupuesto() const { return m_fmIPresupuesto; }
    presupuesto::TfmResumenPresupuestos *fmResumenPresupuestos() const
    {
        return m_fmResumenPresupuestos;
    }
    autorizacion::TfmInfoAutNivelRen *fmInfoAutNivelRen() const { return m_fmInfoAutNivelRen; }

    QLineEdit *dbClaveProv() const { return m_dbClaveProv; }
    QLineEdit *dbNombreProv() const { return m_dbNombreProv; }
    QComboBox *dblcRequisitante() const { return m_dblcRequisitante; }
    QComboBox *dblcdFolio() const { return m_dblcdFolio; }
    QLineEdit *dbFolio() const { return m_dbFolio; }
    QDateEdit *dbFecha() const { return m_dbFecha; }
    QDateEdit *dbFechaEntrega() const { return m_dbFechaEntrega; }
    QLabel *lblTotal() const { return m_lblTotal; }
    QPlainTextEdit *dbDescripcion() const { return m_dbDescripcion; }
    QMenu *pmArticulos() const { return m_pmArticulos; }
    // The controls of features still to come, which stay disabled.
    const QList<QWidget *> &controlesPendientes() const { return m_pendientes; }

    QAction *boton(const QString &nombre) const { return m_botones.value(nombre); }
    QTabWidget *pcPrincipal() const { return m_tabs; }
    QLabel *lblEstado() const { return m_lblEstado; }
    catalogos::RejillaEditable *dbgArticulos() const { return m_dbgArticulos; }
    TfmTotales *fmTotales() const { return m_fmTotales; }
    QDateEdit *dbFechaOC() const { return m_dbFechaOC; }
    QLineEdit *dbeFolioOcm() const { return m_dbeFolioOcm; }
    QCheckBox *cbOrdenarParcial() const { return m_cbOrdenarParcial; }
    QPushButton *btnGenOCmTotal() const { return m_btnGenOCmTotal; }

    // Called when the window closes (the module window refreshes its list on the id).
    std::function<void(int doctoRqId)> AlCerrar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *accion(const QString &nombre, const QString &texto, const QString &ayuda,
                    void (TfmCotizaciones::*manejador)());
    bool mostrar(const Resultado &r);
    void llenar(QComboBox *combo, const std::vector<Row> &filas, int actual);
    void guardarYRecargar(const QString &modoImpresion);
    void imprimir(const QString &modo);
    void buscarProveedorCabecera(bool porClave);
    // What the window shows of one authorisation level.
    struct NivelMostrado
    {
        QCheckBox *caja = nullptr;
        QLineEdit *usuario = nullptr;
        QLabel *etiquetaFecha = nullptr;
        QLineEdit *fecha = nullptr;
    };
    void filaNivel(QGridLayout *grid, int fila, QCheckBox *caja, NivelMostrado &nivel);
    // The pop-up menu "Modificar artículo" / "Nuevo artículo" on a grid.
    void menuArticulos(QAbstractItemView *rejilla);
    // The account lookup on the current budget row's account.
    void mostrarCuentaActual();
    QWidget *crearGeneral();
    void crearPaginasPendientes();
    void crearPaginasNotificaciones(Modulo &modulo);
    void mostrarNotificacion(const QString &clave);
    QWidget *crearControlPresupuestal();
    void conectarAutorizacion();
    // After an authorisation step that asks for it: save, reload, back on the line.
    void guardarTrasAutorizar(int doctoRqDetId, bool rejillaPresupuesto);
    QWidget *crearRequisicionesLigadas();
    QWidget *crearOrdenesRelacionadas();
    QWidget *crearPrecios();
    // The line of the prices grid's current row becomes the current line of the lines grid,
    // whose keys and pop-up menu the prices grid shares.
    void seguirLineaDePrecios();
    DocumentoInventario documentoInventario();
    // DOCUMENTO and FOLIO of the current related document; empty when none.
    // DOCUMENTO and FOLIO of the related document's row chosen in the list; without one
    // `aviso` says what to choose.
    std::optional<std::pair<QString, QString>> documentoRelacionado(const QString &aviso);
    void llenarRequisiciones();
    template <typename W>
    W *pendiente(W *control)
    {
        control->setEnabled(false);
        m_pendientes << control;
        return control;
    }

    Cotizacion m_documento;
    autorizacion::AutorizacionCotizacion m_autorizacion{m_documento};
    bool m_presionado[2] = {false, false};
    QCheckBox *m_cbAutorizacionCot = nullptr;
    QCheckBox *m_cbAutorizacionCot2 = nullptr;
    catalogos::RejillaEditable *m_dbgControlPresupuestal = nullptr;
    QComboBox *m_dblcCuentaCo = nullptr;
    QPushButton *m_tna = nullptr;
    QPushButton *m_toolButton7 = nullptr;
    QWidget *m_tabPresupuesto = nullptr;
    presupuesto::TfmIPresupuesto *m_fmIPresupuesto = nullptr;
    presupuesto::TfmResumenPresupuestos *m_fmResumenPresupuestos = nullptr;
    autorizacion::TfmInfoAutNivelRen *m_fmInfoAutNivelRen = nullptr;
    RequisicionesLigadas m_requisiciones{m_documento};
    ReportRunner *m_runner = nullptr;
    bool m_cerrando = false;
    // While a search window is up, the edit that opened it does not run its exit rule.
    bool m_buscando = false;
    QToolBar *m_tbBotonera = nullptr;
    QHash<QString, QAction *> m_botones;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_lblEstado = nullptr;
    QLineEdit *m_dbFolio = nullptr;
    QComboBox *m_dblcdFolio = nullptr;
    QDateEdit *m_dbFecha = nullptr;
    QDateEdit *m_dbFechaEntrega = nullptr;
    QFormLayout *m_formaDerecha = nullptr;
    QHBoxLayout *m_filaProveedor = nullptr;
    NivelMostrado m_nivelesReq[2];
    NivelMostrado m_nivelesCot[2];
    QLabel *m_lblTotal = nullptr;
    QComboBox *m_dblcRequisitante = nullptr;
    QLineEdit *m_dbClaveProv = nullptr;
    QLineEdit *m_dbNombreProv = nullptr;
    QComboBox *m_dblcCondPago = nullptr;
    QComboBox *m_dblcAlmacen = nullptr;
    QComboBox *m_dblcMoneda = nullptr;
    QComboBox *m_dbPrioridad = nullptr;
    QComboBox *m_dbClasif = nullptr;
    QLabel *m_lblClasif = nullptr;
    QPlainTextEdit *m_dbDescripcion = nullptr;
    QGroupBox *m_gbNivelesReq = nullptr;
    QGroupBox *m_gbNivelesCot = nullptr;
    QPushButton *m_btnAutRenglon = nullptr;
    QPushButton *m_btnEnviarSolicitud = nullptr;
    QPushButton *m_btnOrdenesAbiertas = nullptr;
    catalogos::RejillaEditable *m_dbgArticulos = nullptr;
    DelegadoLineas *m_delegado = nullptr;
    QMenu *m_pmArticulos = nullptr;
    TfmTotales *m_fmTotales = nullptr;
    QDateEdit *m_dbFechaOC = nullptr;
    QLabel *m_lblFolioOcm = nullptr;
    QLineEdit *m_dbeFolioOcm = nullptr;
    QCheckBox *m_cbOrdenarParcial = nullptr;
    QPushButton *m_btnGenOCmTotal = nullptr;
    ordenes::TfmImpresionDocCM *m_fmImpresionDocCM = nullptr;
    PestanaPrecios *m_tsPrecios = nullptr;
    QList<QWidget *> m_pendientes;
    QTableWidget *m_dbgReqsCotizadas = nullptr;
    QTableWidget *m_dbgReqsPendxCot = nullptr;
    QTableWidget *m_dbgOrdenesRelCot = nullptr;
    QLabel *m_pieReqsCotizadas = nullptr;
    QLabel *m_pieReqsPendxCot = nullptr;
    QLabel *m_pieOrdenesRelCot = nullptr;
    QPushButton *m_btnAgregar = nullptr;
    QPushButton *m_btnQuitar = nullptr;
    QCheckBox *m_cbCotizarParcial = nullptr;
    conversion::TfmCotizacionesAgregaReq *m_fmAgregaReq = nullptr;
    DocumentosInventario *m_inventario = nullptr;
    QList<QPushButton *> m_botonesInventario;
    notificaciones::ListaNotificaciones *m_listaNotificaciones = nullptr;
    QScrollArea *m_scrollBox1 = nullptr;
    std::unique_ptr<MarcoDatosParticulares> m_datosParticulares;
    notificaciones::PaginaDocumentosLigados *m_documentosLigados = nullptr;
};

} // namespace rq::cotizaciones
