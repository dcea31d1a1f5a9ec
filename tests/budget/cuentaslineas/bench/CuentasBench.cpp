// Times the budget-account import of workbooks of 10,000 and 100,000 rows (read, each row's
// account, cost centre and type looked up, the pair looked for and inserted, one commit), each
// next to the same inserts run alone by the client on one prepared statement in one
// transaction, and their ratio; then the 10,000-row workbook imported again, every row now an
// update.
//
//   rq-cuentas-bench [folder]
//
// A fresh company is made in the folder (default: the temp folder's "rq-cuentas-bench").

#include "budget/cuentaslineas/ImportacionCuentasCO.h"
#include "common/libros/LibroTexto.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tests/support/EmpresaLibroBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <ctime>

namespace {

// Elapsed and processor time of the process (the embedded server works in it); on a machine
// shared with other work the processor time is the steadier of the two.
struct Tiempo
{
    qint64 ms = 0;
    qint64 cpuMs = 0;
};

class RelojBench
{
public:
    RelojBench()
        : m_cpu(std::clock())
    {
        m_reloj.start();
    }
    Tiempo tiempo() const
    {
        return {m_reloj.elapsed(),
                static_cast<qint64>((std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC)};
    }

private:
    QElapsedTimer m_reloj;
    std::clock_t m_cpu;
};

QString texto(const Tiempo &t)
{
    return QStringLiteral("%1 ms (procesador %2 ms)").arg(t.ms).arg(t.cpuMs);
}

constexpr int kFilasBench = 10000;
constexpr int kCentrosBench = 100;

// 100,000 host accounts, 100 cost centres for each import and 100 for each reference run, one
// fund and one account type; no budget account yet.
const char *const kCatalogoBench = R"SQL(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (700000, 'Fondo cuentas', 'FC');
  INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA)
  VALUES (700001, 'Tipo bench', 'TB');
  WHILE (I < 100) DO
  BEGIN
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO)
    VALUES (700100 + :I, 700000, 'Centro ' || :I, 'CI' || :I);
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO)
    VALUES (700300 + :I, 700000, 'Referencia ' || :I, 'CR' || :I);
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO)
    VALUES (700500 + :I, 700000, 'Grande ' || :I, 'CG' || :I);
    INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO)
    VALUES (700700 + :I, 700000, 'Referencia grande ' || :I, 'CRG' || :I);
    I = I + 1;
  END
  I = 0;
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, CUENTA_JT, NOMBRE, TIPO)
    VALUES (3000000 + :I, 'K-' || :I, 'K-' || :I, 'Cuenta ' || :I, 'D');
    I = I + 1;
  END
END
)SQL";

QString etapaBench(int fila, int etapa)
{
    return QStringLiteral("8.%1.%2").arg(etapa).arg(fila);
}

// `filas` rows naming the centres "<centros> 0" to "<centros> 99".
QList<QStringList> hojaBench(int filasHoja, const QString &centros)
{
    QList<QStringList> filas;
    for (int i = 0; i < filasHoja; ++i) {
        QStringList f{QStringLiteral("K-%1").arg(i),
                      centros + QStringLiteral(" %1").arg(i % kCentrosBench)};
        for (int e = 1; e <= 7; ++e)
            f << etapaBench(i, e);
        f << QStringLiteral("Tipo bench");
        filas << f;
    }
    return filas;
}

