// Times the budget engine on generated years of 500, 1,000, 2,000 and 5,000 budget accounts
// (40 request and order lines per account: 200,000 document lines at 5,000), each figure
// beside a set-based reference that computes the same per-account stages in one statement and
// stores them as the engine does:
//   - the full recalculation (QZRQ_CALC_IMPTES_CUENTAS, as the module runs it) against one
//     MERGE of the reference into the accounts; the stored figures are then checked equal to
//     the reference's, account by account;
//   - one account's recalculation after a change of one of its movements, on the transaction
//     of the save that calls it (the median and the slowest of seven);
//   - a month's snapshot (QZRQ_ACUM_IMTES_CUENTAS) against one INSERT of the reference over
//     that month, checked equal too;
//   - the period's accumulation (QZRQ_CALC_ACUMULADOS) against one MERGE into the carried
//     balances;
// and the growth of the full recalculation with the number of accounts (the exponent of a
// power law fitted to the sizes run).
//
//   rq-presupuesto-bench [folder] [accounts]
//
// `accounts` (default 5000) is the largest size run; a smaller one runs the sizes below it, so
// "rq-presupuesto-bench /tmp/rq-bench 1000" measures 500 and 1,000 accounts in well under a
// minute. Each size's company is generated once into the folder (default: the temp folder's
// "rq-presupuesto-bench"; a few minutes in all for 5,000) and reused by later runs. Times are
// the best of three runs, each committed.

#include "budget/motor/MotorPresupuesto.h"
#include "tests/budget/motor/bench/EmpresaBench.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "shell/schema/SchemaScripts.h"
#include "tools/enlazor/Enlazor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <stdexcept>

