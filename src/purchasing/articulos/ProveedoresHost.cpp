/*
 * Looks up a host supplier by its exact name in two steps on the caller's transaction. The first
 * query fills the id, currency, payment terms and status. The second takes the main key from
 * GET_CLAVE_PROV with the id just read.
 */
#include "purchasing/articulos/ProveedoresHost.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

ProveedorHost ProveedoresHost::PorNombre(const QString &nombre)
{
    ProveedorHost datos;
    {
        Query q(m_tr, QStringLiteral("SELECT PROVEEDOR_ID, MONEDA_ID, COND_PAGO_ID, ESTATUS FROM "
                                     "PROVEEDORES WHERE NOMBRE = :NOMBRE"));
        q.bind(QStringLiteral("NOMBRE"), nombre).execute();
        datos.id = q.field(QStringLiteral("PROVEEDOR_ID")).asInt();
        datos.monedaId = q.field(QStringLiteral("MONEDA_ID")).asInt();
        datos.condPagoId = q.field(QStringLiteral("COND_PAGO_ID")).asInt();
        datos.estatus = q.field(QStringLiteral("ESTATUS")).asString();
    }
    // Binds the id read above, so the key depends on the first query's result; it comes from the
    // host procedure, not from PROVEEDORES.
    Query clave(m_tr, QStringLiteral("SELECT CLAVE_PROV FROM GET_CLAVE_PROV(:PROVEEDOR_ID)"));
    clave.bind(QStringLiteral("PROVEEDOR_ID"), datos.id).execute();
    datos.clave = clave.field(QStringLiteral("CLAVE_PROV")).asString();
    return datos;
}

} // namespace rq
