/*
 * Helpers that store blank text and non-positive ids as null, and that turn a DbError from some
 * work into the server's message and false.
 */
#include "shell/catalogos/ServiciosHost.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/DialogService.h"

namespace rq::catalogos {

Value textoONulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? Value() : Value(texto);
}

Value idONulo(int id)
{
    return id > 0 ? Value(id) : Value();
}

bool mostrandoErrores(const std::function<bool()> &trabajo)
{
    try {
        return trabajo();
    } catch (const DbError &e) {
        dialogs().error(e.message());
        return false;
    }
}

} // namespace rq::catalogos
