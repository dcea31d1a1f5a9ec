#include "platform/report/ReportRenderer.h"

#include "platform/report/ReportFont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace rq::report {
namespace {

constexpr double kPdfResolution = 300.0;
constexpr double kMillimetresPerInch = 25.4;
// How far italic text leans: the face drawn slanted, its widths unchanged.
constexpr double kItalicSlant = 0.2;

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// The family of the built-in faces, registered with Qt once. Qt draws a text as text (a PDF
// keeps it searchable) only through a font it knows by name.
QString reportFamily()
{
    static const QString family = [] {
        QString name;
        for (bool bold : {false, true}) {
            const int id = QFontDatabase::addApplicationFontFromData(Typeface::face(bold).data());
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                name = families.first();
        }
        return name.isEmpty() ? QStringLiteral("DejaVu Sans") : name;
    }();
    return family;
}

} // namespace

QFont reportFont(bool bold, double pointSize)
{
    QFont font(reportFamily());
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setBold(bold);
    font.setPointSizeF(pointSize);
    return font;
}

namespace {

// One line at its baseline, in the report face at the size layout measured it with.
void drawLine(QPainter &painter, const PlacedText &t, const QString &line, QPointF baseline,
              double k)
{
    // Points as the device counts them, so that the size in device pixels is exactly the one
    // layout measured (the painter's device may not report the resolution we draw at).
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    painter.save();
    const double devicePoints = t.fontSize * kMillimetresPerInch * k / (dpi > 0 ? dpi : 72.0);
    painter.setFont(reportFont(t.bold, devicePoints));
    painter.translate(baseline);
    if (t.italic)
        painter.setTransform(QTransform(1, 0, -kItalicSlant, 1, 0, 0), true);
    painter.drawText(QPointF(0.0, 0.0), line);
    painter.restore();
}

void drawText(QPainter &painter, PlacedText t, double k)
{
    // A text placed by hand is fitted here; a prepared report's texts come fitted.
    if (t.lines.empty() && !t.text.isEmpty())
        fitText(t);
    if (t.lines.empty())
        return;
    const Typeface &face = Typeface::face(t.bold);
    const double size = pointsToMillimetres(t.fontSize);
    const double line = face.lineSpacing() * size;
    const double block = line * static_cast<double>(t.lines.size());
    // The lines, vertically centred in the box.
    double top = t.rect.top() + (t.rect.height() - block) / 2.0;
    for (const QString &text : t.lines) {
        const double width = face.width(text) * size;
        double x = t.rect.left() + kTextPaddingMillimetres;
        if (t.align == Align::Right)
            x = t.rect.right() - kTextPaddingMillimetres - width;
        else if (t.align == Align::Center)
            x = t.rect.left() + (t.rect.width() - width) / 2.0;
        drawLine(painter, t, text, QPointF(x * k, (top + face.ascent() * size) * k), k);
        top += line;
    }
}

} // namespace

void renderPage(QPainter &painter, const Page &page, double dotsPerMillimetre)
{
    const double k = dotsPerMillimetre;
    painter.save();
    for (const PlacedLine &l : page.lines) {
        QPen pen(Qt::black);
        pen.setWidthF(qMax(1.0, l.width * k));
        painter.setPen(pen);
        painter.drawLine(QPointF(l.from.x() * k, l.from.y() * k),
                         QPointF(l.to.x() * k, l.to.y() * k));
    }
    for (const PlacedText &t : page.texts) {
        const QRectF box = scaled(t.rect, k);
        if (t.frame) {
            QPen pen(Qt::black);
            pen.setWidthF(qMax(1.0, 0.2 * k));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
        }
        painter.setPen(Qt::black);
        painter.save();
        // Fitted text stays inside its box; the clip only guards a box too low for one line.
        painter.setClipRect(box);
        drawText(painter, t, k);
        painter.restore();
    }
    painter.restore();
}

void renderDocument(QPagedPaintDevice &device, const Document &document)
{
    // A page size is given upright; the orientation turns it.
    const bool landscape = document.pageSize.width() > document.pageSize.height();
    const QPageSize upright(landscape ? document.pageSize.transposed() : document.pageSize,
                            QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(upright,
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("No fue posible abrir el dispositivo de impresión."));
    const double dotsPerMillimetre = device.logicalDpiX() / kMillimetresPerInch;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw ReportError(QStringLiteral("El dispositivo de impresión no aceptó otra página."));
        }
        renderPage(painter, document.pages[i], dotsPerMillimetre);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("No fue posible terminar la impresión."));
}

void exportPdf(const Document &document, const QString &path)
{
    // Written beside the target and renamed into place, so a failure never leaves half a file
    // where a good one was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("No fue posible escribir el archivo %1: %2")
                              .arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(kPdfResolution));
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Requisiciones"));
        renderDocument(writer, document);
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("No fue posible escribir el archivo %1: %2")
                              .arg(path, file.errorString()));
}

QImage pageImage(const Document &document, int pageIndex, double dotsPerMillimetre)
{
    const QSize pixels(static_cast<int>(std::ceil(document.pageSize.width() * dotsPerMillimetre)),
                       static_cast<int>(std::ceil(document.pageSize.height() * dotsPerMillimetre)));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(static_cast<int>(dotsPerMillimetre * 1000));
    image.setDotsPerMeterY(static_cast<int>(dotsPerMillimetre * 1000));
    if (pageIndex >= 0 && pageIndex < static_cast<int>(document.pages.size())) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderPage(painter, document.pages[static_cast<size_t>(pageIndex)], dotsPerMillimetre);
    }
    return image;
}

QString pdfFileName(const Document &document)
{
    QString nombre = document.fileName.trimmed();
    if (nombre.isEmpty())
        nombre = document.title.trimmed();
    QString limpio;
    for (const QChar c : nombre) {
        const bool prohibido = c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c);
        limpio += prohibido ? u'_' : c;
    }
    if (limpio.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        limpio.chop(4);
    // Blanks and dots at the ends: "Orden..pdf" and " .pdf" are not what the user expects.
    while (!limpio.isEmpty() && (limpio.back() == u'.' || limpio.back().isSpace()))
        limpio.chop(1);
    while (!limpio.isEmpty() && (limpio.front() == u'.' || limpio.front().isSpace()))
        limpio.remove(0, 1);
    if (limpio.isEmpty())
        limpio = QStringLiteral("Reporte");
    return limpio + QStringLiteral(".pdf");
}

} // namespace rq::report
