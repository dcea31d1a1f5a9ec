#include "budget/catalogos/ui/Comunes.h"

#include "common/modulo/Modulo.h"
#include "common/tablas/Eliminacion.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"

#include <QWidget>

namespace rq::presupuesto::catalogos {

bool mostrarResultado(const Resultado &resultado, QWidget *foco)
{
    if (resultado.ok)
        return true;
    if (resultado.esError)
        dialogs().error(resultado.mensaje);
    else
        dialogs().information(resultado.mensaje);
    if (foco && foco->isEnabled())
        foco->setFocus();
    return false;
}

bool permitido(const QString &clave)
{
    return mostrarResultado(RequierePermiso(Form1(), clave));
}

bool conErrores(const std::function<void()> &trabajo, const QString &mensajeBloqueo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e, mensajeBloqueo));
        return false;
    }
}

bool eliminarConfirmando(const QString &pregunta, Transaction &transaccion,
                         const std::function<Resultado()> &regla)
{
    return rq::catalogos::EliminarRegistro(
        pregunta, transaccion, [&] { return mostrarResultado(regla()); },
        [](const DbError &e) { dialogs().error(mensajeServidor(e)); });
}

BarraEditor nuevaBarraEditor(QWidget *ventana)
{
    return rq::catalogos::nuevaBarraCatalogo(ventana, QStringLiteral("Guardar y cerrar"),
                                             QStringLiteral("Modificar"));
}

} // namespace rq::presupuesto::catalogos
