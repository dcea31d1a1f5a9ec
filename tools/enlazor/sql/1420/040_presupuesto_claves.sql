-- Keys the budget engine relies on. One closing snapshot per budget account and month: a
-- second row would make every opening-balance read of the month after fail. The indexes let
-- one account's recalculation reach its own lines, expenses and matrix rows directly instead
-- of reading every document of the company.

CREATE UNIQUE INDEX QZRQ_CUENTAS_CO_INI_PER_UK1
    ON QZRQ_CUENTAS_CO_INI_PER (CUENTA_ID, CENTRO_COSTO_ID, ANNO, MES);

CREATE INDEX QZRQ_DOCTOS_RQ_DET_IDX_CTA ON QZRQ_DOCTOS_RQ_DET (CUENTA_ID, CENTRO_COSTO_ID);
CREATE INDEX QZRQ_CARGOS_ADICIONALES_IDX_CTA
    ON QZRQ_CARGOS_ADICIONALES (CUENTA_ID, CENTRO_COSTO_ID);
CREATE INDEX QZRQ_PERIODOS_IDX_CTA ON QZRQ_PERIODOS (CUENTA_ID, CENTRO_COSTO_ID, ANO);
CREATE INDEX QZRQ_CUENTAS_CO_ACUM_IDX_MES ON QZRQ_CUENTAS_CO_ACUM (ANNO, MES);
