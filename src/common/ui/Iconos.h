#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace rq::ui {

// The desktop theme's standard icon for a tool bar command, by its caption ("Guardar",
// "Salir", "Nuevo", "Imprimir", ...), or the style's own when the theme has none; a null icon
// for a caption no standard icon fits.
QIcon iconoComando(const QString &caption, const QWidget *widget);

} // namespace rq::ui
