// Times the import of workbooks of 10,000, 30,000 and 100,000 requisition lines (read, every row
// checked and looked up, inserted, committed), each next to the same inserts run alone by the
// bare Firebird client as the import sends them (EXECUTE BLOCKs of DoctosRqDet's
// kLineasPorBloque lines, prepared once, the message laid out once, each line with its id from
// GEN_DOCTO_ID and its position, in one transaction: one round trip a block through a server),
// their ratio, and the growth of both (the exponent of a power law fitted over the three
// sizes). Elapsed and processor time of this process, each the best of three runs: through a
// server the processor time is the client's share alone. Each import is checked to have
// stored, line by line, what the reference stored.
//
//   rq-importacion-bench [folder] [server [password]]
//
// Runs on the embedded engine and, when a server is given ("localhost/3057", or
// RQ_TEST_FB_SERVER and RQ_TEST_FB_PASSWORD as the tests take them), through that server as
// SYSDBA; the server must reach the folder's files by the same path. A fresh company is made in
// the folder (default: the temp folder's "rq-importacion-bench"), and every size of every
// connection starts from a copy of it. Targets: 2 s for each 10,000 rows (20 s for 100,000);
// the exit status says whether every size met them. RQ_IMPORTACION_BENCH_RENGLONES ("1000,3000")
// gives other sizes, for a quick run.

#include "common/libros/LibroTexto.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/importaciones/ImportacionPartidas.h"
#include "tests/support/EmpresaLibroBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <firebird/Interface.h>

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

QTextStream salidaBench(stdout);

// The workbooks' sizes: 10,000, 30,000 and 100,000 rows, or those RQ_IMPORTACION_BENCH_RENGLONES
// lists.
std::vector<int> tamanos()
{
    std::vector<int> t;
    for (const QString &n :
         qEnvironmentVariable("RQ_IMPORTACION_BENCH_RENGLONES").split(u',', Qt::SkipEmptyParts))
        if (n.trimmed().toInt() > 0)
            t.push_back(n.trimmed().toInt());
    if (t.empty())
        t = {10000, 30000, 100000};
    return t;
}
constexpr int kArticulosBench = 100000;
constexpr int kProveedoresBench = 500;
constexpr int kRequisicionImportacion = 760001;
constexpr int kRequisicionReferencia = 760002;

// 100,000 articles with their keys and taxes, 500 suppliers with keys and two requisitions,
// made by the server in one block.
const char *const kDatosBench = R"SQL(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO) VALUES (700000, 'IVA bench', 16);
  INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL)
  VALUES (700001, 'Principal bench', 'S');
  INSERT INTO TIPOS_PROV (TIPO_PROV_ID, NOMBRE) VALUES (700002, 'Bench');
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS, UNIDAD_VENTA, UNIDAD_COMPRA)
    VALUES (1000000 + :I, 'Artículo bench ' || :I, 'A', 'PZA', 'PZA');
    INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID)
    VALUES (2000000 + :I, 'ART-' || :I, 1000000 + :I, 700001);
    INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID)
    VALUES (3000000 + :I, 1000000 + :I, 700000);
    I = I + 1;
  END
  I = 0;
  WHILE (I < 500) DO
  BEGIN
    INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, TIPO_PROV_ID, ESTATUS)
    VALUES (4000000 + :I, 'Proveedor bench ' || :I, 700002, 'A');
    INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID)
    VALUES (5000000 + :I, 'PRV-' || :I, 4000000 + :I);
    I = I + 1;
  END
  INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS)
  VALUES (760001, 'BEN000001', CURRENT_DATE, 'R', 'N');
  INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS)
  VALUES (760002, 'BEN000002', CURRENT_DATE, 'R', 'N');
END
)SQL";

// Row i names article i by its key, every tenth row by its name alone, and supplier i of 500:
// every row names an article of its own, the worst case for the lookups, which then grow with
// the rows as everything else does.
int articuloDelRenglon(int i)
{
    return i % kArticulosBench;
}

