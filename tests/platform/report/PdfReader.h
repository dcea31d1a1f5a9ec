#pragma once

#include "platform/report/ReportDocument.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// A PDF as its readers see it, through poppler's command-line tools (Debian's poppler-utils):
// the text a search or a copy finds, and where each word is on its page.
namespace rq::test {

struct PdfWord
{
    int page = 0; // from 1
    QRectF box;   // millimetres from the page's top left corner
    QString text;
};

// The whole text of the file (pdftotext), pages separated by form feeds. A missing tool or a
// file it cannot read fails the test and gives an empty text.
QString pdfText(const QString &path);
// Every word with its box (pdftotext -bbox).
std::vector<PdfWord> pdfWords(const QString &path);
// "Pages" and "Page size" as pdfinfo gives them.
int pdfPageCount(const QString &path);

// Compares what a reader finds in each box of a prepared report with what the box holds: the
// words inside the box, blanks aside, must be its printed lines and its whole value (nothing
// cut, no "…", no overflow mark), and no word may lie outside every box. Each mismatch is a
// test failure naming the page and the value. `pdf` is the document exported to PDF.
void expectBoxesReadAsPrinted(const report::Document &document, const QString &pdf);

// Characters a PDF may show in place of letters: the typographic ligatures U+FB00 to U+FB06.
bool hasLigature(const QString &text);

} // namespace rq::test