namespace {

using rq::bench::archivoTamano;
using rq::bench::asegurarEmpresa;
using rq::bench::kLineasPorDocumento;
using rq::bench::mejorDeTres;
using rq::bench::salida;
using rq::bench::Tiempo;
using rq::bench::comparacion;
using rq::bench::exponente;
using rq::bench::ms;

const QDate kInicio(2025, 1, 1);
const QDate kFin(2025, 12, 31);
const QDate kMesInicio(2025, 6, 1);
const QDate kMesFin(2025, 6, 30);
// The reference: every budget account's stages over [:INI, :FIN] in one statement, from the
// same rows the engine reads and with the same rounding points (each order and request pair's
// received and pending sums, each open line, each paid share enter rounded to cents), as one
// GROUP BY over the contributions of every source: the account's row with its opening
// balances, its movements from either side, order lines, expenses, open request lines, paid
// shares and expense payments. Article taxes are left out, as the bench company keeps them
// (no INC_IMPUESTO preference).
const char *const kReferencia = R"SQL(
SELECT X.CUENTA_ID, X.CENTRO_COSTO_ID,
       X.INI_APROB + X.APROB EGRESOS_APROBADO,
       X.INI_AMPL + X.AMPL AMPLIACIONES,
       X.INI_RED + X.RED REDUCCIONES,
       X.INI_APROB + X.APROB + X.INI_AMPL + X.AMPL + X.INI_RED + X.RED MODIFICADO,
       X.COMP COMPROMETIDO, X.DEV DEVENGADO, X.EJ EJERCIDO, X.INI_PAG + X.PAG PAGADO,
       X.INI_APROB + X.APROB + X.INI_AMPL + X.AMPL + X.INI_RED + X.RED - X.COMP
           C_DISPONIBLE_COMPROMETER,
       X.INI_APROB + X.APROB + X.INI_AMPL + X.AMPL + X.INI_RED + X.RED - X.DEV C_DISPONIBLE,
       X.INI_APROB + X.APROB + X.INI_AMPL + X.AMPL + X.INI_RED + X.RED - X.EJ SALDO_FINAL,
       X.ANUAL SALDO_ANUAL, X.PRES PRESUPUESTO
FROM (
  SELECT Y.*,
         Y.INI_COMP + Y.COMP_LINEAS + Y.DEV - IIF(Y.INI_DEV > 0, Y.INI_DEV, 0) COMP
  FROM (
    SELECT Z.*,
           Z.INI_DEV + Z.PEND + Z.EJ - IIF(Z.INI_EJ > 0, Z.INI_EJ, 0) DEV
    FROM (
      SELECT C.CUENTA_ID, C.CENTRO_COSTO_ID, MAX(C.ES_CUENTA) ES_CUENTA,
             SUM(C.INI_COMP) INI_COMP, SUM(C.INI_DEV) INI_DEV, SUM(C.INI_EJ) INI_EJ,
             SUM(C.INI_PAG) INI_PAG, SUM(C.INI_AMPL) INI_AMPL, SUM(C.INI_RED) INI_RED,
             SUM(C.INI_APROB) INI_APROB, SUM(C.APROB) APROB, SUM(C.AMPL) AMPL,
             SUM(C.RED) RED, SUM(C.PRES) PRES, SUM(C.COMP_LINEAS) COMP_LINEAS,
             SUM(C.PEND) PEND, SUM(C.INI_EJ) + SUM(C.EJ) EJ, SUM(C.PAG) PAG,
             SUM(C.ANUAL) ANUAL
      FROM (
        SELECT A.CUENTA_ID, A.CENTRO_COSTO_ID, 1 ES_CUENTA,
               COALESCE(P.COMPROMETIDO, 0) INI_COMP, COALESCE(P.DEVENGADO, 0) INI_DEV,
               COALESCE(P.EJERCIDO, 0) INI_EJ, COALESCE(P.PAGADO, 0) INI_PAG,
               COALESCE(P.AMPLIACIONES, 0) INI_AMPL, COALESCE(P.REDUCCIONES, 0) INI_RED,
               COALESCE(P.EGRESOS_APROBADO, 0) INI_APROB,
               0 APROB, 0 AMPL, 0 RED, 0 PRES, 0 COMP_LINEAS, 0 PEND, 0 EJ, 0 PAG,
               COALESCE((SELECT FIRST 1 M.ENERO + M.FEBRERO + M.MARZO + M.ABRIL + M.MAYO
                                 + M.JUNIO + M.JULIO + M.AGOSTO + M.SEPTIEMBRE + M.OCTUBRE
                                 + M.NOVIEMBRE + M.DICIEMBRE
                         FROM QZRQ_PERIODOS M
                         WHERE M.CUENTA_ID = A.CUENTA_ID
                           AND M.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID
                           AND M.ANO = EXTRACT(YEAR FROM CAST(:INI AS DATE))), 0) ANUAL
        FROM QZRQ_CUENTAS_CO_AFEC A
        LEFT JOIN QZRQ_CUENTAS_CO_INI_PER P
          ON (P.CUENTA_ID = A.CUENTA_ID AND P.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID
              AND P.ANNO = EXTRACT(YEAR FROM CAST(:INI AS DATE) - 1)
              AND P.MES = EXTRACT(MONTH FROM CAST(:INI AS DATE) - 1))
        UNION ALL
        SELECT M.CUENTA_FTE_ID, M.CENTRO_COSTO_FTE_ID, 0, 0, 0, 0, 0, 0, 0, 0,
               IIF(T.SIGNO = '+' AND T.CLAVE = 'PI', M.IMPORTE_CUENTA_FTE, 0),
               IIF(T.SIGNO = '+' AND COALESCE(T.CLAVE, '') <> 'PI', M.IMPORTE_CUENTA_FTE, 0),
               IIF(T.SIGNO = '-' OR (T.SIGNO = '-+' AND COALESCE(T.CLAVE, '') <> 'PI'),
                   M.IMPORTE_CUENTA_FTE, 0),
               M.IMPORTE_CUENTA_FTE, 0, 0, 0, 0, 0
        FROM QZRQ_MOVIMIENTOS M
        LEFT JOIN QZRQ_TIPOS_MOVTOS T ON (T.TIPO_MOVTO_ID = M.TIPO_MOVTO_ID)
        WHERE M.CANCELADO = 'N' AND M.FECHA BETWEEN :INI AND :FIN
        UNION ALL
        SELECT M.CUENTA_DEST_ID, M.CENTRO_COSTO_DEST_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               IIF(T.SIGNO = '-+' AND COALESCE(T.CLAVE, '') <> 'PI', M.IMPORTE_CUENTA_DEST, 0),
               0, M.IMPORTE_CUENTA_DEST, 0, 0, 0, 0, 0
        FROM QZRQ_MOVIMIENTOS M
        LEFT JOIN QZRQ_TIPOS_MOVTOS T ON (T.TIPO_MOVTO_ID = M.TIPO_MOVTO_ID)
        WHERE M.CANCELADO = 'N' AND M.CUENTA_DEST_ID IS NOT NULL
          AND M.FECHA BETWEEN :INI AND :FIN
        UNION ALL
        SELECT L.CUENTA_ID, L.CENTRO_COSTO_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               CAST(SUM(L.PENDIENTE) AS NUMERIC(15,2)), CAST(SUM(L.RECIBIDO) AS NUMERIC(15,2)),
               0, 0
        FROM (
          SELECT DISTINCT U.CUENTA_ID, U.CENTRO_COSTO_ID, U.DOCTO_CM_ID, U.DOCTO_RQ_ID,
                 U.DOCTO_CM_DET_ID,
                 IIF(U.TC = 1, U.RECIBIDO,
                     CAST(CAST(U.RECIBIDO AS DOUBLE PRECISION) / U.TC AS NUMERIC(18,5))) RECIBIDO,
                 IIF(U.TC = 1, U.PENDIENTE,
                     CAST(CAST(U.PENDIENTE AS DOUBLE PRECISION) / U.TC AS NUMERIC(18,5)))
                     PENDIENTE
          FROM (
            SELECT V.*, CAST(V.UNIDADES_REC_DEV * V.PU AS NUMERIC(18,5)) RECIBIDO,
                   CAST((V.UNIDADES - V.UNIDADES_REC_DEV) * V.PU AS NUMERIC(18,5)) PENDIENTE
            FROM (
              SELECT RD.CUENTA_ID, RD.CENTRO_COSTO_ID, O.DOCTO_CM_ID, R.DOCTO_RQ_ID,
                     OD.DOCTO_CM_DET_ID, OD.UNIDADES, OD.UNIDADES_REC_DEV,
                     CAST(OD.PRECIO_TOTAL_NETO / OD.UNIDADES AS NUMERIC(18,5)) PU,
                     IIF(O.TIPO_CAMBIO IS NULL OR O.TIPO_CAMBIO = 0, 1, O.TIPO_CAMBIO) TC
              FROM QZRQ_DOCTOS_RQ_DET RD
              JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID)
              JOIN QZRQ_DOCTOS_COT_LIGAS_DET LD ON (LD.FOLIO_COT = R.FOLIO
                                                   AND LD.POSICION_COT_FTE = RD.POSICION)
              JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
              JOIN DOCTOS_CM_DET OD ON (OD.DOCTO_CM_ID = O.DOCTO_CM_ID
                                        AND OD.POSICION = LD.POSICION_OCM_DEST)
              WHERE R.TIPO_DOCTO = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
                AND COALESCE(O.ESTATUS, 'P') <> 'C' AND O.FECHA BETWEEN :INI AND :FIN
                AND OD.UNIDADES <> 0
                AND EXISTS (SELECT 1 FROM QZRQ_DOCTOS_COT_LIGAS K
                            WHERE K.FOLIO_COT_FTE = R.FOLIO AND K.FOLIO_OCM_DEST = O.FOLIO)
            ) V
          ) U
        ) L
        GROUP BY L.CUENTA_ID, L.CENTRO_COSTO_ID, L.DOCTO_CM_ID, L.DOCTO_RQ_ID
        UNION ALL
        SELECT G.CUENTA_ID, G.CENTRO_COSTO_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               G.TOTAL, 0, 0
        FROM QZRQ_CARGOS_ADICIONALES G
        WHERE G.AUTORIZADO = 'S' AND G.FECHA BETWEEN :INI AND :FIN
        UNION ALL
        SELECT RD.CUENTA_ID, RD.CENTRO_COSTO_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               CAST(COALESCE(RD.PRECIO_TOTAL_NETO, 0) AS NUMERIC(15,2)), 0, 0, 0, 0
        FROM QZRQ_DOCTOS_RQ_DET RD
        JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID)
        WHERE RD.VAL_VS_PPTOS = 'S' AND R.TIPO_DOCTO = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
          AND R.FECHA BETWEEN :INI AND :FIN
          AND NOT EXISTS (
              SELECT 1 FROM QZRQ_DOCTOS_COT_LIGAS_DET LD
              JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
              WHERE LD.FOLIO_COT = R.FOLIO AND LD.POSICION_COT_FTE = RD.POSICION
                AND COALESCE(O.ESTATUS, 'P') <> 'C')
        UNION ALL
        SELECT W.CUENTA_ID, W.CENTRO_COSTO_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               IIF(W.CARGO_ID IS NULL, 0,
                   IIF(W.IMPORTE_CARGO > 0,
                       CAST((W.IMPORTE_CARGO - W.SALDO_CARGO) * W.IMPORTE / W.IMPORTE_CARGO
                            AS NUMERIC(15,2)),
                       W.IMPORTE_CARGO - W.SALDO_CARGO)), 0
        FROM (
          SELECT Q.*,
                 (SELECT COALESCE(S.IMPORTE_ORIG_CARGO, 0)
                  FROM SALDO_CARGO_CP_S(Q.CARGO_ID, '01-01-9999', 0) S) IMPORTE_CARGO,
                 (SELECT COALESCE(S.SALDO_CARGO, 0)
                  FROM SALDO_CARGO_CP_S(Q.CARGO_ID, '01-01-9999', 0) S) SALDO_CARGO
          FROM (
            SELECT H.CUENTA_ID, H.CENTRO_COSTO_ID,
                   IIF(CM.TIPO_CAMBIO IS NULL OR CM.TIPO_CAMBIO = 0 OR CM.TIPO_CAMBIO = 1,
                       CAST(CD.PRECIO_TOTAL_NETO AS NUMERIC(18,2)),
                       CAST(CAST(CD.PRECIO_TOTAL_NETO AS DOUBLE PRECISION) / CM.TIPO_CAMBIO
                            AS NUMERIC(18,2))) IMPORTE,
                   (SELECT FIRST 1 E.DOCTO_DEST_ID
                    FROM DOCTOS_ENTRE_SIS E
                    JOIN DOCTOS_CP CP ON (CP.DOCTO_CP_ID = E.DOCTO_DEST_ID)
                    WHERE E.DOCTO_FTE_ID = CM.DOCTO_CM_ID AND E.CLAVE_SIS_DEST = 'CP'
                      AND COALESCE(CP.CANCELADO, 'N') <> 'S'
                    ORDER BY E.DOCTO_DEST_ID) CARGO_ID
            FROM (
              SELECT DISTINCT RD.CUENTA_ID, RD.CENTRO_COSTO_ID, OD.DOCTO_CM_DET_ID
              FROM QZRQ_DOCTOS_RQ_DET RD
              JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID)
              JOIN QZRQ_DOCTOS_COT_LIGAS_DET LD ON (LD.FOLIO_COT = R.FOLIO
                                                   AND LD.POSICION_COT_FTE = RD.POSICION)
              JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
              JOIN DOCTOS_CM_DET OD ON (OD.DOCTO_CM_ID = O.DOCTO_CM_ID
                                        AND OD.POSICION = LD.POSICION_OCM_DEST)
              WHERE R.TIPO_DOCTO = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
                AND COALESCE(O.ESTATUS, 'P') <> 'C' AND O.FECHA BETWEEN :INI AND :FIN
            ) H
            JOIN DOCTOS_CM_LIGAS_DET X ON (X.DOCTO_CM_DET_FTE_ID = H.DOCTO_CM_DET_ID)
            JOIN DOCTOS_CM_DET XD ON (XD.DOCTO_CM_DET_ID = X.DOCTO_CM_DET_DEST_ID)
            JOIN DOCTOS_CM XM ON (XM.DOCTO_CM_ID = XD.DOCTO_CM_ID AND XM.TIPO_DOCTO IN ('C', 'R')
                                  AND COALESCE(XM.ESTATUS, 'P') <> 'C')
            LEFT JOIN DOCTOS_CM_LIGAS_DET Y ON (XM.TIPO_DOCTO = 'R'
                                               AND Y.DOCTO_CM_DET_FTE_ID = XD.DOCTO_CM_DET_ID)
            LEFT JOIN DOCTOS_CM_DET YD ON (YD.DOCTO_CM_DET_ID = Y.DOCTO_CM_DET_DEST_ID)
            LEFT JOIN DOCTOS_CM YM ON (YM.DOCTO_CM_ID = YD.DOCTO_CM_ID AND YM.TIPO_DOCTO = 'C'
                                       AND COALESCE(YM.ESTATUS, 'P') <> 'C')
            JOIN DOCTOS_CM_DET CD ON (CD.DOCTO_CM_DET_ID = IIF(XM.TIPO_DOCTO = 'C',
                                                                XD.DOCTO_CM_DET_ID,
                                                                YD.DOCTO_CM_DET_ID))
            JOIN DOCTOS_CM CM ON (CM.DOCTO_CM_ID = CD.DOCTO_CM_ID)
            WHERE XM.TIPO_DOCTO = 'C' OR YM.DOCTO_CM_ID IS NOT NULL
          ) Q
        ) W
        UNION ALL
        SELECT G.CUENTA_ID, G.CENTRO_COSTO_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               (COALESCE(I.IMPORTE, 0) + COALESCE(I.IMPUESTO, 0))
                   - (COALESCE(I.IVA_RETENIDO, 0) + COALESCE(I.ISR_RETENIDO, 0)), 0
        FROM QZRQ_CARGOS_ADICIONALES G
        JOIN DOCTOS_CP C ON (C.FOLIO = G.FOLIO AND C.CONCEPTO_CP_ID = G.CONCEPTO_CP_ID)
        JOIN IMPORTES_DOCTOS_CP I ON (I.DOCTO_CP_ACR_ID = C.DOCTO_CP_ID AND I.TIPO_IMPTE = 'R')
        JOIN DOCTOS_CP P ON (P.DOCTO_CP_ID = I.DOCTO_CP_ID)
        WHERE G.AUTORIZADO = 'S' AND G.FECHA BETWEEN :INI AND :FIN
          AND COALESCE(P.CANCELADO, 'N') <> 'S'
      ) C
      GROUP BY C.CUENTA_ID, C.CENTRO_COSTO_ID
    ) Z
  ) Y
) X
WHERE X.ES_CUENTA = 1
)SQL";

