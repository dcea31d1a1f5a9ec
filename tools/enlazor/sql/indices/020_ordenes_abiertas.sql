SET TERM ^ ;
-- One open order per folio and per supplier and article: the open-order window checks both
-- before it stores a row, but two workstations may check at the same moment, so the database
-- keeps them. The general row (id 1) has neither folio nor pair, and nulls never collide. Made
-- when missing, on every conversion and on a schema already current; a company that already
-- holds a repeated folio or pair stops the conversion with the server's refusal naming the
-- index, to be corrected in the open-order window first.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_ORDENES_ABIERTAS_UK_FOLIO')) THEN
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_ORDENES_ABIERTAS_UK_FOLIO '
                          || 'ON QZRQ_ORDENES_ABIERTAS (FOLIO)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_ORDENES_ABIERTAS_UK_PAR')) THEN
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_ORDENES_ABIERTAS_UK_PAR '
                          || 'ON QZRQ_ORDENES_ABIERTAS (PROVEEDOR_ID, ARTICULO_ID)';
END^
SET TERM ; ^
