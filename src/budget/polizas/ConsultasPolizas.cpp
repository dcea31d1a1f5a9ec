/*
 * SQL texts for journalising budget-controlled requests (QZRQ_DOCTOS_RQ with TIPO_DOCTO 'C')
 * through five stages: the request itself, its purchase order ('O'), the order's receipt ('R'),
 * the purchase ('C') and the payment in DOCTOS_CP. For each stage a document query lists the
 * documents dated from :FECHA_INI to :FECHA_FIN and a line query gives their amounts with two
 * accounts of the line's budget pair, from CUENTA_A to CUENTA_C: request CTA_POREJERCER to
 * CTA_COMPROMETIDO, order to CTA_DEVENGADO, receipt and purchase alike CTA_DEVENGADO to
 * CTA_EJERCIDO, payment CTA_EJERCIDO to CTA_PAGADO. Further texts fetch taxes, totals, accounts
 * from host procedures, registry settings, currency keys, budget movements and one request's
 * follow-up. Shared FROM clauses are macros joined by literal concatenation, so an alias letter
 * names the same table in every query using one; all are undefined at the end.
 */
#include "budget/polizas/ConsultasPolizas.h"

namespace rq::presupuesto::polizas::consultas {

// Stage documents. Every query ends with its stage document's date range; ties of the order
// columns are broken by the key folio and the request folio so that a run is repeatable. A
// request takes part when it has a line under budget control: asked with EXISTS rather than
// by joining and grouping every such line, which would sort each document's texts once per
// line.

const QString kSqlPolDocComprometido = QStringLiteral(
    "SELECT A.FECHA FECHA_SC,A.FOLIO FOLIO_SC,A.DOCTO_RQ_ID,A.DESCRIPCION DESC_SC "
    "FROM QZRQ_DOCTOS_RQ A "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "AND A.ESTATUS <> 'C' AND A.TIPO_DOCTO = 'C' AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = A.DOCTO_RQ_ID "
    "AND Z.VAL_VS_PPTOS = 'S' ) "
    "ORDER BY A.FOLIO, A.DOCTO_RQ_ID ");

// Orders 'O' dated in the range and not cancelled, each paired with the uncancelled request it was
// made from: the link row names the order's folio in FOLIO_OCM_DEST and the request's in
// FOLIO_COT_FTE. Grouping on every selected column makes each request-order pair one row however
// many link rows join them; an order made from two requests gives two rows, one per request.
const QString kSqlPolDocDevengado = QStringLiteral(
    "SELECT C.FOLIO FOLIO_SC, C.FECHA FECHA_SC, C.DOCTO_RQ_ID, C.DESCRIPCION DESC_SC, "
    "A.DOCTO_CM_ID ORDEN_COMPRA_ID, A.FECHA FECHA_OC, A.FOLIO FOLIO_OC, A.DESCRIPCION DESC_OC "
    "FROM DOCTOS_CM A "
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON ( A.FOLIO = B.FOLIO_OCM_DEST ) "
    "INNER JOIN QZRQ_DOCTOS_RQ C ON ( B.FOLIO_COT_FTE = C.FOLIO AND C.TIPO_DOCTO = 'C' ) "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.TIPO_DOCTO = 'O' "
    "AND A.ESTATUS <> 'C' AND C.ESTATUS <> 'C' AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = C.DOCTO_RQ_ID "
    "AND Z.VAL_VS_PPTOS = 'S' ) "
    "GROUP BY C.FOLIO, C.FECHA, C.DOCTO_RQ_ID, C.DESCRIPCION, A.DOCTO_CM_ID, A.FECHA, A.FOLIO, "
    "A.DESCRIPCION "
    "ORDER BY C.FOLIO, A.FOLIO ");

// Receipts 'R' dated in the range and not cancelled, with the order they come from
// (DOCTOS_CM_LIGAS, order as source, receipt as destination) and that order's request. The left
// join J with J.DOCTO_CM_DEST_ID IS NULL keeps only receipts that are the source of no document
// link, so a receipt already carried into another document leaves this stage; kSqlPolLinRecepcion
// and the follow-up apply the same test. Rows sort by order folio first.
const QString kSqlPolDocRecepcion = QStringLiteral(
    "SELECT E.FOLIO FOLIO_SC, E.FECHA FECHA_SC, E.DOCTO_RQ_ID, E.DESCRIPCION DESC_SC, "
    "C.DOCTO_CM_ID ORDEN_COMPRA_ID, C.FOLIO FOLIO_O, A.FOLIO FOLIO_R, A.FECHA FECHA_R, "
    "A.DOCTO_CM_ID RECEPCION_ID, A.DESCRIPCION DESC_R "
    "FROM DOCTOS_CM A "
    "INNER JOIN DOCTOS_CM_LIGAS B ON ( A.DOCTO_CM_ID = B.DOCTO_CM_DEST_ID ) "
    "INNER JOIN DOCTOS_CM C ON ( C.DOCTO_CM_ID = B.DOCTO_CM_FTE_ID AND C.TIPO_DOCTO = 'O' ) "
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS D ON ( C.FOLIO = D.FOLIO_OCM_DEST ) "
    "INNER JOIN QZRQ_DOCTOS_RQ E ON ( E.FOLIO = D.FOLIO_COT_FTE AND E.TIPO_DOCTO = 'C' ) "
    "LEFT JOIN DOCTOS_CM_LIGAS J ON ( J.DOCTO_CM_FTE_ID = A.DOCTO_CM_ID ) "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.TIPO_DOCTO = 'R' "
    "AND A.ESTATUS <> 'C' AND J.DOCTO_CM_DEST_ID IS NULL AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = E.DOCTO_RQ_ID "
    "AND Z.VAL_VS_PPTOS = 'S' ) "
    "GROUP BY E.FOLIO, E.FECHA, E.DOCTO_RQ_ID, E.DESCRIPCION, C.DOCTO_CM_ID, C.FOLIO, A.FOLIO, "
    "A.FECHA, A.DOCTO_CM_ID, A.DESCRIPCION "
    "ORDER BY C.FOLIO, A.FOLIO, E.FOLIO ");

// Purchases 'C' dated in the range and not cancelled. The source C is a receipt or an order: from
// a receipt, order E is one link further back; from an order, C is the order and the request link
// F matches C's folio instead of E's. The IIF columns give FOLIO_R '' and RECEPCION_ID 0 for a
// purchase made straight from an order, and take FOLIO_O and ORDEN_COMPRA_ID from C or E. Numbers
// in GROUP BY and ORDER BY are select positions, 10 to 13 being those four columns: rows sort by
// purchase folio, request folio, order folio, receipt folio.
const QString kSqlPolDocCompra = QStringLiteral(
    "SELECT G.FOLIO FOLIO_SC, G.FECHA FECHA_SC, G.DOCTO_RQ_ID, G.DESCRIPCION DESC_SC, "
    "A.FOLIO FOLIO_C, A.FECHA FECHA_C, A.DOCTO_CM_ID COMPRA_ID, A.DESCRIPCION DESC_C, "
    "A.PROVEEDOR_ID, "
    "IIF( C.TIPO_DOCTO = 'R', C.FOLIO,'') FOLIO_R, "
    "IIF( C.TIPO_DOCTO = 'R', C.DOCTO_CM_ID, 0) RECEPCION_ID, "
    "IIF( C.TIPO_DOCTO = 'O', C.FOLIO,E.FOLIO) FOLIO_O, "
    "IIF( C.TIPO_DOCTO = 'O', C.DOCTO_CM_ID,E.DOCTO_CM_ID) ORDEN_COMPRA_ID "
    "FROM DOCTOS_CM A "
    "INNER JOIN DOCTOS_CM_LIGAS B ON ( A.DOCTO_CM_ID = B.DOCTO_CM_DEST_ID ) "
    "INNER JOIN DOCTOS_CM C ON ( C.DOCTO_CM_ID = B.DOCTO_CM_FTE_ID AND C.TIPO_DOCTO IN ('R','O') ) "
    "LEFT JOIN DOCTOS_CM_LIGAS D ON ( D.DOCTO_CM_DEST_ID = C.DOCTO_CM_ID ) "
    "LEFT JOIN DOCTOS_CM E ON ( E.DOCTO_CM_ID = D.DOCTO_CM_FTE_ID AND E.TIPO_DOCTO = 'O' ) "
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS F ON ( (E.FOLIO = F.FOLIO_OCM_DEST) OR "
    "((C.FOLIO = F.FOLIO_OCM_DEST) AND (C.TIPO_DOCTO = 'O')) ) "
    "INNER JOIN QZRQ_DOCTOS_RQ G ON ( G.FOLIO = F.FOLIO_COT_FTE AND G.TIPO_DOCTO = 'C' ) "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.TIPO_DOCTO = 'C' "
    "AND A.ESTATUS <> 'C' AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = G.DOCTO_RQ_ID "
    "AND Z.VAL_VS_PPTOS = 'S' ) "
    "GROUP BY G.FOLIO, G.FECHA, G.DOCTO_RQ_ID, G.DESCRIPCION, A.FOLIO, A.FECHA, A.DOCTO_CM_ID, "
    "A.DESCRIPCION, A.PROVEEDOR_ID, 10, 11, 12, 13 "
    "ORDER BY A.FOLIO, G.FOLIO, 12, 10 ");

// Payments DOCTOS_CP of concept nature 'R', not cancelled, dated in the range. Each 'R' amount row
// B credits a document that DOCTOS_ENTRE_SIS maps to its source purchase D; from D the chain to
// the request is the one kSqlPolDocCompra walks, F, G, H, I, J standing for its C, D, E, F, G.
// IMPORTE is the amount row's IMPORTE plus IMPUESTO, grouped at position 6 as it is rather than
// summed; TIPO_POLIZA and DESCRIPCION_POLIZA come from the payment's concept K. Positions 10 to 13
// are again the receipt and order columns.
const QString kSqlPolDocPago = QStringLiteral(
    "SELECT J.FOLIO FOLIO_SC, J.FECHA FECHA_SC, J.DOCTO_RQ_ID, J.DESCRIPCION DESC_SC, "
    "A.FOLIO FOLIO_CR, B.IMPORTE+B.IMPUESTO IMPORTE, D.FOLIO FOLIO_CM, A.FECHA FECHA_CR, "
    "A.DESCRIPCION DESC_CR, "
    "IIF( F.TIPO_DOCTO = 'R', F.FOLIO,'') FOLIO_R, "
    "IIF( F.TIPO_DOCTO = 'R', F.DOCTO_CM_ID, 0) RECEPCION_ID, "
    "IIF( F.TIPO_DOCTO = 'O', F.FOLIO,H.FOLIO) FOLIO_O, "
    "IIF( F.TIPO_DOCTO = 'O', F.DOCTO_CM_ID,H.DOCTO_CM_ID) ORDEN_COMPRA_ID, "
    "D.DOCTO_CM_ID COMPRA_ID, A.DOCTO_CP_ID CREDITO_ID, A.CONCEPTO_CP_ID, D.PROVEEDOR_ID, "
    "K.TIPO_POLIZA, K.DESCRIPCION_POLIZA "
    "FROM DOCTOS_CP A "
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( A.DOCTO_CP_ID = B.DOCTO_CP_ID AND B.TIPO_IMPTE = 'R' ) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ( B.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID ) "
    "INNER JOIN DOCTOS_CM D ON ( D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND D.TIPO_DOCTO = 'C' ) "
    "INNER JOIN DOCTOS_CM_LIGAS E ON ( E.DOCTO_CM_DEST_ID = D.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM F ON ( F.DOCTO_CM_ID = E.DOCTO_CM_FTE_ID AND F.TIPO_DOCTO IN ('R','O') ) "
    "LEFT JOIN DOCTOS_CM_LIGAS G ON ( G.DOCTO_CM_DEST_ID = F.DOCTO_CM_ID ) "
    "LEFT JOIN DOCTOS_CM H ON ( H.DOCTO_CM_ID = G.DOCTO_CM_FTE_ID AND H.TIPO_DOCTO = 'O' ) "
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS I ON ( (H.FOLIO = I.FOLIO_OCM_DEST) OR "
    "((F.FOLIO = I.FOLIO_OCM_DEST) AND (F.TIPO_DOCTO = 'O')) ) "
    "INNER JOIN QZRQ_DOCTOS_RQ J ON ( J.FOLIO = I.FOLIO_COT_FTE AND J.TIPO_DOCTO = 'C' ) "
    "INNER JOIN CONCEPTOS_CP K ON ( K.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.NATURALEZA_CONCEPTO = 'R' "
    "AND A.CANCELADO = 'N' AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = J.DOCTO_RQ_ID "
    "AND Z.VAL_VS_PPTOS = 'S' ) "
    "GROUP BY J.FOLIO, J.FECHA, J.DOCTO_RQ_ID, J.DESCRIPCION, A.FOLIO, 6, D.FOLIO, A.FECHA, "
    "A.DESCRIPCION, 10, 11, 12, 13, D.DOCTO_CM_ID, A.DOCTO_CP_ID, A.CONCEPTO_CP_ID, "
    "D.PROVEEDOR_ID, K.TIPO_POLIZA, K.DESCRIPCION_POLIZA "
    "ORDER BY A.FOLIO, J.FOLIO, D.FOLIO, 12, 10 ");

// The amount rows of every document row of a stage, in one statement over the range of the
// stage's own document: the request A, its lines B and the budget account X of the line's pair.
// Within one document row (its ids lead the columns) each line of the stage's own document
// comes out once (its id is among the grouped columns, so two equal lines are two lines, and
// rows repeated by the joins are one); the rows of a document row are written in the order of
// the last column (that line's id or position), which the reader sorts by rather than the
// server. Columns as ColumnaLinea.
const QString kSqlPolLinComprometido = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, 0 ORDEN_COMPRA_ID, 0 RECEPCION_ID, 0 COMPRA_ID, 0 CREDITO_ID, "
    "B.CUENTA_ID, C.CTA_COMPROMETIDO CUENTA_C, "
    "C.CTA_POREJERCER CUENTA_A, C.CENTRO_COSTO_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO IMPORTE, "
    "'' FOLIO_O, '' FOLIO_R, '' FOLIO_C, '' FOLIO_CR, B.POSICION ORDEN_LINEA "
    "FROM QZRQ_DOCTOS_RQ A "
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( A.DOCTO_RQ_ID = B.DOCTO_RQ_ID ) "
    "INNER JOIN QZRQ_CUENTAS_CO_AFEC C ON ( (C.CUENTA_ID = B.CUENTA_ID) AND "
    "(C.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID) ) "
    "INNER JOIN PROVEEDORES D ON ( D.PROVEEDOR_ID = A.PROVEEDOR_ID ) "
    "WHERE B.VAL_VS_PPTOS = 'S' AND B.NIVEL_AUT1 = 'S' AND A.ESTATUS <> 'C' "
    "AND B.PRECIO_TOTAL_NETO > 0 AND A.TIPO_DOCTO = 'C' "
    "AND A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN ");

// The joins from a request's lines B to their order lines F: for one request (the follow-up),
// and for every document of a range, where lines are matched by document and position in one
// pass over each side rather than by looking up each document's lines for every line.
#define RQ_POL_LINEAS_ORDEN_TODAS                                                                  \
    "FROM QZRQ_DOCTOS_RQ A "                                                                       \
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS_DET D ON ( D.FOLIO_COT = A.FOLIO ) "                         \
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( (A.DOCTO_RQ_ID + 0 = B.DOCTO_RQ_ID + 0) AND "            \
    "(D.POSICION_COT_FTE + 0 = B.POSICION + 0) ) "                                                 \
    "INNER JOIN DOCTOS_CM E ON ( (E.FOLIO = D.FOLIO_OCM) AND (E.TIPO_DOCTO = 'O') ) "              \
    "INNER JOIN DOCTOS_CM_DET F ON ( (E.DOCTO_CM_ID + 0 = F.DOCTO_CM_ID + 0) AND "                 \
    "( F.POSICION + 0 = D.POSICION_OCM_DEST + 0 ) ) "

// The chain of RQ_POL_LINEAS_ORDEN_TODAS for a single request: request A to its lines B, to the
// link detail D matching the request's folio and the line's position, to order E by folio and to
// its line F at D.POSICION_OCM_DEST. Here the equalities compare plain columns, without the "+ 0"
// the range form adds to both sides, so an index on those columns can serve them;
// kSqlPolSeguimiento, filtered on one DOCTO_RQ_ID, builds on this form.
#define RQ_POL_LINEAS_ORDEN                                                                        \
    "FROM QZRQ_DOCTOS_RQ A "                                                                       \
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( A.DOCTO_RQ_ID = B.DOCTO_RQ_ID ) "                        \
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS_DET D ON ( (D.FOLIO_COT = A.FOLIO) AND "                     \
    "(D.POSICION_COT_FTE = B.POSICION) ) "                                                         \
    "INNER JOIN DOCTOS_CM E ON ( (E.FOLIO = D.FOLIO_OCM) AND (E.TIPO_DOCTO = 'O') ) "              \
    "INNER JOIN DOCTOS_CM_DET F ON ( (E.DOCTO_CM_ID = F.DOCTO_CM_ID) AND "                         \
    "( F.POSICION = D.POSICION_OCM_DEST ) ) "

// ... with the line's budget account X and article C (accrued, receipt, purchase, paid).
#define RQ_POL_HASTA_ORDEN                                                                         \
    RQ_POL_LINEAS_ORDEN_TODAS                                                                      \
    "INNER JOIN QZRQ_CUENTAS_CO_AFEC X ON ( (X.CUENTA_ID = B.CUENTA_ID) AND "                      \
    "(X.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID) ) "                                                   \
    "INNER JOIN ARTICULOS C ON ( C.ARTICULO_ID = B.ARTICULO_ID ) "

// From the order line F on to the receipt line H and its receipt I, and to the purchase line K
// and its purchase L (from the receipt line, or from the order line when there was no
// receipt).
#define RQ_POL_RECEPCION_DESDE_ORDEN                                                               \
    "LEFT JOIN DOCTOS_CM_LIGAS_DET G ON ( (G.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID) AND "        \
    "G.DOCTO_CM_DET_DEST_ID IN ( SELECT ZZ.DOCTO_CM_DET_ID FROM DOCTOS_CM Z INNER JOIN "           \
    "DOCTOS_CM_DET ZZ ON ( Z.DOCTO_CM_ID = ZZ.DOCTO_CM_ID ) WHERE ZZ.DOCTO_CM_DET_ID = "           \
    "G.DOCTO_CM_DET_DEST_ID AND Z.TIPO_DOCTO = 'R' ) ) "                                           \
    "LEFT JOIN DOCTOS_CM_DET H ON ( H.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID ) "                 \
    "LEFT JOIN DOCTOS_CM I ON ( (I.DOCTO_CM_ID = H.DOCTO_CM_ID) AND (I.TIPO_DOCTO = 'R') ) "

// From the receipt line H, or from the order line F itself, to a purchase line K and its purchase
// L. The IN subquery is correlated on J's own destination, so it holds exactly when that line
// belongs to a document of type 'C'. With no receipt H is null and only F can match; when both H
// and F link to purchase lines, both are joined. Rows with no purchase keep null K and L until a
// WHERE on L or a later table drops them.
#define RQ_POL_COMPRA_DESDE_RECEPCION                                                              \
    "LEFT JOIN DOCTOS_CM_LIGAS_DET J ON ( ((J.DOCTO_CM_DET_FTE_ID=H.DOCTO_CM_DET_ID) OR "          \
    "(J.DOCTO_CM_DET_FTE_ID=F.DOCTO_CM_DET_ID)) AND "                                              \
    "J.DOCTO_CM_DET_DEST_ID IN ( SELECT ZZ.DOCTO_CM_DET_ID FROM DOCTOS_CM Z INNER JOIN "           \
    "DOCTOS_CM_DET ZZ ON ( Z.DOCTO_CM_ID = ZZ.DOCTO_CM_ID ) WHERE ZZ.DOCTO_CM_DET_ID = "           \
    "J.DOCTO_CM_DET_DEST_ID AND Z.TIPO_DOCTO = 'C' ) ) "                                           \
    "LEFT JOIN DOCTOS_CM_DET K ON ( K.DOCTO_CM_DET_ID = J.DOCTO_CM_DET_DEST_ID ) "                 \
    "LEFT JOIN DOCTOS_CM L ON ( (K.DOCTO_CM_ID = L.DOCTO_CM_ID) AND (L.TIPO_DOCTO = 'C') ) "

// Request lines to order lines with budget pair and article, then on to the receipt through left
// joins; here it serves only as the first part of RQ_POL_HASTA_COMPRA, kSqlPolLinRecepcion writing
// its own inner joins instead.
#define RQ_POL_HASTA_RECEPCION RQ_POL_HASTA_ORDEN RQ_POL_RECEPCION_DESDE_ORDEN
#define RQ_POL_HASTA_COMPRA RQ_POL_HASTA_RECEPCION RQ_POL_COMPRA_DESDE_RECEPCION
// The follow-up chain reaches every line, with or without a budget account or article.
#define RQ_POL_SEGUIMIENTO_COMPRA                                                                  \
    RQ_POL_LINEAS_ORDEN RQ_POL_RECEPCION_DESDE_ORDEN RQ_POL_COMPRA_DESDE_RECEPCION

// Each order line F dated by its order E, with the request line's budget pair X; the amount is the
// order line's net price. PROVEEDORES Y is joined for MONEDA_ID, a grouping column like
// B.IMPORTE_IMPUESTO though neither is selected, so rows of one order line stay apart when those
// differ. Unlike the committed stage, the request's status and the line's NIVEL_AUT1 are not
// tested, only VAL_VS_PPTOS and a positive price.
const QString kSqlPolLinDevengado = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, 0 RECEPCION_ID, 0 COMPRA_ID, "
    "0 CREDITO_ID, B.CUENTA_ID, X.CTA_DEVENGADO CUENTA_C, "
    "X.CTA_COMPROMETIDO CUENTA_A, X.CENTRO_COSTO_ID, C.ARTICULO_ID, F.PRECIO_TOTAL_NETO IMPORTE, "
    "E.FOLIO FOLIO_O, '' FOLIO_R, '' FOLIO_C, '' FOLIO_CR, F.DOCTO_CM_DET_ID ORDEN_LINEA " RQ_POL_HASTA_ORDEN
    "INNER JOIN PROVEEDORES Y ON ( Y.PROVEEDOR_ID = E.PROVEEDOR_ID ) "
    "WHERE B.VAL_VS_PPTOS = 'S' AND F.PRECIO_TOTAL_NETO > 0 "
    "AND E.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "GROUP BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, E.FOLIO, B.CUENTA_ID, X.CTA_DEVENGADO, "
    "X.CTA_COMPROMETIDO, B.IMPORTE_IMPUESTO, F.PRECIO_TOTAL_NETO, C.ARTICULO_ID, "
    "X.CENTRO_COSTO_ID, Y.MONEDA_ID, F.DOCTO_CM_DET_ID ");

// Only rows that reach a receipt count: the links to it are inner joins, and the receipt's type
// stands for the test that the linked line is a receipt's.
const QString kSqlPolLinRecepcion = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, I.DOCTO_CM_ID RECEPCION_ID, "
    "0 COMPRA_ID, 0 CREDITO_ID, B.CUENTA_ID, "
    "X.CTA_EJERCIDO CUENTA_C, X.CTA_DEVENGADO CUENTA_A, X.CENTRO_COSTO_ID, C.ARTICULO_ID, "
    "H.PRECIO_TOTAL_NETO IMPORTE, E.FOLIO FOLIO_O, I.FOLIO FOLIO_R, '' FOLIO_C, '' FOLIO_CR, "
    "H.DOCTO_CM_DET_ID ORDEN_LINEA " RQ_POL_HASTA_ORDEN
    "INNER JOIN DOCTOS_CM_LIGAS_DET G ON ( G.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID ) "
    "INNER JOIN DOCTOS_CM_DET H ON ( H.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID ) "
    "INNER JOIN DOCTOS_CM I ON ( (I.DOCTO_CM_ID = H.DOCTO_CM_ID) AND (I.TIPO_DOCTO = 'R') ) "
    "LEFT JOIN DOCTOS_CM_LIGAS W ON ( W.DOCTO_CM_FTE_ID = I.DOCTO_CM_ID ) "
    "WHERE B.VAL_VS_PPTOS = 'S' AND H.PRECIO_TOTAL_NETO > 0 "
    "AND I.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND W.DOCTO_CM_DEST_ID IS NULL "
    "GROUP BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, I.DOCTO_CM_ID, E.FOLIO, B.CUENTA_ID, X.CTA_EJERCIDO, "
    "X.CTA_DEVENGADO, H.PRECIO_TOTAL_NETO, C.ARTICULO_ID, I.FOLIO, I.MONEDA_ID, "
    "X.CENTRO_COSTO_ID, H.DOCTO_CM_DET_ID ");

