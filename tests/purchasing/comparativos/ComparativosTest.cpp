/*
 * Checks the purchasing comparison reports against the rows that `ComparativosTest` provides. The
 * three stored procedures are read directly through the fixture's `filas` helper, which takes
 * named parameters. The `comparativos` counting, listing and lookup functions run inside a
 * `Transaction` on the company database. The report-call builders are checked by the variables
 * they produce, and the shipped `.fr3` templates are prepared into a `report::Document` whose
 * printed texts are searched. A subclass repeats the reads through a test server under the module
 * role.
 */
#include "purchasing/comparativos/Comparativos.h"
#include "platform/report/Report.h"
#include "tests/purchasing/comparativos/ComparativosFixture.h"
#include "tests/support/Fixtures.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

namespace rq {
namespace {

using test::ComparativosTest;

// Collects every placed text of every page, in page order, and joins them with '|' so a test can
// check with `contains` whether a string was printed anywhere in the document.
QString textos(const report::Document &documento)
{
    QStringList todo;
    for (const report::Page &p : documento.pages)
        for (const report::PlacedText &t : p.texts)
            todo << t.text;
    return todo.join(u'|');
}

// Rows are compared by index, so this test relies on the procedure's own order: offer by offer,
// then line by line. Rows 0 and 2 are the two identical paper lines, and the procedure returns
// both of them.
TEST_F(ComparativosTest, PreciosDeLasCotizacionesVivasDeUnaRequisicion)
{
    const auto r = filas(QStringLiteral("SELECT * FROM QZRQ_REP_COMP_PRECIOS(9001, 0)"));
    // The cancelled request stays out; every line of the other two, in line order.
    ASSERT_EQ(r.size(), 5u);
    // One entry per expected row, in the order of the checks below. Empty strings stand for the
    // columns the procedure leaves blank.
    const struct
    {
        const char *folioCot, *proveedor, *condPago, *clave, *nombre, *unidad, *precio;
    } esperado[] = {
        {"C00000001", "Papelera del Norte", "Contado", "HOJ-01", "Hojas carta", "PAQ", "5.50"},
        {"C00000001", "Papelera del Norte", "Contado", "TON-01", "Toner negro", "PZA", "100.00"},
        {"C00000001", "Papelera del Norte", "Contado", "HOJ-01", "Hojas carta", "PAQ", "5.50"},
        // No article: the line's own description, no unit, no key.
        {"C00000001", "Papelera del Norte", "Contado", "", "Servicio de limpieza", "", "300.00"},
        // No payment terms: empty, not the previous row's.
        {"C00000002", "Distribuidora Sur", "", "HOJ-01", "Hojas carta", "PAQ", "5.00"},
    };
    // `SCOPED_TRACE(i)` adds the row index to any failure inside this loop.
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &e = esperado[i];
        EXPECT_EQ(r[i]["FOLIO_REQ"].asString(), QStringLiteral("R00000001"));
        EXPECT_EQ(r[i]["FOLIO_COT"].asString(), QString::fromUtf8(e.folioCot));
        EXPECT_EQ(r[i]["PROVEEDOR"].asString(), QString::fromUtf8(e.proveedor));
        EXPECT_EQ(r[i]["COND_PAGO"].asString(), QString::fromUtf8(e.condPago));
        EXPECT_EQ(r[i]["CLAVE_ARTICULO"].asString(), QString::fromUtf8(e.clave));
        EXPECT_EQ(r[i]["NOMBRE"].asString(), QString::fromUtf8(e.nombre));
        EXPECT_EQ(r[i]["UNIDAD_VENTA"].asString(), QString::fromUtf8(e.unidad));
        // The price is compared as the decimal's text, so its scale counts: "5.50" passes and
        // "5.5" would fail.
        EXPECT_EQ(r[i]["PRECIO_UNITARIO"].asDecimal().toString(), QString::fromUtf8(e.precio));
    }
    // These columns are the same on every row, so one row is spot-checked for each.
    EXPECT_EQ(r[0]["FECHA_ENTREGA"].asDate(), QDate(2025, 3, 12));
    EXPECT_EQ(r[4]["PROVEEDOR_ID"].asInt(), 9702);
}

// `filasComparativoPrecios` returns a count and not rows. For 9001/0 it gives 4, while the
// procedure above returned 5, because the duplicated paper line is counted once.
TEST_F(ComparativosTest, PreciosFiltradosYAgrupados)
{
    Transaction tr(companyDatabase());
    const struct
    {
        int requisicion, articulo, filas;
    } casos[] = {
        {9001, 0, 4},    // the two identical lines count once
        {9001, 9501, 2}, // one article: C00000001's paper once, C00000002's
        {9001, 9502, 1},
        {9002, 0, 0}, // no request made from it: the no-data message
        {9011, 0, 0}, // a request is no requisition
    };
    for (const auto &c : casos) {
        // Failures are labelled "requisition/article", for example "9001/9501".
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.requisicion).arg(c.articulo).toStdString());
        EXPECT_EQ(comparativos::filasComparativoPrecios(tr, c.requisicion, c.articulo), c.filas);
    }
}

