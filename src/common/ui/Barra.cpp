/*
 * Builds catalogue tool bars. nuevaBarra makes a bar that cannot be moved, and botonBarra adds an
 * auto-raised button with an icon looked up by its caption. nuevaBarraCatalogo adds the four
 * standard buttons in the order Guardar, Actualizar, Eliminar, Salir.
 */
#include "common/ui/Barra.h"

#include "common/ui/Iconos.h"

#include <QToolBar>
#include <QToolButton>

namespace rq::catalogos {

QToolBar *nuevaBarra(QWidget *parent)
{
    auto *barra = new QToolBar(parent);
    // Captions beside the theme's standard icons; a command without one shows its caption.
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setMovable(false);
    return barra;
}

QToolButton *botonBarra(QToolBar *barra, const QString &texto, const QString &sugerencia)
{
    auto *boton = new QToolButton(barra);
    boton->setText(texto);
    boton->setIcon(ui::iconoComando(texto, barra));
    // A widget added with addWidget does not follow the bar's button style, so the bar's style is
    // copied here to show the text beside the icon.
    boton->setToolButtonStyle(barra->toolButtonStyle());
    boton->setToolTip(sugerencia.isEmpty() ? texto : sugerencia);
    boton->setAutoRaise(true);
    barra->addWidget(boton);
    return boton;
}

BarraCatalogo nuevaBarraCatalogo(QWidget *ventana, const QString &sugerenciaGuardar,
                                 const QString &sugerenciaActualizar)
{
    BarraCatalogo b;
    b.tbBotonera = nuevaBarra(ventana);
    b.tbGuardar = botonBarra(b.tbBotonera, QStringLiteral("Guardar"), sugerenciaGuardar);
    b.tbActualizar = botonBarra(b.tbBotonera, QStringLiteral("Actualizar"), sugerenciaActualizar);
    b.tbEliminar = botonBarra(b.tbBotonera, QStringLiteral("Eliminar"));
    b.tbSalir = botonBarra(b.tbBotonera, QStringLiteral("Salir"));
    return b;
}

} // namespace rq::catalogos
