SET TERM ^ ;
-- Rows of QZRQ_SURTIDO_INVENTARIO recorded before the warehouse units were kept hold only a
-- figure of the line's unit to five decimals (0.33333 box for 4 pieces of a box of 12). Each
-- gets the warehouse units it stood for: the whole number of units when the figure is their
-- rounding (within half a unit of its fifth decimal), else its exact conversion; without a
-- content the figure itself. Then the line's supplied units lose the rounding's residue they
-- carried, as the module derives them: what they hold beyond the live documents' units, when
-- that is a whole number of units within the roundings the figures went through (two for the
-- derivation, one for each figure recorded in the line's unit), becomes that whole number, and
-- the supplied units are those units converted once (1.66666 for 0.33333 + 0.33333 + 1 becomes
-- 1.66667, 20 pieces). Supplied units beyond or below that, by more than a residue, are left as
-- they are. Lines with no such row are not read, so a second run changes nothing.
-- A line whose figures go beyond the range computed here is left to the module, which reckons
-- it the same way with exact figures.
EXECUTE BLOCK AS
    DECLARE DET INTEGER;
    DECLARE CONTENIDO NUMERIC(18,5);
    DECLARE SURTIDAS NUMERIC(18,6);
    DECLARE DOCTO INTEGER;
    DECLARE UNIDADES NUMERIC(18,5);
    DECLARE ALMACEN NUMERIC(18,5);
    DECLARE VIVO SMALLINT;
    DECLARE EXACTA NUMERIC(18,10);
    DECLARE DOCUMENTADAS NUMERIC(18,5);
    DECLARE RESTO NUMERIC(18,6);
    DECLARE ENTERAS NUMERIC(18,5);
    DECLARE ANTERIORES INTEGER;
    DECLARE NUEVAS NUMERIC(18,5);
BEGIN
    FOR SELECT D.DOCTO_RQ_DET_ID, A.CONTENIDO_UNIDAD_COMPRA, COALESCE(D.CANTIDAD_SURT, 0)
        FROM QZRQ_DOCTOS_RQ_DET D
        INNER JOIN ARTICULOS A ON (A.ARTICULO_ID = D.ARTICULO_ID)
        WHERE EXISTS (SELECT 1 FROM QZRQ_SURTIDO_INVENTARIO S
                      WHERE S.DOCTO_RQ_DET_ID = D.DOCTO_RQ_DET_ID
                        AND S.UNIDADES_ALMACEN IS NULL)
        INTO :DET, :CONTENIDO, :SURTIDAS
    DO
    BEGIN
        DOCUMENTADAS = 0;
        ANTERIORES = 0;
        FOR SELECT S.DOCTO_IN_ID, S.UNIDADES, S.UNIDADES_ALMACEN,
                   IIF(COALESCE(I.CANCELADO, 'N') <> 'S', 1, 0)
            FROM QZRQ_SURTIDO_INVENTARIO S
            LEFT JOIN DOCTOS_IN I ON (I.DOCTO_IN_ID = S.DOCTO_IN_ID)
            WHERE S.DOCTO_RQ_DET_ID = :DET
            INTO :DOCTO, :UNIDADES, :ALMACEN, :VIVO
        DO
        BEGIN
            IF (ALMACEN IS NULL) THEN
            BEGIN
                ALMACEN = UNIDADES;
                IF (CONTENIDO > 0) THEN
                BEGIN
                    EXACTA = UNIDADES * CONTENIDO;
                    ENTERAS = ROUND(EXACTA, 0);
                    IF (ABS(EXACTA - ENTERAS) <= 0.000005 * CONTENIDO) THEN
                        ALMACEN = ENTERAS;
                    ELSE
                        ALMACEN = ROUND(EXACTA, 5);
                END
                UPDATE QZRQ_SURTIDO_INVENTARIO SET UNIDADES_ALMACEN = :ALMACEN
                    WHERE DOCTO_IN_ID = :DOCTO AND DOCTO_RQ_DET_ID = :DET;
                ANTERIORES = ANTERIORES + VIVO;
            END
            IF (VIVO = 1) THEN
                DOCUMENTADAS = DOCUMENTADAS + ALMACEN;
        END
        IF (CONTENIDO > 0) THEN
        BEGIN
            -- One step at a time, each kept in a variable of its scale: the products and
            -- quotients then stay within the digits the server carries.
            RESTO = ROUND(DOCUMENTADAS / CONTENIDO, 5);
            RESTO = SURTIDAS - RESTO;
            EXACTA = RESTO * CONTENIDO;
            ENTERAS = ROUND(EXACTA, 0);
            IF (ENTERAS >= 0
                AND ABS(EXACTA - ENTERAS) <= (2 + ANTERIORES) * 0.000005 * CONTENIDO) THEN
            BEGIN
                ENTERAS = DOCUMENTADAS + ENTERAS;
                NUEVAS = ROUND(ENTERAS / CONTENIDO, 5);
                IF (NUEVAS <> SURTIDAS) THEN
                    UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = :NUEVAS
                        WHERE DOCTO_RQ_DET_ID = :DET;
            END
        END
        WHEN SQLCODE -802 DO
        BEGIN
        END
    END
END^
SET TERM ; ^
