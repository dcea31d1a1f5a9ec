-- Host documents generated from requisitions (inventory documents, purchase orders), which
-- the related-documents list shows with their cancelled state. Articles, suppliers, their keys
-- and taxes and the inventory concepts are in the files of the catalogues that own them.

CREATE TABLE DOCTOS_IN (
    DOCTO_IN_ID    INTEGER NOT NULL,
    CONCEPTO_IN_ID INTEGER NOT NULL,
    FOLIO          CHAR(9) NOT NULL,
    FECHA          TIMESTAMP,
    ALMACEN_ID     INTEGER,
    DESCRIPCION    VARCHAR(200),
    CANCELADO      CHAR(1),
    CONSTRAINT PK_DOCTOS_IN PRIMARY KEY (DOCTO_IN_ID)
);
CREATE INDEX DOCTOS_IN_FOLIO ON DOCTOS_IN (FOLIO, CONCEPTO_IN_ID);

CREATE TABLE DOCTOS_CM (
    DOCTO_CM_ID  INTEGER NOT NULL,
    TIPO_DOCTO   CHAR(1) NOT NULL,
    FOLIO        CHAR(9) NOT NULL,
    FECHA        DATE,
    ESTATUS      CHAR(1) DEFAULT 'P',
    PROVEEDOR_ID INTEGER,
    ALMACEN_ID   INTEGER,
    DESCRIPCION  VARCHAR(200),
    -- The document's amounts divided by it give local currency (null or 0 counts as 1).
    TIPO_CAMBIO  NUMERIC(18,6) DEFAULT 1,
    CONSTRAINT PK_DOCTOS_CM PRIMARY KEY (DOCTO_CM_ID)
);
CREATE INDEX DOCTOS_CM_FOLIO ON DOCTOS_CM (FOLIO, TIPO_DOCTO);

GRANT SELECT, UPDATE ON DOCTOS_IN TO ROLE USUARIO_CORVANTA;
GRANT SELECT, UPDATE ON DOCTOS_CM TO ROLE USUARIO_CORVANTA;
