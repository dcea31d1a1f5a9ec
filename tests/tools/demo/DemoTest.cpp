#include "common/modulo/Modulo.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "session/settings/SettingsStore.h"
#include "tools/demo/Demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rq;

namespace {

// The demo is built once for the whole program: it takes seconds, and every case only reads it.
class DemoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        s_hoy = QDate::currentDate();
        const QString error = demo::ConstruirDemo({s_dir->filePath(QStringLiteral("datos")),
                                                   s_dir->filePath(QStringLiteral("programa")),
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")},
                                                  s_hoy);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QString empresa(const QString &nombre)
    {
        return s_dir->filePath(QStringLiteral("datos/") + nombre + QStringLiteral(".fdb"));
    }

    static QTemporaryDir *s_dir;
    static QDate s_hoy;
};

QTemporaryDir *DemoTest::s_dir = nullptr;
QDate DemoTest::s_hoy;

int contar(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return q.field(0).asInt();
}

} // namespace

// Every state a requisition can be in is there to look at, in both companies, with lines and
// custom-field values, spread over the departments of the demo users.
TEST_F(DemoTest, RequisitionsInEveryState)
{
    struct Caso
    {
        const char *estado;
        const char *condicion;
    };
    const Caso casos[] = {
        {"open, not authorised", "ESTATUS = 'N' AND NIVEL_AUT1 = 'N' AND NIVEL_AUT2 = 'N'"},
        {"open, authorised at level 1", "ESTATUS = 'N' AND NIVEL_AUT1 = 'S' AND NIVEL_AUT2 = 'N'"},
        {"open, authorised at both levels",
         "ESTATUS = 'N' AND NIVEL_AUT1 = 'S' AND NIVEL_AUT2 = 'S'"},
        {"closed", "ESTATUS = 'A'"},
        {"cancelled", "ESTATUS = 'C'"},
    };
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        Database db;
        db.attach(hostdb::embeddedAdmin(empresa(nombre)));
        Transaction tr(db);
        for (const Caso &caso : casos) {
            SCOPED_TRACE(nombre.toStdString() + ": " + caso.estado);
            EXPECT_GE(
                contar(tr, QStringLiteral(
                               "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'R' AND ") +
                               QString::fromUtf8(caso.condicion)),
                1);
        }
        SCOPED_TRACE(nombre.toStdString());
        // Every requisition has lines and its required custom field.
        EXPECT_EQ(
            contar(
                tr,
                QStringLiteral(
                    "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ A WHERE A.TIPO_DOCTO = 'R' AND NOT EXISTS "
                    "(SELECT 1 FROM QZRQ_DOCTOS_RQ_DET D WHERE D.DOCTO_RQ_ID = A.DOCTO_RQ_ID)")),
            0);
        EXPECT_EQ(
            contar(
                tr,
                QStringLiteral(
                    "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ A WHERE A.TIPO_DOCTO = 'R' AND NOT EXISTS "
                    "(SELECT 1 FROM QZRQ_DP_REQ P INNER JOIN QZRQ_LIBRES_REQ L ON (P.NOMBRE = L.NOMBRE) "
                    "WHERE P.DOCTO_ID = A.DOCTO_RQ_ID AND L.REQUERIDO = 'S' AND P.VALOR <> '')")),
            0);
        // Lines with an article and a quantity carry the date they are required on.
        EXPECT_EQ(
            contar(tr, QStringLiteral(
                           "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE ARTICULO_ID IS NOT NULL "
                           "AND CANTIDAD > 0 AND FECHA_SOLICITADA IS NULL")),
            0);
        EXPECT_GE(contar(tr, QStringLiteral(
                                 "SELECT COUNT(DISTINCT DEPARTAMENTO_ID) FROM QZRQ_DOCTOS_RQ")),
                  3);
        // Dated inside this year, so the capture period holds them.
        EXPECT_EQ(contar(tr, QStringLiteral(
                                 "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE "
                                 "EXTRACT(YEAR FROM FECHA) <> EXTRACT(YEAR FROM CURRENT_DATE)")),
                  0);
        // The next folio of each department's series is free.
        EXPECT_EQ(
            contar(
                tr,
                QStringLiteral(
                    "SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS D INNER JOIN QZRQ_DOCTOS_RQ A "
                    "ON (A.FOLIO = D.SERIE_REQ || LPAD(D.CONSEC_REQ, 9 - CHAR_LENGTH(D.SERIE_REQ), '0')) "
                    "WHERE A.TIPO_DOCTO = 'R'")),
            0);
    }
}