// The stage columns in the order both sides are compared and stored.
const QStringList kColumnas{
    QStringLiteral("EGRESOS_APROBADO"), QStringLiteral("AMPLIACIONES"),
    QStringLiteral("REDUCCIONES"),      QStringLiteral("MODIFICADO"),
    QStringLiteral("COMPROMETIDO"),     QStringLiteral("DEVENGADO"),
    QStringLiteral("EJERCIDO"),         QStringLiteral("PAGADO"),
    QStringLiteral("C_DISPONIBLE_COMPROMETER"), QStringLiteral("C_DISPONIBLE"),
    QStringLiteral("SALDO_FINAL")};

QString referencia() { return QString::fromUtf8(kReferencia); }

// The reference's full recalculation: the figures stored on every account in one MERGE, and
// the queue of orders waiting for recalculation emptied.
QString mergeReferencia()
{
    QStringList asignaciones;
    for (const QString &c : kColumnas)
        asignaciones << QStringLiteral("%1 = F.%1").arg(c);
    return QStringLiteral("MERGE INTO QZRQ_CUENTAS_CO_AFEC A USING (%1) F "
                          "ON (A.CUENTA_ID = F.CUENTA_ID AND A.CENTRO_COSTO_ID = F.CENTRO_COSTO_ID) "
                          "WHEN MATCHED THEN UPDATE SET %2, SALDO_ANUAL = F.SALDO_ANUAL, "
                          "USUARIO_ULT_MODIF = CURRENT_USER, "
                          "FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP")
        .arg(referencia(), asignaciones.join(QStringLiteral(", ")));
}

