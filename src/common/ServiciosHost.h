#pragma once

#include <QDate>
#include <QDateTime>

namespace rq {

class Transaction;

// The host's services every part of the module uses: new ids and the server's clock. Each
// starts the transaction when it is not active. Throw DbError.

// "EXECUTE PROCEDURE GEN_DOCTO_ID": a new document, line or row id, unique in the company.
int NuevoDoctoId(Transaction &transaction);
// "EXECUTE PROCEDURE GEN_CATALOGO_ID": a new catalogue id.
int NuevoCatalogoId(Transaction &transaction);
// The server's date and time of day ("SELECT * FROM FECHA_SERVIDOR").
QDateTime FechaHoraServidor(Transaction &transaction);

} // namespace rq
