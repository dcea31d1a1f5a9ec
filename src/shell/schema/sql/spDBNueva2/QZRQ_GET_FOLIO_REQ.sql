-- The requisition a request for quotation came from: the smallest folio among the documents
-- linked as its sources, with that requisition's date, priority and classification (null
-- when the request has no source).
CREATE PROCEDURE QZRQ_GET_FOLIO_REQ (
    V_DOCTO_RQ_ID INTEGER)
RETURNS (
    DOCTO_RQ_ID    INTEGER,
    REQ_FOLIO      VARCHAR(9),
    REQ_FECHA      DATE,
    REQ_PRIORIDAD  VARCHAR(50),
    REQ_CLASIF_ENC VARCHAR(50))
AS
BEGIN
    DOCTO_RQ_ID = V_DOCTO_RQ_ID;

    SELECT MIN(B.FOLIO)
    FROM QZRQ_DOCTOS_RQ_LIGAS A
    INNER JOIN QZRQ_DOCTOS_RQ B ON (A.DOCTO_RQ_FTE_ID = B.DOCTO_RQ_ID)
    WHERE A.DOCTO_RQ_DEST_ID = :V_DOCTO_RQ_ID
    INTO :REQ_FOLIO;

    -- "+ 0": found by the folio's index, not by walking the key index.
    IF (REQ_FOLIO IS NOT NULL) THEN
        SELECT FIRST 1 A.FECHA, P.NOMBRE, C.NOMBRE
        FROM QZRQ_DOCTOS_RQ A
        LEFT JOIN QZRQ_PRIORIDADES P ON (A.PRIORIDAD_ID = P.PRIORIDAD_ID)
        LEFT JOIN QZRQ_CLASIF1_ENC C ON (A.CLASIF1_ENC_ID = C.CLASIF1_ENC_ID)
        WHERE A.FOLIO = :REQ_FOLIO AND A.TIPO_DOCTO = 'R'
        ORDER BY A.DOCTO_RQ_ID + 0
        INTO :REQ_FECHA, :REQ_PRIORIDAD, :REQ_CLASIF_ENC;

    SUSPEND;
END
