/*
 * Dialog that lists a request's totals as title and amount rows. Mostrar clears the list, runs
 * QZRQ_CALC_TOTALES for the id in the caller's transaction and adds a right-aligned row through
 * AgregarItem for each amount that is not zero.
 */
#include "purchasing/cotizaciones/ui/TfmTotales.h"

#include "db/Formats.h"
#include "db/Query.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rq::cotizaciones {

TfmTotales::TfmTotales(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Totales"));
    auto *layout = new QVBoxLayout(this);
    m_lista = new QTableWidget(0, 2, this);
    m_lista->horizontalHeader()->hide();
    m_lista->verticalHeader()->hide();
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_lista);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(botones);
}

void TfmTotales::AgregarItem(const QString &titulo, const QString &importe)
{
    const int fila = m_lista->rowCount();
    m_lista->insertRow(fila);
    m_lista->setItem(fila, 0, new QTableWidgetItem(titulo));
    auto *valor = new QTableWidgetItem(importe);
    valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lista->setItem(fila, 1, valor);
}

// Rows come in a fixed order. Importe neto is shown only when a Descuento row was added. Example:
// subtotal 100, discount 0, taxes 16, withholdings 0, total 116 gives three rows: Subtotal, +
// Impuestos and Total.
void TfmTotales::Mostrar(Transaction &tr, int doctoRqId)
{
    m_lista->setRowCount(0);
    Query q(tr,
            QStringLiteral("SELECT SUBTOTAL,DESCUENTO,IMPORTE_NETO,IMPUESTOS,TOTAL, RETENCIONES "
                           "FROM QZRQ_CALC_TOTALES(:DOCTO_RQ_ID)"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    // Adds a row, with two decimals and grouped thousands, only for a non-zero amount, and returns
    // whether it did.
    const auto agregar = [&](const QString &titulo, const char *campo) {
        const Decimal v = q.field(QString::fromLatin1(campo)).asDecimal();
        if (!v.isZero())
            AgregarItem(titulo, formats::groupedNumber(v, 2));
        return !v.isZero();
    };
    agregar(QStringLiteral("Subtotal"), "SUBTOTAL");
    if (agregar(QStringLiteral("- Descuento"), "DESCUENTO"))
        agregar(QStringLiteral("Importe neto"), "IMPORTE_NETO");
    agregar(QStringLiteral("+ Impuestos"), "IMPUESTOS");
    agregar(QStringLiteral("- Retenciones"), "RETENCIONES");
    agregar(QStringLiteral("Total"), "TOTAL");
}

} // namespace rq::cotizaciones
