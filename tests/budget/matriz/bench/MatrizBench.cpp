// Times the import of initial-balance workbooks of 10,000 and 100,000 rows (read, every row
// looked up and inserted, committed), each next to the same inserts run alone by the client,
// each with its id from GEN_DOCTO_ID, in one transaction, and their ratio; then the 10,000-row
// workbook imported again over its own rows (updates). Last, a full sheet of 1,048,576 rows is
// read through (no database), with the memory the process took at its peak, next to the bare
// inflating of the same sheet part.
//
//   rq-matriz-bench [folder]
//
// A fresh company is made in the folder (default: the temp folder's "rq-matriz-bench").

#include "budget/matriz/MatrizSaldos.h"
#include "common/libros/LibroTexto.h"
#include "db/Database.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tests/support/EmpresaLibroBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTextStream>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// Output of every measurement and of the error message, flushed after each size.
QTextStream salida(stdout);
constexpr int kCuentas = 100000;
// Matches the 100 cost centres of kLedger: row i goes to centre C(i mod 100), id 600100 + i mod
// 100.
constexpr int kCentros = 100;

// One fund, 100 cost centres and 100,000 budget accounts, made by the server in one block.
const char *const kLedger = R"SQL(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (600000, 'Fondo bench', 'FB');
  WHILE (I < 100) DO
  BEGIN
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO)
    VALUES (600100 + :I, 600000, 'Centro ' || :I, 'C' || :I);
    I = I + 1;
  END
  I = 0;
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO)
    VALUES (2000000 + :I, 'B-' || :I, 'B-' || :I, 'Cuenta ' || :I, 'D');
    INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID)
    VALUES (2000000 + :I, 2000000 + :I, 600100 + MOD(:I, 100));
    I = I + 1;
  END
END
)SQL";

// Rows match kLedger's budget pairs: row i names account B-i and centre C(i mod 100) of fund FB.
// Month m holds (i mod 1000 + m) with (m mod 10) × 5 cents padded to two digits, so row 1234 gets
// "237.15" in March and "244.00" in October.
QList<QStringList> libro(int renglones)
{
    QList<QStringList> filas{rq::presupuesto::matriz::kEncabezados};
    for (int i = 0; i < renglones; ++i) {
        QStringList f{QStringLiteral("B-%1").arg(i), QStringLiteral("C%1").arg(i % kCentros),
                      QStringLiteral("FB")};
        for (int m = 1; m <= 12; ++m)
            f << QStringLiteral("%1.%2").arg(i % 1000 + m).arg(m % 10 * 5, 2, 10, QLatin1Char('0'));
        filas << f;
    }
    return filas;
}

// The time covers opening the reader, the import and the commit; a refused import throws, and main
// prints the message and exits with 1.
qint64 importar(rq::Database &db, const QString &archivo, int anio, int *filas)
{
    QElapsedTimer reloj;
    reloj.start();
    rq::Transaction tr(db);
    rq::libros::LectorHoja lector(archivo, rq::presupuesto::matriz::kColumnasMatriz);
    const rq::presupuesto::matriz::ResultadoImportacion r =
        rq::presupuesto::matriz::ImportarMatriz(tr, anio, lector);
    if (!r.ok)
        throw std::runtime_error(r.mensaje.toStdString());
    tr.commit();
    *filas = r.filas;
    // The count is written only after a successful commit.
    return reloj.elapsed();
}

