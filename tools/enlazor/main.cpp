// Our stand-in of the host's upgrade program, for the demo and for manual tests:
//   enlazor <company.fdb>...                    converts each company's module schema
//   enlazor --data-folder <folder> [--empty]    makes a host data folder whose companies
//                                               carry the module schema, converted
// Company files are opened with the embedded engine as SYSDBA.
#include "db/Database.h"
#include "db/DbError.h"
#include "hostdb/HostDb.h"
#include "tools/enlazor/Enlazor.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: enlazor <company.fdb>...\n"
               "       enlazor --data-folder <folder> [--empty]\n";
        return 2;
    }
    try {
        if (args.first() == QStringLiteral("--data-folder")) {
            if (args.size() < 2) {
                err << "--data-folder needs a folder\n";
                return 2;
            }
            rq::hostdb::DataFolderOptions options;
            options.demoRows = !args.contains(QStringLiteral("--empty"));
            rq::enlazor::buildModuleDataFolder(args.at(1), options,
                                               options.demoRows ? rq::enlazor::ModuleDemoRows::Yes
                                                                : rq::enlazor::ModuleDemoRows::No);
            return 0;
        }
        for (const QString &path : args) {
            rq::Database database;
            database.attach(rq::hostdb::embeddedAdmin(path));
            const auto result = rq::enlazor::convertirVersiones(database);
            out << path
                << (result == rq::enlazor::Conversion::Converted ? ": converted\n"
                                                                 : ": already current\n");
        }
    } catch (const rq::DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
