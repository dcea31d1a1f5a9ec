#include "common/ui/TamanoVentana.h"

#include <QLayout>
#include <QRect>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace rq::ui {

void ajustarAPagina(QWidget *ventana, QScrollArea *desplazable, const QRect &disponible)
{
    QWidget *pagina = desplazable->widget();
    if (!pagina)
        return;
    ventana->ensurePolished();
    if (ventana->layout())
        ventana->layout()->activate();
    // What the window spends around the scrolling area's viewport: frames, tabs, tool bar.
    const QSize borde = ventana->size() - desplazable->viewport()->size();
    const int barra = desplazable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, desplazable);
    const QSize necesita = pagina->sizeHint().expandedTo(pagina->minimumSizeHint());
    // The window manager's frame takes a little more than the client area on a real desktop.
    const QSize pantalla = disponible.size() - QSize(16, 40);
    const int ancho = std::min(std::max(ventana->width(), pagina->minimumSizeHint().width() + borde.width() + barra),
                               pantalla.width());
    const int alto = std::min(std::max(ventana->height(), necesita.height() + borde.height()), pantalla.height());
    ventana->resize(ancho, alto);
}

} // namespace rq::ui
