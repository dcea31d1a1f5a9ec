#include "budget/polizas/PolizasContables.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <algorithm>
#include <unordered_map>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace rq::presupuesto::polizas {

namespace {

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

#define RQ_POL_COMPRA_DESDE_RECEPCION                                                              \
    "LEFT JOIN DOCTOS_CM_LIGAS_DET J ON ( ((J.DOCTO_CM_DET_FTE_ID=H.DOCTO_CM_DET_ID) OR "          \
    "(J.DOCTO_CM_DET_FTE_ID=F.DOCTO_CM_DET_ID)) AND "                                              \
    "J.DOCTO_CM_DET_DEST_ID IN ( SELECT ZZ.DOCTO_CM_DET_ID FROM DOCTOS_CM Z INNER JOIN "           \
    "DOCTOS_CM_DET ZZ ON ( Z.DOCTO_CM_ID = ZZ.DOCTO_CM_ID ) WHERE ZZ.DOCTO_CM_DET_ID = "           \
    "J.DOCTO_CM_DET_DEST_ID AND Z.TIPO_DOCTO = 'C' ) ) "                                           \
    "LEFT JOIN DOCTOS_CM_DET K ON ( K.DOCTO_CM_DET_ID = J.DOCTO_CM_DET_DEST_ID ) "                 \
    "LEFT JOIN DOCTOS_CM L ON ( (K.DOCTO_CM_ID = L.DOCTO_CM_ID) AND (L.TIPO_DOCTO = 'C') ) "

#define RQ_POL_HASTA_RECEPCION RQ_POL_HASTA_ORDEN RQ_POL_RECEPCION_DESDE_ORDEN
#define RQ_POL_HASTA_COMPRA RQ_POL_HASTA_RECEPCION RQ_POL_COMPRA_DESDE_RECEPCION
// The follow-up chain reaches every line, with or without a budget account or article.
#define RQ_POL_SEGUIMIENTO_COMPRA                                                                  \
    RQ_POL_LINEAS_ORDEN RQ_POL_RECEPCION_DESDE_ORDEN RQ_POL_COMPRA_DESDE_RECEPCION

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

const QString kSqlPolAutorizacion = QStringLiteral(
    "SELECT COUNT(A.DOCTO_RQ_DET_ID) DETALLES, "
    "(SELECT COUNT(B.DOCTO_RQ_DET_ID) TOTAL FROM QZRQ_DOCTOS_RQ_DET B WHERE B.DOCTO_RQ_ID = "
    "A.DOCTO_RQ_ID AND B.CUENTA_ID > 0 AND B.VAL_VS_PPTOS = 'S') TOTAL "
    "FROM QZRQ_DOCTOS_RQ_DET A "
    "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "
    "AND A.NIVEL_AUT1 = 'S' "
    "GROUP BY A.DOCTO_RQ_ID ");

const QString kSqlPolPrecioConImpuesto =
    QStringLiteral("EXECUTE PROCEDURE PRECIO_CON_IMPTO(:ARTICULO_ID,:IMPORTE,'N','P','N')");

const QString kSqlPolDeptoCentro =
    QStringLiteral("SELECT B.CLAVE FROM QZRQ_CENTROS_COSTOS A "
                   "INNER JOIN DEPTOS_CO B ON (A.DEPTO_CO_ID = B.DEPTO_CO_ID)"
                   "WHERE A.CENTRO_COSTO_ID = :CENTRO_COSTO_ID");

// Every cost centre's department key at once: a run asks for every centre its lines name.
const QString kSqlPolCentros =
    QStringLiteral("SELECT A.CENTRO_COSTO_ID, B.CLAVE FROM QZRQ_CENTROS_COSTOS A "
                   "INNER JOIN DEPTOS_CO B ON (A.DEPTO_CO_ID = B.DEPTO_CO_ID)");

const QString kSqlPolTipoCompras =
    QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'TIPO_POLIZA_COMPRAS' ");
const QString kSqlPolMoneda = QStringLiteral(
    "SELECT A.NOMBRE,B.CLAVE FROM MONEDAS A "
    "LEFT JOIN CLAVES_CAT_SEC B ON ( (A.MONEDA_ID = B.ELEM_ID) AND (B.NOMBRE_TABLA = 'MONEDAS') ) "
    "WHERE A.MONEDA_ID = 1  ");
const QString kSqlPolIntegracion =
    QStringLiteral("SELECT A.VALOR FROM REGISTRY A WHERE A.NOMBRE = 'INTEG_BA_CP' ");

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
const QString kSqlPolPreferenciaCxp =
    QStringLiteral("SELECT A.ELEMENTO_ID FROM REGISTRY A WHERE A.NOMBRE = 'CUENTA_CXP' ");
const QString kSqlPolCuentaCxp =
    QStringLiteral("EXECUTE PROCEDURE POL_CP_GET_CTA_CXP( :PROVEEDOR_ID , :PREFER_EMP , 'N' )");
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

const QString kSqlPolImpuestosCompras =
    QStringLiteral("SELECT A.DOCTO_CM_ID, A.IMPORTE_IMPUESTO, B.CUENTA_EN_COMPRAS "
                   "FROM IMPUESTOS_DOCTOS_CM A "
                   "INNER JOIN IMPUESTOS B ON ( A.IMPUESTO_ID = B.IMPUESTO_ID ) "
                   "INNER JOIN DOCTOS_CM C ON ( C.DOCTO_CM_ID = A.DOCTO_CM_ID ) "
                   "WHERE C.TIPO_DOCTO = 'C' AND C.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN "
                   "AND A.IMPORTE_IMPUESTO > 0 "
                   "ORDER BY A.DOCTO_CM_ID, A.IMPUESTO_ID ");

#define RQ_POL_FILAS_PAGO                                                                          \
    "FROM DOCTOS_CP A "                                                                            \
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "                    \
    "(B.TIPO_IMPTE = 'R') ) "                                                                      \
    "INNER JOIN CONCEPTOS_CP C ON ( C.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) "

const QString kSqlPolFilasPago = QStringLiteral(
    "SELECT A.FOLIO,B.IMPORTE,A.CONCEPTO_CP_ID,C.TIPO_POLIZA,C.CUENTA_CONTABLE,C.CREAR_POLIZAS, "
    "C.DESCRIPCION_POLIZA,C.NOMBRE,B.DSCTO_PPAG " RQ_POL_FILAS_PAGO
    "WHERE A.DOCTO_CP_ID = :DOCTO_CP_ID "
    "AND B.IMPORTE > 0 "
    "ORDER BY B.IMPTE_DOCTO_CP_ID ");

const QString kSqlPolFilasPagos = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, B.IMPORTE, C.CUENTA_CONTABLE, C.DESCRIPCION_POLIZA, C.NOMBRE " RQ_POL_FILAS_PAGO
    "WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN AND A.NATURALEZA_CONCEPTO = 'R' "
    "AND A.CANCELADO = 'N' AND B.IMPORTE > 0 "
    "ORDER BY A.DOCTO_CP_ID, B.IMPTE_DOCTO_CP_ID ");

#define RQ_POL_IMPUESTOS_PAGO                                                                      \
    "FROM DOCTOS_CP A "                                                                            \
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "                    \
    "(B.TIPO_IMPTE = 'C') ) "                                                                      \
    "LEFT JOIN IMPORTES_DOCTOS_CP_IMPTOS C ON ( C.IMPTE_DOCTO_CP_ID = B.IMPTE_DOCTO_CP_ID ) "      \
    "LEFT JOIN IMPUESTOS D ON ( D.IMPUESTO_ID = C.IMPUESTO_ID ) "

