-- Delivery dates of requests for quotation against what was received: one row per line of
-- a request of the period and per line of the same article in a live receipt of a live
-- purchase order made from it. A line with no order or no receipt gives no row.
-- E_PROCESO "E" measures from the promised delivery date, "S" from the requested date.
CREATE PROCEDURE QZRQ_REP_COMP_FECHAS_C (
    E_DOCTO_RQ_ID INTEGER,
    E_ESTATUS     CHAR(10),
    E_FECHA_INI   DATE,
    E_FECHA_FIN   DATE,
    E_PROCESO     CHAR(1))
RETURNS (
    DOCTO_RQ_ID      INTEGER,
    FOLIO_COT        CHAR(9),
    FECHA_COT        DATE,
    ESTATUS_COT      CHAR(1),
    DOCTO_REC_ID     INTEGER,
    FOLIO_REC        CHAR(9),
    FECHA_REC        DATE,
    DOCTO_OCM_ID     INTEGER,
    FOLIO_OCM        CHAR(9),
    DOCTO_RQ_DET_ID  INTEGER,
    ARTICULO_ID      INTEGER,
    CLAVE_ARTICULO   VARCHAR(20),
    NOMBRE_ARTICULO  VARCHAR(200),
    CANTIDAD_COT     NUMERIC(18,5),
    CANTIDAD_REC     NUMERIC(18,5),
    FECHA_SOLICITUD  DATE,
    FECHA_ENTREGA    DATE,
    FECHA_DIFERENCIA DOUBLE PRECISION)
AS
BEGIN
    FOR SELECT R.DOCTO_RQ_ID, R.FOLIO, R.FECHA, R.ESTATUS,
               D.DOCTO_RQ_DET_ID, D.ARTICULO_ID, D.CLAVE_ARTICULO, D.FECHA_SOLICITADA,
               D.FECHA_ENTREGA, D.CANTIDAD, COALESCE(A.NOMBRE, '')
        FROM QZRQ_DOCTOS_RQ R
        INNER JOIN QZRQ_DOCTOS_RQ_DET D ON (D.DOCTO_RQ_ID = R.DOCTO_RQ_ID)
        LEFT JOIN ARTICULOS A ON (A.ARTICULO_ID = D.ARTICULO_ID)
        WHERE R.TIPO_DOCTO = 'C'
          AND R.FECHA BETWEEN :E_FECHA_INI AND :E_FECHA_FIN
          AND (COALESCE(:E_DOCTO_RQ_ID, 0) = 0 OR R.DOCTO_RQ_ID = :E_DOCTO_RQ_ID)
          AND (TRIM(:E_ESTATUS) = 'T' OR R.ESTATUS = TRIM(:E_ESTATUS))
        ORDER BY R.FOLIO, R.DOCTO_RQ_ID, D.POSICION, D.DOCTO_RQ_DET_ID
        INTO :DOCTO_RQ_ID, :FOLIO_COT, :FECHA_COT, :ESTATUS_COT,
             :DOCTO_RQ_DET_ID, :ARTICULO_ID, :CLAVE_ARTICULO, :FECHA_SOLICITUD,
             :FECHA_ENTREGA, :CANTIDAD_COT, :NOMBRE_ARTICULO
    DO
        FOR SELECT DISTINCT O.DOCTO_CM_ID, O.FOLIO
            FROM QZRQ_DOCTOS_COT_LIGAS L
            INNER JOIN DOCTOS_CM O ON (O.FOLIO = L.FOLIO_OCM_DEST AND O.TIPO_DOCTO = 'O')
            WHERE L.FOLIO_COT_FTE = :FOLIO_COT AND O.ESTATUS <> 'C'
            ORDER BY O.FOLIO
            INTO :DOCTO_OCM_ID, :FOLIO_OCM
        DO
            FOR SELECT E.DOCTO_CM_ID, E.FOLIO, E.FECHA, ED.UNIDADES
                FROM DOCTOS_CM_LIGAS G
                INNER JOIN DOCTOS_CM E ON (E.DOCTO_CM_ID = G.DOCTO_CM_DEST_ID)
                INNER JOIN DOCTOS_CM_DET ED ON (ED.DOCTO_CM_ID = E.DOCTO_CM_ID)
                WHERE G.DOCTO_CM_FTE_ID = :DOCTO_OCM_ID AND E.ESTATUS <> 'C'
                  AND ED.ARTICULO_ID = :ARTICULO_ID
                ORDER BY E.FOLIO, ED.POSICION, ED.DOCTO_CM_DET_ID
                INTO :DOCTO_REC_ID, :FOLIO_REC, :FECHA_REC, :CANTIDAD_REC
            DO
            BEGIN
                IF (E_PROCESO = 'E') THEN
                    FECHA_DIFERENCIA = FECHA_REC - FECHA_ENTREGA;
                ELSE
                    FECHA_DIFERENCIA = FECHA_REC - FECHA_SOLICITUD;
                SUSPEND;
            END
END
