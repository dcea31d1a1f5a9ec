// Times the central list on a large company: the first rows of a view, reading on as the grid
// scrolls, and a full sort.
//   rq-views-bench [folder]
// The folder (by default one under the system's temporary folder) keeps the generated company
// between runs; it is built with the generated data set the first time.
#include "db/Database.h"
#include "db/DbError.h"
#include "hostdb/DocumentosGenerados.h"
#include "hostdb/HostDb.h"
#include "common/modulo/Modulo.h"
#include "shell/vistas/ControlLista.h"
#include "tools/enlazor/Enlazor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {

QTextStream salida(stdout);

QString memoria()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmRSS:"))
            return QString::fromLatin1(linea.mid(6).trimmed());
    }
    return QStringLiteral("?");
}

void medirVista(rq::ControlLista &lista, rq::Vista vista, const QString &campoOrden)
{
    rq::ModeloLista &modelo = lista.modelo();
    QElapsedTimer reloj;
    reloj.start();
    lista.CambiarVista(vista);
    salida << lista.titulo() << ":\n"
           << "  primeras filas (" << modelo.rowCount() << "): " << reloj.elapsed() << " ms\n";

    reloj.restart();
    int lotes = 0;
    while (modelo.canFetchMore(QModelIndex()) && lotes < 40) {
        modelo.fetchMore(QModelIndex());
        ++lotes;
    }
    salida << "  " << lotes << " lotes más al desplazar (" << modelo.rowCount()
           << " filas): " << reloj.elapsed() << " ms, "
           << (lotes ? reloj.elapsed() / double(lotes) : 0.0) << " ms por lote\n";

    reloj.restart();
    lista.TipoOrden = 1;
    lista.AplicarOrden(modelo.columna(campoOrden));
    salida << "  orden completo por " << campoOrden << " (" << modelo.rowCount()
           << " filas, lee el resto): " << reloj.elapsed() << " ms\n";

    reloj.restart();
    lista.TipoOrden = 0;
    lista.AplicarOrden(modelo.columna(QStringLiteral("FECHA")));
    salida << "  segundo orden por FECHA (en memoria): " << reloj.elapsed() << " ms\n";
    salida << "  consultas ejecutadas: " << modelo.ejecuciones() << ", memoria: " << memoria()
           << "\n";
    salida.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    const QString carpeta = argumentos.isEmpty()
                                ? QDir::temp().filePath(QStringLiteral("rq-views-bench"))
                                : argumentos.first();
    // The list keeps its settings in the program's folder: the bench's own.
    qputenv("RQ_PROGRAM_DIR", QFile::encodeName(carpeta));
    const QString empresa = QDir(carpeta).filePath(QStringLiteral("DEMO.fdb"));
    try {
        QElapsedTimer reloj;
        if (!QFile::exists(empresa)) {
            reloj.start();
            rq::hostdb::DataFolderOptions opciones;
            opciones.companies = {QStringLiteral("DEMO")};
            rq::enlazor::buildModuleDataFolder(carpeta, opciones);
            salida << "empresa creada en " << carpeta << ": " << reloj.elapsed() << " ms\n";
        }
        rq::Modulo modulo;
        modulo.IBDatabase1.attach(rq::hostdb::embeddedAdmin(empresa));
        modulo.setUsuario(0, QStringLiteral("SYSDBA"));
        rq::Modulo::setInstance(&modulo);

        const rq::hostdb::DocumentosGenerados datos;
        if (rq::hostdb::cotizacionesGeneradas(modulo.IBDatabase1) < datos.cotizaciones) {
            reloj.start();
            rq::hostdb::generarDocumentos(modulo.IBDatabase1, datos);
            salida << "documentos generados (" << datos.requisiciones << " requisiciones, "
                   << datos.cotizaciones << " solicitudes): " << reloj.elapsed() << " ms\n";
        }
        salida.flush();

        rq::ControlLista lista(modulo);
        lista.CargarFiltros();
        medirVista(lista, rq::Vista::Cotizaciones, QStringLiteral("FOLIO_COT"));
        medirVista(lista, rq::Vista::Requisiciones, QStringLiteral("FOLIO"));
        lista.CerrarLista();
        rq::Modulo::setInstance(nullptr);
    } catch (const rq::DbError &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
