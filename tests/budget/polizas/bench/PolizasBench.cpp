// Times "Iniciar" of the journal-entry window (both files of a year: the budget-stage entries
// with their fiscal entries, and the budget movements) on the budget engine's generated year,
// beside the same statements run alone by the client in the same run: every stage's document
// query, each row's line query, the authorisation check of each request, the purchase totals
// and fiscal purchase lines, and the movement query, every row fetched, nothing formatted or
// written.
//
//   rq-polizas-bench [folder] [accounts]
//
// `accounts` (default 1000) is the size of the generated company (see EmpresaBench.h); it is
// made once into the folder (default: the temp folder's "rq-polizas-bench"), then given once
// what the entries read (stage accounts, authorised lines, articles with their purchase
// account and tax, suppliers, dated payments, the accounting department, currency key and
// payables settings). Times are the best of three runs.

#include "budget/polizas/PolizasContables.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tests/budget/motor/bench/EmpresaBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

using rq::bench::salida;
using rq::bench::Tiempo;
using rq::presupuesto::polizas::Etapa;

const QDate kInicioAnio(2025, 1, 1);
const QDate kFinAnio(2025, 12, 31);
// Changing what is added to the generated year changes this.
const QString kVersionPolizas = QStringLiteral("p1");

// What the journal entries read beyond the engine's year, on every generated document.
const char *const kAjustesPolizas[] = {
    "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, CUENTA_COMPRAS) VALUES (590001, 'Artículo', "
    "'5.1.1.1')",
    "INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, CUENTA_EN_COMPRAS, "
    "TIPO_IMPTO_ID) VALUES (590002, 'IVA', 16, '1.1.8.1', 46)",
    "INSERT INTO IMPUESTOS_ARTICULOS (IMPUESTO_ART_ID, ARTICULO_ID, IMPUESTO_ID) VALUES "
    "(590003, 590001, 590002)",
    "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (590004, 'Proveedor', 1)",
    "INSERT INTO DEPTOS_CO (DEPTO_CO_ID, NOMBRE, CLAVE) VALUES (590005, 'Departamento', "
    "'DEP-01')",
    "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, ES_MONEDA_LOCAL) VALUES (1, 'Peso', 'S') "
    "MATCHING (MONEDA_ID)",
    "INSERT INTO CLAVES_CAT_SEC (CLAVE_CAT_SEC_ID, NOMBRE_TABLA, ELEM_ID, CLAVE) VALUES "
    "(590006, 'MONEDAS', 1, 'MXN')",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590007, 'CUENTA_CXP', "
    "'2.1.1.1') MATCHING (NOMBRE)",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590008, 'INTEG_BA_CP', "
    "'S') MATCHING (NOMBRE)",
    "UPDATE OR INSERT INTO REGISTRY (ELEMENTO_ID, NOMBRE, VALOR) VALUES (590009, "
    "'TIPO_POLIZA_COMPRAS', 'D') MATCHING (NOMBRE)",
    "UPDATE QZRQ_CENTROS_COSTOS SET DEPTO_CO_ID = 590005",
    "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_POREJERCER = '8.2.1', CTA_PRESAPROBADO = '8.2.2', "
    "CTA_PRESMODIFICADO = '8.2.3', CTA_COMPROMETIDO = '8.2.4', CTA_DEVENGADO = '8.2.5', "
    "CTA_EJERCIDO = '8.2.6', CTA_PAGADO = '8.2.7'",
    "UPDATE QZRQ_DOCTOS_RQ_DET SET ARTICULO_ID = 590001, NIVEL_AUT1 = 'S'",
    "UPDATE QZRQ_DOCTOS_RQ SET PROVEEDOR_ID = 590004, DESCRIPCION = 'Solicitud ' || FOLIO",
    "UPDATE DOCTOS_CM_DET SET ARTICULO_ID = 590001",
    "UPDATE DOCTOS_CM SET PROVEEDOR_ID = 590004, ALMACEN_ID = 1, DESCRIPCION = 'Documento ' || "
    "FOLIO",
    "INSERT INTO IMPUESTOS_DOCTOS_CM (IMPUESTO_DOCTO_CM_ID, DOCTO_CM_ID, IMPUESTO_ID, "
    "IMPORTE_IMPUESTO) SELECT D.DOCTO_CM_ID, D.DOCTO_CM_ID, 590002, (SELECT "
    "CAST(COALESCE(SUM(L.PRECIO_TOTAL_NETO), 0) * 0.16 AS NUMERIC(15,2)) FROM DOCTOS_CM_DET L "
    "WHERE L.DOCTO_CM_ID = D.DOCTO_CM_ID) FROM DOCTOS_CM D WHERE D.TIPO_DOCTO = 'C'",
    "UPDATE DOCTOS_CP SET FECHA = DATEADD(MOD(DOCTO_CP_ID, 300) DAY TO DATE '2025-01-20'), "
    "DESCRIPCION = 'Pago ' || FOLIO WHERE FECHA IS NULL",
    "UPDATE DOCTOS_ENTRE_SIS SET TIPO_DOCTO = 'C' WHERE TIPO_DOCTO IS NULL",
    "UPDATE CONCEPTOS_CP SET CUENTA_CONTABLE = '1.1.2.1', DESCRIPCION_POLIZA = 'Pago de "
    "compras'",
};