// The purchase and payment rows do not look at the receipt: a purchase reached through two
// receipts of one order is booked once, naming the last receipt.
const QString kSqlPolLinCompra = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, 0 RECEPCION_ID, L.DOCTO_CM_ID COMPRA_ID, "
    "0 CREDITO_ID, B.CUENTA_ID, "
    "X.CTA_EJERCIDO CUENTA_C, X.CTA_DEVENGADO CUENTA_A, X.CENTRO_COSTO_ID, C.ARTICULO_ID, "
    "K.PRECIO_TOTAL_NETO IMPORTE, E.FOLIO FOLIO_O, MAX(I.FOLIO) FOLIO_R, L.FOLIO FOLIO_C, "
    "'' FOLIO_CR, K.DOCTO_CM_DET_ID ORDEN_LINEA " RQ_POL_HASTA_COMPRA
    "WHERE B.VAL_VS_PPTOS = 'S' AND K.PRECIO_TOTAL_NETO > 0 "
    "AND L.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "GROUP BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, L.DOCTO_CM_ID, E.FOLIO, B.CUENTA_ID, X.CTA_EJERCIDO, "
    "X.CTA_DEVENGADO, K.PRECIO_TOTAL_NETO, C.ARTICULO_ID, L.MONEDA_ID, X.CENTRO_COSTO_ID, "
    "L.FOLIO, K.DOCTO_CM_DET_ID ");

