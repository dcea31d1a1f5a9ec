/*
 * Answers the documents' questions about host suppliers. Each single lookup builds a Query on the
 * caller's transaction, binds an id, name or key, executes it and reads the first row. PorClaves
 * instead keeps its prepared batch statement in m_porClaves for the object's life and hands the
 * keys to lotes::buscar, fifty to a statement. DatosPorNombre and DatosPorId share datosProveedor,
 * so their SELECT lists must keep its four column names.
 */
#include "common/host/ProveedoresHost.h"

#include "common/host/ConsultaPorLote.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

namespace {

// Reads by column name, so it serves any statement selecting PROVEEDOR_ID, MONEDA_ID, COND_PAGO_ID
// and ESTATUS; clave is left empty for the caller to fill.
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
    // Two statements: the supplier's row by name, then its main key from GET_CLAVE_PROV using the
    // id just read.
    ProveedorHost datos = DatosPorNombre(nombre);
    datos.clave = ClavePrincipal(datos.id).asString();
    return datos;
}

ProveedorHost ProveedoresHost::DatosPorNombre(const QString &nombre)
{
    // The name is compared as the server's collation compares it; when several suppliers match,
    // the first row read is the one taken.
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
    // Returned as the Value read rather than as text, so the caller can tell a null key from an
    // empty one.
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
    // The INNER JOIN drops a supplier whose MONEDA_ID matches no currency, so that case and an
    // unknown id both give nullopt.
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

bool ProveedoresHost::Existe(int proveedorId)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT PROVEEDOR_ID FROM PROVEEDORES WHERE PROVEEDOR_ID = :PROVEEDOR_ID "));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    return !q.eof();
}

Value ProveedoresHost::CondPago(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT A.COND_PAGO_ID FROM PROVEEDORES A WHERE "
                                 "A.PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    // The eof check keeps field(0) from being read when no row exists; an unknown id and a stored
    // null both give a null Value.
    return q.eof() ? Value() : q.field(0);
}

Value ProveedoresHost::ViaEmbarque(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT VIA_EMBARQUE_ID, MONEDA_ID FROM PROVEEDORES WHERE "
                                 "PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    // Example: VIA_EMBARQUE_ID 0 or -1 reads as no route, the same as an unknown supplier; 3 is
    // returned as the Value read.
    if (q.eof() || q.field(0).asInt() <= 0)
        return {};
    return q.field(0);
}

ProveedoresHost::Impuestos ProveedoresHost::ImpuestosDe(int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT A.CARGA_IMPUESTOS, A.RETENER_IMPUESTOS FROM PROVEEDORES A "
                                 "WHERE A.PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    // Both are returned as Values, not converted, so the caller sees each flag exactly as stored,
    // null included.
    return {q.field(QStringLiteral("CARGA_IMPUESTOS")),
            q.field(QStringLiteral("RETENER_IMPUESTOS"))};
}

std::optional<ProveedoresHost::MonedaDelDia> ProveedoresHost::MonedaConTipoCambio(int proveedorId)
{
    // The LEFT JOINs keep the supplier's row when its currency or today's rate is missing, those
    // columns then reading as null; ON (1 = 1) attaches the procedure's output, which already
    // takes the currency and CURRENT_DATE as arguments.
    Query q(m_tr,
            QStringLiteral("SELECT P.MONEDA_ID, M.NOMBRE, T.TIPO_CAMBIO FROM PROVEEDORES P "
                           "LEFT JOIN MONEDAS M ON (M.MONEDA_ID = P.MONEDA_ID) "
                           "LEFT JOIN GET_TIPO_CAMBIO(P.MONEDA_ID, CURRENT_DATE) T ON (1 = 1) "
                           "WHERE P.PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId).execute();
    // No row here means only that the supplier id is unknown.
    if (q.eof())
        return std::nullopt;
    return MonedaDelDia{q.field(0), q.field(1), q.field(2)};
}

std::vector<ProveedoresHost::ProveedorListado> ProveedoresHost::ListaConClaves()
{
    Query q(m_tr, QStringLiteral("SELECT A.PROVEEDOR_ID,A.NOMBRE,B.CLAVE_PROV, TC.NOMBRE TIPO_PROV "
                                 "FROM PROVEEDORES A "
                                 "LEFT JOIN GET_CLAVE_PROV(A.PROVEEDOR_ID) B "
                                 "ON(A.PROVEEDOR_ID = B.PROVEEDOR_ID) "
                                 "LEFT JOIN TIPOS_PROV TC ON (A.TIPO_PROV_ID = TC.TIPO_PROV_ID) "
                                 "ORDER BY A.NOMBRE"));
    q.execute();
    std::vector<ProveedorListado> proveedores;
    // One entry per row in NOMBRE order; a supplier with no key or no type still appears, its LEFT
    // JOINed columns read as texts.
    for (; !q.eof(); q.next())
        proveedores.push_back({q.field(0).asInt(), q.field(1).asString(), q.field(2).asString(),
                               q.field(3).asString()});
    return proveedores;
}

std::vector<std::pair<int, QString>> ProveedoresHost::Nombres()
{
    Query q(m_tr, QStringLiteral("SELECT PROVEEDOR_ID, NOMBRE FROM PROVEEDORES ORDER BY NOMBRE"));
    q.execute();
    std::vector<std::pair<int, QString>> nombres;
    for (; !q.eof(); q.next())
        nombres.emplace_back(q.field(0).asInt(), q.field(1).asString());
    return nombres;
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
        // Column 0 of each row is the batch's branch number N, so PROVEEDOR_ID sits at 1 and
        // ESTATUS at 2.
        p.id = it.value().at(1).asInt();
        p.estatus = it.value().at(2).asString();
        // A key row whose PROVEEDOR_ID is null or not above 0 is dropped, so every entry returned
        // names a supplier id; ESTATUS is still empty when the LEFT JOIN found no supplier row.
        if (p.id > 0)
            encontrados.insert(it.key(), p);
    }
    return encontrados;
}

} // namespace rq
