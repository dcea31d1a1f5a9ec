-- Gives a document one value row per custom field defined for its type ('C' requests for
-- quotation, 'R' requisitions), leaving the rows it already has as they are, so it can run on
-- every opening of the document. Value rows whose definition was deleted are kept.
CREATE PROCEDURE QZRQ_CARGA_DP (
    DOCTO_ID INTEGER,
    TIPO_DOCTO VARCHAR(1))
AS
DECLARE VARIABLE V_NOMBRE VARCHAR(200);
BEGIN
    IF (TIPO_DOCTO = 'C') THEN
    BEGIN
        FOR SELECT NOMBRE FROM QZRQ_LIBRES_COT INTO :V_NOMBRE DO
        BEGIN
            IF (NOT EXISTS (SELECT 1 FROM QZRQ_DP_COT
                            WHERE DOCTO_ID = :DOCTO_ID AND NOMBRE = :V_NOMBRE)) THEN
                INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE)
                VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
        END
    END
    ELSE IF (TIPO_DOCTO = 'R') THEN
    BEGIN
        FOR SELECT NOMBRE FROM QZRQ_LIBRES_REQ INTO :V_NOMBRE DO
        BEGIN
            IF (NOT EXISTS (SELECT 1 FROM QZRQ_DP_REQ
                            WHERE DOCTO_ID = :DOCTO_ID AND NOMBRE = :V_NOMBRE)) THEN
                INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE)
                VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
        END
    END
END