// Purchase lines K whose purchase L has a payment P dated in the range: the purchase is linked in
// DOCTOS_ENTRE_SIS from 'CM' to 'CP', and the payment's 'R' amount row N credits that document.
// Though M, N and P are left joins, the test on P.FECHA drops rows without a payment. A purchase
// line paid by two payments gives a row per payment, P.DOCTO_CP_ID being grouped. The eleventh
// column, named IMPORTE_CM, is the purchase line's net price where the other line queries put
// IMPORTE; the payment's amount only enters the filter, which passes when either amount is
// positive.
const QString kSqlPolLinPago = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, 0 RECEPCION_ID, L.DOCTO_CM_ID COMPRA_ID, "
    "P.DOCTO_CP_ID CREDITO_ID, B.CUENTA_ID, "
    "X.CTA_PAGADO CUENTA_C, X.CTA_EJERCIDO CUENTA_A, X.CENTRO_COSTO_ID, C.ARTICULO_ID, "
    "K.PRECIO_TOTAL_NETO IMPORTE_CM, E.FOLIO FOLIO_O, MAX(I.FOLIO) FOLIO_R, L.FOLIO FOLIO_C, "
    "P.FOLIO FOLIO_CR, K.DOCTO_CM_DET_ID ORDEN_LINEA " RQ_POL_HASTA_COMPRA
    "LEFT JOIN DOCTOS_ENTRE_SIS M ON ( (L.DOCTO_CM_ID = M.DOCTO_FTE_ID) AND "
    "(M.CLAVE_SIS_FTE = 'CM') AND (M.CLAVE_SIS_DEST= 'CP') AND (M.TIPO_DOCTO = 'C') ) "
    "LEFT JOIN IMPORTES_DOCTOS_CP N ON ( (M.DOCTO_DEST_ID = N.DOCTO_CP_ACR_ID) AND "
    "(N.TIPO_IMPTE='R') ) "
    "LEFT JOIN DOCTOS_CP P ON ( P.DOCTO_CP_ID = N.DOCTO_CP_ID ) "
    "WHERE B.VAL_VS_PPTOS = 'S' "
    "AND (((N.IMPORTE+N.IMPUESTO) > 0) OR (K.PRECIO_TOTAL_NETO > 0)) "
    "AND P.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "GROUP BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, L.DOCTO_CM_ID, P.DOCTO_CP_ID, E.FOLIO, B.CUENTA_ID, "
    "X.CTA_PAGADO, X.CTA_EJERCIDO, C.ARTICULO_ID, L.MONEDA_ID, L.FOLIO, P.FOLIO, "
    "K.PRECIO_TOTAL_NETO, X.CENTRO_COSTO_ID, K.DOCTO_CM_DET_ID ");

