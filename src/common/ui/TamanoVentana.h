#pragma once

class QListWidget;
class QRect;
class QScrollArea;
class QTabWidget;
class QToolBox;
class QWidget;

#include <QList>

namespace rq::ui {

// Sizes a window whose page scrolls so that it opens showing the page's whole width (no
// horizontal scroll bar) and as much of its height as fits, never beyond `disponible` (the
// screen's available area) nor below the window's current size.
void ajustarAPagina(QWidget *ventana, QScrollArea *desplazable, const QRect &disponible);

// Width a side bar of pages (a tool box of lists) needs to show every page title and every
// item whole in its font, with room for a vertical scroll bar. `listas` are all its pages,
// also those taken out of the bar for now,
// each named (objectName) after its page's title.
int anchoBarraLateral(const QToolBox *barra, const QList<QListWidget *> &listas);

// Width a window needs so that its tab widget shows every tab title whole, side by side (no
// scroll arrows): the tab bar's own width plus what the window spends around the tab widget.
int anchoParaPestanas(const QWidget *ventana, const QTabWidget *pestanas);

} // namespace rq::ui
