/*
 * Reads host articles for the document lines, always on the caller's transaction. The single
 * lookups (PorClave, PorNombre, Estatus, ImportacionArticulo) each run their own statements.
 * LlevaImpuestos prepares its count once and binds it again for each article. The batch lookups
 * give lotes::buscar a per-branch SELECT template together with a member that holds its statement.
 * They return hashes keyed by the id or text asked, and drop every row whose article id is 0 or
 * less.
 */
#include "purchasing/articulos/ArticulosHost.h"

#include "common/host/ConsultaPorLote.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QSet>

namespace rq {

QString MensajeEstatusArticulo(const QString &estatus)
{
    // Any status other than B, C or S, including an empty one, gives an empty message, so the line
    // may take the article.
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
        // This statement sits in its own block, so it is destroyed before the unit is read.
        Query id(m_tr, QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE "
                                      "CLAVE_ARTICULO = :CLAVE_ARTICULO"));
        id.bind(QStringLiteral("CLAVE_ARTICULO"), clave).execute();
        articulo.id = id.field(QStringLiteral("ARTICULO_ID")).asInt();
    }
    Query unidad(m_tr, QStringLiteral(
                           "SELECT UNIDAD_VENTA FROM ARTICULOS WHERE ARTICULO_ID = :ARTICULO_ID"));
    // This runs even when no key matched, with id 0. The returned clave is set only for an id
    // above 0, so an empty clave tells the caller there is no article.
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
    // The key comes from the host procedure for the id that was found. This still runs with id 0
    // when no article has that exact name.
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
    // The statement is prepared on the first call and kept. Each call closes it after reading
    // NREG, so the next bind and execute start over.
    if (!m_impuestos)
        m_impuestos = std::make_unique<Query>(
            m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM IMPUESTOS_ARTICULOS A "
                                 "WHERE A.ARTICULO_ID = :ARTICULO_ID"));
    m_impuestos->bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    // A count above 0 means at least one tax row exists for the article.
    const bool lleva = m_impuestos->field(QStringLiteral("NREG")).asInt() > 0;
    m_impuestos->close();
    return lleva;
}

QHash<int, bool> ArticulosHost::LlevanImpuestos(const QList<int> &articulos)
{
    // Duplicates are removed in first-seen order, so each article is asked once. For example, [7,
    // 3, 7] becomes [7, 3].
    QSet<int> vistos;
    QList<int> distintos;
    for (const int id : articulos)
        if (!vistos.contains(id)) {
            vistos.insert(id);
            distintos << id;
        }
    // The same count as LlevaImpuestos's, one branch per article: every branch gives its row,
    // an article without tax rows counting none.
    const QHash<int, Row> filas =
        lotes::buscar(m_tr, m_impuestosVarios,
                      QStringLiteral("SELECT %1 AS N, COUNT(*) NREG FROM IMPUESTOS_ARTICULOS A "
                                     "WHERE A.ARTICULO_ID = :ARTICULO_%1"),
                      QStringLiteral("ARTICULO"), distintos);
    QHash<int, bool> llevan;
    for (const int id : std::as_const(distintos)) {
        // An article whose row is missing from the result counts as false, the same as one whose
        // NREG is 0. Column 0 is N, so the count is at(1).
        const auto fila = filas.constFind(id);
        llevan.insert(id, fila != filas.cend() && fila->at(1).asInt() > 0);
    }
    return llevan;
}

QHash<QString, ArticuloBuscado> ArticulosHost::PorClaves(const QStringList &claves)
{
    // The key's row and its article's, as PorClave and Estatus read them one at a time (an
    // article gone leaves its key's id with no status).
    const QHash<QString, Row> filas = lotes::buscar(
        m_tr, m_porClaves,
        QStringLiteral("SELECT %1 AS N, C.ARTICULO_ID, A.ESTATUS, A.LINEA_ARTICULO_ID "
                       "FROM CLAVES_ARTICULOS C LEFT JOIN ARTICULOS A ON (A.ARTICULO_ID = "
                       "C.ARTICULO_ID) WHERE C.CLAVE_ARTICULO = :CLAVE_%1"),
        QStringLiteral("CLAVE"), claves);
    QHash<QString, ArticuloBuscado> encontrados;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        // Column 1 is C.ARTICULO_ID. A key that gave no row, or an id of 0 or less, is left out of
        // the hash, so absent means not found.
        const int id = it.value().at(1).asInt();
        if (id > 0)
            encontrados.insert(
                it.key(), {id, it.key(), it.value().at(2).asString(), it.value().at(3).asInt()});
    }
    return encontrados;
}

QHash<QString, ArticuloBuscado> ArticulosHost::PorNombres(const QStringList &nombres)
{
    // The first article of the name, as PorNombre takes it, with the first key GET_CLAVE_ART
    // gives it.
    const QHash<QString, Row> filas = lotes::buscar(
        m_tr, m_porNombres,
        QStringLiteral("SELECT %1 AS N, A.ARTICULO_ID, A.ESTATUS, A.LINEA_ARTICULO_ID, "
                       "(SELECT FIRST 1 G.CLAVE_ARTICULO FROM GET_CLAVE_ART(A.ARTICULO_ID) G) "
                       "FROM ARTICULOS A WHERE A.NOMBRE = :NOMBRE_%1"),
        QStringLiteral("NOMBRE"), nombres);
    QHash<QString, ArticuloBuscado> encontrados;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        const int id = it.value().at(1).asInt();
        if (id > 0)
            encontrados.insert(it.key(), {id, it.value().at(4).asString(),
                                          it.value().at(2).asString(), it.value().at(3).asInt()});
    }
    return encontrados;
}

} // namespace rq