// The authorisation counts of the requests of the range (one request alone: below).
const QString kSqlPolAutorizaciones =
    QStringLiteral("SELECT B.DOCTO_RQ_ID, COUNT(IIF(B.NIVEL_AUT1 = 'S', 1, NULL)) DETALLES, "
                   "COUNT(IIF(B.CUENTA_ID > 0 AND B.VAL_VS_PPTOS = 'S', 1, NULL)) TOTAL "
                   "FROM QZRQ_DOCTOS_RQ A "
                   "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( B.DOCTO_RQ_ID = A.DOCTO_RQ_ID ) "
                   "WHERE A.TIPO_DOCTO = 'C' AND A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
                   "GROUP BY B.DOCTO_RQ_ID ");

// For one request: DETALLES counts its lines with NIVEL_AUT1 'S', TOTAL (a correlated subquery)
// its lines with an account and VAL_VS_PPTOS 'S'; three budget lines of which two are authorised
// give 2 and 3. A request with no authorised line yields no row at all, the WHERE leaving nothing
// to group, whereas kSqlPolAutorizaciones gives a row for each request having any line.
const QString kSqlPolAutorizacion = QStringLiteral(
    "SELECT COUNT(A.DOCTO_RQ_DET_ID) DETALLES, "
    "(SELECT COUNT(B.DOCTO_RQ_DET_ID) TOTAL FROM QZRQ_DOCTOS_RQ_DET B WHERE B.DOCTO_RQ_ID = "
    "A.DOCTO_RQ_ID AND B.CUENTA_ID > 0 AND B.VAL_VS_PPTOS = 'S') TOTAL "
    "FROM QZRQ_DOCTOS_RQ_DET A "
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "
    "AND A.NIVEL_AUT1 = 'S' "
    "GROUP BY A.DOCTO_RQ_ID ");

