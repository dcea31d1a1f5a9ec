-- Request lines charged to budget accounts: purchasing's stationery, supplies and services
-- to its own cost centre, furniture to its furniture account, maintenance's lines to its
-- centre. The request ready to order (CCO000003) has every line validated against the budget,
-- so its amounts are committed and the buyer can order it here too, and so has the request
-- already ordered and partly received (CMA000001); the others wait for the budget officer's
-- validation on their "Control Presupuestal" page.
UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = 202, CENTRO_COSTO_ID = 2021
    WHERE DOCTO_RQ_ID IN (621, 8001) AND CLAVE_ARTICULO <> 'MOB-001';
UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = 204, CENTRO_COSTO_ID = 2021 WHERE DOCTO_RQ_ID = 8002;
UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = 204, CENTRO_COSTO_ID = 2021
    WHERE DOCTO_RQ_ID = 621 AND CLAVE_ARTICULO = 'MOB-001';
UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = 202, CENTRO_COSTO_ID = 2022
    WHERE DOCTO_RQ_ID IN (8003, 8005);
UPDATE QZRQ_DOCTOS_RQ_DET SET VAL_VS_PPTOS = 'S' WHERE DOCTO_RQ_ID IN (621, 8003);

-- CCO000001's lines are already authorised by the authoriser (keeping their accounts), so its
-- "Control Presupuestal" page lists them for the budget officer to validate against the
-- budget; its header still waits for its two levels.
UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S', FECHA_AUT1 = CURRENT_TIMESTAMP,
                              DESCRIP_AUT1 = 'AUTORIZADOR', TIPO_AUT = 'N'
    WHERE DOCTO_RQ_ID = 8001;
