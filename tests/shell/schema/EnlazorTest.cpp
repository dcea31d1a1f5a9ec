// Our stand-in of the separate upgrade program: converts a schema made by the module to the
// version the module requires, all or nothing.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "shell/schema/SchemaScripts.h"
#include "tests/shell/schema/SchemaCatalogue.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"
#include "tools/enlazor/Enlazor.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// What the conversion adds to the created schema.
const QStringList additions{
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 40 MONEDA_ID INTEGER"),
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 41 TIPO_CAMBIO DOUBLE PRECISION"),
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 42 NOTIFICACION_A1 CHAR(1)"),
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 43 NOTIFICACION_A2 CHAR(1)"),
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 44 FECHA_HORA_NOTIFICACION_A1 TIMESTAMP"),
    QStringLiteral("QZRQ_DOCTOS_RQ COLUMN 45 FECHA_HORA_NOTIFICACION_A2 TIMESTAMP"),
    QStringLiteral("QZRQ_DEPARTAMENTOS COLUMN 14 ALMACEN_ID INTEGER"),
    QStringLiteral("QZRQ_LIBRES_REQ COLUMN 03 REQUERIDO SI_NO_N"),
    QStringLiteral("QZRQ_LIBRES_COT COLUMN 03 REQUERIDO SI_NO_N"),
    QStringLiteral("QZRQ_MOVIMIENTOS COLUMN 15 DESCRIPCION DESCRIPCION_LARGA"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A1 COLUMN 01 IMPORTE_USUARIO_A1_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A1 COLUMN 02 USUARIO_ID INTEGER"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A1 COLUMN 03 IMPORTE_INICIAL NUMERIC(15,2) DEFAULT 0"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A1 COLUMN 04 IMPORTE_FINAL NUMERIC(15,2) DEFAULT 0"),
    QStringLiteral(
        "QZRQ_IMPORTES_USUARIOS_A1 PRIMARY KEY PK_QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID)"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A2 COLUMN 01 IMPORTE_USUARIO_A2_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A2 COLUMN 02 USUARIO_ID INTEGER"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A2 COLUMN 03 IMPORTE_INICIAL NUMERIC(15,2) DEFAULT 0"),
    QStringLiteral("QZRQ_IMPORTES_USUARIOS_A2 COLUMN 04 IMPORTE_FINAL NUMERIC(15,2) DEFAULT 0"),
    QStringLiteral(
        "QZRQ_IMPORTES_USUARIOS_A2 PRIMARY KEY PK_QZRQ_IMPORTES_USUARIOS_A2 (IMPORTE_USUARIO_A2_ID)"),
    QStringLiteral("QZRQ_DEPTOS_CEN_COSTO COLUMN 01 DEPTO_CEN_COSTO_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_DEPTOS_CEN_COSTO COLUMN 02 DEPARTAMENTO_ID INTEGER"),
    QStringLiteral("QZRQ_DEPTOS_CEN_COSTO COLUMN 03 CENTRO_COSTO_ID INTEGER"),
    QStringLiteral(
        "QZRQ_DEPTOS_CEN_COSTO PRIMARY KEY PK_QZRQ_DEPTOS_CEN_COSTO (DEPTO_CEN_COSTO_ID)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS COLUMN 01 ARCHIVO_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS COLUMN 02 NOMBRE VARCHAR(250)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS COLUMN 03 FECHA DATE"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS COLUMN 04 DOCTO_RQ_ID INTEGER"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS COLUMN 05 RUTA_ARCHIVO VARCHAR(500)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS PRIMARY KEY PK_QZRQ_DOCTOS_RQ_ARCHIVOS (ARCHIVO_ID)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ARCHIVOS INDEX QZRQ_DOCTOS_RQ_ARCHIVOS_IDX1 (DOCTO_RQ_ID)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ADJUNTOS COLUMN 01 ADJUNTO_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ADJUNTOS COLUMN 02 RUTA VARCHAR(300)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ADJUNTOS COLUMN 03 PROCESO_ID INTEGER"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ADJUNTOS PRIMARY KEY PK_QZRQ_DOCTOS_RQ_ADJUNTOS (ADJUNTO_ID)"),
    QStringLiteral("QZRQ_DOCTOS_RQ_ADJUNTOS INDEX QZRQ_DOCTOS_RQ_ADJUNTOS_IDX1 (PROCESO_ID)"),
    QStringLiteral(
        "QZRQ_DOCTOS_RQ_ADJUNTOS TRIGGER QZRQ_DOCTOS_RQ_ADJUNTOS_BI0 BEFORE INSERT POSITION 0 ACTIVE"),
    QStringLiteral(
        "QZRQ_CUENTAS_CO_INI_PER UNIQUE INDEX QZRQ_CUENTAS_CO_INI_PER_UK1 (CUENTA_ID,CENTRO_COSTO_ID,ANNO,MES)"),
    QStringLiteral(
        "QZRQ_DOCTOS_RQ_DET INDEX QZRQ_DOCTOS_RQ_DET_IDX_CTA (CUENTA_ID,CENTRO_COSTO_ID)"),
    QStringLiteral(
        "QZRQ_CARGOS_ADICIONALES INDEX QZRQ_CARGOS_ADICIONALES_IDX_CTA (CUENTA_ID,CENTRO_COSTO_ID)"),
    QStringLiteral("QZRQ_PERIODOS INDEX QZRQ_PERIODOS_IDX_CTA (CUENTA_ID,CENTRO_COSTO_ID,ANO)"),
    QStringLiteral("QZRQ_CUENTAS_CO_ACUM INDEX QZRQ_CUENTAS_CO_ACUM_IDX_MES (ANNO,MES)"),
    QStringLiteral("QZRQ_ORDENES_ABIERTAS UNIQUE INDEX QZRQ_ORDENES_ABIERTAS_UK_FOLIO (FOLIO)"),
    QStringLiteral(
        "QZRQ_ORDENES_ABIERTAS UNIQUE INDEX QZRQ_ORDENES_ABIERTAS_UK_PAR (PROVEEDOR_ID,ARTICULO_ID)"),
    QStringLiteral(
        "QZRQ_PERIODOS UNIQUE INDEX QZRQ_PERIODOS_UK_CTA (ANO,CUENTA_ID,CENTRO_COSTO_ID)"),
    QStringLiteral(
        "QZRQ_CUENTAS_LINEAS UNIQUE INDEX QZRQ_CUENTAS_LINEAS_UK_DEPTO (DEPARTAMENTO_ID)"),
    QStringLiteral(
        "QZRQ_CUENTAS_LINEAS UNIQUE INDEX QZRQ_CUENTAS_LINEAS_UK_LINEA (LINEA_ARTICULO_ID)"),
    QStringLiteral("QZRQ_DP_REQ UNIQUE INDEX QZRQ_DP_REQ_UK_CAMPO (DOCTO_ID,NOMBRE)"),
    QStringLiteral("QZRQ_DP_COT UNIQUE INDEX QZRQ_DP_COT_UK_CAMPO (DOCTO_ID,NOMBRE)"),
    QStringLiteral("QZRQ_PREFER_MOD UNIQUE INDEX QZRQ_PREFER_MOD_UK_NOMBRE (NOMBRE)"),
    QStringLiteral("QZRQ_SURTIDO_INVENTARIO COLUMN 01 DOCTO_IN_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_SURTIDO_INVENTARIO COLUMN 02 DOCTO_RQ_DET_ID INTEGER NOT NULL"),
    QStringLiteral("QZRQ_SURTIDO_INVENTARIO COLUMN 03 UNIDADES NUMERIC(18,5) NOT NULL DEFAULT 0"),
    QStringLiteral("QZRQ_SURTIDO_INVENTARIO COLUMN 04 UNIDADES_ALMACEN NUMERIC(18,5)"),
    QStringLiteral("QZRQ_SURTIDO_INVENTARIO PRIMARY KEY PK_QZRQ_SURTIDO_INVENTARIO "
                   "(DOCTO_IN_ID,DOCTO_RQ_DET_ID)"),
    QStringLiteral(
        "QZRQ_SURTIDO_INVENTARIO INDEX QZRQ_SURTIDO_INVENTARIO_IDX_DET (DOCTO_RQ_DET_ID)"),
};

// Builds the catalogue a converted schema must show: the lines read from the created schema's
// resource, followed by every line of additions. The tests compare it with test::moduleCatalogue
// through test::catalogueDifference and print the difference when it is not empty.
QStringList expectedConverted()
{
    return test::expectedCatalogue(QStringLiteral(":/expected/catalogo_1386.txt")) + additions;
}

// Counts the rows of QZRQ_VERSION_DB on a transaction of its own. The tests expect 2 after a
// conversion and still 2 after any later run, so a run that finds the schema current adds no row.
int versionRows(Database &database)
{
    Transaction tr(database);
    Query q(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_VERSION_DB"));
    q.execute();
    return q.field(0).asInt();
}

// Fixture for one company of the data folder, attached once per test. Tests that need the module's
// schema build it through createSchema; one test leaves it out to see a company without it.
class EnlazorTest : public test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The attachment uses the administrator parameters for the company's path, and every
        // helper and enlazor call below goes through it.
        database.attach(adminParams(companyPath()));
    }
    // Runs the module's schema creation on a transaction scoped to this call. It leaves the
    // company at the version the creation writes, which the first test reads as 1386.
    void createSchema()
    {
        Transaction tr(database);
        schema::createSchema(tr);
    }
    // The attachment shared by the fixture's helpers, the tests' lambdas and the enlazor calls.
    Database database;
};

} // namespace

