/*
 * Runs the confirm, delete and commit sequence shared by catalogue windows, handing any database
 * error to the supplied notifier instead of letting it escape.
 */
#include "common/tablas/Eliminacion.h"

#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace rq::catalogos {

bool EliminarRegistro(const QString &pregunta, Transaction &transaccion,
                      const std::function<bool()> &borrar, const AvisoError &avisar)
{
    if (!dialogs().question(pregunta))
        return false;
    try {
        if (!borrar())
            return false;
        transaccion.commit();
        return true;
    } catch (const DbError &e) {
        avisar(e);
        return false;
    }
}

} // namespace rq::catalogos
