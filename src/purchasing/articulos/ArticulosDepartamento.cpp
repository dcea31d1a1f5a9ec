/*
 * Decides whether a department may use an article, from its authorised-article list and its
 * authorised-line list. LeerListasDepartamento only finds which of the two lists have rows.
 * ArticuloPermitido then tests the article's id against the article list and, failing that, its
 * line's id against the line list, with one statement for each test. PermisosDepartamento reads
 * both lists' ids into sets once, so that Permitido applies the same checks in the same order to
 * many articles without going back to the server.
 */
#include "purchasing/articulos/ArticulosDepartamento.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/catalogos/DeptosAutorizados.h"

namespace rq::busquedas {

ListasDepartamento LeerListasDepartamento(Transaction &transaction, int departamentoId)
{
    ListasDepartamento listas;
    // An id of 0 or less leaves both flags false, so restringe() is false and every article
    // passes.
    if (departamentoId <= 0)
        return listas;
    // A list exists when its first row names an id above 0.
    listas.articulos = catalogos::DeptosArticulos().PrimerId(transaction, departamentoId) > 0;
    listas.lineas = catalogos::DeptosLineas().PrimerId(transaction, departamentoId) > 0;
    return listas;
}

namespace {

bool enListaArticulos(Transaction &transaction, int articuloId, int departamentoId)
{
    return catalogos::DeptosArticulos().Contiene(transaction, departamentoId, articuloId);
}

// The article's line is read from ARTICULOS first, because the line list names lines and not
// articles.
bool enListaLineas(Transaction &transaction, int articuloId, int departamentoId)
{
    Query linea(transaction, QStringLiteral("SELECT LINEA_ARTICULO_ID FROM ARTICULOS "
                                            "WHERE ARTICULO_ID = :ARTICULO_ID"));
    linea.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    const int lineaId = linea.field(QStringLiteral("LINEA_ARTICULO_ID")).asInt();
    // A line id of 0 or less (an article with no line) can never match the line list, so the
    // article is refused here.
    if (lineaId <= 0)
        return false;
    return catalogos::DeptosLineas().Contiene(transaction, departamentoId, lineaId);
}

} // namespace

bool ArticuloPermitido(Transaction &transaction, int articuloId, int departamentoId)
{
    const ListasDepartamento listas = LeerListasDepartamento(transaction, departamentoId);
    // A department without lists restricts nothing, so no membership statement runs.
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
    if (m_listas.articulos)
        m_articulos = catalogos::DeptosArticulos().Ids(transaction, departamentoId);
    if (m_listas.lineas)
        m_lineas = catalogos::DeptosLineas().Ids(transaction, departamentoId);
}

bool PermisosDepartamento::Permitido(int articuloId, int lineaArticuloId) const
{
    if (!m_listas.restringe())
        return true;
    if (m_listas.articulos && m_articulos.contains(articuloId))
        return true;
    // A line id of 0 or less is refused before the set lookup, the same as enListaLineas refuses
    // it.
    return m_listas.lineas && lineaArticuloId > 0 && m_lineas.contains(lineaArticuloId);
}

} // namespace rq::busquedas
