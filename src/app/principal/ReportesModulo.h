#pragma once

#include "common/impresion/ReportPrinting.h"

#include <QDate>

namespace rq {

class Modulo;

// The government budget reports read the budget engine's report procedures, which a company
// has only once the budget tables are in its schema.
inline const QString kMensajeSinPresupuesto = QStringLiteral(
    "Los reportes de presupuestos gubernamentales necesitan las tablas de presupuesto, que esta "
    "empresa aún no tiene.");

// "Herramientas/Centro de reportes" starts the installation's own report program, a separate
// program named "Rendivor.exe" placed in the program folder (`carpeta`): without it the user
// is told so and where to put it; one that cannot be started is said with the system's reason.
QString mensajeSinCentroReportes(const QString &carpeta);
QString mensajeCentroReportesNoInicia(const QString &razon);

// How the module window prints the government budget report `plantilla`: the budget period
// as FECHA_INICIAL and FECHA_FINAL, "Error al imprimir el reporte." on an unexpected error,
// and kMensajeSinPresupuesto when the report procedure its template reads is missing
// (QZRQ_REP_EGRESOS by chapter and by object of expense, QZRQ_SIT_PRESUP by programme).
ReportCall llamadaReportePresupuesto(const QString &plantilla, const QDate &inicio,
                                     const QDate &fin);

// Where printing finds its templates and printer: the preference RUTA of the company and the
// workstation's "Impresora" setting, read again on every print.
class ReportesModulo : public ReportSettings
{
public:
    explicit ReportesModulo(Modulo &modulo)
        : m_modulo(modulo)
    {}
    QString reportFolder() override;
    QString reportPrinter() override;

private:
    Modulo &m_modulo;
};

} // namespace rq
