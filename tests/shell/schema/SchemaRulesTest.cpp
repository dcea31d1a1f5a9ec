// What the schema itself enforces: ids given by triggers, line positions, the deletion of a
// document with its lines and links, keys, checks and unique indexes.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Runs against a company database that already holds the module. Each test works inside one
// transaction that SetUp opens and TearDown releases.
class SchemaRulesTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Created only after the base SetUp, because the company database comes from the base
        // fixture.
        tr = std::make_unique<Transaction>(companyDatabase());
    }
    void TearDown() override { tr.reset(); }

    void exec(const QString &sql) { Query(*tr, sql).execute(); }
    // First field of the first row, as an int. It is meant for single-value queries such as counts
    // and generator reads.
    int value(const QString &sql)
    {
        Query q(*tr, sql);
        q.execute();
        return q.field(0).asInt();
    }
    // First field of every row, in the order the query returns them.
    QList<int> values(const QString &sql)
    {
        Query q(*tr, sql);
        q.execute();
        QList<int> out;
        for (; !q.eof(); q.next())
            out << q.field(0).asInt();
        return out;
    }

    // Held by pointer so that it can be opened in SetUp and released in TearDown rather than at
    // construction.
    std::unique_ptr<Transaction> tr;
};

// A table whose insert trigger fills in the id from a generator, together with an insert that
// exercises it.
struct IdTrigger
{
    const char *table;
    // Generator the trigger draws from. Its current value is read before and after each insert.
    const char *generator;
    // Inserts one row with id :ID and returns it; :N makes the row's other keys unique.
    const char *insert;
};

// Thirteen tables draw from ID_CATALOGOS and three from ID_LIGAS_DOCTOS. Some inserts use fixed
// keys (FONDO_ID 1, CENTRO_COSTO_ID 1, DEPARTAMENTO_ID 1), and :N fills a column that must differ
// between the two rows each case inserts.
const IdTrigger idTriggers[] = {
    {"QZRQ_BITACORA_MOVIMIENTOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_BITACORA_MOVIMIENTOS (BITACORA_MOVIMIENTO_ID, MOVIMIENTO_ID) "
     "VALUES (:ID, :N) RETURNING BITACORA_MOVIMIENTO_ID"},
    {"QZRQ_CENTROS_COSTOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) "
     "VALUES (:ID, 1, :N) RETURNING CENTRO_COSTO_ID"},
    {"QZRQ_CUENTAS_CO_AFEC", "ID_CATALOGOS",
     "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) "
     "VALUES (:ID, :N, 1) RETURNING CUENTA_CO_AFEC_ID"},
    {"QZRQ_DEPARTAMENTOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) "
     "VALUES (:ID, :N) RETURNING DEPARTAMENTO_ID"},
    {"QZRQ_FOLIOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) "
     "VALUES (:ID, :N, 'R') RETURNING FOLIO_ID"},
    {"QZRQ_FONDOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE) VALUES (:ID, :N) RETURNING FONDO_ID"},
    {"QZRQ_PREFER_MOD", "ID_CATALOGOS",
     "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE) VALUES (:ID, :N) RETURNING ELEMENTO_ID"},
    {"QZRQ_REGISTRO_ACCIONES", "ID_CATALOGOS",
     "INSERT INTO QZRQ_REGISTRO_ACCIONES (REGISTRO_ACCION_ID, TIPO_EVENTO) "
     "VALUES (:ID, :N) RETURNING REGISTRO_ACCION_ID"},
    {"QZRQ_REQUISITANTES", "ID_CATALOGOS",
     "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) "
     "VALUES (:ID, :N, 'U', 1) RETURNING REQUISITANTE_ID"},
    {"QZRQ_TIPOS_CUENTAS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE) "
     "VALUES (:ID, :N) RETURNING TIPO_CUENTA_ID"},
    {"QZRQ_TIPOS_EVENTO", "ID_CATALOGOS",
     "INSERT INTO QZRQ_TIPOS_EVENTO (TIPO_EVENTO_ID, NOMBRE) "
     "VALUES (:ID, :N) RETURNING TIPO_EVENTO_ID"},
    {"QZRQ_TIPOS_MOVTOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE) "
     "VALUES (:ID, :N) RETURNING TIPO_MOVTO_ID"},
    {"QZRQ_DOCTOS_RQ_ADJUNTOS", "ID_CATALOGOS",
     "INSERT INTO QZRQ_DOCTOS_RQ_ADJUNTOS (ADJUNTO_ID, RUTA) "
     "VALUES (:ID, :N) RETURNING ADJUNTO_ID"},
    {"QZRQ_DOCTOS_COT_LIGAS", "ID_LIGAS_DOCTOS",
     "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE) "
     "VALUES (:ID, :N) RETURNING DOCTO_COT_LIGA_ID"},
    {"QZRQ_DOCTOS_COT_LIGAS_DET", "ID_LIGAS_DOCTOS",
     "INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT, "
     "POSICION_COT_FTE, POSICION_OCM_DEST) VALUES (:ID, :N, :N, 1, 1) "
     "RETURNING DOCTO_COT_LIGA_DET_ID"},
    {"QZRQ_DOCTOS_REQ_LIGAS", "ID_LIGAS_DOCTOS",
     "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE) "
     "VALUES (:ID, :N) RETURNING DOCTO_REQ_LIGA_ID"},
};

} // namespace