TEST_F(EnlazorTest, ConvertsACreatedSchemaToTheRequiredVersion)
{
    // Checks the version on both sides of the run: a successful run reports Converted and moves
    // the version from 1386 to 1420.
    createSchema();
    EXPECT_EQ(enlazor::schemaVersion(database), 1386);
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::Converted);
    EXPECT_EQ(enlazor::schemaVersion(database), 1420);
    EXPECT_EQ(versionRows(database), 2);
    // The catalogue after the run must equal the created one plus additions. Any line missing or
    // extra lands in difference, and the expectation prints it.
    const QString difference =
        test::catalogueDifference(expectedConverted(), test::moduleCatalogue(database));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();

    // The new tables are granted like the created ones.
    Transaction tr(database);
    // RDB$PRIVILEGE 'S' is the select privilege. Counting distinct relation names counts a table
    // granted more than once only once, so 5 means each of the five new tables has it for that
    // user.
    Query grants(
        tr,
        QStringLiteral(
            "SELECT COUNT(DISTINCT RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES "
            "WHERE RDB$USER = 'USUARIO_CORVANTA' AND RDB$PRIVILEGE = 'S' AND RDB$RELATION_NAME IN "
            "('QZRQ_IMPORTES_USUARIOS_A1', 'QZRQ_IMPORTES_USUARIOS_A2', 'QZRQ_DEPTOS_CEN_COSTO', "
            "'QZRQ_DOCTOS_RQ_ARCHIVOS', 'QZRQ_DOCTOS_RQ_ADJUNTOS')"));
    grants.execute();
    EXPECT_EQ(grants.field(0).asInt(), 5);
}

TEST_F(EnlazorTest, FailedConversionChangesNothing)
{
    createSchema();
    {
        // A column the conversion adds, already there: its step fails midway.
        Transaction tr(database);
        // Adding REQUERIDO to QZRQ_LIBRES_REQ beforehand makes the conversion step that adds the
        // same column fail. Committing it first keeps the column outside the conversion's own
        // transaction.
        tr.execute(QStringLiteral("ALTER TABLE QZRQ_LIBRES_REQ ADD REQUERIDO CHAR(1)"));
        tr.commit();
    }
    // The failure surfaces as a DbError from convertirVersiones, and the version read afterwards
    // is still the created 1386.
    EXPECT_THROW(enlazor::convertirVersiones(database), DbError);
    EXPECT_EQ(enlazor::schemaVersion(database), 1386);
    const QStringList catalogue = test::moduleCatalogue(database);
    // additions.first() is the MONEDA_ID column of QZRQ_DOCTOS_RQ. Its absence shows that changes
    // made by steps before the failing one were undone too, as does the absence of any line for
    // the new table QZRQ_IMPORTES_USUARIOS_A1.
    EXPECT_FALSE(catalogue.contains(additions.first())) << "an earlier step stayed";
    for (const QString &line : catalogue)
        EXPECT_FALSE(line.startsWith(QStringLiteral("QZRQ_IMPORTES_USUARIOS_A1")))
            << line.toStdString();
}

