/*
 * Maps one named connection of the settings file to a StoredConnection and back through LeerValor
 * and EscribirValor, and derives the server prefix and the data folder text that a file name can
 * follow.
 */
#include "session/settings/StoredConnection.h"

#include "session/settings/SettingsStore.h"

namespace rq {

QString StoredConnection::serverPrefix() const
{
    // An empty tipo is not remote either, so a connection whose type did not read as a number gets
    // no prefix.
    return remote() ? servidor + u':' : QString();
}

QString StoredConnection::dataFolder() const
{
    if (carpetaDatos.isEmpty() || carpetaDatos.endsWith(u'\\') || carpetaDatos.endsWith(u'/'))
        return carpetaDatos;
    // The separator added is the style the folder already uses: "C:\datos" becomes "C:\datos\",
    // while "datos" becomes "datos/".
    return carpetaDatos + (carpetaDatos.contains(u'\\') ? u'\\' : u'/');
}

StoredConnection readConnection(const QString &connectionName)
{
    const QString key = QStringLiteral("\\SOFTWARE\\Corvanta\\Conexiones\\") + connectionName;
    StoredConnection out;
    bool ok = false;
    // tipo stays empty unless the stored text is a number, so unreadable or missing text never
    // counts as remote (0).
    const int tipo = LeerValor(key, QStringLiteral("Tipo de Acceso")).toInt(&ok);
    if (ok)
        out.tipo = tipo;
    out.protocolo = LeerValor(key, QStringLiteral("Protocolo")).toInt();
    out.carpetaDatos = LeerValor(key, QStringLiteral("Directorio de Datos"));
    out.servidor = LeerValor(key, QStringLiteral("Nombre del servidor"));
    return out;
}

bool saveConnection(const QString &connectionName, bool local, int protocolo,
                    const QString &carpetaDatos, const QString &servidor)
{
    const QString key = connectionKey(connectionName);
    // Each EscribirValor call rewrites the whole file, so a failure leaves the values written
    // before it in place.
    return EscribirValor(key, QStringLiteral("Tipo de acceso"), local ? 1 : 0) &&
           EscribirValor(key, QStringLiteral("Protocolo"), protocolo) &&
           EscribirValor(key, QStringLiteral("Directorio de datos"), carpetaDatos) &&
           EscribirValor(key, QStringLiteral("Nombre del servidor"), servidor);
}

} // namespace rq