// The reference's monthly snapshot: the month's rows replaced by one INSERT of the reference.
QString insertReferenciaMes()
{
    return QStringLiteral(
               "INSERT INTO QZRQ_CUENTAS_CO_ACUM (CUENTA_CO_ACUM_ID, ANNO, MES, CUENTA_ID, "
               "CENTRO_COSTO_ID, %1, USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, "
               "FECHA_HORA_ULT_MODIF) SELECT GEN_ID(ID_DOCTOS, 1), :ANNO, :MES, F.CUENTA_ID, "
               "F.CENTRO_COSTO_ID, F.%2, CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, "
               "CURRENT_TIMESTAMP FROM (%3) F")
        .arg(kColumnas.join(QStringLiteral(", ")), kColumnas.join(QStringLiteral(", F.")),
             referencia());
}

// The reference's carry-over: the stored figures of every account into the month's carried
// balances, updated or inserted by one MERGE.
QString mergeReferenciaAcumulados()
{
    QStringList asignaciones;
    for (const QString &c : kColumnas)
        asignaciones << QStringLiteral("%1 = A.%1").arg(c);
    QStringList columnas = kColumnas;
    columnas.removeAll(QStringLiteral("PAGADO")); // listed first below
    return QStringLiteral(
               "MERGE INTO QZRQ_CUENTAS_CO_INI_PER P USING QZRQ_CUENTAS_CO_AFEC A "
               "ON (P.CUENTA_ID = A.CUENTA_ID AND P.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID "
               "AND P.ANNO = :ANNO AND P.MES = :MES) "
               "WHEN MATCHED THEN UPDATE SET %1, USUARIO_ULT_MODIF = CURRENT_USER, "
               "FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP "
               "WHEN NOT MATCHED THEN INSERT (CUENTA_CO_INI_PER_ID, ANNO, MES, CUENTA_ID, "
               "CENTRO_COSTO_ID, PAGADO, %2, USUARIO_CREADOR, FECHA_HORA_CREACION, "
               "USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) VALUES (GEN_ID(ID_CATALOGOS, 1), "
               ":ANNO, :MES, A.CUENTA_ID, A.CENTRO_COSTO_ID, A.PAGADO, A.%3, CURRENT_USER, "
               "CURRENT_TIMESTAMP, CURRENT_USER, CURRENT_TIMESTAMP)")
        .arg(asignaciones.join(QStringLiteral(", ")), columnas.join(QStringLiteral(", ")),
             columnas.join(QStringLiteral(", A.")));
}

