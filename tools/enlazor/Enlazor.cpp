/*
 * Converts a company's module schema. The conversion scripts, index scripts, procedure refreshes
 * and index statistics run in one transaction, the required version is recorded there, and repair
 * scripts then run in a second transaction. Scripts come from resource folders in file-name order
 * and are split into statements before any transaction opens. buildModuleDataFolder chains the
 * host data folder, schema creation, this conversion and the optional demo rows for each company.
 */
#include "tools/enlazor/Enlazor.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "shell/schema/SchemaScripts.h"

#include <QDir>
#include <QFile>

namespace rq::enlazor {
namespace {

QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read the conversion script %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// A database without the version table counts as version 0 instead of failing; any other database
// error is rethrown unchanged.
int readVersion(Transaction &transaction)
{
    try {
        Query query(transaction,
                    QStringLiteral("SELECT MAX(VERSION) VERSION FROM QZRQ_VERSION_DB"));
        query.execute();
        return query.field(QStringLiteral("VERSION")).asInt();
    } catch (const DbError &e) {
        if (e.isUnknownObject())
            return 0;
        throw;
    }
}

QStringList scriptsOf(const QString &folder)
{
    const QDir dir(folder);
    QStringList paths;
    // QDir::Name sorts by file name, so the scripts run in name order: "01_a.sql" runs before
    // "02_b.sql", and a new script must be named to sort where it has to run.
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QStringList statementsOf(const QStringList &paths)
{
    QStringList statements;
    for (const QString &path : paths)
        statements << splitScript(readScript(path));
    return statements;
}

} // namespace

int schemaVersion(Database &database)
{
    Transaction transaction(database, Transaction::Mode::ReadCommittedReadOnly);
    return readVersion(transaction);
}

QStringList conversionScripts()
{
    return scriptsOf(QStringLiteral(":/enlazor/1420"));
}

QStringList indexScripts()
{
    return scriptsOf(QStringLiteral(":/enlazor/indices"));
}

QStringList repairScripts()
{
    return scriptsOf(QStringLiteral(":/enlazor/reparaciones"));
}

const QStringList &refreshedProcedures()
{
    // The listings of the inventory dialog read a company without the supply preference row as
    // controlling supply; the totals add each line in cents; a stored document's custom-field
    // rows are committed when it is opened, and a row another workstation stored meanwhile is
    // not inserted again.
    static const QStringList names{QStringLiteral("QZRQ_ARTS_INV_XORD"),
                                   QStringLiteral("QZRQ_ARTS_XSURT_REQ"),
                                   QStringLiteral("QZRQ_CALC_TOTALES"),
                                   QStringLiteral("QZRQ_CARGA_DP")};
    return names;
}

namespace {

Conversion convertirEsquema(Database &database)
{
    // Every script is read and split before the transaction opens, so an unreadable resource
    // throws before the database is touched.
    const QStringList statements = statementsOf(conversionScripts());
    QStringList indexes = statementsOf(indexScripts());
    // The refresh statements and the statistics go after the index scripts, so both the
    // current-schema path and the conversion path run them in the same order.
    for (const QString &name : refreshedProcedures())
        indexes << schema::procedureRefreshStatement(name);
    indexes << schema::indexStatisticsSql();

    Transaction transaction(database);
    TransactionGuard guard(transaction);
    const int version = readVersion(transaction);
    // A schema already at or past the required version gets only the indexes, refreshed procedures
    // and statistics; the conversion scripts and the version record are skipped.
    if (version >= schema::requiredVersion) {
        ScriptRunner(transaction).runStatements(indexes);
        guard.commit();
        return Conversion::AlreadyCurrent;
    }
    // Both a database with no version table (0) and one recorded below schema::createdVersion are
    // refused here.
    if (version < schema::createdVersion) {
        throw DbError(QStringLiteral("The database has no module schema to convert (version %1); "
                                     "the module creates it when it first opens the company.")
                          .arg(version));
    }
    ScriptRunner(transaction).runStatements(statements + indexes);
    Query record(
        transaction,
        QStringLiteral("INSERT INTO QZRQ_VERSION_DB (VERSION_ID, VERSION) "
                       "SELECT COALESCE(MAX(VERSION_ID), 0) + 1, :VERSION FROM QZRQ_VERSION_DB"));
    record.bind(QStringLiteral("VERSION"), schema::requiredVersion).execute();
    guard.commit();
    return Conversion::Converted;
}

} // namespace

Conversion convertirVersiones(Database &database)
{
    // The repairs are read before the conversion starts, so a missing repair script throws before
    // any schema change.
    const QStringList repairs = statementsOf(repairScripts());
    const Conversion conversion = convertirEsquema(database);
    // Columns the conversion added are there for other statements only once it committed.
    Transaction transaction(database);
    TransactionGuard guard(transaction);
    ScriptRunner(transaction).runStatements(repairs);
    guard.commit();
    return conversion;
}

void buildModuleDataFolder(const QString &folder, const hostdb::DataFolderOptions &options,
                           ModuleDemoRows moduleDemoRows)
{
    hostdb::buildDataFolder(folder, options);
    for (const QString &company : options.companies) {
        Database database;
        database.attach(
            hostdb::embeddedAdmin(QDir(folder).filePath(company + QStringLiteral(".fdb"))));
        {
            Transaction transaction(database);
            schema::createSchema(transaction);
        }
        // convertirEsquema throws unless the schema created above is recorded at
        // schema::createdVersion or later.
        convertirVersiones(database);
        if (moduleDemoRows == ModuleDemoRows::Yes) {
            const QDir demo(QStringLiteral(":/enlazor/demo"));
            for (const QString &name :
                 demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
                hostdb::runScriptFile(database, demo.filePath(name));
        }
        database.detach();
    }
}

} // namespace rq::enlazor
