/*
 * Small modal dialog asking for a column, chosen from the titles the caller offers, and a text to
 * look for; the caller reads columna() and texto() after an accepted exec.
 */
#include "purchasing/conversion/ui/TfmLocalizar.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace rq::conversion {

TfmLocalizar::TfmLocalizar(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Localizar artículo"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbColumna = new QComboBox(this);
    eTexto = new QLineEdit(this);
    form->addRow(QStringLiteral("Buscar en:"), cbColumna);
    form->addRow(QStringLiteral("Texto:"), eTexto);
    layout->addLayout(form);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfmLocalizar::setColumnas(const QStringList &titulos)
{
    cbColumna->clear();
    cbColumna->addItems(titulos);
    // With no titles the combo has no current item, so columna() answers -1.
    cbColumna->setCurrentIndex(titulos.isEmpty() ? -1 : 0);
    // The last text is kept but selected, so typing replaces it at once.
    eTexto->selectAll();
    eTexto->setFocus();
}

int TfmLocalizar::columna() const
{
    return cbColumna->currentIndex();
}

QString TfmLocalizar::texto() const
{
    return eTexto->text();
}

} // namespace rq::conversion
