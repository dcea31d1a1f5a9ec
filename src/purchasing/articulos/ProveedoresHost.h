#pragma once

#include <QString>

namespace rq {

class Transaction;

// A host supplier as a document line takes it.
struct ProveedorHost
{
    int id = 0; // 0 when there is no such supplier
    int monedaId = 0;
    int condPagoId = 0;
    QString estatus;
    QString clave;
};

// The one home of the lookups of host suppliers (PROVEEDORES and the host's GET_CLAVE_PROV)
// that the document lines make when a supplier is typed. Runs on the caller's transaction;
// throws DbError.
class ProveedoresHost
{
public:
    explicit ProveedoresHost(Transaction &tr)
        : m_tr(tr)
    {}

    // The supplier of that exact name with its currency, payment terms, status and main key.
    ProveedorHost PorNombre(const QString &nombre);

private:
    Transaction &m_tr;
};

} // namespace rq