// What each demo user sees when the module opens on the requisition list: the buyer, the
// authoriser and the budget officer see every department's requisitions; the requester its own.
TEST_F(DemoTest, EachUserHasTheGrantsOfItsRoleAndRowsToSee)
{
    struct Caso
    {
        int id;
        const char *usuario;
        QStringList concedidas;
        QStringList negadas;
    };
    const Caso casos[] = {
        {1,
         "COMPRADOR",
         {"110", "111", "114", "550", "551", "121", "122", "123", "125", "558", "417"},
         {"115", "116", "0"}},
        {2, "SOLICITANTE", {"110", "111", "117"}, {"550", "112", "115", "116"}},
        {3, "AUTORIZADOR", {"110", "115", "116", "550", "230", "234"}, {"111", "0"}},
        {4,
         "PRESUPUESTO",
         {"110", "550", "341", "343", "421", "425", "501", "502"},
         {"111", "115", "0"}},
    };
    Modulo modulo;
    modulo.IBDatabase1.attach(hostdb::embeddedAdmin(empresa(QStringLiteral("DEMO"))));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.usuario);
        modulo.setUsuario(caso.id, QString::fromUtf8(caso.usuario));
        for (const QString &clave : caso.concedidas) {
            SCOPED_TRACE(clave.toStdString());
            EXPECT_GT(modulo.TienePermiso(clave), 0);
        }
        for (const QString &clave : caso.negadas) {
            SCOPED_TRACE(clave.toStdString());
            EXPECT_LT(modulo.TienePermiso(clave), 1);
        }
        // The list's procedure with the user's own filter (everyone's with key 550).
        Transaction tr(modulo.IBDatabase1);
        Query lista(
            tr,
            QStringLiteral(
                "SELECT COUNT(*) FROM QZRQ_GET_DOCTOS(:DEPTO, :USUARIO, :INI, '%', :FIN, 'R')"));
        lista.bind("DEPTO", QStringLiteral("%"))
            .bind("USUARIO", modulo.TienePermiso(QStringLiteral("550")) > 0
                                 ? QStringLiteral("%")
                                 : QString::fromUtf8(caso.usuario))
            .bind("INI", QDate(1900, 1, 1))
            .bind("FIN", QDate(2999, 1, 1))
            .execute();
        EXPECT_GE(lista.field(0).asInt(), 2);
    }
}

// The module opens with this year as budget and capture period, the shipped templates as its
// report folder, and the settings file holds the connection "Demo" to the data folder.
TEST_F(DemoTest, PeriodsReportFolderAndConnection)
{
    Modulo modulo;
    modulo.IBDatabase1.attach(hostdb::embeddedAdmin(empresa(QStringLiteral("DEMO"))));
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    modulo.CargarPeriodoPresupuesto();
    modulo.CargarPeriodoCaptura();
    EXPECT_EQ(modulo.FechaIniPeriodo, QDate(s_hoy.year(), 1, 1));
    EXPECT_EQ(modulo.FechaFinPeriodo, QDate(s_hoy.year(), 12, 31));
    EXPECT_EQ(modulo.FechaIniCaptura, QDate(s_hoy.year(), 1, 1));
    EXPECT_EQ(modulo.FechaFinCaptura, QDate(s_hoy.year(), 12, 31));
    EXPECT_TRUE(QFileInfo(modulo.LeerPreferencia(QStringLiteral("RUTA")) +
                          QStringLiteral("/Requisicion.fr3"))
                    .isFile());

    EXPECT_TRUE(
        QFileInfo(s_dir->filePath(QStringLiteral("programa/Requisiciones_Params.xml"))).isFile());
    const QStringList conexiones = CargarConexiones();
    EXPECT_TRUE(conexiones.contains(QStringLiteral("Demo")));
}

