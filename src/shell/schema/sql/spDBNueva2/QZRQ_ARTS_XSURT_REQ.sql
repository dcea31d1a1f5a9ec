-- The lines of a requisition still to be supplied from a warehouse, for the inventory-document
-- dialog. With supply not controlled (OC2 "N") every opening starts the supplied units again
-- from 0 and offers the whole quantity; otherwise, a company without the preference row
-- included, what is still pending. The units to supply are only answered: the lines' units to
-- quote belong to the conversion into requests for quotation and are never written here.
-- Listed unticked: lines with an article and units to supply.
CREATE PROCEDURE QZRQ_ARTS_XSURT_REQ (
    V_DOCTO_RQ_ID INTEGER)
RETURNS (
    DOCTO_RQ_ID     INTEGER,
    DOCTO_RQ_DET_ID INTEGER,
    ARTICULO_ID     INTEGER,
    SELECCIONADO    CHAR(1),
    CLAVE_ARTICULO  VARCHAR(20),
    NOMBRE_ARTICULO VARCHAR(200),
    UNIDAD_COMPRA   VARCHAR(20),
    CANTIDAD_SURT   NUMERIC(18,5),
    CANTIDAD_X_COT  NUMERIC(18,5),
    CANTIDAD_A_COT  NUMERIC(18,5))
AS
DECLARE VARIABLE OC2 VARCHAR(200);
DECLARE VARIABLE CANTIDAD NUMERIC(18,5);
BEGIN
    OC2 = NULL;
    SELECT FIRST 1 P.VALOR FROM QZRQ_PREFER_MOD P WHERE P.NOMBRE = 'OC2' INTO :OC2;

    -- No row leaves OC2 null: the pending units are offered, nothing is reset.
    IF (OC2 = 'N') THEN
        UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 0
        WHERE DOCTO_RQ_ID = :V_DOCTO_RQ_ID;

    SELECCIONADO = 'N';
    DOCTO_RQ_ID = V_DOCTO_RQ_ID;
    FOR SELECT D.DOCTO_RQ_DET_ID, D.ARTICULO_ID, COALESCE(D.CANTIDAD, 0),
               COALESCE(D.CANTIDAD_SURT, 0)
        FROM QZRQ_DOCTOS_RQ_DET D
        WHERE D.DOCTO_RQ_ID = :V_DOCTO_RQ_ID AND D.ARTICULO_ID IS NOT NULL
        ORDER BY D.DOCTO_RQ_DET_ID
        INTO :DOCTO_RQ_DET_ID, :ARTICULO_ID, :CANTIDAD, :CANTIDAD_SURT
    DO
    BEGIN
        CANTIDAD_A_COT = CANTIDAD - CANTIDAD_SURT;
        IF (CANTIDAD_A_COT > 0) THEN
        BEGIN
            NOMBRE_ARTICULO = NULL;
            UNIDAD_COMPRA = NULL;
            SELECT A.NOMBRE, A.UNIDAD_COMPRA FROM ARTICULOS A
            WHERE A.ARTICULO_ID = :ARTICULO_ID
            INTO :NOMBRE_ARTICULO, :UNIDAD_COMPRA;
            CLAVE_ARTICULO = NULL;
            SELECT C.CLAVE_ARTICULO FROM GET_CLAVE_ART(:ARTICULO_ID) C INTO :CLAVE_ARTICULO;
            CANTIDAD_X_COT = CANTIDAD_A_COT;
            SUSPEND;
        END
    END
END
