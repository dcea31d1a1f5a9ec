-- The totals of a document's lines: gross, discount, net, taxes, retentions and the total to
-- pay. Nulls count as 0; a document without lines gives one row of zeros. Each line counts
-- with its amounts as stored, in cents: its gross is its net when it has no discount, else
-- quantity x price rounded to the cent, so the discount is only what discounts took off (the
-- rounding of a line without discount is no discount) and gross - discount = net.
CREATE PROCEDURE QZRQ_CALC_TOTALES (
    V_DOCTO_RQ_ID INTEGER)
RETURNS (
    SUBTOTAL     NUMERIC(15,2),
    DESCUENTO    NUMERIC(15,2),
    IMPORTE_NETO NUMERIC(15,2),
    IMPUESTOS    NUMERIC(15,2),
    TOTAL        NUMERIC(15,2),
    RETENCIONES  NUMERIC(15,2))
AS
BEGIN
    SELECT
        COALESCE(SUM(IIF(COALESCE(A.PCTJE_DSCTO, 0) = 0, COALESCE(A.PRECIO_TOTAL_NETO, 0),
                         CAST(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0)
                              AS NUMERIC(18,2)))), 0),
        COALESCE(SUM(IIF(COALESCE(A.PCTJE_DSCTO, 0) = 0, 0,
                         CAST(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0)
                              AS NUMERIC(18,2)) - COALESCE(A.PRECIO_TOTAL_NETO, 0))), 0),
        COALESCE(SUM(COALESCE(A.PRECIO_TOTAL_NETO, 0)), 0),
        COALESCE(SUM(COALESCE(A.IMPORTE_IMPUESTO, 0)), 0),
        COALESCE(SUM(COALESCE(A.PRECIO_TOTAL_NETO, 0) + COALESCE(A.IMPORTE_IMPUESTO, 0)
                     - COALESCE(A.IMPORTE_RETENCION, 0)), 0),
        COALESCE(SUM(COALESCE(A.IMPORTE_RETENCION, 0)), 0)
    FROM QZRQ_DOCTOS_RQ_DET A
    WHERE A.DOCTO_RQ_ID = :V_DOCTO_RQ_ID
    INTO :SUBTOTAL, :DESCUENTO, :IMPORTE_NETO, :IMPUESTOS, :TOTAL, :RETENCIONES;
    SUSPEND;
END