const QString kSqlPolImpuestosPago = QStringLiteral(
    "SELECT A.FOLIO,A.CONCEPTO_CP_ID,COALESCE(C.IMPORTE,0) IMPORTE,D.TIPO_IMPTO_ID,"
    "D.CUENTA_EN_COMPRAS " RQ_POL_IMPUESTOS_PAGO "WHERE A.DOCTO_CP_ID = :DOCTO_CP_ID "
    "AND (COALESCE(C.IMPORTE,0) > 0) "
    "ORDER BY B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID ");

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

const QString kSqlPolMonedaLocal =
    QStringLiteral("SELECT A.CLAVE FROM CLAVES_CAT_SEC A "
                   "INNER JOIN MONEDAS B ON ( A.ELEM_ID = B.MONEDA_ID ) "
                   "WHERE B.ES_MONEDA_LOCAL = 'S' AND A.NOMBRE_TABLA = 'MONEDAS' ");

const QString kSqlPolBuscarCotizacion =
    QStringLiteral("SELECT A.DOCTO_RQ_ID,A.FOLIO "
                   "FROM QZRQ_DOCTOS_RQ A "
                   "WHERE A.FOLIO = :FOLIO AND A.TIPO_DOCTO = 'C' ");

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

const QString kMensajeProcesoCancela = QStringLiteral("Se cancela el proceso.");

// Folios are fixed-width columns: the file and the messages carry them without the padding.
QString folioPol(const Value &valor)
{
    QString texto = valor.asString();
    while (!texto.isEmpty() && texto.back() == u' ')
        texto.chop(1);
    return texto;
}

QString textoPol(const Value &valor)
{
    return valor.isNull() ? QString() : valor.asString();
}

Decimal decimalPol(const Value &valor)
{
    return valor.isNull() ? Decimal() : valor.asDecimal();
}

int enteroPol(const Value &valor)
{
    return valor.isNull() ? 0 : valor.asInt();
}

QString cotizacionPol(const QString &folio)
{
    return QStringLiteral("Cotización: ") + folio + u'.' + u'\r';
}

// The purchases account of a tax row; a tax without one stops the run (`origen` tells the
// purchase's taxes from the payment's).
QString cuentaImpuestoPol(const Row &fila, const QString &folio, const QString &origen)
{
    const QString cuenta = textoPol(fila[QStringLiteral("CUENTA_EN_COMPRAS")]);
    if (cuenta.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el impuesto.\r") +
                               cotizacionPol(folio) + QStringLiteral("Se cancela el proceso (") +
                               origen + QStringLiteral(")."));
    return cuenta;
}

// The user text a host procedure puts between two delimiter marks at the end of its error
// message; empty for a text without them.
QString ExtraerMensaje(const QString &texto, const QString &delimitador)
{
    int p = -1;
    for (int i = texto.size() - 1; i >= 0; --i)
        if (delimitador.contains(texto.at(i))) {
            p = i + 1;
            break;
        }
    if (p < 0)
        return {};
    const QString t = texto.left(qMax(0, p - 2));
    int q = -1;
    for (int i = t.size() - 1; i >= 0; --i)
        if (delimitador.contains(t.at(i))) {
            q = i;
            break;
        }
    if (q < 0)
        return {};
    return t.mid(q + 1);
}

// The settings of a run that an empty or failed read turns into a default.
std::optional<QString> leerPreferenciaPol(Transaction &tr, const QString &nombre)
{
    try {
        return PreferenciasModulo(tr).Leer(nombre);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

QString primerTexto(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return q.eof() ? QString() : textoPol(q.field(0));
}

// Writes a file whole; one that cannot be written is said with the system's reason.
bool guardarArchivoPol(const QString &ruta, const QStringList &lineas, ResultadoPolizas &resultado)
{
    QString error;
    if (!GuardarArchivo(ruta, lineas, &error)) {
        resultado.mensajes << QStringLiteral("No se pudo escribir el archivo ") + ruta + u'.' +
                                  u'\r' + error;
        return false;
    }
    resultado.archivos << ruta;
    return true;
}

} // namespace

QString CodigoEtapa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return QStringLiteral("SC");
    case Etapa::Devengado:
        return QStringLiteral("O");
    case Etapa::EjercidoRecepcion:
        return QStringLiteral("R");
    case Etapa::EjercidoCompra:
        return QStringLiteral("C");
    case Etapa::Pagado:
        return QStringLiteral("CR");
    }
    return {};
}

int BufferEtapa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return 0;
    case Etapa::Devengado:
        return 1;
    case Etapa::EjercidoRecepcion:
    case Etapa::EjercidoCompra:
        return 2;
    case Etapa::Pagado:
        return 3;
    }
    return 0;
}

DetencionPolizas::DetencionPolizas(const QString &mensaje)
    : std::runtime_error(mensaje.toStdString())
    , m_mensaje(mensaje)
{}

// The rows of one document row, by the ids that lead their columns.
struct ClaveFilasPol
{
    std::array<int, 5> ids{};
    bool operator==(const ClaveFilasPol &otra) const { return ids == otra.ids; }
};

struct HashClavePol
{
    size_t operator()(const ClaveFilasPol &clave) const
    {
        size_t h = 0;
        for (int id : clave.ids)
            h = h * 1000003u ^ std::hash<int>()(id);
        return h;
    }
};

using IndiceFilasPol = std::unordered_map<ClaveFilasPol, std::vector<size_t>, HashClavePol>;

namespace {

// Where each key's rows are in `filas`; the key is the first `columnas` columns (the rest of
// the key 0). A key's rows keep the order they came in, or go by column `orden` when it is
// given (rows with equal values keeping theirs).
IndiceFilasPol indexarPol(const std::vector<Row> &filas, int columnas, int orden = -1)
{
    IndiceFilasPol indice;
    for (size_t i = 0; i < filas.size(); ++i) {
        ClaveFilasPol clave;
        for (int c = 0; c < columnas; ++c)
            clave.ids[static_cast<size_t>(c)] = enteroPol(filas[i].at(c));
        indice[clave].push_back(i);
    }
    if (orden >= 0)
        for (auto &[clave, posiciones] : indice)
            std::stable_sort(posiciones.begin(), posiciones.end(), [&](size_t a, size_t b) {
                return enteroPol(filas[a].at(orden)) < enteroPol(filas[b].at(orden));
            });
    return indice;
}

const std::vector<size_t> &filasDePol(const IndiceFilasPol &indice, const ClaveFilasPol &clave)
{
    static const std::vector<size_t> ninguna;
    const auto encontrada = indice.find(clave);
    return encontrada == indice.end() ? ninguna : encontrada->second;
}

} // namespace

struct PolizasContables::Indices
{
    std::array<IndiceFilasPol, 5> lineas;
    IndiceFilasPol fiscalesPorOrden;
    IndiceFilasPol fiscalesPorRecepcion;
};

LecturaPolizas LeerPolizas(Transaction &transaction, const QDate &inicio, const QDate &fin,
                           bool conDevengado, bool fiscales, bool pagosFiscales,
                           const AvancePolizas &avance)
{
    static const QString *const documentos[] = {&kSqlPolDocComprometido, &kSqlPolDocDevengado,
                                                &kSqlPolDocRecepcion, &kSqlPolDocCompra,
                                                &kSqlPolDocPago};
    static const QString *const lineas[] = {&kSqlPolLinComprometido, &kSqlPolLinDevengado,
                                            &kSqlPolLinRecepcion, &kSqlPolLinCompra,
                                            &kSqlPolLinPago};
    LecturaPolizas lectura;
    ConsultasPolizas consultas;
    for (size_t etapa = 0; etapa < 5; ++etapa) {
        if (etapa == static_cast<size_t>(Etapa::Devengado) && !conDevengado)
            continue;
        consultas.append({documentos[etapa], &lectura.documentos[etapa]});
        consultas.append({lineas[etapa], &lectura.lineas[etapa]});
    }
    consultas.append({&kSqlPolAutorizaciones, &lectura.autorizaciones});
    consultas.append({&kSqlPolCentros, &lectura.centros});
    consultas.append({&kSqlPolTotalesRango, &lectura.totales});
    if (fiscales) {
        consultas.append({&kSqlPolFiscalPorOrden, &lectura.fiscalesPorOrden});
        consultas.append({&kSqlPolFiscalPorRecepcion, &lectura.fiscalesPorRecepcion});
        consultas.append({&kSqlPolImpuestosCompras, &lectura.impuestosCompra});
        if (pagosFiscales) {
            consultas.append({&kSqlPolFilasPagos, &lectura.filasPago});
            consultas.append({&kSqlPolImpuestosPagos, &lectura.impuestosPago});
        }
    }
    LeerConsultas(
        transaction, consultas,
        [&](const QString &parametro) {
            return Value(parametro == QStringLiteral("FECHA_INI") ? inicio : fin);
        },
        avance);
    return lectura;
}

