#pragma once

#include "db/Value.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace rq {
class Transaction;
}

// The host's services the catalogues use: new ids and the server's clock. Throw DbError.
namespace rq::catalogos {

// "EXECUTE PROCEDURE GEN_DOCTO_ID": a new id, unique in the company database.
int NuevoDoctoId(Transaction &transaction);
// "EXECUTE PROCEDURE GEN_CATALOGO_ID": a new catalogue id.
int NuevoCatalogoId(Transaction &transaction);
// The server's date and time of day ("SELECT * FROM FECHA_SERVIDOR").
QDateTime FechaHoraServidor(Transaction &transaction);

// An empty (or blank) text is stored as null, as a cleared edit leaves its column.
Value textoONulo(const QString &texto);
// An id of 0 or less is stored as null.
Value idONulo(int id);

// Runs `trabajo` and returns its answer; a database error is shown with the server's text
// (leaving the transaction as it is, for "Salir" to roll back) and gives false.
bool mostrandoErrores(const std::function<bool()> &trabajo);

} // namespace rq::catalogos
