-- The budget stages of one budget account (an accounting account and a cost centre) over a
-- date range, both ends included, opening from the closing figures filed under the month of
-- the day before the range. With V_AFECTA_CUENTA_CO "S" the figures are stored on the
-- account's row; with V_ES_SUSPEND "S" they come back as a row (select), else as the outputs
-- of an executed procedure.
--
-- Documents are matched by folio together with their kind: only requests for quotation
-- ("C") of the module and only host orders ("O"), so a requisition or a receipt that happens
-- to share a folio never counts.
--
-- Percentages are taken with four decimals, which keeps the products of five-decimal
-- amounts inside the server's exact arithmetic.
--
-- Rounding: line amounts are worked with five decimals; each order's received and pending
-- sums (taxes included), each open request line (taxes included), each expense and each
-- paid share enter their stage rounded to two decimals, half away from zero, as the server
-- stores money; every stage is held with two decimals.
--
-- Storing (step 16): a save of another workstation that changes what an account's figures
-- come from recalculates the account in its own transaction. Such a save committed while this
-- computation was reading must never be overwritten with figures read before it: the figures
-- are written only over the version of the row noted before the first read, and a newer one
-- makes the computation hold the row and read everything again. Once written, the row stays
-- held until the transaction ends, so such a save is refused until then. Holding the row
-- before the first read would add a second record version to every storing computation, which
-- with forced writes doubled the time of the full recalculation.
--
-- Access paths: every statement starts from the pair (its own request lines, movements and
-- expenses, through the indexes made for them) and reaches orders, links and payments by key,
-- so one account costs the same whatever the size of the company. Where a date, a kind or
-- the way from a line to its request would let the server start from every request or order
-- of the range instead, that side is written as an expression ("+ 0", "|| ''") that no index
-- matches.
CREATE PROCEDURE QZRQ_IMPTES_CUENTA (
    V_CUENTA_ID        INTEGER,
    V_CENTRO_COSTO_ID  INTEGER,
    V_AFECTA_CUENTA_CO CHAR(1),
    V_FECHA_INICIAL    DATE,
    V_FECHA_FINAL      DATE,
    V_ES_SUSPEND       VARCHAR(1))
RETURNS (
    IMPTE_PRESUPUESTO       NUMERIC(15,2),
    IMPTE_DEVENGADO         NUMERIC(15,2),
    IMPTE_EJERCIDO          NUMERIC(15,2),
    IMPTE_SALDO_FINAL       NUMERIC(15,2),
    IMPTE_COMPROMETIDO      NUMERIC(15,2),
    IMPTE_AMPLIACIONES      NUMERIC(15,2),
    IMPTE_REDUCCIONES       NUMERIC(15,2),
    IMPTE_MODIFICADO        NUMERIC(15,2),
    IMPTE_CRED_COMPROMETIDO NUMERIC(15,2),
    IMPTE_CRED_DISPONIBLE   NUMERIC(15,2),
    IMPTE_EGRESOS_APROBADO  NUMERIC(15,2),
    IMPTE_PAGADO            NUMERIC(15,2))
AS
DECLARE VARIABLE SALDO_ANUAL   NUMERIC(15,2);
DECLARE VARIABLE VERSION_LEIDA BIGINT;
DECLARE VARIABLE INTENTO       INTEGER;
-- The figures of the pair over the range, read from its documents, movements and expenses
-- (steps 1 to 15), and the annual balance that is stored with them.
DECLARE PROCEDURE CALCULAR (
        V_CUENTA_ID       INTEGER,
        V_CENTRO_COSTO_ID INTEGER,
        V_FECHA_INICIAL   DATE,
        V_FECHA_FINAL     DATE)
    RETURNS (
        IMPTE_PRESUPUESTO       NUMERIC(15,2),
        IMPTE_DEVENGADO         NUMERIC(15,2),
        IMPTE_EJERCIDO          NUMERIC(15,2),
        IMPTE_SALDO_FINAL       NUMERIC(15,2),
        IMPTE_COMPROMETIDO      NUMERIC(15,2),
        IMPTE_AMPLIACIONES      NUMERIC(15,2),
        IMPTE_REDUCCIONES       NUMERIC(15,2),
        IMPTE_MODIFICADO        NUMERIC(15,2),
        IMPTE_CRED_COMPROMETIDO NUMERIC(15,2),
        IMPTE_CRED_DISPONIBLE   NUMERIC(15,2),
        IMPTE_EGRESOS_APROBADO  NUMERIC(15,2),
        IMPTE_PAGADO            NUMERIC(15,2),
        SALDO_ANUAL             NUMERIC(15,2))
