#include "common/host/ProveedoresHost.h"

#include "common/host/ConsultaPorLote.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

namespace {

ProveedorHost datosProveedor(Query &q)
{
    ProveedorHost datos;
    datos.id = q.field(QStringLiteral("PROVEEDOR_ID")).asInt();
    datos.monedaId = q.field(QStringLiteral("MONEDA_ID")).asInt();
    datos.condPagoId = q.field(QStringLiteral("COND_PAGO_ID")).asInt();
    datos.estatus = q.field(QStringLiteral("ESTATUS")).asString();
    return datos;
}

} // namespace

ProveedoresHost::ProveedoresHost(Transaction &tr)
    : m_tr(tr)
{}

ProveedoresHost::~ProveedoresHost() = default;

ProveedorHost ProveedoresHost::PorNombre(const QString &nombre)
{
    ProveedorHost datos = DatosPorNombre(nombre);
    datos.clave = ClavePrincipal(datos.id).asString();
    return datos;
}

ProveedorHost ProveedoresHost::DatosPorNombre(const QString &nombre)
{
    Query q(m_tr, QStringLiteral("SELECT PROVEEDOR_ID, MONEDA_ID, COND_PAGO_ID, ESTATUS FROM "
                                 "PROVEEDORES WHERE NOMBRE = :NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    return datosProveedor(q);
}

ProveedorHost ProveedoresHost::DatosPorId(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT PROVEEDOR_ID, MONEDA_ID, COND_PAGO_ID, ESTATUS FROM "
                                 "PROVEEDORES WHERE PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    return datosProveedor(q);
}

Value ProveedoresHost::ClavePrincipal(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT CLAVE_PROV FROM GET_CLAVE_PROV(:PROVEEDOR_ID)"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    return q.field(QStringLiteral("CLAVE_PROV"));
}

QString ProveedoresHost::NombrePorId(int proveedorId)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT PROVEEDOR_ID,NOMBRE FROM PROVEEDORES WHERE PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    return q.field(QStringLiteral("NOMBRE")).asString();
}

int ProveedoresHost::IdPorClave(const QString &clave)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT PROVEEDOR_ID FROM CLAVES_PROVEEDORES WHERE CLAVE_PROV = :CLAVE_PROV"));
    q.bind(QStringLiteral("CLAVE_PROV"), clave).execute();
    return q.field(QStringLiteral("PROVEEDOR_ID")).asInt();
}

QString ProveedoresHost::Estatus(int proveedorId)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT ESTATUS FROM PROVEEDORES WHERE PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    return q.field(QStringLiteral("ESTATUS")).asString();
}

std::optional<ProveedoresHost::MonedaProveedor> ProveedoresHost::Moneda(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT A.MONEDA_ID, B.CLAVE_FISCAL, A.EXTRANJERO FROM "
                                 "PROVEEDORES A INNER JOIN MONEDAS B ON (B.MONEDA_ID = "
                                 "A.MONEDA_ID) WHERE A.PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    if (q.eof())
        return std::nullopt;
    return MonedaProveedor{q.field(0).asInt(), q.field(1).asString(), q.field(2).asString()};
}

QString ProveedoresHost::CorreoPorNombre(const QString &nombre)
{
    Query q(m_tr, QStringLiteral("SELECT P.EMAIL FROM PROVEEDORES P WHERE P.NOMBRE = :NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    return q.field(QStringLiteral("EMAIL")).asString();
}

QHash<QString, ProveedorHost> ProveedoresHost::PorClaves(const QStringList &claves)
{
    // The key's row read first, as IdPorClave reads it, and its supplier's status by id.
    const QHash<QString, Row> filas = lotes::buscar(
        m_tr, m_porClaves,
        QStringLiteral("SELECT %1 AS N, C.PROVEEDOR_ID, P.ESTATUS FROM CLAVES_PROVEEDORES C "
                       "LEFT JOIN PROVEEDORES P ON (P.PROVEEDOR_ID = C.PROVEEDOR_ID) "
                       "WHERE C.CLAVE_PROV = :CLAVE_%1"),
        QStringLiteral("CLAVE"), claves);
    QHash<QString, ProveedorHost> encontrados;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        ProveedorHost p;
        p.id = it.value().at(1).asInt();
        p.estatus = it.value().at(2).asString();
        if (p.id > 0)
            encontrados.insert(it.key(), p);
    }
    return encontrados;
}

} // namespace rq
