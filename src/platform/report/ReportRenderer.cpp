#include "platform/report/ReportRenderer.h"

#include "platform/report/ReportFont.h"

#include <QFileInfo>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>

#include <cmath>
#include <map>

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

// The report faces at the sizes one page draws them, made once per size.
class Faces
{
public:
    const QRawFont &at(bool bold, double pixelSize)
    {
        const auto key = std::make_pair(bold, qRound64(pixelSize * 1000));
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.emplace(key, QRawFont(Typeface::face(bold).data(), pixelSize,
                                               QFont::PreferNoHinting))
                     .first;
        return it->second;
    }

private:
    std::map<std::pair<bool, qint64>, QRawFont> m_fonts;
};

// Draws one line glyph by glyph, each where layout measured it.
void drawLine(QPainter &painter, Faces &faces, const PlacedText &t, const QString &line,
              QPointF baseline, double k)
{
    const Typeface &face = Typeface::face(t.bold);
    const double pixelSize = pointsToMillimetres(t.fontSize) * k;
    const std::vector<quint32> glyphs = face.glyphs(line);
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(static_cast<qsizetype>(glyphs.size()));
    positions.reserve(static_cast<qsizetype>(glyphs.size()));
    double x = 0.0;
    for (quint32 g : glyphs) {
        indexes.append(g);
        positions.append(QPointF(x, 0.0));
        x += face.advance(g) * pixelSize;
    }
    QGlyphRun run;
    run.setRawFont(faces.at(t.bold, pixelSize));
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.save();
    painter.translate(baseline);
    if (t.italic)
        painter.setTransform(QTransform(1, 0, -kItalicSlant, 1, 0, 0), true);
    painter.drawGlyphRun(QPointF(0.0, 0.0), run);
    painter.restore();
}

void drawText(QPainter &painter, Faces &faces, PlacedText t, double k)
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
        drawLine(painter, faces, t, text, QPointF(x * k, (top + face.ascent() * size) * k), k);
        top += line;
    }
}

} // namespace

void renderPage(QPainter &painter, const Page &page, double dotsPerMillimetre)
{
    const double k = dotsPerMillimetre;
    Faces faces;
    painter.save();
    for (const PlacedLine &l : page.lines) {
        QPen pen(Qt::black);
        pen.setWidthF(qMax(1.0, l.width * k));
        painter.setPen(pen);
        painter.drawLine(QPointF(l.from.x() * k, l.from.y() * k), QPointF(l.to.x() * k, l.to.y() * k));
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
        drawText(painter, faces, t, k);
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
    device.setPageLayout(QPageLayout(upright, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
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

} // namespace rq::report