void LeerConsultas(Transaction &transaction, const ConsultasPolizas &consultas,
                   const std::function<Value(const QString &)> &parametro,
                   const AvancePolizas &avance)
{
    const QString paso = QStringLiteral("Lectura de documentos");
    int hecho = 0;
    for (const auto &[sql, destino] : consultas) {
        Query q(transaction, *sql);
        for (const QString &nombre : q.parameterNames())
            q.bind(nombre, parametro(nombre));
        *destino = q.execute().fetchAll();
        ++hecho;
        if (avance && !avance(paso, hecho, static_cast<int>(consultas.size())))
            throw DetencionPolizas(QString());
    }
}

std::vector<Row> LeerMovimientos(Transaction &transaction, const QDate &inicio, const QDate &fin)
{
    Query q(transaction, kSqlPolMovimientos);
    q.bind(QStringLiteral("FECHA_INI"), inicio);
    q.bind(QStringLiteral("FECHA_FIN"), fin);
    return q.execute().fetchAll();
}

PolizasContables::PolizasContables(Transaction &transaction)
    : m_tr(transaction)
    , m_indices(std::make_unique<Indices>())
{}

PolizasContables::~PolizasContables() = default;

void PolizasContables::CargarCentros(const std::vector<Row> &filas)
{
    m_deptos.clear();
    for (const Row &fila : filas)
        m_deptos.insert(enteroPol(fila.at(0)), textoPol(fila.at(1)));
    m_centrosCargados = true;
}

void PolizasContables::LeerCentros()
{
    Query q(m_tr, kSqlPolCentros);
    CargarCentros(q.execute().fetchAll());
}

void PolizasContables::CargarTotales(const std::vector<Row> &filas)
{
    for (const Row &fila : filas)
        m_totales.insert(enteroPol(fila.at(0)),
                         Totales{decimalPol(fila.at(1)), decimalPol(fila.at(2))});
}

void PolizasContables::CargarAutorizaciones(const std::vector<Row> &filas)
{
    for (const Row &fila : filas) {
        const int detalles = enteroPol(fila.at(1));
        // A request without any authorised line has not passed the budget control either.
        m_autorizadas.insert(enteroPol(fila.at(0)),
                             detalles > 0 && detalles == enteroPol(fila.at(2)));
    }
}

namespace {

// The rows of `filas` grouped by their first column into `destino`; every id of `ids` gets
// its (maybe empty) list, so it is not read again on its own.
void agruparPol(QHash<int, std::vector<Row>> &destino, const std::vector<Row> &filas,
                const QList<int> &ids)
{
    for (int id : ids)
        destino[id];
    for (const Row &fila : filas)
        destino[enteroPol(fila.at(0))].push_back(fila);
}

} // namespace

void PolizasContables::CargarImpuestosCompra(const std::vector<Row> &filas,
                                             const QList<int> &compras)
{
    agruparPol(m_impuestosCompra, filas, compras);
}

void PolizasContables::CargarPagos(const std::vector<Row> &filas, const std::vector<Row> &impuestos,
                                   const QList<int> &pagos)
{
    agruparPol(m_filasPago, filas, pagos);
    agruparPol(m_impuestosPago, impuestos, pagos);
}

const std::vector<Row> &PolizasContables::FilasPorClave(QHash<int, std::vector<Row>> &cache,
                                                        int clave, const QString &sql,
                                                        const QString &parametro)
{
    auto encontrada = cache.find(clave);
    if (encontrada == cache.end()) {
        Query q(m_tr, sql);
        q.bind(parametro, clave);
        encontrada = cache.insert(clave, q.execute().fetchAll());
    }
    return encontrada.value();
}

void PolizasContables::LimpiarPolizas()
{
    for (QStringList &buffer : mPresup)
        buffer.clear();
    mCompleto.clear();
    mMovto1.clear();
    mMovimientos.clear();
    m_encabezadoPendiente.clear();
    m_documentoPendiente.clear();
    m_escritas.clear();
    m_autorizadas.clear();
    m_deptos.clear();
    m_centrosCargados = false;
    m_totales.clear();
    m_cuentasCompras.clear();
    m_cuentasCxp.clear();
    m_preferenciaCxp.reset();
    m_preciosConImpuesto.clear();
    m_impuestosCompra.clear();
    m_filasPago.clear();
    m_impuestosPago.clear();
    m_lectura = {};
    *m_indices = {};
    Contador = 0;
    ContadorMovimientos = 0;
}

Decimal PolizasContables::PrecioConImpuesto(int articuloId, const Decimal &importe)
{
    // The same article and amount come back on every stage of a document.
    const QString clave = QString::number(articuloId) + u'/' + importe.toString();
    const auto guardado = m_preciosConImpuesto.constFind(clave);
    if (guardado != m_preciosConImpuesto.constEnd())
        return guardado.value();
    Query q(m_tr, kSqlPolPrecioConImpuesto);
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId);
    q.bind(QStringLiteral("IMPORTE"), importe);
    q.execute();
    const Decimal precio = q.eof() ? Decimal() : decimalPol(q.field(QStringLiteral("PRECIO")));
    m_preciosConImpuesto.insert(clave, precio);
    return precio;
}

QString PolizasContables::ClaveDeptoCentroCosto(int centroCostoId)
{
    // A run asks for the same few centres for every line.
    const auto encontrado = m_deptos.constFind(centroCostoId);
    if (encontrado != m_deptos.constEnd())
        return encontrado.value();
    if (m_centrosCargados)
        return {};
    Query q(m_tr, kSqlPolDeptoCentro);
    q.bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId);
    q.execute();
    const QString clave = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CLAVE")));
    m_deptos.insert(centroCostoId, clave);
    return clave;
}

void PolizasContables::AbrirPoliza(const QString &encabezado, const QString &documento)
{
    m_encabezadoPendiente = encabezado;
    m_documentoPendiente = documento;
}

void PolizasContables::EscribirDetalle(int buffer, const QString &cuenta, const QString &depto,
                                       const QString &lado, const Decimal &importe,
                                       const QString &referencia, const QString &referencias)
{
    QStringList &destino = mPresup.at(static_cast<size_t>(buffer));
    if (!m_encabezadoPendiente.isEmpty()) {
        destino << m_encabezadoPendiente;
        m_encabezadoPendiente.clear();
        ++Contador;
        m_escritas.append({m_documentoPendiente, Decimal(), Decimal()});
    }
    // The sums are of the amounts as the file carries them.
    const Decimal escrito = importe.rounded(2);
    destino << LineaDetalle(cuenta, depto, lado, FormatoImporte(escrito), referencia, referencias);
    if (!m_escritas.isEmpty()) {
        PolizaDescuadrada &poliza = m_escritas.last();
        if (lado == kCargo)
            poliza.cargos = poliza.cargos + escrito;
        else
            poliza.abonos = poliza.abonos + escrito;
    }
}