// A company whose schema an earlier module made, without the indexes the budget engine reads
// by, gets them from the conversion; one converted before they existed gets them when the
// upgrade program runs again on it. Either way the module's index statistics are measured on
// the data the tables hold by then.
TEST_F(EnlazorTest, MissingEngineIndexesAreMadeAndStatisticsMeasured)
{
    // The three indexes the test drops and expects back. present repeats the same names in its
    // query.
    const QStringList indices{QStringLiteral("QZRQ_DOCTOS_COT_LIGAS_DET_IDX5"),
                              QStringLiteral("QZRQ_MOVIMIENTOS_IDX_FTE"),
                              QStringLiteral("QZRQ_MOVIMIENTOS_IDX_DEST")};
    // Drops all three in one committed transaction. DROP INDEX on a missing name fails, so this
    // runs only where all three exist: right after createSchema and after the first conversion.
    const auto dropIndexes = [&] {
        Transaction tr(database);
        for (const QString &indice : indices)
            tr.execute(QStringLiteral("DROP INDEX ") + indice);
        tr.commit();
    };
    // Counts how many of the three names RDB$INDICES holds; 3 means every one was made.
    const auto present = [&] {
        Transaction tr(database);
        Query q(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                   "('QZRQ_DOCTOS_COT_LIGAS_DET_IDX5', 'QZRQ_MOVIMIENTOS_IDX_FTE', "
                                   "'QZRQ_MOVIMIENTOS_IDX_DEST')"));
        q.execute();
        return q.field(0).asInt();
    };
    createSchema();
    // Dropping them right after creation gives a schema at the created version without the
    // engine's indexes, as an earlier module left it.
    dropIndexes();
    {
        // A hundred movements over ten accounts, written after the indexes were made.
        Transaction tr(database);
        // The block inserts movements 1 to 100 with source account MOD(I, 10) + 1, so accounts 1
        // to 10 get ten rows each. QZRQ_MOVIMIENTOS_IDX1 is not dropped and was built before these
        // rows existed. A selectivity of 0.1 afterwards therefore shows that the conversion
        // measured it again.
        tr.execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100) DO BEGIN "
            "INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, "
            "CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST, CANCELADO) VALUES "
            "(:I + 1, 1, CURRENT_DATE, MOD(:I, 10) + 1, 1, 1, 0, 'N'); I = I + 1; END END"));
        tr.commit();
    }
    // This first run both moves the version and makes the three missing indexes.
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::Converted);
    EXPECT_EQ(present(), 3);
    {
        Transaction tr(database);
        Query q(tr, QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES "
                                   "WHERE RDB$INDEX_NAME = 'QZRQ_MOVIMIENTOS_IDX1'"));
        q.execute();
        // RDB$STATISTICS holds an index's selectivity as one over its number of distinct keys: ten
        // account values give 1/10 = 0.1, checked to within 1e-6.
        EXPECT_NEAR(q.field(0).asDouble(), 0.1, 1e-6); // ten distinct accounts
    }

    // Dropping the indexes again leaves a schema already at the required version but without them.
    // The second run reports AlreadyCurrent, still remakes all three, and writes no new version
    // row.
    dropIndexes();
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
    EXPECT_EQ(present(), 3);
    EXPECT_EQ(versionRows(database), 2);
}

// A company converted when the inventory supply table held only the line units: running the
// upgrade program again adds the warehouse units, empty on the rows already there (those
// documents give back the line units they recorded), and the index a line's sum is read by.
TEST_F(EnlazorTest, TheSupplyTableOfAnEarlierConversionGetsTheWarehouseUnits)
{
    createSchema();
    // ASSERT rather than EXPECT, so the rest does not run on a schema the conversion did not
    // reach.
    ASSERT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::Converted);
    {
        // The table as the earlier conversion made it, with a document's row.
        Transaction tr(database);
        // Dropping the index and the UNIDADES_ALMACEN column gives the table its earlier shape.
        // The rest of the conversion's work stays, so the next run finds the version current.
        tr.execute(QStringLiteral("DROP INDEX QZRQ_SURTIDO_INVENTARIO_IDX_DET"));
        tr.execute(QStringLiteral("ALTER TABLE QZRQ_SURTIDO_INVENTARIO DROP UNIDADES_ALMACEN"));
        tr.commit();
    }
    {
        Transaction tr(database);
        tr.execute(QStringLiteral("INSERT INTO QZRQ_SURTIDO_INVENTARIO (DOCTO_IN_ID, "
                                  "DOCTO_RQ_DET_ID, UNIDADES) VALUES (1, 2, 0.33333)"));
        tr.commit();
    }
    // A run that finds the version current still restores the column and the index, so the
    // catalogue matches expectedConverted() again.
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
    const QString difference =
        test::catalogueDifference(expectedConverted(), test::moduleCatalogue(database));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    Transaction tr(database);
    Query q(tr, QStringLiteral("SELECT UNIDADES, UNIDADES_ALMACEN FROM QZRQ_SURTIDO_INVENTARIO"));
    q.execute();
    // Stops the test before reading fields if the row is gone.
    ASSERT_FALSE(q.eof());
    // The recorded units come back unchanged, and the restored column is null on the row that was
    // already there.
    EXPECT_EQ(q.field(0).asDecimal(), Decimal::parse(QStringLiteral("0.33333")));
    EXPECT_TRUE(q.field(1).isNull());
}

