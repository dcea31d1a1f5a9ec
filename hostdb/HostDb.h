#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

// Our stand-in of the host ERP's databases: the configuration database "System/Config.fdb"
// and the company databases "<NOMBRE_CORTO>.fdb" beside it, with the host objects the module
// relies on and, optionally, demo rows. Databases are created with the embedded engine as
// SYSDBA (their owner).
namespace rq::hostdb {

// SYSDBA on a local file through the embedded engine.
ConnectParams embeddedAdmin(const QString &path);

// The script resources, in the order they run: ":/hostdb/config/..." or ":/hostdb/company/...".
QStringList scripts(const QString &kind);
// Runs one script resource (or file) on the database, committing after each COMMIT and at the end.
void runScriptFile(Database &database, const QString &path);

// Creates the file with the host's schema and nothing else.
void createConfigDatabase(const QString &path);
void createCompanyDatabase(const QString &path);

// Grants the host role to every user in USUARIOS: Firebird ignores a role the user was not
// granted, so a user without it could read nothing.
void grantRoleToUsers(Database &database);

struct DataFolderOptions
{
    bool demoRows = true;
    // Company short names; the configuration database lists them in EMPRESAS.
    QStringList companies{QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")};
};

// Makes `folder` a host data folder: System/Config.fdb and one database per company. Existing
// files are replaced. Throws DbError.
void buildDataFolder(const QString &folder, const DataFolderOptions &options = {});

} // namespace rq::hostdb