// The reference: the same insert statement, prepared once, bound row after row, nothing
// looked up.
Tiempo insercionesSolas(rq::Database &db, int filas, int primerCentro)
{
    const RelojBench reloj;
    rq::Transaction tr(db);
    rq::Query insertar(
        tr, QStringLiteral(
                "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID,CUENTA_ID,CENTRO_COSTO_ID,"
                "USUARIO_CREADOR,FECHA_HORA_CREACION,USUARIO_ULT_MODIF,FECHA_HORA_ULT_MODIF, "
                "CTA_POREJERCER, CTA_COMPROMETIDO, CTA_DEVENGADO, CTA_EJERCIDO, CTA_PAGADO, "
                "CTA_PRESMODIFICADO,CTA_PRESAPROBADO,TIPO_CUENTA_ID ) VALUES(-1,:CUENTA_ID,"
                ":CENTRO_COSTO_ID,CURRENT_USER,CURRENT_DATE,CURRENT_USER,CURRENT_DATE, "
                ":CTA_POREJERCER, :CTA_COMPROMETIDO, :CTA_DEVENGADO, :CTA_EJERCIDO, :CTA_PAGADO, "
                ":CTA_PRESMODIFICADO,:CTA_PRESAPROBADO,700001 ) "));
    const char *const columnas[] = {"CTA_PRESAPROBADO", "CTA_POREJERCER",  "CTA_PRESMODIFICADO",
                                    "CTA_COMPROMETIDO", "CTA_DEVENGADO",   "CTA_EJERCIDO",
                                    "CTA_PAGADO"};
    for (int i = 0; i < filas; ++i) {
        insertar.bind(QStringLiteral("CUENTA_ID"), 3000000 + i)
            .bind(QStringLiteral("CENTRO_COSTO_ID"), primerCentro + i % kCentrosBench);
        for (int e = 0; e < 7; ++e)
            insertar.bind(QString::fromLatin1(columnas[e]), etapaBench(i, e + 1));
        insertar.execute();
    }
    tr.commit();
    return reloj.tiempo();
}

Tiempo importarBench(rq::Database &db, const QString &archivo, QString *final)
{
    const RelojBench reloj;
    rq::Transaction tr(db);
    const QStringList reporte = rq::presupuesto::cuentaslineas::ImportarCuentasCO(tr, archivo);
    const Tiempo ms = reloj.tiempo();
    *final = reporte.isEmpty() ? QString() : reporte.last();
    if (!final->startsWith(rq::presupuesto::cuentaslineas::kFinalizoCorrectamente))
        throw std::runtime_error(final->toStdString());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString carpeta = app.arguments().value(
        1, QDir::temp().filePath(QStringLiteral("rq-cuentas-bench")));
    try {
        rq::Database db;
        db.attach(rq::hostdb::embeddedAdmin(rq::bench::empresaLibroBench(carpeta, kCatalogoBench)));
        bool bien = true;
        struct Corrida
        {
            int filas;
            const char *centros;
            int primerCentroReferencia;
        };
        for (const Corrida &c : {Corrida{kFilasBench, "Centro", 700300},
                                 Corrida{10 * kFilasBench, "Grande", 700700}}) {
            const QString archivo =
                QDir(carpeta).filePath(QStringLiteral("Cuentas_%1.xlsx").arg(c.filas));
            rq::libros::EscribirHojaTexto(archivo,
                                          hojaBench(c.filas, QString::fromLatin1(c.centros)));

            const Tiempo solas = insercionesSolas(db, c.filas, c.primerCentroReferencia);
            const RelojBench lectura;
            const int leidas = rq::bench::filasDelLibro(archivo);
            const Tiempo soloLectura = lectura.tiempo();
            QString final;
            const Tiempo importacion = importarBench(db, archivo, &final);
            const qint64 limite = c.filas <= kFilasBench ? 2000 : 20000;
            bien = bien && importacion.ms < limite;

            out << "importación de cuentas, " << c.filas << " renglones nuevos (libro leído, "
                << "búsquedas, inserciones, commit): " << texto(importacion) << " (debe ser < "
                << limite << " ms)\n"
                << "  " << final << "\n"
                << "  (de ellos, la lectura del libro de " << leidas << " renglones: "
                << texto(soloLectura) << ")\n"
                << "las mismas inserciones solas desde el cliente: " << texto(solas) << "\n"
                << "proporción: "
                << QString::number(double(importacion.ms) / double(qMax<qint64>(solas.ms, 1)),
                                   'f', 2)
                << " (procesador "
                << QString::number(double(importacion.cpuMs) /
                                       double(qMax<qint64>(solas.cpuMs, 1)),
                                   'f', 2)
                << ")\n";
            if (c.filas == kFilasBench) {
                const Tiempo reimportacion = importarBench(db, archivo, &final);
                out << "el mismo libro otra vez (" << kFilasBench
                    << " actualizaciones): " << texto(reimportacion) << "\n";
            }
            out.flush();
        }
        return bien ? 0 : 1;
    } catch (const std::exception &e) {
        out << "error: " << e.what() << "\n";
        return 1;
    }
}