// Only the March request is open, so "%" and "C00000001" both give the same 3 rows. The closed
// C00000002 gives 0, and an April range gives 0.
TEST_F(ComparativosTest, MatrizDeCotizacionesAbiertas)
{
    Transaction tr(companyDatabase());
    using comparativos::FiltroMatricial;
    const QDate ini(2025, 3, 1), fin(2025, 3, 31);
    // Only the open request, only its catalogued lines.
    EXPECT_EQ(comparativos::filasComparativoMatricial(tr, {ini, fin, QStringLiteral("%")}), 3);
    EXPECT_EQ(comparativos::filasComparativoMatricial(tr, {ini, fin, QStringLiteral("C00000001")}),
              3);
    EXPECT_EQ(comparativos::filasComparativoMatricial(tr, {ini, fin, QStringLiteral("C00000002")}),
              0);
    EXPECT_EQ(comparativos::filasComparativoMatricial(
                  tr, {QDate(2025, 4, 1), QDate(2025, 4, 30), QStringLiteral("%")}),
              0);
}

// The procedure takes a document id, a status, a date range and a process code. `PROCESO` changes
// the date the difference is counted from: the first row gives 5 days with "S" and 3 days with
// "E".
TEST_F(ComparativosTest, FechasDeCotizacionContraRecepcion)
{
    const QString sql = QStringLiteral(
        "SELECT * FROM QZRQ_REP_COMP_FECHAS_C(:ID, :ESTATUS, '2025-03-01', '2025-03-31', :PROCESO)");
    const auto r = filas(sql, {{"ID", 0}, {"ESTATUS", "T"}, {"PROCESO", "S"}});
    // Each paper line: one row per live receipt (the cancelled one is out); the toner: one; the
    // service line has no receipt line of its article.
    ASSERT_EQ(r.size(), 5u);
    const struct
    {
        int linea;
        const char *recepcion;
        int dias;
        const char *cantidad;
    } esperado[] = {{90111, "RC0000001", 5, "4.00000"},  {90111, "RC0000002", 10, "6.00000"},
                    {90112, "RC0000002", 2, "1.00000"},  {90113, "RC0000001", 5, "4.00000"},
                    {90113, "RC0000002", 10, "6.00000"}};
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i]["DOCTO_RQ_DET_ID"].asInt(), esperado[i].linea);
        EXPECT_EQ(r[i]["FOLIO_REC"].asString(), QString::fromLatin1(esperado[i].recepcion));
        // The day difference comes back as a double and is compared with the whole number in the
        // table.
        EXPECT_EQ(r[i]["FECHA_DIFERENCIA"].asDouble(), esperado[i].dias);
        // Quantities received carry five decimals in their text form, for example "4.00000".
        EXPECT_EQ(r[i]["CANTIDAD_REC"].asDecimal().toString(), QString::fromLatin1(esperado[i].cantidad));
        EXPECT_EQ(r[i]["FOLIO_OCM"].asString(), QStringLiteral("OC0000001"));
        EXPECT_EQ(r[i]["FOLIO_COT"].asString(), QStringLiteral("C00000001"));
    }
    EXPECT_EQ(r[0]["NOMBRE_ARTICULO"].asString(), QStringLiteral("Hojas carta"));
    EXPECT_EQ(r[0]["FECHA_SOLICITUD"].asDate(), QDate(2025, 3, 10));

    // From the supplier's delivery date.
    const auto e = filas(sql, {{"ID", 0}, {"ESTATUS", "T"}, {"PROCESO", "E"}});
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0]["FECHA_DIFERENCIA"].asDouble(), 3);
    EXPECT_EQ(e[2]["FECHA_DIFERENCIA"].asDouble(), 1);

    // Id 9011 returns the same 5 rows as 0, so 0 leaves the document unfiltered. Status "N" keeps
    // all 5 rows and "A" keeps none.
    const struct
    {
        int id;
        const char *estatus;
        size_t filas;
    } filtros[] = {{9011, "T", 5}, {9012, "T", 0}, {0, "N", 5}, {0, "A", 0}};
    for (const auto &f : filtros) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(f.id).arg(QString::fromLatin1(f.estatus)).toStdString());
        EXPECT_EQ(filas(sql, {{"ID", f.id}, {"ESTATUS", f.estatus}, {"PROCESO", "S"}}).size(),
                  f.filas);
    }
}