AS
    DECLARE VARIABLE DIA_ANTERIOR      DATE;
    DECLARE VARIABLE INI_COMPROMETIDO  NUMERIC(15,2);
    DECLARE VARIABLE INI_DEVENGADO     NUMERIC(15,2);
    DECLARE VARIABLE INI_EJERCIDO      NUMERIC(15,2);
    DECLARE VARIABLE INI_PAGADO        NUMERIC(15,2);
    DECLARE VARIABLE INI_AMPLIACIONES  NUMERIC(15,2);
    DECLARE VARIABLE INI_REDUCCIONES   NUMERIC(15,2);
    DECLARE VARIABLE INI_APROBADO      NUMERIC(15,2);
    DECLARE VARIABLE INC_IMPUESTO      VARCHAR(100);
    DECLARE VARIABLE ORDEN_ID          INTEGER;
    DECLARE VARIABLE COT_ID            INTEGER;
    DECLARE VARIABLE TIPO_CAMBIO       NUMERIC(18,6);
    DECLARE VARIABLE ARTICULO_ID       INTEGER;
    DECLARE VARIABLE UNIDADES          NUMERIC(18,5);
    DECLARE VARIABLE UNIDADES_REC      NUMERIC(18,5);
    DECLARE VARIABLE NETO              NUMERIC(15,2);
    DECLARE VARIABLE PRECIO_UNITARIO   NUMERIC(18,5);
    DECLARE VARIABLE RECIBIDO          NUMERIC(18,5);
    DECLARE VARIABLE PENDIENTE         NUMERIC(18,5);
    DECLARE VARIABLE ORDEN_RECIBIDO    NUMERIC(18,5);
    DECLARE VARIABLE ORDEN_PENDIENTE   NUMERIC(18,5);
    DECLARE VARIABLE PCTJE             NUMERIC(9,4);
    DECLARE VARIABLE LINEA             NUMERIC(18,5);
    DECLARE VARIABLE ORDEN_DET_ID      INTEGER;
    DECLARE VARIABLE PAGADO_LINEA      NUMERIC(15,2);
    DECLARE VARIABLE ORDEN_ANTERIOR    INTEGER;
    DECLARE VARIABLE COT_ANTERIOR      INTEGER;
    DECLARE VARIABLE POSICION_ORDEN    INTEGER;
    DECLARE VARIABLE MOV_FUENTE        NUMERIC(18,2);
    DECLARE VARIABLE MOV_APROBADO      NUMERIC(18,2);
    DECLARE VARIABLE MOV_AMPLIACIONES  NUMERIC(18,2);
    DECLARE VARIABLE MOV_REDUCCIONES   NUMERIC(18,2);
    DECLARE VARIABLE MOV_DESTINO       NUMERIC(18,2);
    DECLARE VARIABLE MOV_AMPL_DESTINO  NUMERIC(18,2);
    DECLARE VARIABLE HAY_COTIZACION    SMALLINT;
    DECLARE VARIABLE HAY_ORDEN         SMALLINT;
    BEGIN
        -- 1. Opening balances: the figures filed under the month of the day before the range.
        DIA_ANTERIOR = V_FECHA_INICIAL - 1;
        INI_COMPROMETIDO = 0; INI_DEVENGADO = 0; INI_EJERCIDO = 0; INI_PAGADO = 0;
        INI_AMPLIACIONES = 0; INI_REDUCCIONES = 0; INI_APROBADO = 0;
        SELECT COALESCE(P.COMPROMETIDO, 0), COALESCE(P.DEVENGADO, 0), COALESCE(P.EJERCIDO, 0),
               COALESCE(P.PAGADO, 0), COALESCE(P.AMPLIACIONES, 0), COALESCE(P.REDUCCIONES, 0),
               COALESCE(P.EGRESOS_APROBADO, 0)
        FROM QZRQ_CUENTAS_CO_INI_PER P
        WHERE P.CUENTA_ID = :V_CUENTA_ID AND P.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
          AND P.ANNO = EXTRACT(YEAR FROM :DIA_ANTERIOR)
          AND P.MES = EXTRACT(MONTH FROM :DIA_ANTERIOR)
        INTO :INI_COMPROMETIDO, :INI_DEVENGADO, :INI_EJERCIDO, :INI_PAGADO,
             :INI_AMPLIACIONES, :INI_REDUCCIONES, :INI_APROBADO;

        -- 2. Whether article taxes are part of the amounts.
        INC_IMPUESTO = 'N';
        SELECT FIRST 1 VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'INC_IMPUESTO'
        INTO :INC_IMPUESTO;
        INC_IMPUESTO = COALESCE(INC_IMPUESTO, 'N');

        -- 3, 7, 8, 9. The pair's live movements of the range, read once as source (all of them
        -- for the movement total; approved, increases and decreases by their type) and once as
        -- destination.
        SELECT COALESCE(SUM(M.IMPORTE_CUENTA_FTE), 0),
               COALESCE(SUM(IIF(T.SIGNO = '+' AND T.CLAVE = 'PI', M.IMPORTE_CUENTA_FTE, 0)), 0),
               COALESCE(SUM(IIF(T.SIGNO = '+' AND COALESCE(T.CLAVE, '') <> 'PI',
                                M.IMPORTE_CUENTA_FTE, 0)), 0),
               COALESCE(SUM(IIF(T.SIGNO = '-' OR (T.SIGNO = '-+' AND COALESCE(T.CLAVE, '') <> 'PI'),
                                M.IMPORTE_CUENTA_FTE, 0)), 0)
        FROM QZRQ_MOVIMIENTOS M
        LEFT JOIN QZRQ_TIPOS_MOVTOS T ON (T.TIPO_MOVTO_ID = M.TIPO_MOVTO_ID)
        WHERE M.CUENTA_FTE_ID = :V_CUENTA_ID AND M.CENTRO_COSTO_FTE_ID = :V_CENTRO_COSTO_ID
          AND M.CANCELADO = 'N' AND M.FECHA BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
        INTO :MOV_FUENTE, :MOV_APROBADO, :MOV_AMPLIACIONES, :MOV_REDUCCIONES;
        SELECT COALESCE(SUM(M.IMPORTE_CUENTA_DEST), 0),
               COALESCE(SUM(IIF(T.SIGNO = '-+' AND COALESCE(T.CLAVE, '') <> 'PI',
                                M.IMPORTE_CUENTA_DEST, 0)), 0)
        FROM QZRQ_MOVIMIENTOS M
        LEFT JOIN QZRQ_TIPOS_MOVTOS T ON (T.TIPO_MOVTO_ID = M.TIPO_MOVTO_ID)
        WHERE M.CUENTA_DEST_ID = :V_CUENTA_ID AND M.CENTRO_COSTO_DEST_ID = :V_CENTRO_COSTO_ID
          AND M.CANCELADO = 'N' AND M.FECHA BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
        INTO :MOV_DESTINO, :MOV_AMPL_DESTINO;
        -- The movement total reads an id 0 as "any", as the movements list does.
        IF (V_CUENTA_ID = 0 OR V_CENTRO_COSTO_ID = 0) THEN
            SELECT COALESCE(SUM(M.IMPORTE_CUENTA), 0)
            FROM QZRQ_OBT_MOVIMIENTOS(0, :V_CUENTA_ID, :V_CENTRO_COSTO_ID, 0,
                                      :V_FECHA_INICIAL, :V_FECHA_FINAL, 'C') M
            INTO :IMPTE_PRESUPUESTO;
        ELSE
            IMPTE_PRESUPUESTO = MOV_FUENTE + MOV_DESTINO;

        -- 4.
        IMPTE_COMPROMETIDO = INI_COMPROMETIDO;
        IMPTE_DEVENGADO = INI_DEVENGADO;
        IMPTE_EJERCIDO = INI_EJERCIDO;
        IMPTE_PAGADO = INI_PAGADO;
        IMPTE_AMPLIACIONES = INI_AMPLIACIONES;
        IMPTE_REDUCCIONES = INI_REDUCCIONES;
        IMPTE_EGRESOS_APROBADO = 0;

        -- Whether the pair has a request of the range (step 10) or a line on an order of the
        -- range (steps 5 and 13), asked once per request of the pair: a range that holds
        -- neither, such as most months of a monthly snapshot, skips reading those lines.
        HAY_COTIZACION = 0;
        HAY_ORDEN = 0;
        FOR SELECT DISTINCT RD.DOCTO_RQ_ID
            FROM QZRQ_DOCTOS_RQ_DET RD
            WHERE RD.CUENTA_ID = :V_CUENTA_ID AND RD.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
            INTO :COT_ID
        DO
        BEGIN
            SELECT IIF(R.FECHA BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL, 1, :HAY_COTIZACION),
                   IIF(EXISTS (SELECT 1 FROM QZRQ_DOCTOS_COT_LIGAS_DET LD
                               JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
                               WHERE LD.FOLIO_COT = R.FOLIO AND COALESCE(O.ESTATUS, 'P') <> 'C'
                                 AND O.FECHA + 0 BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL),
                       1, :HAY_ORDEN)
            FROM QZRQ_DOCTOS_RQ R
            WHERE R.DOCTO_RQ_ID = :COT_ID AND R.TIPO_DOCTO = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
            INTO :HAY_COTIZACION, :HAY_ORDEN;
        END

        -- 5. Live orders of the range made from live requests with lines of the pair: each
        -- (order, request) pair sums the order lines linked to that request's lines of the pair,
        -- and its received and pending sums enter rounded. Read line by line from the pair's own
        -- request lines, ordered by order and request so that each sum closes when the next
        -- begins.
        ORDEN_ANTERIOR = NULL;
        COT_ANTERIOR = NULL;
        ORDEN_RECIBIDO = 0;
        ORDEN_PENDIENTE = 0;
        IF (HAY_ORDEN = 1) THEN
        FOR SELECT DISTINCT O.DOCTO_CM_ID, R.DOCTO_RQ_ID, O.TIPO_CAMBIO, OD.POSICION,
                   OD.DOCTO_CM_DET_ID, OD.ARTICULO_ID, COALESCE(OD.UNIDADES, 0),
                   COALESCE(OD.UNIDADES_REC_DEV, 0), COALESCE(OD.PRECIO_TOTAL_NETO, 0)
            FROM QZRQ_DOCTOS_RQ_DET RD
            JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID + 0)
            JOIN QZRQ_DOCTOS_COT_LIGAS_DET LD ON (LD.FOLIO_COT = R.FOLIO
                                                 AND LD.POSICION_COT_FTE = RD.POSICION)
            JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
            JOIN DOCTOS_CM_DET OD ON (OD.DOCTO_CM_ID = O.DOCTO_CM_ID
                                      AND OD.POSICION = LD.POSICION_OCM_DEST)
            WHERE RD.CUENTA_ID = :V_CUENTA_ID AND RD.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND R.TIPO_DOCTO || '' = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
              AND COALESCE(O.ESTATUS, 'P') <> 'C'
              AND O.FECHA + 0 BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
              AND EXISTS (SELECT 1 FROM QZRQ_DOCTOS_COT_LIGAS L
                          WHERE L.FOLIO_COT_FTE = R.FOLIO AND L.FOLIO_OCM_DEST = O.FOLIO)
            ORDER BY 1, 2, 4, 5
            INTO :ORDEN_ID, :COT_ID, :TIPO_CAMBIO, :POSICION_ORDEN, :ORDEN_DET_ID,
                 :ARTICULO_ID, :UNIDADES, :UNIDADES_REC, :NETO
        DO
        BEGIN
            IF (ORDEN_ANTERIOR IS DISTINCT FROM ORDEN_ID OR COT_ANTERIOR IS DISTINCT FROM COT_ID) THEN
            BEGIN
                IMPTE_EJERCIDO = IMPTE_EJERCIDO + CAST(ORDEN_RECIBIDO AS NUMERIC(15,2));
                IMPTE_DEVENGADO = IMPTE_DEVENGADO + CAST(ORDEN_PENDIENTE AS NUMERIC(15,2));
                ORDEN_RECIBIDO = 0;
                ORDEN_PENDIENTE = 0;
                ORDEN_ANTERIOR = ORDEN_ID;
                COT_ANTERIOR = COT_ID;
            END
            IF (TIPO_CAMBIO IS NULL OR TIPO_CAMBIO = 0) THEN
                TIPO_CAMBIO = 1;
            IF (UNIDADES <> 0) THEN
            BEGIN
                PRECIO_UNITARIO = NETO / UNIDADES;
                RECIBIDO = UNIDADES_REC * PRECIO_UNITARIO;
                PENDIENTE = (UNIDADES - UNIDADES_REC) * PRECIO_UNITARIO;
                -- Taxes follow the converted amount, so every figure is in local currency.
                IF (TIPO_CAMBIO <> 1) THEN
                BEGIN
                    RECIBIDO = CAST(RECIBIDO AS DOUBLE PRECISION) / TIPO_CAMBIO;
                    PENDIENTE = CAST(PENDIENTE AS DOUBLE PRECISION) / TIPO_CAMBIO;
                END
                ORDEN_RECIBIDO = ORDEN_RECIBIDO + RECIBIDO;
                ORDEN_PENDIENTE = ORDEN_PENDIENTE + PENDIENTE;
                IF (INC_IMPUESTO = 'S') THEN
                    FOR SELECT PCTJE_IMPUESTO
                        FROM LISTA_IMPTOS_ART(:ARTICULO_ID, 'N', 0, 0, 0, 'N')
                        INTO :PCTJE
                    DO
                    BEGIN
                        ORDEN_RECIBIDO = ORDEN_RECIBIDO + RECIBIDO * COALESCE(PCTJE, 0) / 100;
                        ORDEN_PENDIENTE = ORDEN_PENDIENTE + PENDIENTE * COALESCE(PCTJE, 0) / 100;
                    END
            END
        END
        IMPTE_EJERCIDO = IMPTE_EJERCIDO + CAST(ORDEN_RECIBIDO AS NUMERIC(15,2));
        IMPTE_DEVENGADO = IMPTE_DEVENGADO + CAST(ORDEN_PENDIENTE AS NUMERIC(15,2));

        -- 6. Authorised expenses are exercised when registered.
        IMPTE_EJERCIDO = IMPTE_EJERCIDO + (
            SELECT COALESCE(SUM(G.TOTAL), 0)
            FROM QZRQ_CARGOS_ADICIONALES G
            WHERE G.CUENTA_ID = :V_CUENTA_ID AND G.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND G.FECHA BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
              AND G.AUTORIZADO = 'S');

        -- 7. Approved: initial-budget movements.
        IMPTE_EGRESOS_APROBADO = INI_APROBADO + MOV_APROBADO;

        -- 8. Increases: other "+" movements from the pair, "-+" transfers into it.
        IMPTE_AMPLIACIONES = IMPTE_AMPLIACIONES + MOV_AMPLIACIONES + MOV_AMPL_DESTINO;

        -- 9. Decreases (negative): "-" movements and "-+" transfers out of the pair. "+-"
        -- transfers move only IMPTE_PRESUPUESTO.
        IMPTE_REDUCCIONES = IMPTE_REDUCCIONES + MOV_REDUCCIONES;

        -- 10. Committed: budget-checked lines of live requests not yet on a live order.
        IF (HAY_COTIZACION = 1) THEN
        FOR SELECT RD.ARTICULO_ID, COALESCE(RD.PRECIO_TOTAL_NETO, 0)
            FROM QZRQ_DOCTOS_RQ_DET RD
            JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID + 0)
            WHERE RD.CUENTA_ID = :V_CUENTA_ID AND RD.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND RD.VAL_VS_PPTOS = 'S'
              AND R.TIPO_DOCTO || '' = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
              AND R.FECHA + 0 BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
              AND NOT EXISTS (
                  SELECT 1
                  FROM QZRQ_DOCTOS_COT_LIGAS_DET LD
                  JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
                  WHERE LD.FOLIO_COT = R.FOLIO AND LD.POSICION_COT_FTE = RD.POSICION
                    AND COALESCE(O.ESTATUS, 'P') <> 'C')
            INTO :ARTICULO_ID, :NETO
        DO
        BEGIN
            LINEA = NETO;
            IF (INC_IMPUESTO = 'S') THEN
                FOR SELECT PCTJE_IMPUESTO FROM LISTA_IMPTOS_ART(:ARTICULO_ID, 'N', 0, 0, 0, 'N')
                    INTO :PCTJE
                DO
                    LINEA = LINEA + NETO * COALESCE(PCTJE, 0) / 100;
            IMPTE_COMPROMETIDO = IMPTE_COMPROMETIDO + CAST(LINEA AS NUMERIC(15,2));
        END

        -- 11. The stages are cumulative; the opening figures already hold last period's share.
        IF (INI_EJERCIDO > 0) THEN
            IMPTE_DEVENGADO = IMPTE_DEVENGADO + IMPTE_EJERCIDO - INI_EJERCIDO;
        ELSE
            IMPTE_DEVENGADO = IMPTE_DEVENGADO + IMPTE_EJERCIDO;
        IF (INI_DEVENGADO > 0) THEN
            IMPTE_COMPROMETIDO = IMPTE_COMPROMETIDO + IMPTE_DEVENGADO - INI_DEVENGADO;
        ELSE
            IMPTE_COMPROMETIDO = IMPTE_COMPROMETIDO + IMPTE_DEVENGADO;

        -- 12.
        IMPTE_MODIFICADO = IMPTE_EGRESOS_APROBADO + IMPTE_AMPLIACIONES + IMPTE_REDUCCIONES;
        IMPTE_CRED_COMPROMETIDO = IMPTE_MODIFICADO - IMPTE_COMPROMETIDO;
        IMPTE_CRED_DISPONIBLE = IMPTE_MODIFICADO - IMPTE_DEVENGADO;
        IMPTE_SALDO_FINAL = IMPTE_MODIFICADO - IMPTE_EJERCIDO;

        -- 13. Paid: the paid shares of the order lines made from the pair's request lines. A
        -- line nothing was made from yet has no share, so only lines with a receipt or a
        -- purchase are asked for theirs.
        IF (HAY_ORDEN = 1) THEN
        FOR SELECT DISTINCT OD.DOCTO_CM_DET_ID
            FROM QZRQ_DOCTOS_RQ_DET RD
            JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = RD.DOCTO_RQ_ID + 0)
            JOIN QZRQ_DOCTOS_COT_LIGAS_DET LD ON (LD.FOLIO_COT = R.FOLIO
                                                 AND LD.POSICION_COT_FTE = RD.POSICION)
            JOIN DOCTOS_CM O ON (O.FOLIO = LD.FOLIO_OCM AND O.TIPO_DOCTO = 'O')
            JOIN DOCTOS_CM_DET OD ON (OD.DOCTO_CM_ID = O.DOCTO_CM_ID
                                      AND OD.POSICION = LD.POSICION_OCM_DEST)
            WHERE RD.CUENTA_ID = :V_CUENTA_ID AND RD.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND R.TIPO_DOCTO || '' = 'C' AND COALESCE(R.ESTATUS, 'N') <> 'C'
              AND COALESCE(O.ESTATUS, 'P') <> 'C'
              AND O.FECHA + 0 BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
              AND EXISTS (SELECT 1 FROM DOCTOS_CM_LIGAS_DET X
                          WHERE X.DOCTO_CM_DET_FTE_ID = OD.DOCTO_CM_DET_ID)
            ORDER BY 1
            INTO :ORDEN_DET_ID
        DO
        BEGIN
            SELECT COALESCE(SUM(P.PAGADO_DETALLE), 0) FROM QZRQ_GET_PAGADO(:ORDEN_DET_ID) P
            INTO :PAGADO_LINEA;
            IMPTE_PAGADO = IMPTE_PAGADO + PAGADO_LINEA;
        END

        -- 14. Payments of live payment documents on the charges of authorised expenses.
        IMPTE_PAGADO = IMPTE_PAGADO + (
            SELECT COALESCE(SUM((COALESCE(I.IMPORTE, 0) + COALESCE(I.IMPUESTO, 0))
                                - (COALESCE(I.IVA_RETENIDO, 0) + COALESCE(I.ISR_RETENIDO, 0))), 0)
            FROM QZRQ_CARGOS_ADICIONALES G
            JOIN DOCTOS_CP C ON (C.FOLIO = G.FOLIO AND C.CONCEPTO_CP_ID = G.CONCEPTO_CP_ID)
            JOIN IMPORTES_DOCTOS_CP I ON (I.DOCTO_CP_ACR_ID = C.DOCTO_CP_ID AND I.TIPO_IMPTE = 'R')
            JOIN DOCTOS_CP P ON (P.DOCTO_CP_ID = I.DOCTO_CP_ID)
            WHERE G.CUENTA_ID = :V_CUENTA_ID AND G.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND G.FECHA BETWEEN :V_FECHA_INICIAL AND :V_FECHA_FINAL
              AND G.AUTORIZADO = 'S'
              AND COALESCE(P.CANCELADO, 'N') <> 'S');

        -- 15. The year's initial-balance matrix.
        SALDO_ANUAL = 0;
        SELECT FIRST 1 P.ENERO + P.FEBRERO + P.MARZO + P.ABRIL + P.MAYO + P.JUNIO + P.JULIO
                       + P.AGOSTO + P.SEPTIEMBRE + P.OCTUBRE + P.NOVIEMBRE + P.DICIEMBRE
        FROM QZRQ_PERIODOS P
        WHERE P.CUENTA_ID = :V_CUENTA_ID AND P.CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
          AND P.ANO = EXTRACT(YEAR FROM :V_FECHA_INICIAL)
        INTO :SALDO_ANUAL;
    END