// Runs the database procedure PRECIO_CON_IMPTO on one article and amount, passing the same three
// literal flags on every call.
const QString kSqlPolPrecioConImpuesto =
    QStringLiteral("EXECUTE PROCEDURE PRECIO_CON_IMPTO(:ARTICULO_ID,:IMPORTE,'N','P','N')");

// One cost centre's department key; no row when the centre has none, the join being inner.
// kSqlPolCentros returns every centre's key in one pass.
const QString kSqlPolDeptoCentro =
    QStringLiteral("SELECT B.CLAVE FROM QZRQ_CENTROS_COSTOS A "
                   "INNER JOIN DEPTOS_CO B ON (A.DEPTO_CO_ID = B.DEPTO_CO_ID)"
                   "WHERE A.CENTRO_COSTO_ID = :CENTRO_COSTO_ID");

// Every cost centre's department key at once: a run asks for every centre its lines name.
const QString kSqlPolCentros =
    QStringLiteral("SELECT A.CENTRO_COSTO_ID, B.CLAVE FROM QZRQ_CENTROS_COSTOS A "
                   "INNER JOIN DEPTOS_CO B ON (A.DEPTO_CO_ID = B.DEPTO_CO_ID)");

// The purchases journal-type setting; no row when the registry lacks the name.
const QString kSqlPolTipoCompras =
    QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'TIPO_POLIZA_COMPRAS' ");
// Name and secondary key of the currency whose MONEDA_ID is 1; the left join still gives the name,
// with a null key, when no key row exists.
const QString kSqlPolMoneda = QStringLiteral(
    "SELECT A.NOMBRE,B.CLAVE FROM MONEDAS A "
    "LEFT JOIN CLAVES_CAT_SEC B ON ( (A.MONEDA_ID = B.ELEM_ID) AND (B.NOMBRE_TABLA = 'MONEDAS') ) "
    "WHERE A.MONEDA_ID = 1  ");
// The INTEG_BA_CP registry value; no row when unset.
const QString kSqlPolIntegracion =
    QStringLiteral("SELECT A.VALOR FROM REGISTRY A WHERE A.NOMBRE = 'INTEG_BA_CP' ");

// Tax and payable totals of one purchase from the selectable procedure CALC_TOTALES_DOCTO_CM, with
// the flag 'S' kSqlPolTotalesRango also passes for many at once.
const QString kSqlPolTotales =
    QStringLiteral("SELECT A.TOTAL_IMPUESTOS,A.TOTAL_A_PAGAR "
                   "FROM CALC_TOTALES_DOCTO_CM( :DOCTO_CM_ID , 'S' ) A ");
// The totals of the purchases a run may book: those of the range and those its payments pay
// (the host's totals are asked of purchases only, as the paid rows name them).
const QString kSqlPolTotalesRango = QStringLiteral(
    "SELECT X.DOCTO_CM_ID, T.TOTAL_IMPUESTOS, T.TOTAL_A_PAGAR "
    "FROM ( SELECT D.DOCTO_CM_ID FROM DOCTOS_CM D WHERE D.TIPO_DOCTO = 'C' "
    "AND D.ESTATUS <> 'C' AND D.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "UNION SELECT D.DOCTO_CM_ID FROM DOCTOS_CP A "
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( A.DOCTO_CP_ID = B.DOCTO_CP_ID AND B.TIPO_IMPTE = 'R' ) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ( B.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID ) "
    "INNER JOIN DOCTOS_CM D ON ( D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND D.TIPO_DOCTO = 'C' ) "
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.NATURALEZA_CONCEPTO = 'R' "
    "AND A.CANCELADO = 'N' ) X "
    "LEFT JOIN CALC_TOTALES_DOCTO_CM( X.DOCTO_CM_ID , 'S' ) T ON ( 1 = 1 ) ");