QList<QStringList> libroBench(int renglones)
{
    QList<QStringList> filas{{QStringLiteral("Clave artículo"), QStringLiteral("Nombre artículo"),
                              QStringLiteral("Unidades"), QStringLiteral("Clave proveedor"),
                              QStringLiteral("Fecha requerida"), QStringLiteral("Descripción")}};
    for (int i = 0; i < renglones; ++i) {
        const int articulo = articuloDelRenglon(i);
        const bool porNombre = i % 10 == 9;
        filas << QStringList{porNombre ? QString() : QStringLiteral("ART-%1").arg(articulo),
                             porNombre ? QStringLiteral("Artículo bench %1").arg(articulo)
                                       : QString(),
                             QStringLiteral("%1.5").arg(i % 50 + 1),
                             QStringLiteral("PRV-%1").arg(i % kProveedoresBench),
                             QStringLiteral("15/06/2030"),
                             QStringLiteral("Renglón %1 del libro").arg(i + 2)};
    }
    return filas;
}

// Where the company is reached: in-process, or through a server.
struct Conexion
{
    QString nombre;
    QString servidor; // empty: the embedded engine
    QString clave;

    rq::ConnectParams parametros(const QString &archivo) const
    {
        if (servidor.isEmpty())
            return rq::hostdb::embeddedAdmin(archivo);
        rq::ConnectParams p;
        p.path = servidor + u':' + archivo;
        p.user = QStringLiteral("SYSDBA");
        p.password = clave;
        return p;
    }
};

// Elapsed and processor time of this process (the embedded engine runs in it; through a
// server it is the client's share alone), in ms.
struct Tiempo
{
    qint64 transcurrido = 0;
    qint64 proceso = 0;
};

qint64 procesoMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class Cronometro
{
public:
    Cronometro() { m_reloj.start(); }
    Tiempo tiempo() const { return {m_reloj.elapsed(), procesoMs() - m_proceso}; }

private:
    QElapsedTimer m_reloj;
    qint64 m_proceso = procesoMs();
};

// One EXECUTE BLOCK for up to kLineasPorBloque lines of the reference's requisition, as the
// import sends them: the first parameter says how many lines the run takes, then six for each
// line (supplier, article, key, description, quantity, position), each typed as its column;
// every line gets its id from GEN_DOCTO_ID inside the block.
QByteArray sqlBloqueReferencia()
{
    constexpr int kBloque = rq::DoctosRqDet::kLineasPorBloque;
    QStringList entrada{QStringLiteral("LINEAS INTEGER = ?")};
    QString cuerpo;
    for (int n = 1; n <= kBloque; ++n) {
        const QString s = QString::number(n);
        entrada << QStringLiteral("PRV_%1 INTEGER = ?").arg(s)
                << QStringLiteral("ART_%1 INTEGER = ?").arg(s)
                << QStringLiteral("CLAVE_%1 TYPE OF COLUMN QZRQ_DOCTOS_RQ_DET.CLAVE_ARTICULO = ?")
                       .arg(s)
                << QStringLiteral("DESC_%1 TYPE OF COLUMN QZRQ_DOCTOS_RQ_DET."
                                  "DESCRIPCION_ARTICULO = ?")
                       .arg(s)
                << QStringLiteral("CANT_%1 TYPE OF COLUMN QZRQ_DOCTOS_RQ_DET.CANTIDAD = ?").arg(s)
                << QStringLiteral("POS_%1 INTEGER = ?").arg(s);
        if (n > 1)
            cuerpo += QStringLiteral("IF (LINEAS < %1) THEN EXIT;\n").arg(n);
        cuerpo += QStringLiteral(
                      "EXECUTE PROCEDURE GEN_DOCTO_ID RETURNING_VALUES :ID;\n"
                      "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                      "PROVEEDOR_ID, FECHA_SOLICITADA, ARTICULO_ID, CLAVE_ARTICULO, "
                      "DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV, CANTIDAD_A_COT, "
                      "PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, "
                      "NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT3, USUARIO_CREADOR, FECHA_HORA_CREACION, "
                      "USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF, POSICION) VALUES (:ID, 760002, "
                      ":PRV_%1, '2030-06-15', :ART_%1, :CLAVE_%1, :DESC_%1, :CANT_%1, 0, 0, 0, "
                      "0, 0, 0, 'N', 'N', 'N', CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, "
                      "CURRENT_TIMESTAMP, :POS_%1);\n")
                      .arg(s);
    }
    return (QStringLiteral("EXECUTE BLOCK (") + entrada.join(QStringLiteral(",\n")) +
            QStringLiteral(")\nAS\nDECLARE ID INTEGER;\nBEGIN\n") + cuerpo + QStringLiteral("END"))
        .toUtf8();
}

