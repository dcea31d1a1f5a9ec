// Makes a host data folder (System/Config.fdb and the company databases) for the demo or for
// manual tests:  rq-hostdb <folder> [--empty]
#include "db/DbError.h"
#include "hostdb/HostDb.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: rq-hostdb <folder> [--empty]\n";
        return 2;
    }
    rq::hostdb::DataFolderOptions options;
    options.demoRows = !args.contains(QStringLiteral("--empty"));
    try {
        rq::hostdb::buildDataFolder(args.first(), options);
    } catch (const rq::DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
