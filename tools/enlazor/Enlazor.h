#pragma once

#include "hostdb/HostDb.h"

#include <QString>
#include <QStringList>

namespace rq {
class Database;
}

// Our stand-in of the host's separate upgrade program ("Enlazor.exe", command "Convertir
// versiones"): the module never upgrades its own schema, it only refuses one older than the
// version it requires. Tests, the demo data folder and the command-line tool use it.
namespace rq::enlazor {

enum class Conversion {
    Converted,
    AlreadyCurrent
};

// The module schema version recorded in the database; 0 when none is.
int schemaVersion(Database &database);

// The conversion scripts, in the order they run (":/enlazor/1420/...").
QStringList conversionScripts();

// The scripts that make the indexes the module relies on when they are missing
// (":/enlazor/indices/..."): run after the conversion scripts, and alone on a schema that is
// already current, so a company converted before an index was added gets it too.
QStringList indexScripts();

// The procedures whose body the module changed after companies were converted to the required
// version: every run of the upgrade program gives them the body of the module's creation
// script again (CREATE OR ALTER, grants kept), after the index scripts, so a company converted
// before a change computes as a new one does.
const QStringList &refreshedProcedures();

// The scripts that repair data an earlier module left (":/enlazor/reparaciones/..."): run on
// every conversion and on a schema already current, after the rest, in a transaction of their
// own. Each changes only what it finds to repair, so a second run changes nothing.
QStringList repairScripts();

// Brings a module schema created by the module (version 1386 or later) to the required
// version in one transaction, makes the indexes of indexScripts() that are missing, gives the
// refreshedProcedures() their current body and recomputes the statistics of the module's indexes (the tables hold a company's data by
// now, while the indexes were made on empty ones). On a schema already at the required
// version only the last three steps run, and the answer is AlreadyCurrent. Throws DbError,
// changing nothing, when the database has no module schema or a step fails. Then, once that is
// committed (the repairs read columns it may have added, which the server shows other
// statements only after the commit), runs the repairScripts() in one more transaction; when
// one fails it throws DbError, the conversion stays and the repairs are all undone, to be tried
// again by the next run. Needs the schema's owner or SYSDBA.
Conversion convertirVersiones(Database &database);

// Whether the companies of a module data folder also get the module's demo rows
// (":/enlazor/demo/*.sql": departments, requesters, priorities, ...). Tests start without them.
enum class ModuleDemoRows {
    No,
    Yes
};

// A host data folder (see rq::hostdb::buildDataFolder) whose companies carry the module schema
// as the module creates it, converted to the required version: the module opens on them.
void buildModuleDataFolder(const QString &folder, const hostdb::DataFolderOptions &options = {},
                           ModuleDemoRows moduleDemoRows = ModuleDemoRows::No);

} // namespace rq::enlazor
