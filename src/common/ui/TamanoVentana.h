#pragma once

class QRect;
class QScrollArea;
class QWidget;

namespace rq::ui {

// Sizes a window whose page scrolls so that it opens showing the page's whole width (no
// horizontal scroll bar) and as much of its height as fits, never beyond `disponible` (the
// screen's available area) nor below the window's current size.
void ajustarAPagina(QWidget *ventana, QScrollArea *desplazable, const QRect &disponible);

} // namespace rq::ui
