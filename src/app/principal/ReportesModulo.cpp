/*
 * Builds the user messages for the separate report program and the report call for the government
 * budget reports. It also gives ReportesModulo its template folder and printer. ReportesModulo
 * reads both each time it is asked: the folder from the company preference RUTA through Modulo,
 * and the printer from the workstation settings.
 */
#include "app/principal/ReportesModulo.h"

#include "session/settings/SettingsStore.h"
#include "common/modulo/Modulo.h"

#include <QDir>

namespace rq {

QString mensajeSinCentroReportes(const QString &carpeta)
{
    // "\r" starts the message's second line; the folder is shown with the platform's separators.
    return QStringLiteral("No se encuentra el archivo Rendivor.exe. No es posible continuar.\r"
                          "Para usar el centro de reportes, coloque su programa de reportes con "
                          "el nombre Rendivor.exe en la carpeta del programa: ") +
           QDir::toNativeSeparators(carpeta);
}

QString mensajeCentroReportesNoInicia(const QString &razon)
{
    return QStringLiteral("No fue posible iniciar el programa de reportes Rendivor.exe.\r") + razon;
}

ReportCall llamadaReportePresupuesto(const QString &plantilla, const QDate &inicio,
                                     const QDate &fin)
{
    ReportCall call;
    call.onError = ReportCall::OnError::ReportErrorText;
    call.variables = {{QStringLiteral("FECHA_INICIAL"), inicio},
                      {QStringLiteral("FECHA_FINAL"), fin}};
    // Only PptoEgresosxPrograma, in any letter case, reads QZRQ_SIT_PRESUP; every other template
    // name, the chapter and object-of-expense ones included, reads QZRQ_REP_EGRESOS.
    if (plantilla.compare(QLatin1String("PptoEgresosxPrograma"), Qt::CaseInsensitive) == 0)
        call.procedures = {QStringLiteral("QZRQ_SIT_PRESUP")};
    else
        call.procedures = {QStringLiteral("QZRQ_REP_EGRESOS")};
    call.missingProcedureMessage = kMensajeSinPresupuesto;
    return call;
}

QString ReportesModulo::reportFolder()
{
    return m_modulo.LeerPreferencia(QStringLiteral("RUTA"));
}

QString ReportesModulo::reportPrinter()
{
    // The printer is the value Impresora under this key, read through LeerValor on every call.
    return LeerValor(QStringLiteral("\\SOFTWARE\\Delvorain\\"), QStringLiteral("Impresora"));
}

} // namespace rq