TEST_F(SchemaRulesTest, IdMinusOneTakesTheNextGeneratorValueAndAGivenIdStays)
{
    // Department 1 must exist before the requester row in the table can be inserted.
    exec(
        QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (1, 'D')"));
    for (const IdTrigger &c : idTriggers) {
        SCOPED_TRACE(c.table);
        // Re-read for every table, because several tables share one generator and each insert
        // advances it.
        const QString current = QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                                    .arg(QString::fromLatin1(c.generator));
        const int before = value(current);

        Query generated(*tr, QString::fromLatin1(c.insert));
        // An id of -1 asks the trigger for an id. For example, if the generator reads 40, the row
        // gets 41 and the generator stays at 41.
        generated.bind("ID", -1).bind("N", "1").execute();
        EXPECT_EQ(generated.field(0).asInt(), before + 1);
        EXPECT_EQ(value(current), before + 1);

        Query given(*tr, QString::fromLatin1(c.insert));
        // A second row with a different :N, so any unique columns do not clash with the first row.
        given.bind("ID", 7).bind("N", "2").execute();
        EXPECT_EQ(given.field(0).asInt(), 7);
        // With a given id of 7 the row keeps 7, and the generator still reads 41, as it did after
        // the generated row.
        EXPECT_EQ(value(current), before + 1) << "a given id must not draw from the generator";
    }
}

TEST_F(SchemaRulesTest, LinesWithoutPositionAreNumberedAfterTheHighestOfTheirDocument)
{
    // The lines reference their document, so both documents are inserted first. A line of a
    // missing document is refused.
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) "
                        "VALUES (1, 'R1', CURRENT_DATE, 'R')"));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) "
                        "VALUES (2, 'R2', CURRENT_DATE, 'R')"));
    // With a null position the POSICION column is left out of the insert, so the trigger numbers
    // the line. Either way, RETURNING reports the position that was stored.
    auto addLine = [&](int id, int document, const Value &position) {
        Query q(
            *tr,
            position.isNull()
                ? QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) "
                                 "VALUES (:ID, :D) RETURNING POSICION")
                : QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                                 "POSICION) VALUES (:ID, :D, :P) RETURNING POSICION"));
        q.bind("ID", id).bind("D", document);
        if (!position.isNull())
            q.bind("P", position);
        q.execute();
        return q.field(0).asInt();
    };
    EXPECT_EQ(addLine(11, 1, {}), 1);
    EXPECT_EQ(addLine(12, 1, {}), 2);
    EXPECT_EQ(addLine(13, 1, {}), 3);
    // A given position is kept as it stands.
    EXPECT_EQ(addLine(14, 1, 10), 10);
    // The next position is the document's highest plus one (10 + 1 = 11), not the line count plus
    // one, which would be 5.
    EXPECT_EQ(addLine(15, 1, {}), 11);
    EXPECT_EQ(addLine(21, 2, {}), 1) << "each document numbers its own lines";
}

TEST_F(SchemaRulesTest, DeletingADocumentRemovesItsLinesItsLinksAndTheirDetails)
{
    // Requisitions 1 and 3 both feed request 2, line by line.
    for (
        const char *sql : {
            "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) VALUES (1, 'R1', CURRENT_DATE, 'R')",
            "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) VALUES (2, 'C1', CURRENT_DATE, 'C')",
            "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) VALUES (3, 'R2', CURRENT_DATE, 'R')",
            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (11, 1)",
            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (12, 1)",
            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (21, 2)",
            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (22, 2)",
            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (31, 3)",
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) VALUES (101, 1, 2)",
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) VALUES (103, 3, 2)",
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (101, 11, 21)",
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (101, 12, 21)",
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, DOCTO_RQ_DET_DEST_ID) VALUES (103, 31, 22)",
        })
        exec(QString::fromLatin1(sql));
    // The rows are committed before the delete, so the cascade acts on stored data rather than on
    // rows pending in the same unit of work.
    tr->commit();

    exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 1"));
    tr->commit();
    const QString lines =
        QStringLiteral("SELECT DOCTO_RQ_DET_ID FROM QZRQ_DOCTOS_RQ_DET ORDER BY 1");
    const QString links =
        QStringLiteral("SELECT DOCTO_RQ_LIGA_ID FROM QZRQ_DOCTOS_RQ_LIGAS ORDER BY 1");
    const QString details =
        QStringLiteral("SELECT DOCTO_RQ_DET_FTE_ID FROM QZRQ_DOCTOS_RQ_LIGAS_DET ORDER BY 1");
    EXPECT_EQ(values(lines), (QList<int>{21, 22, 31}));
    EXPECT_EQ(values(links), QList<int>{103});
    EXPECT_EQ(values(details), QList<int>{31});

    // The destination end cascades too.
    exec(QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 2"));
    tr->commit();
    EXPECT_EQ(values(lines), QList<int>{31});
    EXPECT_TRUE(values(links).isEmpty());
    EXPECT_TRUE(values(details).isEmpty());
    EXPECT_EQ(values(QStringLiteral("SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ")), QList<int>{3});
}

