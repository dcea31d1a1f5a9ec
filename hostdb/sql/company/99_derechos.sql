SET TERM ^ ;

-- The host's role holds every right on the host's own objects: its users work through the
-- host's programs and the module under that role, so whatever the module reaches (tables,
-- procedures and the exceptions they raise, functions, generators) is theirs to use. Run last,
-- after every other host script, so that nothing created above is left without its grant; the
-- module's own objects get theirs from the module's schema.
--
-- A procedure that raises an exception also gets USAGE on it: Firebird checks that right
-- when the procedure runs, for whoever calls it.

EXECUTE BLOCK
AS
DECLARE VARIABLE NOMBRE VARCHAR(63);
DECLARE VARIABLE USUARIO VARCHAR(63);
BEGIN
    FOR SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R
        WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
        INTO :NOMBRE
    DO
        EXECUTE STATEMENT 'GRANT ALL ON "' || NOMBRE || '" TO ROLE USUARIO_CORVANTA';

    FOR SELECT TRIM(P.RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES P
        WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 AND P.RDB$PACKAGE_NAME IS NULL
        INTO :NOMBRE
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || NOMBRE || '" TO ROLE USUARIO_CORVANTA';

    FOR SELECT TRIM(F.RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS F
        WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$PACKAGE_NAME IS NULL
        INTO :NOMBRE
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || NOMBRE || '" TO ROLE USUARIO_CORVANTA';

    FOR SELECT TRIM(E.RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS E
        WHERE COALESCE(E.RDB$SYSTEM_FLAG, 0) = 0
        INTO :NOMBRE
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || NOMBRE || '" TO ROLE USUARIO_CORVANTA';

    FOR SELECT TRIM(G.RDB$GENERATOR_NAME) FROM RDB$GENERATORS G
        WHERE COALESCE(G.RDB$SYSTEM_FLAG, 0) = 0
        INTO :NOMBRE
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR "' || NOMBRE || '" TO ROLE USUARIO_CORVANTA';

    -- Each procedure, USAGE on the exceptions it raises (dependency type 7: an exception).
    FOR SELECT DISTINCT TRIM(D.RDB$DEPENDED_ON_NAME), TRIM(D.RDB$DEPENDENT_NAME)
        FROM RDB$DEPENDENCIES D
        WHERE D.RDB$DEPENDED_ON_TYPE = 7 AND D.RDB$DEPENDENT_TYPE = 5
        INTO :NOMBRE, :USUARIO
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON EXCEPTION "' || NOMBRE || '" TO PROCEDURE "' ||
            USUARIO || '"';
END^

SET TERM ; ^
