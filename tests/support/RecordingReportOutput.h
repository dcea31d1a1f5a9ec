/*
 * Records each report request as a short entry in calls: "D <path>" for design, "V" for preview
 * and "I <printer>" for print. It keeps the last previewed or printed document, so tests can
 * compare calls and inspect what was rendered.
 */
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QStringList>

namespace rq::test {

// Stands in for the printers and windows of a workstation: records what was asked of them.
class RecordingReportOutput : public report::ReportOutput
{
public:
    QStringList printers{QStringLiteral("Oficina_Laser"), QStringLiteral("PDF")};
    QStringList calls;
    report::Document document;
    bool failPrint = false;
    int printerReads = 0;

    QStringList installedPrinters() override
    {
        ++printerReads;
        return printers;
    }
    void design(const QString &path) override { calls << QStringLiteral("D ") + path; }
    void preview(const report::Document &d) override
    {
        calls << QStringLiteral("V");
        document = d;
    }
    void print(const report::Document &d, const QString &printer) override
    {
        // With failPrint set, print throws before anything is recorded, so a failed print leaves
        // calls and document as they were.
        if (failPrint)
            throw report::ReportError(QStringLiteral("La impresora no respondió."));
        calls << QStringLiteral("I ") + printer;
        document = d;
    }
};

} // namespace rq::test
