// Makes the demo that scripts/run.sh starts: a host data folder whose companies carry the
// module schema, their report folder preference pointing at the shipped templates, and a
// program folder whose settings file already holds a local connection "Demo" to that folder.
//   rq-demo <data folder> <program folder> <report folder>
#include "common/preferencias/PreferenciasModulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "session/settings/SettingsStore.h"
#include "shell/preferencias/Preferencias.h"
#include "session/settings/StoredConnection.h"
#include "tools/enlazor/Enlazor.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: rq-demo <data folder> <program folder> <report folder>\n";
        return 2;
    }
    const QString datos = QDir(args.at(0)).absolutePath();
    const QString programa = QDir(args.at(1)).absolutePath();
    const QString reportes = QDir(args.at(2)).absolutePath();
    try {
        rq::hostdb::DataFolderOptions options;
        rq::enlazor::buildModuleDataFolder(datos, options, rq::enlazor::ModuleDemoRows::Yes);
        for (const QString &company : options.companies) {
            rq::Database database;
            database.attach(rq::hostdb::embeddedAdmin(QDir(datos).filePath(company + QStringLiteral(".fdb"))));
            rq::Transaction tr(database);
            rq::PreferenciasModulo(tr).Escribir(QStringLiteral("RUTA"), reportes);
            // Every other preference with its default, as the preferences window makes them
            // when the administrator first opens it.
            rq::preferencias::AsegurarPreferencias(tr);
            tr.commit();
        }
    } catch (const rq::DbError &e) {
        err << e.message() << "\n";
        return 1;
    }
    QDir().mkpath(programa);
    qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
    if (!rq::saveConnection(QStringLiteral("Demo"), true, 0, datos + u'/', QString())) {
        err << "cannot write the settings file in " << programa << "\n";
        return 1;
    }
    // The module's passphrase for enciphered values; each installation sets its own.
    rq::EscribirValor(QStringLiteral("\\Software\\Delvorain\\RQ"), QStringLiteral("ClaveAprobacion"),
                      QStringLiteral("DEMOCLAV2026"));
    return 0;
}