QString archivoPolizas(const QString &carpeta, int cuentas)
{
    return QDir(carpeta).filePath(
        QStringLiteral("polizas-%1-%2.fdb").arg(cuentas).arg(kVersionPolizas));
}

void asegurarEmpresaPolizas(const QString &carpeta, int cuentas)
{
    const QString archivo = archivoPolizas(carpeta, cuentas);
    if (QFile::exists(archivo))
        return;
    rq::bench::asegurarEmpresa(carpeta, cuentas);
    rq::bench::derivarEmpresa(rq::bench::archivoTamano(carpeta, cuentas), archivo,
                              [](rq::Database &db) {
                                  rq::Transaction tr(db);
                                  for (const char *sql : kAjustesPolizas)
                                      tr.execute(QString::fromUtf8(sql));
                                  tr.commit();
                              });
}

std::vector<rq::Row> filas(rq::Transaction &tr, const QString &sql,
                           const QList<QPair<QString, rq::Value>> &valores)
{
    rq::Query q(tr, sql);
    for (const auto &v : valores)
        if (q.parameterNames().contains(v.first))
            q.bind(v.first, v.second);
    return q.execute().fetchAll();
}

// The statements of a run, alone; the number of rows read.
qint64 consultasSolas(rq::Transaction &tr)
{
    const QString ini = QStringLiteral("FECHA_INI");
    const QString fin = QStringLiteral("FECHA_FIN");
    qint64 leidas = 0;
    QSet<int> autorizadas;
    for (Etapa etapa : {Etapa::Comprometido, Etapa::Devengado, Etapa::EjercidoRecepcion,
                        Etapa::EjercidoCompra, Etapa::Pagado}) {
        const std::vector<rq::Row> documentos =
            filas(tr, rq::presupuesto::polizas::ConsultaDocumentosEtapa(etapa),
                  {{ini, kInicioAnio}, {fin, kFinAnio}});
        leidas += static_cast<qint64>(documentos.size());
        for (const rq::Row &d : documentos) {
            auto campo = [&d](const char *nombre) { return d[QString::fromLatin1(nombre)]; };
            const rq::Value cotizacion = campo("DOCTO_RQ_ID");
            if (!autorizadas.contains(cotizacion.asInt())) {
                autorizadas.insert(cotizacion.asInt());
                leidas += static_cast<qint64>(
                    filas(tr, rq::presupuesto::polizas::ConsultaAutorizacion(),
                          {{QStringLiteral("DOCTO_RQ_ID"), cotizacion}})
                        .size());
            }
            QList<QPair<QString, rq::Value>> valores{{QStringLiteral("DOCTO_RQ_ID"), cotizacion}};
            if (etapa != Etapa::Comprometido)
                valores.append({QStringLiteral("ORDEN_COMPRA_ID"), campo("ORDEN_COMPRA_ID")});
            if (etapa == Etapa::EjercidoRecepcion)
                valores.append({QStringLiteral("RECEPCION_MERCANCIA_ID"), campo("RECEPCION_ID")});
            if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado)
                valores.append({QStringLiteral("COMPRA_ID"), campo("COMPRA_ID")});
            if (etapa == Etapa::Pagado)
                valores.append({QStringLiteral("CREDITO_ID"), campo("CREDITO_ID")});
            leidas += static_cast<qint64>(
                filas(tr, rq::presupuesto::polizas::ConsultaLineasEtapa(etapa), valores).size());
            if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado)
                leidas += static_cast<qint64>(
                    filas(tr, rq::presupuesto::polizas::ConsultaTotalesCompra(),
                          {{QStringLiteral("DOCTO_CM_ID"), campo("COMPRA_ID")}})
                        .size());
            if (etapa == Etapa::EjercidoCompra) {
                valores.append({QStringLiteral("RECEPCION_MERCANCIA_ID"), campo("RECEPCION_ID")});
                leidas += static_cast<qint64>(
                    filas(tr,
                          rq::presupuesto::polizas::ConsultaLineasFiscales(
                              campo("RECEPCION_ID").asInt() > 0),
                          valores)
                        .size());
            }
        }
    }
    leidas += static_cast<qint64>(filas(tr, rq::presupuesto::polizas::ConsultaMovimientos(),
                                        {{ini, kInicioAnio}, {fin, kFinAnio}})
                                      .size());
    return leidas;
}

