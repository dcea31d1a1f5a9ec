#pragma once

#include <QString>

#include <functional>

namespace rq {
class DbError;
class Transaction;
} // namespace rq

namespace rq::catalogos {

// How one place tells the user that the database failed there.
using AvisoError = std::function<void(const DbError &error)>;

// The delete of a catalogue row as every catalogue window does it: asks `pregunta` (nothing
// happens on "No"), runs `borrar` on the window's transaction and commits it. `borrar` returns
// false to refuse after showing its own message; the transaction then stays open, as it does
// after a database failure, for the window's "Salir" to roll back. A DbError from the delete
// or the commit goes to `avisar` and gives false. Rights are checked by the caller before.
// True when the row is gone and committed.
bool EliminarRegistro(const QString &pregunta, Transaction &transaccion,
                      const std::function<bool()> &borrar, const AvisoError &avisar);

} // namespace rq::catalogos
