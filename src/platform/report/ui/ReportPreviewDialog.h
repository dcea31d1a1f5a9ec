#pragma once

#include "platform/report/ReportDocument.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace rq::report {

// The preview of a prepared report: one page at a time, page by page, with zoom and an export
// to PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewDialog(Document document, QWidget *parent = nullptr);

    int pageCount() const { return static_cast<int>(m_document.pages.size()); }
    int currentPage() const { return m_page; } // 0-based
    double zoom() const { return m_zoom; }
    QString pageText() const;

    void showPage(int index);
    void nextPage() { showPage(m_page + 1); }
    void previousPage() { showPage(m_page - 1); }
    void zoomIn();
    void zoomOut();
    // Asks for a file name and writes the pages there as a PDF. The name proposed is the
    // document's own (its template and folio), in the user's documents folder.
    void exportToPdf();
    // The file the export proposes.
    QString suggestedPdfPath() const;

    // Sizes the window to `available` (a screen's available area, title bar included) and
    // zooms so that the page's whole width shows without a horizontal scroll bar. The
    // constructor fits it to the screen it opens on.
    void fitTo(const QRect &available);

private:
    void refresh();

    Document m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace rq::report
