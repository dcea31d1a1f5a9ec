#pragma once

#include <QSet>

namespace rq {
class Transaction;
}

namespace rq::busquedas {

// Which of its two lists restrict a department's articles: its authorised articles
// (QZRQ_DEPTOS_ARTICULOS) and its authorised article lines (QZRQ_DEPTOS_LINEAS). A department
// with neither may use every article; with one or both, an article is allowed when it is in
// the article list or its line is in the line list. The searches and the requisition lines
// apply the same rule, so that what the searches hide is refused when typed.
struct ListasDepartamento
{
    bool articulos = false;
    bool lineas = false;
    bool restringe() const { return articulos || lineas; }
};

// The lists of `departamentoId`; none for an id of 0 or less. Throws DbError.
ListasDepartamento LeerListasDepartamento(Transaction &transaction, int departamentoId);

// Whether the department may use the article (always for a department id of 0 or less).
// Throws DbError.
bool ArticuloPermitido(Transaction &transaction, int articuloId, int departamentoId);

// ArticuloPermitido for many articles of one department (a workbook's): the department's lists
// read once when made, each article then answered without a statement from its id and its
// article line (LINEA_ARTICULO_ID, 0 for none). Throws DbError.
class PermisosDepartamento
{
public:
    PermisosDepartamento(Transaction &transaction, int departamentoId);
    bool Permitido(int articuloId, int lineaArticuloId) const;

private:
    ListasDepartamento m_listas;
    QSet<int> m_articulos;
    QSet<int> m_lineas;
};

} // namespace rq::busquedas