// The reference: the same lines inserted into the other requisition by the bare client, with
// nothing read, checked or looked up, in blocks of the import's size: one statement prepared
// once, its message laid out once and filled in place, one round trip a block through a server.
Tiempo insercionesEnBloques(rq::Database &db, const QList<QStringList> &filas)
{
    using namespace Firebird;
    constexpr unsigned kPorLinea = 6;
    constexpr int kBloque = rq::DoctosRqDet::kLineasPorBloque;
    const QByteArray sql = sqlBloqueReferencia();
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    const Cronometro reloj;
    rq::Transaction tr(db);
    tr.start();
    IAttachment *att = db.handle();
    ITransaction *tra = tr.handle();
    try {
        IStatement *bloque =
            att->prepare(&status, tra, static_cast<unsigned>(sql.size()), sql.constData(), 3,
                         IStatement::PREPARE_PREFETCH_METADATA);
        // The message as the statement describes it: the columns' own types (INTEGER, VARCHAR
        // in UTF8, NUMERIC(18,5)), never null.
        IMessageMetadata *entrada = bloque->getInputMetadata(&status);
        std::vector<unsigned char> buffer(entrada->getMessageLength(&status));
        std::vector<unsigned> offsets;
        for (unsigned c = 0; c < entrada->getCount(&status); ++c) {
            offsets.push_back(entrada->getOffset(&status, c));
            std::memset(&buffer[entrada->getNullOffset(&status, c)], 0, sizeof(short));
        }
        const unsigned tipos[] = {SQL_LONG,    SQL_LONG,  SQL_VARYING,
                                  SQL_VARYING, SQL_INT64, SQL_LONG};
        if ((entrada->getType(&status, 0) & ~1u) != SQL_LONG)
            throw std::runtime_error("unexpected LINEAS type in the reference block");
        for (unsigned c = 0; c < kPorLinea; ++c)
            if ((entrada->getType(&status, 1 + c) & ~1u) != tipos[c])
                throw std::runtime_error("unexpected parameter type in the reference block");
        if (entrada->getScale(&status, 5) != -5)
            throw std::runtime_error("CANTIDAD is expected with five decimals");
        const auto entero = [&](unsigned c, ISC_LONG valor) {
            std::memcpy(&buffer[offsets[c]], &valor, sizeof valor);
        };
        const auto texto = [&](unsigned c, const QString &valor) {
            const QByteArray bytes = valor.toUtf8();
            const auto largo = static_cast<ISC_USHORT>(bytes.size());
            std::memcpy(&buffer[offsets[c]], &largo, sizeof largo);
            std::memcpy(&buffer[offsets[c] + sizeof largo], bytes.constData(), largo);
        };
        int enBloque = 0;
        const auto enviar = [&] {
            entero(0, enBloque);
            bloque->execute(&status, tra, entrada, buffer.data(), nullptr, nullptr);
            enBloque = 0;
        };
        for (int i = 1; i < filas.size(); ++i) {
            const QStringList &f = filas.at(i);
            const unsigned base = 1 + kPorLinea * static_cast<unsigned>(enBloque);
            entero(base, 4000000 + (i - 1) % kProveedoresBench);
            entero(base + 1, 1000000 + articuloDelRenglon(i - 1));
            // The key a line stores: the one given, or the article's own for a name.
            texto(base + 2, QStringLiteral("ART-%1").arg(articuloDelRenglon(i - 1)));
            texto(base + 3, f.at(5));
            const auto cantidad = static_cast<ISC_INT64>(std::llround(f.at(2).toDouble() * 1e5));
            std::memcpy(&buffer[offsets[base + 4]], &cantidad, sizeof cantidad);
            entero(base + 5, i);
            if (++enBloque == kBloque)
                enviar();
        }
        if (enBloque > 0)
            enviar();
        entrada->release();
        bloque->free(&status);
    } catch (const FbException &e) {
        char texto[512];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        status.dispose();
        throw std::runtime_error(texto);
    }
    status.dispose();
    tr.commit();
    return reloj.tiempo();
}

