#pragma once

#include "db/Query.h"

#include <optional>

namespace rq {
class Transaction;
}

namespace rq::autorizacion {

// Reads of QZRQ_ORDENES_ABIERTAS as request authorisation needs them (the table is kept by the
// open-orders window).
class OrdenesAbiertas
{
public:
    explicit OrdenesAbiertas(Transaction &tr)
        : m_tr(tr)
    {}

    // The open order of a supplier and article with its authorisation flags, users and times;
    // nullopt when there is none. Throws DbError.
    std::optional<Row> DeProveedorArticulo(int proveedorId, int articuloId);

private:
    Transaction &m_tr;
};

} // namespace rq::autorizacion
