// Times the journal-entry files on the budget engine's generated years of 1,000, 2,000 and
// 5,000 budget accounts, each beside a set-based reference:
//   - "Iniciar" of the journal-entry window (both files of the year: the budget-stage entries
//     with their fiscal entries, and the budget movements: read, built, formatted, written)
//     against the rows those files are made of, read alone in one statement per stage and
//     kind, ordered as the file is written (every stage's documents with their amount rows,
//     the fiscal purchase lines, the purchases' taxes and totals, the payments' rows and
//     taxes, the requests' authorisation counts, the centres' departments, the movements);
//   - "Generar pólizas contables" of the expense window over every expense of the year
//     against the rows its file is made of, read the same way (the expenses with their
//     budget accounts and purchase lines, their payments with the lines those reach, the
//     purchases' taxes and totals, the payments' rows and taxes);
// and the growth of both with the number of accounts (the exponent of a power law fitted to
// the sizes run). Before timing, the rows each run reads are checked equal to its reference's,
// row by row in the order the file is written.
//
//   rq-polizas-bench [folder] [accounts]
//
// `accounts` (default 5000) is the largest size run; a smaller one runs the sizes below it
// ("rq-polizas-bench /tmp/rq-bench 1000" measures 1,000 accounts only). Each size's company is
// made once into the folder (default: the temp folder's "rq-polizas-bench"; see EmpresaBench.h),
// then given once what the entries read (stage accounts, authorised lines, articles with their
// purchase account and tax, suppliers, dated payments, a purchase of three lines behind each
// expense's charge, the accounting department, currency key and payables settings). Times are
// the best of three runs. With RQ_POLIZAS_BENCH_ARCHIVOS naming a folder, the files written are
// kept there ("Polizas-<accounts>.txt", "PolizasCuentas-...", "PolizasGastos-..."), to compare
// the bytes of two builds.

#include "budget/gastos/PolizasGastos.h"
#include "budget/polizas/CorridaPolizas.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tests/budget/motor/bench/EmpresaBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using rq::Row;
using rq::bench::salida;
using rq::bench::Tiempo;
using rq::bench::comparacion;
using rq::bench::exponente;
using rq::bench::ms;
using rq::presupuesto::polizas::Etapa;

// The whole 2025 year. Every reference statement binds these dates as :INI and :FIN, and both runs
// are called with the same range, so both sides read the same documents.
const QDate kInicioAnio(2025, 1, 1);
const QDate kFinAnio(2025, 12, 31);
// Changing what is added to the generated year changes this.
const QString kVersionPolizas = QStringLiteral("p2");

// What the journal entries read beyond the engine's year, on every generated document.
const char *const kAjustesPolizas[] = {
    "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, CUENTA_COMPRAS) VALUES (590001, 'Artículo', "
    "'5.1.1.1')",
    "INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, CUENTA_EN_COMPRAS, "
    "TIPO_IMPTO_ID) VALUES (590002, 'IVA', 16, '1.1.8.1', 46)",
    "INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES "
    "(590003, 590001, 590002)",
    "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (590004, 'Proveedor', 1)",
    "INSERT INTO DEPTOS_CO (DEPTO_CO_ID, NOMBRE, CLAVE) VALUES (590005, 'Departamento', "
    "'DEP-01')",
    "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_MONEDA_LOCAL) VALUES (1, 'Peso', 'S') "
    "MATCHING (MONEDA_ID)",
    "INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE) VALUES "
    "(590006, 'MONEDAS', 1, 'MXN')",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590007, 'CUENTA_CXP', "
    "'2.1.1.1') MATCHING (NOMBRE)",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590008, 'INTEG_BA_CP', "
    "'S') MATCHING (NOMBRE)",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590009, "
    "'TIPO_POLIZA_COMPRAS', 'D') MATCHING (NOMBRE)",
    "UPDATE QZRQ_CENTROS_COSTOS SET DEPTO_CO_ID = 590005",
    "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_POREJERCER = '8.2.1', CTA_PRESAPROBADO = '8.2.2', "
    "CTA_PRESMODIFICADO = '8.2.3', CTA_COMPROMETIDO = '8.2.4', CTA_DEVENGADO = '8.2.5', "
    "CTA_EJERCIDO = '8.2.6', CTA_PAGADO = '8.2.7'",
    "UPDATE QZRQ_DOCTOS_RQ_DET SET ARTICULO_ID = 590001, NIVEL_AUT1 = 'S'",
    "UPDATE QZRQ_DOCTOS_RQ SET PROVEEDOR_ID = 590004, DESCRIPCION = 'Solicitud ' || FOLIO",
    "UPDATE DOCTOS_CM_DET SET ARTICULO_ID = 590001",
    "UPDATE DOCTOS_CM SET PROVEEDOR_ID = 590004, ALMACEN_ID = 1, DESCRIPCION = 'Documento ' || "
    "FOLIO",
    // Each expense's charge comes from a purchase of three lines of its supplier, and is paid
    // in part.
    "UPDATE QZRQ_CARGOS_ADICIONALES SET PROVEEDOR_ID = 590004",
    "UPDATE DOCTOS_CP SET PROVEEDOR_ID = 590004 WHERE NATURALEZA_CONCEPTO = 'C'",
    "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, PROVEEDOR_ID, "
    "ALMACEN_ID, DESCRIPCION) SELECT G.CARGO_ADICIONAL_ID + 2000000, 'C', 'E' || "
    "SUBSTRING(G.FOLIO FROM 2), G.FECHA, 'P', 590004, 1, 'Compra del gasto ' || G.FOLIO "
    "FROM QZRQ_CARGOS_ADICIONALES G",
    "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, UNIDADES, "
    "PRECIO_TOTAL_NETO) SELECT C.DOCTO_CM_ID * 10 + N.N, C.DOCTO_CM_ID, N.N, 590001, N.N, "
    "50 * N.N + MOD(C.DOCTO_CM_ID, 7) FROM DOCTOS_CM C CROSS JOIN (SELECT 1 N FROM "
    "RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) N "
    "WHERE C.DOCTO_CM_ID >= 8000000",
    "INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, "
    "CLAVE_SIS_DEST, DOCTO_DEST_ID, TIPO_DOCTO) SELECT G.CARGO_ADICIONAL_ID + 2500000, 'CM', "
    "G.CARGO_ADICIONAL_ID + 2000000, 'CP', P.DOCTO_CP_ID, 'C' FROM QZRQ_CARGOS_ADICIONALES G "
    "INNER JOIN DOCTOS_CP P ON (P.FOLIO = G.FOLIO AND P.CONCEPTO_CP_ID = G.CONCEPTO_CP_ID AND "
    "P.NATURALEZA_CONCEPTO = 'C')",
    "INSERT INTO IMPUESTOS_DOCTOS_CM (IMPUESTO_DOCTO_CM_ID, DOCTO_CM_ID, IMPUESTO_ID, "
    "IMPORTE_IMPUESTO) SELECT D.DOCTO_CM_ID, D.DOCTO_CM_ID, 590002, (SELECT "
    "CAST(COALESCE(SUM(L.PRECIO_TOTAL_NETO), 0) * 0.16 AS NUMERIC(15,2)) FROM DOCTOS_CM_DET L "
    "WHERE L.DOCTO_CM_ID = D.DOCTO_CM_ID) FROM DOCTOS_CM D WHERE D.TIPO_DOCTO = 'C'",
    "UPDATE DOCTOS_CP SET FECHA = DATEADD(MOD(DOCTO_CP_ID, 300) DAY TO DATE '2025-01-20'), "
    "DESCRIPCION = 'Pago ' || FOLIO WHERE FECHA IS NULL",
    "UPDATE DOCTOS_ENTRE_SIS SET TIPO_DOCTO = 'C' WHERE TIPO_DOCTO IS NULL",
    "UPDATE CONCEPTOS_CP SET CUENTA_CONTABLE = '1.1.2.1', DESCRIPCION_POLIZA = 'Pago de "
    "compras'",
};

// The file name carries the account count and kVersionPolizas. When the adjustments change along
// with the version, a new file is derived instead of reusing an older one. For example, 1000
// accounts gives "polizas-1000-p2.fdb".
QString archivoPolizas(const QString &carpeta, int cuentas)
{
    return QDir(carpeta).filePath(
        QStringLiteral("polizas-%1-%2.fdb").arg(cuentas).arg(kVersionPolizas));
}

// An existing derived file is reused as it is. Otherwise the engine's company of this size is
// ensured first, then derived with every statement of kAjustesPolizas applied in order within one
// transaction that is committed once. The order matters: the purchase lines are selected from
// purchases inserted by an earlier statement, and the purchase taxes are summed from those lines.
void asegurarEmpresaPolizas(const QString &carpeta, int cuentas)
{
    const QString archivo = archivoPolizas(carpeta, cuentas);
    if (QFile::exists(archivo))
        return;
    rq::bench::asegurarEmpresa(carpeta, cuentas);
    rq::bench::derivarEmpresa(rq::bench::archivoTamano(carpeta, cuentas), archivo,
                              [](rq::Database &db) {
                                  rq::Transaction tr(db);
                                  for (const char *sql : kAjustesPolizas)
                                      tr.execute(QString::fromUtf8(sql));
                                  tr.commit();
                              });
}

// ---- The reference: the rows of the files, one statement per stage and kind, in file order.

// A request's lines matched to its order's lines by document and position, each side read once.
#define REF_ORDEN                                                                                  \
    "FROM QZRQ_DOCTOS_RQ A "                                                                       \
    "JOIN QZRQ_DOCTOS_COT_LIGAS_DET D ON D.FOLIO_COT = A.FOLIO "                                   \
    "JOIN QZRQ_DOCTOS_RQ_DET B ON B.DOCTO_RQ_ID + 0 = A.DOCTO_RQ_ID + 0 "                          \
    "AND B.POSICION + 0 = D.POSICION_COT_FTE + 0 "                                                 \
    "JOIN DOCTOS_CM E ON E.FOLIO = D.FOLIO_OCM AND E.TIPO_DOCTO = 'O' "                            \
    "JOIN DOCTOS_CM_DET F ON F.DOCTO_CM_ID + 0 = E.DOCTO_CM_ID + 0 "                               \
    "AND F.POSICION + 0 = D.POSICION_OCM_DEST + 0 "                                                \
    "JOIN QZRQ_CUENTAS_CO_AFEC X ON X.CUENTA_ID = B.CUENTA_ID AND "                                \
    "X.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID "                                                       \
    "JOIN ARTICULOS C ON C.ARTICULO_ID = B.ARTICULO_ID "