// The lines of a requisition, by position, with what an import writes of its rows.
std::vector<rq::Row> lineasDe(rq::Database &db, int doctoRqId)
{
    rq::Transaction tr(db, rq::Transaction::Mode::SnapshotReadOnly);
    rq::Query q(tr, QStringLiteral("SELECT POSICION, ARTICULO_ID, CLAVE_ARTICULO, PROVEEDOR_ID, "
                                   "FECHA_SOLICITADA, CANTIDAD, DESCRIPCION_ARTICULO "
                                   "FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D "
                                   "ORDER BY POSICION"));
    q.bind(QStringLiteral("D"), doctoRqId).execute();
    return q.fetchAll();
}

// Whether the import stored, line by line, what the reference stored.
bool mismasLineas(rq::Database &db)
{
    const std::vector<rq::Row> importadas = lineasDe(db, kRequisicionImportacion);
    const std::vector<rq::Row> referencia = lineasDe(db, kRequisicionReferencia);
    if (importadas.size() != referencia.size())
        return false;
    for (size_t i = 0; i < importadas.size(); ++i)
        for (int c = 0; c < importadas[i].size(); ++c)
            if (!(importadas[i].at(c) == referencia[i].at(c)))
                return false;
    return true;
}

struct Medida
{
    int renglones = 0;
    Tiempo importacion;
    Tiempo referencia;

    // Keeps the shortest of each time.
    void mejor(const Tiempo &i, const Tiempo &r, bool primera)
    {
        const auto menor = [&](qint64 &a, qint64 b) { a = primera ? b : std::min(a, b); };
        menor(importacion.transcurrido, i.transcurrido);
        menor(importacion.proceso, i.proceso);
        menor(referencia.transcurrido, r.transcurrido);
        menor(referencia.proceso, r.proceso);
    }
};

