/*
 * Builds and fills the account-information dialog: two group boxes of caption and value rows, with
 * the labels kept in a hash by caption, and an accept button found again by its object name. Abrir
 * runs FormShow and then exec. FormShow first recalculates pending receptions and the account's
 * amounts for the module's period. It then reads the summary in a transaction and fills every
 * label, even when the read fails.
 */
#include "budget/informacion/ui/TfmResumenPresupuestos.h"

#include "budget/motor/MotorPresupuesto.h"
#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::presupuesto {

namespace {

// The captions double as hash keys, and FormShow's lookups must use the same strings.
const char *const kArticulo[] = {"Artículo:", "Clave:", "Línea de artículo:", "Departamento:"};
const char *const kCuenta[] = {"Número de cuenta:", "Nombre de la cuenta:",
                               "Centro de costos:", "Fondos:",
                               "Comprometido:",     "Devengado:",
                               "Ejercido:",         "Pagado:",
                               "Saldo final:",      "Importe por autorizar:",
                               "Diferencia:"};

} // namespace

TfmResumenPresupuestos::TfmResumenPresupuestos(Modulo &modulo, QWidget *parent)
    : QDialog(parent)
    , m_modulo(modulo)
{
    setWindowTitle(QStringLiteral("Información de cuenta contable"));
    auto *layout = new QVBoxLayout(this);
    // Each group is added to the layout when it is built, so the article data sits above the
    // account data.
    const auto grupo = [this, layout](const QString &titulo, auto &nombres) {
        auto *g = new QGroupBox(titulo);
        auto *f = new QFormLayout(g);
        for (const char *n : nombres) {
            auto *l = new QLabel;
            m_etiquetas.insert(QString::fromUtf8(n), l);
            f->addRow(QString::fromUtf8(n), l);
        }
        layout->addWidget(g);
    };
    grupo(QStringLiteral("Datos del artículo"), kArticulo);
    grupo(QStringLiteral("Datos de la cuenta"), kCuenta);
    auto *aceptar = new QPushButton(QStringLiteral("Aceptar"));
    // The object name lets FormShow find this button again to give it focus.
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(aceptar);
}

QLabel *TfmResumenPresupuestos::etiqueta(const QString &nombre) const
{
    return m_etiquetas.value(nombre);
}

void TfmResumenPresupuestos::FormShow()
{
    // Both recalculations run before the read's transaction opens; the period bounds come from the
    // module.
    m_modulo.RecalcularRecepcionesPend();
    RecalcularImportesCuenta(m_modulo.IBDatabase1, CuentaId, CentroCostoId,
                             m_modulo.FechaIniPeriodo, m_modulo.FechaFinPeriodo);
    // After a failed read r stays default-constructed, and its empty texts and default amounts are
    // what get shown.
    ResumenCuenta r;
    try {
        Transaction tr(m_modulo.IBDatabase1);
        r = LeerResumenCuenta(tr, ArticuloId, CuentaId, CentroCostoId, Importe);
        tr.rollback();
    } catch (const DbError &e) {
        avisarError(e);
    }
    const auto poner = [this](const char *nombre, const QString &texto) {
        m_etiquetas.value(QString::fromUtf8(nombre))->setText(texto);
    };
    const auto monto = [](const Decimal &d) { return formats::groupedNumber(d, 2); };
    poner("Artículo:", r.articulo);
    poner("Clave:", r.claveArticulo);
    poner("Línea de artículo:", r.lineaArticulo);
    // The department and the amount to authorise come from the caller's inputs, not from the read.
    poner("Departamento:", Departamento);
    poner("Número de cuenta:", r.cuentaPt);
    poner("Nombre de la cuenta:", r.nombreCuenta);
    poner("Centro de costos:", r.centroCostos);
    poner("Fondos:", r.fondo);
    poner("Comprometido:", monto(r.comprometido));
    poner("Devengado:", monto(r.devengado));
    poner("Ejercido:", monto(r.ejercido));
    poner("Pagado:", monto(r.pagado));
    poner("Saldo final:", monto(r.saldoFinal));
    poner("Importe por autorizar:", monto(Importe));
    poner("Diferencia:", monto(r.diferencia()));
    // A difference of -150.00 turns the label red, while zero or more sets it to black and clears
    // a red from an earlier showing.
    m_rojo = r.diferencia() < Decimal(0);
    m_etiquetas.value(QStringLiteral("Diferencia:"))
        ->setStyleSheet(m_rojo ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    // Focus goes to Aceptar only after all labels are filled.
    if (QWidget *aceptar = findChild<QWidget *>(QStringLiteral("btnAceptar")))
        aceptar->setFocus();
}

void TfmResumenPresupuestos::Abrir()
{
    FormShow();
    exec();
}

} // namespace rq::presupuesto
