#pragma once

#include <QString>

namespace rq {

class Transaction;

namespace documento {

// What the folio series answer when a request for quotation or a requisition is about to be
// made or opened: allowed, or the message that says what to configure, shown as a warning or
// as an information.
struct AvisoSeries
{
    bool ok = true;
    QString mensaje;
    bool advertencia = false;
};

// Whether the module's folio series allow a document of `tipo` ("R" requisition, "C" request
// for quotation): some series of a document type (either type serves both); for a request,
// also the folio kind of purchase orders (TIPO_FOLIO) and, when orders take automatic folios,
// a purchase-order series. Reads in `transaction`; throws DbError.
AvisoSeries ValidarSeriesFolios(Transaction &transaction, const QString &tipo);

// For the windows and the list that act on the answer: a refusal is shown through the dialog
// service (as a warning or as an information, as the answer says); true when allowed.
bool MostrarAvisoSeries(const AvisoSeries &aviso);

} // namespace documento
} // namespace rq
