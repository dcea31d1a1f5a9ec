/*
 * A modal dialog that copies another requisition's lines into the open one. Each opening clears
 * the folio. "Importar" normalises the folio, looks the requisition up and copies its lines
 * through `CopiaRequisicion`. It closes with `Aceptado` set only when the copy succeeded.
 */
#include "purchasing/importaciones/ui/TfmImpDetReq.h"

#include "common/errores/MensajeError.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rq {

const QString TfmImpDetReq::kCaption = QStringLiteral("Importar detalle de requisición");
const QString TfmImpDetReq::kFaltaFolio = QStringLiteral("Debe indicar un folio.");

TfmImpDetReq::TfmImpDetReq(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kCaption);
    eFolio = new QLineEdit(this);
    // Folios are at most 9 characters here.
    eFolio->setMaxLength(9);
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *folio = new QHBoxLayout;
    folio->addWidget(new QLabel(QStringLiteral("Folio de la requisición: "), this));
    folio->addWidget(eFolio, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnImportar);
    botones->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folio);
    layout->addLayout(botones);

    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmImpDetReq::showEvent(QShowEvent *event)
{
    // Only shows caused by show()/exec() are non-spontaneous, so each opening resets the dialog,
    // while a window-system re-show keeps the typed folio.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmImpDetReq::FormShow()
{
    eFolio->clear();
    Aceptado = false;
    eFolio->setFocus();
}

void TfmImpDetReq::btnImportarClick()
{
    if (eFolio->text().trimmed().isEmpty()) {
        dialogs().information(kFaltaFolio);
        return;
    }
    // Written back so the user sees the folio actually looked up. A folio that formats to empty is
    // treated below as not found, without a query.
    const QString folio = FormatearFolio(eFolio->text().trimmed());
    eFolio->setText(folio);
    // Without a transaction set by the caller, the click does nothing.
    if (!Transaccion)
        return;
    importaciones::CopiaRequisicion copia(*Transaccion, Destino);
    int fuenteId = 0;
    try {
        fuenteId = folio.isEmpty() ? 0 : copia.BuscarRequisicion(folio);
    } catch (const DbError &e) {
        avisarError(e);
        return;
    }
    if (fuenteId == 0) {
        dialogs().information(QStringLiteral("El documento con folio ") + folio +
                              QStringLiteral(" no existe."));
        return;
    }
    // Needs no try, since the copy reports its refusal as a result instead of throwing.
    if (const ResultadoRegla r = copia.CopiarDetalleRequisicion(fuenteId); !r) {
        dialogs().information(QStringLiteral("Error: ") + r.mensaje);
        return;
    }
    // Cancel leaves `Aceptado` false, as `FormShow` set it.
    Aceptado = true;
    accept();
}

} // namespace rq