QList<PolizaDescuadrada> PolizasContables::Descuadradas() const
{
    QList<PolizaDescuadrada> descuadradas;
    for (const PolizaDescuadrada &poliza : m_escritas)
        if (poliza.cargos != poliza.abonos)
            descuadradas << poliza;
    return descuadradas;
}

void PolizasContables::EscribirFiscal(int buffer, const QString &cuenta, const QString &lado,
                                      const Decimal &importe, const QString &concepto)
{
    EscribirDetalle(buffer, cuenta, DeptoActual, lado, importe, FolioActual, concepto);
}

void PolizasContables::LeerConfiguracion()
{
    const std::optional<QString> fiscales =
        leerPreferenciaPol(m_tr, QStringLiteral("CREAR_POL_FISCALES"));
    PolizasFiscales = !fiscales || fiscales->isEmpty() || *fiscales == QStringLiteral("S");
    TipoPoliza = leerPreferenciaPol(m_tr, QStringLiteral("TIPO_POLIZA")).value_or(QString());
    if (TipoPoliza.isEmpty())
        TipoPoliza = primerTexto(m_tr, kSqlPolTipoCompras);
    IntegracionBancos = primerTexto(m_tr, kSqlPolIntegracion) == QStringLiteral("S");
    if (TipoPoliza.isEmpty())
        throw DetencionPolizas(
            QStringLiteral("Debe indicar el tipo de póliza para el módulo de Compras."));
    Query q(m_tr, kSqlPolMoneda);
    q.execute();
    const QString nombre = q.eof() ? QString() : textoPol(q.field(QStringLiteral("NOMBRE")));
    ClaveMoneda = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CLAVE")));
    if (ClaveMoneda.isEmpty())
        throw DetencionPolizas(QStringLiteral("Debe indicar clave a la moneda \"") + nombre +
                               QStringLiteral("\"."));
}

void PolizasContables::VerificarAutorizacion(int cotizacionId)
{
    if (!m_autorizadas.contains(cotizacionId)) {
        Query q(m_tr, kSqlPolAutorizacion);
        q.bind(QStringLiteral("DOCTO_RQ_ID"), cotizacionId);
        q.execute();
        const int detalles = q.eof() ? 0 : enteroPol(q.field(QStringLiteral("DETALLES")));
        const int total = q.eof() ? 0 : enteroPol(q.field(QStringLiteral("TOTAL")));
        // A request without any authorised line has not passed the budget control either.
        m_autorizadas.insert(cotizacionId, detalles > 0 && detalles == total);
    }
    if (!m_autorizadas.value(cotizacionId))
        throw DetencionPolizas(
            QStringLiteral("No es posible generar la póliza de la cotización ") + FolioActual +
            u'.' + u'\r' +
            QStringLiteral("Se requiere que todos los registros de la pantalla “Control "
                           "Presupuestal” estén autorizados."));
}

void PolizasContables::AgregarLineasEtapa(Etapa etapa, const Decimal &participacion,
                                          const IdsDocumento &ids)
{
    // The ids that lead the stage's amount rows (ColumnaLinea).
    ClaveFilasPol clave;
    clave.ids[ColCotizacion] = ids.cotizacionId;
    if (etapa != Etapa::Comprometido)
        clave.ids[ColOrden] = ids.ordenId;
    if (etapa == Etapa::EjercidoRecepcion)
        clave.ids[ColRecepcion] = ids.recepcionId;
    if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado)
        clave.ids[ColCompra] = ids.compraId;
    if (etapa == Etapa::Pagado)
        clave.ids[ColPago] = ids.pagoId;
    const size_t indice = static_cast<size_t>(etapa);
    const std::vector<Row> &filas = m_lectura.lineas[indice];
    for (size_t i : filasDePol(m_indices->lineas[indice], clave)) {
        const Row &fila = filas[i];
        LineaEtapa linea;
        linea.cuentaId = enteroPol(fila.at(ColCuentaId));
        linea.cuentaCargo = textoPol(fila.at(ColCuentaCargo));
        linea.cuentaAbono = textoPol(fila.at(ColCuentaAbono));
        linea.centroCostoId = enteroPol(fila.at(ColCentroCosto));
        linea.articuloId = enteroPol(fila.at(ColArticulo));
        linea.base = decimalPol(fila.at(ColImporte));
        linea.folioOrden = folioPol(fila.at(ColFolioOrden));
        linea.folioRecepcion = folioPol(fila.at(ColFolioRecepcion));
        linea.folioCompra = folioPol(fila.at(ColFolioCompra));
        linea.folioPago = folioPol(fila.at(ColFolioPago));
        EscribirLineaEtapa(etapa, participacion, linea);
    }
}

void PolizasContables::EscribirLineaEtapa(Etapa etapa, const Decimal &participacion,
                                          const LineaEtapa &linea)
{
    Decimal base = linea.base;
    if (IncluirImpuestos)
        base = PrecioConImpuesto(linea.articuloId, base);
    const Decimal importe = etapa == Etapa::Pagado ? (base * participacion).divided(100, 10) : base;
    const Decimal redondeado = importe.rounded(2);
    if (redondeado <= Decimal())
        return;
    const QString &cuentaCargo = linea.cuentaCargo;
    const QString &cuentaAbono = linea.cuentaAbono;
    DeptoActual = ClaveDeptoCentroCosto(linea.centroCostoId);
    if (linea.cuentaId == 0)
        throw DetencionPolizas(QStringLiteral("No se han asignado cuentas para la cotización: ") +
                               FolioActual + u'.' + u'\r' + kMensajeProcesoCancela);
    // The committed stage names its two events; the later stages name theirs the same way.
    static const QString eventosCargo[] = {QStringLiteral("comprometido"),
                                           QStringLiteral("devengado"), QStringLiteral("ejercido"),
                                           QStringLiteral("ejercido"), QStringLiteral("pagado")};
    static const QString eventosAbono[] = {
        QStringLiteral("por ejercer"), QStringLiteral("comprometido"), QStringLiteral("devengado"),
        QStringLiteral("devengado"), QStringLiteral("ejercido")};
    const int indice = static_cast<int>(etapa);
    if (cuentaCargo.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el evento ") +
                               eventosCargo[indice] + u'.' + u'\r' + cotizacionPol(FolioActual) +
                               kMensajeProcesoCancela);
    if (cuentaAbono.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el evento ") +
                               eventosAbono[indice] + u'.' + u'\r' + cotizacionPol(FolioActual) +
                               kMensajeProcesoCancela);
    QString referencias;
    QString propio;
    if (etapa != Etapa::Comprometido) {
        referencias =
            QStringLiteral("SC:") + FolioActual + QStringLiteral(",OC:") + linea.folioOrden;
        propio = linea.folioOrden;
        if (etapa != Etapa::Devengado) {
            referencias += QStringLiteral(",RM:") + linea.folioRecepcion;
            propio = linea.folioRecepcion;
        }
        if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado) {
            referencias += QStringLiteral(",CM:") + linea.folioCompra;
            propio = linea.folioCompra;
        }
        if (etapa == Etapa::Pagado) {
            referencias += QStringLiteral(",CR:") + linea.folioPago;
            propio = linea.folioPago;
        }
        if (propio.isEmpty())
            referencias.clear();
    }
    const int buffer = BufferEtapa(etapa);
    EscribirDetalle(buffer, cuentaCargo, DeptoActual, kCargo, redondeado, FolioActual, referencias);
    EscribirDetalle(buffer, cuentaAbono, DeptoActual, kAbono, redondeado, FolioActual, referencias);
}

Decimal PolizasContables::ParticipacionPago(int compraId, const Decimal &importe)
{
    const Totales totales = TotalesCompra(compraId);
    if (totales.aPagar > Decimal())
        return (importe * 100).divided(totales.aPagar, 10);
    return Decimal();
}

