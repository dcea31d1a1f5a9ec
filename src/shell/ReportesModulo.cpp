/*
 * Reports take their folder from the module preference RUTA and their printer from the settings
 * file.
 */
#include "shell/ReportesModulo.h"

#include "session/SettingsStore.h"
#include "shell/Modulo.h"

namespace rq {

QString ReportesModulo::reportFolder()
{
    return m_modulo.LeerPreferencia(QStringLiteral("RUTA"));
}

QString ReportesModulo::reportPrinter()
{
    return LeerValor(QStringLiteral("\\SOFTWARE\\Delvorain\\"), QStringLiteral("Impresora"));
}

} // namespace rq
