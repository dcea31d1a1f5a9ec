#pragma once

#include "db/Transaction.h"
#include "shell/preferencias/Preferencias.h"
#include "shell/preferencias/SeriesFolios.h"

#include <QDialog>

#include <array>
#include <functional>
#include <map>

class QRect;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace rq {

class Modulo;

// "Preferencias del módulo": every key of QZRQ_PREFER_MOD on three tabs, created with its
// default when missing as the window opens; the document series of QZRQ_FOLIOS; the mail test;
// and, after a save, the module window reconfigured. Everything it writes stays in its own
// transaction until "Guardar" commits it; "Cancelar" (or closing the window) drops it.
// Opened modally by the module window for holders of key "0".
class TfmPreferencias : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPreferencias(Modulo &modulo, QWidget *parent = nullptr);
    ~TfmPreferencias() override;

    // Data of the first cell of a series row: its type ("R"/"C") and FOLIO_ID (-1 until posted).
    static constexpr int kRolTipo = Qt::UserRole;
    static constexpr int kRolFolioId = Qt::UserRole + 1;

    // What the module window does after a successful save, called in this order. Unset ones
    // are skipped; ConfigurarCierreAut and ConfigurarNotificacionesAut default to the module
    // state's.
    std::function<void()> ConfigurarListas;
    std::function<void(bool habilitar)> MostrarPresupuestos;
    std::function<void()> ConfigurarCierreAut;
    std::function<void()> ConfigurarNotificacionesAut;
    // The workstation's passphrase for the mail password; defaults to the settings file's.
    std::function<QString()> claveCifrado;

    Transaction trTrans;

    QToolBar *tbBotonera;
    QAction *tbGuardar;
    QAction *tbCancelar;
    QTabWidget *pgPreferencias;

    // Tab "Requisiciones".
    QRadioButton *rbFolioManual;
    QRadioButton *rbFolioAutomatico;
    QComboBox *cbSerieOcm;
    QCheckBox *cbOC1, *cbOC2, *cbOC3, *cbAceptarSinExis;
    QRadioButton *rbTraspaso;
    QRadioButton *rbSalida;
    QComboBox *cbConceptoSalida;
    QTableWidget *dbgSeries;
    QCheckBox *cbActivSerieDepto;
    QLineEdit *EditRuta, *EditRutaArchivos;
    QCheckBox *cbA1, *cbA2, *cbA3, *cbA4, *cbA5;
    QLineEdit *EditRen1;
    QCheckBox *cbR1, *cbR2, *cbR3, *cbR4, *cbR5, *cbR6;
    QCheckBox *cbCL1, *cbCL2;
    QCheckBox *cbProvDetalle;
    QComboBox *cbCostoCompra, *cbDecimalesUsar;
    QCheckBox *cbCierreAut;
    QLineEdit *EditMinCierre;
    QPlainTextEdit *MemoDescRq, *MemoDescSc;
    struct ControlesRecordatorio
    {
        QCheckBox *activo;
        QLineEdit *horas;
        QPlainTextEdit *correos;
        QPlainTextEdit *mensaje;
        QCheckBox *consolidar;
    };
    std::array<ControlesRecordatorio, 2> recordatorios;
    QCheckBox *cbActPreDep;
    QComboBox *cbPreDepOpcEjercido;
    QCheckBox *cbActPreUsu;
    struct ControlesFueraDeRango
    {
        QCheckBox *activo;
        QPlainTextEdit *correos;
        QPlainTextEdit *mensaje;
    };
    std::array<ControlesFueraDeRango, 2> fueraDeRango;

    // Tab "Presupuestos gubernamentales".
    QCheckBox *cbHabPresupuestos;
    QLineEdit *EditSubprograma, *EditOficio, *EditClase;
    QCheckBox *cbIncImpuesto;
    QComboBox *cbPermTraspCentros, *cbPermTraspFondos;
    QCheckBox *cbActivarAutPresupAutom;
    QComboBox *cbCrearPolFiscales, *cbTipoPoliza;

    // Tab "Notificaciones".
    QLineEdit *EditServidor, *EditCorreo, *EditContrasenia, *EditPuerto;
    QCheckBox *cbSSL, *cbTLS;
    QPushButton *Button1;                          // "Probar conexión"
    std::array<QCheckBox *, 6> cbNotificaciones;   // nR1, nR2, nC1, nC2, nRC1, nR3
    std::array<QLineEdit *, 6> EditNotificaciones; // enR1 ... enR3
    QPlainTextEdit *MemoMensajeNReq;

    // Opens showing the first tab's whole width within `disponible` (the screen's area).
    void AjustarTamano(const QRect &disponible);

    // Handlers.
    void FormShow();
    void tbGuardarClick();
    void tbCancelarClick();
    void Button1Click(); // "Probar conexión": tests the mail settings typed on the tab
    // The series grid: a new row (posted when left), the current row deleted, the pending row
    // posted (false, with its message shown, when refused).
    void insertarSerie();
    void eliminarSerie();
    bool publicarSerie();
    // An hours edit of a reminder level (0 or 1) was left.
    void EditHorasExit(int nivel);
    void cbHabPresupuestosClick();
    void cbProvDetalleClick();
    void cbCierreAutClick();
    void cbActPreDepClick();
    void cbA4Click();

    preferencias::FormularioPreferencias leerFormulario() const;
    void mostrarFormulario(const preferencias::FormularioPreferencias &f);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *construirRequisiciones();
    QWidget *construirPresupuestos();
    QWidget *construirNotificaciones();
    void cargarCatalogos();
    void cargarSeries();
    void aplicarDependencias();
    void marcarPendiente(int fila);
    void enfocar(QWidget *control);

    Modulo &m_modulo;
    std::vector<preferencias::TipoPoliza> m_tiposPolizas;
    bool m_contraseniaModificada = false;
    bool m_contraseniaLegible = true;
    bool m_cargando = false;
    int m_filaPendiente = -1;
    // What the keys held when the window opened: the save writes only what changed since.
    preferencias::PreferenciasLeidas m_leidas;
    // Each series row as it was read or last posted, by FOLIO_ID.
    std::map<int, preferencias::DatosSerie> m_seriesLeidas;
};

} // namespace rq
