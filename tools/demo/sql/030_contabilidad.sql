-- The host's accounting data the journal-entry files read, in both companies: the secondary
-- key of each currency (the local one heads every entry), the keys of the accounting
-- departments (each line's department, through the cost centres), the company's payables
-- account, the purchases account of the articles and the purchase account and kind of the
-- taxes (the fiscal purchase and payment entries). Account numbers follow the host's chart:
-- 1180 creditable taxes, 2110 suppliers, 2160 taxes withheld, 5000 expenses.

INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE)
    VALUES (901, 'MONEDAS', 1, 'MXN');
INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE)
    VALUES (902, 'MONEDAS', 2, 'USD');

UPDATE DEPTOS_CO SET CLAVE = 'ADM' WHERE DEPTO_CO_ID = 301;
UPDATE DEPTOS_CO SET CLAVE = 'OPE' WHERE DEPTO_CO_ID = 302;

INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (6, 'CUENTA_CXP', '2110-01');

-- Furniture and computers are bought into their own account; everything else is supplies.
UPDATE ARTICULOS SET CUENTA_COMPRAS = '5000-03' WHERE ARTICULO_ID IN (103, 1006, 1007);
UPDATE ARTICULOS SET CUENTA_COMPRAS = '5000-01' WHERE CUENTA_COMPRAS IS NULL;

-- Kind 46: value added tax paid (charged), 47: other taxes paid (charged), 44: tax withheld
-- (credited).
UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = '1180-01', TIPO_IMPTO_ID = 46
    WHERE IMPUESTO_ID IN (1, 311, 312);
UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = '1180-02', TIPO_IMPTO_ID = 47 WHERE IMPUESTO_ID = 313;
UPDATE IMPUESTOS SET CUENTA_EN_COMPRAS = '2160-01', TIPO_IMPTO_ID = 44 WHERE IMPUESTO_ID = 399;
