#pragma once

#include <QString>
#include <QStringList>

namespace rq::reportes {

// The folder of the extra report templates inside the report folder.
QString CarpetaOtrosReportes(const QString &rutaReporte);

// The extra templates of the installation: the file names (with extension, no folder) of the
// "*.fr3" files in CarpetaOtrosReportes, the extension in any case ("Ventas.FR3", which the
// report printing finds too), sorted by name whatever order the file system gives; empty when
// the folder is missing or holds none.
QStringList LlenarListaReportes(const QString &rutaReporte);

} // namespace rq::reportes
