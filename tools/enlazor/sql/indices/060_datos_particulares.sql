SET TERM ^ ;
-- One value row per document and custom field, of requisitions and of requests for quotation.
-- QZRQ_CARGA_DP looks a field's row up before it inserts one, but two workstations opening a
-- document may look at the same moment, so the database keeps them. Made when missing, on
-- every conversion and on a schema already current.
--
-- Copies already stored come from two workstations opening one document at once. Of the
-- copies of a field, a blank copy (null, empty or only blanks) is removed when another copy
-- holds a value, and of copies holding the same value (or all blank) the lowest id stays.
-- Copies holding different values stop the conversion with the server's refusal naming the
-- index and the repeated key (DOCTO_ID, NOMBRE): blank the wrong copy in the document's custom
-- fields, or delete it by DP_REQ_ID or DP_COT_ID, and run the upgrade again.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_DP_REQ_UK_CAMPO')) THEN
    BEGIN
        DELETE FROM QZRQ_DP_REQ A
        WHERE TRIM(COALESCE(A.VALOR, '')) = ''
          AND EXISTS (SELECT 1 FROM QZRQ_DP_REQ B
                      WHERE B.DOCTO_ID IS NOT DISTINCT FROM A.DOCTO_ID
                        AND B.NOMBRE IS NOT DISTINCT FROM A.NOMBRE
                        AND B.DP_REQ_ID <> A.DP_REQ_ID
                        AND TRIM(COALESCE(B.VALOR, '')) <> '');
        DELETE FROM QZRQ_DP_REQ A
        WHERE EXISTS (SELECT 1 FROM QZRQ_DP_REQ B
                      WHERE B.DOCTO_ID IS NOT DISTINCT FROM A.DOCTO_ID
                        AND B.NOMBRE IS NOT DISTINCT FROM A.NOMBRE
                        AND B.DP_REQ_ID < A.DP_REQ_ID
                        AND (B.VALOR = A.VALOR
                             OR (TRIM(COALESCE(B.VALOR, '')) = ''
                                 AND TRIM(COALESCE(A.VALOR, '')) = '')));
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_DP_REQ_UK_CAMPO '
                          || 'ON QZRQ_DP_REQ (DOCTO_ID, NOMBRE)';
    END
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_DP_COT_UK_CAMPO')) THEN
    BEGIN
        DELETE FROM QZRQ_DP_COT A
        WHERE TRIM(COALESCE(A.VALOR, '')) = ''
          AND EXISTS (SELECT 1 FROM QZRQ_DP_COT B
                      WHERE B.DOCTO_ID IS NOT DISTINCT FROM A.DOCTO_ID
                        AND B.NOMBRE IS NOT DISTINCT FROM A.NOMBRE
                        AND B.DP_COT_ID <> A.DP_COT_ID
                        AND TRIM(COALESCE(B.VALOR, '')) <> '');
        DELETE FROM QZRQ_DP_COT A
        WHERE EXISTS (SELECT 1 FROM QZRQ_DP_COT B
                      WHERE B.DOCTO_ID IS NOT DISTINCT FROM A.DOCTO_ID
                        AND B.NOMBRE IS NOT DISTINCT FROM A.NOMBRE
                        AND B.DP_COT_ID < A.DP_COT_ID
                        AND (B.VALOR = A.VALOR
                             OR (TRIM(COALESCE(B.VALOR, '')) = ''
                                 AND TRIM(COALESCE(A.VALOR, '')) = '')));
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_DP_COT_UK_CAMPO '
                          || 'ON QZRQ_DP_COT (DOCTO_ID, NOMBRE)';
    END
END^
SET TERM ; ^
