// A company database without the module: the first start creates exactly the catalogued
// schema, with its seeds, version row and grants.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "shell/schema/ModuleSchema.h"
#include "shell/schema/SchemaScripts.h"
#include "tests/shell/schema/SchemaCatalogue.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// Runs the query in the given transaction and gathers the first field of every row, trimmed so
// that fixed-width name columns from the system tables compare equal to plain names such as those
// from schema::procedureOrder(). No rows give an empty list.
QStringList column(Transaction &transaction, const QString &sql)
{
    Query query(transaction, sql);
    query.execute();
    QStringList values;
    for (; !query.eof(); query.next())
        values << query.field(0).asString().trimmed();
    return values;
}

// Each test starts from a company database without the module. SetUp runs the start-up check once,
// which creates the schema, so every test body reads the schema as that first start left it.
class SchemaCreationTest : public test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The tests read the created schema through this same administrator attachment.
        database.attach(adminParams(companyPath()));
        // checkAtStartup() creates the schema as a side effect before it reports the version
        // check.
        ModuleSchema schema(database);
        // A new schema carries the created version, which the module refuses: it asks for the
        // upgrade program and nothing else.
        ASSERT_EQ(schema.checkAtStartup(), ModuleSchema::StartupCheck::CloseAndTerminate);
        // The ASSERT ends SetUp early on a mismatch, and gtest then skips the test body, so no
        // test reads a half-made schema. Exactly one text is required, so any other dialog shown
        // during creation fails here.
        ASSERT_EQ(dialogs->texts(), QStringList{ModuleSchema::schemaVersionMessage});
        // first() is only reached after the line above has proved there is exactly one dialog.
        EXPECT_EQ(dialogs->shown().first().kind, ScriptedDialogService::Kind::Information);
    }

    // Captures the dialogs that checkAtStartup() would show, so their texts and kinds can be
    // compared.
    ScopedScriptedDialogs dialogs;
    Database database;
};

} // namespace

TEST_F(SchemaCreationTest, MakesExactlyTheCataloguedTablesKeysIndexesAndTriggers)
{
    const QStringList expected =
        test::expectedCatalogue(QStringLiteral(":/expected/catalogo_1386.txt"));
    const QStringList actual = test::moduleCatalogue(database);
    // Empty when both catalogues hold the same lines. Otherwise the missing and unexpected lines
    // are printed with the failure.
    const QString difference = test::catalogueDifference(expected, actual);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();

    Transaction tr(database);
    // A separate count of the prefixed tables, so that a table left out of both the catalogue file
    // and the schema still fails the test.
    EXPECT_EQ(column(tr, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                        "WHERE RDB$RELATION_NAME STARTING WITH 'QZRQ_'"))
                  .size(),
              44);
    // Only triggers whose own names carry the prefix are counted. The expected value is 18, or 19
    // when the optional script resource for QZRQ_IMP_DOCTOS_CP_AI0 is built into the program.
    EXPECT_EQ(column(tr, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS "
                                        "WHERE RDB$TRIGGER_NAME STARTING WITH 'QZRQ_'"))
                  .size(),
              18 + (QFile::exists(QStringLiteral(":/schema/spDBNueva2/QZRQ_IMP_DOCTOS_CP_AI0.sql"))
                        ? 1
                        : 0));
}

TEST_F(SchemaCreationTest, SeedsTheEventTypesAndRecordsTheCreatedVersion)
{
    Transaction tr(database);
    // Ordering by id makes the seed list compare in the order in which the rows were numbered.
    Query events(tr, QStringLiteral("SELECT TIPO_EVENTO_ID, NOMBRE, CLAVE FROM QZRQ_TIPOS_EVENTO "
                                    "ORDER BY TIPO_EVENTO_ID"));
    events.execute();
    QStringList seeds;
    QList<int> ids;
    for (; !events.eof(); events.next()) {
        // Each row becomes "NOMBRE|CLAVE", so a wrong name or a wrong key both break the list
        // comparison.
        seeds << events.field("NOMBRE").asString() + u'|' + events.field("CLAVE").asString();
        ids << events.field("TIPO_EVENTO_ID").asInt();
    }
    EXPECT_EQ(seeds, (QStringList{
                         QStringLiteral("Autorización 1|A1"),
                         QStringLiteral("Autorización 2|A2"),
                         QStringLiteral("Autorización 3|A3"),
                         QStringLiteral("Autorización de cotización 1|AC1"),
                         QStringLiteral("Autorización de cotización 2|AC2"),
                         QStringLiteral("Notificación de requisición|NOTI_RQ"),
                     }));
    // Numbered by the id trigger from the host's catalogue generator, one after another.
    Query generator(tr, QStringLiteral("SELECT GEN_ID(ID_CATALOGOS, 0) AS G FROM RDB$DATABASE"));
    // An increment of 0 reads the generator's current value without advancing it.
    generator.execute();
    // Stops the test before the loop if the seed count is wrong, so the index arithmetic below
    // always has six ids.
    ASSERT_EQ(ids.size(), 6);
    // The six seeds must be the last six draws on the generator. For example, if it now reads 120,
    // the ids must be 115, 116, …, 120.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], generator.field("G").asInt() - 5 + i);

    // Exactly one version row is expected, and its id and version are joined with a slash.
    EXPECT_EQ(
        column(tr, QStringLiteral("SELECT VERSION_ID || '/' || VERSION FROM QZRQ_VERSION_DB")),
        QStringList{QStringLiteral("599/1386")});
}

