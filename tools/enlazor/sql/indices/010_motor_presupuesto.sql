SET TERM ^ ;
-- The indexes one budget account's recalculation reads by, made by the module's creation
-- script since it relies on them: a company whose schema an earlier module created lacks
-- them, one created now has them already, so each is made only when it is missing. Runs on
-- every conversion and again on a schema that is already current.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_DOCTOS_COT_LIGAS_DET_IDX5')) THEN
        EXECUTE STATEMENT 'CREATE INDEX QZRQ_DOCTOS_COT_LIGAS_DET_IDX5 '
                          || 'ON QZRQ_DOCTOS_COT_LIGAS_DET (FOLIO_COT, POSICION_COT_FTE)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_MOVIMIENTOS_IDX_FTE')) THEN
        EXECUTE STATEMENT 'CREATE INDEX QZRQ_MOVIMIENTOS_IDX_FTE '
                          || 'ON QZRQ_MOVIMIENTOS (CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, FECHA)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_MOVIMIENTOS_IDX_DEST')) THEN
        EXECUTE STATEMENT 'CREATE INDEX QZRQ_MOVIMIENTOS_IDX_DEST '
                          || 'ON QZRQ_MOVIMIENTOS (CUENTA_DEST_ID, CENTRO_COSTO_DEST_ID, FECHA)';
END^
SET TERM ; ^
