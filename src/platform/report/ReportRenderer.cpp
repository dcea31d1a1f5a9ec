#include "platform/report/ReportRenderer.h"

#include <QFileInfo>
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
// Room between a framed field's border and its text.
constexpr double kPaddingMillimetres = 0.8;

int alignmentFlags(const PlacedText &t)
{
    int flags = Qt::AlignVCenter;
    switch (t.align) {
    case Align::Left:
        flags |= Qt::AlignLeft;
        break;
    case Align::Center:
        flags |= Qt::AlignHCenter;
        break;
    case Align::Right:
        flags |= Qt::AlignRight;
        break;
    }
    if (t.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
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
        painter.drawLine(QPointF(l.from.x() * k, l.from.y() * k), QPointF(l.to.x() * k, l.to.y() * k));
    }
    for (const PlacedText &t : page.texts) {
        const QRectF box = scaled(t.rect, k);
        if (t.frame) {
            QPen pen(Qt::black);
            pen.setWidthF(qMax(1.0, 0.2 * k));
            painter.setPen(pen);
            painter.drawRect(box);
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        // Points to device pixels: the painter's device may not report the resolution we draw at.
        font.setPixelSize(qMax(1, static_cast<int>(std::lround(t.fontSize / 72.0 * kMillimetresPerInch * k))));
        font.setBold(t.bold);
        font.setItalic(t.italic);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double padding = kPaddingMillimetres * k;
        const QRectF inner = box.adjusted(padding, 0, -padding, 0);
        painter.save();
        painter.setClipRect(box);
        QString text = t.text;
        if (!t.wrap) {
            text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            text.replace(u'\r', u' ');
            text.replace(u'\n', u' ');
        }
        painter.drawText(inner, alignmentFlags(t), text);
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
