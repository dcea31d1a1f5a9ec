#pragma once

#include "purchasing/cotizaciones/Cotizacion.h"

#include <QDialog>
#include <QHash>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace rq {
class Modulo;
class ReportRunner;
namespace catalogos {
class RejillaEditable;
}
}

namespace rq::cotizaciones {

class TfmTotales;

// "Solicitud de Cotización": shows and edits one request for quotation (`Cotizacion` holds the
// document and its rules). Handlers read their widgets, call one rule and show what it answers
// through the dialog service. Tabs and controls whose features come later (authorisation,
// budget, three-supplier prices, custom fields, attachments, notices, orders, inventory
// documents, conversion) are present and disabled.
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
    void dbClaveProvExit();
    void dbNombreProvExit();
    void MostrarTotales();
    void Refrescar();

    QAction *boton(const QString &nombre) const { return m_botones.value(nombre); }
    QTabWidget *pcPrincipal() const { return m_tabs; }
    QLabel *lblEstado() const { return m_lblEstado; }
    catalogos::RejillaEditable *dbgArticulos() const { return m_dbgArticulos; }
    TfmTotales *fmTotales() const { return m_fmTotales; }

    // Called when the window closes (the module window refreshes its list on the id).
    std::function<void(int doctoRqId)> AlCerrar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *accion(const QString &nombre, const QString &texto, const QString &ayuda,
                    void (TfmCotizaciones::*manejador)());
    bool mostrar(const Resultado &r);
    void llenar(QComboBox *combo, const std::vector<Row> &filas, int actual);
    void guardarYRecargar(const QString &modoImpresion);
    void imprimir(const QString &modo);

    Cotizacion m_documento;
    ReportRunner *m_runner = nullptr;
    bool m_cerrando = false;
    QToolBar *m_tbBotonera = nullptr;
    QHash<QString, QAction *> m_botones;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_lblEstado = nullptr;
    QLineEdit *m_dbFolio = nullptr;
    QComboBox *m_dblcdFolio = nullptr;
    QDateEdit *m_dbFecha = nullptr;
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
    catalogos::RejillaEditable *m_dbgArticulos = nullptr;
    TfmTotales *m_fmTotales = nullptr;
};

} // namespace rq::cotizaciones
