#pragma once

#include <QString>

namespace rq {

// The program's own folder: where the settings file "Requisiciones_Params.xml", the "Reportes"
// templates and the external programs live. The executable's folder, unless the environment
// variable RQ_PROGRAM_DIR names another (the demo and the tests use it to stay isolated).
QString programFolder();
// A file in the program's folder.
QString programFile(const QString &name);

} // namespace rq