// Reads the CUENTA_CXP entry's ELEMENTO_ID, not VALOR as the other registry lookups here do.
const QString kSqlPolPreferenciaCxp =
    QStringLiteral("SELECT A.ELEMENTO_ID FROM REGISTRY A WHERE A.NOMBRE = 'CUENTA_CXP' ");
// Runs POL_CP_GET_CTA_CXP for a supplier and a :PREFER_EMP value, with the literal 'N' last.
const QString kSqlPolCuentaCxp =
    QStringLiteral("EXECUTE PROCEDURE POL_CP_GET_CTA_CXP( :PROVEEDOR_ID , :PREFER_EMP , 'N' )");
// Runs POL_CM_GET_CTA_COMPRAS for an article and a warehouse; the fiscal queries select
// ARTICULO_ID and ALMACEN_ID for each purchase line, the two values it takes.
const QString kSqlPolCuentaCompras =
    QStringLiteral("EXECUTE PROCEDURE POL_CM_GET_CTA_COMPRAS( :ARTICULO_ID , :ALMACEN_ID , 'N' )");

// A purchase's lines reached from a request through its order, or through the order's
// receipt: both start from the request's lines on to the documents made from their order (the
// request's lines matched by request and position in one pass, as for the stages).
#define RQ_POL_FISCAL_DESDE_ORDEN                                                                  \
    "FROM QZRQ_DOCTOS_RQ A "                                                                       \
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( A.DOCTO_RQ_ID + 0 = B.DOCTO_RQ_ID + 0 ) "                \
    "INNER JOIN QZRQ_CUENTAS_CO_AFEC C ON ( (C.CUENTA_ID = B.CUENTA_ID) AND "                      \
    "(C.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID) ) "                                                   \
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS D ON ( D.FOLIO_COT_FTE = A.FOLIO ) "                         \
    "INNER JOIN DOCTOS_CM E ON ( (D.FOLIO_OCM_DEST = E.FOLIO) AND (E.TIPO_DOCTO = 'O') ) "         \
    "INNER JOIN DOCTOS_CM_DET F ON ( F.DOCTO_CM_ID = E.DOCTO_CM_ID ) "                             \
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS_DET G ON ( (F.POSICION = G.POSICION_OCM_DEST + 0) AND "      \
    "(B.POSICION + 0 = G.POSICION_COT_FTE + 0) ) "                                                 \
    "INNER JOIN DOCTOS_CM_LIGAS H ON ( E.DOCTO_CM_ID = H.DOCTO_CM_FTE_ID ) "

// The fiscal purchase lines of every purchase of the range, by request, order (and receipt)
// and purchase, each in the order of the purchase's lines.
const QString kSqlPolFiscalPorOrden = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, 0 RECEPCION_ID, "
    "I.DOCTO_CM_ID COMPRA_ID, J.ARTICULO_ID, I.ALMACEN_ID, J.PRECIO_TOTAL_NETO IMPORTE, I.FOLIO " RQ_POL_FISCAL_DESDE_ORDEN
    "INNER JOIN DOCTOS_CM I ON ( (H.DOCTO_CM_DEST_ID = I.DOCTO_CM_ID) AND (I.TIPO_DOCTO = 'C') ) "
    "INNER JOIN DOCTOS_CM_DET J ON ( J.DOCTO_CM_ID = I.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM_LIGAS_DET K ON ( (J.DOCTO_CM_DET_ID = K.DOCTO_CM_DET_DEST_ID) AND "
    "(F.DOCTO_CM_DET_ID = K.DOCTO_CM_DET_FTE_ID) ) "
    "INNER JOIN CUENTAS_CO L ON ( L.CUENTA_ID = B.CUENTA_ID ) "
    "WHERE G.FOLIO_OCM = E.FOLIO AND G.FOLIO_COT = A.FOLIO AND J.PRECIO_TOTAL_NETO > 0 "
    "AND I.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "ORDER BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, I.DOCTO_CM_ID, J.POSICION ");

// Like kSqlPolFiscalPorOrden, but for purchases made from a receipt: the order's link H leads to
// receipt I, whose line J must be linked from order line F; the receipt's link L leads to purchase
// M, whose line N must be linked from J. The macro pairs the link detail G by positions alone; the
// WHERE's G.FOLIO_OCM = E.FOLIO and G.FOLIO_COT = A.FOLIO tie it to this order and request, so a
// detail with the same positions under another folio does not match. Amounts are the purchase
// line's, dated by M.
const QString kSqlPolFiscalPorRecepcion = QStringLiteral(
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID ORDEN_COMPRA_ID, I.DOCTO_CM_ID RECEPCION_ID, "
    "M.DOCTO_CM_ID COMPRA_ID, N.ARTICULO_ID, M.ALMACEN_ID, N.PRECIO_TOTAL_NETO IMPORTE, M.FOLIO " RQ_POL_FISCAL_DESDE_ORDEN
    "INNER JOIN DOCTOS_CM I ON ( (H.DOCTO_CM_DEST_ID = I.DOCTO_CM_ID) AND (I.TIPO_DOCTO = 'R') ) "
    "INNER JOIN DOCTOS_CM_DET J ON ( J.DOCTO_CM_ID = I.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM_LIGAS_DET K ON ( (J.DOCTO_CM_DET_ID = K.DOCTO_CM_DET_DEST_ID) AND "
    "(F.DOCTO_CM_DET_ID = K.DOCTO_CM_DET_FTE_ID) ) "
    "INNER JOIN DOCTOS_CM_LIGAS L ON ( L.DOCTO_CM_FTE_ID = I.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM M ON ( (L.DOCTO_CM_DEST_ID = M.DOCTO_CM_ID) AND (M.TIPO_DOCTO = 'C') ) "
    "INNER JOIN DOCTOS_CM_DET N ON ( N.DOCTO_CM_ID = M.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM_LIGAS_DET O ON ( (O.DOCTO_CM_DET_DEST_ID = N.DOCTO_CM_DET_ID) AND "
    "(O.DOCTO_CM_DET_FTE_ID=J.DOCTO_CM_DET_ID) ) "
    "INNER JOIN CUENTAS_CO P ON ( P.CUENTA_ID = B.CUENTA_ID ) "
    "WHERE G.FOLIO_OCM = E.FOLIO AND G.FOLIO_COT = A.FOLIO AND N.PRECIO_TOTAL_NETO > 0 "
    "AND M.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "ORDER BY A.DOCTO_RQ_ID, E.DOCTO_CM_ID, I.DOCTO_CM_ID, M.DOCTO_CM_ID, N.POSICION ");

// One purchase's taxes, one payment's rows and one payment's taxes; and the same of every
// purchase and payment of a range at once, the document's id first.
const QString kSqlPolImpuestosCompra =
    QStringLiteral("SELECT A.IMPORTE_IMPUESTO,B.CUENTA_EN_COMPRAS "
                   "FROM IMPUESTOS_DOCTOS_CM A "
                   "INNER JOIN IMPUESTOS B ON ( A.IMPUESTO_ID = B.IMPUESTO_ID ) "
                   "WHERE A.DOCTO_CM_ID = :DOCTO_CM_ID "
                   "AND A.IMPORTE_IMPUESTO > 0 "
                   "ORDER BY A.IMPUESTO_ID ");

// The range form of kSqlPolImpuestosCompra: purchases 'C' dated in the range, ordered by purchase
// and then tax, so consecutive rows with one DOCTO_CM_ID are that purchase's taxes. Purchases
// reached only through a payment of the range are not in it, unlike kSqlPolTotalesRango.
const QString kSqlPolImpuestosCompras =
    QStringLiteral("SELECT A.DOCTO_CM_ID, A.IMPORTE_IMPUESTO, B.CUENTA_EN_COMPRAS "
                   "FROM IMPUESTOS_DOCTOS_CM A "
                   "INNER JOIN IMPUESTOS B ON ( A.IMPUESTO_ID = B.IMPUESTO_ID ) "
                   "INNER JOIN DOCTOS_CM C ON ( C.DOCTO_CM_ID = A.DOCTO_CM_ID ) "
                   "WHERE C.TIPO_DOCTO = 'C' AND C.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
                   "AND A.IMPORTE_IMPUESTO > 0 "
                   "ORDER BY A.DOCTO_CM_ID, A.IMPUESTO_ID ");

// A payment A with its 'R' amount rows B and its concept C; shared by the two queries below and
// undefined after them.
#define RQ_POL_FILAS_PAGO                                                                          \
    "FROM DOCTOS_CP A "                                                                            \
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "                    \
    "(B.TIPO_IMPTE = 'R') ) "                                                                      \
    "INNER JOIN CONCEPTOS_CP C ON ( C.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) "

