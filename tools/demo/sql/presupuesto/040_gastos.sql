-- Host payables charges of this year that reached no request for quotation, for the budget
-- officer's "Registro y autorización de gastos": a purchase of cleaning supplies for
-- maintenance (its charge, born of the purchase, and the payment that settled it) and a
-- service charge entered directly in payables. Both are dated on the day the demo is made,
-- the window's default range. Amounts are what the host computes (VAT 16%). Ids are given by
-- hand, far below where the host's generators start.

-- The payables concepts: the expense dialog offers the charge concepts (nature "C"); the
-- payment concept carries the account its fiscal entry credits.
INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA, DESCRIPCION_POLIZA, TIPO_POLIZA)
    VALUES (951, 'Compra', 'C', 'Compra a proveedor', 'D');
INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA, DESCRIPCION_POLIZA, TIPO_POLIZA)
    VALUES (952, 'Servicios', 'C', 'Servicio de proveedor', 'D');
INSERT INTO CONCEPTOS_CP (CONCEPTO_CP_ID, NOMBRE, NATURALEZA, DESCRIPCION_POLIZA, TIPO_POLIZA,
                          CUENTA_CONTABLE, CREAR_POLIZAS)
    VALUES (953, 'Pago a proveedor', 'R', 'Pago a proveedor', 'E', '1102-01', 'S');

-- The purchase: paper and toner for maintenance's office, bought from Papelería del Centro.
INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS, PROVEEDOR_ID, ALMACEN_ID,
                       DESCRIPCION, TIPO_CAMBIO, MONEDA_ID, IMPORTE_NETO, TOTAL_IMPUESTOS, APLICADO)
    VALUES (961, 'C', 'CM0000001', CURRENT_DATE, 'N', 101, 202,
            'Papel y tóner para la oficina de mantenimiento', 1, 1, 2345, 375.2, 'S');
INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, CLAVE_ARTICULO,
                           UNIDADES, PRECIO_UNITARIO, PRECIO_TOTAL_NETO)
    VALUES (962, 961, 1, 101, 'PAP-101', 10, 92.5, 925);
INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, CLAVE_ARTICULO,
                           UNIDADES, PRECIO_UNITARIO, PRECIO_TOTAL_NETO)
    VALUES (963, 961, 2, 102, 'TON-001', 1, 1420, 1420);
INSERT INTO IMPUESTOS_DOCTOS_CM (IMPUESTO_DOCTO_CM_ID, DOCTO_CM_ID, IMPUESTO_ID, IMPORTE_IMPUESTO)
    VALUES (964, 961, 1, 375.2);

-- Its charge in payables, with the purchase's folio, and the link the host keeps between them.
INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,
                       PROVEEDOR_ID, DESCRIPCION, CANCELADO, APLICADO, CONTABILIZADO)
    VALUES (971, 951, 'CM0000001', 'C', CURRENT_DATE, 101,
            'Papel y tóner para la oficina de mantenimiento', 'N', 'S', 'N');
INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE,
                                IMPORTE, IMPUESTO, IVA_RETENIDO, ISR_RETENIDO, DSCTO_PPAG)
    VALUES (972, 971, 971, 'C', 2345, 375.2, 0, 0, 0);
INSERT INTO IMPORTES_DOCTOS_CP_IMPTOS (IMPTE_DOCTO_CP_IMPTO_ID, IMPTE_DOCTO_CP_ID, IMPUESTO_ID,
                                       IMPORTE)
    VALUES (973, 972, 1, 375.2);
INSERT INTO DOCTOS_ENTRE_SIS (DOCTO_ENTRE_SIS_ID, CLAVE_SIS_FTE, DOCTO_FTE_ID, CLAVE_SIS_DEST,
                              DOCTO_DEST_ID, TIPO_DOCTO)
    VALUES (974, 'CM', 961, 'CP', 971, 'C');

-- The payment of the whole charge.
INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,
                       PROVEEDOR_ID, DESCRIPCION, CANCELADO, APLICADO, CONTABILIZADO)
    VALUES (975, 953, 'PAG000001', 'R', CURRENT_DATE, 101, 'Pago de la compra CM0000001', 'N',
            'S', 'N');
INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE,
                                IMPORTE, IMPUESTO, IVA_RETENIDO, ISR_RETENIDO, DSCTO_PPAG)
    VALUES (976, 975, 971, 'R', 2345, 375.2, 0, 0, 0);

-- A service charge entered directly in payables: no purchase behind it.
INSERT INTO DOCTOS_CP (DOCTO_CP_ID, CONCEPTO_CP_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,
                       PROVEEDOR_ID, DESCRIPCION, CANCELADO, APLICADO, CONTABILIZADO)
    VALUES (981, 952, 'SER000041', 'C', CURRENT_DATE, 102,
            'Mantenimiento del aire acondicionado de la dirección', 'N', 'S', 'N');
INSERT INTO IMPORTES_DOCTOS_CP (IMPTE_DOCTO_CP_ID, DOCTO_CP_ID, DOCTO_CP_ACR_ID, TIPO_IMPTE,
                                IMPORTE, IMPUESTO, IVA_RETENIDO, ISR_RETENIDO, DSCTO_PPAG)
    VALUES (982, 981, 981, 'C', 3500, 560, 0, 0, 0);
