#include "purchasing/articulos/ArticulosDepartamento.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::busquedas {

ListasDepartamento LeerListasDepartamento(Transaction &transaction, int departamentoId)
{
    ListasDepartamento listas;
    if (departamentoId <= 0)
        return listas;
    // A list exists when its first row names an id above 0.
    Query articulos(transaction, QStringLiteral("SELECT ARTICULO_ID FROM QZRQ_DEPTOS_ARTICULOS "
                                                "WHERE DEPARTAMENTO_ID = :DEPTO_ID"));
    articulos.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute();
    listas.articulos = articulos.field(QStringLiteral("ARTICULO_ID")).asInt() > 0;
    Query lineas(transaction, QStringLiteral("SELECT LINEA_ARTICULO_ID FROM QZRQ_DEPTOS_LINEAS "
                                             "WHERE DEPARTAMENTO_ID = :DEPTO_ID"));
    lineas.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute();
    listas.lineas = lineas.field(QStringLiteral("LINEA_ARTICULO_ID")).asInt() > 0;
    return listas;
}

namespace {

bool enListaArticulos(Transaction &transaction, int articuloId, int departamentoId)
{
    Query q(transaction,
            QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DEPTOS_ARTICULOS "
                           "WHERE DEPARTAMENTO_ID = :DEPTO_ID AND ARTICULO_ID = :ARTICULO_ID"));
    q.bind(QStringLiteral("DEPTO_ID"), departamentoId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
    return q.field(QStringLiteral("NREG")).asInt() > 0;
}

bool enListaLineas(Transaction &transaction, int articuloId, int departamentoId)
{
    Query linea(transaction, QStringLiteral("SELECT LINEA_ARTICULO_ID FROM ARTICULOS "
                                            "WHERE ARTICULO_ID = :ARTICULO_ID"));
    linea.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    const int lineaId = linea.field(QStringLiteral("LINEA_ARTICULO_ID")).asInt();
    if (lineaId <= 0)
        return false;
    Query q(transaction, QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DEPTOS_LINEAS "
                                        "WHERE DEPARTAMENTO_ID = :DEPTO_ID "
                                        "AND LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID"));
    q.bind(QStringLiteral("DEPTO_ID"), departamentoId)
        .bind(QStringLiteral("LINEA_ARTICULO_ID"), lineaId)
        .execute();
    return q.field(QStringLiteral("NREG")).asInt() > 0;
}

} // namespace

bool ArticuloPermitido(Transaction &transaction, int articuloId, int departamentoId)
{
    const ListasDepartamento listas = LeerListasDepartamento(transaction, departamentoId);
    if (!listas.restringe())
        return true;
    if (listas.articulos && enListaArticulos(transaction, articuloId, departamentoId))
        return true;
    return listas.lineas && enListaLineas(transaction, articuloId, departamentoId);
}

PermisosDepartamento::PermisosDepartamento(Transaction &transaction, int departamentoId)
    : m_listas(LeerListasDepartamento(transaction, departamentoId))
{
    // The ids each list holds: an article is in a list exactly when a row of the department
    // names its id (or its line's), which the single checks count.
    const auto ids = [&](const QString &sql, QSet<int> &destino) {
        Query q(transaction, sql);
        for (q.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute(); !q.eof(); q.next())
            if (!q.field(0).isNull())
                destino.insert(q.field(0).asInt());
    };
    if (m_listas.articulos)
        ids(QStringLiteral("SELECT ARTICULO_ID FROM QZRQ_DEPTOS_ARTICULOS "
                           "WHERE DEPARTAMENTO_ID = :DEPTO_ID"),
            m_articulos);
    if (m_listas.lineas)
        ids(QStringLiteral("SELECT LINEA_ARTICULO_ID FROM QZRQ_DEPTOS_LINEAS "
                           "WHERE DEPARTAMENTO_ID = :DEPTO_ID"),
            m_lineas);
}

bool PermisosDepartamento::Permitido(int articuloId, int lineaArticuloId) const
{
    if (!m_listas.restringe())
        return true;
    if (m_listas.articulos && m_articulos.contains(articuloId))
        return true;
    return m_listas.lineas && lineaArticuloId > 0 && m_lineas.contains(lineaArticuloId);
}

} // namespace rq::busquedas
