/*
 * Builds host databases from SQL scripts compiled in as resources. createWith deletes any file at
 * the path and creates a new database as SYSDBA through embeddedAdmin. It then runs the schema
 * scripts of the given kind and any demo scripts, each in its own transaction, grants the host
 * role when demo scripts were run, and detaches. buildDataFolder picks the demo scripts and
 * creates the configuration database plus one company database per name in the options.
 */
#include "hostdb/HostDb.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rq::hostdb {

ConnectParams embeddedAdmin(const QString &path)
{
    ConnectParams p;
    p.path = path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

QStringList scripts(const QString &kind)
{
    QDir dir(QStringLiteral(":/hostdb/") + kind);
    QStringList out;
    // Resource names are sorted by name, so the order in which the schema is built is set by how
    // the script files are named.
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

void runScriptFile(Database &database, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read script %1").arg(path));
    // The text is decoded as UTF-8. The runner may commit at each COMMIT inside the script, and
    // the final commit covers whatever follows the last one.
    const QString text = QString::fromUtf8(file.readAll());
    Transaction transaction(database);
    transaction.start();
    ScriptRunner runner(transaction);
    runner.setAllowCommit(true);
    try {
        runner.run(text);
    } catch (const ScriptError &e) {
        throw DbError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), e.message()),
                      e.codes());
    }
    transaction.commit();
}

namespace {

void createWith(const QString &path, const QString &kind, const QStringList &demoScripts)
{
    // Any existing file is removed first, so the database is always created new, and the parent
    // folder is made in case it does not exist.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database database;
    database.create(embeddedAdmin(path));
    for (const QString &script : scripts(kind))
        runScriptFile(database, script);
    for (const QString &demoScript : demoScripts)
        runScriptFile(database, demoScript);
    // Grants run after the demo scripts, so every row of USUARIOS present by then gets the role;
    // with no demo scripts no grants are made.
    if (!demoScripts.isEmpty())
        grantRoleToUsers(database);
    database.detach();
}

} // namespace

void createConfigDatabase(const QString &path)
{
    createWith(path, QStringLiteral("config"), {});
}

void createCompanyDatabase(const QString &path)
{
    createWith(path, QStringLiteral("company"), {});
}

void grantRoleToUsers(Database &database)
{
    Transaction transaction(database);
    Query users(transaction, QStringLiteral("SELECT NOMBRE FROM USUARIOS"));
    users.execute();
    QStringList names;
    // All names are read to the end before the first GRANT runs, so no statement runs on the
    // transaction while its SELECT is still being read.
    for (; !users.eof(); users.next())
        names << users.field(QStringLiteral("NOMBRE")).asString();
    for (const QString &name : names)
        transaction.execute(QStringLiteral("GRANT USUARIO_CORVANTA TO USER ") +
                            quoteIdentifier(name));
    transaction.commit();
}

void buildDataFolder(const QString &folder, const DataFolderOptions &options)
{
    QDir().mkpath(folder);
    QStringList demoConfig;
    QStringList demoCompany;
    if (options.demoRows) {
        demoConfig << QStringLiteral(":/hostdb/demo/config.sql");
        // "company.sql" and then every "company_<topic>.sql", in name order.
        for (const QString &script : scripts(QStringLiteral("demo"))) {
            // Only the company scripts of the demo folder are kept; demo/config.sql goes to the
            // configuration database alone.
            if (QFileInfo(script).fileName().startsWith(QStringLiteral("company")))
                demoCompany << script;
        }
    }
    createWith(QDir(folder).filePath(QStringLiteral("System/Config.fdb")), QStringLiteral("config"),
               demoConfig);
    for (const QString &company : options.companies) {
        createWith(QDir(folder).filePath(company + QStringLiteral(".fdb")),
                   QStringLiteral("company"), demoCompany);
    }
}

} // namespace rq::hostdb
