/*
 * Tells printing where its templates and its printer are: the folder is the company preference
 * RUTA, and the printer is the workstation's stored "Impresora" setting.
 */
#include "shell/principal/ReportesModulo.h"

#include "session/settings/SettingsStore.h"
#include "common/modulo/Modulo.h"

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
