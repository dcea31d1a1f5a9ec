#pragma once

#include "platform/report/ReportOutput.h"

class QWidget;

namespace rq::report {

// Reports on this workstation: the system's printers (Qt Print Support), the preview dialog
// and the template editor.
class QtReportOutput : public ReportOutput
{
public:
    explicit QtReportOutput(QWidget *parent = nullptr)
        : m_parent(parent)
    {}

    QStringList installedPrinters() override;
    void design(const QString &templatePath) override;
    void preview(const Document &document) override;
    void print(const Document &document, const QString &printerName) override;

private:
    QWidget *m_parent;
};

} // namespace rq::report
