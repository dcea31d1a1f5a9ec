-- A payment applied to a charge queues the purchase orders behind the charge's purchase
-- (directly or through a receipt) for a later budget recalculation; nothing is recomputed
-- inside the host's payment transaction.
CREATE TRIGGER QZRQ_IMP_DOCTOS_CP_AI0 FOR IMPORTES_DOCTOS_CP
ACTIVE AFTER INSERT POSITION 0
AS
DECLARE VARIABLE COMPRA_ID INTEGER;
DECLARE VARIABLE FUENTE_ID INTEGER;
DECLARE VARIABLE TIPO      CHAR(1);
DECLARE VARIABLE ORDEN_ID  INTEGER;
BEGIN
    IF (COALESCE(NEW.DOCTO_CP_ACR_ID, 0) <= 0) THEN
        EXIT;
    FOR SELECT E.DOCTO_FTE_ID FROM DOCTOS_ENTRE_SIS E
        WHERE E.DOCTO_DEST_ID = NEW.DOCTO_CP_ACR_ID AND E.CLAVE_SIS_DEST = 'CP'
        INTO :COMPRA_ID
    DO
        FOR SELECT L.DOCTO_CM_FTE_ID, D.TIPO_DOCTO FROM DOCTOS_CM_LIGAS L
            JOIN DOCTOS_CM D ON (D.DOCTO_CM_ID = L.DOCTO_CM_FTE_ID)
            WHERE L.DOCTO_CM_DEST_ID = :COMPRA_ID
            INTO :FUENTE_ID, :TIPO
        DO
        BEGIN
            IF (TIPO = 'R') THEN
            BEGIN
                FOR SELECT L.DOCTO_CM_FTE_ID, D.TIPO_DOCTO FROM DOCTOS_CM_LIGAS L
                    JOIN DOCTOS_CM D ON (D.DOCTO_CM_ID = L.DOCTO_CM_FTE_ID)
                    WHERE L.DOCTO_CM_DEST_ID = :FUENTE_ID AND D.TIPO_DOCTO = 'O'
                    INTO :ORDEN_ID, :TIPO
                DO
                    IF (NOT EXISTS (SELECT 1 FROM QZRQ_RECEPCIONES_PENDIENTES P
                                    WHERE P.DOCTO_CM_ID = :ORDEN_ID)) THEN
                        INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (:ORDEN_ID);
            END
            ELSE IF (TIPO = 'O') THEN
                IF (NOT EXISTS (SELECT 1 FROM QZRQ_RECEPCIONES_PENDIENTES P
                                WHERE P.DOCTO_CM_ID = :FUENTE_ID)) THEN
                    INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (:FUENTE_ID);
        END
END