void ejecutarConfirmado(rq::Database &db, const QString &sql, const QDate &ini, const QDate &fin,
                        int anno = 0, int mes = 0)
{
    rq::Transaction tr(db);
    rq::Query q(tr, sql);
    for (const QString &p : q.parameterNames()) {
        if (p == QStringLiteral("INI"))
            q.bind(p, ini);
        else if (p == QStringLiteral("FIN"))
            q.bind(p, fin);
        else if (p == QStringLiteral("ANNO"))
            q.bind(p, anno);
        else if (p == QStringLiteral("MES"))
            q.bind(p, mes);
    }
    q.execute();
    tr.commit();
}

// Account (id, centre) -> the stage columns as text, from a statement over [ini, fin].
QHash<QString, QString> cifras(rq::Database &db, const QString &sql, const QDate &ini,
                               const QDate &fin)
{
    rq::Transaction tr(db, rq::Transaction::Mode::ReadCommittedReadOnly);
    rq::Query q(tr, sql);
    for (const QString &p : q.parameterNames())
        q.bind(p, p == QStringLiteral("INI") ? ini : fin);
    q.execute();
    QHash<QString, QString> resultado;
    for (; !q.eof(); q.next()) {
        QStringList valores;
        for (const QString &c : kColumnas)
            valores << c + u'=' + q.field(c).asDecimal().toString();
        resultado.insert(q.field(QStringLiteral("CUENTA_ID")).asString() + u'/' +
                             q.field(QStringLiteral("CENTRO_COSTO_ID")).asString(),
                         valores.join(u' '));
    }
    return resultado;
}