PolizasContables::Totales PolizasContables::TotalesCompra(int compraId)
{
    const auto guardados = m_totales.constFind(compraId);
    if (guardados != m_totales.constEnd())
        return guardados.value();
    Query q(m_tr, kSqlPolTotales);
    q.bind(QStringLiteral("DOCTO_CM_ID"), compraId);
    q.execute();
    Totales totales;
    if (!q.eof()) {
        totales.impuestos = decimalPol(q.field(QStringLiteral("TOTAL_IMPUESTOS")));
        totales.aPagar = decimalPol(q.field(QStringLiteral("TOTAL_A_PAGAR")));
    }
    m_totales.insert(compraId, totales);
    return totales;
}

QString PolizasContables::CuentaCompras(const Value &articuloId, const Value &almacenId)
{
    const QString clave = articuloId.asString() + u'/' + almacenId.asString();
    const auto guardada = m_cuentasCompras.constFind(clave);
    if (guardada != m_cuentasCompras.constEnd())
        return guardada.value();
    Query cuenta(m_tr, kSqlPolCuentaCompras);
    cuenta.bind(QStringLiteral("ARTICULO_ID"), articuloId);
    cuenta.bind(QStringLiteral("ALMACEN_ID"), almacenId);
    cuenta.execute();
    const QString numero =
        cuenta.eof() ? QString() : textoPol(cuenta.field(QStringLiteral("CUENTA")));
    m_cuentasCompras.insert(clave, numero);
    return numero;
}

QString PolizasContables::CuentaPorPagar(int proveedorId)
{
    // Read once per run: the company's preference, and each supplier's account.
    if (!m_preferenciaCxp) {
        Query pref(m_tr, kSqlPolPreferenciaCxp);
        pref.execute();
        m_preferenciaCxp = pref.eof() ? Value() : pref.field(0);
    }
    QString cuenta;
    const auto guardada = m_cuentasCxp.constFind(proveedorId);
    if (guardada != m_cuentasCxp.constEnd()) {
        cuenta = guardada.value();
    } else {
        Query q(m_tr, kSqlPolCuentaCxp);
        q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId);
        q.bind(QStringLiteral("PREFER_EMP"), *m_preferenciaCxp);
        try {
            q.execute();
        } catch (const DbError &e) {
            // A held row or a lost server go to the program's one error routine; the
            // procedure's own refusal (its text between "@@") stops the run, with the server's
            // whole text when it carries no such marks.
            if (e.isLockConflict() || e.isConnectionLost())
                throw;
            QString detalle = ExtraerMensaje(e.message(), QStringLiteral("@@"));
            if (detalle.isEmpty())
                detalle = e.message();
            throw DetencionPolizas(
                QStringLiteral("Error al obtener la Cuenta de cuentas por cobrar.\r") + detalle);
        }
        cuenta = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CUENTA")));
        m_cuentasCxp.insert(proveedorId, cuenta);
    }
    if (cuenta.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta en preferencias del "
                                              "módulo de compras o en el el proveedor.\r") +
                               cotizacionPol(FolioActual) + kMensajeProcesoCancela);
    return cuenta;
}

void PolizasContables::AgregarLineasFiscales(const QString &tipo, int proveedorId,
                                             const IdsDocumento &ids)
{
    if (tipo == QStringLiteral("CR"))
        AgregarLineasFiscalesPago(proveedorId, ids.compraId, ids.pagoId);
    else
        AgregarLineasFiscalesCompra(
            proveedorId, ids.compraId,
            {OrigenCompra{ids.cotizacionId, FolioActual, ids.ordenId, ids.recepcionId}});
}

void PolizasContables::AgregarLineasFiscalesCompra(int proveedorId, int compraId,
                                                   const QList<OrigenCompra> &origenes)
{
    if (!origenes.isEmpty())
        FolioActual = origenes.first().folioCotizacion;
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    QString concepto;
    for (const OrigenCompra &origen : origenes) {
        FolioActual = origen.folioCotizacion;
        const bool porRecepcion = origen.recepcionId > 0;
        const ClaveFilasPol clave{{origen.cotizacionId, origen.ordenId,
                                   porRecepcion ? origen.recepcionId : 0, compraId, 0}};
        const std::vector<Row> &filas =
            porRecepcion ? m_lectura.fiscalesPorRecepcion : m_lectura.fiscalesPorOrden;
        for (size_t i : filasDePol(porRecepcion ? m_indices->fiscalesPorRecepcion
                                                : m_indices->fiscalesPorOrden,
                                   clave))
            EscribirLineaCompraFiscal(filas[i], concepto);
    }
    CerrarCompraFiscal(compraId, totales, cuentaCxp, concepto);
}

void PolizasContables::AgregarLineasFiscalesCompraPropia(int proveedorId, int compraId,
                                                         const std::vector<Row> &lineas)
{
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    QString concepto;
    for (const Row &fila : lineas)
        EscribirLineaCompraFiscal(fila, concepto);
    CerrarCompraFiscal(compraId, totales, cuentaCxp, concepto);
}

void PolizasContables::EscribirLineaCompraFiscal(const Row &fila, QString &concepto)
{
    concepto = QStringLiteral("Compra: ") + folioPol(fila[QStringLiteral("FOLIO")]);
    const QString cuentaCompras =
        CuentaCompras(fila[QStringLiteral("ARTICULO_ID")], fila[QStringLiteral("ALMACEN_ID")]);
    if (cuentaCompras.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para la compra.\r") +
                               cotizacionPol(FolioActual) + kMensajeProcesoCancela);
    // The purchase line is charged at its net amount whatever INC_IMPUESTO says: its taxes
    // have their own lines and the payable carries the total, so the entry balances.
    EscribirFiscal(BufferEtapa(Etapa::EjercidoCompra), cuentaCompras, kCargo,
                   decimalPol(fila[QStringLiteral("IMPORTE")]), concepto);
}

void PolizasContables::CerrarCompraFiscal(int compraId, const Totales &totales,
                                          const QString &cuentaCxp, const QString &concepto)
{
    const int buffer = BufferEtapa(Etapa::EjercidoCompra);
    for (const Row &fila : FilasPorClave(m_impuestosCompra, compraId, kSqlPolImpuestosCompra,
                                         QStringLiteral("DOCTO_CM_ID"))) {
        if (totales.impuestos <= Decimal())
            continue;
        const QString cuentaImpuesto = cuentaImpuestoPol(fila, FolioActual, QStringLiteral("C"));
        EscribirFiscal(buffer, cuentaImpuesto, kCargo,
                       decimalPol(fila[QStringLiteral("IMPORTE_IMPUESTO")]), concepto);
    }
    if (totales.aPagar > Decimal())
        EscribirFiscal(buffer, cuentaCxp, kAbono, totales.aPagar, concepto);
}

void PolizasContables::AgregarLineasFiscalesPago(int proveedorId, int compraId, int pagoId)
{
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    const int buffer = BufferEtapa(Etapa::Pagado);
    QString concepto;
    for (const Row &fila :
         FilasPorClave(m_filasPago, pagoId, kSqlPolFilasPago, QStringLiteral("DOCTO_CP_ID"))) {
        concepto = textoPol(fila[QStringLiteral("DESCRIPCION_POLIZA")]);
        const Decimal importe = decimalPol(fila[QStringLiteral("IMPORTE")]);
        EscribirFiscal(buffer, cuentaCxp, kCargo, importe, concepto);
        const QString cuentaConcepto = textoPol(fila[QStringLiteral("CUENTA_CONTABLE")]);
        if (cuentaConcepto.isEmpty())
            throw DetencionPolizas(QStringLiteral("El concepto ") +
                                   textoPol(fila[QStringLiteral("NOMBRE")]) +
                                   QStringLiteral(" no está con configurado correctamente en la "
                                                  "información contable."));
        EscribirFiscal(buffer, cuentaConcepto, kAbono, importe, concepto);
    }
    for (const Row &fila : FilasPorClave(m_impuestosPago, pagoId, kSqlPolImpuestosPago,
                                         QStringLiteral("DOCTO_CP_ID"))) {
        if (totales.impuestos <= Decimal())
            continue;
        const QString cuentaImpuesto = cuentaImpuestoPol(fila, FolioActual, QStringLiteral("CP"));
        const int tipo = enteroPol(fila[QStringLiteral("TIPO_IMPTO_ID")]);
        QString lado;
        if (tipo == 44)
            lado = kAbono;
        else if (tipo == 46 || tipo == 47)
            lado = kCargo;
        else
            continue;
        EscribirFiscal(buffer, cuentaImpuesto, lado, decimalPol(fila[QStringLiteral("IMPORTE")]),
                       concepto);
    }
}

