// Times the central list on a large company: the first rows of a view, reading on as the grid
// scrolls, a full sort; the first rows of a view beside a plain client's first row, without
// and with a saved sort; and the full read of the view's statement by the list beside the same
// read by a plain client (rows fetched, nothing converted): the list's reading costs what the
// ratios of the two say.
//   rq-views-bench [folder]
// The folder (by default one under the system's temporary folder) keeps the generated company
// between runs; it is built with the generated data set the first time.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/DocumentosGenerados.h"
#include "hostdb/HostDb.h"
#include "common/modulo/Modulo.h"
#include "shell/vistas/AjustesLista.h"
#include "shell/vistas/ControlLista.h"
#include "shell/vistas/VistasLista.h"
#include "tools/enlazor/Enlazor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <firebird/Interface.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>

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

// Processor time of the whole process (the embedded engine's work included), in ms: on a busy
// machine it varies far less than the time on the clock.
qint64 tiempoProceso()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void medirVista(rq::ControlLista &lista, rq::Vista vista, const QString &campoOrden)
{
    rq::ModeloLista &modelo = lista.modelo();
    QElapsedTimer reloj;
    reloj.start();
    const qint64 inicio = tiempoProceso();
    lista.CambiarVista(vista);
    salida << lista.titulo() << ":\n"
           << "  primeras filas (" << modelo.rowCount() << "): " << reloj.elapsed()
           << " ms (procesador: " << tiempoProceso() - inicio << " ms)\n";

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

// The view's statement with its parameters for every document of every department and user,
// as the list opens it with the bench's filter.
rq::ModeloLista::Parametros parametrosTodos(rq::ControlLista &lista)
{
    return {qMakePair(QStringLiteral("DEPTO"), rq::Value(QStringLiteral("%"))),
            qMakePair(QStringLiteral("USUARIO"), rq::Value(QStringLiteral("%"))),
            qMakePair(QStringLiteral("FECHA_INICIAL"), rq::Value(lista.filtro().FechaIniFiltro)),
            qMakePair(QStringLiteral("ESTATUS"), rq::Value(QStringLiteral("%"))),
            qMakePair(QStringLiteral("FECHA_FINAL"), rq::Value(lista.filtro().FechaFinFiltro))};
}

// A plain client's full read: the statement prepared and run through Firebird's own interface,
// its parameters sent as text for the server to convert, every row fetched into the message
// buffer and nothing converted. Gives the rows read, and in `primera` the ms to the first row.
// With `soloPrimera` it stops at the first row, as a client showing one row would.
int lecturaCruda(rq::Database &base, const QString &sql,
                 const rq::ModeloLista::Parametros &parametros, qint64 *primera = nullptr,
                 bool soloPrimera = false)
{
    QElapsedTimer reloj;
    reloj.start();
    using namespace Firebird;
    rq::Transaction transaccion(base, rq::Transaction::Mode::ReadCommittedReadOnly);
    transaccion.start();
    const rq::ParsedSql posicional = rq::parseNamedParameters(sql);
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper estado(master->getStatus());
    int filas = 0;
    try {
        const QByteArray texto = posicional.positional.toUtf8();
        IStatement *sentencia =
            base.handle()->prepare(&estado, transaccion.handle(), 0, texto.constData(), 3,
                                   IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *entradaOriginal = sentencia->getInputMetadata(&estado);
        IMetadataBuilder *constructor = entradaOriginal->getBuilder(&estado);
        QList<QByteArray> valores;
        for (int i = 0; i < posicional.names.size(); ++i) {
            QByteArray valor;
            for (const auto &p : parametros) {
                if (p.first == posicional.names[i]) {
                    const auto &dato = p.second.data();
                    if (auto fecha = std::get_if<QDate>(&dato))
                        valor = fecha->toString(Qt::ISODate).toUtf8();
                    else
                        valor = p.second.asString().toUtf8();
                }
            }
            valores << valor;
            constructor->setType(&estado, static_cast<unsigned>(i), SQL_VARYING | 1);
            constructor->setLength(&estado, static_cast<unsigned>(i),
                                   static_cast<unsigned>(valor.size()));
            constructor->setCharSet(&estado, static_cast<unsigned>(i), 4);
        }
        IMessageMetadata *entrada = constructor->getMetadata(&estado);
        constructor->release();
        entradaOriginal->release();
        std::vector<unsigned char> bufferEntrada(entrada->getMessageLength(&estado), 0);
        for (int i = 0; i < valores.size(); ++i) {
            const auto n = static_cast<unsigned>(i);
            const auto largo = static_cast<unsigned short>(valores[i].size());
            unsigned char *lugar = &bufferEntrada[entrada->getOffset(&estado, n)];
            std::memcpy(lugar, &largo, sizeof largo);
            std::memcpy(lugar + sizeof largo, valores[i].constData(), largo);
            const short noNulo = 0;
            std::memcpy(&bufferEntrada[entrada->getNullOffset(&estado, n)], &noNulo, sizeof noNulo);
        }
        IMessageMetadata *salida = sentencia->getOutputMetadata(&estado);
        std::vector<unsigned char> bufferSalida(salida->getMessageLength(&estado), 0);
        IResultSet *cursor = sentencia->openCursor(&estado, transaccion.handle(), entrada,
                                                   bufferEntrada.data(), salida, 0);
        while (cursor->fetchNext(&estado, bufferSalida.data()) == IStatus::RESULT_OK) {
            if (filas++ == 0 && primera)
                *primera = reloj.elapsed();
            if (soloPrimera)
                break;
        }
        cursor->close(&estado);
        salida->release();
        entrada->release();
        sentencia->free(&estado);
    } catch (const FbException &e) {
        char texto[1024];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        estado.dispose();
        throw rq::DbError(QString::fromUtf8(texto));
    }
    estado.dispose();
    transaccion.commit();
    return filas;
}

// What the user waits for when a view opens: the list switched to the view until its first
// rows are in the grid (the statement run, the first batch read, the view's columns and
// settings applied) beside the plain client's first row, the least any client can wait;
// alternated a few times, the best time of each counts.
//
// With `campoOrden` the view has a saved sort on that field (descending), as it has for every
// user who once clicked a column title: the list sorts in memory, so it reads every row before
// it shows any. Beside it, the plain client's first row of the statement sorted by the server
// on that field, and its full read of the plain statement.
void compararPrimerasFilas(rq::ControlLista &lista, rq::Database &base, rq::Vista vista,
                           const QString &campoOrden = {})
{
    const rq::DefinicionVista *definicion = rq::definicionVista(vista);
    const rq::ModeloLista::Parametros parametros = parametrosTodos(lista);
    QString sqlCliente = definicion->sql;
    if (!campoOrden.isEmpty()) {
        lista.CambiarVista(vista);
        const int columna = lista.modelo().columna(campoOrden);
        lista.CerrarLista();
        rq::guardarOrden(definicion->titulo, columna, 1);
        sqlCliente = QStringLiteral("SELECT * FROM (") + definicion->sql +
                     QStringLiteral(") T ORDER BY T.") + campoOrden + QStringLiteral(" DESC");
    }
    constexpr int kRondas = 7;
    qint64 primerasFilas = std::numeric_limits<qint64>::max();
    qint64 primeraCruda = std::numeric_limits<qint64>::max();
    qint64 lecturaCompleta = std::numeric_limits<qint64>::max();
    int filas = 0;
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        QElapsedTimer reloj;
        reloj.start();
        lista.CambiarVista(vista);
        primerasFilas = std::min(primerasFilas, reloj.elapsed());
        filas = lista.modelo().rowCount();
        lista.CerrarLista();
        qint64 primera = 0;
        lecturaCruda(base, sqlCliente, parametros, &primera, true);
        primeraCruda = std::min(primeraCruda, primera);
        if (!campoOrden.isEmpty()) {
            reloj.restart();
            lecturaCruda(base, definicion->sql, parametros);
            lecturaCompleta = std::min(lecturaCompleta, reloj.elapsed());
        }
    }
    const auto razon = [](qint64 a, qint64 b) {
        return QString::number(double(a) / double(std::max<qint64>(b, 1)), 'f', 2);
    };
    salida << definicion->titulo << ", primeras filas";
    if (!campoOrden.isEmpty())
        salida << " con orden guardado por " << campoOrden;
    salida << " (mejor de " << kRondas << "):\n"
           << "  lista: " << filas << " filas en " << primerasFilas << " ms\n"
           << "  cliente directo: primera fila" << (campoOrden.isEmpty() ? "" : " ordenada")
           << " en " << primeraCruda << " ms\n"
           << "  razón lista / cliente directo: " << razon(primerasFilas, primeraCruda) << "\n";
    if (!campoOrden.isEmpty()) {
        salida << "  cliente directo, lectura completa sin orden: " << lecturaCompleta << " ms\n"
               << "  razón lista / lectura completa: " << razon(primerasFilas, lecturaCompleta)
               << "\n";
        rq::guardarOrden(definicion->titulo, -1, 0);
    }
    salida.flush();
}

// The full read of a view by the list (the statement run, every row read into the list's
// columns) beside the plain client's, alternated a few times; the best time of each counts.
void compararLectura(rq::ControlLista &lista, rq::Database &base, rq::Vista vista)
{
    const rq::DefinicionVista *definicion = rq::definicionVista(vista);
    QList<rq::ModeloLista::Columna> columnas;
    for (const rq::ColumnaVista &c : definicion->columnas)
        columnas << rq::ModeloLista::Columna{c.campo, c.titulo, c.casilla};
    const rq::ModeloLista::Parametros parametros = parametrosTodos(lista);
    constexpr int kRondas = 7;
    struct Medida
    {
        qint64 reloj = std::numeric_limits<qint64>::max();
        qint64 proceso = std::numeric_limits<qint64>::max();
        int filas = 0;
    };
    Medida lectura;
    Medida cruda;
    qint64 primeraCruda = std::numeric_limits<qint64>::max();
    const auto medir = [](Medida &medida, const std::function<int()> &leer) {
        QElapsedTimer reloj;
        reloj.start();
        const qint64 inicio = tiempoProceso();
        medida.filas = leer();
        medida.proceso = std::min(medida.proceso, tiempoProceso() - inicio);
        medida.reloj = std::min(medida.reloj, reloj.elapsed());
    };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        medir(cruda, [&] {
            qint64 primera = 0;
            const int filas = lecturaCruda(base, definicion->sql, parametros, &primera);
            primeraCruda = std::min(primeraCruda, primera);
            return filas;
        });
        // The rows are let go after the measure: reading is timed, not freeing.
        std::optional<rq::ModeloLista> modelo;
        medir(lectura, [&] {
            modelo.emplace();
            modelo->abrir(base, definicion->sql, parametros, columnas);
            modelo->leerTodo();
            return modelo->rowCount();
        });
        modelo.reset();
    }
    const auto razon = [](qint64 a, qint64 b) {
        return QString::number(double(a) / double(std::max<qint64>(b, 1)), 'f', 2);
    };
    salida << definicion->titulo << ", lectura completa (mejor de " << kRondas
           << "; reloj / procesador):\n"
           << "  lista: " << lectura.filas << " filas en " << lectura.reloj << " ms / "
           << lectura.proceso << " ms\n"
           << "  cliente directo: " << cruda.filas << " filas en " << cruda.reloj << " ms / "
           << cruda.proceso << " ms (primera fila: " << primeraCruda << " ms)\n"
           << "  razón lista / cliente directo: " << razon(lectura.reloj, cruda.reloj) << " / "
           << razon(lectura.proceso, cruda.proceso) << "\n";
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
        compararPrimerasFilas(lista, modulo.IBDatabase1, rq::Vista::Cotizaciones);
        compararPrimerasFilas(lista, modulo.IBDatabase1, rq::Vista::Requisiciones);
        compararPrimerasFilas(lista, modulo.IBDatabase1, rq::Vista::Cotizaciones,
                              QStringLiteral("FOLIO_COT"));
        compararPrimerasFilas(lista, modulo.IBDatabase1, rq::Vista::Requisiciones,
                              QStringLiteral("FOLIO"));
        compararLectura(lista, modulo.IBDatabase1, rq::Vista::Cotizaciones);
        compararLectura(lista, modulo.IBDatabase1, rq::Vista::Requisiciones);
        rq::Modulo::setInstance(nullptr);
    } catch (const rq::DbError &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    return 0;
}
