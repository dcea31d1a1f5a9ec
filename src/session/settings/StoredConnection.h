#pragma once

#include <QString>

#include <optional>

namespace rq {

// A named connection of the settings file, as the connection editor keeps it and the login
// reads it.
struct StoredConnection
{
    // "Tipo de acceso": 1 local, 0 remote; empty when the stored text is not a number.
    std::optional<int> tipo;
    // "Protocolo": 0 TCP/IP, 1 NetBeui, 2 SPX. Kept and shown, never used to connect.
    int protocolo = 0;
    // "Directorio de datos": the host's data folder as seen by the server.
    QString carpetaDatos;
    // "Nombre del servidor": empty for a local connection.
    QString servidor;

    bool remote() const { return tipo == 0; }
    // The server name and ":" for a remote connection; a local one never gets a prefix, even
    // when a server name is stored.
    QString serverPrefix() const;
    // The data folder with a final separator, so that file names can follow it. A folder typed
    // without one would otherwise run into the file name ("datosSystem/Config.fdb").
    QString dataFolder() const;
};

StoredConnection readConnection(const QString &connectionName);

// Writes "Tipo de acceso" (1 local, 0 remote), "Protocolo", "Directorio de datos" and
// "Nombre del servidor", in this order, under the connection's key; a connection of that name
// (letter case counts) gets its values replaced. Stops at the first failure, which the settings
// store has already shown.
bool saveConnection(const QString &connectionName, bool local, int protocolo,
                    const QString &carpetaDatos, const QString &servidor);

} // namespace rq