void PolizasContables::GenerarPolizasPresupuesto(const QDate &inicio, const QDate &fin,
                                                 const AvancePolizas &avance)
{
    Contador = 0;
    LeerConfiguracion();
    // Everything the entries take is read first, a few statements over the range.
    m_lectura = LeerPolizas(m_tr, inicio, fin, CambiarMomentos.isEmpty(), PolizasFiscales,
                            PolizasFiscales && IntegracionBancos, avance);
    for (size_t etapa = 0; etapa < m_lectura.lineas.size(); ++etapa)
        m_indices->lineas[etapa] = indexarPol(m_lectura.lineas[etapa], 5, ColOrdenLinea);
    m_indices->fiscalesPorOrden = indexarPol(m_lectura.fiscalesPorOrden, 4);
    m_indices->fiscalesPorRecepcion = indexarPol(m_lectura.fiscalesPorRecepcion, 4);
    CargarAutorizaciones(m_lectura.autorizaciones);
    CargarCentros(m_lectura.centros);
    CargarTotales(m_lectura.totales);
    {
        QList<int> compras;
        for (const Row &fila : m_lectura.documentos[static_cast<size_t>(Etapa::EjercidoCompra)])
            compras << enteroPol(fila[QStringLiteral("COMPRA_ID")]);
        CargarImpuestosCompra(m_lectura.impuestosCompra, PolizasFiscales ? compras : QList<int>());
        QList<int> pagos;
        if (PolizasFiscales && IntegracionBancos)
            for (const Row &fila : m_lectura.documentos[static_cast<size_t>(Etapa::Pagado)])
                pagos << enteroPol(fila[QStringLiteral("CREDITO_ID")]);
        CargarPagos(m_lectura.filasPago, m_lectura.impuestosPago, pagos);
    }
    struct PasoEtapa
    {
        Etapa etapa;
        const char *clave;       // key folio
        const char *fecha;       // header date
        const char *descripcion; // header description
        const char *nombre;      // progress text
    };
    const PasoEtapa pasos[] = {
        {Etapa::Comprometido, "FOLIO_SC", "FECHA_SC", "DESC_SC", "Comprometido"},
        {Etapa::Devengado, "FOLIO_OC", "FECHA_OC", "DESC_OC", "Devengado"},
        {Etapa::EjercidoRecepcion, "FOLIO_R", "FECHA_R", "DESC_R", "Ejercido (recepciones)"},
        {Etapa::EjercidoCompra, "FOLIO_C", "FECHA_C", "DESC_C", "Ejercido (compras)"},
        {Etapa::Pagado, "FOLIO_CR", "FECHA_CR", "DESC_CR", "Pagado"},
    };
    for (const PasoEtapa &paso : pasos) {
        if (paso.etapa == Etapa::Devengado && !CambiarMomentos.isEmpty())
            continue;
        const std::vector<Row> &filas = m_lectura.documentos[static_cast<size_t>(paso.etapa)];
        const QString nombre = QString::fromUtf8(paso.nombre);

        // The rows of one key folio form one entry; a purchase's or a payment's fiscal entry
        // follows its budget-stage entry once, however many requests reached it.
        QString claveAnterior;
        bool hayGrupo = false;
        QList<const Row *> grupo;
        QSet<QString> llamadas;
        auto cerrarGrupo = [&] {
            if (!hayGrupo || !PolizasFiscales)
                return;
            if (paso.etapa == Etapa::EjercidoCompra) {
                QList<int> compras;
                for (const Row *f : grupo)
                    if (!compras.contains(enteroPol((*f)[QStringLiteral("COMPRA_ID")])))
                        compras << enteroPol((*f)[QStringLiteral("COMPRA_ID")]);
                for (int compra : compras) {
                    QList<OrigenCompra> origenes;
                    const Row *primera = nullptr;
                    for (const Row *f : grupo) {
                        if (enteroPol((*f)[QStringLiteral("COMPRA_ID")]) != compra)
                            continue;
                        if (!primera)
                            primera = f;
                        const OrigenCompra origen{
                            enteroPol((*f)[QStringLiteral("DOCTO_RQ_ID")]),
                            folioPol((*f)[QStringLiteral("FOLIO_SC")]),
                            enteroPol((*f)[QStringLiteral("ORDEN_COMPRA_ID")]),
                            enteroPol((*f)[QStringLiteral("RECEPCION_ID")])};
                        bool repetido = false;
                        for (const OrigenCompra &o : origenes)
                            repetido = repetido || (o.cotizacionId == origen.cotizacionId &&
                                                    o.ordenId == origen.ordenId &&
                                                    o.recepcionId == origen.recepcionId);
                        if (!repetido)
                            origenes << origen;
                    }
                    const QString folioCompra = folioPol((*primera)[QStringLiteral("FOLIO_C")]);
                    AbrirPoliza(LineaEncabezado(
                                    TipoPoliza, (*primera)[QStringLiteral("FECHA_C")].asDate(),
                                    ClaveMoneda,
                                    TextoSinSaltos(textoPol((*primera)[QStringLiteral("DESC_C")])) +
                                        QStringLiteral(" CM: ") + folioCompra),
                                DocumentoPoliza(QStringLiteral("Compra"), folioCompra, true));
                    AgregarLineasFiscalesCompra(
                        enteroPol((*primera)[QStringLiteral("PROVEEDOR_ID")]), compra, origenes);
                    AbrirPoliza({});
                }
            } else if (paso.etapa == Etapa::Pagado && IntegracionBancos) {
                QList<int> pagos;
                for (const Row *f : grupo) {
                    const int pago = enteroPol((*f)[QStringLiteral("CREDITO_ID")]);
                    if (pagos.contains(pago))
                        continue;
                    pagos << pago;
                    FolioActual = folioPol((*f)[QStringLiteral("FOLIO_SC")]);
                    const QString folioPago = folioPol((*f)[QStringLiteral("FOLIO_CR")]);
                    AbrirPoliza(
                        LineaEncabezado(QStringLiteral("E"),
                                        (*f)[QStringLiteral("FECHA_CR")].asDate(), ClaveMoneda,
                                        QStringLiteral("SC: ") + FolioActual +
                                            QStringLiteral(" CR: ") + folioPago + u' ' +
                                            textoPol((*f)[QStringLiteral("DESCRIPCION_POLIZA")])),
                        DocumentoPoliza(QStringLiteral("Pago"), folioPago, true));
                    AgregarLineasFiscalesPago(enteroPol((*f)[QStringLiteral("PROVEEDOR_ID")]),
                                              enteroPol((*f)[QStringLiteral("COMPRA_ID")]), pago);
                    AbrirPoliza({});
                }
            }
        };

        int hecho = 0;
        for (const Row &fila : filas) {
            if (avance && !avance(nombre, hecho, static_cast<int>(filas.size())))
                throw DetencionPolizas(QString());
            ++hecho;
            IdsDocumento ids;
            ids.cotizacionId = enteroPol(fila[QStringLiteral("DOCTO_RQ_ID")]);
            if (paso.etapa != Etapa::Comprometido)
                ids.ordenId = enteroPol(fila[QStringLiteral("ORDEN_COMPRA_ID")]);
            if (paso.etapa == Etapa::EjercidoRecepcion || paso.etapa == Etapa::EjercidoCompra ||
                paso.etapa == Etapa::Pagado)
                ids.recepcionId = enteroPol(fila[QStringLiteral("RECEPCION_ID")]);
            if (paso.etapa == Etapa::EjercidoCompra || paso.etapa == Etapa::Pagado)
                ids.compraId = enteroPol(fila[QStringLiteral("COMPRA_ID")]);
            if (paso.etapa == Etapa::Pagado)
                ids.pagoId = enteroPol(fila[QStringLiteral("CREDITO_ID")]);
            const QString folioFila = folioPol(fila[QStringLiteral("FOLIO_SC")]);
            FolioActual = folioFila;
            VerificarAutorizacion(ids.cotizacionId);

            const QString clave = folioPol(fila[QString::fromLatin1(paso.clave)]);
            if (!hayGrupo || clave != claveAnterior) {
                cerrarGrupo();
                grupo.clear();
                llamadas.clear();
                hayGrupo = true;
                AbrirPoliza(
                    LineaEncabezado(
                        TipoPoliza, fila[QString::fromLatin1(paso.fecha)].asDate(), ClaveMoneda,
                        QStringLiteral("SC: ") + folioFila + u' ' +
                            TextoSinSaltos(textoPol(fila[QString::fromLatin1(paso.descripcion)]))),
                    DocumentoEtapa(paso.etapa, clave));
            }
            grupo << &fila;
            // Closing the previous group's fiscal entries moved the current folio.
            FolioActual = folioFila;

            const Decimal participacion =
                paso.etapa == Etapa::Pagado
                    ? ParticipacionPago(ids.compraId, decimalPol(fila[QStringLiteral("IMPORTE")]))
                    : Decimal();
            // The purchase and payment line queries do not look at the receipt: a purchase
            // reached through two receipts of one order is booked once.
            const QString llamada =
                QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(ids.cotizacionId)
                    .arg(ids.ordenId)
                    .arg(paso.etapa == Etapa::EjercidoRecepcion ? ids.recepcionId : 0)
                    .arg(ids.compraId)
                    .arg(ids.pagoId) +
                u'/' + participacion.toString();
            if (!llamadas.contains(llamada)) {
                llamadas.insert(llamada);
                AgregarLineasEtapa(paso.etapa, participacion, ids);
            }
            claveAnterior = clave;
        }
        cerrarGrupo();
        AbrirPoliza({});
        if (avance && !avance(nombre, hecho, static_cast<int>(filas.size())))
            throw DetencionPolizas(QString());
    }
    CerrarEtapas();
}

