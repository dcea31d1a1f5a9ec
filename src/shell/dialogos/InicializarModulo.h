#pragma once

#include <QString>
#include <QStringList>

namespace rq {

class Database;

// "Inicializar módulo": empties the module's documents (requisitions and requests for
// quotation with their lines, lots, custom-field values and links) of the company database.
// Catalogues, preferences, budgets and the host's documents stay.

// The statements of the initialisation, children before their parents. They are the one
// place outside the documents' gateways (purchasing/documentos, a floor above this one) that
// writes to those tables: one script that empties them all, not a document's change.
QStringList spInicializarMod();

enum class Verificacion {
    Administrador,         // connected as SYSDBA
    ContraseniaIncorrecta, // the connection failed
    NoAdministrador,       // the password was right but the user is not the administrator
};

// Connects a private connection to the company database `rutaBaseDatos` (as the module
// window's connection names it) with what was typed, asks the server who connected, and
// disconnects. Only the database administrator may empty every document of the company.
// Through a plain path (the embedded engine, no server) the engine checks no password; only the
// user name is then known.
Verificacion VerificarAdministrador(const QString &rutaBaseDatos, const QString &usuario,
                                    const QString &contrasenia);

struct ResultadoInicializacion
{
    bool ok = false;
    QString mensaje; // success, lock or error message, to show as information
};

// Runs the deletes in one transaction of its own on `database` and commits; on any failure
// everything is rolled back (either all ten tables are emptied or none). Precondition:
// VerificarAdministrador gave Administrador.
ResultadoInicializacion EjecutarInicializacion(Database &database);

QString mensajeVerifiqueContrasenia();
QString mensajeNoAdministrador();

} // namespace rq
