/*
 * Shows a prepared report one page at a time as an image in a scroll area. The constructor builds
 * the toolbar and view, wires each button to navigation, zoom, PDF export or close, and fits the
 * window to the parent's screen or the primary one. Navigation, zoom and fitTo change only m_page
 * and m_zoom and then call refresh. refresh reads both, re-renders just the current page through
 * pageImage and updates the buttons and the page label.
 */
#include "platform/report/ui/ReportPreviewDialog.h"

#include "platform/dialogs/DialogService.h"
#include "platform/report/ReportRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace rq::report {
namespace {

// Screen pixels per millimetre at zoom 1 (about 96 dots per inch).
constexpr double kScreenDotsPerMillimetre = 3.78;
// zoomIn and zoomOut clamp to these bounds; fitTo clamps to the minimum and to 1.
constexpr double kMinimumZoom = 0.25;
constexpr double kMaximumZoom = 4.0;

} // namespace

ReportPreviewDialog::ReportPreviewDialog(Document document, QWidget *parent)
    : QDialog(parent)
    , m_document(std::move(document))
{
    setWindowTitle(m_document.title.isEmpty()
                       ? QStringLiteral("Vista previa")
                       : QStringLiteral("Vista previa - ") + m_document.title);

    m_previous = new QPushButton(QStringLiteral("Anterior"), this);
    m_next = new QPushButton(QStringLiteral("Siguiente"), this);
    auto *zoomIn = new QPushButton(QStringLiteral("Acercar"), this);
    auto *zoomOut = new QPushButton(QStringLiteral("Alejar"), this);
    auto *pdf = new QPushButton(QStringLiteral("Exportar a PDF"), this);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    m_pageLabel = new QLabel(this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_previous);
    tools->addWidget(m_next);
    tools->addWidget(m_pageLabel);
    tools->addStretch();
    tools->addWidget(zoomOut);
    tools->addWidget(zoomIn);
    tools->addWidget(pdf);
    tools->addWidget(close);

    // No parent is given here: setWidget below hands the label to the scroll area.
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_image);
    // Not resizable, so the label keeps the rendered image's size and scroll bars appear when the
    // page is larger than the view.
    m_scroll->setWidgetResizable(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_scroll, 1);

    connect(m_previous, &QPushButton::clicked, this, [this] { previousPage(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextPage(); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { this->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { this->zoomOut(); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportToPdf(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // With neither a parent screen nor a primary screen, nothing is fitted and the first page is
    // shown at zoom 1.
    const QScreen *pantalla = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (pantalla)
        fitTo(pantalla->availableGeometry());
    else
        refresh();
}

void ReportPreviewDialog::fitTo(const QRect &available)
{
    // The window's frame (title bar and borders) comes on top of its size; what the window
    // manager will add is unknown before it is shown, so leave room for a usual one.
    const int marcoAlto = 40;
    const int marcoAncho = 16;
    const double anchoPagina = m_document.pageSize.width() * kScreenDotsPerMillimetre;
    const double altoPagina = m_document.pageSize.height() * kScreenDotsPerMillimetre;
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QMargins margenes = layout()->contentsMargins();
    // The horizontal space the page does not get: the scroll area's frame on both sides, the
    // layout's side margins and room for a vertical scroll bar.
    const int bordes = 2 * m_scroll->frameWidth() + margenes.left() + margenes.right() + barra;
    // As wide as the page at its natural size, or as the screen allows.
    const int ancho = qMin(available.width() - marcoAncho,
                           qMax(minimumSizeHint().width(), int(anchoPagina) + bordes + 4));
    // The height is the page's natural height plus the whole layout's size hint, capped at the
    // area less the frame allowance.
    const int alto = qMin(available.height() - marcoAlto,
                          int(altoPagina) + layout()->sizeHint().height());
    resize(ancho, alto);
    // Centred across the area; vertically it starts half the frame allowance below the area's top.
    move(available.x() + (available.width() - ancho) / 2, available.y() + marcoAlto / 2);
    // Zoom so that the page's width fills the view (a landscape page too), never above 1.
    const double visible = ancho - bordes - 4;
    // When the screen is wide enough, ancho is int(anchoPagina) + bordes + 4 or the larger minimum
    // size hint, so the ratio is at or just under 1 (an A4 page of 793.8 px gives 793 / 793.8,
    // about 0.999). On an area 700 px wide with bordes 40, ancho is 684, visible is 640 and the
    // zoom is about 0.81.
    m_zoom = qBound(kMinimumZoom, visible / anchoPagina, 1.0);
    refresh();
}

QString ReportPreviewDialog::pageText() const
{
    // An empty document reads as page 0 of 0 instead of page 1.
    return QStringLiteral("Página %1 de %2")
        .arg(pageCount() == 0 ? 0 : m_page + 1)
        .arg(pageCount());
}

void ReportPreviewDialog::showPage(int index)
{
    // Out-of-range indexes are ignored, so nextPage on the last page and previousPage on the first
    // do nothing, and with no pages every index is refused.
    if (index < 0 || index >= pageCount())
        return;
    m_page = index;
    refresh();
}

void ReportPreviewDialog::zoomIn()
{
    // Each press multiplies by 1.25: from 1.0 it goes 1.25, 1.5625, and so on, and the seventh
    // press is held at 4.0.
    m_zoom = qMin(kMaximumZoom, m_zoom * 1.25);
    refresh();
}

void ReportPreviewDialog::zoomOut()
{
    m_zoom = qMax(kMinimumZoom, m_zoom / 1.25);
    refresh();
}

QString ReportPreviewDialog::suggestedPdfPath() const
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    // If the platform gives no documents folder, the home folder is proposed; the file name itself
    // comes from pdfFileName.
    return QDir(carpeta).filePath(pdfFileName(m_document));
}

void ReportPreviewDialog::exportToPdf()
{
    const QString path = dialogs().saveFile(QStringLiteral("Exportar a PDF"), suggestedPdfPath(),
                                            QStringLiteral("Archivo PDF (*.pdf)"));
    // An empty path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    try {
        // Only ReportError is caught and shown to the user; any other exception leaves the method.
        exportPdf(m_document, path);
    } catch (const ReportError &e) {
        dialogs().error(e.message());
    }
}

void ReportPreviewDialog::refresh()
{
    // Both buttons are set again from m_page on every refresh; with zero pages both stay disabled.
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_pageLabel->setText(pageText());
    // Rendered at the screen scale times the zoom, so zoom 0.5 draws 1.89 pixels per millimetre;
    // the label is resized by hand because the scroll area does not resize it.
    const QImage image = pageImage(m_document, m_page, kScreenDotsPerMillimetre * m_zoom);
    m_image->setPixmap(QPixmap::fromImage(image));
    m_image->resize(image.size());
}

} // namespace rq::report