// The status filter splits the 3 rows: "A" gives 1 and "N" gives 2, which adds up to 3. Id 9001
// narrows the result to 2 rows.
TEST_F(ComparativosTest, FechasDeElaboracionContraAutorizacion)
{
    const QString sql = QStringLiteral(
        "SELECT * FROM QZRQ_REP_COMP_FECHAS_R(:ID, :ESTATUS, '2025-03-01', '2025-03-31')");
    const auto r = filas(sql, {{"ID", 0}, {"ESTATUS", "T"}});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0]["FOLIO_REQ"].asString(), QStringLiteral("R00000001"));
    EXPECT_EQ(r[0]["NOMBRE_ARTICULO"].asString(), QStringLiteral("Hojas carta"));
    EXPECT_EQ(r[0]["FECHA_Y_HORA_CREACION"].asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(r[0]["FECHA_AUTORIZACION"].asDate(), QDate(2025, 3, 4));
    // From 2025-03-01 to 2025-03-04 is 3 days, returned as a decimal with two places: "3.00".
    EXPECT_EQ(r[0]["FECHA_DIFERENCIA"].asDecimal().toString(), QStringLiteral("3.00"));
    // Article 0: the line's own description.
    EXPECT_EQ(r[1]["NOMBRE_ARTICULO"].asString(), QStringLiteral("Mantenimiento de aire"));
    // An article that is not in the catalogue: empty; not authorised: no difference.
    EXPECT_EQ(r[2]["NOMBRE_ARTICULO"].asString(), QString());
    // A row with no authorisation date gets a null difference, not zero.
    EXPECT_TRUE(r[2]["FECHA_DIFERENCIA"].isNull());
    EXPECT_EQ(r[2]["CANTIDAD_REQ"].asDecimal().toString(), QStringLiteral("2.50000"));

    EXPECT_EQ(filas(sql, {{"ID", 9001}, {"ESTATUS", "T"}}).size(), 2u);
    EXPECT_EQ(filas(sql, {{"ID", 0}, {"ESTATUS", "A"}}).size(), 1u);
    EXPECT_EQ(filas(sql, {{"ID", 0}, {"ESTATUS", "N"}}).size(), 2u);
}

