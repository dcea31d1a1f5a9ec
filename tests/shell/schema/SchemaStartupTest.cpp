// The start-up checks of the module window: host version, creation or completion of the
// schema, schema version; the message each failure shows and what it leaves behind.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "shell/schema/ModuleSchema.h"
#include "shell/schema/SchemaScripts.h"
#include "tests/support/ModuleFixtures.h"
#include "tools/enlazor/Enlazor.h"

#include <gtest/gtest.h>

using namespace rq;
using Check = ModuleSchema::StartupCheck;
using Kind = ScriptedDialogService::Kind;

namespace {

// Connection parameters for a user of the host who connects under the role USUARIO_CORVANTA.
ConnectParams roleUser(const QString &path, const QString &user)
{
    ConnectParams p;
    p.path = path;
    p.user = user;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    return p;
}

// Runs all the statements in one transaction. The commit is reached only when runStatements()
// returns.
void run(Database &database, const QStringList &statements)
{
    Transaction tr(database);
    ScriptRunner(tr).runStatements(statements);
    tr.commit();
}

// Reads a single integer in a transaction of its own, so it sees what the start-up check
// committed.
int count(Database &database, const QString &sql)
{
    Transaction tr(database);
    Query q(tr, sql);
    q.execute();
    return q.field(0).asInt();
}

int moduleTables(Database &database)
{
    return count(database, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                          "WHERE RDB$RELATION_NAME STARTING WITH 'QZRQ_'"));
}

// All version rows ordered by id and joined with commas, for example "599/1386,600/1420". It is an
// empty value when the table has no rows.
QString versions(Database &database)
{
    Transaction tr(database);
    Query q(tr, QStringLiteral(
                    "SELECT LIST(VERSION_ID || '/' || VERSION, ',') AS V FROM "
                    "(SELECT VERSION_ID, VERSION FROM QZRQ_VERSION_DB ORDER BY VERSION_ID)"));
    q.execute();
    return q.field("V").asString();
}

// Runs the start-up checks on a new attachment, as a new start of the program does.
Check startAs(const ConnectParams &params)
{
    // A fresh attachment and ModuleSchema on every call, so nothing from an earlier check carries
    // over. Both are released on return.
    Database database;
    database.attach(params);
    ModuleSchema schema(database);
    return schema.checkAtStartup();
}

// A host state, reached by running the setup statements, together with the one message the start
// must show for it.
struct HostCase
{
    const char *name;
    QStringList setup;
    QString message;
};

// Lets gtest print the parameter by its name instead of its bytes.
void PrintTo(const HostCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostVersionTest : public test::DataFolderTest, public ::testing::WithParamInterface<HostCase>
{};

} // namespace

TEST_P(HostVersionTest, RefusesAnOldOrUnreadableHostAndCreatesNothing)
{
    Database db;
    db.attach(adminParams(companyPath()));
    // Changes the host's version table through a separate attachment before the module starts.
    run(db, GetParam().setup);

    ScopedScriptedDialogs dialogs;
    EXPECT_EQ(startAs(adminParams(companyPath())), Check::Terminate);
    ASSERT_EQ(dialogs->texts(), QStringList{GetParam().message});
    EXPECT_EQ(dialogs->shown().first().kind, Kind::Information);
    // Read through the attachment opened above. A refused start must leave no module table behind.
    EXPECT_EQ(moduleTables(db), 0);
}

// An older version and an empty version table give the same too-old message. Only a dropped table
// gives the incompatible message. The last argument names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostVersionTest,
    ::testing::Values(
        HostCase{"older",
                 {QStringLiteral("DELETE FROM VERSIONES_DB"),
                  QStringLiteral("INSERT INTO VERSIONES_DB (VERSION_DB) VALUES (1168)")},
                 ModuleSchema::hostVersionTooOldMessage},
        HostCase{"empty",
                 {QStringLiteral("DELETE FROM VERSIONES_DB")},
                 ModuleSchema::hostVersionTooOldMessage},
        HostCase{"missing",
                 {QStringLiteral("DROP TABLE VERSIONES_DB")},
                 ModuleSchema::incompatibleMessage}),
    [](const auto &info) { return std::string(info.param.name); });