// One payment's positive amount rows in their id order, with the concept's journal settings and
// B.DSCTO_PPAG; the amount is B.IMPORTE alone, whereas the stage document query adds IMPUESTO.
const QString kSqlPolFilasPago = QStringLiteral(
    "SELECT A.FOLIO,B.IMPORTE,A.CONCEPTO_CP_ID,C.TIPO_POLIZA,C.CUENTA_CONTABLE,C.CREAR_POLIZAS, "
    "C.DESCRIPCION_POLIZA,C.NOMBRE,B.DSCTO_PPAG " RQ_POL_FILAS_PAGO
    "WHERE A.DOCTO_CP_ID = :DOCTO_CP_ID "
    "AND B.IMPORTE > 0 "
    "ORDER BY B.IMPTE_DOCTO_CP_ID ");

// The range form for payments of nature 'R' not cancelled, with fewer columns, each row led by its
// payment id and ordered as the single form within one payment.
const QString kSqlPolFilasPagos = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, B.IMPORTE, C.CUENTA_CONTABLE, C.DESCRIPCION_POLIZA, C.NOMBRE " RQ_POL_FILAS_PAGO
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.NATURALEZA_CONCEPTO = 'R' "
    "AND A.CANCELADO = 'N' AND B.IMPORTE > 0 "
    "ORDER BY A.DOCTO_CP_ID, B.IMPTE_DOCTO_CP_ID ");

// A payment's 'C' amount rows, not the 'R' ones of the rows above, with their tax rows C and taxes
// D left-joined.
#define RQ_POL_IMPUESTOS_PAGO                                                                      \
    "FROM DOCTOS_CP A "                                                                            \
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "                    \
    "(B.TIPO_IMPTE = 'C') ) "                                                                      \
    "LEFT JOIN IMPORTES_DOCTOS_CP_IMPTOS C ON ( C.IMPTE_DOCTO_CP_ID = B.IMPTE_DOCTO_CP_ID ) "      \
    "LEFT JOIN IMPUESTOS D ON ( D.IMPUESTO_ID = C.IMPUESTO_ID ) "

// A missing C.IMPORTE turns into 0 and fails the test, so amount rows with no tax row are dropped;
// D stays optional, and a tax row whose tax is absent gives null type and account.
const QString kSqlPolImpuestosPago = QStringLiteral(
    "SELECT A.FOLIO,A.CONCEPTO_CP_ID,COALESCE(C.IMPORTE,0) IMPORTE,D.TIPO_IMPTO_ID,"
    "D.CUENTA_EN_COMPRAS " RQ_POL_IMPUESTOS_PAGO "WHERE A.DOCTO_CP_ID = :DOCTO_CP_ID "
    "AND (COALESCE(C.IMPORTE,0) > 0) "
    "ORDER BY B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID ");

// Range form of kSqlPolImpuestosPago, ordered by payment, amount row and tax, the payment's id
// first.
const QString kSqlPolImpuestosPagos = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, COALESCE(C.IMPORTE,0) IMPORTE, D.TIPO_IMPTO_ID, D.CUENTA_EN_COMPRAS " RQ_POL_IMPUESTOS_PAGO
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.NATURALEZA_CONCEPTO = 'R' "
    "AND A.CANCELADO = 'N' AND (COALESCE(C.IMPORTE,0) > 0) "
    "ORDER BY A.DOCTO_CP_ID, B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID ");

#undef RQ_POL_FILAS_PAGO
#undef RQ_POL_IMPUESTOS_PAGO

// Cancelled movements are left out: they no longer move the budget, so journalising them
// would book amounts the ledger does not hold. A transfer's destination budget account comes
// with its movement (a pair has at most one budget account, an account one row).
const QString kSqlPolMovimientos = QStringLiteral(
    "SELECT A.CUENTA_CO_AFEC_ID, A.CUENTA_ID, A.CENTRO_COSTO_ID,"
    "A.CTA_POREJERCER, A.CTA_COMPROMETIDO, A.CTA_DEVENGADO,A.CTA_EJERCIDO,"
    "A.CTA_PAGADO, A.CTA_PRESMODIFICADO, A.CTA_PRESAPROBADO, D.MOVIMIENTO_ID,"
    "D.FECHA, D.IMPORTE_CUENTA_FTE, D.CENTRO_COSTO_FTE_ID,"
    "D.CUENTA_DEST_ID, D.CENTRO_COSTO_DEST_ID, D.IMPORTE_CUENTA_DEST,"
    "E.CUENTA_PT CUENTA, F.NOMBRE MOVIMIENTO, F.CLAVE CLAVE_MOVTO, "
    "H.CUENTA_ID DEST_ENCONTRADA, G.CTA_POREJERCER DEST_POREJERCER, "
    "G.CTA_PRESMODIFICADO DEST_PRESMODIFICADO, G.CENTRO_COSTO_ID DEST_CENTRO_COSTO_ID, "
    "H.CUENTA_PT DEST_CUENTA "
    "FROM QZRQ_CUENTAS_CO_AFEC A "
    "INNER JOIN QZRQ_CENTROS_COSTOS B ON ( A.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID )"
    "INNER JOIN QZRQ_FONDOS C ON ( B.FONDO_ID = C.FONDO_ID )"
    "INNER JOIN QZRQ_MOVIMIENTOS D ON ( (D.CUENTA_FTE_ID = A.CUENTA_ID) AND "
    "(D.CENTRO_COSTO_FTE_ID=A.CENTRO_COSTO_ID) ) "
    "INNER JOIN CUENTAS_CO E ON ( A.CUENTA_ID = E.CUENTA_ID )"
    "INNER JOIN QZRQ_TIPOS_MOVTOS F ON ( F.TIPO_MOVTO_ID = D.TIPO_MOVTO_ID ) "
    "LEFT JOIN QZRQ_CUENTAS_CO_AFEC G ON ( G.CUENTA_ID = D.CUENTA_DEST_ID "
    "AND G.CENTRO_COSTO_ID = D.CENTRO_COSTO_DEST_ID ) "
    "LEFT JOIN CUENTAS_CO H ON ( G.CUENTA_ID = H.CUENTA_ID ) "
    "WHERE D.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
    "AND (D.IMPORTE_CUENTA_FTE <> 0 OR D.IMPORTE_CUENTA_DEST <> 0) "
    "AND COALESCE(D.CANCELADO, 'N') <> 'S' "
    "ORDER BY D.FECHA, D.MOVIMIENTO_ID ");