// A company converted when the supply table held only the line units, its lines carrying the
// rounding's residue: running the upgrade program again gives every recorded row the warehouse
// units it stood for (the whole pieces its figure is the rounding of, else its exact
// conversion) and the lines their supplied units without the residue, as the module derives
// them; supplied units beyond a residue are left as they are, and a second run changes nothing.
TEST_F(EnlazorTest, RowsRecordedInTheLinesUnitGetTheirWarehouseUnitsAndLinesLoseTheResidue)
{
    createSchema();
    ASSERT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::Converted);
    {
        // The table as an earlier conversion made it.
        Transaction tr(database);
        tr.execute(QStringLiteral("DROP INDEX QZRQ_SURTIDO_INVENTARIO_IDX_DET"));
        tr.execute(QStringLiteral("ALTER TABLE QZRQ_SURTIDO_INVENTARIO DROP UNIDADES_ALMACEN"));
        tr.commit();
    }
    // One requisition line to set up. It holds the purchase content of the line's article (0 for
    // an article without one), the line's supplied units before the repair, its supply rows, and
    // what the repair must leave on both.
    struct Renglon
    {
        const char *nombre;
        int contenido;
        // CANTIDAD_SURT as the earlier module left it.
        const char *surtidas;
        // UNIDADES of each row, and whether its document is live.
        std::vector<std::pair<const char *, bool>> filas;
        // UNIDADES_ALMACEN the rows get, in order.
        std::vector<const char *> almacen;
        // CANTIDAD_SURT after the repair.
        const char *quedan;
    };
    // In the first case, with content 12, 0.33333 is 4/12 rounded to five places, so its rows get
    // 4, 4 and 12 pieces, and the line's 1.66666 becomes 20/12 = 1.66667. The second case leaves
    // out the cancelled exit, so the live rows give 8/12 = 0.66667. In the third, 0.20833 × 12 =
    // 2.49996 is no whole number, so the row gets that exact conversion. A line below its rows, or
    // beyond them by more than a residue (0.33433 against 0.33333), keeps its figure.
    const Renglon renglones[] = {
        {"4, 4 and 12 pieces kept as boxes",
         12,
         "1.66666",
         {{"0.33333", true}, {"0.33333", true}, {"1", true}},
         {"4", "4", "12"},
         "1.66667"},
        {"three exits of 4 pieces, one cancelled",
         12,
         "0.66666",
         {{"0.33333", true}, {"0.33333", false}, {"0.33333", true}},
         {"4", "4", "4"},
         "0.66667"},
        {"2.5 pieces, no rounding of whole ones",
         12,
         "0.20833",
         {{"0.20833", true}},
         {"2.49996"},
         "0.20833"},
        {"2 boxes of an exit issued before any was recorded, beside one of 4 pieces",
         12,
         "2.33333",
         {{"0.33333", true}},
         {"4"},
         "2.33333"},
        {"below its documents (supply not controlled)", 12, "0", {{"0.33333", true}}, {"4"}, "0"},
        {"beyond a residue", 12, "0.33433", {{"0.33333", true}}, {"4"}, "0.33433"},
        {"an article without content", 0, "0.33333", {{"0.33333", true}}, {"0.33333"}, "0.33333"},
    };
    {
        Transaction tr(database);
        tr.execute(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                  "TIPO_DOCTO, ESTATUS) VALUES (1, 'REQ000001', CURRENT_DATE, "
                                  "'R', 'N')"));
        // A running DOCTOS_IN id across all renglones. Every supply row gets a distinct document
        // id that grows in insertion order, which is the order the checks read rows back by.
        int documento = 0;
        for (int i = 0; i < int(std::size(renglones)); ++i) {
            const Renglon &r = renglones[i];
            Query(tr, QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, "
                                     "CONTENIDO_UNIDAD_COMPRA) VALUES (:ID, :NOMBRE, :CONTENIDO)"))
                .bind("ID", 9500 + i)
                .bind("NOMBRE", QString::fromLatin1(r.nombre))
                .bind("CONTENIDO", r.contenido)
                .execute();
            // Each line asks for 5 units, and CANTIDAD_SURT takes the value the earlier module
            // left.
            Query(tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, "
                                     "DOCTO_RQ_ID, ARTICULO_ID, CANTIDAD, CANTIDAD_SURT) VALUES "
                                     "(:ID, 1, :ID2, 5, :SURTIDAS)"))
                .bind("ID", 100 + i)
                .bind("ID2", 9500 + i)
                .bind("SURTIDAS", Decimal::parse(QString::fromLatin1(r.surtidas)))
                .execute();
            for (const auto &[unidades, vivo] : r.filas) {
                ++documento;
                // The folio is the document number zero-padded to nine digits, so 3 becomes
                // 000000003. CANCELADO 'S' marks the dead document of the second case, which the
                // expected 0.66667 leaves out of the line's sum.
                Query(tr, QStringLiteral("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, "
                                         "FOLIO, CANCELADO) VALUES (:ID, 41, :FOLIO, :CANCELADO)"))
                    .bind("ID", documento)
                    .bind("FOLIO", QStringLiteral("%1").arg(documento, 9, 10, QLatin1Char('0')))
                    .bind("CANCELADO", vivo ? QStringLiteral("N") : QStringLiteral("S"))
                    .execute();
                // The supply row is written without UNIDADES_ALMACEN, since the column was dropped
                // above.
                Query(tr, QStringLiteral("INSERT INTO QZRQ_SURTIDO_INVENTARIO (DOCTO_IN_ID, "
                                         "DOCTO_RQ_DET_ID, UNIDADES) VALUES (:DOCTO, :DET, "
                                         ":UNIDADES)"))
                    .bind("DOCTO", documento)
                    .bind("DET", 100 + i)
                    .bind("UNIDADES", Decimal::parse(QString::fromLatin1(unidades)))
                    .execute();
            }
        }
        tr.commit();
    }
    // Snapshot of each line's supplied units beside each of its supply rows' warehouse units,
    // ordered by line and document. It is taken after the repair and again after a second run, to
    // show that the second run changes nothing.
    const auto estado = [&] {
        QStringList lineas;
        Transaction tr(database);
        Query q(tr, QStringLiteral("SELECT D.DOCTO_RQ_DET_ID, D.CANTIDAD_SURT, "
                                   "S.UNIDADES_ALMACEN FROM QZRQ_DOCTOS_RQ_DET D INNER JOIN "
                                   "QZRQ_SURTIDO_INVENTARIO S ON (S.DOCTO_RQ_DET_ID = "
                                   "D.DOCTO_RQ_DET_ID) ORDER BY D.DOCTO_RQ_DET_ID, S.DOCTO_IN_ID"));
        for (q.execute(); !q.eof(); q.next())
            lineas << q.field(0).asString() + u' ' + q.field(1).asString() + u' ' +
                          q.field(2).asString();
        return lineas;
    };

    // The repair runs on a schema already at the required version, so it reports AlreadyCurrent.
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
    const QStringList reparado = estado();
    Transaction tr(database);
    // SCOPED_TRACE adds the renglon's name to every failure of its checks.
    for (int i = 0; i < int(std::size(renglones)); ++i) {
        const Renglon &r = renglones[i];
        SCOPED_TRACE(r.nombre);
        Query linea(tr, QStringLiteral("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                       "DOCTO_RQ_DET_ID = :ID"));
        linea.bind("ID", 100 + i).execute();
        EXPECT_EQ(linea.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(r.quedan)));
        linea.close();
        Query filas(tr, QStringLiteral("SELECT UNIDADES_ALMACEN FROM QZRQ_SURTIDO_INVENTARIO "
                                       "WHERE DOCTO_RQ_DET_ID = :ID ORDER BY DOCTO_IN_ID"));
        filas.bind("ID", 100 + i).execute();
        // Rows come back in DOCTO_IN_ID order, the order they were inserted. The ASSERT stops the
        // test if a line has fewer rows than expected, and the eof check after the loop fails on
        // any extra row.
        for (const char *almacen : r.almacen) {
            ASSERT_FALSE(filas.eof());
            EXPECT_EQ(filas.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(almacen)));
            filas.next();
        }
        EXPECT_TRUE(filas.eof());
    }
    tr.commit();

    // A second run must leave lines and rows exactly as the first repair left them.
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
    EXPECT_EQ(estado(), reparado);
}