// Receipt lines and purchase lines made from an order line (a line is a receipt's or a
// purchase's by its document's type).
#define REF_RECEPCION                                                                              \
    "LEFT JOIN DOCTOS_CM_LIGAS_DET G ON G.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID AND EXISTS ( "   \
    "SELECT 1 FROM DOCTOS_CM_DET ZZ JOIN DOCTOS_CM Z ON Z.DOCTO_CM_ID = ZZ.DOCTO_CM_ID WHERE "     \
    "ZZ.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID AND Z.TIPO_DOCTO = 'R' ) "                        \
    "LEFT JOIN DOCTOS_CM_DET H ON H.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID "                     \
    "LEFT JOIN DOCTOS_CM I ON I.DOCTO_CM_ID = H.DOCTO_CM_ID AND I.TIPO_DOCTO = 'R' "
// Joins the purchase lines made either from the receipt line H or straight from the order line F.
// Because REF_RECEPCION uses LEFT JOINs, H is null when there is no receipt, and the OR then lets
// the order line match instead.
#define REF_COMPRA                                                                                 \
    "JOIN DOCTOS_CM_LIGAS_DET J ON ( J.DOCTO_CM_DET_FTE_ID = H.DOCTO_CM_DET_ID OR "                \
    "J.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID ) "                                                 \
    "JOIN DOCTOS_CM_DET K ON K.DOCTO_CM_DET_ID = J.DOCTO_CM_DET_DEST_ID "                          \
    "JOIN DOCTOS_CM L ON L.DOCTO_CM_ID = K.DOCTO_CM_ID AND L.TIPO_DOCTO = 'C' "

// The purchase-stage and paid-stage document rows (ids and the folios they are ordered by).
#define REF_DOCS_COMPRA                                                                             \
    "( SELECT DISTINCT G.DOCTO_RQ_ID, G.FOLIO FOLIO_SC, A.DOCTO_CM_ID, "                            \
    "IIF(C.TIPO_DOCTO = 'R', C.DOCTO_CM_ID, 0) RECEPCION_ID, IIF(C.TIPO_DOCTO = 'R', C.FOLIO, '') " \
    "FOLIO_R, IIF(C.TIPO_DOCTO = 'O', C.DOCTO_CM_ID, E.DOCTO_CM_ID) ORDEN_ID, "                     \
    "IIF(C.TIPO_DOCTO = 'O', C.FOLIO, E.FOLIO) FOLIO_O FROM DOCTOS_CM A JOIN DOCTOS_CM_LIGAS B "    \
    "ON B.DOCTO_CM_DEST_ID = A.DOCTO_CM_ID JOIN DOCTOS_CM C ON C.DOCTO_CM_ID = B.DOCTO_CM_FTE_ID "  \
    "AND C.TIPO_DOCTO IN ('R', 'O') LEFT JOIN DOCTOS_CM_LIGAS D ON D.DOCTO_CM_DEST_ID = "           \
    "C.DOCTO_CM_ID LEFT JOIN DOCTOS_CM E ON E.DOCTO_CM_ID = D.DOCTO_CM_FTE_ID AND E.TIPO_DOCTO = "  \
    "'O' JOIN QZRQ_DOCTOS_COT_LIGAS K ON K.FOLIO_OCM_DEST = E.FOLIO OR (K.FOLIO_OCM_DEST = "        \
    "C.FOLIO AND C.TIPO_DOCTO = 'O') JOIN QZRQ_DOCTOS_RQ G ON G.FOLIO = K.FOLIO_COT_FTE AND "       \
    "G.TIPO_DOCTO = 'C' WHERE A.TIPO_DOCTO = 'C' AND A.ESTATUS <> 'C' AND A.FECHA BETWEEN :INI "    \
    "AND :FIN AND EXISTS ( SELECT 1 FROM "                                                          \
    "QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = G.DOCTO_RQ_ID AND Z.VAL_VS_PPTOS = 'S' ) ) Q "
// A derived table of paid-stage document rows. Each 'R' amount row of a payment in the range is
// followed to the purchase it credits, through DOCTOS_ENTRE_SIS, then to that purchase's receipt
// or order, the order behind a receipt, and the validated request linked to that order. The row's
// amount is IMPORTE + IMPUESTO. IIF yields 0 and '' for the receipt when the source is the order
// itself. DISTINCT collapses the repeats that several link rows produce.
#define REF_DOCS_PAGO                                                                              \
    "( SELECT DISTINCT J.DOCTO_RQ_ID, J.FOLIO FOLIO_SC, A.DOCTO_CP_ID, B.IMPORTE + "               \
    "B.IMPUESTO IMPORTE, D.DOCTO_CM_ID COMPRA_ID, D.FOLIO FOLIO_CM, IIF(F.TIPO_DOCTO = 'R', "      \
    "F.DOCTO_CM_ID, 0) RECEPCION_ID, IIF(F.TIPO_DOCTO = 'R', F.FOLIO, '') FOLIO_R, "               \
    "IIF(F.TIPO_DOCTO = 'O', F.DOCTO_CM_ID, H.DOCTO_CM_ID) ORDEN_ID, IIF(F.TIPO_DOCTO = 'O', "     \
    "F.FOLIO, H.FOLIO) FOLIO_O FROM DOCTOS_CP A JOIN IMPORTES_DOCTOS_CP B ON B.DOCTO_CP_ID = "     \
    "A.DOCTO_CP_ID AND B.TIPO_IMPTE = 'R' JOIN DOCTOS_ENTRE_SIS C ON C.DOCTO_DEST_ID = "           \
    "B.DOCTO_CP_ACR_ID JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND D.TIPO_DOCTO = 'C' " \
    "JOIN DOCTOS_CM_LIGAS E ON E.DOCTO_CM_DEST_ID = D.DOCTO_CM_ID JOIN DOCTOS_CM F ON "            \
    "F.DOCTO_CM_ID = E.DOCTO_CM_FTE_ID AND F.TIPO_DOCTO IN ('R', 'O') LEFT JOIN DOCTOS_CM_LIGAS "  \
    "G ON G.DOCTO_CM_DEST_ID = F.DOCTO_CM_ID LEFT JOIN DOCTOS_CM H ON H.DOCTO_CM_ID = "            \
    "G.DOCTO_CM_FTE_ID AND H.TIPO_DOCTO = 'O' JOIN QZRQ_DOCTOS_COT_LIGAS I ON I.FOLIO_OCM_DEST = " \
    "H.FOLIO OR (I.FOLIO_OCM_DEST = F.FOLIO AND F.TIPO_DOCTO = 'O') JOIN QZRQ_DOCTOS_RQ J ON "     \
    "J.FOLIO = I.FOLIO_COT_FTE AND J.TIPO_DOCTO = 'C' JOIN CONCEPTOS_CP K ON K.CONCEPTO_CP_ID = "  \
    "A.CONCEPTO_CP_ID WHERE A.FECHA BETWEEN :INI AND :FIN AND A.NATURALEZA_CONCEPTO = 'R' AND "    \
    "A.CANCELADO = 'N' AND EXISTS ( SELECT 1 FROM "                                                \
    "QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = J.DOCTO_RQ_ID AND Z.VAL_VS_PPTOS = 'S' ) ) Q "

// Each stage's documents (their ids, key folio, date and description), in file order.
const char *const kReferenciaDocumentos[] = {
    "SELECT R.DOCTO_RQ_ID, R.FOLIO FOLIO_SC, R.FECHA FECHA_SC, R.DESCRIPCION DESC_SC FROM "
    "QZRQ_DOCTOS_RQ R WHERE R.TIPO_DOCTO = 'C' AND R.ESTATUS <> 'C' AND R.FECHA BETWEEN :INI AND "
    ":FIN AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = R.DOCTO_RQ_ID AND "
    "Z.VAL_VS_PPTOS = 'S' ) "
    "ORDER BY R.FOLIO, R.DOCTO_RQ_ID",
    "SELECT Q.DOCTO_RQ_ID, Q.DOCTO_CM_ID ORDEN_COMPRA_ID, O.FOLIO FOLIO_OC, O.FECHA FECHA_OC, "
    "O.DESCRIPCION DESC_OC FROM ( SELECT DISTINCT C.DOCTO_RQ_ID, C.FOLIO FOLIO_SC, A.DOCTO_CM_ID "
    "FROM DOCTOS_CM A JOIN QZRQ_DOCTOS_COT_LIGAS K ON K.FOLIO_OCM_DEST = A.FOLIO JOIN "
    "QZRQ_DOCTOS_RQ C ON C.FOLIO = K.FOLIO_COT_FTE AND C.TIPO_DOCTO = 'C' WHERE A.TIPO_DOCTO = "
    "'O' AND A.ESTATUS <> 'C' AND C.ESTATUS <> 'C' AND A.FECHA BETWEEN :INI AND :FIN AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = C.DOCTO_RQ_ID AND "
    "Z.VAL_VS_PPTOS = 'S' ) "
    ") Q JOIN DOCTOS_CM O ON O.DOCTO_CM_ID = Q.DOCTO_CM_ID ORDER BY "
    "Q.FOLIO_SC, O.FOLIO",
    "SELECT Q.DOCTO_RQ_ID, Q.ORDEN_ID ORDEN_COMPRA_ID, Q.DOCTO_CM_ID RECEPCION_ID, R.FOLIO "
    "FOLIO_R, R.FECHA FECHA_R, R.DESCRIPCION DESC_R FROM ( SELECT DISTINCT E.DOCTO_RQ_ID, "
    "E.FOLIO FOLIO_SC, C.DOCTO_CM_ID ORDEN_ID, C.FOLIO FOLIO_O, A.DOCTO_CM_ID FROM DOCTOS_CM A "
    "JOIN DOCTOS_CM_LIGAS B ON B.DOCTO_CM_DEST_ID = A.DOCTO_CM_ID JOIN DOCTOS_CM C ON "
    "C.DOCTO_CM_ID = B.DOCTO_CM_FTE_ID AND C.TIPO_DOCTO = 'O' JOIN QZRQ_DOCTOS_COT_LIGAS K ON "
    "K.FOLIO_OCM_DEST = C.FOLIO JOIN QZRQ_DOCTOS_RQ E ON E.FOLIO = K.FOLIO_COT_FTE AND "
    "E.TIPO_DOCTO = 'C' LEFT JOIN DOCTOS_CM_LIGAS W ON W.DOCTO_CM_FTE_ID = A.DOCTO_CM_ID WHERE "
    "W.DOCTO_CM_DEST_ID IS NULL AND A.TIPO_DOCTO = 'R' AND A.ESTATUS <> 'C' AND A.FECHA BETWEEN "
    ":INI AND :FIN AND "
    "EXISTS ( SELECT 1 FROM QZRQ_DOCTOS_RQ_DET Z WHERE Z.DOCTO_RQ_ID = E.DOCTO_RQ_ID AND "
    "Z.VAL_VS_PPTOS = 'S' ) "
    ") Q JOIN DOCTOS_CM R ON R.DOCTO_CM_ID = "
    "Q.DOCTO_CM_ID ORDER BY Q.FOLIO_O, R.FOLIO, Q.FOLIO_SC",
    "SELECT Q.DOCTO_RQ_ID, Q.ORDEN_ID ORDEN_COMPRA_ID, Q.RECEPCION_ID, Q.DOCTO_CM_ID COMPRA_ID, "
    "P.FOLIO FOLIO_C, P.FECHA FECHA_C, P.DESCRIPCION DESC_C FROM " REF_DOCS_COMPRA
    "JOIN DOCTOS_CM P ON P.DOCTO_CM_ID = Q.DOCTO_CM_ID ORDER BY P.FOLIO, Q.FOLIO_SC, Q.FOLIO_O, "
    "Q.FOLIO_R",
    "SELECT Q.DOCTO_RQ_ID, Q.ORDEN_ID ORDEN_COMPRA_ID, Q.RECEPCION_ID, Q.COMPRA_ID, "
    "Q.DOCTO_CP_ID CREDITO_ID, P.FOLIO FOLIO_CR, P.FECHA FECHA_CR, P.DESCRIPCION DESC_CR FROM " REF_DOCS_PAGO
    "JOIN DOCTOS_CP P ON P.DOCTO_CP_ID = Q.DOCTO_CP_ID ORDER BY P.FOLIO, "
    "Q.FOLIO_SC, Q.FOLIO_CM, Q.FOLIO_O, Q.FOLIO_R",
};

