/*
 * The about window holds a single label with a picture painted at run time. An event filter on
 * that label turns a mouse release into accept(), which closes the window.
 */
#include "shell/dialogos/ui/TForm2.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace rq {

namespace {

// The module's name and version on a plain panel.
QPixmap imagenAcercaDe()
{
    // A fixed 420 by 180 panel; both text rectangles span its full width, so AlignCenter centres
    // the text horizontally.
    QPixmap pixmap(420, 180);
    pixmap.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont titulo = painter.font();
    titulo.setPointSize(16);
    titulo.setBold(true);
    painter.setFont(titulo);
    painter.drawText(QRect(0, 30, 420, 60), Qt::AlignCenter,
                     QStringLiteral("Módulo de Requisiciones"));
    // Starts from the painter's current font, which is now 16 point bold, so bold has to be
    // cleared explicitly.
    QFont version = painter.font();
    version.setPointSize(11);
    version.setBold(false);
    painter.setFont(version);
    painter.drawText(QRect(0, 100, 420, 40), Qt::AlignCenter, QStringLiteral("V2.00.15"));
    return pixmap;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Acerca de Requisiciones"));
    Image1 = new QLabel(this);
    Image1->setPixmap(imagenAcercaDe());
    // QLabel has no click signal, so the window watches the label's events instead.
    Image1->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
}

void TForm2::Image1Click()
{
    accept();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts on release, not press, and ignores a disabled label; returning true consumes the
    // event, and everything else goes to the base class.
    if (watched == Image1 && Image1->isEnabled() && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return VentanaModulo::eventFilter(watched, event);
}

} // namespace rq