// Two workstations that prepared one year at once left two copies of its rows, and rules may
// repeat. The conversion keeps one of each where the copies agree or one is only zeros, and
// stops, changing nothing, where they disagree.
TEST_F(EnlazorTest, RepeatedMatrixRowsAndRulesBeforeTheirUniqueIndexes)
{
    // Each QString::arg call fills the lowest remaining placeholder: period id, account, January
    // amount, December amount, then modification time. All rows share year 2025, cost centre 1 and
    // fund 1, so the account alone decides which rows are copies under the index on year, account
    // and cost centre.
    const QString periodo = QStringLiteral(
        "INSERT INTO QZRQ_PERIODOS (PERIODO_ID, ANO, CUENTA_ID, CENTRO_COSTO_ID, FONDO_ID, ENERO, "
        "FEBRERO, DICIEMBRE, FECHA_HORA_ULT_MODIF) VALUES (%1, 2025, %2, 1, 1, %3, 0, %4, '%5')");
    // Placeholders in order: rule id, department, cost centre, article line, account and type.
    // Passing the unquoted string NULL inserts SQL NULL. The unique indexes this test meets are on
    // the department alone and on the article line alone.
    const QString regla = QStringLiteral(
        "INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, DEPARTAMENTO_ID, CENTRO_COSTO_ID, "
        "LINEA_ARTICULO_ID, CUENTA_ID, TIPO) VALUES (%1, %2, %3, %4, %5, '%6')");
    struct Caso
    {
        const char *nombre;
        QStringList filas;
        bool convierte;
        const char *quedan; // the ids left, in order, when it converts
    };
    // In the second case, P2 and P3 share the latest modification time, and P2, the lower id,
    // stays. In the third, id 4 is inserted before id 3 and P3 stays, so insertion order does not
    // pick the survivor. In the sixth, the two rules differ only in cost centre, 3 against 4, and
    // that counts as disagreement.
    const Caso casos[] = {
        {"a copy of zeros beside one with amounts",
         {periodo.arg(1).arg(10).arg(0).arg(0).arg(QStringLiteral("2025-01-05 10:00")),
          periodo.arg(2).arg(10).arg(500).arg(0).arg(QStringLiteral("2025-01-04 10:00")),
          periodo.arg(3).arg(11).arg(0).arg(0).arg(QStringLiteral("2025-01-04 10:00"))},
         true, "P2 P3"},
        {"two copies of the same amounts: the one modified last stays",
         {periodo.arg(1).arg(10).arg(500).arg(7).arg(QStringLiteral("2025-01-04 10:00")),
          periodo.arg(2).arg(10).arg(500).arg(7).arg(QStringLiteral("2025-01-05 10:00")),
          periodo.arg(3).arg(10).arg(500).arg(7).arg(QStringLiteral("2025-01-05 10:00"))},
         true, "P2"},
        {"two copies of zeros", {periodo.arg(4).arg(10).arg(0).arg(0).arg(QStringLiteral("2025-01-04")),
                                 periodo.arg(3).arg(10).arg(0).arg(0).arg(QStringLiteral("2025-01-04"))},
         true, "P3"},
        {"copies with different amounts",
         {periodo.arg(1).arg(10).arg(500).arg(0).arg(QStringLiteral("2025-01-04 10:00")),
          periodo.arg(2).arg(10).arg(400).arg(0).arg(QStringLiteral("2025-01-05 10:00"))},
         false, ""},
        {"a rule repeated as it was",
         {regla.arg(1).arg(7).arg(3).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(1),
          regla.arg(2).arg(7).arg(3).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(1),
          regla.arg(3).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(8).arg(9).arg(2),
          regla.arg(4).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(8).arg(9).arg(2)},
         true, "R1 R3"},
        {"two rules of one department",
         {regla.arg(1).arg(7).arg(3).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(1),
          regla.arg(2).arg(7).arg(4).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(1)},
         false, ""},
        {"two rules of one article line",
         {regla.arg(3).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(8).arg(9).arg(2),
          regla.arg(4).arg(QStringLiteral("NULL")).arg(QStringLiteral("NULL")).arg(8).arg(6).arg(2)},
         false, ""},
    };
    // The schema is created once. Each case then clears both tables, inserts its own rows and runs
    // the conversion again.
    createSchema();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        {
            Transaction tr(database);
            // Clearing both tables leaves only this case's rows, since a converting case keeps
            // some of its own.
            tr.execute(QStringLiteral("DELETE FROM QZRQ_PERIODOS"));
            tr.execute(QStringLiteral("DELETE FROM QZRQ_CUENTAS_LINEAS"));
            for (const QString &fila : c.filas)
                tr.execute(fila);
            tr.commit();
        }
        // The version is read before the run so a failing case can check that it is unchanged.
        // After the first converting case the runs find the version current, so only the absence
        // of an exception is checked, not Converted.
        const int version = enlazor::schemaVersion(database);
        QStringList quedan;
        if (c.convierte) {
            EXPECT_NO_THROW(enlazor::convertirVersiones(database));
            Transaction tr(database);
            // The 'P' and 'R' prefixes put both tables' ids into one sorted list, in the form of
            // the quedan strings.
            Query q(tr, QStringLiteral("SELECT 'P' || PERIODO_ID FROM QZRQ_PERIODOS UNION ALL "
                                       "SELECT 'R' || CUENTA_LINEA_ID FROM QZRQ_CUENTAS_LINEAS "
                                       "ORDER BY 1"));
            for (q.execute(); !q.eof(); q.next())
                quedan << q.field(0).asString();
            EXPECT_EQ(quedan.join(u' ').toStdString(), c.quedan);
        } else {
            // If the run returns instead of throwing, ADD_FAILURE records it. Only a DbError is
            // caught.
            try {
                enlazor::convertirVersiones(database);
                ADD_FAILURE() << "converted";
            } catch (const DbError &e) {
                // The error must name a unique index, whose names in additions all hold _UK_, so
                // the failure comes from the disagreement and not from another error.
                EXPECT_TRUE(e.message().contains(QStringLiteral("_UK_"))) << e.message().toStdString();
            }
            EXPECT_EQ(enlazor::schemaVersion(database), version);
            Transaction tr(database);
            // Adding both counts in one row from RDB$DATABASE shows that a failing run kept every
            // inserted row.
            Query q(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM QZRQ_PERIODOS) + "
                                       "(SELECT COUNT(*) FROM QZRQ_CUENTAS_LINEAS) FROM "
                                       "RDB$DATABASE"));
            q.execute();
            EXPECT_EQ(q.field(0).asInt(), c.filas.size()) << "a copy was removed";
        }
        // The next case starts again without the indexes.
        Transaction tr(database);
        // After a converting run the indexes exist and would reject the next case's copies; after
        // a failing one they do not. Each index is therefore dropped only when RDB$INDICES holds
        // it.
        for (const char *indice : {"QZRQ_PERIODOS_UK_CTA", "QZRQ_CUENTAS_LINEAS_UK_DEPTO",
                                   "QZRQ_CUENTAS_LINEAS_UK_LINEA"}) {
            Query existe(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                            "RDB$INDEX_NAME = :I"));
            existe.bind(QStringLiteral("I"), QString::fromLatin1(indice)).execute();
            const bool hay = existe.field(0).asInt() > 0;
            existe.close();
            if (hay)
                tr.execute(QStringLiteral("DROP INDEX ") + QString::fromLatin1(indice));
        }
        tr.commit();
    }
}