// The buyer generates the purchase orders of the demo's ready request at once, in either
// company: the checks the window runs pass (order series, taxes, key 125, both header levels),
// and the run writes one host order per supplier with its lines and totals, numbered from the
// host series "OC", which the host's template "Compra" then prints from the program folder.
TEST_F(DemoTest, BuyerGeneratesPurchaseOrdersFromTheReadyRequest)
{
    const QString plantilla = s_dir->filePath(QStringLiteral("programa/Reportes/Compra.fr3"));
    ASSERT_TRUE(QFileInfo(plantilla).isFile());
    struct Orden
    {
        const char *proveedor;
        int lineas;
        const char *importe;
        const char *impuestos;
    };
    // Papelería del Centro: paper and toner (5% off); the chairs; the gloves.
    const Orden esperadas[] = {
        {"Papelería del Centro", 2, "7246.00", "1159.36"},
        {"Muebles de Oficina del Norte", 1, "13740.00", "2198.40"},
        {"Suministros Médicos", 1, "1750.00", "280.00"},
    };
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(nombre.toStdString());
        // The run commits: on a copy, so the other cases read the demo as it is made.
        QTemporaryDir copia;
        ASSERT_TRUE(copia.isValid());
        const QString archivo = copia.filePath(nombre + QStringLiteral(".fdb"));
        ASSERT_TRUE(QFile::copy(empresa(nombre), archivo));

        Modulo modulo;
        modulo.IBDatabase1.attach(hostdb::embeddedAdmin(archivo));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        modulo.HabPresupuestos =
            modulo.LeerPreferencia(QStringLiteral("HAB_PRESUPUESTOS")) == QStringLiteral("S");
        EXPECT_FALSE(modulo.HabPresupuestos);

        int cotizacion = 0;
        {
            Transaction tr(modulo.IBDatabase1);
            Query q(tr, QStringLiteral("SELECT DOCTO_RQ_ID, ESTATUS, NIVEL_AUT_COT, NIVEL_AUT_COT2 "
                                       "FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C' AND "
                                       "FOLIO = 'CCO000003'"));
            q.execute();
            ASSERT_FALSE(q.eof());
            cotizacion = q.field(0).asInt();
            EXPECT_EQ(q.field(1).asString(), QStringLiteral("N"));
            EXPECT_EQ(q.field(2).asString(), QStringLiteral("S"));
            EXPECT_EQ(q.field(3).asString(), QStringLiteral("S"));
        }

        Transaction tr(modulo.IBDatabase1);
        ordenes::GeneracionOC generacion(tr, modulo, cotizacion);
        EXPECT_EQ(generacion.TipoFolioOC(), QStringLiteral("A"));
        EXPECT_TRUE(generacion.PermitirGenerar(QStringLiteral("N")).ok);
        const cotizaciones::Resultado valida =
            generacion.ValidarGeneracionOC(QString(), true, true);
        ASSERT_TRUE(valida.ok) << valida.mensaje.toStdString();
        EXPECT_TRUE(generacion.PermitirCierre().ok);
        generacion.PrepararTotal();
        ordenes::GeneracionOC::Opciones opciones;
        opciones.fecha = s_hoy;
        opciones.cerrar = true;
        const ordenes::ResultadoGeneracion r = generacion.GenerarOrdenCompra(opciones);
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString()
                          << (r.errorGeneral ? r.errorGeneral->message().toStdString() : "");
        EXPECT_EQ(r.folios, QStringList({QStringLiteral("OC0000001"), QStringLiteral("OC0000002"),
                                         QStringLiteral("OC0000003")}));

        Transaction lectura(modulo.IBDatabase1);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                 "TIPO_DOCTO = 'O'")),
                  3);
        for (const Orden &o : esperadas) {
            SCOPED_TRACE(o.proveedor);
            Query q(lectura,
                    QStringLiteral(
                        "SELECT D.DOCTO_CM_ID, D.FOLIO, D.IMPORTE_NETO, D.TOTAL_IMPUESTOS, "
                        "D.APLICADO, (SELECT COUNT(*) FROM DOCTOS_CM_DET L WHERE "
                        "L.DOCTO_CM_ID = D.DOCTO_CM_ID) FROM DOCTOS_CM D INNER JOIN PROVEEDORES P "
                        "ON (P.PROVEEDOR_ID = D.PROVEEDOR_ID) WHERE D.TIPO_DOCTO = 'O' AND "
                        "P.NOMBRE = :NOMBRE"));
            q.bind(QStringLiteral("NOMBRE"), QString::fromUtf8(o.proveedor)).execute();
            ASSERT_FALSE(q.eof());
            const int doctoCmId = q.field(0).asInt();
            const QString folio = q.field(1).asString().trimmed();
            EXPECT_TRUE(r.folios.contains(folio));
            EXPECT_EQ(q.field(2).asDecimal(), Decimal::parse(QString::fromLatin1(o.importe)));
            EXPECT_EQ(q.field(3).asDecimal(), Decimal::parse(QString::fromLatin1(o.impuestos)));
            EXPECT_EQ(q.field(4).asString(), QStringLiteral("S"));
            EXPECT_EQ(q.field(5).asInt(), o.lineas);
            q.close();

            // What the print window prints for this order.
            report::Report reporte;
            reporte.load(plantilla);
            reporte.setVariable(QStringLiteral("DOCTO_CM_ID"), doctoCmId);
            reporte.setVariable(QStringLiteral("TIPO_DOCTO"),
                                report::textExpression(QStringLiteral("O")));
            reporte.setVariable(QStringLiteral("TT_LETRA"), report::textExpression(QString()));
            reporte.prepare(lectura);
            QStringList textos;
            for (const report::Page &p : reporte.document().pages)
                for (const report::PlacedText &t : p.texts)
                    textos << t.text;
            EXPECT_TRUE(textos.contains(folio)) << textos.join(u'|').toStdString();
            EXPECT_TRUE(textos.contains(QString::fromUtf8(o.proveedor)))
                << textos.join(u'|').toStdString();
            EXPECT_TRUE(reporte.document().overflows.empty());
        }
        // Every unit of the request is ordered, one host line per request line, and the
        // request closed; the host series goes on after the three folios.
        EXPECT_EQ(
            contar(lectura, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                           "DOCTO_RQ_ID = %1 AND CANTIDAD_COT_DEV <> CANTIDAD")
                                .arg(cotizacion)),
            0);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET")), 4);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE "
                                                 "DOCTO_RQ_ID = %1 AND ESTATUS = 'A'")
                                      .arg(cotizacion)),
                  1);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE "
                                                 "TIPO_DOCTO = 'O' AND SERIE = 'OC'")),
                  4);
    }
}
