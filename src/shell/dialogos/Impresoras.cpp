/*
 * Reads and writes the workstation's printer name in the settings store and finds it among the
 * installed printers. As with the view columns, the read key differs from the written one only in
 * letter case and the final "\".
 */
#include "shell/dialogos/Impresoras.h"

#include "session/settings/SettingsStore.h"

namespace rq {

namespace {
const QString kValor = QStringLiteral("Impresora");
} // namespace

QString LeerImpresora()
{
    return LeerValor(QStringLiteral("\\SOFTWARE\\Delvorain\\"), kValor);
}

bool GuardarImpresora(const QString &nombre)
{
    return EscribirValor(QStringLiteral("\\Software\\Delvorain"), kValor, nombre);
}

int BuscarImpresora(const QStringList &instaladas, const QString &nombre)
{
    // An empty name is never found, even when the list holds an empty entry.
    if (nombre.isEmpty())
        return -1;
    for (int i = 0; i < instaladas.size(); ++i) {
        // First case-insensitive match wins.
        if (instaladas.at(i).compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString textoSinImpresora()
{
    return QStringLiteral("Seleccione una impresora");
}

QString mensajeImpresoraInvalida()
{
    return QStringLiteral("Seleccione una impresora válida.");
}

} // namespace rq