// Two workstations that opened one document at once left a custom field of it twice, one
// copy filled and the other empty; two that opened the preferences at once left a name twice.
// The conversion keeps one row of each, the filled value where one copy is filled, and stops,
// changing nothing, where two copies hold different values.
TEST_F(EnlazorTest, RepeatedCustomValuesAndPreferencesBeforeTheirUniqueIndexes)
{
    // Placeholders: id, document, then name and value filled by one two-argument arg call. Values
    // carry their own quotes, so nulo inserts SQL NULL and "''" an empty string.
    const QString valorReq = QStringLiteral(
        "INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE, VALOR) VALUES (%1, %2, '%3', %4)");
    const QString valorCot = QStringLiteral(
        "INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR) VALUES (%1, %2, '%3', %4)");
    // Placeholders: id, name, value. Ids above 90000 keep these rows apart from any other rows of
    // QZRQ_PREFER_MOD, which the deletes and the listing leave alone.
    const QString preferencia = QStringLiteral(
        "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (%1, '%2', %3)");
    const QString nulo = QStringLiteral("NULL");
    struct Caso
    {
        const char *nombre;
        QStringList filas;
        bool convierte;
        const char *quedan; // the ids left with their values, in order, when it converts
    };
    // In the first case the blank '  ' counts as empty beside 'Urgente', so R2 stays; R4 and R5
    // are alone on their document and name. In the second, R6 and R7 agree and R8 is empty, so the
    // lowest id R6 stays; R9 ('') and R10 (NULL) are both empty, and R9 stays. Among preferences,
    // '' and NULL count as empty, so 90002 stays for RUTA and 90005 for DESC_RQ.
    const Caso casos[] = {
        {"an empty copy of a requisition's field beside the filled one",
         {valorReq.arg(1).arg(10).arg("Observaciones", nulo),
          valorReq.arg(2).arg(10).arg("Observaciones", "'Urgente'"),
          valorReq.arg(3).arg(10).arg("Observaciones", "'  '"),
          valorReq.arg(4).arg(10).arg("Proyecto", nulo),
          valorReq.arg(5).arg(11).arg("Observaciones", nulo)},
         true, "R2=Urgente R4= R5="},
        {"copies of one value, and copies all blank: the lowest id",
         {valorReq.arg(6).arg(10).arg("Observaciones", "'Urgente'"),
          valorReq.arg(7).arg(10).arg("Observaciones", "'Urgente'"),
          valorReq.arg(8).arg(10).arg("Observaciones", "''"),
          valorReq.arg(9).arg(12).arg("Proyecto", "''"),
          valorReq.arg(10).arg(12).arg("Proyecto", nulo)},
         true, "R6=Urgente R9="},
        {"two values of a requisition's field",
         {valorReq.arg(1).arg(10).arg("Observaciones", "'Urgente'"),
          valorReq.arg(2).arg(10).arg("Observaciones", "'Normal'")},
         false, ""},
        {"an empty copy of a request's field beside the filled one",
         {valorCot.arg(1).arg(20).arg("Lugar de entrega", "'Almacén'"),
          valorCot.arg(2).arg(20).arg("Lugar de entrega", nulo),
          valorCot.arg(3).arg(20).arg("Lugar de entrega", "'Almacén'"),
          valorCot.arg(4).arg(21).arg("Lugar de entrega", nulo)},
         true, "C1=Almacén C4="},
        {"two values of a request's field",
         {valorCot.arg(1).arg(20).arg("Lugar de entrega", "'Almacén'"),
          valorCot.arg(2).arg(20).arg("Lugar de entrega", "'Oficina'")},
         false, ""},
        {"a preference twice",
         {preferencia.arg(90001).arg("RUTA", "''"),
          preferencia.arg(90002).arg("RUTA", "'/datos/reportes'"),
          preferencia.arg(90003).arg("A1", "'S'"),
          preferencia.arg(90004).arg("A1", "'S'"),
          preferencia.arg(90005).arg("DESC_RQ", nulo),
          preferencia.arg(90006).arg("DESC_RQ", "''")},
         true, "P90002=/datos/reportes P90003=S P90005="},
        {"two values of a preference",
         {preferencia.arg(90001).arg("A1", "'S'"), preferencia.arg(90002).arg("A1", "'N'")},
         false, ""},
    };
    createSchema();
    // Lists every id with its value, prefixed R, C or P, across the three tables. Only this test's
    // preferences are included.
    const QString todas = QStringLiteral(
        "SELECT 'R' || DP_REQ_ID AS ID, VALOR FROM QZRQ_DP_REQ UNION ALL "
        "SELECT 'C' || DP_COT_ID, VALOR FROM QZRQ_DP_COT UNION ALL "
        "SELECT 'P' || ELEMENTO_ID, VALOR FROM QZRQ_PREFER_MOD WHERE ELEMENTO_ID > 90000 "
        "ORDER BY 1");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        {
            Transaction tr(database);
            tr.execute(QStringLiteral("DELETE FROM QZRQ_DP_REQ"));
            tr.execute(QStringLiteral("DELETE FROM QZRQ_DP_COT"));
            // Deletes only this test's preferences, keeping the table's other rows.
            tr.execute(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE ELEMENTO_ID > 90000"));
            for (const QString &fila : c.filas)
                tr.execute(fila);
            tr.commit();
        }
        const int version = enlazor::schemaVersion(database);
        if (c.convierte) {
            EXPECT_NO_THROW(enlazor::convertirVersiones(database));
            Transaction tr(database);
            Query q(tr, todas);
            QStringList quedan;
            for (q.execute(); !q.eof(); q.next())
                quedan << q.field(0).asString() + u'=' + q.field(1).asString().trimmed();
            EXPECT_EQ(quedan.join(u' ').toStdString(), c.quedan);
        } else {
            try {
                enlazor::convertirVersiones(database);
                ADD_FAILURE() << "converted";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("_UK_")))
                    << e.message().toStdString();
            }
            EXPECT_EQ(enlazor::schemaVersion(database), version);
            Transaction tr(database);
            // Wrapping todas in a derived table counts the rows of all three tables at once, to
            // show that none was deleted.
            Query q(tr, QStringLiteral("SELECT COUNT(*) FROM (") + todas + u')');
            q.execute();
            EXPECT_EQ(q.field(0).asInt(), c.filas.size()) << "a copy was removed";
        }
        // The next case starts again without the indexes.
        Transaction tr(database);
        // Same as in the previous test: only the indexes RDB$INDICES holds are dropped, so DROP
        // INDEX never meets a missing name.
        for (const char *indice :
             {"QZRQ_DP_REQ_UK_CAMPO", "QZRQ_DP_COT_UK_CAMPO", "QZRQ_PREFER_MOD_UK_NOMBRE"}) {
            Query existe(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                            "RDB$INDEX_NAME = :I"));
            existe.bind(QStringLiteral("I"), QString::fromLatin1(indice)).execute();
            const bool hay = existe.field(0).asInt() > 0;
            existe.close();
            if (hay)
                tr.execute(QStringLiteral("DROP INDEX ") + QString::fromLatin1(indice));
        }
        tr.commit();
    }
}

