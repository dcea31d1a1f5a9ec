/*
 * Test fixture that inserts catalogue, supplier and requisition rows with parameterised SQL and
 * returns the ids it drew, so each search test builds only the data it checks. SetUp runs the base
 * setup, empties the article and supplier tables, then creates two key roles and one tax whose ids
 * stay in fields for the later helpers. Most helpers draw ids from the ID_CATALOGOS generator
 * through nuevoId. The department-list and requisition-line helpers draw from ID_DOCTOS instead.
 */
#include "tests/purchasing/articulos/BusquedasFixture.h"

namespace rq::test {

void BusquedasTest::SetUp()
{
    // The base setup must run first, because every later statement runs through it.
    CatalogosTest::SetUp();
    // Tables holding rows that point at an article come before ARTICULOS, and CLAVES_PROVEEDORES
    // comes before PROVEEDORES, so each parent is emptied only after the rows that refer to it.
    for (const char *tabla :
         {"CLAVES_ARTICULOS", "IMPUESTOS_ARTICULOS", "IMAGENES_ARTICULOS", "EXISTENCIAS_ALMACEN",
          "COSTOS_ULTIMA_COMPRA", "ARTICULOS", "CLAVES_PROVEEDORES", "PROVEEDORES"})
        exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabla));
    // The role ids are kept in fields because clave() falls back to rolPrincipal when no role is
    // given.
    rolPrincipal = nuevoId();
    exec(QStringLiteral("INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL) "
                        "VALUES (:ID, 'Principal de prueba', 'S')"),
         {{QStringLiteral("ID"), rolPrincipal}});
    rolAlterno = nuevoId();
    exec(QStringLiteral("INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL) "
                        "VALUES (:ID, 'Alterna de prueba', 'N')"),
         {{QStringLiteral("ID"), rolAlterno}});
    // Every tax link made by impuesto() points at this one tax row.
    iva = nuevoId();
    exec(
        QStringLiteral(
            "INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO) VALUES (:ID, 'IVA de prueba', 16)"),
        {{QStringLiteral("ID"), iva}});
}

// Each call advances the shared generator by one and returns the new value, so ids never repeat
// across the tables that use it.
int BusquedasTest::nuevoId()
{
    return scalar(QStringLiteral("SELECT GEN_ID(ID_CATALOGOS, 1) FROM RDB$DATABASE")).asInt();
}

int BusquedasTest::linea(const QString &nombre, bool oculta)
{
    const int id = nuevoId();
    // The hidden flag is stored as 'S' or 'N' rather than as a boolean.
    exec(
        QStringLiteral(
            "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, OCULTO) VALUES (:ID, :N, :O)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("N"), nombre},
         {QStringLiteral("O"), oculta ? QStringLiteral("S") : QStringLiteral("N")}});
    return id;
}

int BusquedasTest::articulo(const QString &nombre, int lineaId, const QString &estatus,
                            const QString &unidad)
{
    const int id = nuevoId();
    // The same :U value fills both the sale unit and the purchase unit.
    exec(QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, LINEA_ARTICULO_ID, ESTATUS, "
                        "UNIDAD_VENTA, UNIDAD_COMPRA) VALUES (:ID, :N, :L, :E, :U, :U)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("N"), nombre},
          {QStringLiteral("L"), lineaId > 0 ? Value(lineaId) : Value()},
          {QStringLiteral("E"), estatus.isEmpty() ? Value() : Value(estatus)},
          {QStringLiteral("U"), unidad}});
    return id;
}

void BusquedasTest::clave(int articuloId, const QString &clave, int rolId)
{
    // The key's own id comes from the generator inside the statement, so nothing is returned.
    exec(QStringLiteral(
             "INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, "
             "ROL_CLAVE_ART_ID) VALUES (GEN_ID(ID_CATALOGOS, 1), :C, :A, :R)"),
         {{QStringLiteral("C"), clave},
          {QStringLiteral("A"), articuloId},
          {QStringLiteral("R"), rolId > 0 ? rolId : rolPrincipal}});
}