// Empty when both sides hold the same figures for the same accounts; else the first few
// differences.
QString diferencias(const QHash<QString, QString> &modulo, const QHash<QString, QString> &ref)
{
    QStringList salidaDif;
    if (modulo.size() != ref.size())
        salidaDif << QStringLiteral("%1 cuentas frente a %2").arg(modulo.size()).arg(ref.size());
    for (auto it = ref.cbegin(); it != ref.cend() && salidaDif.size() < 5; ++it) {
        const QString propio = modulo.value(it.key());
        if (propio != it.value())
            salidaDif << it.key() + QStringLiteral(": módulo ") + propio +
                             QStringLiteral(" / referencia ") + it.value();
    }
    return salidaDif.join(u'\n');
}

struct Medida
{
    int cuentas = 0;
    Tiempo modulo, referencia, mesModulo, mesReferencia, acumModulo, acumReferencia;
    double unaCuenta = 0, unaCuentaMax = 0;
    bool iguales = false;
};

// A kept company gets the engine of this build: its procedures replaced by the module's
// current ones, and the indexes the conversion makes when missing, with fresh statistics.
void actualizarMotor(rq::Database &db)
{
    {
        rq::Transaction tr(db);
        for (QString sentencia : rq::schema::spDBNueva2()) {
            if (!sentencia.contains(QStringLiteral("CREATE PROCEDURE")))
                continue;
            sentencia.replace(QStringLiteral("CREATE PROCEDURE"),
                              QStringLiteral("CREATE OR ALTER PROCEDURE"));
            tr.execute(sentencia);
        }
        tr.commit();
    }
    rq::enlazor::convertirVersiones(db);
}

