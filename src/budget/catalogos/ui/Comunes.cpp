#include "budget/catalogos/ui/Comunes.h"

#include "common/ui/Barra.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace rq::presupuesto::catalogos {

void mostrarResultado(const Resultado &resultado, QWidget *foco)
{
    if (resultado.ok)
        return;
    if (resultado.esError)
        dialogs().error(resultado.mensaje);
    else
        dialogs().information(resultado.mensaje);
    if (foco && foco->isEnabled())
        foco->setFocus();
}

bool conErrores(const std::function<void()> &trabajo, const QString &mensajeBloqueo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError &e) {
        dialogs().error(MensajeError(e, mensajeBloqueo));
        return false;
    }
}

BarraEditor nuevaBarraEditor(QWidget *ventana)
{
    BarraEditor b;
    b.barra = rq::catalogos::nuevaBarra(ventana);
    b.tbGuardar = rq::catalogos::botonBarra(b.barra, QStringLiteral("Guardar"),
                                            QStringLiteral("Guardar y cerrar"));
    b.tbActualizar = rq::catalogos::botonBarra(b.barra, QStringLiteral("Actualizar"),
                                               QStringLiteral("Modificar"));
    b.tbEliminar = rq::catalogos::botonBarra(b.barra, QStringLiteral("Eliminar"));
    b.tbSalir = rq::catalogos::botonBarra(b.barra, QStringLiteral("Salir"));
    return b;
}

} // namespace rq::presupuesto::catalogos
