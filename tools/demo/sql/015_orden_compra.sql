-- A request for quotation ready to become purchase orders: open, authorised at both header
-- levels (the module's defaults ask for both) and on every line, priced, with articles that
-- carry VAT and three suppliers, so the buyer's "Generar orden de compra" writes three host
-- orders of the series "OC" at once. The demo runs without budget control: its lines are not
-- checked against budget accounts, as the other demo documents. Amounts are what the window
-- computes (VAT 16%). Dated on the day the demo is made, the default range of the windows
-- that list documents by date (the cube, the comparisons, the journal-entry files).

INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, FECHA_ENTREGA, DEPARTAMENTO_ID, REQUISITANTE_ID,
                            PROVEEDOR_ID, CLAVE_PROV, COND_PAGO_ID, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO,
                            DESCRIPCION, TIPO_DOCTO, ESTATUS, PRIORIDAD_ID,
                            NIVEL_AUT_COT, FECHA_AUT_COT, DESCRIP_AUTORIZADO_COT,
                            NIVEL_AUT_COT2, FECHA_AUT_COT2, DESCRIP_AUTORIZADO_COT2,
                            USUARIO_CREADOR, FECHA_Y_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF)
    SELECT 621, 'CCO000003', CURRENT_DATE, CURRENT_DATE + 10, 11, 41, 101, 'PAPCEN', 402, 201, 1, 1,
           'Papelería, mobiliario y material de limpieza, lista para ordenar', 'C', 'N', 52,
           'S', CURRENT_TIMESTAMP, 'AUTORIZADOR', 'S', CURRENT_TIMESTAMP, 'AUTORIZADOR',
           'COMPRADOR', CURRENT_TIMESTAMP, 'AUTORIZADOR', CURRENT_TIMESTAMP FROM RDB$DATABASE;

-- Lines: position, supplier, article, key, text, units, price, discount, amount, tax; each
-- authorised, nothing ordered yet.
INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, PROVEEDOR_ID, ARTICULO_ID,
                                CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV,
                                CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO,
                                IMPORTE_IMPUESTO, IMPORTE_RETENCION, NIVEL_AUT1, FECHA_AUT1, NIVEL_AUT2,
                                NIVEL_AUT3, VAL_VS_PPTOS, FECHA_SOLICITADA, FECHA_ENTREGA,
                                USUARIO_CREADOR, FECHA_HORA_CREACION)
    SELECT 721, 621, 1, 101, 101, 'PAP-101', 'Papel bond carta (paquete 500 hojas)', 20, 0, 0,
           92.5, 0, 1850, 296, 0, 'S', CURRENT_TIMESTAMP, 'N', 'N', 'N',
           CURRENT_DATE, CURRENT_DATE + 10, 'COMPRADOR', CURRENT_TIMESTAMP FROM RDB$DATABASE;
INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, PROVEEDOR_ID, ARTICULO_ID,
                                CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV,
                                CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO,
                                IMPORTE_IMPUESTO, IMPORTE_RETENCION, NIVEL_AUT1, FECHA_AUT1, NIVEL_AUT2,
                                NIVEL_AUT3, VAL_VS_PPTOS, FECHA_SOLICITADA, FECHA_ENTREGA,
                                USUARIO_CREADOR, FECHA_HORA_CREACION)
    SELECT 722, 621, 2, 101, 102, 'TON-001', 'Tóner láser negro', 4, 0, 0,
           1420, 5, 5396, 863.36, 0, 'S', CURRENT_TIMESTAMP, 'N', 'N', 'N',
           CURRENT_DATE, CURRENT_DATE + 10, 'COMPRADOR', CURRENT_TIMESTAMP FROM RDB$DATABASE;
INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, PROVEEDOR_ID, ARTICULO_ID,
                                CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV,
                                CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO,
                                IMPORTE_IMPUESTO, IMPORTE_RETENCION, NIVEL_AUT1, FECHA_AUT1, NIVEL_AUT2,
                                NIVEL_AUT3, VAL_VS_PPTOS, FECHA_SOLICITADA, FECHA_ENTREGA,
                                USUARIO_CREADOR, FECHA_HORA_CREACION)
    SELECT 723, 621, 3, 402, 103, 'MOB-001', 'Silla ergonómica con brazos', 6, 0, 0,
           2290, 0, 13740, 2198.4, 0, 'S', CURRENT_TIMESTAMP, 'N', 'N', 'N',
           CURRENT_DATE, CURRENT_DATE + 10, 'COMPRADOR', CURRENT_TIMESTAMP FROM RDB$DATABASE;
INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, PROVEEDOR_ID, ARTICULO_ID,
                                CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV,
                                CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO,
                                IMPORTE_IMPUESTO, IMPORTE_RETENCION, NIVEL_AUT1, FECHA_AUT1, NIVEL_AUT2,
                                NIVEL_AUT3, VAL_VS_PPTOS, FECHA_SOLICITADA, FECHA_ENTREGA,
                                USUARIO_CREADOR, FECHA_HORA_CREACION)
    SELECT 724, 621, 4, 403, 104, 'LAB-001', 'Guantes de nitrilo (caja 100)', 10, 0, 0,
           175, 0, 1750, 280, 0, 'S', CURRENT_TIMESTAMP, 'N', 'N', 'N',
           CURRENT_DATE, CURRENT_DATE + 10, 'COMPRADOR', CURRENT_TIMESTAMP FROM RDB$DATABASE;

INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR)
    VALUES (821, 621, 'Lugar de entrega', 'Almacén general');
INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR)
    VALUES (822, 621, 'Condiciones especiales', 'Entrega en horario matutino');

-- The next request of the purchasing department's series.
UPDATE QZRQ_DEPARTAMENTOS SET CONSEC_COT = 4 WHERE DEPARTAMENTO_ID = 11;

-- Every authorised request line says who authorised it and when, as the window records it.
UPDATE QZRQ_DOCTOS_RQ_DET SET DESCRIP_AUT1 = 'AUTORIZADOR',
                              FECHA_AUT1 = COALESCE(FECHA_AUT1, CURRENT_TIMESTAMP - 1)
    WHERE NIVEL_AUT1 = 'S' AND DESCRIP_AUT1 IS NULL;
