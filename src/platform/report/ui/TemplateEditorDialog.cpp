/*
 * Edits a report template as plain text and writes it back to the same path. The caller constructs
 * the dialog, calls loadFile to fill the editor, then runs it. Guardar goes through save, which
 * parses the text as a Template before writing and accepts the dialog only when both succeed.
 * Cancelar rejects it without writing.
 */
#include "platform/report/ui/TemplateEditorDialog.h"

#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace rq::report {

TemplateEditorDialog::TemplateEditorDialog(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
{
    setWindowTitle(QStringLiteral("Diseño de reporte - ") + QFileInfo(path).fileName());
    resize(900, 700);
    m_editor = new QPlainTextEdit(this);
    // A fixed-width font without wrapping keeps the template's lines and columns as they are in
    // the file.
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TemplateEditorDialog::loadFile()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No fue posible leer la plantilla %1: %2")
                              .arg(m_path, file.errorString()));
    // Read as UTF-8, which matches the encoding save writes.
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
}

QString TemplateEditorDialog::text() const
{
    return m_editor->toPlainText();
}

void TemplateEditorDialog::setText(const QString &text)
{
    m_editor->setPlainText(text);
}

bool TemplateEditorDialog::save()
{
    const QByteArray bytes = text().toUtf8();
    try {
        // The parsed result is dropped: the call is there for its ReportError, which stops the
        // save before the file is opened.
        Template::parse(bytes, QFileInfo(m_path).fileName());
    } catch (const ReportError &e) {
        dialogs().warning(e.message());
        return false;
    }
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old
    // template in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        dialogs().error(QStringLiteral("No fue posible guardar la plantilla %1: %2")
                            .arg(m_path, file.errorString()));
        return false;
    }
    accept();
    return true;
}

} // namespace rq::report