// Each stage's amount rows, by the ids of their document row and then as written: the ids
// (0 where the stage has none), budget account, stage accounts, centre, article, amount,
// folios, line.
const char *const kReferenciaLineas[] = {
    "SELECT B.DOCTO_RQ_ID, 0, 0, 0, 0, B.CUENTA_ID, C.CTA_COMPROMETIDO, C.CTA_POREJERCER, "
    "C.CENTRO_COSTO_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO, '', '', '', '', B.POSICION FROM "
    "QZRQ_DOCTOS_RQ A JOIN QZRQ_DOCTOS_RQ_DET B ON B.DOCTO_RQ_ID = A.DOCTO_RQ_ID JOIN "
    "QZRQ_CUENTAS_CO_AFEC C ON C.CUENTA_ID = B.CUENTA_ID AND C.CENTRO_COSTO_ID = "
    "B.CENTRO_COSTO_ID JOIN PROVEEDORES P ON P.PROVEEDOR_ID = A.PROVEEDOR_ID WHERE "
    "A.TIPO_DOCTO = 'C' AND A.ESTATUS <> 'C' AND A.FECHA BETWEEN :INI AND :FIN AND "
    "B.VAL_VS_PPTOS = 'S' AND B.NIVEL_AUT1 = 'S' AND B.PRECIO_TOTAL_NETO > 0 ORDER BY 1, 16",
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, 0, 0, 0, B.CUENTA_ID, X.CTA_DEVENGADO, "
    "X.CTA_COMPROMETIDO, X.CENTRO_COSTO_ID, C.ARTICULO_ID, F.PRECIO_TOTAL_NETO, E.FOLIO, '', '', "
    "'', F.DOCTO_CM_DET_ID " REF_ORDEN "JOIN PROVEEDORES Y ON Y.PROVEEDOR_ID = E.PROVEEDOR_ID "
    "WHERE E.FECHA BETWEEN :INI AND :FIN AND B.VAL_VS_PPTOS = 'S' AND F.PRECIO_TOTAL_NETO > 0 "
    "GROUP BY 1, 2, 6, 7, 8, 9, 10, 11, 12, 16, B.IMPORTE_IMPUESTO, Y.MONEDA_ID "
    "ORDER BY 1, 2, 16",
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, I.DOCTO_CM_ID, 0, 0, B.CUENTA_ID, X.CTA_EJERCIDO, "
    "X.CTA_DEVENGADO, X.CENTRO_COSTO_ID, C.ARTICULO_ID, H.PRECIO_TOTAL_NETO, E.FOLIO, I.FOLIO, "
    "'', '', H.DOCTO_CM_DET_ID " REF_ORDEN
    "JOIN DOCTOS_CM_LIGAS_DET G ON G.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID "
    "JOIN DOCTOS_CM_DET H ON H.DOCTO_CM_DET_ID = G.DOCTO_CM_DET_DEST_ID "
    "JOIN DOCTOS_CM I ON I.DOCTO_CM_ID = H.DOCTO_CM_ID AND I.TIPO_DOCTO = 'R' "
    "LEFT JOIN DOCTOS_CM_LIGAS W ON W.DOCTO_CM_FTE_ID = I.DOCTO_CM_ID "
    "WHERE I.FECHA BETWEEN :INI AND :FIN AND B.VAL_VS_PPTOS = 'S' AND H.PRECIO_TOTAL_NETO > 0 "
    "AND W.DOCTO_CM_DEST_ID IS NULL GROUP BY 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 16, "
    "I.MONEDA_ID ORDER BY 1, 2, 3, 16",
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, 0, L.DOCTO_CM_ID, 0, B.CUENTA_ID, X.CTA_EJERCIDO, "
    "X.CTA_DEVENGADO, X.CENTRO_COSTO_ID, C.ARTICULO_ID, K.PRECIO_TOTAL_NETO, E.FOLIO, "
    "MAX(I.FOLIO), L.FOLIO, '', K.DOCTO_CM_DET_ID " REF_ORDEN REF_RECEPCION REF_COMPRA
    "WHERE L.FECHA BETWEEN :INI AND :FIN AND B.VAL_VS_PPTOS = 'S' AND K.PRECIO_TOTAL_NETO > 0 "
    "GROUP BY 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 14, 16, L.MONEDA_ID ORDER BY 1, 2, 4, 16",
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, 0, L.DOCTO_CM_ID, P.DOCTO_CP_ID, B.CUENTA_ID, "
    "X.CTA_PAGADO, X.CTA_EJERCIDO, X.CENTRO_COSTO_ID, C.ARTICULO_ID, K.PRECIO_TOTAL_NETO, "
    "E.FOLIO, MAX(I.FOLIO), L.FOLIO, P.FOLIO, K.DOCTO_CM_DET_ID " REF_ORDEN REF_RECEPCION REF_COMPRA
    "JOIN DOCTOS_ENTRE_SIS M ON M.DOCTO_FTE_ID = L.DOCTO_CM_ID AND M.CLAVE_SIS_FTE = "
    "'CM' AND M.CLAVE_SIS_DEST = 'CP' AND M.TIPO_DOCTO = 'C' JOIN IMPORTES_DOCTOS_CP N ON "
    "N.DOCTO_CP_ACR_ID = M.DOCTO_DEST_ID AND N.TIPO_IMPTE = 'R' JOIN DOCTOS_CP P ON "
    "P.DOCTO_CP_ID = N.DOCTO_CP_ID WHERE P.FECHA BETWEEN :INI AND :FIN AND B.VAL_VS_PPTOS = 'S' "
    "AND (N.IMPORTE + N.IMPUESTO > 0 OR K.PRECIO_TOTAL_NETO > 0) "
    "GROUP BY 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, L.MONEDA_ID ORDER BY 1, 2, 4, 5, 16",
};

// The fiscal purchase lines of each purchase-stage row, through its order or its receipt.
#define REF_FISCAL_BASE                                                                            \
    "FROM QZRQ_DOCTOS_RQ A JOIN QZRQ_DOCTOS_RQ_DET B ON B.DOCTO_RQ_ID + 0 = A.DOCTO_RQ_ID + 0 "    \
    "JOIN QZRQ_CUENTAS_CO_AFEC C ON C.CUENTA_ID = B.CUENTA_ID AND C.CENTRO_COSTO_ID = "            \
    "B.CENTRO_COSTO_ID JOIN QZRQ_DOCTOS_COT_LIGAS D ON D.FOLIO_COT_FTE = A.FOLIO JOIN DOCTOS_CM "  \
    "E ON E.FOLIO = D.FOLIO_OCM_DEST AND E.TIPO_DOCTO = 'O' JOIN DOCTOS_CM_DET F ON "              \
    "F.DOCTO_CM_ID = E.DOCTO_CM_ID JOIN QZRQ_DOCTOS_COT_LIGAS_DET G ON G.POSICION_OCM_DEST + 0 = " \
    "F.POSICION AND G.POSICION_COT_FTE + 0 = B.POSICION + 0 AND G.FOLIO_OCM = E.FOLIO AND "        \
    "G.FOLIO_COT = A.FOLIO JOIN DOCTOS_CM_LIGAS H ON H.DOCTO_CM_FTE_ID = E.DOCTO_CM_ID JOIN "      \
    "CUENTAS_CO Y ON Y.CUENTA_ID = B.CUENTA_ID "
