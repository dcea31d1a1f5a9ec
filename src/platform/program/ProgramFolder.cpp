/*
 * Finds the program's folder: the RQ_PROGRAM_DIR environment variable made absolute if set,
 * otherwise the application's executable folder, otherwise the current directory.
 */
#include "platform/program/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace rq {

QString programFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("RQ_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString programFile(const QString &name)
{
    return QDir(programFolder()).filePath(name);
}

} // namespace rq
