#pragma once

#include "db/Query.h"

#include <QString>

#include <vector>

namespace rq {
class Transaction;
}

namespace rq::seguimiento {

// The filters of "Consultar": 0 means any; `estatus` is a LIKE pattern on the requisition's
// status ("N", "A", "C" or "%").
struct FiltroConsulta
{
    int doctoRqId = 0;
    int requisitanteId = 0;
    int departamentoId = 0;
    QString estatus = QStringLiteral("N");
};

// The document chain of the follow-up window, read through QZRQ_CONSULTA_DOCTOS on the
// caller's (read) transaction. Every call throws DbError.
class ConsultaDoctos
{
public:
    explicit ConsultaDoctos(Transaction &tr)
        : m_tr(tr)
    {}

    // The lines of the requisitions that pass the filter, by folio and line.
    std::vector<Row> LineasRequisicion(const FiltroConsulta &filtro);
    // The lines of live requests for quotation made from one requisition line.
    std::vector<Row> LineasCotizacion(int doctoRqDetId);
    // The lines of one article in the live purchase orders of a request (by its folio).
    std::vector<Row> LineasOrden(int articuloId, const QString &folioCotizacion);

    // Look-ups of the selection: requesters and departments by name, the folios of the
    // requisitions not cancelled.
    std::vector<Row> Requisitantes();
    std::vector<Row> Departamentos();
    std::vector<Row> FoliosRequisiciones();

private:
    std::vector<Row> consultar(const QString &proceso, const FiltroConsulta &filtro,
                               int doctoRqDetId, int articuloId, const QString &folioCot);
    std::vector<Row> leer(const QString &sql);

    Transaction &m_tr;
};

// The summary F5 shows of a row, its lines separated by carriage returns: requisition and
// request lines name their requester and department, order lines their supplier and warehouse.
QString ResumenFila(const Row &fila, bool lineaOrden);

// The colour marks of the three lists.
enum class Marca {
    Ninguna,
    Verde,    // authorised at level 1 (document) / "Autorizada Cotización 1"
    Lima,     // authorised at level 2 too
    Azulado,  // request line authorised by line
    Amarillo, // has purchase orders
    Rojo,     // has receipts
};
enum class Lista {
    Requisicion,
    Cotizacion,
    Orden
};
// The mark columns of each list, left to right: requisition lines (levels, orders, receipts),
// request lines (levels, line authorisation, order, receipts), order lines (receipts).
std::vector<Marca> MarcasFila(Lista lista, const Row &fila);

// Two values of one column in the order a sort by that column puts them: nulls first, numbers
// and dates by value, texts by their characters.
bool ValorMenor(const Value &a, const Value &b);

} // namespace rq::seguimiento
