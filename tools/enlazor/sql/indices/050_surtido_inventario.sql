SET TERM ^ ;
-- What each inventory document supplied to each requisition or request line it issued:
-- UNIDADES in the line's own units, UNIDADES_ALMACEN in the units that left the warehouse
-- (the article's sale unit), exactly as the document issued them. A line's supplied units are
-- derived from the sum of the latter, converted once, so pieces issued in several documents
-- add up to whole boxes again; cancelling a document gives back exactly what it issued, to
-- those lines, whatever unit it was issued in and whatever other documents of the same
-- article the lines have.
-- Made when missing, on every conversion and again on a schema that is already current, so a
-- company converted before the table existed gets it too; its documents issued before then
-- have no rows, and cancelled they give back only what their lines count beyond the recorded
-- documents. A table made before the warehouse units were kept gets the column, empty on its
-- rows; the repair ../reparaciones/010_surtido_inventario.sql then gives them the whole pieces
-- their line units stood for.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'QZRQ_SURTIDO_INVENTARIO')) THEN
    BEGIN
        EXECUTE STATEMENT 'CREATE TABLE QZRQ_SURTIDO_INVENTARIO ('
                          || 'DOCTO_IN_ID INTEGER NOT NULL, '
                          || 'DOCTO_RQ_DET_ID INTEGER NOT NULL, '
                          || 'UNIDADES NUMERIC(18,5) DEFAULT 0 NOT NULL, '
                          || 'UNIDADES_ALMACEN NUMERIC(18,5), '
                          || 'CONSTRAINT PK_QZRQ_SURTIDO_INVENTARIO '
                          || 'PRIMARY KEY (DOCTO_IN_ID, DOCTO_RQ_DET_ID))';
        EXECUTE STATEMENT 'GRANT ALL ON QZRQ_SURTIDO_INVENTARIO TO USUARIO_CORVANTA';
    END
    ELSE IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                         WHERE RDB$RELATION_NAME = 'QZRQ_SURTIDO_INVENTARIO'
                           AND RDB$FIELD_NAME = 'UNIDADES_ALMACEN')) THEN
        EXECUTE STATEMENT 'ALTER TABLE QZRQ_SURTIDO_INVENTARIO '
                          || 'ADD UNIDADES_ALMACEN NUMERIC(18,5)';
END^
-- A line's sum is read by the line.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_SURTIDO_INVENTARIO_IDX_DET')) THEN
        EXECUTE STATEMENT 'CREATE INDEX QZRQ_SURTIDO_INVENTARIO_IDX_DET '
                          || 'ON QZRQ_SURTIDO_INVENTARIO (DOCTO_RQ_DET_ID)';
END^
SET TERM ; ^
