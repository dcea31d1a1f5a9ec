/*
 * Shows the log lines an import left, read-only and unwrapped. "Guardar Log" offers a file named
 * for the moment of saving, in the user's documents folder, writes the shown lines with
 * `GuardarLog` and reports the outcome. The caller clears the log with `Limpiar`, then fills it
 * with `setLineas` before showing the dialog.
 */
#include "purchasing/importaciones/ui/TfmLogErrorExcel.h"

#include "platform/dialogs/DialogService.h"
#include "purchasing/importaciones/ImportacionPartidas.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace rq {

const QString TfmLogErrorExcel::kCaption = QStringLiteral("Log de errores en la importación. ");
const QString TfmLogErrorExcel::kLogGuardado = QStringLiteral("El archivo se genero correctamente.");
const QString TfmLogErrorExcel::kLogNoGuardado = QStringLiteral(
    "Error al generar archivos.\r Verifique que la carpeta tenga permisos de lectura y escritura.");

TfmLogErrorExcel::TfmLogErrorExcel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kCaption);
    mLog = new QPlainTextEdit(this);
    mLog->setReadOnly(true);
    mLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Unwrapped, so each problem stays one visual line, as the log keeps one line per problem.
    mLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnGuardarLog = new QPushButton(QStringLiteral("Guardar Log"), this);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnGuardarLog);
    botones->addWidget(btnCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Log de errores en la importación:"), this));
    layout->addWidget(mLog, 1);
    layout->addLayout(botones);
    resize(560, 380);

    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnGuardarLog, &QPushButton::clicked, this, [this] { btnGuardarLogClick(); });
}

void TfmLogErrorExcel::Limpiar()
{
    mLog->clear();
}

void TfmLogErrorExcel::setLineas(const QStringList &lineas)
{
    // Joined with '\n' so that `lineas()` splits them back: ["a","b"] becomes "a\nb" and then
    // ["a","b"] again.
    mLog->setPlainText(lineas.join(u'\n'));
}

QStringList TfmLogErrorExcel::lineas() const
{
    const QString texto = mLog->toPlainText();
    // An empty log gives no lines rather than one empty line, so saving it writes nothing.
    return texto.isEmpty() ? QStringList() : texto.split(u'\n');
}

void TfmLogErrorExcel::btnGuardarLogClick()
{
    // Falls back to the home folder when the platform reports no documents location.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    const QString archivo = dialogs().saveFile(
        QStringLiteral("Guardar Log"),
        QDir(carpeta).filePath(importaciones::NombreLog(QDateTime::currentDateTime())),
        QStringLiteral("Texto (*.txt)"));
    // A cancelled save dialog writes nothing and shows no message.
    if (archivo.isEmpty())
        return;
    // What is saved is read back from the widget, so it is exactly what the user sees.
    if (importaciones::GuardarLog(archivo, lineas()))
        dialogs().information(kLogGuardado);
    else
        dialogs().information(kLogNoGuardado);
}

} // namespace rq
