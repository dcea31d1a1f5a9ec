#pragma once

#include "purchasing/autorizacion/AutorizacionCotizacion.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/RequisicionesLigadas.h"
#include "purchasing/cotizaciones/ui/PestanaDocumentos.h"
#include "purchasing/cotizaciones/ui/PestanaPresupuesto.h"
#include "purchasing/cotizaciones/ui/RejillaLineas.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "purchasing/requisiciones/DetalleRequisicion.h"

#include <QDialog>
#include <QFont>
#include <QHash>

#include <functional>
#include <memory>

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
class PestanaPrecios;

// "Solicitud de Cotización": shows and edits one request for quotation (`Cotizacion` holds the
// document and its rules). Handlers read their widgets, call one rule and show what it answers
// through the dialog service. The window holds the header, the tool bar, the save, print and
// close commands and the authorisation; the lines grid (RejillaLineas) and the tabs
// "Documentos relacionados" (PestanaDocumentos), "Cotización a 3 proveedores"
// (PestanaPrecios) and "Control Presupuestal" (PestanaPresupuesto) are classes of their own,
// made with what they need of the request and the window. The window's members named after
// their handlers and controls lead to them, for the module window and the tests.
class TfmCotizaciones : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmCotizaciones(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmCotizaciones() override;

    Cotizacion &documento() { return m_documento; }
    void setReportRunner(ReportRunner *runner)
    {
        m_runner = runner;
        m_tsDocumentos->setReportRunner(runner);
    }

    // Opens `doctoRqId` (0: a new request) modally.
    void Abrir(int doctoRqId);

    // ---- Handlers ----
    void FormShow();
    void tbGuardarClick();
    void ToolButton1Click(); // "Guardar y continuar": saves and reloads, the window stays open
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
    // Shows the print window after an order run; unset, it is shown modally.
    std::function<void(ordenes::TfmImpresionDocCM &)> AbrirImpresionOC;

    // ---- Tab "Documentos relacionados" (PestanaDocumentos) ----
    PestanaDocumentos *tsDocumentos() const { return m_tsDocumentos; }
    void btnGenOCmTotalClick() { m_tsDocumentos->btnGenOCmTotalClick(); }
    void bnGenerarMovInvClick() { m_tsDocumentos->bnGenerarMovInvClick(); }
    void Button2Click() { m_tsDocumentos->Button2Click(); } // "Imprimir" (related document)
    void Button3Click() { m_tsDocumentos->Button3Click(); } // "Cancelar" (related document)
    void setInventario(DocumentosInventario *inventario)
    {
        m_tsDocumentos->setInventario(inventario);
    }
    void MostrarDocumentosRelacionados() { m_tsDocumentos->MostrarDocumentosRelacionados(); }
    void btnAgregarClick() { m_tsDocumentos->btnAgregarClick(); }
    void btnQuitarClick() { m_tsDocumentos->btnQuitarClick(); }
    void dbgReqsPendxCotTitleClick(int columna)
    {
        m_tsDocumentos->dbgReqsPendxCotTitleClick(columna);
    }
    RequisicionesLigadas &requisiciones() { return m_tsDocumentos->requisiciones(); }
    QTableWidget *dbgReqsCotizadas() const { return m_tsDocumentos->dbgReqsCotizadas(); }
    QTableWidget *dbgReqsPendxCot() const { return m_tsDocumentos->dbgReqsPendxCot(); }
    QTableWidget *dbgOrdenesRelCot() const { return m_tsDocumentos->dbgOrdenesRelCot(); }
    QPushButton *btnAgregar() const { return m_tsDocumentos->btnAgregar(); }
    QPushButton *btnQuitar() const { return m_tsDocumentos->btnQuitar(); }
    QCheckBox *cbCotizarParcial() const { return m_tsDocumentos->cbCotizarParcial(); }
    conversion::TfmCotizacionesAgregaReq &fmCotizacionesAgregaReq()
    {
        return m_tsDocumentos->fmCotizacionesAgregaReq();
    }
    QDateEdit *dbFechaOC() const { return m_tsDocumentos->dbFechaOC(); }
    QLineEdit *dbeFolioOcm() const { return m_tsDocumentos->dbeFolioOcm(); }
    QCheckBox *cbOrdenarParcial() const { return m_tsDocumentos->cbOrdenarParcial(); }
    QPushButton *btnGenOCmTotal() const { return m_tsDocumentos->btnGenOCmTotal(); }

    // ---- The line grid (RejillaLineas) ----
    RejillaLineas *dbgArticulos() const { return m_dbgArticulos; }
    bool dbgArticulosKeyDown(int key) { return m_dbgArticulos->dbgArticulosKeyDown(key); }
    QFont fuenteRenglon(int fila) { return m_dbgArticulos->fuenteRenglon(fila); }
    void dbgArticulosDblClick() { m_dbgArticulos->dbgArticulosDblClick(); }
    // The pop-up menu the lines, prices and budget grids share: the article of the current
    // row of the grid whose tab is shown.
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
    void Button1Click();         // "Cambiar Autorización del renglón" of the current line
    void Button4Click();         // "Enviar solicitud": the notice of the level just granted
    void bgDerechoItems0Click(); // "Autorizar artículos en órdenes abiertas"
    void bgDerechoItems1Click(); // "Notas adicionales" of the current line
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
    QScrollArea *ScrollBox1() const { return m_scrollBox1; } // "Datos particulares" values

    QCheckBox *cbAutorizacionCot() const { return m_cbAutorizacionCot; }
    QCheckBox *cbAutorizacionCot2() const { return m_cbAutorizacionCot2; }
    QPushButton *Button1() const { return m_btnAutRenglon; }      // see Button1Click
    QPushButton *Button4() const { return m_btnEnviarSolicitud; } // "Enviar solicitud"
    presupuesto::TfmIPresupuesto *fmIPresupuesto() const { return m_fmIPresupuesto; }
    autorizacion::TfmInfoAutNivelRen *fmInfoAutNivelRen() const
    {
        return m_dbgArticulos->fmInfoAutNivelRen();
    }

    // ---- Tab "Control Presupuestal" (PestanaPresupuesto) ----
    PestanaPresupuesto *tsPresupuesto() const { return m_tsPresupuesto; }
    void tnaClick() { m_tsPresupuesto->tnaClick(); }
    void ToolButton7Click() { m_tsPresupuesto->ToolButton7Click(); } // "Validar renglones"
    bool dbgControlPresupuestalKeyDown(int key)
    {
        return m_tsPresupuesto->dbgControlPresupuestalKeyDown(key);
    }
    catalogos::RejillaEditable *dbgControlPresupuestal() const
    {
        return m_tsPresupuesto->dbgControlPresupuestal();
    }
    QComboBox *dblcCuentaCo() const { return m_tsPresupuesto->dblcCuentaCo(); }
    presupuesto::TfmResumenPresupuestos *fmResumenPresupuestos() const
    {
        return m_tsPresupuesto->fmResumenPresupuestos();
    }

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
    TfmTotales *fmTotales() const { return m_fmTotales; }

    // Called when the window closes (the module window refreshes its list on the id).
    std::function<void(int doctoRqId)> AlCerrar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *accion(const QString &nombre, const QString &texto, const QString &ayuda,
                    void (TfmCotizaciones::*manejador)());
    bool mostrar(const ResultadoReglaCotizacion &r);
    void llenar(QComboBox *combo, const std::vector<Row> &filas, int actual);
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
    QWidget *crearGeneral();
    void crearPaginas();
    void crearPaginasNotificaciones(Modulo &modulo);
    void mostrarNotificacion(const QString &clave);
    void conectarAutorizacion();
    // After an authorisation step that asks for it: save, reload, back on the line.
    void guardarTrasAutorizar(int doctoRqDetId, bool rejillaPresupuesto);
    QWidget *crearPrecios();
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
    PestanaPresupuesto *m_tsPresupuesto = nullptr;
    presupuesto::TfmIPresupuesto *m_fmIPresupuesto = nullptr;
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
    RejillaLineas *m_dbgArticulos = nullptr;
    QMenu *m_pmArticulos = nullptr;
    TfmTotales *m_fmTotales = nullptr;
    PestanaDocumentos *m_tsDocumentos = nullptr;
    PestanaPrecios *m_tsPrecios = nullptr;
    QList<QWidget *> m_pendientes;
    notificaciones::ListaNotificaciones *m_listaNotificaciones = nullptr;
    QScrollArea *m_scrollBox1 = nullptr;
    std::unique_ptr<MarcoDatosParticulares> m_datosParticulares;
    notificaciones::PaginaDocumentosLigados *m_documentosLigados = nullptr;
};

} // namespace rq::cotizaciones
