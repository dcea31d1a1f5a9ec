/*
 * Lists the report template files kept in the OtrosReportes subfolder of a report folder and
 * returns their names sorted without regard to case.
 */
#include "purchasing/reportes/ListaReportes.h"

#include <QDir>

namespace rq::reportes {

QString CarpetaOtrosReportes(const QString &rutaReporte)
{
    return QDir(rutaReporte).filePath(QStringLiteral("OtrosReportes"));
}

QStringList LlenarListaReportes(const QString &rutaReporte)
{
    // A blank path gives an empty list instead of a search in a relative OtrosReportes folder.
    if (rutaReporte.trimmed().isEmpty())
        return {};
    QStringList nombres = QDir(CarpetaOtrosReportes(rutaReporte))
                              .entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Unsorted);
    nombres.sort(Qt::CaseInsensitive);
    return nombres;
}

} // namespace rq::reportes
