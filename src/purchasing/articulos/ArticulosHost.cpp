#include "purchasing/articulos/ArticulosHost.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq {

QString MensajeEstatusArticulo(const QString &estatus)
{
    if (estatus == QLatin1String("B"))
        return kArticuloDadoDeBaja;
    if (estatus == QLatin1String("C"))
        return kArticuloSuspensionCompras;
    if (estatus == QLatin1String("S"))
        return kArticuloSuspensionComprasVentas;
    return {};
}

ArticulosHost::ArticulosHost(Transaction &tr)
    : m_tr(tr)
{}

ArticulosHost::~ArticulosHost() = default;

ArticuloHost ArticulosHost::PorClave(const QString &clave)
{
    ArticuloHost articulo;
    {
        Query id(m_tr, QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE "
                                      "CLAVE_ARTICULO = :CLAVE_ARTICULO"));
        id.bind(QStringLiteral("CLAVE_ARTICULO"), clave).execute();
        articulo.id = id.field(QStringLiteral("ARTICULO_ID")).asInt();
    }
    Query unidad(m_tr, QStringLiteral(
                           "SELECT UNIDAD_VENTA FROM ARTICULOS WHERE ARTICULO_ID = :ARTICULO_ID"));
    unidad.bind(QStringLiteral("ARTICULO_ID"), articulo.id).execute();
    articulo.unidad = unidad.field(QStringLiteral("UNIDAD_VENTA")).asString();
    articulo.clave = articulo.id > 0 ? clave : QString();
    return articulo;
}

ArticuloHost ArticulosHost::PorNombre(const QString &nombre)
{
    ArticuloHost articulo;
    {
        Query q(m_tr,
                QStringLiteral(
                    "SELECT UNIDAD_VENTA, ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :NOMBRE"));
        q.bind(QStringLiteral("NOMBRE"), nombre).execute();
        articulo.id = q.field(QStringLiteral("ARTICULO_ID")).asInt();
        articulo.unidad = q.field(QStringLiteral("UNIDAD_VENTA")).asString();
    }
    Query clave(m_tr, QStringLiteral("SELECT CLAVE_ARTICULO FROM GET_CLAVE_ART(:ARTICULO_ID)"));
    clave.bind(QStringLiteral("ARTICULO_ID"), articulo.id).execute();
    articulo.clave = clave.field(QStringLiteral("CLAVE_ARTICULO")).asString();
    return articulo;
}

QString ArticulosHost::Estatus(int articuloId)
{
    Query q(m_tr,
            QStringLiteral("SELECT ESTATUS FROM ARTICULOS WHERE ARTICULO_ID = :ARTICULO_ID "));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.field(QStringLiteral("ESTATUS")).asString();
}

ArticulosHost::Importacion ArticulosHost::ImportacionArticulo(int articuloId)
{
    Query q(m_tr, QStringLiteral("SELECT A.ES_IMPORTADO, A.ES_SIEMPRE_IMPORTADO FROM ARTICULOS A "
                                 "WHERE A.ARTICULO_ID = :ARTICULO_ID "));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return {q.field(QStringLiteral("ES_IMPORTADO")).asString(),
            q.field(QStringLiteral("ES_SIEMPRE_IMPORTADO")).asString()};
}

bool ArticulosHost::LlevaImpuestos(int articuloId)
{
    if (!m_impuestos)
        m_impuestos = std::make_unique<Query>(
            m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM IMPUESTOS_ARTICULOS A "
                                 "WHERE A.ARTICULO_ID = :ARTICULO_ID"));
    m_impuestos->bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    const bool lleva = m_impuestos->field(QStringLiteral("NREG")).asInt() > 0;
    m_impuestos->close();
    return lleva;
}

} // namespace rq
