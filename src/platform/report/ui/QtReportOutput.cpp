/*
 * Carries out the report actions on this workstation with Qt: it lists the system's printer names,
 * runs the template editor or the preview as modal dialogs over the given parent (or the active
 * window when none was given), and prints a document to a named printer by handing a
 * high-resolution QPrinter to renderDocument.
 */
#include "platform/report/ui/QtReportOutput.h"

#include "platform/report/ui/ReportPreviewDialog.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ui/TemplateEditorDialog.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace rq::report {

QStringList QtReportOutput::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

void QtReportOutput::design(const QString &templatePath)
{
    TemplateEditorDialog editor(templatePath, m_parent ? m_parent : QApplication::activeWindow());
    // loadFile throws ReportError on an unreadable template, so the editor is never shown then and
    // the error reaches the caller.
    editor.loadFile();
    editor.exec();
}

void QtReportOutput::preview(const Document &document)
{
    ReportPreviewDialog dialog(document, m_parent ? m_parent : QApplication::activeWindow());
    dialog.exec();
}

void QtReportOutput::print(const Document &document, const QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // An unknown printer name leaves the QPrinter invalid; the error is raised before anything is
    // rendered.
    if (!printer.isValid())
        throw ReportError(QStringLiteral("La impresora %1 no está disponible.").arg(printerName));
    printer.setCopyCount(1);
    printer.setDocName(document.title.isEmpty() ? QStringLiteral("Reporte") : document.title);
    renderDocument(printer, document);
}

} // namespace rq::report