// Holds the purchase lines made directly from an order line that matches the request line by
// position. The receipt column is a literal 0, so these rows key the same way as the
// purchase-stage documents without a receipt in ordenarPolizas. Rows are ordered by request,
// order, purchase and line position.
const char *const kReferenciaFiscalOrden =
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, 0, I.DOCTO_CM_ID, J.ARTICULO_ID, I.ALMACEN_ID, "
    "J.PRECIO_TOTAL_NETO, I.FOLIO " REF_FISCAL_BASE
    "JOIN DOCTOS_CM I ON I.DOCTO_CM_ID = H.DOCTO_CM_DEST_ID AND I.TIPO_DOCTO = 'C' JOIN "
    "DOCTOS_CM_DET J ON J.DOCTO_CM_ID = I.DOCTO_CM_ID JOIN DOCTOS_CM_LIGAS_DET K ON "
    "K.DOCTO_CM_DET_DEST_ID = J.DOCTO_CM_DET_ID AND K.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID "
    "WHERE J.PRECIO_TOTAL_NETO > 0 AND I.FECHA BETWEEN :INI AND :FIN ORDER BY 1, 2, 4, "
    "J.POSICION";
// Follows the same chain through a receipt: order line to receipt line to purchase line, each step
// checked against a line link. All four key columns are filled, and the purchase date, not the
// receipt date, decides the range.
const char *const kReferenciaFiscalRecepcion =
    "SELECT A.DOCTO_RQ_ID, E.DOCTO_CM_ID, I.DOCTO_CM_ID, M.DOCTO_CM_ID, N.ARTICULO_ID, "
    "M.ALMACEN_ID, N.PRECIO_TOTAL_NETO, M.FOLIO " REF_FISCAL_BASE
    "JOIN DOCTOS_CM I ON I.DOCTO_CM_ID = H.DOCTO_CM_DEST_ID AND I.TIPO_DOCTO = 'R' JOIN "
    "DOCTOS_CM_DET J ON J.DOCTO_CM_ID = I.DOCTO_CM_ID JOIN DOCTOS_CM_LIGAS_DET K ON "
    "K.DOCTO_CM_DET_DEST_ID = J.DOCTO_CM_DET_ID AND K.DOCTO_CM_DET_FTE_ID = F.DOCTO_CM_DET_ID "
    "JOIN DOCTOS_CM_LIGAS L ON L.DOCTO_CM_FTE_ID = I.DOCTO_CM_ID JOIN DOCTOS_CM M ON "
    "M.DOCTO_CM_ID = L.DOCTO_CM_DEST_ID AND M.TIPO_DOCTO = 'C' JOIN DOCTOS_CM_DET N ON "
    "N.DOCTO_CM_ID = M.DOCTO_CM_ID JOIN DOCTOS_CM_LIGAS_DET O ON O.DOCTO_CM_DET_DEST_ID = "
    "N.DOCTO_CM_DET_ID AND O.DOCTO_CM_DET_FTE_ID = J.DOCTO_CM_DET_ID WHERE N.PRECIO_TOTAL_NETO > 0 "
    "AND M.FECHA BETWEEN :INI AND :FIN ORDER BY 1, 2, 3, 4, N.POSICION";
// The taxes of the purchases of the range; the rows and taxes of the payments of the range.
const char *const kReferenciaImpuestosCompra =
    "SELECT T.DOCTO_CM_ID, T.IMPORTE_IMPUESTO, I.CUENTA_EN_COMPRAS FROM IMPUESTOS_DOCTOS_CM T "
    "JOIN IMPUESTOS I ON I.IMPUESTO_ID = T.IMPUESTO_ID JOIN DOCTOS_CM C ON C.DOCTO_CM_ID = "
    "T.DOCTO_CM_ID WHERE C.TIPO_DOCTO = 'C' AND C.FECHA BETWEEN :INI AND :FIN AND "
    "T.IMPORTE_IMPUESTO > 0 ORDER BY 1, T.IMPUESTO_ID";
// Holds a payment's 'R' rows with a positive amount, each with its concept's account, entry
// description and name, ordered by payment and then by row id.
const char *const kReferenciaFilasPago =
    "SELECT A.DOCTO_CP_ID, B.IMPORTE, C.CUENTA_CONTABLE, C.DESCRIPCION_POLIZA, C.NOMBRE FROM "
    "DOCTOS_CP A JOIN IMPORTES_DOCTOS_CP B ON B.DOCTO_CP_ID = A.DOCTO_CP_ID AND B.TIPO_IMPTE = "
    "'R' JOIN CONCEPTOS_CP C ON C.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID WHERE A.FECHA BETWEEN :INI "
    "AND :FIN AND A.NATURALEZA_CONCEPTO = 'R' AND A.CANCELADO = 'N' AND B.IMPORTE > 0 ORDER BY "
    "1, B.IMPTE_DOCTO_CP_ID";
// The LEFT JOINs would keep 'C' rows that have no tax, but the COALESCE(C.IMPORTE, 0) > 0 filter
// then drops them, so only taxed rows remain.
const char *const kReferenciaImpuestosPago =
    "SELECT A.DOCTO_CP_ID, COALESCE(C.IMPORTE, 0), D.TIPO_IMPTO_ID, D.CUENTA_EN_COMPRAS FROM "
    "DOCTOS_CP A JOIN IMPORTES_DOCTOS_CP B ON B.DOCTO_CP_ID = A.DOCTO_CP_ID AND B.TIPO_IMPTE = "
    "'C' LEFT JOIN IMPORTES_DOCTOS_CP_IMPTOS C ON C.IMPTE_DOCTO_CP_ID = B.IMPTE_DOCTO_CP_ID LEFT "
    "JOIN IMPUESTOS D ON D.IMPUESTO_ID = C.IMPUESTO_ID WHERE A.FECHA BETWEEN :INI AND :FIN AND "
    "A.NATURALEZA_CONCEPTO = 'R' AND A.CANCELADO = 'N' AND COALESCE(C.IMPORTE, 0) > 0 ORDER BY "
    "1, B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID";
// Takes the union of the purchase-stage and paid-stage purchases, without duplicates, with the
// totals from CALC_TOTALES_DOCTO_CM for each one. LEFT JOIN ... ON 1 = 1 keeps a purchase even
// when the procedure returns no row; its totals then read as null and print as "-".
const char *const kReferenciaTotales =
    "SELECT X.DOCTO_CM_ID, T.TOTAL_IMPUESTOS, T.TOTAL_A_PAGAR FROM ( SELECT Q.DOCTO_CM_ID FROM " REF_DOCS_COMPRA
    "UNION SELECT Q.COMPRA_ID FROM " REF_DOCS_PAGO ") X LEFT JOIN "
    "CALC_TOTALES_DOCTO_CM(X.DOCTO_CM_ID, 'S') T ON 1 = 1 ORDER BY X.DOCTO_CM_ID";
// Gives two counts for each request dated in the range. COUNT ignores the NULL that IIF returns
// for a non-matching line, so the first counts lines with NIVEL_AUT1 = 'S'. The second counts
// lines with an account above zero that are validated against the budget.
const char *const kReferenciaAutorizaciones =
    "SELECT B.DOCTO_RQ_ID, COUNT(IIF(B.NIVEL_AUT1 = 'S', 1, NULL)), COUNT(IIF(B.CUENTA_ID > 0 "
    "AND B.VAL_VS_PPTOS = 'S', 1, NULL)) FROM QZRQ_DOCTOS_RQ A JOIN QZRQ_DOCTOS_RQ_DET B ON "
    "B.DOCTO_RQ_ID = A.DOCTO_RQ_ID WHERE A.TIPO_DOCTO = 'C' AND A.FECHA BETWEEN :INI AND :FIN "
    "GROUP BY B.DOCTO_RQ_ID ORDER BY 1";
// Lists every centre with its department's key, with no date filter, so leer binds nothing here.
// The inner join leaves out centres without a department.
const char *const kReferenciaCentros =
    "SELECT A.CENTRO_COSTO_ID, B.CLAVE FROM QZRQ_CENTROS_COSTOS A JOIN DEPTOS_CO B ON "
    "B.DEPTO_CO_ID = A.DEPTO_CO_ID ORDER BY 1";
// Selects the movements of the range that are not cancelled, treating a null flag as 'N', and that
// have a nonzero amount on either side. The destination side is joined LEFT, so a movement without
// a destination account still gives a row, with nulls in those columns.
const char *const kReferenciaMovimientos =
    "SELECT D.MOVIMIENTO_ID, D.FECHA, F.CLAVE, E.CUENTA_PT, A.CTA_POREJERCER, "
    "A.CTA_PRESMODIFICADO, A.CTA_PRESAPROBADO, A.CENTRO_COSTO_ID, D.IMPORTE_CUENTA_FTE, "
    "D.IMPORTE_CUENTA_DEST, H.CUENTA_ID, G.CTA_POREJERCER, G.CTA_PRESMODIFICADO, "
    "G.CENTRO_COSTO_ID, H.CUENTA_PT FROM QZRQ_MOVIMIENTOS D JOIN QZRQ_TIPOS_MOVTOS F ON "
    "F.TIPO_MOVTO_ID = D.TIPO_MOVTO_ID JOIN QZRQ_CUENTAS_CO_AFEC A ON A.CUENTA_ID = "
    "D.CUENTA_FTE_ID AND A.CENTRO_COSTO_ID = D.CENTRO_COSTO_FTE_ID JOIN QZRQ_CENTROS_COSTOS B "
    "ON B.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID JOIN QZRQ_FONDOS C ON C.FONDO_ID = B.FONDO_ID "
    "JOIN CUENTAS_CO E ON E.CUENTA_ID = A.CUENTA_ID LEFT JOIN QZRQ_CUENTAS_CO_AFEC G ON "
    "G.CUENTA_ID = D.CUENTA_DEST_ID AND G.CENTRO_COSTO_ID = D.CENTRO_COSTO_DEST_ID LEFT JOIN "
    "CUENTAS_CO H ON H.CUENTA_ID = G.CUENTA_ID WHERE D.FECHA BETWEEN :INI AND :FIN AND "
    "(D.IMPORTE_CUENTA_FTE <> 0 OR D.IMPORTE_CUENTA_DEST <> 0) AND COALESCE(D.CANCELADO, 'N') "
    "<> 'S' ORDER BY D.FECHA, D.MOVIMIENTO_ID";

// The expenses' references, over the expenses with ids in [:INI, :FIN]: each expense with its
// budget account, the first purchase of its charge and that purchase's lines; each expense's
// payments with the purchase lines each reaches; the totals, taxes and payment rows.
#define REF_CARGO                                                                                  \
    "JOIN DOCTOS_CP X ON X.FOLIO = G.FOLIO AND X.CONCEPTO_CP_ID = G.CONCEPTO_CP_ID AND "           \
    "X.PROVEEDOR_ID = G.PROVEEDOR_ID "
