// Times the import of workbooks of 10,000 and 100,000 requisition lines (read, every row
// checked and looked up, inserted, committed), each next to the same inserts run alone by the
// client, each with its id from GEN_DOCTO_ID and its position, in one transaction, and their
// ratio.
//
//   rq-importacion-bench [folder]
//
// A fresh company is made in the folder (default: the temp folder's "rq-importacion-bench"):
// 200 articles with their keys and taxes, 20 suppliers with keys, and two requisitions.

#include "common/libros/LibroTexto.h"
#include "db/Database.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "purchasing/importaciones/ImportacionPartidas.h"
#include "tests/support/EmpresaLibroBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

QTextStream salidaBench(stdout);
constexpr int kRenglonesBench = 10000;
constexpr int kArticulosBench = 200;
constexpr int kProveedoresBench = 20;

// Catalogue rows and two requisitions, made by the server in one block.
const char *const kDatosBench = R"SQL(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO) VALUES (700000, 'IVA bench', 16);
  INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL)
  VALUES (700001, 'Principal bench', 'S');
  INSERT INTO TIPOS_PROV (TIPO_PROV_ID, NOMBRE) VALUES (700002, 'Bench');
  WHILE (I < 200) DO
  BEGIN
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS, UNIDAD_VENTA, UNIDAD_COMPRA)
    VALUES (710000 + :I, 'Artículo bench ' || :I, 'A', 'PZA', 'PZA');
    INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID)
    VALUES (720000 + :I, 'ART-' || :I, 710000 + :I, 700001);
    INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID)
    VALUES (730000 + :I, 710000 + :I, 700000);
    I = I + 1;
  END
  I = 0;
  WHILE (I < 20) DO
  BEGIN
    INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, TIPO_PROV_ID, ESTATUS)
    VALUES (740000 + :I, 'Proveedor bench ' || :I, 700002, 'A');
    INSERT INTO CLAVES_PROVEEDORES (CLAVE_PROV_ID, CLAVE_PROV, PROVEEDOR_ID)
    VALUES (750000 + :I, 'PRV-' || :I, 740000 + :I);
    I = I + 1;
  END
  INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS)
  VALUES (760001, 'BEN000001', CURRENT_DATE, 'R', 'N');
  INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS)
  VALUES (760002, 'BEN000002', CURRENT_DATE, 'R', 'N');
END
)SQL";

QList<QStringList> libroBench(int renglones)
{
    QList<QStringList> filas{{QStringLiteral("Clave artículo"), QStringLiteral("Nombre artículo"),
                              QStringLiteral("Unidades"), QStringLiteral("Clave proveedor"),
                              QStringLiteral("Fecha requerida"), QStringLiteral("Descripción")}};
    for (int i = 0; i < renglones; ++i)
        filas << QStringList{QStringLiteral("ART-%1").arg(i % kArticulosBench),
                             QString(),
                             QStringLiteral("%1.5").arg(i % 50 + 1),
                             QStringLiteral("PRV-%1").arg(i % kProveedoresBench),
                             QStringLiteral("15/06/2030"),
                             QStringLiteral("Renglón %1 del libro").arg(i + 2)};
    return filas;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString carpeta = app.arguments().value(
        1, QDir::temp().filePath(QStringLiteral("rq-importacion-bench")));
    try {
        const QString empresa = rq::bench::empresaLibroBench(carpeta, kDatosBench);
        rq::Database db;
        db.attach(rq::hostdb::embeddedAdmin(empresa));
        bool bien = true;
        int posicion = 0; // of the reference's lines, run after run
        for (const int renglones : {kRenglonesBench, 10 * kRenglonesBench}) {
            const QString archivo =
                QDir(carpeta).filePath(QStringLiteral("Partidas_%1.xlsx").arg(renglones));
            const QList<QStringList> filas = libroBench(renglones);
            rq::libros::EscribirHojaTexto(archivo, filas);

            // The reference: the same lines inserted by the client alone into the other
            // requisition, nothing read, checked or looked up.
            QElapsedTimer reloj;
            reloj.start();
            {
                rq::Transaction tr(db);
                rq::Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
                rq::Query insertar(
                    tr, QStringLiteral(
                            "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, "
                            "PROVEEDOR_ID, FECHA_SOLICITADA, ARTICULO_ID, CLAVE_ARTICULO, "
                            "DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV, CANTIDAD_A_COT, "
                            "PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, "
                            "NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT3, USUARIO_CREADOR, "
                            "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF, "
                            "POSICION) VALUES (:ID, 760002, :PROVEEDOR, '2030-06-15', :ARTICULO, "
                            ":CLAVE, :DESCRIPCION, :CANTIDAD, 0, 0, 0, 0, 0, 0, 'N', 'N', 'N', "
                            "CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, CURRENT_TIMESTAMP, "
                            ":POSICION)"));
                for (int i = 0; i < renglones; ++i) {
                    const QStringList &f = filas.at(i + 1);
                    insertar.bind(QStringLiteral("ID"), id.execute().field(0).asInt())
                        .bind(QStringLiteral("PROVEEDOR"), 740000 + i % kProveedoresBench)
                        .bind(QStringLiteral("ARTICULO"), 710000 + i % kArticulosBench)
                        .bind(QStringLiteral("CLAVE"), f.at(0))
                        .bind(QStringLiteral("DESCRIPCION"), f.at(5))
                        .bind(QStringLiteral("CANTIDAD"), rq::Decimal::parse(f.at(2)))
                        .bind(QStringLiteral("POSICION"), ++posicion)
                        .execute();
                }
                tr.commit();
            }
            const qint64 solos = reloj.elapsed();

            reloj.restart();
            const int leidas = rq::bench::filasDelLibro(archivo);
            const qint64 lectura = reloj.elapsed();

            reloj.restart();
            rq::importaciones::ResultadoImportacion r;
            {
                rq::Transaction tr(db);
                r = rq::importaciones::ImportacionPartidas(
                        tr, {760001, 0, QStringLiteral("SYSDBA")})
                        .ImportarArchivo(archivo);
                tr.commit();
            }
            const qint64 importacion = reloj.elapsed();
            if (r.insertadas != renglones)
                throw std::runtime_error("rows skipped: " + r.log.join(u'\n').toStdString());
            const qint64 limite = renglones <= kRenglonesBench ? 2000 : 20000;
            bien = bien && importacion < limite;

            salidaBench << "importación de " << r.insertadas
                        << " partidas (libro leído, revisiones, búsquedas, inserciones, "
                           "commit): "
                        << importacion << " ms (debe ser < " << limite << ")\n";
            salidaBench << "  (de ellos, la lectura del libro de " << leidas
                        << " renglones: " << lectura << " ms)\n";
            salidaBench << "las mismas inserciones solas desde el cliente: " << solos << " ms\n";
            salidaBench << "proporción: "
                        << QString::number(double(importacion) / double(qMax<qint64>(solos, 1)),
                                           'f', 2)
                        << "\n";
            salidaBench.flush();
        }
        return bien ? 0 : 1;
    } catch (const std::exception &e) {
        salidaBench << "error: " << e.what() << "\n";
        return 1;
    }
}
