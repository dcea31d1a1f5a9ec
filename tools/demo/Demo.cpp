#include "tools/demo/Demo.h"

#include "common/preferencias/PreferenciasModulo.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"
#include "shell/preferencias/Preferencias.h"
#include "shell/preferencias/SeriesFolios.h"
#include "tools/demo/PresupuestoDemo.h"
#include "tools/enlazor/Enlazor.h"

#include <QDir>
#include <QFile>

namespace rq::demo {
namespace {

void escribirPreferencia(Transaction &tr, const QString &nombre, const QString &valor)
{
    PreferenciasModulo(tr).Escribir(nombre, valor);
}

void prepararEmpresa(const QString &archivo, const Carpetas &carpetas, const QDate &hoy)
{
    Database database;
    database.attach(hostdb::embeddedAdmin(archivo));
    {
        Transaction tr(database);
        escribirPreferencia(tr, QStringLiteral("RUTA"), carpetas.reportes);
        // This year as budget and capture period: without it the module computes a period
        // from budget movements the demo does not have and shows 30/12/1899 to 31/12/2999.
        const QString inicio = formats::date(QDate(hoy.year(), 1, 1));
        const QString fin = formats::date(QDate(hoy.year(), 12, 31));
        escribirPreferencia(tr, QStringLiteral("FECHA_INI_PERIODO"), inicio);
        escribirPreferencia(tr, QStringLiteral("FECHA_FIN_PERIODO"), fin);
        escribirPreferencia(tr, QStringLiteral("FechaIniPerCap"), inicio);
        escribirPreferencia(tr, QStringLiteral("FechaFinPerCap"), fin);
        // Purchase orders numbered from the host's order series "OC", as the preferences
        // window leaves them when "Automático" is chosen with that series: without both,
        // "Generar orden de compra" refuses the demo's ready request.
        escribirPreferencia(tr, QStringLiteral("TIPO_FOLIO"), QStringLiteral("A"));
        preferencias::GuardarSerieOrdenCompra(tr, QStringLiteral("OC"));
        // Every other preference with its default, as the preferences window makes them
        // when the administrator first opens it.
        preferencias::AsegurarPreferencias(tr);
        tr.commit();
    }
    // Documents in every state and the demo users' grants, in name order.
    const QDir sql(QStringLiteral(":/demo"));
    for (const QString &nombre : sql.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        hostdb::runScriptFile(database, sql.filePath(nombre));
    // The year's budget, moved through the budget movements once the ledger is there.
    PresupuestarAnio(database, hoy);
    database.detach();
}

} // namespace

QString ConstruirDemo(const Carpetas &carpetas, const QDate &hoy)
{
    const QString datos = QDir(carpetas.datos).absolutePath();
    const QString programa = QDir(carpetas.programa).absolutePath();
    Carpetas absolutas{datos, programa, QDir(carpetas.reportes).absolutePath()};
    try {
        hostdb::DataFolderOptions options;
        enlazor::buildModuleDataFolder(datos, options, enlazor::ModuleDemoRows::Yes);
        for (const QString &empresa : options.companies)
            prepararEmpresa(QDir(datos).filePath(empresa + QStringLiteral(".fdb")), absolutas, hoy);
    } catch (const DbError &e) {
        return e.message();
    }
    QDir().mkpath(programa);
    // The print window of purchase orders reads the host's template "Compra" from the
    // program's own "Reportes" folder, not from the module's report folder.
    const QString reportesPrograma = QDir(programa).filePath(QStringLiteral("Reportes"));
    const QString compra = QDir(reportesPrograma).filePath(QStringLiteral("Compra.fr3"));
    QDir().mkpath(reportesPrograma);
    QFile::remove(compra);
    if (!QFile::copy(QDir(absolutas.reportes).filePath(QStringLiteral("Compra.fr3")), compra))
        return QStringLiteral("cannot copy the template Compra.fr3 into ") + reportesPrograma;
    qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
    if (!saveConnection(QStringLiteral("Demo"), true, 0, datos + u'/', QString()))
        return QStringLiteral("cannot write the settings file in ") + programa;
    // The module's passphrase for enciphered values; each installation sets its own.
    EscribirValor(QStringLiteral("\\Software\\Delvorain\\RQ"), QStringLiteral("ClaveAprobacion"),
                  QStringLiteral("DEMOCLAV2026"));
    return {};
}

} // namespace rq::demo
