-- The rows of the requisition ('R') and request-for-quotation ('C') lists of the module
-- window, with every filter applied on the server.
--   DEPTO    the requester's department name, or '%' for every department;
--   USUARIO  the creator's user name, or '%' for every user;
--   ESTATUS  'N', 'A', 'C' or '%' (a LIKE pattern on the document's status).
-- Department and user are compared whole (letter case aside), not as LIKE patterns: a name
-- holding "_" or "%" must not stand for other names.
CREATE PROCEDURE QZRQ_GET_DOCTOS (
    DEPTO         VARCHAR(50) NOT NULL,
    USUARIO       VARCHAR(31) NOT NULL,
    FECHA_INICIAL DATE,
    ESTATUS       CHAR(1),
    FECHA_FINAL   DATE,
    TIPO_DOC      CHAR(1))
RETURNS (
    DOCTO_RQ_ID           INTEGER,
    FECHA                 DATE,
    FOLIO                 CHAR(9),
    TIPO_DOCTO            CHAR(1),
    REQUISITANTE_ID       INTEGER,
    FECHA_AUT1            TIMESTAMP,
    NIVEL_AUT1            CHAR(1),
    FECHA_AUT2            TIMESTAMP,
    NIVEL_AUT2            CHAR(1),
    FECHA_AUT3            TIMESTAMP,
    NIVEL_AUT3            CHAR(1),
    TIPO_AUT              DATE,
    COND_PAGO_ID          INTEGER,
    ESTATUS1              VARCHAR(50),
    USUARIO_CREADOR       VARCHAR(31),
    FECHA_Y_HORA_CREACION TIMESTAMP,
    USUARIO_ULT_MODIF     VARCHAR(31),
    FECHA_HORA_ULT_MODIF  TIMESTAMP,
    NOMBRE                VARCHAR(50),
    DESCRIP_SOLICITADO    VARCHAR(100),
    DESCRIP_AUTORIZADO    VARCHAR(100),
    DESCRIPCION           VARCHAR(500),
    DEPARTAMENTO          VARCHAR(50),
    CLASIF1_ENC           VARCHAR(50),
    PRIORIDAD             VARCHAR(20),
    DOCTO_REL             CHAR(1),
    REQ_FOLIO             VARCHAR(9),
    NIVEL_AUT_COT         CHAR(1),
    NIVEL_AUT_COT2        CHAR(1),
    PROVEEDOR             VARCHAR(200))
AS
DECLARE VARIABLE V_ESTATUS    CHAR(1);
DECLARE VARIABLE V_FOLIO_OCM  CHAR(9);
DECLARE VARIABLE V_FOLIO_IN   CHAR(9);
DECLARE VARIABLE V_DESTINO_ID INTEGER;
BEGIN
    FOR SELECT A.DOCTO_RQ_ID, A.FECHA, A.FOLIO, A.TIPO_DOCTO, A.REQUISITANTE_ID,
               A.FECHA_AUT1, A.NIVEL_AUT1, A.FECHA_AUT2, A.NIVEL_AUT2, A.FECHA_AUT3,
               A.NIVEL_AUT3, A.TIPO_AUT, A.COND_PAGO_ID, A.ESTATUS, A.USUARIO_CREADOR,
               A.FECHA_Y_HORA_CREACION, A.USUARIO_ULT_MODIF, A.FECHA_HORA_ULT_MODIF,
               B.NOMBRE, A.DESCRIP_SOLICITADO, A.DESCRIP_AUTORIZADO, A.DESCRIPCION,
               DEP.NOMBRE, C.NOMBRE, D.NOMBRE, A.NIVEL_AUT_COT, A.NIVEL_AUT_COT2, E.NOMBRE
        FROM QZRQ_DOCTOS_RQ A
        INNER JOIN QZRQ_REQUISITANTES B ON (A.REQUISITANTE_ID = B.REQUISITANTE_ID)
        LEFT JOIN QZRQ_DEPARTAMENTOS DEP ON (B.DEPARTAMENTO_ID = DEP.DEPARTAMENTO_ID)
        LEFT JOIN QZRQ_CLASIF1_ENC C ON (A.CLASIF1_ENC_ID = C.CLASIF1_ENC_ID)
        LEFT JOIN QZRQ_PRIORIDADES D ON (A.PRIORIDAD_ID = D.PRIORIDAD_ID)
        LEFT JOIN PROVEEDORES E ON (A.PROVEEDOR_ID = E.PROVEEDOR_ID)
        WHERE A.TIPO_DOCTO = :TIPO_DOC
          AND (:DEPTO = '%' OR UPPER(DEP.NOMBRE) = UPPER(:DEPTO))
          AND (:USUARIO = '%' OR UPPER(A.USUARIO_CREADOR) = UPPER(:USUARIO))
          AND A.ESTATUS LIKE :ESTATUS
          AND A.FECHA BETWEEN :FECHA_INICIAL AND :FECHA_FINAL
        INTO :DOCTO_RQ_ID, :FECHA, :FOLIO, :TIPO_DOCTO, :REQUISITANTE_ID,
             :FECHA_AUT1, :NIVEL_AUT1, :FECHA_AUT2, :NIVEL_AUT2, :FECHA_AUT3,
             :NIVEL_AUT3, :TIPO_AUT, :COND_PAGO_ID, :V_ESTATUS, :USUARIO_CREADOR,
             :FECHA_Y_HORA_CREACION, :USUARIO_ULT_MODIF, :FECHA_HORA_ULT_MODIF,
             :NOMBRE, :DESCRIP_SOLICITADO, :DESCRIP_AUTORIZADO, :DESCRIPCION,
             :DEPARTAMENTO, :CLASIF1_ENC, :PRIORIDAD, :NIVEL_AUT_COT, :NIVEL_AUT_COT2, :PROVEEDOR
    DO
    BEGIN
        IF (V_ESTATUS = 'N') THEN
            ESTATUS1 = 'Normal';
        ELSE IF (V_ESTATUS = 'C') THEN
            ESTATUS1 = 'Cancelada';
        ELSE
            ESTATUS1 = 'Cerrada';

        REQ_FOLIO = '';
        V_FOLIO_OCM = '';
        V_FOLIO_IN = '';
        V_DESTINO_ID = 0;
        IF (TIPO_DOC = 'C') THEN
        BEGIN
            -- The purchase order or inventory document generated from the request. The first
            -- link is taken in key order; sorting on an expression ("+ 0") lets the server find
            -- the request's few links by the folio's index instead of walking every link.
            SELECT FIRST 1 COALESCE(L.FOLIO_OCM_DEST, ''), COALESCE(L.FOLIO_IN_DEST, '')
            FROM QZRQ_DOCTOS_COT_LIGAS L
            WHERE L.FOLIO_COT_FTE = :FOLIO
            ORDER BY L.DOCTO_COT_LIGA_ID + 0
            INTO :V_FOLIO_OCM, :V_FOLIO_IN;

            SELECT R.REQ_FOLIO FROM QZRQ_GET_FOLIO_REQ(:DOCTO_RQ_ID) R INTO :REQ_FOLIO;
        END
        ELSE IF (TIPO_DOC = 'R') THEN
        BEGIN
            -- A document made from the requisition.
            SELECT FIRST 1 L.DOCTO_RQ_DEST_ID
            FROM QZRQ_DOCTOS_RQ_LIGAS L
            WHERE L.DOCTO_RQ_FTE_ID = :DOCTO_RQ_ID
            ORDER BY L.DOCTO_RQ_LIGA_ID + 0
            INTO :V_DESTINO_ID;
        END

        IF (TRIM(V_FOLIO_OCM) <> '' OR TRIM(V_FOLIO_IN) <> '' OR V_DESTINO_ID > 0) THEN
            DOCTO_REL = 'S';
        ELSE
            DOCTO_REL = 'N';

        SUSPEND;
    END
END