// The key of the currency marked ES_MONEDA_LOCAL = 'S': one row per such currency with a key, none
// if it has no key.
const QString kSqlPolMonedaLocal =
    QStringLiteral("SELECT A.CLAVE FROM CLAVES_CAT_SEC A "
                   "INNER JOIN MONEDAS B ON ( A.ELEM_ID = B.MONEDA_ID ) "
                   "WHERE B.ES_MONEDA_LOCAL = 'S' AND A.NOMBRE_TABLA = 'MONEDAS' ");

// The request of type 'C' with a given folio, as its id and folio; no row when none has it.
const QString kSqlPolBuscarCotizacion =
    QStringLiteral("SELECT A.DOCTO_RQ_ID,A.FOLIO "
                   "FROM QZRQ_DOCTOS_RQ A "
                   "WHERE A.FOLIO = :FOLIO AND A.TIPO_DOCTO = 'C' ");

// One request's follow-up: five UNION parts give its lines (ORDEN 1, 'SC', price plus tax), order
// lines (2, 'O'), receipt lines not linked onward (3, 'R'), purchase lines (4, 'C') and payments
// (5, 'CR', position 0, concept name, amount plus tax). The first part's CASTs set the column
// types the others take. TRIM(...) <> '' is not true for a null folio, so the left-joined purchase
// part keeps only lines that reached a purchase. UNION drops equal rows, such as one purchase line
// reached through both receipt and order. ORDER BY 9, 10, 3, 2: part, request position, folio,
// document id.
const QString kSqlPolSeguimiento = QStringLiteral(
    "SELECT A.FOLIO FOLIO_COT, B.DOCTO_RQ_DET_ID DOCTO_ID, A.FOLIO, A.FECHA, "
    "CAST('' AS VARCHAR(50)) CONCEPTO, CAST(B.CLAVE_ARTICULO AS VARCHAR(20)) ARTICULO, "
    "CAST(B.IMPORTE_IMPUESTO + B.PRECIO_TOTAL_NETO AS NUMERIC(15,2)) IMPORTE, "
    "CAST('SC' AS VARCHAR(2)) TIPO_DOCTO, 1 ORDEN, B.POSICION "
    "FROM QZRQ_DOCTOS_RQ A "
    "INNER JOIN QZRQ_DOCTOS_RQ_DET B ON ( A.DOCTO_RQ_ID = B.DOCTO_RQ_ID ) "
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "
    "UNION "
    "SELECT A.FOLIO, F.DOCTO_CM_DET_ID, E.FOLIO, E.FECHA, '', F.CLAVE_ARTICULO, "
    "F.PRECIO_TOTAL_NETO, 'O', 2, B.POSICION " RQ_POL_LINEAS_ORDEN
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND TRIM(E.FOLIO) <> '' "
    "UNION "
    "SELECT A.FOLIO, H.DOCTO_CM_DET_ID, I.FOLIO, I.FECHA, '', H.CLAVE_ARTICULO, "
    "H.PRECIO_TOTAL_NETO, 'R', 3, B.POSICION " RQ_POL_LINEAS_ORDEN
    "INNER JOIN DOCTOS_CM_LIGAS_DET G ON ( G.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID ) "
    "INNER JOIN DOCTOS_CM_DET H ON ( H.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID ) "
    "INNER JOIN DOCTOS_CM I ON ( (I.DOCTO_CM_ID = H.DOCTO_CM_ID) AND (I.TIPO_DOCTO = 'R') ) "
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND TRIM(I.FOLIO) <> '' "
    "AND NOT EXISTS ( SELECT 1 FROM DOCTOS_CM_LIGAS W WHERE W.DOCTO_CM_FTE_ID = I.DOCTO_CM_ID ) "
    "UNION "
    "SELECT A.FOLIO, K.DOCTO_CM_DET_ID, L.FOLIO, L.FECHA, '', K.CLAVE_ARTICULO, "
    "K.PRECIO_TOTAL_NETO, 'C', 4, B.POSICION " RQ_POL_SEGUIMIENTO_COMPRA
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND TRIM(L.FOLIO) <> '' "
    "UNION "
    "SELECT A.FOLIO, P.DOCTO_CP_ID, P.FOLIO, P.FECHA, Q.NOMBRE, '', N.IMPORTE + N.IMPUESTO, "
    "'CR', 5, 0 " RQ_POL_SEGUIMIENTO_COMPRA
    "INNER JOIN DOCTOS_ENTRE_SIS M ON ( (L.DOCTO_CM_ID = M.DOCTO_FTE_ID) AND "
    "(M.CLAVE_SIS_FTE = 'CM') AND (M.CLAVE_SIS_DEST= 'CP') AND (M.TIPO_DOCTO = 'C') ) "
    "INNER JOIN IMPORTES_DOCTOS_CP N ON ( (M.DOCTO_DEST_ID = N.DOCTO_CP_ACR_ID) AND "
    "(N.TIPO_IMPTE='R') ) "
    "INNER JOIN DOCTOS_CP P ON ( P.DOCTO_CP_ID = N.DOCTO_CP_ID ) "
    "INNER JOIN CONCEPTOS_CP Q ON ( Q.CONCEPTO_CP_ID = P.CONCEPTO_CP_ID ) "
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND TRIM(P.FOLIO) <> '' "
    "ORDER BY 9, 10, 3, 2 ");

#undef RQ_POL_FISCAL_DESDE_ORDEN
#undef RQ_POL_SEGUIMIENTO_COMPRA
#undef RQ_POL_HASTA_COMPRA
#undef RQ_POL_HASTA_RECEPCION
#undef RQ_POL_COMPRA_DESDE_RECEPCION
#undef RQ_POL_RECEPCION_DESDE_ORDEN
#undef RQ_POL_HASTA_ORDEN
#undef RQ_POL_LINEAS_ORDEN
#undef RQ_POL_LINEAS_ORDEN_TODAS

} // namespace rq::presupuesto::polizas::consultas
