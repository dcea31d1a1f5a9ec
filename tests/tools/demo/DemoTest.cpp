#include "budget/gastos/Gastos.h"
#include "budget/gastos/PolizasGastos.h"
#include "budget/motor/MotorPresupuesto.h"
#include "budget/movimientos/ReglasMovimientos.h"
#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/CorridaPolizas.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "purchasing/comparativos/Comparativos.h"
#include "purchasing/cubo/Cubo.h"
#include "purchasing/notificaciones/ArchivosCotizacion.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "session/login/LoginService.h"
#include "session/settings/SettingsStore.h"
#include "tests/tools/demo/DemoSesion.h"
#include "tools/demo/Demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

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
        const QString error = demo::ConstruirDemo({s_dir->filePath(QStringLiteral("datos")),
                                                   s_dir->filePath(QStringLiteral("programa")),
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        s_hoy = test::diaDeLaDemo(empresa(demo::kEmpresaConPresupuesto));
        ASSERT_TRUE(s_hoy.isValid());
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

// Every request for quotation came from a requisition, linked as the conversion links them:
// each of its lines to a line of that requisition with the same article and text, its
// department and requester the requisition's, the requisition authorised at both levels (as
// one must be to be converted), and each requisition line's quoted units the sum of what the
// requests not cancelled took from it, never more than it asks.
TEST_F(DemoTest, RequestsAreLinkedToTheRequisitionsTheyCameFrom)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(nombre.toStdString());
        Database db;
        db.attach(hostdb::embeddedAdmin(empresa(nombre)));
        Transaction tr(db);
        const struct
        {
            const char *que;
            const char *sql;
        } casos[] = {
            {"requests without a requisition",
             "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ C WHERE C.TIPO_DOCTO = 'C' AND NOT EXISTS "
             "(SELECT 1 FROM QZRQ_DOCTOS_RQ_LIGAS L INNER JOIN QZRQ_DOCTOS_RQ R ON "
             "(R.DOCTO_RQ_ID = L.DOCTO_RQ_FTE_ID) WHERE L.DOCTO_RQ_DEST_ID = C.DOCTO_RQ_ID "
             "AND R.TIPO_DOCTO = 'R')"},
            {"request lines without their requisition line",
             "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET D INNER JOIN QZRQ_DOCTOS_RQ C ON "
             "(C.DOCTO_RQ_ID = D.DOCTO_RQ_ID) WHERE C.TIPO_DOCTO = 'C' AND NOT EXISTS "
             "(SELECT 1 FROM QZRQ_DOCTOS_RQ_LIGAS_DET X WHERE X.DOCTO_RQ_DET_DEST_ID = "
             "D.DOCTO_RQ_DET_ID)"},
            {"line pairs outside their documents' link, or of another article or text",
             "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS_DET X "
             "INNER JOIN QZRQ_DOCTOS_RQ_LIGAS L ON (L.DOCTO_RQ_LIGA_ID = X.DOCTO_RQ_LIGA_ID) "
             "INNER JOIN QZRQ_DOCTOS_RQ_DET F ON (F.DOCTO_RQ_DET_ID = X.DOCTO_RQ_DET_FTE_ID) "
             "INNER JOIN QZRQ_DOCTOS_RQ_DET D ON (D.DOCTO_RQ_DET_ID = X.DOCTO_RQ_DET_DEST_ID) "
             "WHERE F.DOCTO_RQ_ID <> L.DOCTO_RQ_FTE_ID OR D.DOCTO_RQ_ID <> L.DOCTO_RQ_DEST_ID "
             "OR F.ARTICULO_ID IS DISTINCT FROM D.ARTICULO_ID "
             "OR F.DESCRIPCION_ARTICULO <> D.DESCRIPCION_ARTICULO"},
            {"links to a requisition of another department or requester, or not authorised",
             "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS L "
             "INNER JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = L.DOCTO_RQ_FTE_ID) "
             "INNER JOIN QZRQ_DOCTOS_RQ C ON (C.DOCTO_RQ_ID = L.DOCTO_RQ_DEST_ID) "
             "WHERE R.TIPO_DOCTO <> 'R' OR C.TIPO_DOCTO <> 'C' "
             "OR R.DEPARTAMENTO_ID <> C.DEPARTAMENTO_ID OR R.REQUISITANTE_ID <> C.REQUISITANTE_ID "
             "OR R.NIVEL_AUT1 <> 'S' OR R.NIVEL_AUT2 <> 'S' OR R.FECHA > C.FECHA"},
            {"requisition lines whose quoted units are not what the live requests took",
             "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET F WHERE EXISTS (SELECT 1 FROM "
             "QZRQ_DOCTOS_RQ_LIGAS_DET X WHERE X.DOCTO_RQ_DET_FTE_ID = F.DOCTO_RQ_DET_ID) AND "
             "(F.CANTIDAD_COT_DEV > F.CANTIDAD OR F.CANTIDAD_COT_DEV <> (SELECT "
             "COALESCE(SUM(D.CANTIDAD), 0) FROM QZRQ_DOCTOS_RQ_LIGAS_DET X "
             "INNER JOIN QZRQ_DOCTOS_RQ_DET D ON (D.DOCTO_RQ_DET_ID = X.DOCTO_RQ_DET_DEST_ID) "
             "INNER JOIN QZRQ_DOCTOS_RQ C ON (C.DOCTO_RQ_ID = D.DOCTO_RQ_ID) "
             "WHERE X.DOCTO_RQ_DET_FTE_ID = F.DOCTO_RQ_DET_ID AND C.ESTATUS <> 'C'))"},
        };
        for (const auto &caso : casos) {
            SCOPED_TRACE(caso.que);
            EXPECT_EQ(contar(tr, QString::fromUtf8(caso.sql)), 0);
        }
        // And there are such links to look at: open requests under an open requisition.
        EXPECT_GE(contar(tr, QStringLiteral(
                                 "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS L "
                                 "INNER JOIN QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = "
                                 "L.DOCTO_RQ_FTE_ID) INNER JOIN QZRQ_DOCTOS_RQ C ON "
                                 "(C.DOCTO_RQ_ID = L.DOCTO_RQ_DEST_ID) "
                                 "WHERE R.ESTATUS = 'N' AND C.ESTATUS = 'N'")),
                  2);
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
            .bind("USUARIO",
                  modulo.TienePermiso(QString::fromLatin1(permisos::kVerTodasRequisiciones)) > 0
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
        // The budgeted company checks the lines against their budget accounts: they pass.
        EXPECT_EQ(modulo.HabPresupuestos, nombre == demo::kEmpresaConPresupuesto);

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
        const cotizaciones::ResultadoReglaCotizacion valida =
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
        // (The demo's earlier order of the series "OCA" is left out.)
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                 "TIPO_DOCTO = 'O' AND FOLIO LIKE 'OC0%'")),
                  3);
        for (const Orden &o : esperadas) {
            SCOPED_TRACE(o.proveedor);
            Query q(lectura,
                    QStringLiteral(
                        "SELECT D.DOCTO_CM_ID, D.FOLIO, D.IMPORTE_NETO, D.TOTAL_IMPUESTOS, "
                        "D.APLICADO, (SELECT COUNT(*) FROM DOCTOS_CM_DET L WHERE "
                        "L.DOCTO_CM_ID = D.DOCTO_CM_ID) FROM DOCTOS_CM D INNER JOIN PROVEEDORES P "
                        "ON (P.PROVEEDOR_ID = D.PROVEEDOR_ID) WHERE D.TIPO_DOCTO = 'O' AND "
                        "P.NOMBRE = :NOMBRE AND D.FOLIO LIKE 'OC0%'"));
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
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM_DET L INNER JOIN "
                                                 "DOCTOS_CM D ON (D.DOCTO_CM_ID = L.DOCTO_CM_ID) "
                                                 "WHERE D.TIPO_DOCTO = 'O' AND D.FOLIO LIKE 'OC0%'")),
                  4);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE "
                                                 "DOCTO_RQ_ID = %1 AND ESTATUS = 'A'")
                                      .arg(cotizacion)),
                  1);
        EXPECT_EQ(contar(lectura, QStringLiteral("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE "
                                                 "TIPO_DOCTO = 'O' AND SERIE = 'OC'")),
                  4);
    }
}