QString ms(double valor)
{
    return QString::number(valor, 'f', valor < 100 ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumentos = app.arguments().mid(1);
    const QString carpeta =
        argumentos.value(0, QDir::temp().filePath(QStringLiteral("rq-polizas-bench")));
    const int cuentas = argumentos.size() > 1 ? argumentos.at(1).toInt() : 1000;
    if (cuentas < 1) {
        salida << "uso: rq-polizas-bench [carpeta] [cuentas]\n";
        return 2;
    }
    try {
        QDir().mkpath(carpeta);
        asegurarEmpresaPolizas(carpeta, cuentas);
        rq::Database db;
        db.attach(rq::hostdb::embeddedAdmin(archivoPolizas(carpeta, cuentas)));
        QTemporaryDir destino;
        const QString polizas = QDir(destino.path()).filePath(QStringLiteral("Polizas.txt"));
        const QString movimientos =
            QDir(destino.path()).filePath(QStringLiteral("PolizasCuentas.txt"));

        qint64 leidas = 0;
        // An untimed pass of each side, so both find the same pages in the cache.
        {
            rq::Transaction tr(db);
            leidas = consultasSolas(tr);
        }
        rq::presupuesto::polizas::ResultadoPolizas resultado;
        auto iniciar = [&] {
            rq::Transaction tr(db);
            rq::presupuesto::polizas::PolizasContables trabajo(tr);
            resultado = rq::presupuesto::polizas::IniciarPolizas(
                trabajo, {kInicioAnio, kFinAnio, polizas, movimientos});
            if (resultado.archivos.size() != 2)
                throw std::runtime_error(resultado.mensajes.join(u' ').toStdString());
        };
        iniciar();
        const Tiempo modulo = rq::bench::mejorDeTres(iniciar);
        const Tiempo referencia = rq::bench::mejorDeTres([&] {
            rq::Transaction tr(db);
            consultasSolas(tr);
        });
        salida << "año generado de " << cuentas << " cuentas: " << resultado.polizas
               << " pólizas, " << QFileInfo(polizas).size() / 1024 << " KiB en Polizas.txt, "
               << QFileInfo(movimientos).size() / 1024 << " KiB en PolizasCuentas.txt; "
               << leidas << " filas leídas\n";
        salida << "Iniciar (ambos archivos): " << ms(modulo.reloj) << " ms (cpu "
               << ms(modulo.cpu) << ")\n";
        salida << "las mismas consultas solas: " << ms(referencia.reloj) << " ms (cpu "
               << ms(referencia.cpu) << ")\n";
        salida << "proporción: " << QString::number(modulo.reloj / std::max(referencia.reloj, 1e-3), 'f', 2)
               << " (cpu " << QString::number(modulo.cpu / std::max(referencia.cpu, 1e-3), 'f', 2)
               << ")\n";
        salida.flush();
    } catch (const std::exception &e) {
        salida << "error: " << e.what() << '\n';
        salida.flush();
        return 1;
    }
    return 0;
}
