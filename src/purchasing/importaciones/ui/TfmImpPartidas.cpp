/*
 * A modal dialog for choosing the workbook to import lines from. It shows the expected layout
 * beside the path field. "..." fills the path from a file picker, and "Importar" accepts only a
 * non-empty path naming an existing file. The caller then reads `Aceptado` and `ruta()`; each
 * opening clears both.
 */
#include "purchasing/importaciones/ui/TfmImpPartidas.h"

#include "platform/dialogs/DialogService.h"
#include "platform/program/ProgramFolder.h"
#include "purchasing/importaciones/ImportacionPartidas.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rq {

const QString TfmImpPartidas::kCaption = QStringLiteral("Importar partidas");
const QString TfmImpPartidas::kFaltaArchivo =
    QStringLiteral("Debe indicar un archivo, antes de continuar.");
const QString TfmImpPartidas::kArchivoInexistente =
    QStringLiteral("Indique un archivo existente, antes de continuar.");

TfmImpPartidas::TfmImpPartidas(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kCaption);
    ePath = new QLineEdit(this);
    btnArchivo = new QPushButton(QStringLiteral("..."), this);
    // The read-only layout text is the one the import itself describes, so the help shown and the
    // rules checked come from the same source.
    mLayout = new QPlainTextEdit(importaciones::TextoLayout(), this);
    mLayout->setReadOnly(true);
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto *archivo = new QHBoxLayout;
    archivo->addWidget(ePath, 1);
    archivo->addWidget(btnArchivo);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnImportar);
    botones->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ruta del archivo:"), this));
    layout->addLayout(archivo);
    layout->addWidget(new QLabel(QStringLiteral("Layout para importar partidas: "), this));
    layout->addWidget(mLayout, 1);
    layout->addLayout(botones);
    resize(460, 340);

    connect(btnArchivo, &QPushButton::clicked, this, [this] { btnArchivoClick(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmImpPartidas::ruta() const
{
    // Trimmed, so spaces typed around the path are ignored both by the checks here and by the
    // caller.
    return ePath->text().trimmed();
}

void TfmImpPartidas::showEvent(QShowEvent *event)
{
    // Only shows from show()/exec() reset the dialog; a window-system re-show keeps the path.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmImpPartidas::FormShow()
{
    ePath->clear();
    Aceptado = false;
    // Focus starts on "..." because the path starts empty.
    btnArchivo->setFocus();
}

void TfmImpPartidas::btnArchivoClick()
{
    const QString elegido =
        dialogs().openFile(kCaption, programFolder(),
                           QStringLiteral("Excel (*.xls *.xlsx);;Excel 2003 (*.xls)"));
    // A cancelled or non-file choice keeps the previous path; a regular file is stored as an
    // absolute path.
    if (!elegido.isEmpty() && QFileInfo(elegido).isFile())
        ePath->setText(QFileInfo(elegido).absoluteFilePath());
}

void TfmImpPartidas::btnImportarClick()
{
    // Two messages: an empty path gets `kFaltaArchivo`, while a missing file or a directory gets
    // `kArchivoInexistente`.
    if (ruta().isEmpty()) {
        dialogs().information(kFaltaArchivo);
        return;
    }
    if (!QFileInfo(ruta()).isFile()) {
        dialogs().information(kArchivoInexistente);
        return;
    }
    Aceptado = true;
    accept();
}

} // namespace rq