// The exponent b of t = a n^b fitted by least squares on the logarithms.
double exponente(const std::vector<Medida> &medidas, Tiempo Medida::*cual, qint64 Tiempo::*tiempo)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double k = static_cast<double>(medidas.size());
    for (const Medida &m : medidas) {
        const double x = std::log(static_cast<double>(m.renglones));
        const double y = std::log(static_cast<double>(qMax<qint64>((m.*cual).*tiempo, 1)));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

QString cargaMaquina()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString carpeta =
        args.value(1, QDir::temp().filePath(QStringLiteral("rq-importacion-bench")));
    std::vector<Conexion> conexiones{{QStringLiteral("motor embebido"), {}, {}}};
    const QString servidor = args.value(2, qEnvironmentVariable("RQ_TEST_FB_SERVER"));
    if (!servidor.isEmpty())
        conexiones.push_back({QStringLiteral("servidor ") + servidor, servidor,
                              args.value(3, qEnvironmentVariable("RQ_TEST_FB_PASSWORD"))});
    try {
        const QString plantilla = rq::bench::empresaLibroBench(
            QDir(carpeta).filePath(QStringLiteral("empresa")), kDatosBench);
        bool bien = true;
        salidaBench << "carga de la máquina al empezar: " << cargaMaquina() << "\n";
        std::map<int, QString> libros;
        for (const int renglones : tamanos()) {
            const QString archivo =
                QDir(carpeta).filePath(QStringLiteral("Partidas_%1.xlsx").arg(renglones));
            rq::libros::EscribirHojaTexto(archivo, libroBench(renglones));
            QElapsedTimer reloj;
            reloj.start();
            const int leidas = rq::bench::filasDelLibro(archivo);
            salidaBench << "lectura del libro de " << leidas
                        << " renglones (sin base de datos): " << reloj.elapsed() << " ms\n";
            libros[renglones] = archivo;
        }
        for (const Conexion &conexion : conexiones) {
            salidaBench << "\n" << conexion.nombre << ":\n";
            std::vector<Medida> medidas;
            for (const int renglones : tamanos()) {
                const QString empresa = QDir(carpeta).filePath(
                    QStringLiteral("Empresa_%1_%2.fdb")
                        .arg(conexion.servidor.isEmpty() ? QStringLiteral("embebido")
                                                         : QStringLiteral("servidor"))
                        .arg(renglones));
                Medida m;
                m.renglones = renglones;
                // The best of three runs, each from its own copy of the fresh company: the
                // machine may be busy with other work.
                for (int vez = 0; vez < 3; ++vez) {
                    QFile::remove(empresa);
                    if (!QFile::copy(plantilla, empresa))
                        throw std::runtime_error("cannot copy the company");
                    rq::Database db;
                    db.attach(conexion.parametros(empresa));
                    const Tiempo referencia = insercionesEnBloques(db, libroBench(renglones));

                    const Cronometro reloj;
                    rq::importaciones::ResultadoImportacion r;
                    {
                        rq::Transaction tr(db);
                        r = rq::importaciones::ImportacionPartidas(
                                tr, {kRequisicionImportacion, 0, QStringLiteral("SYSDBA")})
                                .ImportarArchivo(libros[renglones]);
                        tr.commit();
                    }
                    const Tiempo importacion = reloj.tiempo();
                    if (r.insertadas != renglones)
                        throw std::runtime_error("rows skipped: " +
                                                 r.log.join(u'\n').toStdString());
                    if (!mismasLineas(db))
                        throw std::runtime_error("the import stored other lines than the "
                                                 "reference");
                    m.mejor(importacion, referencia, vez == 0);
                }
                QFile::remove(empresa);
                // 2 s per 10,000 rows: 20 s for 100,000.
                const qint64 limite = renglones / 5;
                bien = bien && m.importacion.transcurrido < limite;
                salidaBench << "  " << renglones
                            << " partidas, lo mejor de tres: importación (libro leído, "
                            << "revisiones, búsquedas, inserciones, commit) "
                            << m.importacion.transcurrido << " ms (debe ser < " << limite
                            << "; proceso " << m.importacion.proceso
                            << " ms); las mismas inserciones desde el cliente, en bloques de "
                            << rq::DoctosRqDet::kLineasPorBloque << ", "
                            << m.referencia.transcurrido << " ms (proceso " << m.referencia.proceso
                            << " ms); proporción "
                            << QString::number(
                                   double(m.importacion.transcurrido) /
                                       double(qMax<qint64>(m.referencia.transcurrido, 1)),
                                   'f', 2)
                            << "\n";
                salidaBench.flush();
                medidas.push_back(m);
            }
            const auto crecimiento = [&](Tiempo Medida::*cual) {
                return QStringLiteral("n^%1 (proceso n^%2)")
                    .arg(exponente(medidas, cual, &Tiempo::transcurrido), 0, 'f', 2)
                    .arg(exponente(medidas, cual, &Tiempo::proceso), 0, 'f', 2);
            };
            salidaBench << "  crecimiento: importación " << crecimiento(&Medida::importacion)
                        << ", inserciones en bloques " << crecimiento(&Medida::referencia) << "\n";
        }
        salidaBench << "carga de la máquina al terminar: " << cargaMaquina() << "\n";
        return bien ? 0 : 1;
    } catch (const std::exception &e) {
        salidaBench << "error: " << e.what() << "\n";
        return 1;
    }
}
