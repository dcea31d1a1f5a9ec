#include "shell/dialogos/ui/TfmFiltros.h"

#include "platform/dialogs/DialogService.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rq {

namespace {

// Both pickers use this day/month/year format with a calendar popup.
QDateEdit *datePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    // "Every month" reaches back to the year 1000.
    picker->setMinimumDate(QDate(100, 1, 1));
    return picker;
}

} // namespace

TfmFiltros::TfmFiltros(QWidget *parent)
    : VentanaGuardarSalir(QStringLiteral("Periodo de la vista"),
                          QStringLiteral("Mostrar documentos"), QStringLiteral("Salir"), parent)
{
    rbPeriodo = new QRadioButton(QStringLiteral("Periodo:"), GroupBox1);
    rbTodos = new QRadioButton(QStringLiteral("Todos los meses"), GroupBox1);
    dtpFechaIni = datePicker(GroupBox1);
    dtpFechaFin = datePicker(GroupBox1);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(rbPeriodo);
    periodo->addWidget(dtpFechaIni);
    periodo->addWidget(new QLabel(QStringLiteral("al"), GroupBox1));
    periodo->addWidget(dtpFechaFin);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addLayout(periodo);
    group->addWidget(rbTodos);

    // clicked is emitted only by user clicks, not by setChecked, so FormShow does not reset the
    // dates through these handlers.
    connect(rbPeriodo, &QRadioButton::clicked, this, [this] { rbPeriodoClick(); });
    connect(rbTodos, &QRadioButton::clicked, this, [this] { rbTodosClick(); });
}

bool TfmFiltros::Editar(PeriodoVista &periodo)
{
    TipoFiltro = periodo.TipoFiltro;
    FechaIniFiltro = periodo.FechaIniFiltro;
    FechaFinFiltro = periodo.FechaFinFiltro;
    exec();
    if (Aceptado)
        periodo = PeriodoVista{TipoFiltro, FechaIniFiltro, FechaFinFiltro};
    return Aceptado;
}

void TfmFiltros::habilitarFechas(bool habilitar)
{
    dtpFechaIni->setEnabled(habilitar);
    dtpFechaFin->setEnabled(habilitar);
}

void TfmFiltros::FormShow()
{
    Aceptado = false;
    // rbPeriodo is checked first so that a type other than "T" ends with it selected. Under "T",
    // checking rbTodos then unchecks it, because both buttons sit in GroupBox1.
    rbPeriodo->setChecked(true);
    if (TipoFiltro == QStringLiteral("T")) {
        rbTodos->setChecked(true);
        habilitarFechas(false);
    } else {
        habilitarFechas(true);
        // Dates are set only for a period. Under "T" the pickers keep whatever they held before.
        dtpFechaIni->setDate(FechaIniFiltro);
        dtpFechaFin->setDate(FechaFinFiltro);
    }
}

void TfmFiltros::rbPeriodoClick()
{
    rbPeriodo->setChecked(true);
    habilitarFechas(true);
    // Choosing "Periodo:" starts both pickers on the current day, a one-day period.
    const QDate hoy = QDate::currentDate();
    dtpFechaIni->setDate(hoy);
    dtpFechaFin->setDate(hoy);
}

void TfmFiltros::rbTodosClick()
{
    rbTodos->setChecked(true);
    habilitarFechas(false);
}

void TfmFiltros::tbGuardarClick()
{
    QString mensaje;
    // When GuardarPeriodoVista refuses the choice it returns nothing and puts the reason in
    // mensaje.
    const std::optional<PeriodoVista> periodo = GuardarPeriodoVista(
        rbPeriodo->isChecked(), dtpFechaIni->date(), dtpFechaFin->date(), &mensaje);
    if (!periodo) {
        dialogs().information(mensaje);
        // The window stays open, and Aceptado stays false, so the user can correct the dates.
        return;
    }
    TipoFiltro = periodo->TipoFiltro;
    FechaIniFiltro = periodo->FechaIniFiltro;
    FechaFinFiltro = periodo->FechaFinFiltro;
    Aceptado = true;
    accept();
}

} // namespace rq
