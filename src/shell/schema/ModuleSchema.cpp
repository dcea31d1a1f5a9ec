/*
 * Runs the module's start-up checks against the company database on the one metadata transaction
 * the class owns. Each check first makes sure a transaction is active and does its reads or script
 * runs inside a try block. It then rolls back and restarts that transaction before showing any
 * message, so every check leaves a fresh transaction behind, whatever happened. checkAtStartup
 * calls the checks in a fixed order and turns the first refusal into a Terminate or
 * CloseAndTerminate answer for the caller.
 */
#include "shell/schema/ModuleSchema.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/schema/SchemaScripts.h"

#include <QDebug>

namespace rq {

const QString ModuleSchema::hostVersionTooOldMessage = QStringLiteral(
    "La aplicación no es compatible con la versión de Corvanta. Actualice su Sistema Corvanta a "
    "la Versión 2021 o superior.");
const QString ModuleSchema::incompatibleMessage =
    QStringLiteral("La aplicación no es compatible con la versión de Corvanta.");
const QString ModuleSchema::schemaVersionMessage = QStringLiteral(
    "La aplicación no es compatible con la versión del Metadatos.\r"
    "Ejecute Enlazor.exe -> \"Convertir versiones\" para actualizar su base de datos.");

ModuleSchema::ModuleSchema(Database &database)
    : m_trMetadatos(database)
{}

// With Modo::S an active transaction is kept as it is. With Modo::N the transaction is started
// first so that rollback always has an active one to end; the rollback drops whatever the check
// read or left half done, and start opens the fresh one that the next check uses.
void ModuleSchema::IniciarTransaccionMetadatos(Modo modo)
{
    m_trMetadatos.ensureStarted();
    if (modo == Modo::N) {
        m_trMetadatos.rollback();
        m_trMetadatos.start();
    }
}

bool ModuleSchema::ValidarVersionSistema(int versionMinima)
{
    IniciarTransaccionMetadatos(Modo::S);
    QString message;
    try {
        Query query(m_trMetadatos,
                    QStringLiteral("SELECT MAX(VERSION_DB) VERSION FROM VERSIONES_DB"));
        query.execute();
        // A version below the minimum, for example 1100 against minimumHostVersion 1169, gives the
        // too-old message; a failed query gives the general incompatibility message instead.
        if (query.field(QStringLiteral("VERSION")).asInt() < versionMinima)
            message = hostVersionTooOldMessage;
    } catch (const DbError &) {
        message = incompatibleMessage;
    }
    IniciarTransaccionMetadatos(Modo::N);
    if (!message.isEmpty())
        dialogs().information(message);
    return message.isEmpty();
}

ModuleSchema::SchemaState ModuleSchema::EsquemaInexistente()
{
    IniciarTransaccionMetadatos(Modo::S);
    SchemaState state = SchemaState::Present;
    QString failure;
    try {
        Query query(m_trMetadatos, QStringLiteral("SELECT MAX(VERSION) VER FROM QZRQ_VERSION_DB"));
        query.execute();
        // A version table that exists but yields 0 is taken as Unfinished, the case that
        // CompletarEsquema handles.
        if (query.field(QStringLiteral("VER")).asInt() == 0)
            state = SchemaState::Unfinished;
    } catch (const DbError &e) {
        // Taking every failure for a missing schema would send a user who merely may not read
        // the table into a creation only the owner can run, ending in a misleading message.
        if (e.isUnknownObject()) {
            state = SchemaState::Missing;
        } else {
            state = SchemaState::Unreadable;
            failure = e.message();
        }
    }
    IniciarTransaccionMetadatos(Modo::N);
    if (state == SchemaState::Unreadable)
        dialogs().error(failure);
    return state;
}

bool ModuleSchema::CrearEsquema()
{
    IniciarTransaccionMetadatos(Modo::S);
    bool created = true;
    try {
        schema::createSchema(m_trMetadatos);
    } catch (const DbError &e) {
        // The user sees the general message; the statement that failed is for support.
        qWarning().noquote() << "Module schema creation failed:" << e.message();
        created = false;
    }
    IniciarTransaccionMetadatos(Modo::N);
    if (!created)
        dialogs().information(incompatibleMessage);
    return created;
}

bool ModuleSchema::CompletarEsquema()
{
    IniciarTransaccionMetadatos(Modo::S);
    QString failure;
    try {
        schema::completeSchema(m_trMetadatos);
    } catch (const DbError &e) {
        failure = e.message();
    }
    IniciarTransaccionMetadatos(Modo::N);
    if (!failure.isEmpty())
        dialogs().error(failure);
    return failure.isEmpty();
}

bool ModuleSchema::ValidarVersionEsquema()
{
    IniciarTransaccionMetadatos(Modo::S);
    int version = 0;
    try {
        Query query(m_trMetadatos,
                    QStringLiteral("SELECT MAX(VERSION) VERSION FROM QZRQ_VERSION_DB"));
        query.execute();
        version = query.field(QStringLiteral("VERSION")).asInt();
    } catch (const DbError &) {
        // A query that fails counts as version 0, so it gets the same upgrade message as an old
        // schema.
        version = 0;
    }
    IniciarTransaccionMetadatos(Modo::N);
    const bool current = version >= schema::requiredVersion;
    if (!current)
        dialogs().information(schemaVersionMessage);
    return current;
}

ModuleSchema::StartupCheck ModuleSchema::checkAtStartup()
{
    if (!ValidarVersionSistema(schema::minimumHostVersion))
        return StartupCheck::Terminate;
    switch (EsquemaInexistente()) {
    case SchemaState::Present:
        break;
    case SchemaState::Missing:
        if (!CrearEsquema())
            return StartupCheck::Terminate;
        break;
    case SchemaState::Unfinished:
        if (!CompletarEsquema())
            return StartupCheck::Terminate;
        break;
    case SchemaState::Unreadable:
        return StartupCheck::Terminate;
    }
    // A newly created schema records 1386 (createdVersion), which is below requiredVersion 1420,
    // so this check refuses it in the same start-up and the answer is CloseAndTerminate.
    if (!ValidarVersionEsquema())
        return StartupCheck::CloseAndTerminate;
    return StartupCheck::Continue;
}

} // namespace rq
