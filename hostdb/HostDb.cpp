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

// The demo files of a kind of database: "company.sql" and every "company_*.sql" beside it, in
// name order, so that each area of the module adds its demo rows in a file of its own.
QStringList demoScripts(const QString &kind)
{
    QDir dir(QStringLiteral(":/hostdb/demo"));
    QStringList out;
    const QStringList names = dir.entryList({kind + QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        out << dir.filePath(name);
    return out;
}

void createWith(const QString &path, const QString &kind, const QStringList &demo)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database database;
    database.create(embeddedAdmin(path));
    for (const QString &script : scripts(kind))
        runScriptFile(database, script);
    for (const QString &script : demo)
        runScriptFile(database, script);
    if (!demo.isEmpty())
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
    for (; !users.eof(); users.next())
        names << users.field(QStringLiteral("NOMBRE")).asString();
    for (const QString &name : names)
        transaction.execute(QStringLiteral("GRANT USUARIO_CORVANTA TO USER ") + quoteIdentifier(name));
    transaction.commit();
}

void buildDataFolder(const QString &folder, const DataFolderOptions &options)
{
    QDir().mkpath(folder);
    const QStringList demoConfig = options.demoRows ? demoScripts(QStringLiteral("config")) : QStringList();
    const QStringList demoCompany = options.demoRows ? demoScripts(QStringLiteral("company")) : QStringList();
    createWith(QDir(folder).filePath(QStringLiteral("System/Config.fdb")), QStringLiteral("config"),
               demoConfig);
    for (const QString &company : options.companies) {
        createWith(QDir(folder).filePath(company + QStringLiteral(".fdb")), QStringLiteral("company"),
                   demoCompany);
    }
}

} // namespace rq::hostdb
