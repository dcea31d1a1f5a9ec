/*
 * Adds the rows the account-per-line tests read to the budget officer's company, and gives the
 * tests two helpers: the path of a fixture workbook, and the stored rules read back as text. SetUp
 * runs the base fixture's SetUp first, because the inserts go through its `exec` onto the company
 * that it prepares. `reglas` reads through a transaction of its own on `admin`, apart from any
 * window's work.
 */
#include "tests/budget/cuentaslineas/FixturaCuentasLineas.h"

#include <QDir>

namespace rq::test {

namespace {

const char *const kDatosCuentasLineas[] = {
    "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, CLAVE) "
    "VALUES (9701, 'Mantenimiento CL', 'MANT')",
    "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, CLAVE) "
    "VALUES (9702, 'Compras CL', '101')",
    "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (9711, 'Papelería CL')",
    "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE) VALUES (9712, 'Limpieza CL')",
    "INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE) "
    "VALUES (9731, 'MONEDAS', 1, 'PAP')",
    "INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE) "
    "VALUES (9732, 'LINEAS_ARTICULOS', 9711, 'PAP')",
    "INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE) "
    "VALUES (9733, 'LINEAS_ARTICULOS', 9712, 'LIM')",
    "INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO) "
    "VALUES (7299, '1250', '1250', 'Cuenta mil', 'D')",
    "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA) "
    "VALUES (9801, 'Capital', 'CA')",
    "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, LINEA_ARTICULO_ID, CUENTA_ID, TIPO) "
    "VALUES (9721, 9712, 7203, '2')",
};

} // namespace

void CuentasLineasTest::SetUp()
{
    PresupuestoOficialTest::SetUp();
    // The rows are inserted only when the base fixture set `listo`; otherwise SetUp returns and
    // leaves the company as the base left it.
    if (!listo)
        return;
    for (const char *sql : kDatosCuentasLineas)
        exec(QString::fromUtf8(sql));
}

QString CuentasLineasTest::libro(const char *nombre)
{
    return QDir(QStringLiteral(RQ_LIBROS_CUENTASLINEAS)).filePath(QString::fromUtf8(nombre));
}

QStringList CuentasLineasTest::reglas()
{
    Transaction tr(admin);
    Query q(tr, QStringLiteral(
                    "SELECT TIPO || ':' || COALESCE(DEPARTAMENTO_ID, 0) || '/' || "
                    "COALESCE(CENTRO_COSTO_ID, 0) || '/' || COALESCE(LINEA_ARTICULO_ID, 0) || '/' "
                    "|| COALESCE(CUENTA_ID, 0) FROM QZRQ_CUENTAS_LINEAS ORDER BY TIPO, "
                    "DEPARTAMENTO_ID, LINEA_ARTICULO_ID"));
    QStringList r;
    for (q.execute(); !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

} // namespace rq::test