namespace {

// A demo user attached as itself under the host's role, as the login attaches it.
ConnectParams comoUsuario(const QString &archivo, const QString &usuario)
{
    ConnectParams p;
    p.path = archivo;
    p.user = usuario;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    return p;
}

// The keys the README's table of demo users lists for each user: every number or range
// ("121–126") inside parentheses of its grants column.
std::map<QString, QStringList> clavesDelReadme()
{
    QFile f(QStringLiteral(RQ_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, QStringList> claves;
    static const QRegularExpression fila(QStringLiteral("^\\| `([A-Z]+)` \\|[^|]*\\|([^|]*)\\|"));
    static const QRegularExpression parentesis(QStringLiteral("\\(([^)]*)\\)"));
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = fila.match(linea);
        if (!m.hasMatch() || m.captured(1) == QLatin1String("SYSDBA"))
            continue;
        QStringList &lista = claves[m.captured(1)];
        auto grupos = parentesis.globalMatch(m.captured(2));
        while (grupos.hasNext()) {
            for (const QString &pieza : grupos.next().captured(1).split(u',')) {
                const QStringList extremos = pieza.trimmed().split(QChar(0x2013));
                bool ok1 = false;
                bool ok2 = false;
                const int desde = extremos.first().toInt(&ok1);
                const int hasta = extremos.last().toInt(&ok2);
                if (!ok1 || !ok2)
                    continue; // "no 550" and the like
                for (int c = desde; c <= hasta; ++c)
                    lista << QString::number(c);
            }
        }
    }
    return claves;
}

} // namespace

namespace {

// The companies the README's table of demo users tells each user to pick: the names in
// backticks of its company column (the fourth).
std::map<QString, QStringList> empresasDelReadme()
{
    QFile f(QStringLiteral(RQ_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, QStringList> empresas;
    static const QRegularExpression fila(
        QStringLiteral("^\\| `([A-Z]+)` \\|[^|]*\\|[^|]*\\|([^|]*)\\|"));
    static const QRegularExpression nombre(QStringLiteral("`([A-Z]+)`"));
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = fila.match(linea);
        if (!m.hasMatch())
            continue;
        auto nombres = nombre.globalMatch(m.captured(2));
        while (nombres.hasNext())
            empresas[m.captured(1)] << nombres.next().captured(1);
    }
    return empresas;
}

} // namespace

// Each demo user logs in on the connection "Demo" as the login window logs in, is offered the
// companies the README tells it to pick, and opens each of them.
TEST_F(DemoTest, EachUserIsOfferedTheCompaniesTheReadmeNames)
{
    const std::map<QString, QStringList> empresas = empresasDelReadme();
    ASSERT_EQ(empresas.size(), 5u);
    for (const auto &[usuario, nombres] : empresas) {
        ASSERT_FALSE(nombres.isEmpty()) << usuario.toStdString();
        for (const QString &nombre : nombres) {
            SCOPED_TRACE((usuario + u' ' + nombre).toStdString());
            Database empresa;
            Sesion sesionDemo;
            LoginService login(empresa, sesionDemo);
            QStringList ofrecidas;
            const LoginOutcome r = login.Aceptar(
                {QStringLiteral("Demo"), usuario.toLower(), QStringLiteral("x")},
                [&](const QStringList &lista) -> std::optional<QString> {
                    ofrecidas = lista;
                    return nombre;
                });
            ASSERT_TRUE(r.ok) << r.message.text.toStdString();
            EXPECT_TRUE(ofrecidas.contains(nombre)) << ofrecidas.join(u',').toStdString();
            EXPECT_EQ(sesionDemo.ArchivoEmpresa, nombre + QStringLiteral(".fdb"));
        }
    }
    // The budget officer's road is in the budgeted company.
    EXPECT_TRUE(empresas.at(QStringLiteral("PRESUPUESTO")).contains(demo::kEmpresaConPresupuesto));
}

// What the README tells each demo user it may do, it may: every key its row lists is granted
// to it in both companies, read as that user.
TEST_F(DemoTest, EachUserHoldsEveryKeyTheReadmeLists)
{
    const std::map<QString, QStringList> claves = clavesDelReadme();
    ASSERT_EQ(claves.size(), 4u);
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        for (const auto &[usuario, lista] : claves) {
            SCOPED_TRACE((nombre + u' ' + usuario).toStdString());
            EXPECT_GE(lista.size(), 3);
            Modulo modulo;
            modulo.IBDatabase1.attach(comoUsuario(empresa(nombre), usuario));
            int id = 0;
            {
                Transaction tr(modulo.IBDatabase1);
                Query q(tr, QStringLiteral("SELECT USUARIO_ID FROM USUARIOS WHERE NOMBRE = :N"));
                q.bind(QStringLiteral("N"), usuario).execute();
                ASSERT_FALSE(q.eof());
                id = q.field(0).asInt();
            }
            modulo.setUsuario(id, usuario);
            for (const QString &clave : lista) {
                SCOPED_TRACE(clave.toStdString());
                EXPECT_GT(modulo.TienePermiso(clave), 0);
            }
        }
    }
}

// The budgeted company has a budget ledger to look at and this year's approved budget in every
// account, month by month, with stored figures; the other company has budget control off.
TEST_F(DemoTest, TheBudgetedCompanyHasItsLedgerAndThisYearsBudget)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(nombre.toStdString());
        const bool conPresupuesto = nombre == demo::kEmpresaConPresupuesto;
        // Read as the budget officer, as the module reads them for it.
        Database db;
        db.attach(comoUsuario(empresa(nombre), QStringLiteral("PRESUPUESTO")));
        Transaction tr(db);
        Query pref(tr, QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'HAB_PRESUPUESTOS'"));
        pref.execute();
        EXPECT_EQ(!pref.eof() && pref.field(0).asString() == QLatin1String("S"), conPresupuesto);
        pref.close();
        if (!conPresupuesto)
            continue;
        for (const char *tabla : {"QZRQ_FONDOS", "QZRQ_TIPOS_CUENTAS", "QZRQ_CENTROS_COSTOS",
                                  "QZRQ_DEPTOS_CEN_COSTO"}) {
            SCOPED_TRACE(tabla);
            EXPECT_GE(contar(tr, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)), 2);
        }
        // Every budget account carries its seven stage accounts and a type.
        EXPECT_GE(contar(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC")), 4);
        EXPECT_EQ(contar(tr, QStringLiteral(
                                 "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC WHERE TIPO_CUENTA_ID IS NULL "
                                 "OR COALESCE(CTA_POREJERCER, '') = '' OR COALESCE(CTA_COMPROMETIDO, '') = '' "
                                 "OR COALESCE(CTA_DEVENGADO, '') = '' OR COALESCE(CTA_EJERCIDO, '') = '' "
                                 "OR COALESCE(CTA_PAGADO, '') = '' OR COALESCE(CTA_PRESAPROBADO, '') = '' "
                                 "OR COALESCE(CTA_PRESMODIFICADO, '') = ''")),
                  0);
        // An initial budget in each of this year's months of every account with a yearly
        // amount, and stored figures that equal a fresh computation.
        EXPECT_EQ(contar(tr, QStringLiteral(
                                 "SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC A WHERE (SELECT COUNT("
                                 "DISTINCT EXTRACT(MONTH FROM M.FECHA)) FROM QZRQ_MOVIMIENTOS M WHERE "
                                 "M.CUENTA_FTE_ID = A.CUENTA_ID AND M.CENTRO_COSTO_FTE_ID = "
                                 "A.CENTRO_COSTO_ID AND M.TIPO_MOVTO_ID = 3118 AND EXTRACT(YEAR FROM "
                                 "M.FECHA) = EXTRACT(YEAR FROM CURRENT_DATE)) < 6")),
                  0);
        Query cuentas(tr, QStringLiteral("SELECT CUENTA_ID, CENTRO_COSTO_ID, EGRESOS_APROBADO, "
                                         "COMPROMETIDO FROM QZRQ_CUENTAS_CO_AFEC"));
        cuentas.execute();
        std::vector<std::tuple<int, int, Decimal, Decimal>> guardadas;
        for (; !cuentas.eof(); cuentas.next())
            guardadas.emplace_back(cuentas.field(0).asInt(), cuentas.field(1).asInt(),
                                   cuentas.field(2).asDecimal(), cuentas.field(3).asDecimal());
        cuentas.close();
        for (const auto &[cuenta, centro, aprobado, comprometido] : guardadas) {
            SCOPED_TRACE(cuenta);
            EXPECT_GT(aprobado, Decimal(0));
            const presupuesto::FigurasCuenta f = presupuesto::CalcularCuenta(
                tr, cuenta, centro, QDate(s_hoy.year(), 1, 1), QDate(s_hoy.year(), 12, 31));
            EXPECT_EQ(f.egresosAprobado, aprobado);
            EXPECT_EQ(f.comprometido, comprometido);
        }
        // The ready request's lines commit budget; other requests have lines with accounts.
        EXPECT_GT(contar(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                                            "COMPROMETIDO > 0")),
                  0);
        EXPECT_GE(contar(tr, QStringLiteral("SELECT COUNT(DISTINCT DOCTO_RQ_ID) FROM "
                                            "QZRQ_DOCTOS_RQ_DET WHERE CUENTA_ID IS NOT NULL")),
                  3);
        // CCO000001's "Control Presupuestal" page lists its lines, authorised with their
        // accounts, for the budget officer to validate.
        EXPECT_EQ(contar(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET D INNER JOIN "
                                            "QZRQ_DOCTOS_RQ R ON (R.DOCTO_RQ_ID = D.DOCTO_RQ_ID) "
                                            "INNER JOIN QZRQ_CUENTAS_CO_AFEC A ON (A.CUENTA_ID = "
                                            "D.CUENTA_ID AND A.CENTRO_COSTO_ID = D.CENTRO_COSTO_ID) "
                                            "WHERE R.FOLIO = 'CCO000001' AND D.NIVEL_AUT1 = 'S' "
                                            "AND D.VAL_VS_PPTOS = 'N'")),
                  2);
        // The three government reports show the ledger to the budget officer.
        const struct
        {
            const char *plantilla;
            const char *muestra; // a chapter, an account, a cost centre
        } reportes[] = {{"PptoEgresosxCapGto", "Materiales y suministros"},
                        {"PptoEgresosxCOG", "Mobiliario y equipo de oficina"},
                        {"PptoEgresosxPrograma", "Mantenimiento"}};
        for (const auto &[plantilla, muestra] : reportes) {
            SCOPED_TRACE(plantilla);
            report::Report reporte;
            reporte.load(QStringLiteral(RQ_SOURCE_DIR "/reportes/") + QLatin1String(plantilla) +
                         QStringLiteral(".fr3"));
            reporte.setVariable(QStringLiteral("FECHA_INICIAL"), QDate(s_hoy.year(), 1, 1));
            reporte.setVariable(QStringLiteral("FECHA_FINAL"), QDate(s_hoy.year(), 12, 31));
            reporte.prepare(tr);
            QString textos;
            for (const report::Page &p : reporte.document().pages)
                for (const report::PlacedText &t : p.texts)
                    textos += t.text + u'|';
            EXPECT_TRUE(textos.contains(QString::fromUtf8(muestra))) << textos.toStdString();
            EXPECT_FALSE(textos.contains(QStringLiteral("|Total|0.00|"))) << textos.toStdString();
        }
    }
}