// The requester's foreign key to its department refuses the delete instead of cascading.
TEST_F(SchemaRulesTest, DepartmentWithRequestersCannotBeDeleted)
{
    exec(
        QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (1, 'D')"));
    exec(QStringLiteral("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
                        "DEPARTAMENTO_ID) VALUES (1, 'N', 'U', 1)"));
    try {
        // If the delete succeeds, FAIL() ends the test. If it throws, the error must be a foreign
        // key violation and not some other database error.
        exec(QStringLiteral("DELETE FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 1"));
        FAIL() << "the department was deleted with its requester";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.message().toStdString();
    }
    // The refused delete leaves the department in place.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS")), 1);
}

namespace {

// One row the schema must refuse, optionally preceded by a valid row that makes it a duplicate.
struct Refusal
{
    const char *name;
    const char *accepted; // runs first and must pass; may be empty
    // Must throw DbError when it runs after the accepted row.
    const char *refused;
};

// The duplicate cases share their key columns with the accepted row. Among the plain rows, 'O' is
// refused as a document type here but accepted as a folio type below, and 'P' is refused as a
// status. The requester case uses EXECUTE BLOCK because exec() runs a single statement, and the
// requester needs its department in the same step.
const Refusal refusals[] = {
    {"document type", "",
     "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO) VALUES (1, 'X', CURRENT_DATE, 'O')"},
    {"document status", "",
     "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) VALUES (1, 'X', CURRENT_DATE, 'R', 'P')"},
    {"folio document type", "",
     "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) VALUES (1, 'A', 'X')"},
    {"folio series", "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) VALUES (1, 'A', 'R')",
     "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) VALUES (2, 'A', 'R')"},
    {"department name", "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (1, 'D')",
     "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (2, 'D')"},
    {"requester name and user",
     "EXECUTE BLOCK AS BEGIN "
     "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (1, 'D'); "
     "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) VALUES (1, 'N', 'U', 1); END",
     "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) VALUES (2, 'N', 'U', 1)"},
    {"requisition custom field",
     "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE) VALUES (1, 'F')",
     "INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE) VALUES (2, 'F')"},
    {"request custom field", "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE) VALUES (1, 'F')",
     "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE) VALUES (2, 'F')"},
    {"budget account pair",
     "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (1, 5, 6)",
     "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (2, 5, 6)"},
    {"negative quantity", "",
     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, CANTIDAD) VALUES (1, -1)"},
    {"negative discount", "",
     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, PCTJE_DSCTO) VALUES (1, -1)"},
    {"negative net price", "",
     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, PRECIO_TOTAL_NETO) VALUES (1, -0.01)"},
    {"line of a missing document", "",
     "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID) VALUES (1, 99)"},
};

} // namespace

TEST_F(SchemaRulesTest, ChecksKeysAndUniqueIndexesRefuseBadRows)
{
    for (const Refusal &c : refusals) {
        SCOPED_TRACE(c.name);
        // A savepoint per case makes every case start from the same state. Without it, the
        // accepted row of one case could make a later case fail for the wrong reason.
        Savepoint savepoint(*tr, QStringLiteral("CASO"));
        // The first character tells an empty accepted statement from a real one.
        if (*c.accepted) {
            EXPECT_NO_THROW(exec(QString::fromLatin1(c.accepted)));
        }
        EXPECT_THROW(exec(QString::fromLatin1(c.refused)), DbError);
        // Undoes the accepted row, so the next case can reuse the same ids.
        savepoint.rollback();
    }
    // The same rows, valid, pass: the refusals above were for the reason named.
    EXPECT_NO_THROW(exec(QStringLiteral(
        "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS) "
        "VALUES (1, 'X', CURRENT_DATE, 'C', 'A')")));
    // Zero quantity, discount and price pass, so the negative cases are refused for their sign.
    // The line refers to document 1, which the statement above inserts.
    EXPECT_NO_THROW(exec(QStringLiteral(
        "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, PCTJE_DSCTO, "
        "PRECIO_TOTAL_NETO) VALUES (1, 1, 0, 0, 0)")));
    // Series 'A' under types 'O' and 'C' both pass, so the folio series is unique only together
    // with its document type.
    EXPECT_NO_THROW(exec(QStringLiteral(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) VALUES (1, 'A', 'O')")));
    EXPECT_NO_THROW(exec(QStringLiteral(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, TIPO_DOCTO) VALUES (2, 'A', 'C')")));
}
