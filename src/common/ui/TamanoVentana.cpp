#include "common/ui/TamanoVentana.h"

#include <QLayout>
#include <QListWidget>
#include <QRect>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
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
    const int barra =
        desplazable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, desplazable);
    const QSize necesita = pagina->sizeHint().expandedTo(pagina->minimumSizeHint());
    // The window manager's frame takes a little more than the client area on a real desktop.
    const QSize pantalla = disponible.size() - QSize(16, 40);
    const int ancho = std::min(
        std::max(ventana->width(), pagina->minimumSizeHint().width() + borde.width() + barra),
        pantalla.width());
    const int alto = std::min(std::max(ventana->height(), necesita.height() + borde.height()),
                              pantalla.height());
    ventana->resize(ancho, alto);
}

int anchoBarraLateral(const QToolBox *barra, const QList<QListWidget *> &listas)
{
    const QStyle *estilo = barra->style();
    const QFontMetrics metricas = barra->fontMetrics();
    // A page's title button: its text between the button's margins and frame.
    const int margenTitulo =
        2 * (estilo->pixelMetric(QStyle::PM_ButtonMargin, nullptr, barra) +
             estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, barra)) +
        8;
    int ancho = 0;
    for (int i = 0; i < barra->count(); ++i)
        ancho = std::max(ancho, metricas.horizontalAdvance(barra->itemText(i)) + margenTitulo);
    for (QListWidget *lista : listas) {
        if (!lista)
            continue;
        ancho = std::max(ancho, metricas.horizontalAdvance(lista->objectName()) + margenTitulo);
        const int barraDesplazamiento =
            estilo->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista);
        ancho = std::max(ancho, lista->sizeHintForColumn(0) + 2 * lista->frameWidth() +
                                    barraDesplazamiento + 4);
    }
    return ancho;
}

int anchoParaPestanas(const QWidget *ventana, const QTabWidget *pestanas)
{
    // The bar's hint is the sum of its tabs at their natural widths, none elided or scrolled.
    const int tabs = pestanas->tabBar()->sizeHint().width();
    int alrededor =
        2 * pestanas->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pestanas) + 8;
    if (const QLayout *layout = ventana->layout())
        alrededor += layout->contentsMargins().left() + layout->contentsMargins().right();
    return tabs + alrededor;
}

} // namespace rq::ui
