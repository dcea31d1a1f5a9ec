-- Seeds of a new module schema: the notification event types, numbered by their id trigger.
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Autorización 1', 'A1');
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Autorización 2', 'A2');
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Autorización 3', 'A3');
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Autorización de cotización 1', 'AC1');
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Autorización de cotización 2', 'AC2');
INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE, CLAVE) VALUES (-1, 'Notificación de requisición', 'NOTI_RQ');
