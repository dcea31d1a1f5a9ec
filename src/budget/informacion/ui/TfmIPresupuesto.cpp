/*
 * Builds the budget-information dialog: four right-aligned amount labels in a form and a "Salir"
 * button that accepts. FormShow clears the labels, reads the department's figures for the date of
 * Fecha in a transaction of its own and hands them to Mostrar. Mostrar fills the labels and sets
 * the outputs VariacionPresupuesto, ImporteDocumento and Leido.
 */
#include "budget/informacion/ui/TfmIPresupuesto.h"

#include "common/errores/MensajeError.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq::presupuesto {

TfmIPresupuesto::TfmIPresupuesto(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Información del presupuesto"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Every amount label starts as 0.00 and is right-aligned, so the grouped figures end at the
    // same edge.
    const auto etiqueta = [] {
        auto *l = new QLabel(QStringLiteral("0.00"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    m_presupuesto = etiqueta();
    m_ejercido = etiqueta();
    m_porEjercer = etiqueta();
    m_estaOc = etiqueta();
    form->addRow(QStringLiteral("Presupuesto:"), m_presupuesto);
    form->addRow(QStringLiteral("Ejercido:"), m_ejercido);
    form->addRow(QStringLiteral("X Ejercer:"), m_porEjercer);
    form->addRow(QStringLiteral("Esta OC:"), m_estaOc);
    layout->addLayout(form);
    auto *salir = new QPushButton(QStringLiteral("Salir"));
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(salir);
}

void TfmIPresupuesto::Mostrar(const PresupuestoDepto &figuras)
{
    m_presupuesto->setText(formats::groupedNumber(figuras.presupuesto, 2));
    m_ejercido->setText(formats::groupedNumber(figuras.ejercido, 2));
    m_porEjercer->setText(formats::groupedNumber(figuras.porEjercer(), 2));
    // "Esta OC" shows the caller's Importe input rather than a queried figure, so Importe must be
    // set before FormShow or Mostrar.
    m_estaOc->setText(formats::groupedNumber(Importe, 2));
    VariacionPresupuesto = figuras.variacion;
    ImporteDocumento = Importe;
    Leido = true;
}

void TfmIPresupuesto::FormShow(Database &database)
{
    // The labels are reset first so that, when the query fails, no figure of an earlier request
    // stays on screen.
    for (QLabel *l : {m_presupuesto, m_ejercido, m_porEjercer, m_estaOc})
        l->setText(QStringLiteral("0.00"));
    try {
        Transaction tr(database);
        // Only the date part of Fecha reaches the query; its time is dropped.
        Mostrar(ConsultarPresupuestoDepto(tr, DepartamentoId, Fecha.date()));
        tr.rollback();
    } catch (const DbError &e) {
        // Nothing of an earlier showing may stand for this request.
        VariacionPresupuesto = Decimal(0);
        ImporteDocumento = Decimal(0);
        Leido = false;
        dialogs().information(MensajeConsultaDepto(mensajeServidor(e)));
    }
}

} // namespace rq::presupuesto
