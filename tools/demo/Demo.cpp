#include "tools/demo/Demo.h"

#include "budget/motor/MotorPresupuesto.h"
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

void correrScripts(Database &database, const QString &carpeta)
{
    const QDir sql(carpeta);
    for (const QString &nombre : sql.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        hostdb::runScriptFile(database, sql.filePath(nombre));
}

// The attachment repository of the requests for quotation: a folder of the data folder.
QString carpetaArchivos(const Carpetas &carpetas)
{
    return QDir(carpetas.datos).filePath(QStringLiteral("Archivos"));
}

void prepararEmpresa(const QString &archivo, const Carpetas &carpetas, const QDate &hoy,
                     bool conPresupuesto)
{
    Database database;
    database.attach(hostdb::embeddedAdmin(archivo));
    {
        Transaction tr(database);
        escribirPreferencia(tr, QStringLiteral("RUTA"), carpetas.reportes);
        // Files linked to a request are copied there, so "Documentos ligados" works at once.
        escribirPreferencia(tr, QStringLiteral("RUTA_ARCHIVOS"), carpetaArchivos(carpetas));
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
        if (!preferencias::GuardarSerieOrdenCompra(tr, QStringLiteral("OC"),
                                                   preferencias::LeerSerieOrdenCompra(tr)))
            throw DbError(QStringLiteral("demo: la serie de órdenes de compra cambió."));
        if (conPresupuesto) {
            escribirPreferencia(tr, QStringLiteral("HAB_PRESUPUESTOS"), QStringLiteral("S"));
            // Transfers between any two cost centres ("G"), of the same fund type ("N"): the
            // budget officer can move budget from Compras to Mantenimiento, or within one
            // centre, as the README offers.
            escribirPreferencia(tr, QStringLiteral("PERM_TRASP_CENTROS_COSTOS"), QStringLiteral("G"));
            escribirPreferencia(tr, QStringLiteral("PERM_TRASP_TIPO_FONDOS"), QStringLiteral("N"));
        }
        // Every other preference with its default, as the preferences window makes them
        // when the administrator first opens it.
        preferencias::AsegurarPreferencias(tr);
        tr.commit();
    }
    // Documents in every state and the demo users' grants, in name order.
    correrScripts(database, QStringLiteral(":/demo"));
    if (conPresupuesto) {
        // The budget ledger, this year's approved budget and the request lines' accounts; then
        // the stored figures of every budget account, as the recalculation leaves them.
        correrScripts(database, QStringLiteral(":/demo/presupuesto"));
        // A transfer and an increase, moved as the movements window moves them.
        PresupuestarAnio(database, hoy);
        const presupuesto::ResultadoRecalculo r = presupuesto::RecalcularTodasLasCuentas(
            database, QDate(hoy.year(), 1, 1), QDate(hoy.year(), 12, 31));
        if (!r.ok)
            throw DbError(r.mensaje);
    }
    database.detach();
}

} // namespace

QString ConstruirDemo(const Carpetas &carpetas, const QDate &hoy)
{
    const QString datos = QDir(carpetas.datos).absolutePath();
    const QString programa = QDir(carpetas.programa).absolutePath();
    Carpetas absolutas{datos, programa, QDir(carpetas.reportes).absolutePath()};
    for (const QString &carpeta : {absolutas.reportes, carpetaArchivos(absolutas)}) {
        if (carpeta.size() > kLargoValorPreferencia)
            return QStringLiteral("the folder ") + carpeta +
                   QStringLiteral(" is longer than the 100 characters a module preference "
                                  "holds: make the demo in a shorter path");
    }
    if (!QDir().mkpath(carpetaArchivos(absolutas)))
        return QStringLiteral("cannot make the folder ") + carpetaArchivos(absolutas);
    try {
        hostdb::DataFolderOptions options;
        enlazor::buildModuleDataFolder(datos, options, enlazor::ModuleDemoRows::Yes);
        for (const QString &empresa : options.companies)
            prepararEmpresa(QDir(datos).filePath(empresa + QStringLiteral(".fdb")), absolutas, hoy,
                            empresa == kEmpresaConPresupuesto);
    } catch (const DbError &e) {
        return e.message();
    }
    QDir().mkpath(programa);
    // The print windows of purchase orders and inventory documents read the host's templates
    // "Compra" and "Inventario" from the program's own "Reportes" folder, not from the module's
    // report folder.
    const QString reportesPrograma = QDir(programa).filePath(QStringLiteral("Reportes"));
    QDir().mkpath(reportesPrograma);
    for (const QString plantilla : {QStringLiteral("Compra.fr3"), QStringLiteral("Inventario.fr3")}) {
        const QString destino = QDir(reportesPrograma).filePath(plantilla);
        QFile::remove(destino);
        if (!QFile::copy(QDir(absolutas.reportes).filePath(plantilla), destino))
            return QStringLiteral("cannot copy the template ") + plantilla +
                   QStringLiteral(" into ") + reportesPrograma;
    }
    qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
    if (!saveConnection(QStringLiteral("Demo"), true, 0, datos + u'/', QString()))
        return QStringLiteral("cannot write the settings file in ") + programa;
    // The module's passphrase for enciphered values; each installation sets its own.
    EscribirValor(QStringLiteral("\\Software\\Delvorain\\RQ"), QStringLiteral("ClaveAprobacion"),
                  QStringLiteral("DEMOCLAV2026"));
    return {};
}

} // namespace rq::demo
