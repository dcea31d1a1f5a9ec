#pragma once

#include "shell/catalogos/Departamentos.h"

#include "common/ui/Barra.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace rq {

namespace catalogos {
class RejillaEditable;
}

// The department window ("Departamento"): general data with the folio series, authorised
// articles and article lines, budgets per year and the budget consultation. The caller sets
// the department (AbrirDepartamento) and shows it modally.
class TfmDepartamentos : public QDialog, public catalogos::BarraCatalogo
{
    Q_OBJECT
public:
    explicit TfmDepartamentos(QWidget *parent = nullptr);

    // The department to open; 0 (no row) for a new one.
    void AbrirDepartamento(int departamentoId);
    catalogos::Departamentos &departamentos() { return m_logica; }

    QTabWidget *PageControl1; // the tabs, "General" first
    // "General"
    QLineEdit *EditNombre;
    QLineEdit *EditMail;
    QLineEdit *EditClave;
    QCheckBox *cbActivo;
    QComboBox *cbAlmacen;
    QGroupBox *gbSeries;
    QLineEdit *EditSerieReq;
    QLineEdit *EditConsecReq;
    QLineEdit *EditSerieCot;
    QLineEdit *EditConsecCot;
    // "Artículos autorizados", "Líneas de artículos autorizadas"
    catalogos::RejillaEditable *dbgArticulos;
    catalogos::RejillaEditable *dbgLineas;
    // "Presupuestos"
    QLineEdit *EditEjercicio;
    QToolButton *btnEjercicioAnterior;
    QToolButton *btnEjercicioSiguiente;
    std::array<QLineEdit *, 12> EditPpto{};
    // "Consultar presupuesto"
    QLineEdit *EditEjercicioConsulta;
    QComboBox *cbMes;
    QPlainTextEdit *mDepartamento;
    QPushButton *btnMostrar;
    QLineEdit *EditEjercido;
    QLineEdit *EditPresupuesto;
    QLineEdit *EditVariacion;
    QLabel *lblConsultaNoDisponible;

    // Handlers, public so that tests drive them as the user would.
    void FormShow();
    void tbActualizarClick();
    void tbGuardarClick();
    void tbEliminarClick();
    void tbSalirClick();
    void btnEjercicioSiguienteClick();
    void btnEjercicioAnteriorClick();
    void ValidarEjercicio();
    void TabConsultarShow();
    void btnMostrarClick();

    void done(int result) override;

Q_SIGNALS:
    // The window closed: the module window refreshes its department list, re-applies its
    // saved sort and goes to the department named `nombreDepartamento`.
    void refrescarDepartamentos(const QString &nombreDepartamento);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *crearGeneral();
    QWidget *crearPresupuestos();
    QWidget *crearConsulta();
    void MostrarDatos();
    void MostrarPresupuesto();
    void LeerDatos();
    // Whether every month of the budget holds a number or nothing; otherwise the first that
    // does not is refused with its message and takes the focus, its text left as typed.
    bool PresupuestoCapturado();
    void HabilitarEdicion();

    catalogos::Departamentos m_logica;
};

} // namespace rq
