SET TERM ^ ;
-- What each inventory document supplied to each requisition or request line it issued, in the
-- line's own units: cancelling a document gives back exactly that, to those lines, whatever
-- unit it was issued in and whatever other documents of the same article the lines have.
-- Made when missing, on every conversion and again on a schema that is already current, so a
-- company converted before the table existed gets it too; its documents issued before then
-- have no rows and are given back by article, as before.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'QZRQ_SURTIDO_INVENTARIO')) THEN
    BEGIN
        EXECUTE STATEMENT 'CREATE TABLE QZRQ_SURTIDO_INVENTARIO ('
                          || 'DOCTO_IN_ID INTEGER NOT NULL, '
                          || 'DOCTO_RQ_DET_ID INTEGER NOT NULL, '
                          || 'UNIDADES NUMERIC(18,5) DEFAULT 0 NOT NULL, '
                          || 'CONSTRAINT PK_QZRQ_SURTIDO_INVENTARIO '
                          || 'PRIMARY KEY (DOCTO_IN_ID, DOCTO_RQ_DET_ID))';
        EXECUTE STATEMENT 'GRANT ALL ON QZRQ_SURTIDO_INVENTARIO TO USUARIO_CORVANTA';
    END
END^
SET TERM ; ^
