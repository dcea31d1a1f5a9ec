#pragma once

#include "platform/report/ReportDocument.h"

#include <QString>
#include <QStringList>

namespace rq::report {

// Where prepared reports go: the workstation's printers, the preview, the template editor.
// The program uses the Qt implementation (QtReportOutput); tests record what was asked.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    // The printers installed on the workstation, read afresh on every call.
    virtual QStringList installedPrinters() = 0;
    // Opens the template file for editing and returns when the editor closes.
    virtual void design(const QString &templatePath) = 0;
    // Shows the pages and returns when the preview closes.
    virtual void preview(const Document &document) = 0;
    // Prints one copy of every page on the named printer, with no dialog. Throws ReportError
    // when the printer cannot take the job.
    virtual void print(const Document &document, const QString &printerName) = 0;
};

} // namespace rq::report
