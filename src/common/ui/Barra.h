#pragma once

#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

namespace rq::catalogos {

// The tool bar at the top of a catalogue window.
QToolBar *nuevaBarra(QWidget *parent);
// A text tool button on the bar; `sugerencia` is its hint.
QToolButton *botonBarra(QToolBar *barra, const QString &texto, const QString &sugerencia = {});

} // namespace rq::catalogos
