-- Gives a document one value row per custom field defined for its type ('C' requests for
-- quotation, 'R' requisitions), leaving the rows it already has as they are, so it can run on
-- every opening of the document. Value rows whose definition was deleted are kept.
--
-- A document has one row per field, whoever opens it and whenever (the upgrade program makes
-- the unique keys on DOCTO_ID, NOMBRE). Two workstations may open a stored document at the same
-- moment, and a window keeps its transaction open for as long as it shows the document, so the
-- rows of a stored document are inserted and committed at once, in a transaction of their own:
-- the next opening finds them whatever the first window does later. An empty row commits
-- nothing anyone typed, and the values are still written in the window's transaction. A row
-- another workstation inserted between this look-up and this insert (committed or about to be)
-- is that document's row: this one is not inserted, and the opening goes on without it until
-- it is read again. A document the caller's transaction has not stored yet (a new one) gets its
-- rows in that transaction, so they go with it if it is never saved; nobody else can open it.
CREATE PROCEDURE QZRQ_CARGA_DP (
    DOCTO_ID INTEGER,
    TIPO_DOCTO VARCHAR(1))
AS
DECLARE VARIABLE V_NOMBRE VARCHAR(200);
DECLARE VARIABLE V_GUARDADO SMALLINT = 0;
BEGIN
    IF (TIPO_DOCTO IS DISTINCT FROM 'C' AND TIPO_DOCTO IS DISTINCT FROM 'R') THEN
        EXIT;
    IN AUTONOMOUS TRANSACTION DO
        IF (EXISTS (SELECT 1 FROM QZRQ_DOCTOS_RQ D WHERE D.DOCTO_RQ_ID = :DOCTO_ID)) THEN
            V_GUARDADO = 1;
    IF (TIPO_DOCTO = 'C') THEN
    BEGIN
        FOR SELECT NOMBRE FROM QZRQ_LIBRES_COT INTO :V_NOMBRE DO
        BEGIN
            IF (NOT EXISTS (SELECT 1 FROM QZRQ_DP_COT
                            WHERE DOCTO_ID = :DOCTO_ID AND NOMBRE = :V_NOMBRE)) THEN
            BEGIN
                IF (V_GUARDADO = 1) THEN
                    IN AUTONOMOUS TRANSACTION DO
                        INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE)
                        VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
                ELSE
                    INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE)
                    VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
                WHEN GDSCODE no_dup, GDSCODE unique_key_violation DO
                    V_NOMBRE = NULL;
            END
        END
    END
    ELSE
    BEGIN
        FOR SELECT NOMBRE FROM QZRQ_LIBRES_REQ INTO :V_NOMBRE DO
        BEGIN
            IF (NOT EXISTS (SELECT 1 FROM QZRQ_DP_REQ
                            WHERE DOCTO_ID = :DOCTO_ID AND NOMBRE = :V_NOMBRE)) THEN
            BEGIN
                IF (V_GUARDADO = 1) THEN
                    IN AUTONOMOUS TRANSACTION DO
                        INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE)
                        VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
                ELSE
                    INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE)
                    VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE);
                WHEN GDSCODE no_dup, GDSCODE unique_key_violation DO
                    V_NOMBRE = NULL;
            END
        END
    END
END
