/*
 * Reads the lists of the comparison windows (live document folios, articles in key or name order,
 * the article a typed text finds) and builds the ReportCall variables of the price, matrix and
 * date reports. The row counters wrap the statement a template prints in SELECT COUNT(*) so a
 * caller can tell an empty report before printing. The same parameter builders feed both the count
 * and the ReportCall, so the two use the same values. Each read goes through the caller's
 * Transaction and lets DbError through.
 */
#include "purchasing/comparativos/Comparativos.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/report/ReportTemplate.h"

namespace rq::comparativos {
namespace {

// `ESTATUS <> 'C'` leaves out cancelled documents; TIPO is the one-character type the caller
// passes.
const QString kSqlComparativosFolios = QStringLiteral("SELECT DOCTO_RQ_ID,FOLIO\n"
                                                      "FROM QZRQ_DOCTOS_RQ\n"
                                                      "WHERE TIPO_DOCTO = :TIPO AND ESTATUS <> 'C'\n"
                                                      "ORDER BY FOLIO");

// Both full lists pass '%' as the search pattern and differ only in the search field and the
// ordering; the join to ARTICULOS adds UNIDAD_COMPRA.
const QString kSqlComparativosArticulosClave =
    QStringLiteral("SELECT A.ARTICULO_ID,A.CLAVE_ARTICULO,A.NOMBRE_ARTICULO,B.UNIDAD_COMPRA\n"
                   "FROM BUSCA_ARTICULOS('CLAVE','S','N','%') A\n"
                   "INNER JOIN ARTICULOS B ON(A.ARTICULO_ID = B.ARTICULO_ID)\n"
                   "ORDER BY A.CLAVE_ARTICULO");
const QString kSqlComparativosArticulosNombre =
    QStringLiteral("SELECT A.ARTICULO_ID,A.CLAVE_ARTICULO,A.NOMBRE_ARTICULO,B.UNIDAD_COMPRA\n"
                   "FROM BUSCA_ARTICULOS('NOMBRE','S','N','%') A\n"
                   "INNER JOIN ARTICULOS B ON(A.ARTICULO_ID = B.ARTICULO_ID)\n"
                   "ORDER BY A.NOMBRE_ARTICULO");
// These return no UNIDAD_COMPRA, so the article they give has an empty `unidadCompra`.
const QString kSqlComparativosBuscaClave =
    QStringLiteral("SELECT ARTICULO_ID,CLAVE_ARTICULO,NOMBRE_ARTICULO\n"
                   "FROM BUSCA_ARTICULOS('CLAVE','S','N',:CLAVE_ARTICULO)");
const QString kSqlComparativosBuscaNombre =
    QStringLiteral("SELECT ARTICULO_ID,CLAVE_ARTICULO,NOMBRE_ARTICULO\n"
                   "FROM BUSCA_ARTICULOS('NOMBRE','S','N',:NOMBRE_ARTICULO)");

// The statements the templates print, run here only to tell an empty report before printing.
const QString kSqlComparativosPrecios = QStringLiteral(
    "SELECT PROVEEDOR_ID,PROVEEDOR,COND_PAGO,FOLIO_COT, FOLIO_REQ,CLAVE_ARTICULO,\n"
    "NOMBRE,CANTIDAD,PRECIO_UNITARIO,PCTJE_DSCTO,PRECIO_TOTAL_NETO,\n"
    "UNIDAD_VENTA,FECHA_ENTREGA,ARTICULO_ID,COND_PAGO_ID\n"
    "FROM QZRQ_REP_COMP_PRECIOS(:E_DOCTO_RQ_ID,:E_ARTICULO_ID)\n"
    "GROUP BY PROVEEDOR_ID,PROVEEDOR,COND_PAGO,FOLIO_COT,FOLIO_REQ,CLAVE_ARTICULO,\n"
    "NOMBRE,CANTIDAD,PRECIO_UNITARIO,PCTJE_DSCTO,PRECIO_TOTAL_NETO,\n"
    "UNIDAD_VENTA,FECHA_ENTREGA,ARTICULO_ID,COND_PAGO_ID");
// Only requests ('C') with ESTATUS 'N' and a positive ARTICULO_ID count. A price of 100 with a 10
// discount gives PRECIO_UNITARIO_NETO 100*(1-0.1) = 90. `LIKE :FOLIO` with "%" matches every
// folio.
const QString kSqlComparativosMatricial = QStringLiteral(
    "SELECT A.FOLIO FOLIO_COT, E.NOMBRE PROVEEDOR, C.NOMBRE ARTICULO, D.CLAVE_ARTICULO, "
    "C.UNIDAD_VENTA, C.UNIDAD_COMPRA,\n"
    "B.PRECIO_TOTAL_NETO, B.FECHA_ENTREGA, B.IMPORTE_IMPUESTO, B.CANTIDAD, "
    "(B.PRECIO_TOTAL_NETO+B.IMPORTE_IMPUESTO) TOTAL, \n"
    "B.PRECIO_UNITARIO, B.PCTJE_DSCTO, (B.PRECIO_UNITARIO*(1-(B.PCTJE_DSCTO/100))) "
    "PRECIO_UNITARIO_NETO, F.REQ_FOLIO AS FOLIO_REQ\n"
    "FROM QZRQ_DOCTOS_RQ A\n"
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON (A.DOCTO_RQ_ID = B.DOCTO_RQ_ID)\n"
    "INNER JOIN ARTICULOS C ON (B.ARTICULO_ID = C.ARTICULO_ID)\n"
    "LEFT JOIN GET_CLAVE_ART(B.ARTICULO_ID) D ON (D.ARTICULO_ID = B.ARTICULO_ID)\n"
    "INNER JOIN PROVEEDORES E ON (A.PROVEEDOR_ID = E.PROVEEDOR_ID)\n"
    "LEFT JOIN QZRQ_GET_FOLIO_REQ(A.DOCTO_RQ_ID) F ON (A.DOCTO_RQ_ID = F.DOCTO_RQ_ID)\n"
    "WHERE A.TIPO_DOCTO = 'C' AND A.ESTATUS = 'N' AND B.ARTICULO_ID > 0\n"
    "AND A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN\n"
    "AND A.FOLIO LIKE :FOLIO\n"
    "ORDER BY E.NOMBRE, A.FOLIO,  C.NOMBRE, D.CLAVE_ARTICULO");

// The statement becomes a derived table, so the grouping of the price statement is applied before
// counting. COUNT(*) always returns one row, even for an empty report, so the field can be read
// without checking eof.
int contarFilasComparativo(Transaction &transaction, const QString &sql,
                           const std::vector<std::pair<QString, Value>> &parametros)
{
    Query q(transaction, QStringLiteral("SELECT COUNT(*) AS N FROM (") + sql +
                             QStringLiteral(")"));
    for (const auto &[nombre, valor] : parametros)
        q.bind(nombre, valor);
    q.execute();
    return q.field(QStringLiteral("N")).asInt();
}

std::vector<std::pair<QString, Value>> parametrosPrecios(int doctoRqId, int articuloId)
{
    return {{QStringLiteral("E_DOCTO_RQ_ID"), doctoRqId},
            {QStringLiteral("E_ARTICULO_ID"), articuloId}};
}

// FOLIO must stay last: llamadaComparativoMatricial replaces the last variable.
std::vector<std::pair<QString, Value>> parametrosMatricial(const FiltroMatricial &filtro)
{
    return {{QStringLiteral("FECHA_INI"), filtro.fechaIni},
            {QStringLiteral("FECHA_FIN"), filtro.fechaFin},
            {QStringLiteral("FOLIO"), filtro.folio}};
}

// Leaves `unidadCompra` empty; only articulos fills it, from its own column.
ArticuloComparativo articuloDeFila(const Query &q)
{
    return {q.field(QStringLiteral("ARTICULO_ID")).asInt(),
            q.field(QStringLiteral("CLAVE_ARTICULO")).asString(),
            q.field(QStringLiteral("NOMBRE_ARTICULO")).asString(), QString()};
}

} // namespace

QList<FolioDocumento> foliosDocumentos(Transaction &transaction, QChar tipoDocto)
{
    QList<FolioDocumento> folios;
    Query q(transaction, kSqlComparativosFolios);
    q.bind(QStringLiteral("TIPO"), QString(tipoDocto)).execute();
    for (; !q.eof(); q.next())
        folios.append({q.field(QStringLiteral("DOCTO_RQ_ID")).asInt(),
                       q.field(QStringLiteral("FOLIO")).asString()});
    return folios;
}

QList<ArticuloComparativo> articulos(Transaction &transaction, BusquedaArticulo orden)
{
    QList<ArticuloComparativo> lista;
    Query q(transaction, orden == BusquedaArticulo::Clave ? kSqlComparativosArticulosClave
                                                          : kSqlComparativosArticulosNombre);
    for (q.execute(); !q.eof(); q.next()) {
        ArticuloComparativo a = articuloDeFila(q);
        a.unidadCompra = q.field(QStringLiteral("UNIDAD_COMPRA")).asString();
        lista.append(a);
    }
    return lista;
}

std::optional<ArticuloComparativo> buscarArticulo(Transaction &transaction,
                                                  BusquedaArticulo campo, const QString &texto)
{
    const bool porClave = campo == BusquedaArticulo::Clave;
    Query q(transaction, porClave ? kSqlComparativosBuscaClave : kSqlComparativosBuscaNombre);
    q.bind(porClave ? QStringLiteral("CLAVE_ARTICULO") : QStringLiteral("NOMBRE_ARTICULO"), texto)
        .execute();
    // When the text matches several articles, only the first row returned is used.
    if (q.eof())
        return std::nullopt;
    return articuloDeFila(q);
}

int filasComparativoPrecios(Transaction &transaction, int doctoRqId, int articuloId)
{
    return contarFilasComparativo(transaction, kSqlComparativosPrecios,
                                  parametrosPrecios(doctoRqId, articuloId));
}

ReportCall llamadaComparativoPrecios(int doctoRqId, int articuloId)
{
    ReportCall call;
    // Only the variables are set, with the ids as plain numbers.
    call.variables = parametrosPrecios(doctoRqId, articuloId);
    return call;
}

int filasComparativoMatricial(Transaction &transaction, const FiltroMatricial &filtro)
{
    return contarFilasComparativo(transaction, kSqlComparativosMatricial,
                                  parametrosMatricial(filtro));
}

ReportCall llamadaComparativoMatricial(const FiltroMatricial &filtro)
{
    // A text reaches a template as an expression.
    ReportCall call;
    call.variables = parametrosMatricial(filtro);
    // Replaces FOLIO, which parametrosMatricial puts last; the count binds the folio as a plain
    // parameter instead.
    call.variables.back().second = report::textExpression(filtro.folio);
    return call;
}

QString textoPeriodo(const QDate &inicio, const QDate &fin)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Returned already as a text expression, so PERIODO needs no further wrapping; both dates
    // print as dd/MM/yyyy.
    return report::textExpression(QStringLiteral("Periodo del: ") + inicio.toString(formato) +
                                  QStringLiteral(" al ") + fin.toString(formato));
}

