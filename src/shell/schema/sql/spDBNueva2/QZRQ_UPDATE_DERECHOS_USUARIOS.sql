-- Rolls a new permission key out to every user who already holds a grant. Kept for the
-- administrator (SYSDBA) to run by hand; the module itself never calls it, and it is not
-- granted to the host role: a user who could run it could hand every user any key, "0"
-- included.
CREATE PROCEDURE QZRQ_UPDATE_DERECHOS_USUARIOS (
    CLAVE_OBJETO VARCHAR(5))
AS
DECLARE VARIABLE USUARIO_ID INTEGER;
BEGIN
    FOR SELECT DISTINCT A.USUARIO_ID
        FROM QZRQ_DERECHOS_USUARIOS A
        WHERE NOT EXISTS (SELECT 1 FROM QZRQ_DERECHOS_USUARIOS B
                          WHERE B.USUARIO_ID = A.USUARIO_ID
                            AND B.CLAVE_OBJETO = :CLAVE_OBJETO)
        INTO :USUARIO_ID
    DO
        INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO)
        VALUES (:USUARIO_ID, :CLAVE_OBJETO);
END
