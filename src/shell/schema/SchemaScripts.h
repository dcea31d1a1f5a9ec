#pragma once

#include <QString>
#include <QStringList>

namespace rq {
class Transaction;
}

// The scripts that create the module's schema in a company database, kept as resources of the
// program, and the version numbers the module holds to.
namespace rq::schema {

// The host database must be at least this version.
inline constexpr int minimumHostVersion = 1169;
// The version the creation scripts make.
inline constexpr int createdVersion = 1386;
// The version the module works on; the objects between the two are brought by the separate
// upgrade program, never by the module.
inline constexpr int requiredVersion = 1420;

// Stored procedures of the second script, in the order they are created: a procedure may call
// only those before it.
const QStringList &procedureOrder();
// Procedures of the second script that are not granted to the host role: only SYSDBA runs
// them. QZRQ_UPDATE_DERECHOS_USUARIOS writes a permission key for every user who holds any
// grant; the module never calls it, and any user who could would be able to give everybody
// the administrator's key.
const QStringList &proceduresWithoutRoleGrant();
// The trigger on the host's payables amounts that closes the second script.
QString closingTrigger();

// The statements of each script, in order. Throw DbError when a resource is missing or a
// procedure file breaks the rules of its folder (see sql/spDBNueva2/README.md).
QStringList spDBNueva1();
QStringList spDBNueva2();
QStringList spDBNueva3();

// The procedure `name` of the second script as one "CREATE OR ALTER PROCEDURE" statement with
// the script's body: run on a schema made before that body changed, it brings the body and
// keeps the procedure's grants; on one that has it already it changes nothing. Throws DbError
// when the procedure's file is missing or breaks the rules of its folder.
QString procedureRefreshStatement(const QString &name);

// A block that recomputes the statistics of every index on the module's tables. The server
// keeps an index's selectivity as it was when the index was made or last measured; indexes
// made on empty tables look useless to it once the company has data. Run where the schema is
// created or converted (needs the schema's owner or SYSDBA).
QString indexStatisticsSql();

// The statement that records the version of a newly created schema.
QString insertCreatedVersionSql();

// Makes the whole schema on `transaction` (started if needed) as the module does it: the first
// and second scripts in one transaction, committed; then the seeds, the index statistics and
// the version row in a new one, committed. Throws DbError (ScriptError naming the statement) and leaves the
// transaction rolled back when a step fails; a failure in the second step leaves the committed
// tables without a version row, which completeSchema() mends.
void createSchema(Transaction &transaction);

// Runs the seeds unless they are there already and records the created version: the second
// step of createSchema(), for a schema whose tables were committed without it. Commits.
void completeSchema(Transaction &transaction);

} // namespace rq::schema