// The same rows inserted by the client alone, nothing read or looked up, into `anio`.
qint64 insercionesSolas(rq::Database &db, const QList<QStringList> &filas, int anio)
{
    QElapsedTimer reloj;
    reloj.start();
    rq::Transaction tr(db);
    // One call of the procedure per row, so this reference pays for id generation just as the
    // import does.
    rq::Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
    QStringList meses;
    for (const char *m : rq::presupuesto::matriz::kColumnasMes)
        meses << QString::fromLatin1(m);
    // %1 becomes "ENERO, FEBRERO, …" and :%2 becomes ":ENERO, :FEBRERO, …", naming one parameter
    // per month after kColumnasMes; the last arg then fills %3 with the year.
    rq::Query insertar(
        tr, QStringLiteral("INSERT INTO QZRQ_PERIODOS (PERIODO_ID, ANO, CUENTA_ID, "
                           "CENTRO_COSTO_ID, FONDO_ID, %1, USUARIO_CREADOR, "
                           "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) "
                           "VALUES (:PERIODO_ID, %3, :CUENTA_ID, :CENTRO_COSTO_ID, "
                           "600000, :%2, CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, "
                           "CURRENT_TIMESTAMP)")
                .arg(meses.join(QStringLiteral(", ")), meses.join(QStringLiteral(", :")))
                .arg(anio));
    // Starts at the second list entry, skipping the header; data row i is account 2000000 + i, as
    // kLedger created it.
    for (int i = 0; i + 1 < filas.size(); ++i) {
        insertar.bind(QStringLiteral("PERIODO_ID"), id.execute().field(0).asInt())
            .bind(QStringLiteral("CUENTA_ID"), 2000000 + i)
            .bind(QStringLiteral("CENTRO_COSTO_ID"), 600100 + i % kCentros);
        for (int m = 0; m < 12; ++m)
            insertar.bind(meses.at(m), rq::Decimal::parse(filas.at(i + 1).at(3 + m)));
        insertar.execute();
    }
    tr.commit();
    return reloj.elapsed();
}

// The process's peak resident memory so far, in MiB (VmHWM).
qint64 picoMemoriaMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