// Each expense with its charge document, matched on folio, concept and supplier.
#define REF_GASTOS "FROM QZRQ_CARGOS_ADICIONALES G " REF_CARGO
// The expenses are chosen by id, not by date, so the same statements bind ints where the entry
// statements bind dates.
#define REF_EN_RANGO "WHERE G.CARGO_ADICIONAL_ID BETWEEN :INI AND :FIN "
// The distinct purchases behind the charges of the expenses in range.
#define REF_COMPRAS_GASTO                                                                             \
    "( SELECT DISTINCT S.DOCTO_FTE_ID DOCTO_CM_ID " REF_GASTOS                                        \
    "JOIN DOCTOS_ENTRE_SIS S ON S.DOCTO_DEST_ID = X.DOCTO_CP_ID AND S.TIPO_DOCTO = 'C' " REF_EN_RANGO \
    ") K "
// The distinct payments that credit the charges of the expenses in range.
#define REF_PAGOS_GASTO                                                                            \
    "( SELECT DISTINCT B.DOCTO_CP_ID " REF_GASTOS                                                  \
    "JOIN IMPORTES_DOCTOS_CP B ON B.DOCTO_CP_ACR_ID = X.DOCTO_CP_ID " REF_EN_RANGO ") Z "
// Statement i fills the i-th member in referenciaGastos's destinos list, so the two must stay in
// the same order and of the same length.
const char *const kReferenciaGastos[] = {
    // The expenses with their budget account's stage accounts.
    "SELECT G.CARGO_ADICIONAL_ID, G.AUTORIZADO, G.CUENTA_ID, B.CTA_COMPROMETIDO, "
    "B.CTA_POREJERCER, B.CTA_DEVENGADO, B.CTA_EJERCIDO, B.CTA_PAGADO, B.CENTRO_COSTO_ID FROM "
    "QZRQ_CARGOS_ADICIONALES G LEFT JOIN QZRQ_CUENTAS_CO_AFEC B ON B.CUENTA_ID = G.CUENTA_ID AND "
    "B.CENTRO_COSTO_ID = G.CENTRO_COSTO_ID " REF_EN_RANGO "ORDER BY 1",
    // The purchases of each charge, by id.
    "SELECT G.CARGO_ADICIONAL_ID, C.DOCTO_CM_ID, C.FOLIO, C.FECHA, C.DESCRIPCION, "
    "C.PROVEEDOR_ID " REF_GASTOS "JOIN DOCTOS_ENTRE_SIS S ON S.DOCTO_DEST_ID = X.DOCTO_CP_ID "
    "AND S.TIPO_DOCTO = 'C' JOIN DOCTOS_CM C ON C.DOCTO_CM_ID = S.DOCTO_FTE_ID " REF_EN_RANGO
    "ORDER BY 1, 2",
    // Those purchases' lines.
    "SELECT A.DOCTO_CM_ID, A.FOLIO, A.ALMACEN_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO, "
    "B.POSICION FROM " REF_COMPRAS_GASTO "JOIN DOCTOS_CM A ON A.DOCTO_CM_ID = K.DOCTO_CM_ID "
    "JOIN DOCTOS_CM_DET B ON B.DOCTO_CM_ID = A.DOCTO_CM_ID WHERE B.PRECIO_TOTAL_NETO > 0 "
    "ORDER BY 1, 6",
    // Each expense's payments, by folio.
    "SELECT G.CARGO_ADICIONAL_ID, A.FOLIO, B.IMPORTE + B.IMPUESTO, D.FOLIO, A.FECHA, "
    "A.DESCRIPCION, D.DOCTO_CM_ID, A.DOCTO_CP_ID, A.CONCEPTO_CP_ID, D.PROVEEDOR_ID, "
    "K.TIPO_POLIZA, K.DESCRIPCION_POLIZA " REF_GASTOS "JOIN IMPORTES_DOCTOS_CP B ON "
    "B.DOCTO_CP_ACR_ID = X.DOCTO_CP_ID JOIN DOCTOS_CP A ON A.DOCTO_CP_ID = B.DOCTO_CP_ID JOIN "
    "DOCTOS_ENTRE_SIS C ON C.DOCTO_DEST_ID = B.DOCTO_CP_ACR_ID JOIN DOCTOS_CM D ON "
    "D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND D.TIPO_DOCTO = 'C' JOIN CONCEPTOS_CP K ON "
    "K.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID " REF_EN_RANGO "AND A.NATURALEZA_CONCEPTO = 'R' AND "
    "A.CANCELADO = 'N' GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 ORDER BY 1, 2",
    // The purchase lines each payment reaches.
    "SELECT A.DOCTO_CM_ID, E.DOCTO_CP_ID, A.FOLIO, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO, "
    "D.IMPORTE + D.IMPUESTO, E.FOLIO, B.POSICION FROM " REF_PAGOS_GASTO "JOIN DOCTOS_CP E ON "
    "E.DOCTO_CP_ID = Z.DOCTO_CP_ID JOIN IMPORTES_DOCTOS_CP D ON D.DOCTO_CP_ID = E.DOCTO_CP_ID "
    "AND D.TIPO_IMPTE = 'R' JOIN DOCTOS_ENTRE_SIS C ON C.DOCTO_DEST_ID = D.DOCTO_CP_ACR_ID AND "
    "C.TIPO_DOCTO = 'C' AND C.CLAVE_SIS_DEST = 'CP' JOIN DOCTOS_CM A ON A.DOCTO_CM_ID = "
    "C.DOCTO_FTE_ID JOIN DOCTOS_CM_DET B ON B.DOCTO_CM_ID = A.DOCTO_CM_ID WHERE "
    "B.PRECIO_TOTAL_NETO > 0 OR D.IMPORTE + D.IMPUESTO > 0 ORDER BY 1, 2, 8",
    // The totals of the charges' purchases and of those their payments pay.
    "SELECT X.DOCTO_CM_ID, T.TOTAL_IMPUESTOS, T.TOTAL_A_PAGAR FROM ( SELECT K.DOCTO_CM_ID FROM " REF_COMPRAS_GASTO
    "JOIN DOCTOS_CM KC ON KC.DOCTO_CM_ID = K.DOCTO_CM_ID "
    "UNION SELECT D.DOCTO_CM_ID FROM " REF_PAGOS_GASTO "JOIN "
    "IMPORTES_DOCTOS_CP B ON B.DOCTO_CP_ID = Z.DOCTO_CP_ID JOIN DOCTOS_ENTRE_SIS C ON "
    "C.DOCTO_DEST_ID = B.DOCTO_CP_ACR_ID JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND "
    "D.TIPO_DOCTO = 'C' ) X LEFT JOIN CALC_TOTALES_DOCTO_CM(X.DOCTO_CM_ID, 'S') "
    "T ON 1 = 1 ORDER BY 1",
    // The purchases' taxes; the payments' rows and taxes.
    "SELECT T.DOCTO_CM_ID, T.IMPORTE_IMPUESTO, I.CUENTA_EN_COMPRAS FROM " REF_COMPRAS_GASTO
    "JOIN IMPUESTOS_DOCTOS_CM T ON T.DOCTO_CM_ID = K.DOCTO_CM_ID JOIN IMPUESTOS I ON "
    "I.IMPUESTO_ID = T.IMPUESTO_ID WHERE T.IMPORTE_IMPUESTO > 0 ORDER BY 1, T.IMPUESTO_ID",
    "SELECT A.DOCTO_CP_ID, B.IMPORTE, C.CUENTA_CONTABLE, C.DESCRIPCION_POLIZA, C.NOMBRE FROM " REF_PAGOS_GASTO
    "JOIN DOCTOS_CP A ON A.DOCTO_CP_ID = Z.DOCTO_CP_ID JOIN IMPORTES_DOCTOS_CP "
    "B ON B.DOCTO_CP_ID = A.DOCTO_CP_ID AND B.TIPO_IMPTE = 'R' JOIN CONCEPTOS_CP C ON "
    "C.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID WHERE B.IMPORTE > 0 ORDER BY 1, B.IMPTE_DOCTO_CP_ID",
    "SELECT A.DOCTO_CP_ID, COALESCE(C.IMPORTE, 0), D.TIPO_IMPTO_ID, D.CUENTA_EN_COMPRAS FROM " REF_PAGOS_GASTO
    "JOIN DOCTOS_CP A ON A.DOCTO_CP_ID = Z.DOCTO_CP_ID JOIN IMPORTES_DOCTOS_CP "
    "B ON B.DOCTO_CP_ID = A.DOCTO_CP_ID AND B.TIPO_IMPTE = 'C' LEFT JOIN "
    "IMPORTES_DOCTOS_CP_IMPTOS C ON C.IMPTE_DOCTO_CP_ID = B.IMPTE_DOCTO_CP_ID LEFT JOIN "
    "IMPUESTOS D ON D.IMPUESTO_ID = C.IMPUESTO_ID WHERE COALESCE(C.IMPORTE, 0) > 0 ORDER BY 1, "
    "B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID",
};

#undef REF_EN_RANGO
#undef REF_GASTOS
#undef REF_COMPRAS_GASTO
#undef REF_PAGOS_GASTO
#undef REF_CARGO
#undef REF_FISCAL_BASE
#undef REF_DOCS_PAGO
#undef REF_DOCS_COMPRA
#undef REF_COMPRA
#undef REF_RECEPCION
#undef REF_ORDEN

// ---- Running both sides and comparing what they read.

// A value as the comparison sees it: folios and texts without their padding.
QString valorTexto(const rq::Value &valor)
{
    // Shows a null as "-" and strips trailing spaces only. For example, a padded folio "F00001   "
    // compares as "F00001", while leading spaces are kept.
    if (valor.isNull())
        return QStringLiteral("-");
    QString texto = valor.asString();
    while (texto.endsWith(u' '))
        texto.chop(1);
    return texto;
}

QString filaTexto(const Row &fila, const QList<int> &columnas)
{
    QStringList partes;
    for (int c : columnas)
        partes << valorTexto(fila.at(c));
    return partes.join(u'|');
}