TEST_F(EnlazorTest, RefusesACompanyWithoutTheModuleSchema)
{
    // No createSchema here. The company has no module schema, so schemaVersion reads 0, the
    // conversion throws, and the empty catalogue shows it created nothing.
    EXPECT_EQ(enlazor::schemaVersion(database), 0);
    EXPECT_THROW(enlazor::convertirVersiones(database), DbError);
    EXPECT_TRUE(test::moduleCatalogue(database).isEmpty());
}

TEST(EnlazorScripts, PendingStepsHaveTheirPlace)
{
    // The list must not be empty, and its first script must end in 010_objetos.sql.
    const QStringList scripts = enlazor::conversionScripts();
    ASSERT_FALSE(scripts.isEmpty());
    EXPECT_TRUE(scripts.first().endsWith(QStringLiteral("010_objetos.sql")));
    // The budget engine's selectable procedure joins the conversion with the engine itself.
    const bool engine = QFile::exists(QStringLiteral(":/schema/spDBNueva2/QZRQ_IMPTES_CUENTA.sql"));
    // The procedure QZRQ_IMPTES_CUENTA_S must appear exactly once when the resource for
    // QZRQ_IMPTES_CUENTA exists, and not at all otherwise. filter matches substrings of each
    // script's path.
    EXPECT_EQ(scripts.filter(QStringLiteral("QZRQ_IMPTES_CUENTA_S")).size(), engine ? 1 : 0);
}

// Fixture whose companies are reached through companyDatabase(). Its tests check or alter schemas
// already at the required version rather than creating one.
class ConvertedCompanyTest : public test::ModuleDatabaseTest
{};

TEST_F(ConvertedCompanyTest, EveryCompanyOfTheDataFolderIsAtTheRequiredVersion)
{
    // Both DEMO and SUCURSAL must be at schema::requiredVersion with the converted catalogue. A
    // further run must report AlreadyCurrent and add no version row.
    for (const QString &company : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(company.toStdString());
        Database &database = companyDatabase(company);
        EXPECT_EQ(enlazor::schemaVersion(database), schema::requiredVersion);
        const QString difference =
            test::catalogueDifference(expectedConverted(), test::moduleCatalogue(database));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
        // Converting again changes nothing.
        EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
        EXPECT_EQ(versionRows(database), 2);
    }
    // The configuration file must also exist once the companies are checked.
    EXPECT_TRUE(QFile::exists(configPath()));
}

// A company converted before a procedure of the module changed keeps the old body until the
// upgrade program runs on it again: then it computes as a company created now. Each case puts
// the old body back, shows that it computes the old way, runs the upgrade program and reads
// the current figures.
TEST_F(ConvertedCompanyTest, AnUpgradedCompanyComputesWithTheCurrentProcedures)
{
    Database &database = companyDatabase();
    // Runs a list of statements in one transaction and commits them together.
    const auto ejecutar = [&](const QStringList &sentencias) {
        Transaction tr(database);
        for (const QString &sql : sentencias)
            tr.execute(sql);
        tr.commit();
    };
    // Renders each field as a decimal with two places, fields joined by spaces and rows by '|'.
    // For example, "397.06 41.24 355.82" is one row of three fields.
    const auto leer = [&](const QString &sql) {
        Transaction tr(database);
        Query q(tr, sql);
        QStringList filas;
        for (q.execute(); !q.eof(); q.next()) {
            QStringList campos;
            for (int c = 0; c < q.fieldCount(); ++c)
                campos << q.field(c).asDecimal().toString(2);
            filas << campos.join(u' ');
        }
        // What a listing procedure wrote stays out of the next case.
        tr.rollback();
        return filas.join(u'|');
    };
    // The supply listings as they read a company without the supply preference row before:
    // as "N", starting every line's supplied units again from 0.
    const auto leeSinFilaComoNo = [](const char *procedimiento) {
        // Takes the current refresh statement of a listing procedure and swaps its marker comment
        // for an assignment that turns a null OC2 into 'N', rebuilding the old reading. If the
        // marker is missing, the expectation fails and the statement comes back unchanged.
        QString anterior = schema::procedureRefreshStatement(QString::fromLatin1(procedimiento));
        const QString nulo = QStringLiteral(
            "-- No row leaves OC2 null: the pending units are offered, nothing is reset.");
        EXPECT_TRUE(anterior.contains(nulo)) << procedimiento;
        return anterior.replace(nulo, QStringLiteral("OC2 = COALESCE(OC2, 'N');"));
    };
    // The old totals body sums the raw products of quantity and price and rounds only the final
    // sums to two places. Its discount is that raw sum minus the summed nets.
    const QString totalesAnterior = QStringLiteral(
        "CREATE OR ALTER PROCEDURE QZRQ_CALC_TOTALES (V_DOCTO_RQ_ID INTEGER) RETURNS ("
        "SUBTOTAL NUMERIC(15,2), DESCUENTO NUMERIC(15,2), IMPORTE_NETO NUMERIC(15,2), "
        "IMPUESTOS NUMERIC(15,2), TOTAL NUMERIC(15,2), RETENCIONES NUMERIC(15,2)) AS BEGIN "
        "SELECT COALESCE(SUM(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0)), 0), "
        "COALESCE(SUM(COALESCE(A.CANTIDAD, 0) * COALESCE(A.PRECIO_UNITARIO, 0) "
        "- COALESCE(A.PRECIO_TOTAL_NETO, 0)), 0), "
        "COALESCE(SUM(COALESCE(A.PRECIO_TOTAL_NETO, 0)), 0), "
        "COALESCE(SUM(COALESCE(A.IMPORTE_IMPUESTO, 0)), 0), "
        "COALESCE(SUM(COALESCE(A.PRECIO_TOTAL_NETO, 0) + COALESCE(A.IMPORTE_IMPUESTO, 0) "
        "- COALESCE(A.IMPORTE_RETENCION, 0)), 0), "
        "COALESCE(SUM(COALESCE(A.IMPORTE_RETENCION, 0)), 0) FROM QZRQ_DOCTOS_RQ_DET A "
        "WHERE A.DOCTO_RQ_ID = :V_DOCTO_RQ_ID "
        "INTO :SUBTOTAL, :DESCUENTO, :IMPORTE_NETO, :IMPUESTOS, :TOTAL, :RETENCIONES; "
        "SUSPEND; END");

    // A request of six lines (quantity, five-decimal price, discount, net as the lines store
    // it): four without discount, one with 12.5 % off 2.5 x 99.99999 and one stored at 90 net
    // for its 2 x 50 without a percentage. A document whose one
    // line of 10 units has 4 supplied, in a company without the supply preference row.
    const QString documento =
        QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) "
                       "VALUES (%1, '%2', CURRENT_DATE, 'C')");
    // %1 fills both the line id and its position. The five-argument arg call then fills quantity,
    // price, discount percentage, net and supplied units.
    const QString linea = QStringLiteral(
        "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, ARTICULO_ID, "
        "CANTIDAD, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO, CANTIDAD_SURT) VALUES "
        "(%1, %2, %1, 1, %3, %4, %5, %6, %7)");
    // Raw products add to 37.03701 + 0.00891 + 0.005 + 10.005 + 249.99998 + 100 ≈ 397.05589. The
    // old body rounds that to 397.06, and 397.05589 − 355.82 gives 41.24. Rounding each gross to
    // cents first gives 37.04 + 0.01 + 0.01 + 10.01 + 250.00 + 100.00 = 397.07 and 41.25. The nets
    // add to 355.82 either way. Deleting the OC2 row leaves the company without the supply
    // preference.
    ejecutar({documento.arg(97001).arg(QStringLiteral("COT097001")),
              linea.arg(1).arg(97001).arg("3", "12.34567", "0", "37.04", "0"),
              linea.arg(2).arg(97001).arg("7.125", "0.00125", "0", "0.01", "0"),
              linea.arg(3).arg(97001).arg("1", "0.005", "0", "0.01", "0"),
              linea.arg(4).arg(97001).arg("1", "10.005", "0", "10.01", "0"),
              linea.arg(5).arg(97001).arg("2.5", "99.99999", "12.5", "218.75", "0"),
              linea.arg(7).arg(97001).arg("2", "50", "0", "90", "0"),
              documento.arg(97002).arg(QStringLiteral("COT097002")),
              linea.arg(6).arg(97002).arg("10", "1", "0", "10", "4"),
              QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC2'")});

    struct Caso
    {
        const char *nombre;
        QString anterior; // the old body
        QString consulta;
        const char *antes;   // what the old body answers
        const char *despues; // what the current one answers
    };
    const Caso casos[] = {
        {"totals: each line's gross in cents, its discount what its net falls short of it",
         totalesAnterior,
         QStringLiteral("SELECT SUBTOTAL, DESCUENTO, IMPORTE_NETO FROM QZRQ_CALC_TOTALES(97001)"),
         "397.06 41.24 355.82", "397.07 41.25 355.82"},
        {"requisition listing: the supplied units are kept, the rest offered",
         leeSinFilaComoNo("QZRQ_ARTS_XSURT_REQ"),
         QStringLiteral("SELECT CANTIDAD_SURT, CANTIDAD_X_COT FROM QZRQ_ARTS_XSURT_REQ(97002)"),
         "0.00 10.00", "4.00 6.00"},
        {"request listing: the supplied units are kept, the rest offered",
         leeSinFilaComoNo("QZRQ_ARTS_INV_XORD"),
         QStringLiteral("SELECT CANTIDAD_SURT, CANTIDAD_X_COT FROM QZRQ_ARTS_INV_XORD(97002, 0)"),
         "0.00 10.00", "4.00 6.00"},
    };
    // Each case puts the old body back and reads it, runs the upgrade, which must report
    // AlreadyCurrent yet still replace the body, and reads again.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar({c.anterior});
        // For the listings, the old reading starts the supplied units again from 0 and offers all
        // 10. The current body keeps the 4 supplied and offers the remaining 6.
        EXPECT_EQ(leer(c.consulta).toStdString(), c.antes);
        EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
        EXPECT_EQ(leer(c.consulta).toStdString(), c.despues);
    }
}