class SchemaStartupTest : public test::DataFolderTest
{
protected:
    ScopedScriptedDialogs dialogs;
};

TEST_F(SchemaStartupTest, HostAtTheMinimumVersionGetsTheSchemaThenTheUpgradeMessage)
{
    Database db;
    db.attach(adminParams(companyPath()));
    // Removes every host version above 1169. The "older" case above shows that 1168 is refused.
    run(db, {QStringLiteral("DELETE FROM VERSIONES_DB WHERE VERSION_DB > 1169")});

    EXPECT_EQ(startAs(adminParams(companyPath())), Check::CloseAndTerminate);
    EXPECT_EQ(dialogs->texts(), QStringList{ModuleSchema::schemaVersionMessage});
    // The full schema is created, and its version row is written, before the version message is
    // shown.
    EXPECT_EQ(moduleTables(db), 44);
    EXPECT_EQ(versions(db), QStringLiteral("599/1386"));
}

TEST_F(SchemaStartupTest, CreatedSchemaIsRefusedUntilTheUpgradeProgramConvertsIt)
{
    EXPECT_EQ(startAs(adminParams(companyPath())), Check::CloseAndTerminate);
    // Cleared so that the next comparison covers only the second start.
    dialogs->clear();

    // A second start neither creates again nor accepts the created version.
    EXPECT_EQ(startAs(adminParams(companyPath())), Check::CloseAndTerminate);
    EXPECT_EQ(dialogs->texts(), QStringList{ModuleSchema::schemaVersionMessage});
    EXPECT_EQ(dialogs->shown().first().kind, Kind::Information);
    dialogs->clear();

    Database db;
    db.attach(adminParams(companyPath()));
    EXPECT_EQ(versions(db), QStringLiteral("599/1386"));
    // After the conversion, both the administrator and the role user start without any dialog.
    EXPECT_EQ(enlazor::convertirVersiones(db), enlazor::Conversion::Converted);

    EXPECT_EQ(startAs(adminParams(companyPath())), Check::Continue);
    EXPECT_EQ(startAs(roleUser(companyPath(), QStringLiteral("COMPRADOR"))), Check::Continue);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

TEST_F(SchemaStartupTest, UserWhoMayNotCreateTablesGetsTheCreationMessageAndNothingRemains)
{
    // A role user cannot create the schema, so the start ends at once with the incompatible
    // message.
    EXPECT_EQ(startAs(roleUser(companyPath(), QStringLiteral("COMPRADOR"))), Check::Terminate);
    EXPECT_EQ(dialogs->texts(), QStringList{ModuleSchema::incompatibleMessage});
    EXPECT_EQ(dialogs->shown().first().kind, Kind::Information);
    Database db;
    // Checked as administrator, so the count reflects the database and not what the role user may
    // see.
    db.attach(adminParams(companyPath()));
    EXPECT_EQ(moduleTables(db), 0);
}

namespace {

struct UnfinishedCase
{
    const char *name;
    const char *user; // empty: SYSDBA
    // Whether the third script (seeds and version row) had also been committed before the stop.
    bool seedsCommitted;
};

void PrintTo(const UnfinishedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnfinishedCreationTest : public test::DataFolderTest,
                               public ::testing::WithParamInterface<UnfinishedCase>
{};

} // namespace

// A creation that stopped after its tables and procedures were committed (the seeds and the
// version row run in a second transaction) must not leave a database that never starts.
TEST_P(UnfinishedCreationTest, NextStartCompletesTheSchema)
{
    Database db;
    db.attach(adminParams(companyPath()));
    // Tables and procedures are committed in one transaction, as an interrupted creation would
    // leave them.
    run(db, schema::spDBNueva1() + schema::spDBNueva2());
    if (GetParam().seedsCommitted)
        run(db, schema::spDBNueva3());

    ScopedScriptedDialogs dialogs;
    const QString user = QString::fromLatin1(GetParam().user);
    const ConnectParams params =
        user.isEmpty() ? adminParams(companyPath()) : roleUser(companyPath(), user);
    EXPECT_EQ(startAs(params), Check::CloseAndTerminate);
    EXPECT_EQ(dialogs->texts(), QStringList{ModuleSchema::schemaVersionMessage});
    EXPECT_EQ(versions(db), QStringLiteral("599/1386"));
    // Six event types, never twelve: when the seeds were already committed, completing the schema
    // does not insert them again.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM QZRQ_TIPOS_EVENTO")), 6);

    // Converted, it opens.
    dialogs->clear();
    // Here only its effect matters. The next start must continue.
    enlazor::convertirVersiones(db);
    EXPECT_EQ(startAs(params), Check::Continue);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// The owner case and the role-user case both start from a schema without seeds, and the third case
// starts with the seeds already committed.
INSTANTIATE_TEST_SUITE_P(Cases, UnfinishedCreationTest,
                         ::testing::Values(UnfinishedCase{"Owner", "", false},
                                           UnfinishedCase{"RoleUser", "COMPRADOR", false},
                                           UnfinishedCase{"SeedsAlreadyThere", "", true}),
                         [](const auto &info) { return std::string(info.param.name); });

class ConvertedSchemaStartupTest : public test::ModuleDatabaseTest
{
protected:
    ScopedScriptedDialogs dialogs;
};

TEST_F(ConvertedSchemaStartupTest, OpensForTheAdministratorAndForAHostUser)
{
    // The same checks run against both company databases of the fixture.
    for (const QString &company : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(company.toStdString());
        EXPECT_EQ(startAs(adminParams(companyPath(company))), Check::Continue);
        EXPECT_EQ(startAs(roleUser(companyPath(company), QStringLiteral("AUTORIZADOR"))),
                  Check::Continue);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

// A version table the user may not read is not a missing schema: say so, and do not start a
// creation only the owner could run (it would end with a misleading version message).
TEST_F(ConvertedSchemaStartupTest, UnreadableVersionIsShownAsItIsAndNothingIsCreated)
{
    Database &db = companyDatabase();
    // Leaves the role user unable to read the version table, while the other module tables stay in
    // place.
    run(db, {QStringLiteral("REVOKE ALL ON QZRQ_VERSION_DB FROM USUARIO_CORVANTA")});
    const int tablesBefore = moduleTables(db);

    EXPECT_EQ(startAs(roleUser(companyPath(), QStringLiteral("COMPRADOR"))), Check::Terminate);
    // Exactly one dialog, so no creation attempt adds its own version message.
    ASSERT_EQ(dialogs->shown().size(), 1) << dialogs->texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs->shown().first().kind, Kind::Error);
    // The message passes on the database's permission error and names the table, rather than
    // treating the table as missing.
    EXPECT_TRUE(dialogs->lastText().contains(QStringLiteral("no permission")));
    EXPECT_TRUE(dialogs->lastText().contains(QStringLiteral("QZRQ_VERSION_DB")));
    EXPECT_EQ(moduleTables(db), tablesBefore);
    // The version rows are unchanged, so the start neither created nor completed anything.
    EXPECT_EQ(versions(db), QStringLiteral("599/1386,600/1420"));
}

TEST_F(ConvertedSchemaStartupTest, MetadataTransactionIsRestartedAfterEachCheck)
{
    ModuleSchema schema(companyDatabase());
    EXPECT_EQ(schema.checkAtStartup(), Check::Continue);
    // Nothing of the checks stays pending: the transaction is a fresh one.
    EXPECT_TRUE(schema.trMetadatos().active());
    // Restarting with Modo::N after this insert leaves it uncommitted. A separate transaction then
    // counts no rows, which shows that a restart discards the previous transaction's pending work.
    schema.IniciarTransaccionMetadatos(ModuleSchema::Modo::S);
    Query(schema.trMetadatos(),
          QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) "
                         "VALUES (1, 'X')"))
        .execute();
    schema.IniciarTransaccionMetadatos(ModuleSchema::Modo::N);
    EXPECT_EQ(count(companyDatabase(), QStringLiteral("SELECT COUNT(*) FROM QZRQ_PRIORIDADES")), 0);
}