// Binds each named parameter: INI gets ini and any other name gets fin. A QDate variant binds as a
// date and anything else as an int, so the same helper serves the dated entry statements and the
// id-ranged expense statements. A statement with no parameters binds nothing.
std::vector<Row> leer(rq::Transaction &tr, const char *sql, const QVariant &ini,
                      const QVariant &fin)
{
    rq::Query q(tr, QString::fromUtf8(sql));
    const auto valor = [](const QVariant &v) {
        // Maps a QDate variant to a date value and any other variant to an int.
        return v.typeId() == QMetaType::QDate ? rq::Value(v.toDate()) : rq::Value(v.toInt());
    };
    for (const QString &p : q.parameterNames())
        q.bind(p, p == QStringLiteral("INI") ? valor(ini) : valor(fin));
    return q.execute().fetchAll();
}

// The rows of each kind, as text, in the order the file is written; and how many were read.
struct Referencia
{
    // Maps each kind to its rows as text, in file order. Two readings match when every kind's list
    // is equal, element by element.
    QHash<QString, QStringList> filas;
    // The number of rows fetched, added up over every statement of one reading.
    qint64 leidas = 0;
};

// Same as leer, but also adds the number of rows fetched to the caller's counter.
std::vector<Row> leerTodo(rq::Transaction &tr, const char *sql, const QVariant &ini,
                          const QVariant &fin, qint64 &leidas)
{
    std::vector<Row> filas = leer(tr, sql, ini, fin);
    leidas += static_cast<qint64>(filas.size());
    return filas;
}

// The reference's reading of the journal-entry files, in the run's layout.
rq::presupuesto::polizas::LecturaPolizas
referenciaPolizas(rq::Transaction &tr, std::vector<Row> &movimientos, qint64 &leidas)
{
    // Fills a LecturaPolizas in the same layout LeerPolizas returns, so ordenarPolizas handles
    // both sides alike. Index e runs over the five stages in order and picks both the document and
    // the line statement. The movements go to the separate vector because the run reads them
    // apart, through LeerMovimientos.
    rq::presupuesto::polizas::LecturaPolizas l;
    const QVariant ini = kInicioAnio;
    const QVariant fin = kFinAnio;
    for (size_t e = 0; e < 5; ++e) {
        l.documentos[e] = leerTodo(tr, kReferenciaDocumentos[e], ini, fin, leidas);
        l.lineas[e] = leerTodo(tr, kReferenciaLineas[e], ini, fin, leidas);
    }
    l.autorizaciones = leerTodo(tr, kReferenciaAutorizaciones, ini, fin, leidas);
    l.centros = leerTodo(tr, kReferenciaCentros, ini, fin, leidas);
    l.totales = leerTodo(tr, kReferenciaTotales, ini, fin, leidas);
    l.fiscalesPorOrden = leerTodo(tr, kReferenciaFiscalOrden, ini, fin, leidas);
    l.fiscalesPorRecepcion = leerTodo(tr, kReferenciaFiscalRecepcion, ini, fin, leidas);
    l.impuestosCompra = leerTodo(tr, kReferenciaImpuestosCompra, ini, fin, leidas);
    l.filasPago = leerTodo(tr, kReferenciaFilasPago, ini, fin, leidas);
    l.impuestosPago = leerTodo(tr, kReferenciaImpuestosPago, ini, fin, leidas);
    movimientos = leerTodo(tr, kReferenciaMovimientos, ini, fin, leidas);
    return l;
}

// The reference's reading of the expense journal, in the run's layout.
rq::presupuesto::gastos::LecturaGastos referenciaGastos(rq::Transaction &tr, int idInicial,
                                                        int idFinal, qint64 &leidas)
{
    // Each destination is filled by the statement at the same index. Ids are bound as ints, so
    // :INI and :FIN mean the first and last expense id.
    rq::presupuesto::gastos::LecturaGastos l;
    std::vector<Row> *const destinos[] = {&l.gastos,          &l.compras,    &l.lineas,
                                          &l.pagos,           &l.lineasPago, &l.totales,
                                          &l.impuestosCompra, &l.filasPago,  &l.impuestosPago};
    for (size_t i = 0; i < std::size(destinos); ++i)
        *destinos[i] = leerTodo(tr, kReferenciaGastos[i], idInicial, idFinal, leidas);
    return l;
}

// A null counts as 0, so an id missing from a LEFT JOIN keys the same way as the literal 0s the
// reference selects.
int enteroBench(const rq::Value &v)
{
    return v.isNull() ? 0 : v.asInt();
}

// Rows grouped by their first `columnas` ids, each group by column `orden` (-1: as read).
QHash<QString, QList<const Row *>> porClave(const std::vector<Row> &filas, int columnas, int orden)
{
    // Builds a key from the first `columnas` columns as integers joined with '/'. For example,
    // with columnas 2, ids 41 and 7 give "41/7". stable_sort keeps the read order among rows with
    // equal `orden` values. The hash order itself never matters, because groups are only looked up
    // by key.
    QHash<QString, QList<const Row *>> grupos;
    for (const Row &f : filas) {
        QStringList clave;
        for (int c = 0; c < columnas; ++c)
            clave << QString::number(enteroBench(f.at(c)));
        grupos[clave.join(u'/')].append(&f);
    }
    if (orden >= 0)
        for (QList<const Row *> &g : grupos)
            std::stable_sort(g.begin(), g.end(), [&](const Row *a, const Row *b) {
                return enteroBench(a->at(orden)) < enteroBench(b->at(orden));
            });
    return grupos;
}

// A reading of the journal-entry files as the file uses it: each stage's documents in order
// with their amount rows, the fiscal rows of each purchase-stage and paid row, the totals of
// their purchases, the authorisation counts, the centres and the movements.
Referencia ordenarPolizas(const rq::presupuesto::polizas::LecturaPolizas &l,
                          const std::vector<Row> &movimientos,
                          const QStringList &columnasMovimiento)
{
    using namespace rq::presupuesto::polizas;
    // Builds one kind per stage, "etapa 0" to "etapa 4", and then the fiscal rows, taxes, payment
    // rows, totals, authorisations, centres and movements. This turns either side's reading into
    // the comparable text lists.
    Referencia r;
    // These arrays are indexed by stage. ids is the cumulative chain, so stage e carries the first
    // e+1 ids.
    const char *const claves[] = {"FOLIO_SC", "FOLIO_OC", "FOLIO_R", "FOLIO_C", "FOLIO_CR"};
    const char *const fechas[] = {"FECHA_SC", "FECHA_OC", "FECHA_R", "FECHA_C", "FECHA_CR"};
    const char *const descripciones[] = {"DESC_SC", "DESC_OC", "DESC_R", "DESC_C", "DESC_CR"};
    const char *const ids[] = {"DOCTO_RQ_ID", "ORDEN_COMPRA_ID", "RECEPCION_ID", "COMPRA_ID",
                               "CREDITO_ID"};
    for (int e = 0; e < 5; ++e) {
        // Each stage's amount rows are grouped by their five id columns and sorted within a group
        // by ColOrdenLinea.
        const auto lineas = porClave(l.lineas[static_cast<size_t>(e)], 5, ColOrdenLinea);
        for (const Row &d : l.documentos[static_cast<size_t>(e)]) {
            QStringList doc;
            QStringList clave;
            for (int c = 0; c < 5; ++c) {
                // Ids past the stage are forced to 0. For example, stage 1 (the order) gives the
                // request id, the order id, then 0, 0, 0.
                const int valor = c <= e ? enteroBench(d[QString::fromLatin1(ids[c])]) : 0;
                doc << QString::number(valor);
                // Purchases and payments are not looked up by their receipt.
                clave << QString::number(c == 2 && e >= 3 ? 0 : valor);
            }
            doc << valorTexto(d[QString::fromLatin1(claves[e])])
                << valorTexto(d[QString::fromLatin1(fechas[e])])
                << valorTexto(d[QString::fromLatin1(descripciones[e])]);
            // Lines are looked up with the receipt id zeroed for stages 3 and 4, matching the
            // literal 0 that kReferenciaLineas selects in that column for purchases and payments.
            const QList<const Row *> filas = lineas.value(clave.join(u'/'));
            const QString tipo = QStringLiteral("etapa %1").arg(e);
            // A document without amount rows still gives its bare row, so a document that only one
            // side reads shows up as a difference.
            if (filas.isEmpty())
                r.filas[tipo] << doc.join(u'|');
            for (const Row *f : filas)
                r.filas[tipo] << doc.join(u'|') + u'|' +
                                     filaTexto(*f, {ColCuentaId, ColCuentaCargo, ColCuentaAbono,
                                                    ColCentroCosto, ColArticulo, ColImporte,
                                                    ColFolioOrden, ColFolioRecepcion,
                                                    ColFolioCompra, ColFolioPago});
        }
    }
    // The purchase-stage and paid-stage documents drive the fiscal rows, taxes, payment rows and
    // totals below.
    const auto &compras = l.documentos[static_cast<size_t>(Etapa::EjercidoCompra)];
    const auto &pagos = l.documentos[static_cast<size_t>(Etapa::Pagado)];
    // Goes through the purchase-stage documents of one kind: those with a receipt when recepcion
    // is true, the rest otherwise. Fiscal rows are keyed by request, order, receipt and purchase,
    // with the receipt at 0 on the order path to match kReferenciaFiscalOrden. Columns 4 to 7 are
    // the article, warehouse, amount and folio.
    const auto fiscales = [&](const QString &tipo, const std::vector<Row> &filas, bool recepcion) {
        const auto grupos = porClave(filas, 4, -1);
        for (const Row &d : compras) {
            if ((enteroBench(d[QStringLiteral("RECEPCION_ID")]) != 0) != recepcion)
                continue;
            const int rq = enteroBench(d[QStringLiteral("DOCTO_RQ_ID")]);
            const int orden = enteroBench(d[QStringLiteral("ORDEN_COMPRA_ID")]);
            const int recep = recepcion ? enteroBench(d[QStringLiteral("RECEPCION_ID")]) : 0;
            const int compra = enteroBench(d[QStringLiteral("COMPRA_ID")]);
            const QString llave =
                QStringLiteral("%1|%2|%3|%4").arg(rq).arg(orden).arg(recep).arg(compra);
            const QList<const Row *> g = grupos.value(
                QStringLiteral("%1/%2/%3/%4").arg(rq).arg(orden).arg(recep).arg(compra));
            if (g.isEmpty())
                r.filas[tipo] << llave;
            for (const Row *f : g)
                r.filas[tipo] << llave + u'|' + filaTexto(*f, {4, 5, 6, 7});
        }
    };
    fiscales(QStringLiteral("fiscal orden"), l.fiscalesPorOrden, false);
    fiscales(QStringLiteral("fiscal recepción"), l.fiscalesPorRecepcion, true);
    // Groups rows by their first column and emits them under each document's id, in document
    // order. A document without rows still gives its id alone.
    const auto porDocumento = [&](const QString &tipo, const std::vector<Row> &filas,
                                  const std::vector<Row> &documentos, const char *id,
                                  const QList<int> &columnas) {
        const auto grupos = porClave(filas, 1, -1);
        for (const Row &d : documentos) {
            const int valor = enteroBench(d[QString::fromLatin1(id)]);
            const QList<const Row *> g = grupos.value(QString::number(valor));
            if (g.isEmpty())
                r.filas[tipo] << QString::number(valor);
            for (const Row *f : g)
                r.filas[tipo] << QString::number(valor) + u'|' + filaTexto(*f, columnas);
        }
    };
    porDocumento(QStringLiteral("impuestos compra"), l.impuestosCompra, compras, "COMPRA_ID",
                 {1, 2});
    porDocumento(QStringLiteral("filas pago"), l.filasPago, pagos, "CREDITO_ID", {1, 2, 3, 4});
    porDocumento(QStringLiteral("impuestos pago"), l.impuestosPago, pagos, "CREDITO_ID", {1, 2, 3});
    // Keeps only the totals of purchases that some purchase-stage or paid document names. A QMap
    // keyed by id makes the order ascending by id whatever the read order, and a repeated id keeps
    // its last row.
    QSet<int> usadas;
    for (const auto *documentos : {&compras, &pagos})
        for (const Row &d : *documentos)
            usadas.insert(enteroBench(d[QStringLiteral("COMPRA_ID")]));
    QMap<int, QString> totales;
    for (const Row &f : l.totales)
        if (usadas.contains(enteroBench(f.at(0))))
            totales.insert(enteroBench(f.at(0)), filaTexto(f, {0, 1, 2}));
    r.filas[QStringLiteral("totales")] = totales.values();
    // Authorisations and centres are also keyed by id in a QMap, so their read order does not
    // affect the comparison.
    QMap<int, QString> autorizaciones;
    for (const Row &f : l.autorizaciones)
        autorizaciones.insert(enteroBench(f.at(0)), filaTexto(f, {0, 1, 2}));
    r.filas[QStringLiteral("autorizaciones")] = autorizaciones.values();
    QMap<int, QString> centros;
    for (const Row &f : l.centros)
        centros.insert(enteroBench(f.at(0)), filaTexto(f, {0, 1}));
    r.filas[QStringLiteral("centros")] = centros.values();
    // An empty name in columnasMovimiento takes the column by position, while a name takes it by
    // label. The reference passes only empty names, so its 15 selected columns line up with the
    // run's named ones. Movements keep their read order.
    for (const Row &f : movimientos) {
        QStringList partes;
        for (int c = 0; c < columnasMovimiento.size(); ++c)
            partes << valorTexto(columnasMovimiento.at(c).isEmpty() ? f.at(c)
                                                                    : f[columnasMovimiento.at(c)]);
        r.filas[QStringLiteral("movimientos")] << partes.join(u'|');
    }
    return r;
}