// A company converted before the custom-field rows of a document were kept one per field keeps
// the procedure that inserts them in the opening window's transaction: a second workstation
// opening the document while the first one's row is not committed fails on the unique key.
// Once the upgrade program has run again, that opening goes on.
TEST_F(ConvertedCompanyTest, AnUpgradedCompanyOpensADocumentAnotherWorkstationIsOpening)
{
    Database &database = companyDatabase();
    {
        // Not through a query: the body's variables are not parameters.
        Transaction anterior(database);
        anterior.execute(QStringLiteral(
            "CREATE OR ALTER PROCEDURE QZRQ_CARGA_DP (DOCTO_ID INTEGER, TIPO_DOCTO VARCHAR(1)) "
            "AS DECLARE VARIABLE V_NOMBRE VARCHAR(200); BEGIN "
            "IF (TIPO_DOCTO = 'R') THEN FOR SELECT NOMBRE FROM QZRQ_LIBRES_REQ INTO :V_NOMBRE DO "
            "IF (NOT EXISTS (SELECT 1 FROM QZRQ_DP_REQ WHERE DOCTO_ID = :DOCTO_ID "
            "AND NOMBRE = :V_NOMBRE)) THEN INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE) "
            "VALUES (GEN_ID(ID_DOCTOS, 1), :DOCTO_ID, :V_NOMBRE); END"));
        anterior.commit();
    }
    // A custom field named Observaciones and requisition 97001, each committed, so both
    // attachments see a field to load and a document to load it for.
    test::execCommitted(database,
                        QStringLiteral("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE, "
                                       "REQUERIDO) VALUES (97001, 'Observaciones', 'N')"));
    test::execCommitted(database,
                        QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, "
                                       "TIPO_DOCTO) VALUES (97001, 'REQ097001', CURRENT_DATE, "
                                       "'R')"));
    // The first workstation's row, inserted and not committed, while the second opens.
    const auto abreMientrasLaOtra = [&]() -> QString {
        // A second attachment acts as the first workstation. Its Observaciones row stays
        // uncommitted, so the old body's NOT EXISTS on the other attachment cannot see it, and
        // that body's insert meets the unique key.
        Database primera;
        primera.attach(adminParams(companyPath()));
        Transaction trPrimera(primera);
        Query(trPrimera, QStringLiteral("INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE) "
                                        "VALUES (GEN_ID(ID_DOCTOS, 1), 97001, 'Observaciones')"))
            .execute();
        Transaction trSegunda(database);
        try {
            // The error's message is returned; an empty string means the opening went through.
            trSegunda.execute(QStringLiteral("EXECUTE PROCEDURE QZRQ_CARGA_DP (97001, 'R')"));
        } catch (const DbError &e) {
            return e.message();
        }
        return {};
    };
    // Before the upgrade the message names QZRQ_DP_REQ_UK_CAMPO; after it, the same opening raises
    // nothing.
    EXPECT_TRUE(abreMientrasLaOtra().contains(QStringLiteral("QZRQ_DP_REQ_UK_CAMPO")));
    EXPECT_EQ(enlazor::convertirVersiones(database), enlazor::Conversion::AlreadyCurrent);
    EXPECT_EQ(abreMientrasLaOtra().toStdString(), "");
}