BEGIN
    IF (V_AFECTA_CUENTA_CO IS DISTINCT FROM 'S') THEN
        EXECUTE PROCEDURE CALCULAR(:V_CUENTA_ID, :V_CENTRO_COSTO_ID, :V_FECHA_INICIAL,
                                   :V_FECHA_FINAL)
        RETURNING_VALUES :IMPTE_PRESUPUESTO, :IMPTE_DEVENGADO, :IMPTE_EJERCIDO,
                         :IMPTE_SALDO_FINAL, :IMPTE_COMPROMETIDO, :IMPTE_AMPLIACIONES,
                         :IMPTE_REDUCCIONES, :IMPTE_MODIFICADO, :IMPTE_CRED_COMPROMETIDO,
                         :IMPTE_CRED_DISPONIBLE, :IMPTE_EGRESOS_APROBADO, :IMPTE_PAGADO,
                         :SALDO_ANUAL;
    ELSE
    BEGIN
        -- 16. Storing. The version of the account's row is noted before its inputs are read,
        -- and the figures are written only over that same version; the write holds the row
        -- from then on. A save that stored the account's figures in between (it changed what
        -- they come from) has left another version: the row is then held first and everything
        -- is read again, so figures read before that save never overwrite the ones it stored.
        INTENTO = 0;
        WHILE (INTENTO < 2) DO
        BEGIN
            VERSION_LEIDA = NULL;
            IF (INTENTO = 0) THEN
                SELECT RDB$RECORD_VERSION FROM QZRQ_CUENTAS_CO_AFEC
                WHERE CUENTA_ID = :V_CUENTA_ID AND CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
                INTO :VERSION_LEIDA;
            ELSE
                SELECT RDB$RECORD_VERSION FROM QZRQ_CUENTAS_CO_AFEC
                WHERE CUENTA_ID = :V_CUENTA_ID AND CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
                WITH LOCK
                INTO :VERSION_LEIDA;
            EXECUTE PROCEDURE CALCULAR(:V_CUENTA_ID, :V_CENTRO_COSTO_ID, :V_FECHA_INICIAL,
                                       :V_FECHA_FINAL)
            RETURNING_VALUES :IMPTE_PRESUPUESTO, :IMPTE_DEVENGADO, :IMPTE_EJERCIDO,
                             :IMPTE_SALDO_FINAL, :IMPTE_COMPROMETIDO, :IMPTE_AMPLIACIONES,
                             :IMPTE_REDUCCIONES, :IMPTE_MODIFICADO, :IMPTE_CRED_COMPROMETIDO,
                             :IMPTE_CRED_DISPONIBLE, :IMPTE_EGRESOS_APROBADO, :IMPTE_PAGADO,
                             :SALDO_ANUAL;
            -- A pair without a budget account stores nothing.
            IF (VERSION_LEIDA IS NULL) THEN
                LEAVE;
            UPDATE QZRQ_CUENTAS_CO_AFEC SET
                DEVENGADO = :IMPTE_DEVENGADO,
                EJERCIDO = :IMPTE_EJERCIDO,
                SALDO_FINAL = :IMPTE_SALDO_FINAL,
                COMPROMETIDO = :IMPTE_COMPROMETIDO,
                AMPLIACIONES = :IMPTE_AMPLIACIONES,
                REDUCCIONES = :IMPTE_REDUCCIONES,
                MODIFICADO = :IMPTE_MODIFICADO,
                C_DISPONIBLE_COMPROMETER = :IMPTE_CRED_COMPROMETIDO,
                C_DISPONIBLE = :IMPTE_CRED_DISPONIBLE,
                EGRESOS_APROBADO = :IMPTE_EGRESOS_APROBADO,
                PAGADO = :IMPTE_PAGADO,
                SALDO_ANUAL = :SALDO_ANUAL,
                USUARIO_ULT_MODIF = CURRENT_USER,
                FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP
            WHERE CUENTA_ID = :V_CUENTA_ID AND CENTRO_COSTO_ID = :V_CENTRO_COSTO_ID
              AND RDB$RECORD_VERSION = :VERSION_LEIDA;
            IF (ROW_COUNT > 0) THEN
                LEAVE;
            INTENTO = INTENTO + 1;
        END
    END

    -- 17.
    IF (V_ES_SUSPEND = 'S') THEN
        SUSPEND;
END