namespace {

// The lines of a journal-entry file as the host's import reads them: 8-bit text, each line
// ended by CR LF (false when a line lacks its CR).
QStringList lineasPolizas(const QString &ruta, bool *crlf)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QByteArray bytes = f.readAll();
    *crlf = bytes.endsWith("\r\n") && bytes.count('\n') == bytes.count("\r\n");
    QStringList lineas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lineas.removeLast();
    return lineas;
}

} // namespace

// The budgeted company holds what the journal entries read from the host (the currency's key,
// the accounting departments' keys) and documents and a movement of today: "Iniciar" on the
// window's default range writes both files for the budget officer, and they read back as the
// host's import reads them.
TEST_F(DemoTest, JournalEntryFilesAreWrittenAndReadBack)
{
    Database db;
    db.attach(comoUsuario(empresa(demo::kEmpresaConPresupuesto), QStringLiteral("PRESUPUESTO")));
    Transaction tr(db);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    presupuesto::polizas::PolizasContables polizas(tr);
    // The window's default range: today.
    const presupuesto::polizas::SolicitudPolizas solicitud =
        test::solicitudPolizasDelDia(s_hoy, carpeta);
    const presupuesto::polizas::ResultadoPolizas r =
        presupuesto::polizas::IniciarPolizas(polizas, solicitud);
    EXPECT_EQ(r.mensajes,
              QStringList({QStringLiteral("Proceso concluido.\rSe generaron 4 pólizas."),
                           QStringLiteral("Se generaron pólizas por cuenta presupuestal.")}))
        << r.mensajes.join(u'\n').toStdString();

    // The ready request's lines, committed on their budget accounts of Compras; the request
    // already ordered and partly received, committed, accrued (its order's line of an article)
    // and exercised by the receipt, on Mantenimiento's.
    bool crlf = false;
    const QStringList lineas = lineasPolizas(solicitud.rutaPolizas, &crlf);
    EXPECT_TRUE(crlf);
    const QString encabezado = QStringLiteral("|1|\"D\",") +
                               presupuesto::polizas::FormatoFecha(s_hoy) +
                               QStringLiteral(",\"MXN\",1,\"SC: ");
    const auto par = [](const char *cargo, const char *abono, const char *depto, const char *importe,
                        const char *folio, const char *referencias) {
        const QString cola = QStringLiteral(",\"%1\",\"%2\"")
                                 .arg(QLatin1String(folio), QLatin1String(referencias));
        const QString inicio = QStringLiteral("|1.1|\"%1\",\"") ;
        return QStringList{inicio.arg(QLatin1String(cargo)) + QLatin1String(depto) +
                               QStringLiteral("\",\"C\",") + QLatin1String(importe) + cola,
                           inicio.arg(QLatin1String(abono)) + QLatin1String(depto) +
                               QStringLiteral("\",\"A\",") + QLatin1String(importe) + cola};
    };
    QStringList esperadas;
    esperadas << encabezado + QStringLiteral("CCO000003 Papelería, mobiliario y material de "
                                             "limpieza, lista para ordenar\"");
    for (const char *importe : {"1850.00", "5396.00", "13740.00", "1750.00"})
        esperadas << par("8140-01", "8120-01", "ADM", importe, "CCO000003", "");
    esperadas << encabezado + QStringLiteral("CMA000001 Material de limpieza y servicio de ductos\"")
              << par("8140-02", "8120-02", "OPE", "3600.00", "CMA000001", "")
              << par("8140-02", "8120-02", "OPE", "2500.00", "CMA000001", "")
              << encabezado + QStringLiteral("CMA000001 Material de limpieza y servicio de ductos\"")
              << par("8150-02", "8140-02", "OPE", "3600.00", "CMA000001",
                     "SC:CMA000001,OC:OCA000001")
              << encabezado + QStringLiteral("CMA000001 Recepción de guantes de nitrilo\"")
              << par("8160-02", "8150-02", "OPE", "3600.00", "CMA000001",
                     "SC:CMA000001,OC:OCA000001,RM:REC000001");
    EXPECT_EQ(lineas, esperadas) << lineas.join(u'\n').toStdString();

    // Today's movement (the increase): one entry headed on the range's end, every line with the key of
    // its cost centre's accounting department, charges equal to credits.
    const QStringList movimientos = lineasPolizas(solicitud.rutaCuentas, &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_GT(movimientos.size(), 2);
    EXPECT_EQ(movimientos.first(), QStringLiteral("|1|\"D\",") +
                                       presupuesto::polizas::FormatoFecha(s_hoy) +
                                       QStringLiteral(",\"MXN\",1,\"\""));
    Decimal cargos;
    Decimal abonos;
    static const QRegularExpression detalle(
        QStringLiteral("^\\|1\\.1\\|\"81[0-9]0-0[1-3]\",\"(ADM|OPE)\",\"([CA])\",([0-9]+\\.[0-9]{2}),\"\","
                       "\"[0-9]{2}/[0-9]{2}/[0-9]{4}\"$"));
    for (const QString &linea : movimientos.mid(1)) {
        const QRegularExpressionMatch m = detalle.match(linea);
        ASSERT_TRUE(m.hasMatch()) << linea.toStdString();
        (m.captured(2) == QLatin1String("C") ? cargos : abonos) += Decimal::parse(m.captured(3));
    }
    EXPECT_EQ(cargos, abonos);
    EXPECT_GT(cargos, Decimal(0));
}

// The budgeted company's host charges of today, taken in by the budget officer as expenses:
// the purchase's charge and the service charge are found by the folios a user types, given
// budget accounts, authorised against their balances, and the purchase's expense is
// journalised (its four budget stages and its fiscal purchase entry); the service, born of no
// purchase, is named as left out.
TEST_F(DemoTest, HostChargesBecomeAuthorisedAndJournalisedExpenses)
{
    using namespace presupuesto::gastos;
    // The expenses are committed: on a copy, so the other cases read the demo as it is made.
    QTemporaryDir copia;
    ASSERT_TRUE(copia.isValid());
    const QString archivo = copia.filePath(QStringLiteral("SUCURSAL.fdb"));
    ASSERT_TRUE(QFile::copy(empresa(demo::kEmpresaConPresupuesto), archivo));
    Modulo modulo;
    modulo.IBDatabase1.attach(comoUsuario(archivo, QStringLiteral("PRESUPUESTO")));
    modulo.setUsuario(4, QStringLiteral("PRESUPUESTO"));
    modulo.CargarPeriodoPresupuesto();
    modulo.HabPresupuestos = true;

    struct Caso
    {
        const char *tecleado;
        const char *concepto;
        const char *proveedor;
        const char *folio;
        int cuentaId;
        int centroCostoId;
        const char *total;
    };
    const Caso casos[] = {
        {"cm1", "Compra", "Papelería del Centro", "CM0000001", 202, 2022, "2720.20"},
        {"ser41", "Servicios", "Ferretera Industrial", "SER000041", 203, 2023, "4060.00"},
    };
    QStringList avisos;
    ControlGastos control(modulo, [&](const Respuesta &r) { avisos << r.mensaje; });
    const QDate hoy = control.FormShow();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folio);
        CapturaGasto captura(modulo);
        captura.LimpiarCaptura();
        int concepto = 0;
        for (const catalogos::Opcion &o : captura.conceptos)
            if (o.nombre == QString::fromUtf8(c.concepto))
                concepto = o.id;
        ASSERT_GT(concepto, 0);
        QString folio = QString::fromLatin1(c.tecleado);
        const Respuesta buscado = captura.Buscar(folio, concepto, QString::fromUtf8(c.proveedor));
        ASSERT_TRUE(buscado.ok) << buscado.mensaje.toStdString();
        EXPECT_EQ(folio, QString::fromLatin1(c.folio));
        int id = 0;
        const Respuesta agregado = captura.InsertarGasto(concepto, id);
        ASSERT_TRUE(agregado.ok) << agregado.mensaje.toStdString();

        // The window's default range (today) lists it; its budget account is chosen and saved.
        ASSERT_TRUE(control.Abrir(hoy, hoy).ok);
        int fila = control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"), id);
        ASSERT_GE(fila, 0);
        EXPECT_EQ(control.gastos().valor(fila, QStringLiteral("TOTAL")).asDecimal(),
                  Decimal::parse(QString::fromLatin1(c.total)));
        int indice = -1;
        for (size_t i = 0; i < control.cuentasCoAfec().size(); ++i)
            if (control.cuentasCoAfec()[i]["CUENTA_ID"].asInt() == c.cuentaId &&
                control.cuentasCoAfec()[i]["CENTRO_COSTO_ID"].asInt() == c.centroCostoId)
                indice = static_cast<int>(i);
        control.IrAFila(fila);
        ASSERT_TRUE(control.ElegirCentro(fila, indice));
        fila = control.GuardarGastos(fila);

        // Authorised against the balance, which now counts it as exercised.
        Transaction lectura(modulo.IBDatabase1);
        const Decimal ejercido = presupuesto::CalcularCuenta(lectura, c.cuentaId, c.centroCostoId,
                                                             modulo.FechaIniPeriodo,
                                                             modulo.FechaFinPeriodo)
                                     .ejercido;
        lectura.commit();
        ASSERT_TRUE(control.PuedeAutorizar(fila).ok) << control.PuedeAutorizar(fila).mensaje.toStdString();
        const Respuesta autorizado = control.Autorizar(fila);
        ASSERT_TRUE(autorizado.ok) << autorizado.mensaje.toStdString();
        Transaction despues(modulo.IBDatabase1);
        EXPECT_EQ(presupuesto::CalcularCuenta(despues, c.cuentaId, c.centroCostoId,
                                              modulo.FechaIniPeriodo, modulo.FechaFinPeriodo)
                      .ejercido,
                  ejercido + Decimal::parse(QString::fromLatin1(c.total)));
    }
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();

    // "Generar pólizas contables" over the list of today.
    ASSERT_TRUE(control.Abrir(hoy, hoy).ok);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ruta = carpeta.filePath(QStringLiteral("Polizas.txt"));
    Transaction tr(modulo.IBDatabase1);
    tr.ensureStarted();
    PolizasGastos generador(tr);
    const presupuesto::polizas::ResultadoPolizas r =
        GenerarArchivoPolizasGastos(generador, GastosDeLista(control.gastos()), ruta);
    EXPECT_EQ(r.mensajes,
              QStringList({QStringLiteral("Proceso concluido.\rSe generaron 5 pólizas."),
                           QStringLiteral("Los gastos autorizados siguientes no provienen de una "
                                          "compra y no se incluyeron en las pólizas: SER000041.")}))
        << r.mensajes.join(u'\n').toStdString();
    bool crlf = false;
    const QStringList lineas = lineasPolizas(ruta, &crlf);
    EXPECT_TRUE(crlf);
    const QString fecha = presupuesto::polizas::FormatoFecha(hoy);
    const QString encabezado = QStringLiteral("|1|\"D\",") + fecha +
                               QStringLiteral(",\"MXN\",1,\"SC: CM0000001 Papel y tóner para la "
                                              "oficina de mantenimiento\"");
    // Each stage on the expense's own account (Mantenimiento's 8140-02 ...), each purchase
    // line charged and credited; then the purchase's fiscal entry.
    const auto par = [](const char *cargo, const char *abono, const char *importe,
                        const char *referencias) {
        const QString cola = QStringLiteral(",\"CM0000001\",\"") + QLatin1String(referencias) +
                             u'"';
        return QStringList{QStringLiteral("|1.1|\"%1\",\"OPE\",\"C\",%2").arg(QLatin1String(cargo), QLatin1String(importe)) + cola,
                           QStringLiteral("|1.1|\"%1\",\"OPE\",\"A\",%2").arg(QLatin1String(abono), QLatin1String(importe)) + cola};
    };
    const char *const ejercido = "SC:CM0000001,OC:CM0000001,RM:CM0000001,CM:CM0000001";
    QStringList esperadas;
    esperadas << encabezado << par("8140-02", "8120-02", "925.00", "")
              << par("8140-02", "8120-02", "1420.00", "") << encabezado
              << par("8150-02", "8140-02", "925.00", "SC:CM0000001,OC:CM0000001")
              << par("8150-02", "8140-02", "1420.00", "SC:CM0000001,OC:CM0000001") << encabezado
              << par("8160-02", "8150-02", "925.00", ejercido)
              << par("8160-02", "8150-02", "1420.00", ejercido)
              << QStringLiteral("|1|\"D\",") + fecha +
                     QStringLiteral(",\"MXN\",1,\"Papel y tóner para la oficina de "
                                    "mantenimiento CM: CM0000001\"")
              << QStringLiteral("|1.1|\"5000-01\",\"OPE\",\"C\",925.00,\"CM0000001\",\"Compra: CM0000001\"")
              << QStringLiteral("|1.1|\"5000-01\",\"OPE\",\"C\",1420.00,\"CM0000001\",\"Compra: CM0000001\"")
              << QStringLiteral("|1.1|\"1180-01\",\"OPE\",\"C\",375.20,\"CM0000001\",\"Compra: CM0000001\"")
              << QStringLiteral("|1.1|\"2110-01\",\"OPE\",\"A\",2720.20,\"CM0000001\",\"Compra: CM0000001\"")
              << QStringLiteral("|1|\"D\",") + fecha +
                     QStringLiteral(",\"MXN\",1,\"SC: CM0000001 Pago de la compra CM0000001\"")
              << par("8170-02", "8160-02", "925.00", QString(QLatin1String(ejercido) + QStringLiteral(",CR:PAG000001")).toLatin1().constData())
              << par("8170-02", "8160-02", "1420.00", QString(QLatin1String(ejercido) + QStringLiteral(",CR:PAG000001")).toLatin1().constData());
    EXPECT_EQ(lineas, esperadas) << lineas.join(u'\n').toStdString();
    control.Cerrar();
}

