// Times the import of a 10,000-row initial-balance workbook (read, every row looked up and
// inserted, committed) next to the same 10,000 inserts run alone by the client, each with its
// id from GEN_DOCTO_ID, in one transaction; then the same workbook imported again over its own
// rows (10,000 updates).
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
#include <QElapsedTimer>
#include <QTextStream>

namespace {

QTextStream salida(stdout);
constexpr int kCuentas = 10000;
constexpr int kCentros = 100;

// One fund, 100 cost centres and 10,000 budget accounts, made by the server in one block.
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
  WHILE (I < 10000) DO
  BEGIN
    INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO)
    VALUES (2000000 + :I, 'B-' || :I, 'B-' || :I, 'Cuenta ' || :I, 'D');
    INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID)
    VALUES (2000000 + :I, 2000000 + :I, 600100 + MOD(:I, 100));
    I = I + 1;
  END
END
)SQL";

QList<QStringList> libro()
{
    QList<QStringList> filas{rq::presupuesto::matriz::kEncabezados};
    for (int i = 0; i < kCuentas; ++i) {
        QStringList f{QStringLiteral("B-%1").arg(i), QStringLiteral("C%1").arg(i % kCentros),
                      QStringLiteral("FB")};
        for (int m = 1; m <= 12; ++m)
            f << QStringLiteral("%1.%2").arg(i % 1000 + m).arg(m % 10 * 5, 2, 10, QLatin1Char('0'));
        filas << f;
    }
    return filas;
}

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
    return reloj.elapsed();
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
        const QString archivo = QDir(carpeta).filePath(QStringLiteral("SaldosIniciales_2025.xlsx"));
        const QList<QStringList> filas = libro();
        rq::libros::EscribirHojaTexto(archivo, filas);

        // The reference: the same rows inserted by the client alone, nothing read or looked
        // up, into another year.
        QElapsedTimer reloj;
        reloj.start();
        {
            rq::Transaction tr(db);
            rq::Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
            QStringList meses;
            for (const char *m : rq::presupuesto::matriz::kColumnasMes)
                meses << QString::fromLatin1(m);
            rq::Query insertar(
                tr, QStringLiteral("INSERT INTO QZRQ_PERIODOS (PERIODO_ID, ANO, CUENTA_ID, "
                                   "CENTRO_COSTO_ID, FONDO_ID, %1, USUARIO_CREADOR, "
                                   "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) "
                                   "VALUES (:PERIODO_ID, 2026, :CUENTA_ID, :CENTRO_COSTO_ID, "
                                   "600000, :%2, CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, "
                                   "CURRENT_TIMESTAMP)")
                        .arg(meses.join(QStringLiteral(", ")),
                             meses.join(QStringLiteral(", :"))));
            for (int i = 0; i < kCuentas; ++i) {
                insertar.bind(QStringLiteral("PERIODO_ID"), id.execute().field(0).asInt())
                    .bind(QStringLiteral("CUENTA_ID"), 2000000 + i)
                    .bind(QStringLiteral("CENTRO_COSTO_ID"), 600100 + i % kCentros);
                for (int m = 0; m < 12; ++m)
                    insertar.bind(meses.at(m), rq::Decimal::parse(filas.at(i + 1).at(3 + m)));
                insertar.execute();
            }
            tr.commit();
        }
        const qint64 solos = reloj.elapsed();

        reloj.restart();
        const rq::libros::HojaTexto hoja = rq::libros::LeerPrimeraHoja(archivo);
        const qint64 lectura = reloj.elapsed();

        int insertadas = 0;
        const qint64 importacion = importar(db, archivo, 2025, &insertadas);
        int actualizadas = 0;
        const qint64 reimportacion = importar(db, archivo, 2025, &actualizadas);

        salida << "importación de " << insertadas << " renglones (libro leído, búsquedas, "
               << "inserciones, commit): " << importacion << " ms (debe ser < 2000)\n";
        salida << "  (de ellos, la lectura del libro de " << hoja.filas.size() << " renglones: "
               << lectura << " ms)\n";
        salida << "las mismas inserciones solas desde el cliente: " << solos << " ms\n";
        salida << "proporción: "
               << QString::number(double(importacion) / double(qMax<qint64>(solos, 1)), 'f', 2)
               << "\n";
        salida << "importación del mismo libro sobre sus renglones (" << actualizadas
               << " actualizaciones): " << reimportacion << " ms\n";
        return importacion < 2000 ? 0 : 1;
    } catch (const std::exception &e) {
        salida << "error: " << e.what() << "\n";
        return 1;
    }
}
