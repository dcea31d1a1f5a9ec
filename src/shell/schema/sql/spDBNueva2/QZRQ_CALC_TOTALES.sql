-- The totals of a document's lines: gross, discount, net, taxes, retentions and the total to
-- pay. Nulls count as 0; a document without lines gives one row of zeros. Each line counts
-- in cents: its gross is quantity x price rounded to the cent, as its net was, so a price of
-- more than two decimals leaves no stray fraction of a cent as discount; its discount is that
-- gross less its net, whatever took it off (a percentage or a net stored lower), so
-- gross - discount = net.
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
        COALESCE(SUM(CAST(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0)
                          AS NUMERIC(18,2))), 0),
        COALESCE(SUM(CAST(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0)
                          AS NUMERIC(18,2)) - COALESCE(A.PRECIO_TOTAL_NETO, 0)), 0),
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
