#include "budget/periodos/ui/TfmAcumuladosXmes.h"

#include "budget/periodos/PeriodosPresupuesto.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace rq::presupuesto::periodos {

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
    eAnio = new QSpinBox;
    eAnio->setRange(0, 3000);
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
    bool esNumero = false;
    const int anio = eAnio->cleanText().trimmed().toInt(&esNumero);
    if (!esNumero) {
        dialogs().warning(kAnioIncorrecto);
        return;
    }
    const int mes = cbMes->currentData().toInt();
    if (!dialogs().question(PreguntaAcumulados(mes, anio)))
        return;
    std::optional<DbError> falla;
    {
        WaitCursor espera;
        Transaction tr(m_modulo.IBDatabase1);
        try {
            AcumularMes(tr, mes, anio);
            tr.commit();
        } catch (const DbError &e) {
            falla = e;
        }
    }
    if (falla)
        avisarError(*falla, {kErrorAcumulados, {}, true});
    else
        dialogs().information(kCalculoCorrecto);
    accept();
}

} // namespace rq::presupuesto::periodos
