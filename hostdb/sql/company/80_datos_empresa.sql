-- The company's own data (one row), which documents sent to suppliers carry in their heading.

CREATE TABLE DATOS_EMPRESA (
    NOMBRE    VARCHAR(100) NOT NULL,
    CALLE     VARCHAR(100),
    TELEFONO1 VARCHAR(35)
);

GRANT SELECT ON DATOS_EMPRESA TO ROLE USUARIO_CORVANTA;