QString plantillaFechas(TipoComparativoFechas tipo)
{
    // Every type other than Cotizaciones gets the requisition template.
    return tipo == TipoComparativoFechas::Cotizaciones ? kPlantillaCompFechasCot
                                                       : kPlantillaCompFechasReq;
}

ReportCall llamadaComparativoFechas(TipoComparativoFechas tipo, const FiltroFechas &filtro)
{
    ReportCall call;
    // Ids and dates go in as values; only the texts are wrapped as expressions.
    call.variables = {{QStringLiteral("E_DOCTO_RQ_ID"), filtro.doctoRqId},
                      {QStringLiteral("E_ESTATUS"), report::textExpression(filtro.estatus)},
                      {QStringLiteral("E_FECHA_INI"), filtro.fechaIni},
                      {QStringLiteral("E_FECHA_FIN"), filtro.fechaFin},
                      {QStringLiteral("PERIODO"), textoPeriodo(filtro.fechaIni, filtro.fechaFin)}};
    // E_PROCESO and TIPOREPORTE both carry `proceso`; the requisition report gets neither.
    if (tipo == TipoComparativoFechas::Cotizaciones) {
        call.variables.emplace_back(QStringLiteral("E_PROCESO"),
                                    report::textExpression(filtro.proceso));
        call.variables.emplace_back(QStringLiteral("TIPOREPORTE"),
                                    report::textExpression(filtro.proceso));
    }
    return call;
}

} // namespace rq::comparativos
