#pragma once

#include <QString>
#include <QToolButton>

class QToolBar;
class QWidget;

namespace rq::catalogos {

// The tool bar at the top of a catalogue window.
QToolBar *nuevaBarra(QWidget *parent);
// A text tool button on the bar; `sugerencia` is its hint.
QToolButton *botonBarra(QToolBar *barra, const QString &texto, const QString &sugerencia = {});

// The tool bar the catalogue windows share: "Guardar", "Actualizar", "Eliminar", "Salir".
struct BarraCatalogo
{
    QToolBar *tbBotonera = nullptr;
    QToolButton *tbGuardar = nullptr;
    QToolButton *tbActualizar = nullptr;
    QToolButton *tbEliminar = nullptr;
    QToolButton *tbSalir = nullptr;
};
// Builds the bar on `ventana`; a hint left empty shows the button's caption.
BarraCatalogo nuevaBarraCatalogo(QWidget *ventana, const QString &sugerenciaGuardar = {},
                                 const QString &sugerenciaActualizar = {});
// Sends each button's click to the window's handler of the same name.
template <class Ventana>
void conectarBarra(const BarraCatalogo &barra, Ventana *ventana)
{
    QObject::connect(barra.tbGuardar, &QToolButton::clicked, ventana,
                     [ventana] { ventana->tbGuardarClick(); });
    QObject::connect(barra.tbActualizar, &QToolButton::clicked, ventana,
                     [ventana] { ventana->tbActualizarClick(); });
    QObject::connect(barra.tbEliminar, &QToolButton::clicked, ventana,
                     [ventana] { ventana->tbEliminarClick(); });
    QObject::connect(barra.tbSalir, &QToolButton::clicked, ventana,
                     [ventana] { ventana->tbSalirClick(); });
}

} // namespace rq::catalogos
