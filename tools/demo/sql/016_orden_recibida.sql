-- The closed request CMA000001 (maintenance's gloves and duct cleaning) went the whole way:
-- authorised at both levels and on each line, ordered whole to its supplier with the host
-- order OCA000001 (series "OCA", so the buyer's own orders still start at OC0000001), and its
-- gloves received today with the host receipt REC000001; the service is still to be done.
-- So the date comparison of requests, the follow-up of a request and the later budget stages
-- have a document chain to show on the day the demo is made. Ids are given by hand, far below
-- where the host's generators start.

UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT_COT = 'S', FECHA_AUT_COT = CURRENT_TIMESTAMP,
                          DESCRIP_AUTORIZADO_COT = 'AUTORIZADOR', NIVEL_AUT_COT2 = 'S',
                          FECHA_AUT_COT2 = CURRENT_TIMESTAMP,
                          DESCRIP_AUTORIZADO_COT2 = 'AUTORIZADOR'
    WHERE DOCTO_RQ_ID = 8003;
UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S', FECHA_AUT1 = CURRENT_TIMESTAMP,
                              DESCRIP_AUT1 = 'AUTORIZADOR', TIPO_AUT = 'N',
                              CANTIDAD_COT_DEV = CANTIDAD
    WHERE DOCTO_RQ_ID = 8003;

-- The order: both lines, as the order generation writes them.
INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, SUBTIPO_DOCTO, FOLIO, FECHA, ESTATUS, PROVEEDOR_ID,
                       CLAVE_PROV, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, COND_PAGO_ID,
                       FECHA_ENTREGA, DESCRIPCION, IMPORTE_NETO, TOTAL_IMPUESTOS,
                       SISTEMA_ORIGEN, APLICADO)
    SELECT 911, 'O', 'N', 'OCA000001', CURRENT_DATE, 'P', 403, 'SUMMED', 202, 1, 1, 402,
           CURRENT_DATE + 5, 'Material de limpieza y servicio de ductos', 6100, 576, 'CM', 'S'
    FROM RDB$DATABASE;
INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, CLAVE_ARTICULO,
                           UNIDADES, UNIDADES_REC_DEV, PRECIO_UNITARIO, PRECIO_TOTAL_NETO)
    VALUES (912, 911, 1, 104, 'LAB-001', 20, 20, 180, 3600);
INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, UNIDADES, UNIDADES_REC_DEV,
                           PRECIO_UNITARIO, PRECIO_TOTAL_NETO)
    VALUES (913, 911, 2, 1, 0, 2500, 2500);
INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST)
    VALUES (914, 'CMA000001', 'OCA000001');
INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT,
                                       POSICION_COT_FTE, POSICION_OCM_DEST)
    VALUES (915, 'OCA000001', 'CMA000001', 1, 1);
INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT,
                                       POSICION_COT_FTE, POSICION_OCM_DEST)
    VALUES (916, 'OCA000001', 'CMA000001', 2, 2);

-- The receipt of the gloves, linked to the order and to its line.
INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, PROVEEDOR_ID, CLAVE_PROV,
                       ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, DESCRIPCION, IMPORTE_NETO,
                       TOTAL_IMPUESTOS, APLICADO)
    VALUES (921, 'R', 'REC000001', CURRENT_DATE, 'P', 403, 'SUMMED', 202, 1, 1,
            'Recepción de guantes de nitrilo', 3600, 576, 'S');
INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, CLAVE_ARTICULO,
                           UNIDADES, PRECIO_UNITARIO, PRECIO_TOTAL_NETO)
    VALUES (922, 921, 1, 104, 'LAB-001', 20, 180, 3600);
INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID)
    VALUES (923, 911, 921);
INSERT INTO DOCTOS_CM_LIGAS_DET (DOCTO_CM_LIGA_DET_ID, DOCTO_CM_LIGA_ID, DOCTO_CM_DET_FTE_ID,
                                 DOCTO_CM_DET_DEST_ID)
    VALUES (924, 923, 912, 922);

-- The next folios of the host series used.
UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = 2 WHERE TIPO_DOCTO = 'O' AND SERIE = 'OCA';
UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = 2 WHERE TIPO_DOCTO = 'R' AND SERIE = 'REC';