// `articulos` lists the catalogue sorted by key or by name. Names are compared upper-cased here,
// so the name order is only checked without regard to case.
TEST_F(ComparativosTest, ArticulosPorClaveYNombre)
{
    Transaction tr(companyDatabase());
    using comparativos::BusquedaArticulo;
    // Ordered by key, or by name, with the purchase unit.
    const auto porClave = comparativos::articulos(tr, BusquedaArticulo::Clave);
    const auto porNombre = comparativos::articulos(tr, BusquedaArticulo::Nombre);
    ASSERT_GE(porClave.size(), 2);
    ASSERT_EQ(porNombre.size(), porClave.size());
    for (int i = 1; i < porClave.size(); ++i) {
        EXPECT_LE(porClave.at(i - 1).clave, porClave.at(i).clave);
        EXPECT_LE(porNombre.at(i - 1).nombre.toUpper(), porNombre.at(i).nombre.toUpper());
    }
    const auto hojasEnLista = std::find_if(porClave.begin(), porClave.end(),
                                           [](const auto &a) { return a.id == 9501; });
    ASSERT_NE(hojasEnLista, porClave.end());
    EXPECT_EQ(hojasEnLista->clave, QStringLiteral("HOJ-01"));
    // The purchase unit here is CAJA, while the price report above shows the sales unit PAQ for
    // the same article.
    EXPECT_EQ(hojasEnLista->unidadCompra, QStringLiteral("CAJA"));

    // The typed key "ton-01" finds TON-01, so the lookup by key ignores case. The result tests
    // false when no article matches, as "NO-EXISTE" shows.
    const auto toner = comparativos::buscarArticulo(tr, BusquedaArticulo::Clave, "ton-01");
    ASSERT_TRUE(toner);
    EXPECT_EQ(toner->id, 9502);
    EXPECT_EQ(toner->nombre, QStringLiteral("Toner negro"));
    const auto hojas = comparativos::buscarArticulo(tr, BusquedaArticulo::Nombre, "Hojas carta");
    ASSERT_TRUE(hojas);
    EXPECT_EQ(hojas->clave, QStringLiteral("HOJ-01"));
    EXPECT_FALSE(comparativos::buscarArticulo(tr, BusquedaArticulo::Clave, "NO-EXISTE"));
}

// `llamadaComparativoFechas` builds the variables in a fixed order, and the checks read them by
// position: index 4 is PERIODO and index 6 is TIPOREPORTE.
TEST_F(ComparativosTest, VariablesDelReporteDeFechas)
{
    comparativos::FiltroFechas f;
    f.doctoRqId = 9011;
    f.estatus = QStringLiteral("N");
    f.fechaIni = QDate(2025, 3, 1);
    f.fechaFin = QDate(2025, 3, 31);
    f.proceso = QStringLiteral("E");
    const ReportCall cot =
        comparativos::llamadaComparativoFechas(comparativos::TipoComparativoFechas::Cotizaciones, f);
    QStringList nombres;
    for (const auto &[nombre, valor] : cot.variables)
        nombres << nombre;
    EXPECT_EQ(nombres, (QStringList{"E_DOCTO_RQ_ID", "E_ESTATUS", "E_FECHA_INI", "E_FECHA_FIN",
                                    "PERIODO", "E_PROCESO", "TIPOREPORTE"}));
    // String values are wrapped in single quotes, and the dates in the period are formatted
    // dd/MM/yyyy.
    EXPECT_EQ(cot.variables.at(4).second.asString(),
              QStringLiteral("'Periodo del: 01/03/2025 al 31/03/2025'"));
    // TIPOREPORTE carries the process code "E" that was set on the filter.
    EXPECT_EQ(cot.variables.at(6).second.asString(), QStringLiteral("'E'"));
    const ReportCall req = comparativos::llamadaComparativoFechas(
        comparativos::TipoComparativoFechas::Requisiciones, f);
    // The requisitions call builds two variables fewer than the quotations call: 5 against 7.
    EXPECT_EQ(req.variables.size(), 5u);
}

