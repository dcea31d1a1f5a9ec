-- Recomputes and stores the figures of every budget account over the range; the orders
-- queued for recalculation are then all up to date. The queue is emptied first: what was
-- queued before is read by the recalculation that follows, while an order queued by a
-- transaction that commits meanwhile (one refused an account this recalculation holds) stays
-- queued for the next pending recalculation.
CREATE PROCEDURE QZRQ_CALC_IMPTES_CUENTAS (
    V_FECHA_INICIO DATE,
    V_FECHA_FINAL  DATE)
AS
DECLARE VARIABLE CUENTA_ID       INTEGER;
DECLARE VARIABLE CENTRO_COSTO_ID INTEGER;
DECLARE VARIABLE DESCARTE        NUMERIC(15,2);
BEGIN
    DELETE FROM QZRQ_RECEPCIONES_PENDIENTES;
    FOR SELECT A.CUENTA_ID, A.CENTRO_COSTO_ID FROM QZRQ_CUENTAS_CO_AFEC A
        ORDER BY A.CUENTA_CO_AFEC_ID
        INTO :CUENTA_ID, :CENTRO_COSTO_ID
    DO
        EXECUTE PROCEDURE QZRQ_IMPTES_CUENTA(:CUENTA_ID, :CENTRO_COSTO_ID, 'S',
                                             :V_FECHA_INICIO, :V_FECHA_FINAL, 'N')
        RETURNING_VALUES :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE,
                         :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE, :DESCARTE;
END