void BusquedasTest::impuesto(int articuloId)
{
    exec(QStringLiteral(
             "INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) "
             "VALUES (GEN_ID(ID_CATALOGOS, 1), :A, :I)"),
         {{QStringLiteral("A"), articuloId}, {QStringLiteral("I"), iva}});
}

int BusquedasTest::tipoProveedor(const QString &nombre)
{
    const int id = nuevoId();
    exec(QStringLiteral("INSERT INTO TIPOS_PROV (TIPO_PROV_ID, NOMBRE) VALUES (:ID, :N)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("N"), nombre}});
    return id;
}

int BusquedasTest::proveedor(const QString &nombre, int tipoId, const QString &estatus)
{
    const int id = nuevoId();
    exec(QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, TIPO_PROV_ID, ESTATUS) "
                        "VALUES (:ID, :N, :T, :E)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("N"), nombre},
          {QStringLiteral("T"), tipoId > 0 ? Value(tipoId) : Value()},
          {QStringLiteral("E"), estatus}});
    return id;
}

void BusquedasTest::claveProveedor(int proveedorId, const QString &clave)
{
    exec(QStringLiteral("INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID) "
                        "VALUES (GEN_ID(ID_CATALOGOS, 1), :C, :P)"),
         {{QStringLiteral("C"), clave}, {QStringLiteral("P"), proveedorId}});
}

void BusquedasTest::articuloDepartamento(int departamentoId, int articuloId)
{
    // This row and the line row below draw their id from the ID_DOCTOS generator, not from
    // ID_CATALOGOS.
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DEPTOS_ARTICULOS (DEPTO_ARTICULO_ID, DEPARTAMENTO_ID, ARTICULO_ID) "
             "VALUES (GEN_ID(ID_DOCTOS, 1), :D, :A)"),
         {{QStringLiteral("D"), departamentoId}, {QStringLiteral("A"), articuloId}});
}

void BusquedasTest::lineaDepartamento(int departamentoId, int lineaId)
{
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DEPTOS_LINEAS (DEPTO_LINEA_ID, DEPARTAMENTO_ID, LINEA_ARTICULO_ID) "
             "VALUES (GEN_ID(ID_DOCTOS, 1), :D, :L)"),
         {{QStringLiteral("D"), departamentoId}, {QStringLiteral("L"), lineaId}});
}

int BusquedasTest::requisicion(int departamentoId)
{
    // A department id of 0 or less is passed on as a null department.
    return documento({{QStringLiteral("DEPARTAMENTO_ID"),
                       departamentoId > 0 ? Value(departamentoId) : Value()}});
}

// Each column's name serves both as the column and as its parameter name. For example, columns
// {("CANTIDAD", 3)} give "DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD" and ":ID, :DOCTO, :CANTIDAD".
// The caller's names therefore must not be ID or DOCTO.
int BusquedasTest::lineaRequisicion(int doctoRqId, const Parametros &columnas)
{
    // The detail id is drawn directly from ID_DOCTOS rather than through nuevoId.
    const int id = scalar(QStringLiteral("SELECT GEN_ID(ID_DOCTOS, 1) FROM RDB$DATABASE")).asInt();
    QString nombres = QStringLiteral("DOCTO_RQ_DET_ID, DOCTO_RQ_ID");
    QString valores = QStringLiteral(":ID, :DOCTO");
    for (const auto &c : columnas) {
        nombres += QStringLiteral(", ") + c.first;
        valores += QStringLiteral(", :") + c.first;
    }
    Parametros params = columnas;
    // ID and DOCTO are appended after the caller's parameters, so the parameter order differs from
    // the column order.
    params << qMakePair(QStringLiteral("ID"), Value(id))
           << qMakePair(QStringLiteral("DOCTO"), Value(doctoRqId));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (%1) VALUES (%2)").arg(nombres, valores),
         params);
    return id;
}

} // namespace rq::test
