#pragma once

#include "db/Transaction.h"

#include <QString>

namespace rq {

class Database;

// The schema work of the module window's start-up on the company database: the host version
// check, the creation of a missing module schema and the schema version check. Each operation
// shows its own message through rq::dialogs() when it fails; the caller then ends the program.
//
//   ModuleSchema schema(companyDatabase);
//   switch (schema.checkAtStartup()) { ... }
class ModuleSchema
{
public:
    // "S" keeps an active transaction; "N" rolls back whatever is active and starts anew.
    enum class Modo {
        S,
        N
    };

    enum class SchemaState {
        Present,    // a version is recorded
        Missing,    // no version table: the schema was never created
        Unfinished, // the tables exist but no version was recorded (a creation stopped after
                    // the tables were committed)
        Unreadable, // the version could not be read for another reason (shown to the user)
    };

    enum class StartupCheck {
        Continue,
        // A host or creation check failed: end the program at once.
        Terminate,
        // The schema version was refused: close the module window through its normal path,
        // then end the program.
        CloseAndTerminate,
    };

    static const QString hostVersionTooOldMessage;
    static const QString incompatibleMessage;
    static const QString schemaVersionMessage;

    explicit ModuleSchema(Database &database);

    void IniciarTransaccionMetadatos(Modo modo);

    // False (after its message) when the host is older than `versionMinima` or its version
    // cannot be read.
    bool ValidarVersionSistema(int versionMinima);

    // Tells a missing schema from one that cannot be read: only a missing version table means
    // "create it"; any other failure (no permission, a lost connection) is shown as it is.
    SchemaState EsquemaInexistente();

    // Creates the schema at the created version; false after its message when any step fails.
    bool CrearEsquema();

    // Seeds and records the version of a schema whose tables exist without a version row;
    // false after the server's message when it fails.
    bool CompletarEsquema();

    // True when the schema is at the version the module requires; otherwise shows the upgrade
    // message.
    bool ValidarVersionEsquema();

    // The checks in their order: host version; creation or completion of the schema; schema
    // version. Stops at the first failure.
    StartupCheck checkAtStartup();

    Transaction &trMetadatos() { return m_trMetadatos; }

private:
    Transaction m_trMetadatos;
};

} // namespace rq