QString proporcion(qint64 nuestro, qint64 referencia)
{
    // The reference is taken as at least 1 ms, so a reference measured as 0 ms does not divide by
    // zero.
    return QString::number(double(nuestro) / double(qMax<qint64>(referencia, 1)), 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString carpeta = app.arguments().value(
        1, QDir::temp().filePath(QStringLiteral("rq-matriz-bench")));
    try {
        const QString empresa = rq::bench::empresaLibroBench(carpeta, kLedger);
        rq::Database db;
        db.attach(rq::hostdb::embeddedAdmin(empresa));
        bool bien = true;
        // Each size uses its own years: the import into anio and the client-only inserts into anio
        // + 1, so neither finds the other's rows (10,000 rows in 2025 and 2026, 100,000 in 2027
        // and 2028).
        int anio = 2025;
        for (const int renglones : {10000, 100000}) {
            const QString archivo =
                QDir(carpeta).filePath(QStringLiteral("SaldosIniciales_%1.xlsx").arg(renglones));
            const QList<QStringList> filas = libro(renglones);
            rq::libros::EscribirHojaTexto(archivo, filas);
            // Run before the import, on the year after it, over the same list the workbook was
            // written from.
            const qint64 solos = insercionesSolas(db, filas, anio + 1);

            QElapsedTimer reloj;
            reloj.start();
            // The workbook read alone, without the database, to show how much of the import time
            // is reading.
            const int leidas = rq::bench::filasDelLibro(archivo);
            const qint64 lectura = reloj.elapsed();

            int insertadas = 0;
            const qint64 importacion = importar(db, archivo, anio, &insertadas);
            // The limit grows tenfold with the rows; going over it makes the process exit with 1.
            const qint64 limite = renglones <= 10000 ? 2000 : 20000;
            bien = bien && importacion < limite;
            salida << "importación de " << insertadas << " renglones (libro leído, búsquedas, "
                   << "inserciones, commit): " << importacion << " ms (debe ser < " << limite
                   << ")\n";
            salida << "  (de ellos, la lectura del libro de " << leidas << " renglones: "
                   << lectura << " ms)\n";
            salida << "las mismas inserciones solas desde el cliente: " << solos << " ms\n";
            salida << "proporción: " << proporcion(importacion, solos) << "\n";
            if (renglones == 10000) {
                int actualizadas = 0;
                // The same workbook into the same year, now full, so each row is an update of the
                // row just imported.
                const qint64 reimportacion = importar(db, archivo, anio, &actualizadas);
                salida << "importación del mismo libro sobre sus renglones (" << actualizadas
                       << " actualizaciones): " << reimportacion << " ms\n";
            }
            salida.flush();
            anio += 2;
        }

        // A full sheet: as many rows as the format holds, read one at a time.
        const QString lleno = QDir(carpeta).filePath(QStringLiteral("HojaLlena.xlsx"));
        {
            // Written row by row: the sheet never sits in this process's memory.
            lxw_workbook_options opciones{};
            // libxlsxwriter's constant-memory mode, so rows must be written in order, as the loop
            // does.
            opciones.constant_memory = LXW_TRUE;
            lxw_workbook *libroLleno =
                workbook_new_opt(QFile::encodeName(lleno).constData(), &opciones);
            lxw_worksheet *hoja = workbook_add_worksheet(libroLleno, nullptr);
            const QList<QStringList> modelo = libro(1000);
            for (int f = 0; f < rq::libros::kUltimaFilaXlsx; ++f) {
                // Row 0 is the header; the others cycle over model rows 1 to 999.
                const QStringList &celdas = modelo.at(f == 0 ? 0 : 1 + f % 999);
                for (int c = 0; c < celdas.size(); ++c)
                    worksheet_write_string(hoja, static_cast<lxw_row_t>(f),
                                           static_cast<lxw_col_t>(c),
                                           celdas.at(c).toUtf8().constData(), nullptr);
            }
            if (workbook_close(libroLleno) != LXW_NO_ERROR)
                throw std::runtime_error("the full sheet could not be written");
        }
        // VmHWM is a high-water mark, so this already holds the peak of the imports above; the
        // limit of 300 MiB applies to the whole run.
        const qint64 antes = picoMemoriaMiB();
        QElapsedTimer reloj;
        reloj.start();
        const int leidas =
            rq::bench::filasDelLibro(lleno, rq::presupuesto::matriz::kColumnasMatriz);
        const qint64 lectura = reloj.elapsed();
        const qint64 despues = picoMemoriaMiB();
        // The reference: the sheet part inflated and thrown away, nothing parsed.
        reloj.restart();
        qint64 bytes = 0;
        {
            int error = 0;
            zip_t *zip = zip_open(QFile::encodeName(lleno).constData(), ZIP_RDONLY, &error);
            // Only the sheet part is inflated; without the archive or the part, nothing is read
            // and bytes stay 0.
            zip_file_t *parte = zip ? zip_fopen(zip, "xl/worksheets/sheet1.xml", 0) : nullptr;
            QByteArray trozo(1 << 16, Qt::Uninitialized);
            // Reads 64 KiB at a time until zip_fread returns 0 at the end, or a negative value on
            // an error.
            for (zip_int64_t n; parte && (n = zip_fread(parte, trozo.data(), trozo.size())) > 0;)
                bytes += n;
            if (parte)
                zip_fclose(parte);
            if (zip)
                zip_discard(zip);
        }
        const qint64 inflado = reloj.elapsed();
        salida << "lectura de una hoja llena, " << leidas << " renglones de 15 celdas: " << lectura
               << " ms; memoria del proceso en su punto más alto: " << despues
               << " MiB (antes de leerla: " << antes << " MiB; debe ser < 300)\n";
        salida << "la misma hoja solo descomprimida (" << bytes / (1024 * 1024)
               << " MiB de XML): " << inflado << " ms\n";
        salida << "proporción: " << proporcion(lectura, inflado) << "\n";
        // Also fails when the reader stops short of the sheet's kUltimaFilaXlsx rows.
        bien = bien && despues < 300 && leidas == rq::libros::kUltimaFilaXlsx;
        return bien ? 0 : 1;
    } catch (const std::exception &e) {
        salida << "error: " << e.what() << "\n";
        return 1;
    }
}