void PolizasContables::CerrarEtapas()
{
    for (QStringList &buffer : mPresup) {
        mCompleto << buffer;
        buffer.clear();
    }
}

void PolizasContables::GenerarPolizaMovimientos(const QDate &inicio, const QDate &fin)
{
    QString tipo = leerPreferenciaPol(m_tr, QStringLiteral("TIPO_POLIZA")).value_or(QString());
    if (tipo.isEmpty())
        tipo = QStringLiteral("D");
    const QString moneda = primerTexto(m_tr, kSqlPolMonedaLocal);
    ContadorMovimientos = 0;
    mMovto1.clear();
    bool encabezado = false;
    auto linea = [&](const QString &cuenta, const QString &depto, const QString &lado,
                     const Decimal &importe, const QDate &fecha) {
        if (!encabezado) {
            mMovto1 << LineaEncabezado(tipo, fin, moneda, QString());
            encabezado = true;
        }
        mMovto1 << LineaDetalle(cuenta, depto, lado, FormatoImporte(importe), QString(),
                                FormatoFecha(fecha));
    };
    auto sinCuenta = [](const QString &cuenta) {
        return DetencionPolizas(QStringLiteral("La cuenta ") + cuenta +
                                QStringLiteral(" no está configurada correctamente "));
    };
    if (!m_centrosCargados)
        LeerCentros();
    for (const Row &fila : LeerMovimientos(m_tr, inicio, fin)) {
        ++ContadorMovimientos;
        const QString clave = textoPol(fila[QStringLiteral("CLAVE_MOVTO")]).trimmed();
        const QDate fecha = fila[QStringLiteral("FECHA")].asDate();
        const QString cuenta = textoPol(fila[QStringLiteral("CUENTA")]);
        const QString porEjercer = textoPol(fila[QStringLiteral("CTA_POREJERCER")]);
        const QString modificado = textoPol(fila[QStringLiteral("CTA_PRESMODIFICADO")]);
        const QString aprobado = textoPol(fila[QStringLiteral("CTA_PRESAPROBADO")]);
        const Decimal origen = decimalPol(fila[QStringLiteral("IMPORTE_CUENTA_FTE")]);
        if (clave == QStringLiteral("PI") || clave == QStringLiteral("AU") ||
            clave == QStringLiteral("DI")) {
            // Initial budget: to be exercised against approved; increase: against modified;
            // decrease: the other way round.
            const bool disminucion = clave == QStringLiteral("DI");
            const QString cargo = disminucion ? modificado : porEjercer;
            const QString abono =
                disminucion ? porEjercer : (clave == QStringLiteral("PI") ? aprobado : modificado);
            // An account without its stage accounts stops the run before its lines are kept.
            if (cargo.isEmpty() || abono.isEmpty())
                throw sinCuenta(cuenta);
            const QString depto =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("CENTRO_COSTO_ID")]));
            const Decimal importe = clave == QStringLiteral("DI") ? origen.abs() : origen;
            linea(cargo, depto, kCargo, importe, fecha);
            linea(abono, depto, kAbono, importe, fecha);
        } else if (clave == QStringLiteral("TA") || clave == QStringLiteral("TD")) {
            // A transfer is stored with opposite signs on its two sides; the file carries
            // the amount moved.
            const Decimal importe = (clave == QStringLiteral("TA")
                                         ? origen
                                         : decimalPol(fila[QStringLiteral("IMPORTE_CUENTA_DEST")]))
                                        .abs();
            if (porEjercer.isEmpty() || modificado.isEmpty())
                throw sinCuenta(cuenta);
            const QString depto =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("CENTRO_COSTO_ID")]));
            linea(modificado, depto, kCargo, importe, fecha);
            linea(porEjercer, depto, kAbono, importe, fecha);
            // The destination's budget account, with its host account.
            const QString destPorEjercer = textoPol(fila[QStringLiteral("DEST_POREJERCER")]);
            const QString destModificado = textoPol(fila[QStringLiteral("DEST_PRESMODIFICADO")]);
            const bool hayDestino = !fila[QStringLiteral("DEST_ENCONTRADA")].isNull();
            if (!hayDestino || destPorEjercer.isEmpty() || destModificado.isEmpty())
                throw sinCuenta(hayDestino ? textoPol(fila[QStringLiteral("DEST_CUENTA")])
                                           : QString());
            const QString deptoDestino =
                ClaveDeptoCentroCosto(enteroPol(fila[QStringLiteral("DEST_CENTRO_COSTO_ID")]));
            linea(destPorEjercer, deptoDestino, kCargo, importe, fecha);
            linea(destModificado, deptoDestino, kAbono, importe, fecha);
        }
    }
    mMovimientos = mMovto1;
}