Medida medir(const QString &carpeta, int cuentas)
{
    Medida m;
    m.cuentas = cuentas;
    rq::Database db;
    db.attach(rq::hostdb::embeddedAdmin(archivoTamano(carpeta, cuentas)));
    actualizarMotor(db);

    // An untimed pass, so the timed runs of both sides find the same pages in the cache.
    ejecutarConfirmado(db, mergeReferencia(), kInicio, kFin);

    m.referencia = mejorDeTres([&] {
        ejecutarConfirmado(db, mergeReferencia(), kInicio, kFin);
        ejecutarConfirmado(db, QStringLiteral("DELETE FROM QZRQ_RECEPCIONES_PENDIENTES"), kInicio,
                           kFin);
    });
    m.modulo = mejorDeTres([&] {
        const rq::presupuesto::ResultadoRecalculo r =
            rq::presupuesto::RecalcularTodasLasCuentas(db, kInicio, kFin);
        if (!r.ok)
            throw std::runtime_error(r.mensaje.toStdString());
    });
    const QStringList columnasGuardadas{QStringLiteral("CUENTA_ID"),
                                        QStringLiteral("CENTRO_COSTO_ID")};
    const QString guardadas = QStringLiteral("SELECT %1, %2 FROM QZRQ_CUENTAS_CO_AFEC")
                                  .arg(columnasGuardadas.join(u','), kColumnas.join(u','));
    QString dif = diferencias(cifras(db, guardadas, kInicio, kFin),
                              cifras(db, referencia(), kInicio, kFin));

    // A month's snapshot, each side replacing the month's rows.
    const QString borrarMes =
        QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_ACUM WHERE ANNO = :ANNO AND MES = :MES");
    m.mesReferencia = mejorDeTres([&] {
        rq::Transaction tr(db);
        for (const QString &sql : {borrarMes, insertReferenciaMes()}) {
            rq::Query q(tr, sql);
            for (const QString &p : q.parameterNames()) {
                if (p == QStringLiteral("INI"))
                    q.bind(p, kMesInicio);
                else if (p == QStringLiteral("FIN"))
                    q.bind(p, kMesFin);
                else
                    q.bind(p, p == QStringLiteral("ANNO") ? kMesInicio.year() : kMesInicio.month());
            }
            q.execute();
        }
        tr.commit();
    });
    const QHash<QString, QString> mesReferencia = cifras(db, referencia(), kMesInicio, kMesFin);
    m.mesModulo = mejorDeTres([&] {
        rq::Transaction tr(db);
        rq::presupuesto::AcumularMes(tr, kMesInicio.month(), kMesInicio.year());
        tr.commit();
    });
    const QString mesGuardado =
        QStringLiteral("SELECT CUENTA_ID, CENTRO_COSTO_ID, %1 FROM QZRQ_CUENTAS_CO_ACUM "
                       "WHERE ANNO = %2 AND MES = %3")
            .arg(kColumnas.join(u','))
            .arg(kMesInicio.year())
            .arg(kMesInicio.month());
    const QString difMes = diferencias(cifras(db, mesGuardado, kMesInicio, kMesFin), mesReferencia);
    if (!difMes.isEmpty())
        dif += QStringLiteral("\nmes: ") + difMes;
    m.iguales = dif.isEmpty();
    if (!m.iguales)
        salida << "  DIFERENCIAS con " << cuentas << " cuentas:\n" << dif << "\n";

    // The period's accumulation: the stored figures filed under the period's first month.
    m.acumReferencia = mejorDeTres([&] {
        ejecutarConfirmado(db, mergeReferenciaAcumulados(), kInicio, kFin, kInicio.year(),
                           kInicio.month());
    });
    m.acumModulo = mejorDeTres([&] {
        rq::Transaction tr(db);
        rq::presupuesto::CalcularAcumulados(tr, kInicio);
        tr.commit();
    });

    // One account after a change of one of its movements, as a save recalculates it.
    QList<double> tiempos;
    for (int vez = 0; vez < 7; ++vez) {
        {
            rq::Transaction tr(db);
            rq::Query q(tr, QStringLiteral(
                                "UPDATE OR INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, "
                                "TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, "
                                "IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES "
                                "(8000001, 500002, '2025-07-01', :CUENTA, :CENTRO, :IMPORTE, 0, "
                                "'N') MATCHING (MOVIMIENTO_ID)"));
            const int cuenta = cuentas / 2;
            q.bind("CUENTA", 1000000 + cuenta)
                .bind("CENTRO", 500100 + cuenta % 100)
                .bind("IMPORTE", 10 + vez)
                .execute();
            tr.commit();
        }
        // Timed on the save's transaction, as the saves call it; the commit is the save's.
        const int cuenta = cuentas / 2;
        rq::Transaction tr(db);
        tr.ensureStarted();
        QElapsedTimer reloj;
        reloj.start();
        rq::presupuesto::RecalcularCuenta(tr, 1000000 + cuenta, 500100 + cuenta % 100, kInicio,
                                          kFin);
        tiempos << double(reloj.nsecsElapsed()) / 1e6;
        tr.commit();
    }
    std::sort(tiempos.begin(), tiempos.end());
    m.unaCuenta = tiempos.at(tiempos.size() / 2);
    m.unaCuentaMax = tiempos.last();
    db.detach();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    const QString carpeta =
        argumentos.value(0, QDir::temp().filePath(QStringLiteral("rq-presupuesto-bench")));
    const int maximo = argumentos.size() > 1 ? argumentos.at(1).toInt() : 5000;
    if (maximo < 1) {
        salida << "uso: rq-presupuesto-bench [carpeta] [cuentas]\n";
        return 2;
    }
    QList<int> tamanos;
    for (int n : {500, 1000, 2000, 5000})
        if (n < maximo)
            tamanos << n;
    tamanos << maximo;
    try {
        QDir().mkpath(carpeta);
        salida << "empresas en " << carpeta << " (se generan una vez; "
               << "\"rq-presupuesto-bench <carpeta> 1000\" mide solo 500 y 1,000 cuentas)\n";
        salida.flush();
        for (int n : tamanos)
            asegurarEmpresa(carpeta, n);

        QList<Medida> medidas;
        bool todasIguales = true;
        salida << "cuentas | líneas | recálculo completo: módulo / referencia (prop.; cpu) | una "
                  "cuenta (mediana, máx.) | mes: módulo / referencia | acumulado del periodo: "
                  "módulo / referencia | cifras\n";
        salida.flush();
        for (int n : tamanos) {
            const Medida m = medir(carpeta, n);
            medidas << m;
            todasIguales = todasIguales && m.iguales;
            salida << n << " | " << n * kLineasPorDocumento * 2 << " | "
                   << comparacion(m.modulo, m.referencia) << " | " << ms(m.unaCuenta) << ", "
                   << ms(m.unaCuentaMax) << " ms | " << comparacion(m.mesModulo, m.mesReferencia)
                   << " | " << comparacion(m.acumModulo, m.acumReferencia) << " | "
                   << (m.iguales ? "iguales" : "DIFERENTES") << "\n";
            salida.flush();
        }
        if (medidas.size() > 1)
            salida << "crecimiento del recálculo completo: módulo n^"
                   << QString::number(exponente(medidas, &Medida::modulo, &Tiempo::reloj), 'f', 2)
                   << " (cpu n^"
                   << QString::number(exponente(medidas, &Medida::modulo, &Tiempo::cpu), 'f', 2)
                   << "), referencia n^"
                   << QString::number(exponente(medidas, &Medida::referencia, &Tiempo::reloj), 'f',
                                      2)
                   << " (cpu n^"
                   << QString::number(exponente(medidas, &Medida::referencia, &Tiempo::cpu), 'f', 2)
                   << ")\n";
        salida << "metas: recálculo completo <= 1.30 de la referencia, crecimiento cercano a "
                  "lineal, una cuenta < 20 ms, mes y acumulado <= 1.50 de su referencia\n";
        return todasIguales ? 0 : 1;
    } catch (const std::exception &e) {
        salida << "error: " << e.what() << "\n";
        return 1;
    }
}
