/*
 * Asks for a year and a month and runs AcumularMes on them in one transaction. EdicionAnio keeps
 * its text as typed and reads it as a year from 0 to 3000 only when asked; leaving the field and
 * pressing Aceptar both refuse any other text with kAnioIncorrecto. FormShow fills the year from
 * the server's date and picks the first month. btnAceptarClick asks for confirmation, calculates
 * under a wait cursor, commits, reports, then closes the dialog with accept.
 */
#include "budget/periodos/ui/TfmAcumuladosXmes.h"

#include "budget/periodos/PeriodosPresupuesto.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/ui/LimiteCaracteres.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace rq::presupuesto::periodos {

namespace {

// Shared by the arrows (stepBy, stepEnabled) and by anio(): moving a bound also moves which typed
// years are taken.
constexpr int kAnioMinimo = 0;
constexpr int kAnioMaximo = 3000;

} // namespace

EdicionAnio::EdicionAnio(QWidget *parent)
    : QAbstractSpinBox(parent)
{}

void EdicionAnio::setValue(int anio)
{
    lineEdit()->setText(QString::number(anio));
}

std::optional<int> EdicionAnio::entero() const
{
    bool esEntero = false;
    // toInt takes a leading sign and fails on anything else, a number too large for int included:
    // "+2025" gives 2025, "2 025" nullopt.
    const int valor = text().trimmed().toInt(&esEntero);
    return esEntero ? std::optional<int>(valor) : std::nullopt;
}

std::optional<int> EdicionAnio::anio() const
{
    // The years the arrows reach are the only ones taken: the calculation has no other.
    const std::optional<int> valor = entero();
    return valor && *valor >= kAnioMinimo && *valor <= kAnioMaximo ? valor : std::nullopt;
}

void EdicionAnio::stepBy(int pasos)
{
    // A whole number beyond the years steps back into them.
    const std::optional<int> actual = entero();
    // With no whole number the arrows do nothing; stepEnabled has already disabled them.
    if (!actual)
        return;
    // E.g. "-7" and one step up: clamp(-6, 0, 3000) gives 0.
    setValue(std::clamp(*actual + pasos, kAnioMinimo, kAnioMaximo));
    selectAll();
}

QValidator::State EdicionAnio::validate(QString &input, int &) const
{
    // Typing stops one character past the longest year ("+3000"), where the text can no
    // longer be one; anything shorter stays as typed.
    return input.trimmed().size() > 6 ? QValidator::Invalid : QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled EdicionAnio::stepEnabled() const
{
    const std::optional<int> actual = entero();
    StepEnabled pasos = StepNone;
    // E.g. "3000" allows only down, "0" only up, "abc" neither.
    if (actual && *actual < kAnioMaximo)
        pasos |= StepUpEnabled;
    if (actual && *actual > kAnioMinimo)
        pasos |= StepDownEnabled;
    return pasos;
}

TfmAcumuladosXmes::TfmAcumuladosXmes(Modulo &modulo, QWidget *parent)
    : VentanaModulo(parent)
    , m_modulo(modulo)
{
    setObjectName(QStringLiteral("fmAcumuladosXmes"));
    setWindowTitle(QStringLiteral("Cálculo de acumulados por mes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Esta opción calcula el acumulado de los importes de las cuentas por mes.")));
    auto *campos = new QFormLayout;
    eAnio = new EdicionAnio;
    // Leaving the year for the month with a text that is no year is refused as "Aceptar"
    // refuses it, the text kept.
    rechazarAlSalir(eAnio, [this] {
        if (eAnio->anio())
            return false;
        dialogs().warning(kAnioIncorrecto);
        return true;
    });
    campos->addRow(QStringLiteral("Año:"), eAnio);
    cbMes = new QComboBox;
    for (int m = 0; m < kNombresMes.size(); ++m)
        cbMes->addItem(kNombresMes.at(m), m + 1);
    campos->addRow(QStringLiteral("Mes:"), cbMes);
    layout->addLayout(campos);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmAcumuladosXmes::FormShow()
{
    QDate hoy = QDate::currentDate();
    try {
        // Opened only to read the server's time, never committed.
        Transaction tr(m_modulo.IBDatabase1);
        hoy = FechaHoraServidor(tr).date();
    } catch (const DbError &) {
        // The workstation's date stands in; the calculation itself reports a lost server.
    }
    eAnio->setValue(hoy.year());
    cbMes->setCurrentIndex(0);
}

void TfmAcumuladosXmes::btnAceptarClick()
{
    const std::optional<int> leido = eAnio->anio();
    if (!leido) {
        dialogs().warning(kAnioIncorrecto);
        // Nothing runs: the field regains focus with its text selected for retyping.
        eAnio->setFocus();
        eAnio->selectAll();
        return;
    }
    const int anio = *leido;
    const int mes = cbMes->currentData().toInt();
    if (!dialogs().question(PreguntaAcumulados(mes, anio)))
        return;
    std::optional<DbError> falla;
    {
        WaitCursor espera;
        Transaction tr(m_modulo.IBDatabase1);
        try {
            AcumularMes(tr, mes, anio);
            // Reached only when AcumularMes returned; a DbError from it or from the commit lands
            // in falla.
            tr.commit();
        } catch (const DbError &e) {
            falla = e;
        }
    }
    if (falla)
        avisarError(*falla, {kErrorAcumulados, {}, true});
    else
        dialogs().information(kCalculoCorrecto);
    // The dialog closes after a failure as well as after success.
    accept();
}

} // namespace rq::presupuesto::periodos
