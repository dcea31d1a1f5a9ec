SET TERM ^ ;
-- One row of a year's initial-balance matrix per account and cost centre, and one
-- account-per-line rule per department and per article line. The windows check before they
-- write, but two workstations may check at the same moment, so the database keeps them. Made
-- when missing, on every conversion and on a schema already current.
--
-- Copies already stored come from two workstations preparing one year at once: a copy whose
-- twelve months are all 0 while another copy of the same year, account and cost centre holds
-- amounts is removed, and of copies holding the same amounts the one modified last stays (the
-- lowest id on a tie). Copies holding different amounts stop the conversion with the server's
-- refusal naming the index: set the wrong copy's months to 0 in the year's matrix first. A
-- rule repeated with the same cost centre (or account) keeps its lowest id; a department or
-- article line with two different rules stops the conversion the same way, to be corrected in
-- the rules editor first.
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_PERIODOS_UK_CTA')) THEN
    BEGIN
        DELETE FROM QZRQ_PERIODOS A
        WHERE COALESCE(A.ENERO, 0) = 0 AND COALESCE(A.FEBRERO, 0) = 0
          AND COALESCE(A.MARZO, 0) = 0 AND COALESCE(A.ABRIL, 0) = 0
          AND COALESCE(A.MAYO, 0) = 0 AND COALESCE(A.JUNIO, 0) = 0
          AND COALESCE(A.JULIO, 0) = 0 AND COALESCE(A.AGOSTO, 0) = 0
          AND COALESCE(A.SEPTIEMBRE, 0) = 0 AND COALESCE(A.OCTUBRE, 0) = 0
          AND COALESCE(A.NOVIEMBRE, 0) = 0 AND COALESCE(A.DICIEMBRE, 0) = 0
          AND EXISTS (
              SELECT 1 FROM QZRQ_PERIODOS B
              WHERE B.ANO = A.ANO AND B.CUENTA_ID = A.CUENTA_ID
                AND B.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID AND B.PERIODO_ID <> A.PERIODO_ID
                AND (COALESCE(B.ENERO, 0) <> 0 OR COALESCE(B.FEBRERO, 0) <> 0
                     OR COALESCE(B.MARZO, 0) <> 0 OR COALESCE(B.ABRIL, 0) <> 0
                     OR COALESCE(B.MAYO, 0) <> 0 OR COALESCE(B.JUNIO, 0) <> 0
                     OR COALESCE(B.JULIO, 0) <> 0 OR COALESCE(B.AGOSTO, 0) <> 0
                     OR COALESCE(B.SEPTIEMBRE, 0) <> 0 OR COALESCE(B.OCTUBRE, 0) <> 0
                     OR COALESCE(B.NOVIEMBRE, 0) <> 0 OR COALESCE(B.DICIEMBRE, 0) <> 0));
        DELETE FROM QZRQ_PERIODOS A
        WHERE EXISTS (
            SELECT 1 FROM QZRQ_PERIODOS B
            WHERE B.ANO = A.ANO AND B.CUENTA_ID = A.CUENTA_ID
              AND B.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID AND B.PERIODO_ID <> A.PERIODO_ID
              AND COALESCE(B.ENERO, 0) = COALESCE(A.ENERO, 0)
              AND COALESCE(B.FEBRERO, 0) = COALESCE(A.FEBRERO, 0)
              AND COALESCE(B.MARZO, 0) = COALESCE(A.MARZO, 0)
              AND COALESCE(B.ABRIL, 0) = COALESCE(A.ABRIL, 0)
              AND COALESCE(B.MAYO, 0) = COALESCE(A.MAYO, 0)
              AND COALESCE(B.JUNIO, 0) = COALESCE(A.JUNIO, 0)
              AND COALESCE(B.JULIO, 0) = COALESCE(A.JULIO, 0)
              AND COALESCE(B.AGOSTO, 0) = COALESCE(A.AGOSTO, 0)
              AND COALESCE(B.SEPTIEMBRE, 0) = COALESCE(A.SEPTIEMBRE, 0)
              AND COALESCE(B.OCTUBRE, 0) = COALESCE(A.OCTUBRE, 0)
              AND COALESCE(B.NOVIEMBRE, 0) = COALESCE(A.NOVIEMBRE, 0)
              AND COALESCE(B.DICIEMBRE, 0) = COALESCE(A.DICIEMBRE, 0)
              AND (COALESCE(B.FECHA_HORA_ULT_MODIF, TIMESTAMP '1900-01-01 00:00:00')
                       > COALESCE(A.FECHA_HORA_ULT_MODIF, TIMESTAMP '1900-01-01 00:00:00')
                   OR (COALESCE(B.FECHA_HORA_ULT_MODIF, TIMESTAMP '1900-01-01 00:00:00')
                           = COALESCE(A.FECHA_HORA_ULT_MODIF, TIMESTAMP '1900-01-01 00:00:00')
                       AND B.PERIODO_ID < A.PERIODO_ID)));
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_PERIODOS_UK_CTA '
                          || 'ON QZRQ_PERIODOS (ANO, CUENTA_ID, CENTRO_COSTO_ID)';
    END
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_CUENTAS_LINEAS_UK_DEPTO')
        OR NOT EXISTS (SELECT 1 FROM RDB$INDICES
                       WHERE RDB$INDEX_NAME = 'QZRQ_CUENTAS_LINEAS_UK_LINEA')) THEN
        DELETE FROM QZRQ_CUENTAS_LINEAS A
        WHERE (A.DEPARTAMENTO_ID IS NOT NULL OR A.LINEA_ARTICULO_ID IS NOT NULL)
          AND EXISTS (SELECT 1 FROM QZRQ_CUENTAS_LINEAS B
                      WHERE B.CUENTA_LINEA_ID < A.CUENTA_LINEA_ID
                        AND B.TIPO IS NOT DISTINCT FROM A.TIPO
                        AND B.DEPARTAMENTO_ID IS NOT DISTINCT FROM A.DEPARTAMENTO_ID
                        AND B.CENTRO_COSTO_ID IS NOT DISTINCT FROM A.CENTRO_COSTO_ID
                        AND B.LINEA_ARTICULO_ID IS NOT DISTINCT FROM A.LINEA_ARTICULO_ID
                        AND B.CUENTA_ID IS NOT DISTINCT FROM A.CUENTA_ID);
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_CUENTAS_LINEAS_UK_DEPTO')) THEN
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_CUENTAS_LINEAS_UK_DEPTO '
                          || 'ON QZRQ_CUENTAS_LINEAS (DEPARTAMENTO_ID)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'QZRQ_CUENTAS_LINEAS_UK_LINEA')) THEN
        EXECUTE STATEMENT 'CREATE UNIQUE INDEX QZRQ_CUENTAS_LINEAS_UK_LINEA '
                          || 'ON QZRQ_CUENTAS_LINEAS (LINEA_ARTICULO_ID)';
END^
SET TERM ; ^
