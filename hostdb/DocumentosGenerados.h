#pragma once

#include <QString>

namespace rq {
class Database;
}

namespace rq::hostdb {

// A generated data set for measuring the module's document lists on a large company.
struct DocumentosGenerados
{
    int requisiciones = 25000;
    // Each request for quotation comes from one requisition (they are shared in turn).
    int cotizaciones = 100000;
    int lineasPorDocumento = 2;
};

// The folio prefixes of the generated documents ("G" requisitions, "H" requests).
inline const QString kPrefijoRequisicionGenerada = QStringLiteral("G");
inline const QString kPrefijoCotizacionGenerada = QStringLiteral("H");

// Adds to a company that carries the module schema (at version 1420) 20 departments, 200
// requesters, 500 suppliers, priorities and classifications, and then the documents: dates
// spread over four years, the three statuses, 50 creating users, lines with amounts, every
// request linked to its requisition and one in three to a purchase order. Runs on the server
// in one transaction; throws DbError.
void generarDocumentos(Database &database, const DocumentosGenerados &opciones = {});

// Requests for quotation of the generated set already in the company.
int cotizacionesGeneradas(Database &database);

} // namespace rq::hostdb
