#include "common/ui/Barra.h"

#include <QToolBar>
#include <QToolButton>

namespace rq::catalogos {

QToolBar *nuevaBarra(QWidget *parent)
{
    auto *barra = new QToolBar(parent);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->setMovable(false);
    return barra;
}

QToolButton *botonBarra(QToolBar *barra, const QString &texto, const QString &sugerencia)
{
    auto *boton = new QToolButton(barra);
    boton->setText(texto);
    boton->setToolTip(sugerencia.isEmpty() ? texto : sugerencia);
    boton->setAutoRaise(true);
    barra->addWidget(boton);
    return boton;
}

} // namespace rq::catalogos