// The budgeted company's transfer settings let the budget officer move budget between two
// cost centres of one fund type (Compras to Mantenimiento) and within one centre; a centre of
// another fund type (Dirección general) stays out of reach.
TEST_F(DemoTest, TransfersBetweenCostCentresOfOneFundType)
{
    using namespace presupuesto::movimientos;
    Modulo modulo;
    modulo.IBDatabase1.attach(
        comoUsuario(empresa(demo::kEmpresaConPresupuesto), QStringLiteral("PRESUPUESTO")));
    modulo.setUsuario(4, QStringLiteral("PRESUPUESTO"));
    modulo.CargarPeriodoPresupuesto();
    const Periodo periodo{modulo.FechaIniPeriodo, modulo.FechaFinPeriodo};
    TipoMovimiento traspaso;
    for (const TipoMovimiento &t : TiposFijos())
        if (t.clave == QLatin1String("TD"))
            traspaso = t;
    struct Caso
    {
        const char *nombre;
        ParCuenta destino;
        QString mensaje;
    };
    const Caso casos[] = {
        {"Compras to Mantenimiento", {202, 2022}, {}},
        {"within Compras", {203, 2021}, {}},
        {"Compras to Dirección general",
         {203, 2023},
         QStringLiteral("No se pueden registrar movimientos de cuentas en donde los centros de "
                        "costos tengan distintos tipos de fondos.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const CapturaMovimiento captura{traspaso, s_hoy, {202, 2021}, c.destino, Decimal(5000),
                                        QStringLiteral("Traspaso de la demostración")};
        ASSERT_TRUE(ValidarCaptura(modulo, captura, periodo).ok);
        // Saved and then rolled back: the other cases read the demo as it is made.
        Transaction tr(modulo.IBDatabase1);
        const ResultadoReglaMovimientos r = GuardarMovimiento(tr, captura, periodo);
        tr.rollback();
        EXPECT_EQ(r.ok, c.mensaje.isEmpty()) << r.mensajes.join(u'\n').toStdString();
        EXPECT_EQ(r.mensajes.join(u'\n'), c.mensaje);
    }
}

// A first run of the windows that open on today's range finds rows in either company: the
// cubes, the price matrix and both date comparisons (the closed request was received today).
// Files linked to a request go to the demo's attachment repository, which exists.
TEST_F(DemoTest, WindowsOfTodaysRangeHaveRowsAndAttachmentsHaveTheirFolder)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}) {
        SCOPED_TRACE(nombre.toStdString());
        Database db;
        db.attach(comoUsuario(empresa(nombre), QStringLiteral("COMPRADOR")));
        Transaction tr(db);
        for (const cubo::TipoCubo tipo : {cubo::TipoCubo::Requisiciones, cubo::TipoCubo::Cotizaciones})
            EXPECT_FALSE(cubo::leerCubo(tr, tipo, s_hoy, s_hoy).filas.empty());
        EXPECT_GT(comparativos::filasComparativoMatricial(tr, {s_hoy, s_hoy, QStringLiteral("%")}),
                  0);
        for (const char *sql : {"SELECT COUNT(*) FROM QZRQ_REP_COMP_FECHAS_C(0, 'T', :HOY, :HOY, 'S')",
                                "SELECT COUNT(*) FROM QZRQ_REP_COMP_FECHAS_R(0, 'T', :HOY, :HOY)"}) {
            SCOPED_TRACE(sql);
            Query q(tr, QString::fromLatin1(sql));
            q.bind(QStringLiteral("HOY"), s_hoy).execute();
            EXPECT_GT(q.field(0).asInt(), 0);
        }
        notificaciones::ArchivosCotizacion archivos(tr);
        const notificaciones::ArchivosCotizacion::Repositorio repositorio = archivos.CarpetaRepositorio();
        EXPECT_EQ(repositorio.carpeta, s_dir->filePath(QStringLiteral("datos/Archivos")))
            << repositorio.mensaje.toStdString();
    }
}
