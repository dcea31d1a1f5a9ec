#pragma once

#include "platform/report/ReportDocument.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace rq::report {

// The font report text is drawn in: the built-in face (Typeface), with no shaping (so no
// ligatures), no kerning, no hinting and no other font for a character it lacks, so that
// glyphs advance exactly as layout measured them.
QFont reportFont(bool bold, double pointSize);

// Draws one page on a painter whose device measures `dotsPerMillimetre` in both directions.
void renderPage(QPainter &painter, const Page &page, double dotsPerMillimetre);
// Draws every page on a paged device (a PDF writer, a printer), one device page each.
// Throws ReportError when the device cannot be painted on.
void renderDocument(QPagedPaintDevice &device, const Document &document);
// Writes the document as a PDF file, replacing a file of the same name, with no dialog.
// Throws ReportError.
void exportPdf(const Document &document, const QString &path);
// The file name a PDF of the document is proposed under: its fileName (else its title, else
// "Reporte") made safe for every file system: no folder separators, no characters Windows
// refuses (: * ? " < > | and controls), no dots or blanks at the ends, ".pdf" once.
QString pdfFileName(const Document &document);
// One page as an image at `dotsPerMillimetre` (the preview), white background.
QImage pageImage(const Document &document, int pageIndex, double dotsPerMillimetre);

} // namespace rq::report
