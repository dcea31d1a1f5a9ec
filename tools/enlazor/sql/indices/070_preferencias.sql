SET TERM ^ ;
-- One row per preference name. Every writer looks a name up before it inserts it, but two
-- workstations may look at the same moment (two administrators opening the preferences of a
-- company that lacks a key), so the database keeps them. Made when missing, on every
-- conversion and on a schema already current.
--
-- Of the copies of a name, a blank copy (null, empty or only blanks) is removed when another
-- copy holds a value, and of copies holding the same value (or all blank) the lowest id stays.
-- Copies holding different values stop the conversion with the server's refusal naming the
-- index and the repeated name: set the preference again in the program (a save writes every
-- copy of a name) or delete the wrong copy by ELEMENTO_ID, and run the upgrade again.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_PREFER_MOD_UK_NOMBRE')) THEN
    BEGIN
        DELETE FROM QZRQ_PREFER_MOD A
        WHERE TRIM(COALESCE(A.VALOR, '')) = ''
          AND EXISTS (SELECT 1 FROM QZRQ_PREFER_MOD B
                      WHERE B.NOMBRE = A.NOMBRE AND B.ELEMENTO_ID <> A.ELEMENTO_ID
                        AND TRIM(COALESCE(B.VALOR, '')) <> '');
        DELETE FROM QZRQ_PREFER_MOD A
        WHERE EXISTS (SELECT 1 FROM QZRQ_PREFER_MOD B
                      WHERE B.NOMBRE = A.NOMBRE AND B.ELEMENTO_ID < A.ELEMENTO_ID
                        AND (B.VALOR = A.VALOR
                             OR (TRIM(COALESCE(B.VALOR, '')) = ''
                                 AND TRIM(COALESCE(A.VALOR, '')) = '')));
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_PREFER_MOD_UK_NOMBRE '
                          || 'ON QZRQ_PREFER_MOD (NOMBRE)';
    END
END^
SET TERM ; ^