// A reading of the expense journal as the file uses it: each expense (by id) with its budget
// account, its purchase and that purchase's lines; each payment with the lines it reaches; the
// totals, taxes and payment rows.
Referencia ordenarGastos(const rq::presupuesto::gastos::LecturaGastos &l)
{
    // Keeps the first purchase read for each expense. The reference orders by expense and then
    // purchase id, so on that side it is the lowest purchase id.
    Referencia r;
    QMap<int, const Row *> primeras;
    for (const Row &f : l.compras)
        if (!primeras.contains(enteroBench(f.at(0))))
            primeras.insert(enteroBench(f.at(0)), &f);
    // The purchase lines are grouped by purchase id and sorted by position, which is column 5.
    const auto lineas = porClave(l.lineas, 1, 5);
    QMap<int, const Row *> gastos;
    for (const Row &f : l.gastos)
        gastos.insert(enteroBench(f.at(0)), &f);
    // A QMap makes the expenses come out in ascending id order. An expense without a purchase gets
    // "-" and no line rows.
    for (const Row *g : gastos) {
        QString base = filaTexto(*g, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        const Row *compra = primeras.value(enteroBench(g->at(0)));
        base += u'|' + (compra ? filaTexto(*compra, {1, 2, 3, 4, 5}) : QStringLiteral("-"));
        const QList<const Row *> filas =
            compra ? lineas.value(QString::number(enteroBench(compra->at(1))))
                   : QList<const Row *>();
        if (filas.isEmpty())
            r.filas[QStringLiteral("gastos")] << base;
        for (const Row *f : filas)
            r.filas[QStringLiteral("gastos")] << base + u'|' + filaTexto(*f, {1, 2, 3, 4});
    }
    // Payment lines are grouped by purchase id and payment id, sorted by position (column 7). They
    // are looked up with the payment's purchase in column 6 and the payment in column 7.
    const auto lineasPago = porClave(l.lineasPago, 2, 7);
    // Payments are collected per expense in a QMap, so expenses come out in ascending id order
    // while each expense's payments keep their read order.
    QMap<int, QStringList> pagos;
    for (const Row &p : l.pagos) {
        const QString base = filaTexto(p, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        const QList<const Row *> filas = lineasPago.value(
            QStringLiteral("%1/%2").arg(enteroBench(p.at(6))).arg(enteroBench(p.at(7))));
        if (filas.isEmpty())
            pagos[enteroBench(p.at(0))] << base;
        for (const Row *f : filas)
            pagos[enteroBench(p.at(0))] << base + u'|' + filaTexto(*f, {2, 3, 4, 5, 6});
    }
    for (const QStringList &p : pagos)
        r.filas[QStringLiteral("pagos")] << p;
    QMap<int, QString> totales;
    for (const Row &f : l.totales)
        totales.insert(enteroBench(f.at(0)), filaTexto(f, {0, 1, 2}));
    r.filas[QStringLiteral("totales")] = totales.values();
    // Taxes and payment rows keep their read order, so each statement's ORDER BY is part of what
    // gets compared.
    for (const Row &f : l.impuestosCompra)
        r.filas[QStringLiteral("impuestos compra")] << filaTexto(f, {0, 1, 2});
    for (const Row &f : l.filasPago)
        r.filas[QStringLiteral("filas pago")] << filaTexto(f, {0, 1, 2, 3, 4});
    for (const Row &f : l.impuestosPago)
        r.filas[QStringLiteral("impuestos pago")] << filaTexto(f, {0, 1, 2, 3});
    return r;
}

// The kinds whose rows differ, with the first difference; empty when all are equal.
QString diferencias(const Referencia &modulo, const Referencia &referencia)
{
    // Takes every kind either side has, sorted, so the reported difference is the first kind in
    // that sorting. i is the first index where the lists differ. For example, if the module has 3
    // rows, the reference has 4, and the first 3 are equal, the report says "fila 4 de 3/4" with
    // an empty module value, since QStringList::value gives an empty string past the end.
    QStringList tipos = referencia.filas.keys();
    for (const QString &t : modulo.filas.keys())
        if (!tipos.contains(t))
            tipos << t;
    std::sort(tipos.begin(), tipos.end());
    for (const QString &t : tipos) {
        const QStringList a = modulo.filas.value(t);
        const QStringList b = referencia.filas.value(t);
        if (a == b)
            continue;
        int i = 0;
        while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
            ++i;
        return t + QStringLiteral(" (fila %1 de %2/%3): módulo «%4», referencia «%5»")
                       .arg(i + 1)
                       .arg(a.size())
                       .arg(b.size())
                       .arg(a.value(i), b.value(i));
    }
    return {};
}

// Every expense of the generated year, as the window lists it (by id).
QList<rq::presupuesto::gastos::GastoPoliza> gastosDelAnio(rq::Database &db)
{
    // Lists the expenses dated in the year, ordered by id, from a read-only snapshot. A null
    // supplier becomes 0 and a null entry description becomes an empty string.
    rq::Transaction tr(db, rq::Transaction::Mode::SnapshotReadOnly);
    rq::Query q(tr, QStringLiteral("SELECT A.CARGO_ADICIONAL_ID, A.FOLIO, A.CONCEPTO_CP_ID, "
                                   "A.PROVEEDOR_ID, A.AUTORIZADO, D.DESCRIPCION_POLIZA "
                                   "FROM QZRQ_CARGOS_ADICIONALES A LEFT JOIN CONCEPTOS_CP D ON "
                                   "D.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID WHERE A.FECHA BETWEEN "
                                   ":INI AND :FIN ORDER BY A.CARGO_ADICIONAL_ID"));
    q.bind(QStringLiteral("INI"), kInicioAnio);
    q.bind(QStringLiteral("FIN"), kFinAnio);
    QList<rq::presupuesto::gastos::GastoPoliza> gastos;
    for (const Row &f : q.execute().fetchAll()) {
        rq::presupuesto::gastos::GastoPoliza g;
        g.id = f.at(0).asInt();
        g.folio = f.at(1).asString();
        g.conceptoCpId = f.at(2).asInt();
        g.proveedorId = f.at(3).isNull() ? 0 : f.at(3).asInt();
        g.autorizado = f.at(4).asString();
        g.descripcionPoliza = f.at(5).isNull() ? QString() : f.at(5).asString();
        gastos << g;
    }
    return gastos;
}

// Holds one size's results. The KiB fields are the file sizes divided by 1024 and rounded down,
// and diferencias is empty when both comparisons matched.
struct Medida
{
    int cuentas = 0;
    int polizas = 0;
    qint64 kib = 0;
    qint64 leidas = 0;
    Tiempo iniciar;
    Tiempo referencia;
    int polizasGastos = 0;
    qint64 kibGastos = 0;
    qint64 leidasGastos = 0;
    Tiempo gastos;
    Tiempo referenciaGastos;
    QString diferencias;
};

// Measures one size. It first makes an untimed pass that also checks both readings, then takes the
// best of three for each of the four timed jobs, and finally records the counts and file sizes
// from the last runs.
Medida medir(const QString &carpeta, int cuentas)
{
    using namespace rq::presupuesto;
    Medida m;
    m.cuentas = cuentas;
    rq::Database db;
    db.attach(rq::hostdb::embeddedAdmin(archivoPolizas(carpeta, cuentas)));
    QTemporaryDir destino;
    const QString rutaPolizas = QDir(destino.path()).filePath(QStringLiteral("Polizas.txt"));
    const QString rutaCuentas = QDir(destino.path()).filePath(QStringLiteral("PolizasCuentas.txt"));
    const QString rutaGastos = QDir(destino.path()).filePath(QStringLiteral("PolizasGastos.txt"));
    const QList<gastos::GastoPoliza> lista = gastosDelAnio(db);
    // Finds the smallest and largest expense id. Starting with idFinal below idInicial makes the
    // first id set both. For example, ids 12, 5, 30 give 12/12, then 5/12, then 5/30. With no
    // expenses the range stays 0 to -1, which matches nothing.
    int idInicial = 0;
    int idFinal = -1;
    for (const gastos::GastoPoliza &g : lista) {
        idInicial = idFinal < idInicial ? g.id : qMin(idInicial, g.id);
        idFinal = qMax(idFinal, g.id);
    }

    polizas::ResultadoPolizas resultado;
    // Throws unless exactly two files were written, with the run's messages as the text, so main
    // reports the failure and exits with 1.
    const auto iniciar = [&] {
        resultado =
            polizas::IniciarPolizas(db, {}, {kInicioAnio, kFinAnio, rutaPolizas, rutaCuentas});
        if (resultado.archivos.size() != 2)
            throw std::runtime_error(resultado.mensajes.join(u' ').toStdString());
    };
    polizas::ResultadoPolizas resultadoGastos;
    const auto generarGastos = [&] {
        resultadoGastos = gastos::GenerarArchivoPolizasGastos(db, false, lista, rutaGastos);
        if (resultadoGastos.archivos.size() != 1)
            throw std::runtime_error(resultadoGastos.mensajes.join(u' ').toStdString());
    };
    // A read-only snapshot transaction, so every statement in one pass sees the same data.
    const auto enInstantanea = [&](const std::function<void(rq::Transaction &)> &trabajo) {
        rq::Transaction tr(db, rq::Transaction::Mode::SnapshotReadOnly);
        tr.start();
        trabajo(tr);
        tr.commit();
    };

    // The movements as the run reads them, in the reference's columns.
    const QStringList columnasRun{
        QStringLiteral("MOVIMIENTO_ID"),       QStringLiteral("FECHA"),
        QStringLiteral("CLAVE_MOVTO"),         QStringLiteral("CUENTA"),
        QStringLiteral("CTA_POREJERCER"),      QStringLiteral("CTA_PRESMODIFICADO"),
        QStringLiteral("CTA_PRESAPROBADO"),    QStringLiteral("CENTRO_COSTO_ID"),
        QStringLiteral("IMPORTE_CUENTA_FTE"),  QStringLiteral("IMPORTE_CUENTA_DEST"),
        QStringLiteral("DEST_ENCONTRADA"),     QStringLiteral("DEST_POREJERCER"),
        QStringLiteral("DEST_PRESMODIFICADO"), QStringLiteral("DEST_CENTRO_COSTO_ID"),
        QStringLiteral("DEST_CUENTA")};
    // All names are empty, so the reference's movement columns are taken by position.
    QStringList columnasReferencia;
    for (int c = 0; c < columnasRun.size(); ++c)
        columnasReferencia << QString();

    // An untimed pass of each side, so both find the same pages in the cache, and the check
    // that the runs read what the references read.
    iniciar();
    generarGastos();
    // The expenses are compared only when the entries matched, so m.diferencias keeps the first
    // difference found. The expense reference is still read in either case so that leidasGastos is
    // counted.
    enInstantanea([&](rq::Transaction &tr) {
        std::vector<Row> movimientos;
        const Referencia referencia = ordenarPolizas(referenciaPolizas(tr, movimientos, m.leidas),
                                                     movimientos, columnasReferencia);
        const Referencia modulo =
            ordenarPolizas(polizas::LeerPolizas(tr, kInicioAnio, kFinAnio, true, true, true),
                           polizas::LeerMovimientos(tr, kInicioAnio, kFinAnio), columnasRun);
        m.diferencias = diferencias(modulo, referencia);
        const Referencia referenciaG =
            ordenarGastos(referenciaGastos(tr, idInicial, idFinal, m.leidasGastos));
        if (m.diferencias.isEmpty())
            m.diferencias = diferencias(
                ordenarGastos(gastos::LeerGastos(tr, idInicial, idFinal, true, true)), referenciaG);
    });

    // Each job is timed as the best of three. The reference timings count their rows into a
    // throwaway local, so m.leidas keeps the count from the check pass.
    m.iniciar = rq::bench::mejorDeTres(iniciar);
    m.referencia = rq::bench::mejorDeTres([&] {
        enInstantanea([](rq::Transaction &tr) {
            std::vector<Row> movimientos;
            qint64 leidas = 0;
            referenciaPolizas(tr, movimientos, leidas);
        });
    });
    m.gastos = rq::bench::mejorDeTres(generarGastos);
    m.referenciaGastos = rq::bench::mejorDeTres([&] {
        enInstantanea([&](rq::Transaction &tr) {
            qint64 leidas = 0;
            referenciaGastos(tr, idInicial, idFinal, leidas);
        });
    });
    // The counts and sizes come from the last timed run's results and files.
    m.polizas = resultado.polizas;
    m.kib = (QFileInfo(rutaPolizas).size() + QFileInfo(rutaCuentas).size()) / 1024;
    m.polizasGastos = resultadoGastos.polizas;
    m.kibGastos = QFileInfo(rutaGastos).size() / 1024;

    const QString archivos = qEnvironmentVariable("RQ_POLIZAS_BENCH_ARCHIVOS");
    if (!archivos.isEmpty()) {
        QDir().mkpath(archivos);
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        const auto guardar = [&](const QString &origen, const QString &nombre) {
            const QString ruta =
                QDir(archivos).filePath(QStringLiteral("%1-%2.txt").arg(nombre).arg(cuentas));
            QFile::remove(ruta);
            QFile::copy(origen, ruta);
        };
        guardar(rutaPolizas, QStringLiteral("Polizas"));
        guardar(rutaCuentas, QStringLiteral("PolizasCuentas"));
        guardar(rutaGastos, QStringLiteral("PolizasGastos"));
    }
    db.detach();
    return m;
}

// Reports the fitted exponent for wall time and for CPU time, each to two decimals, for example
// "n^1.02 (cpu n^0.98)".
QString crecimiento(const QList<Medida> &medidas, Tiempo Medida::*campo)
{
    return QStringLiteral("n^") +
           QString::number(exponente(medidas, campo, &Tiempo::reloj), 'f', 2) +
           QStringLiteral(" (cpu n^") +
           QString::number(exponente(medidas, campo, &Tiempo::cpu), 'f', 2) + u')';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    const QString carpeta =
        argumentos.value(0, QDir::temp().filePath(QStringLiteral("rq-polizas-bench")));
    // A count that is not a number converts to 0 and falls into the usage message with exit code
    // 2.
    const int maximo = argumentos.size() > 1 ? argumentos.at(1).toInt() : 5000;
    if (maximo < 1) {
        salida << "uso: rq-polizas-bench [carpeta] [cuentas]\n";
        return 2;
    }
    // The sizes are 1000 and 2000 when they fall below the maximum, followed by the maximum
    // itself. For example, 1500 gives 1000 and 1500, 1000 gives only 1000, and the default gives
    // 1000, 2000 and 5000.
    QList<int> tamanos;
    for (int n : {1000, 2000})
        if (n < maximo)
            tamanos << n;
    tamanos << maximo;
    try {
        QDir().mkpath(carpeta);
        salida << "empresas en " << carpeta << " (se generan una vez)\n";
        salida.flush();
        // Every company is made before any measuring, so generating them is never timed.
        for (int n : tamanos)
            asegurarEmpresaPolizas(carpeta, n);
        QList<Medida> medidas;
        bool iguales = true;
        salida << "cuentas | Iniciar: pólizas, KiB, filas | Iniciar / referencia (prop.; cpu) | "
                  "gastos: pólizas, KiB, filas | pólizas de gastos / referencia (prop.; cpu) | "
                  "filas leídas\n";
        salida.flush();
        for (int n : tamanos) {
            const Medida m = medir(carpeta, n);
            medidas << m;
            iguales = iguales && m.diferencias.isEmpty();
            salida << n << " | " << m.polizas << ", " << m.kib << ", " << m.leidas << " | "
                   << comparacion(m.iniciar, m.referencia) << " | " << m.polizasGastos << ", "
                   << m.kibGastos << ", " << m.leidasGastos << " | "
                   << comparacion(m.gastos, m.referenciaGastos) << " | "
                   << (m.diferencias.isEmpty() ? QStringLiteral("iguales")
                                               : QStringLiteral("DIFERENTES: ") + m.diferencias)
                   << "\n";
            salida.flush();
        }
        // Fitting an exponent needs at least two sizes.
        if (medidas.size() > 1)
            salida << "crecimiento: Iniciar " << crecimiento(medidas, &Medida::iniciar)
                   << ", referencia " << crecimiento(medidas, &Medida::referencia)
                   << "; pólizas de gastos " << crecimiento(medidas, &Medida::gastos)
                   << ", referencia " << crecimiento(medidas, &Medida::referenciaGastos) << "\n";
        salida << "metas: Iniciar y pólizas de gastos <= 1.50 de su referencia, crecimiento "
                  "cercano a lineal\n";
        salida.flush();
        // Exits with 0 only when every size's readings matched. It exits with 1 on a difference,
        // and also on an exception.
        return iguales ? 0 : 1;
    } catch (const std::exception &e) {
        salida << "error: " << e.what() << '\n';
        salida.flush();
        return 1;
    }
}