// The shipped templates print the rows the windows ask for.
TEST_F(ComparativosTest, PlantillasImprimenLasFilas)
{
    // Only the dates are set. Every other field of the filter keeps its default, which is the same
    // for each case.
    comparativos::FiltroFechas f;
    f.fechaIni = QDate(2025, 3, 1);
    f.fechaFin = QDate(2025, 3, 31);
    // Each case names a template and the call whose variables feed it, then lists texts that must
    // be printed and texts that must not be.
    const struct
    {
        QString plantilla;
        ReportCall call;
        QStringList textos;
        QStringList ausentes;
    } casos[] = {
        {comparativos::kPlantillaCompPrecios, comparativos::llamadaComparativoPrecios(9001, 0),
         {"Papelera del Norte", "Distribuidora Sur", "Servicio de limpieza", "Contado"},
         {"C00000003"}},
        {comparativos::kPlantillaCompPreciosMatricial,
         comparativos::llamadaComparativoMatricial({f.fechaIni, f.fechaFin, "%"}),
         {"C00000001", "R00000001", "Toner negro"},
         {"C00000002", "Servicio de limpieza"}},
        {comparativos::kPlantillaCompFechasCot,
         comparativos::llamadaComparativoFechas(comparativos::TipoComparativoFechas::Cotizaciones,
                                                f),
         {"Periodo del: 01/03/2025 al 31/03/2025", "Fecha requerida", "RC0000002"},
         {"Fecha de entrega"}},
        {comparativos::kPlantillaCompFechasReq,
         comparativos::llamadaComparativoFechas(comparativos::TipoComparativoFechas::Requisiciones,
                                                f),
         {"R00000002", "Mantenimiento de aire", "04/03/2025"},
         {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.plantilla.toStdString());
        report::Report r;
        // Templates are loaded from the source tree as `<name>.fr3`.
        r.load(QStringLiteral(RQ_SOURCE_DIR "/reportes/") + c.plantilla + QStringLiteral(".fr3"));
        for (const auto &[nombre, valor] : c.call.variables)
            r.setVariable(nombre, valor);
        Transaction tr(companyDatabase());
        // `prepare` runs the template's queries inside the given transaction and fills
        // `document()`. The check after it requires that no overflows are recorded.
        r.prepare(tr);
        EXPECT_TRUE(r.document().overflows.empty());
        const QString impreso = textos(r.document());
        for (const QString &t : c.textos)
            EXPECT_TRUE(impreso.contains(t)) << t.toStdString() << " in " << impreso.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(impreso.contains(t)) << t.toStdString();
    }
    // "Fecha de entrega" names the column from the supplier's date.
    f.proceso = QStringLiteral("E");
    report::Report r;
    r.load(QStringLiteral(RQ_SOURCE_DIR "/reportes/CompFechasCot.fr3"));
    for (const auto &[nombre, valor] :
         comparativos::llamadaComparativoFechas(comparativos::TipoComparativoFechas::Cotizaciones,
                                                f)
             .variables)
        r.setVariable(nombre, valor);
    Transaction tr(companyDatabase());
    r.prepare(tr);
    EXPECT_TRUE(textos(r.document()).contains(QStringLiteral("Fecha de entrega")));
}

// The module's role runs the three procedures, the matrix and both cubes' statements, as a
// buyer does through a server.
class ComparativosRolTest : public ComparativosTest
{
protected:
    // Every test of this class gets its own server handle from `test::testServer()`.
    test::TestServer server = test::testServer();
};

TEST_F(ComparativosRolTest, ElRolDelModuloLeeLosComparativos)
{
    // The test goes on only when `RQ_REQUIRE_SERVER` accepts the server. `ensureServerUser`
    // returns the password used below for PRESUPUESTO.
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, QStringLiteral("PRESUPUESTO"));
    // The fixture's own connection is detached before a second connection opens the same company
    // through the server's remote path, as that user and with the module role.
    companyDatabase().detach();
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("PRESUPUESTO");
    p.password = clave;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    Database d;
    d.attach(p);
    Transaction tr(d);
    const struct
    {
        const char *sql;
        int filas;
    } casos[] = {
        {"SELECT * FROM QZRQ_REP_COMP_PRECIOS(9001, 0)", 5},
        {"SELECT * FROM QZRQ_REP_COMP_FECHAS_C(0, 'T', '2025-03-01', '2025-03-31', 'S')", 5},
        {"SELECT * FROM QZRQ_REP_COMP_FECHAS_R(0, 'T', '2025-03-01', '2025-03-31')", 3},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        Query q(tr, QString::fromLatin1(c.sql));
        // The counts match the administrator tests above: 5, 5 and 3 rows.
        EXPECT_EQ(static_cast<int>(q.execute().fetchAll().size()), c.filas);
    }
    // The functions give the same results as in the earlier tests (4 and 3) when they run under
    // the role.
    EXPECT_EQ(comparativos::filasComparativoPrecios(tr, 9001, 0), 4);
    EXPECT_EQ(comparativos::filasComparativoMatricial(
                  tr, {QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("%")}),
              3);
    EXPECT_FALSE(comparativos::articulos(tr, comparativos::BusquedaArticulo::Clave).isEmpty());
}

} // namespace
} // namespace rq