TEST_F(SchemaCreationTest, GrantsEveryTableAndProcedureToTheHostRole)
{
    Transaction tr(database);
    const QStringList tables = column(
        tr,
        QStringLiteral(
            "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'QZRQ_'"));
    // Without this, an empty table list would let the grant loop pass without checking anything.
    ASSERT_FALSE(tables.isEmpty());
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        // LIST with an empty separator joins the trimmed privilege letters in sorted order. The
        // exact match to "DIRSU" therefore fails on any missing, extra or repeated right.
        Query rights(
            tr,
            QStringLiteral(
                "SELECT LIST(TRIM(RDB$PRIVILEGE), '') AS P FROM (SELECT RDB$PRIVILEGE FROM "
                "RDB$USER_PRIVILEGES WHERE RDB$USER = 'USUARIO_CORVANTA' AND RDB$USER_TYPE = 13 "
                "AND RDB$RELATION_NAME = :T ORDER BY RDB$PRIVILEGE)"));
        rights.bind("T", table).execute();
        EXPECT_EQ(rights.field("P").asString(), QStringLiteral("DIRSU"));
    }
    // The procedures written so far: each in its place, each granted but the few kept from the role.
    QStringList written;
    // Only procedures whose script resource is present are expected in the database. Names listed
    // in procedureOrder() without a script are left out.
    for (const QString &name : schema::procedureOrder()) {
        if (QFile::exists(QStringLiteral(":/schema/spDBNueva2/") + name + QStringLiteral(".sql")))
            written << name;
    }
    const QStringList procedures = column(
        tr,
        QStringLiteral(
            "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING WITH "
            "'QZRQ_'"));
    // Compared as sets, so creation order does not matter, but any missing or extra prefixed
    // procedure fails.
    EXPECT_EQ(QSet<QString>(procedures.begin(), procedures.end()),
              QSet<QString>(written.begin(), written.end()));
    for (const QString &procedure : procedures) {
        SCOPED_TRACE(procedure.toStdString());
        Query rights(
            tr,
            QStringLiteral(
                "SELECT COUNT(*) AS N FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'USUARIO_CORVANTA' "
                "AND RDB$USER_TYPE = 13 AND RDB$RELATION_NAME = :P AND RDB$PRIVILEGE = 'X'"));
        rights.bind("P", procedure).execute();
        // Each procedure must hold exactly one execute grant for the role, or none when it is
        // listed in proceduresWithoutRoleGrant().
        EXPECT_EQ(rights.field("N").asInt(),
                  schema::proceduresWithoutRoleGrant().contains(procedure) ? 0 : 1);
    }
}

TEST(SchemaScripts, SecondScriptCreatesAndGrantsEachProcedureInItsOrder)
{
    const QStringList order = schema::procedureOrder();
    // Comparing the list size with the set size below proves the 33 names hold no duplicates.
    EXPECT_EQ(order.size(), 33);
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 33);

    // An exempt name that is not in the order would otherwise never be checked.
    for (const QString &name : schema::proceduresWithoutRoleGrant())
        EXPECT_TRUE(order.contains(name)) << name.toStdString();
    const QStringList statements = schema::spDBNueva2();
    // Index in procedureOrder() of the procedure created most recently, or -1 before any has been
    // created.
    int last = -1;
    for (int i = 0; i < statements.size(); ++i) {
        const QString &statement = statements[i];
        // A GRANT must come after a creation, go to the role, and name the procedure created just
        // before it.
        if (statement.startsWith(QStringLiteral("GRANT"))) {
            ASSERT_GT(i, 0);
            EXPECT_TRUE(statement.endsWith(QStringLiteral(" TO USUARIO_CORVANTA")));
            EXPECT_TRUE(statement.contains(order.value(last)));
            continue;
        }
        // Static, so the pattern is compiled once for all statements. The second capture is the
        // created object's name.
        static const QRegularExpression created(
            QStringLiteral("CREATE\\s+(PROCEDURE|TRIGGER)\\s+(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QString name = created.match(statement).captured(2);
        ASSERT_FALSE(name.isEmpty()) << statement.toStdString();
        // The closing trigger is not in the procedure order. It is only required to be the
        // script's last statement.
        if (name == schema::closingTrigger()) {
            EXPECT_EQ(i, statements.size() - 1) << "the payables trigger closes the script";
            continue;
        }
        // indexOf() gives -1 for a name that is not in the order, so such a name also fails the
        // check below.
        const int place = order.indexOf(name);
        // Places must rise strictly, which means the script creates procedures in procedureOrder()
        // and never repeats one.
        EXPECT_GT(place, last) << name.toStdString() << " is out of order";
        last = place;
        const QString grant =
            QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO USUARIO_CORVANTA").arg(name);
        // Exempt procedures must have no grant anywhere in the script, not just no grant on the
        // next line.
        if (schema::proceduresWithoutRoleGrant().contains(name)) {
            EXPECT_FALSE(statements.contains(grant))
                << name.toStdString() << " must not be granted";
            continue;
        }
        // Every other procedure must be followed at once by its own grant, so the creation cannot
        // be the last statement.
        ASSERT_LT(i + 1, statements.size());
        EXPECT_EQ(statements[i + 1].toStdString(), grant.toStdString());
    }
    // The scripts are resources of the program, so the test templates are rebuilt when they
    // change.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/schema/spDBNueva1.sql")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/schema/spDBNueva3.sql")));
    EXPECT_FALSE(schema::spDBNueva1().isEmpty());
    // The third script is expected to hold six statements.
    EXPECT_EQ(schema::spDBNueva3().size(), 6);
}
