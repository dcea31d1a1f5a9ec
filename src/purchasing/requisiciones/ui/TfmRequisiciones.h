#pragma once

#include "purchasing/requisiciones/Requisicion.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QVBoxLayout;

namespace rq {

class Modulo;

// "Requisiciones": shows and edits one requisition (`Requisicion` holds the document and its
// rules). Opened modally from the module window's requisition list with `DoctoRqId` set on
// its document (0 for a new requisition); see AbrirRequisicion / NuevaRequisicion.
//
// Two places are left for pieces built elsewhere: the line grid (`pnlLineas`, which shows the
// stored lines read-only until a grid is set) and the custom-field frame
// (`sbDatosParticulares`). Commands whose windows do not exist yet (notifications, conversion
// to a request for quotation, inventory documents) stay visible and disabled until their
// pieces are given to the document.
class TfmRequisiciones : public QDialog
{
    Q_OBJECT
public:
    static const QString kCaption;

    explicit TfmRequisiciones(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmRequisiciones() override;

    Requisicion &documento() { return m_documento; }

    // The line grid takes the place of the read-only list of lines (the window keeps the
    // widget); give its document side with documento().setLineas().
    void setPanelLineas(QWidget *grid);
    // The custom-field frame goes inside the tab's scroll box (documento().setDatosParticulares).
    QScrollArea *sbDatosParticulares() const { return m_sbDatosParticulares; }

    // ---- Handlers (public so the module window and tests drive them) ----
    void FormShow();
    void tbGuardarClick();
    // After a refused save: the custom-field tab, on the required field left blank.
    void MostrarDatoFaltante();
    void ToolButton1Click(); // the "Guardar" icon: saves and reloads, the window stays open
    void tbCancelarModsClick();
    void tbActualizarClick();
    void tbCerrarClick();
    void tbCancelarClick();
    void tbImprimirClick();
    void tbVistaPrelimClick();
    void tbSalirClick();
    void cbAutorizacionClick(int nivel);
    void Button3Click(); // "Enviar solicitud": the notice of the level just granted
    void btnEnviarNotificacionClick();
    void btnConvertACotClick();
    void dblcRequisitanteExit(int indice);
    void dbFechaEnter();
    void dbgNotificacionesDblClick(int fila);
    // "Documentos relacionados": an inventory movement of the requisition, and the printing and
    // cancelling of the current related document.
    void bnGenerarMovInvClick();
    void Button1Click(); // "Cancelar": the selected related document, in the host
    void Button2Click(); // "Imprimir": the selected related document
    // The inventory documents, given by the module window; without them those buttons stay
    // disabled.
    void setInventario(DocumentosInventario *inventario) { m_inventario = inventario; }

    // Shows what the document holds.
    void Refrescar();

    // Widgets, for the module window's wiring and tests.
    QToolBar *tbBotonera() const { return m_tbBotonera; }
    QAction *boton(const QString &nombre) const;
    QTabWidget *pcPrincipal() const { return m_tabs; }
    QLabel *lblEstado() const { return m_lblEstado; }
    QLineEdit *dbFolio() const { return m_dbFolio; }
    QComboBox *dblcdFolio() const { return m_dblcdFolio; }
    QComboBox *dblcRequisitante() const { return m_dblcRequisitante; }
    QComboBox *dblcDepartamento() const { return m_dblcDepartamento; }
    QDateEdit *dbFecha() const { return m_dbFecha; }
    QPlainTextEdit *dbDescripcion() const { return m_dbDescripcion; }
    QCheckBox *cbAutorizacion1() const { return m_cbAutorizacion1; }
    QCheckBox *cbAutorizacion2() const { return m_cbAutorizacion2; }
    QGroupBox *gbNiveles() const { return m_gbNiveles; }
    QPushButton *btnEnviarSolicitud() const { return m_btnEnviarSolicitud; }
    QPushButton *btnEnviarNotificacion() const { return m_btnEnviarNotificacion; }
    QPushButton *btnConvertACot() const { return m_btnConvertACot; }
    QCheckBox *cbCotizarParcial() const { return m_cbCotizarParcial; }
    QTableWidget *dbgCotizaciones() const { return m_dbgCotizaciones; }
    QTableWidget *dbgDocumentos() const { return m_dbgDocumentos; }
    QTableWidget *dbgNotificaciones() const { return m_dbgNotificaciones; }
    QTableWidget *dbgArticulos() const { return m_dbgArticulos; }
    QList<QPushButton *> botonesInventario() const { return m_botonesInventario; }
    QStringList lineasDeAyuda() const;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Saves as "Guardar" does, then prints ("I") or previews ("V").
    void imprimir(const QString &modo);
    QAction *accion(const QString &nombre, const QString &texto, const QString &ayuda,
                    void (TfmRequisiciones::*manejador)());
    QWidget *construirGeneral();
    QWidget *construirRelacionados();
    QWidget *construirNotificaciones();
    void llenarCombo(QComboBox *combo, const std::vector<Row> &filas, const QString &columna,
                     int actual);
    void llenarLineas();
    void llenarRelacionados();
    // The related document's row chosen in the list; without one `aviso` says what to choose.
    const Row *documentoRelacionado(const QString &aviso);
    void llenarNotificaciones();
    DocumentoInventario documentoInventario();

    Requisicion m_documento;

    QToolBar *m_tbBotonera = nullptr;
    QHash<QString, QAction *> m_botones;
    QTabWidget *m_tabs = nullptr;
    QList<QLabel *> m_ayudas;
    QComboBox *m_dblcDepartamento = nullptr;
    QLabel *m_lblEstado = nullptr;
    QLineEdit *m_dbFolio = nullptr;
    QComboBox *m_dblcdFolio = nullptr;
    QDateEdit *m_dbFecha = nullptr;
    QComboBox *m_dblcRequisitante = nullptr;
    QPlainTextEdit *m_dbDescripcion = nullptr;
    QLabel *m_lblNotificado = nullptr;
    QPushButton *m_btnEnviarNotificacion = nullptr;
    QGroupBox *m_gbNiveles = nullptr;
    QCheckBox *m_cbAutorizacion1 = nullptr;
    QCheckBox *m_cbAutorizacion2 = nullptr;
    QLabel *m_lblAut1 = nullptr;
    QLabel *m_lblAut2 = nullptr;
    QLabel *m_lblFechaAut2 = nullptr;
    QGroupBox *m_gbPrioridad = nullptr;
    QComboBox *m_dblcPrioridad = nullptr;
    QComboBox *m_dblcClasificacion = nullptr;
    QLabel *m_lblClasificacion = nullptr;
    QPushButton *m_btnEnviarSolicitud = nullptr;
    QVBoxLayout *m_pnlLineas = nullptr;
    QTableWidget *m_dbgArticulos = nullptr;
    QTableWidget *m_dbgCotizaciones = nullptr;
    QPushButton *m_btnConvertACot = nullptr;
    QCheckBox *m_cbCotizarParcial = nullptr;
    QTableWidget *m_dbgDocumentos = nullptr;
    QList<QPushButton *> m_botonesInventario;
    DocumentosInventario *m_inventario = nullptr;
    QRadioButton *m_rbTraspaso = nullptr;
    QRadioButton *m_rbSalida = nullptr;
    QTableWidget *m_dbgNotificaciones = nullptr;
    QScrollArea *m_sbDatosParticulares = nullptr;
};

// The module window's "Abrir" and "Nuevo" on the requisitions view: the permission test
// (keys 110 / 111 with their messages; a new requisition on QZRQ_FOLIOS series needs one),
// then the window, modally. Returns false when refused.
bool AbrirRequisicion(TfmRequisiciones &ventana, int doctoRqId);
bool NuevaRequisicion(TfmRequisiciones &ventana);

// "Guardar" as the window does it: a save refused because the series chosen was renamed or
// removed meanwhile asks whether to save under the series offered now, and a yes saves again
// under it. False after the refusal's message, or when the user said no.
bool GuardarRequisicionPreguntando(Requisicion &documento);

} // namespace rq