QString LeerCambiarMomentos(const QString &carpeta)
{
    QFile archivo(QDir(carpeta).filePath(QStringLiteral("ConfigPolCon.ini")));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    // The file is written by hand or on another system: section and key are read whatever
    // their case, as the host's profile routines read them; the first key found counts, and
    // its value loses the blanks and the quotes around it.
    const QByteArray bytes = archivo.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    bool enSeccion = false;
    for (const QString &crudo : texto.split(u'\n')) {
        const QString linea = crudo.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';') || linea.startsWith(u'#'))
            continue;
        if (linea.startsWith(u'[')) {
            const qsizetype cierre = linea.indexOf(u']');
            enSeccion =
                cierre > 0 && linea.mid(1, cierre - 1)
                                      .trimmed()
                                      .compare(QStringLiteral("CONFIG"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linea.indexOf(u'=');
        if (!enSeccion || igual < 0 ||
            linea.left(igual).trimmed().compare(QStringLiteral("CAMBIAR_MOMENTOS"),
                                                Qt::CaseInsensitive) != 0)
            continue;
        QString valor = linea.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
            valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2);
        return valor;
    }
    return {};
}

QString DocumentoPoliza(const QString &tipo, const QString &folio, bool fiscal)
{
    return tipo + u' ' + folio + (fiscal ? QStringLiteral(" (póliza fiscal)") : QString());
}

QString DocumentoEtapa(Etapa etapa, const QString &folio)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return QStringLiteral("Cotización ") + folio + QStringLiteral(" (comprometido)");
    case Etapa::Devengado:
        return QStringLiteral("Orden ") + folio + QStringLiteral(" (devengado)");
    case Etapa::EjercidoRecepcion:
        return QStringLiteral("Recepción ") + folio + QStringLiteral(" (ejercido)");
    case Etapa::EjercidoCompra:
        return QStringLiteral("Compra ") + folio + QStringLiteral(" (ejercido)");
    case Etapa::Pagado:
        return QStringLiteral("Pago ") + folio + QStringLiteral(" (pagado)");
    }
    return folio;
}

QString MensajeDescuadradas(const QList<PolizaDescuadrada> &descuadradas)
{
    QString mensaje =
        QStringLiteral("Las pólizas siguientes se generaron con cargos y abonos que no coinciden:");
    // A year can hold thousands of them: the box names the first ones and counts the rest, so
    // it stays on the screen.
    const qsizetype listadas = std::min<qsizetype>(descuadradas.size(), kMaximoDescuadradas);
    for (qsizetype i = 0; i < listadas; ++i) {
        const PolizaDescuadrada &poliza = descuadradas.at(i);
        mensaje += u'\r' + poliza.documento + QStringLiteral(": cargos ") +
                   formats::groupedNumber(poliza.cargos, 2) + QStringLiteral(", abonos ") +
                   formats::groupedNumber(poliza.abonos, 2) + u'.';
    }
    if (descuadradas.size() > listadas)
        mensaje += QStringLiteral("\r… y %1 pólizas más.").arg(descuadradas.size() - listadas);
    return mensaje;
}

bool GuardarPolizas(const PolizasContables &polizas, const QString &ruta,
                    ResultadoPolizas &resultado)
{
    if (polizas.mCompleto.isEmpty()) {
        resultado.mensajes << QStringLiteral("Proceso concluido.\rNo hay pólizas por generar.");
        return true;
    }
    if (!guardarArchivoPol(ruta, polizas.mCompleto, resultado))
        return false;
    resultado.polizas = polizas.Contador;
    resultado.mensajes << QStringLiteral("Proceso concluido.\rSe generaron ") +
                              QString::number(polizas.Contador) + QStringLiteral(" pólizas.");
    // The host imports an unbalanced entry as it is: the user is told which ones to mend.
    resultado.descuadradas = polizas.Descuadradas();
    if (!resultado.descuadradas.isEmpty())
        resultado.mensajes << MensajeDescuadradas(resultado.descuadradas);
    return true;
}

ResultadoPolizas IniciarPolizas(PolizasContables &polizas, const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance)
{
    ResultadoPolizas resultado;
    polizas.LimpiarPolizas();
    if (!solicitud.inicio.isValid()) {
        resultado.mensajes << QStringLiteral("Debe indicar una fecha inicial.");
        return resultado;
    }
    if (!solicitud.fin.isValid()) {
        resultado.mensajes << QStringLiteral("Debe indicar una fecha final.");
        return resultado;
    }
    if (solicitud.inicio > solicitud.fin) {
        resultado.mensajes << QStringLiteral(
            "La fecha inicial no puede ser mayor a la fecha final.");
        return resultado;
    }
    const bool conPolizas = !solicitud.rutaPolizas.trimmed().isEmpty();
    const bool conCuentas = !solicitud.rutaCuentas.trimmed().isEmpty();
    if (!conPolizas && !conCuentas) {
        resultado.mensajes << QStringLiteral("Debe indicar una ruta válida.");
        return resultado;
    }
    try {
        if (conPolizas)
            polizas.GenerarPolizasPresupuesto(solicitud.inicio, solicitud.fin, avance);
        if (conCuentas)
            polizas.GenerarPolizaMovimientos(solicitud.inicio, solicitud.fin);
    } catch (const DetencionPolizas &detencion) {
        // Nothing of a stopped run reaches a file, and no final message follows the stop's.
        polizas.LimpiarPolizas();
        if (!detencion.mensaje().isEmpty())
            resultado.mensajes << detencion.mensaje();
        return resultado;
    }
    // A file that cannot be written ends the run with the system's reason.
    auto guardar = [&resultado](const QString &ruta, const QStringList &lineas) {
        return guardarArchivoPol(ruta, lineas, resultado);
    };
    if (conPolizas && !GuardarPolizas(polizas, solicitud.rutaPolizas, resultado))
        return resultado;
    if (conCuentas) {
        if (!polizas.mMovimientos.isEmpty()) {
            if (!guardar(solicitud.rutaCuentas, polizas.mMovimientos))
                return resultado;
            resultado.mensajes << (conPolizas ? QStringLiteral(
                                                    "Se generaron pólizas por cuenta presupuestal.")
                                              : QStringLiteral("Proceso concluido."));
        } else {
            resultado.mensajes
                << (conPolizas ? QStringLiteral("No se generaron pólizas por cuenta presupuestal, "
                                                "no hay movimientos.")
                               : QStringLiteral("Proceso concluido.\rNo se generaron pólizas por "
                                                "cuenta presupuestal, no hay movimientos."));
        }
    }
    return resultado;
}

ResultadoPolizas IniciarPolizas(Database &database, const OpcionesPolizas &opciones,
                                const SolicitudPolizas &solicitud, const AvancePolizas &avance)
{
    Transaction corrida(database, Transaction::Mode::SnapshotReadOnly);
    corrida.start();
    PolizasContables polizas(corrida);
    polizas.IncluirImpuestos = opciones.incluirImpuestos;
    polizas.CambiarMomentos = opciones.cambiarMomentos;
    ResultadoPolizas resultado = IniciarPolizas(polizas, solicitud, avance);
    corrida.commit();
    return resultado;
}

int BuscarCotizacionPorFolio(Transaction &transaction, const QString &folio)
{
    Query q(transaction, kSqlPolBuscarCotizacion);
    q.bind(QStringLiteral("FOLIO"), folio);
    q.execute();
    return q.eof() ? 0 : enteroPol(q.field(QStringLiteral("DOCTO_RQ_ID")));
}

QList<FilaSeguimiento> CadenaSeguimiento(Transaction &transaction, int cotizacionId)
{
    QList<FilaSeguimiento> filas;
    Query q(transaction, kSqlPolSeguimiento);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), cotizacionId);
    for (const Row &fila : q.execute().fetchAll()) {
        FilaSeguimiento f;
        f.folioCotizacion = folioPol(fila.at(0));
        f.doctoId = enteroPol(fila.at(1));
        f.folio = folioPol(fila.at(2));
        f.fecha = fila.at(3).isNull() ? QDate() : fila.at(3).asDate();
        f.concepto = textoPol(fila.at(4));
        f.articulo = textoPol(fila.at(5));
        f.importe = decimalPol(fila.at(6));
        f.tipoDocto = textoPol(fila.at(7)).trimmed();
        filas << f;
    }
    return filas;
}

} // namespace rq::presupuesto::polizas
