/*
 * Checks the pivot cube on five hand-built lines and on the company fixture. A cube is built from
 * a DatosCubo (typed fields plus rows of Values) and an EsquemaCubo (row, column and data
 * entries). TablaPivote groups the rows into cells, totals and header texts. The tests also cover
 * per-class value formatting and layout files written by guardarEsquema and read by leerEsquema,
 * which throws ErrorEsquema on bad input. camposAjenos and esquemaValido check a layout against a
 * cube's fields. Finally, exportarXlsx output is read back, and leerCubo reads a date range inside
 * a Transaction on the fixture database.
 */
#include "purchasing/cubo/Cubo.h"
#include "tests/purchasing/comparativos/ComparativosFixture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LibrosPython.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rq {
namespace {

using cubo::ClaseCampo;
using cubo::Dimension;
using cubo::EsquemaCubo;
using cubo::Funcion;
using cubo::Medida;
using cubo::Parte;

// Parsing from text keeps the scale as written, so "10.50" and "2" stay distinct decimals and
// later sums such as 12.50 keep two places.
Decimal dec(const char *texto)
{
    return Decimal::parse(QString::fromLatin1(texto));
}

// Five lines: two departments and one line without one, over January and February, one line
// without a quantity.
cubo::DatosCubo datosDePrueba()
{
    cubo::DatosCubo d;
    d.campos = {{"FOLIO", ClaseCampo::Texto},
                {"FECHA", ClaseCampo::Fecha},
                {"DEPARTAMENTO", ClaseCampo::Texto},
                {"CANTIDAD", ClaseCampo::Numero}};
    // Values go in the same order as d.campos (folio, date, department, quantity); a default
    // Value() stands for a missing department or quantity.
    auto fila = [&](const char *folio, QDate fecha, Value depto, Value cantidad) {
        d.filas.push_back({Value(folio), Value(fecha), depto, cantidad});
    };
    fila("R1", QDate(2025, 1, 15), Value("Compras"), Value(dec("10.50")));
    fila("R2", QDate(2025, 2, 3), Value("Compras"), Value(dec("2")));
    fila("R3", QDate(2025, 1, 20), Value("Ventas"), Value(dec("1.25")));
    fila("R4", QDate(2025, 1, 21), Value("Ventas"), Value());
    fila("R5", QDate(2025, 2, 1), Value(), Value(dec("1234.5")));
    return d;
}

EsquemaCubo esquemaDePrueba()
{
    EsquemaCubo e;
    e.filas = {{"DEPARTAMENTO", Parte::Valor}};
    e.columnas = {{"FECHA", Parte::Mes}};
    e.datos = {{"CANTIDAD", Funcion::Suma}, {"FOLIO", Funcion::Cuenta}};
    return e;
}

// Null cells become the word "null" so the expectations below can tell an empty cell from a zero.
QString texto(const Value &v)
{
    return v.isNull() ? QStringLiteral("null") : v.asDecimal().toString();
}

TEST(CuboTest, TotalesPorFilaYColumna)
{
    // Three rows come from the department values (null, Compras, Ventas) and two columns from
    // months 1 and 2. Data index 0 is the sum of CANTIDAD and index 1 the count of FOLIO.
    const cubo::TablaPivote t(datosDePrueba(), esquemaDePrueba());
    ASSERT_EQ(t.filas(), 3);
    ASSERT_EQ(t.columnas(), 2);
    // Lines without a department first, then by name; months in order.
    EXPECT_EQ(t.textosFila(0), QStringList{QString()});
    EXPECT_EQ(t.textosFila(1), QStringList{"Compras"});
    EXPECT_EQ(t.textosFila(2), QStringList{"Ventas"});
    EXPECT_EQ(t.textosColumna(0), QStringList{"1"});
    EXPECT_EQ(t.textosColumna(1), QStringList{"2"});

    // Worked cell: Ventas in January holds R3 (1.25) and R4 (no quantity), so the sum is 1.25 but
    // the count is 2, because FOLIO is counted, not CANTIDAD. The null row in January has no
    // lines, so both values are null rather than zero.
    const struct
    {
        int fila, columna;
        const char *suma, *cuenta;
    } celdas[] = {
        {0, 0, "null", "null"}, {0, 1, "1234.5", "1"}, {1, 0, "10.50", "1"},
        {1, 1, "2", "1"},       {2, 0, "1.25", "2"}, // a line without quantity is counted
        {2, 1, "null", "null"},
    };
    for (const auto &c : celdas) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.fila).arg(c.columna).toStdString());
        EXPECT_EQ(texto(t.celda(c.fila, c.columna, 0)), QString::fromLatin1(c.suma));
        EXPECT_EQ(texto(t.celda(c.fila, c.columna, 1)), QString::fromLatin1(c.cuenta));
    }
    // totalFila(1,0) = 10.50 + 2 = 12.50; totalColumna(0,0) = 10.50 + 1.25 = 11.75; total(0) =
    // 1234.5 + 12.50 + 1.25 = 1248.25; total(1) counts all five folios.
    EXPECT_EQ(t.totalFila(0, 0), dec("1234.5"));
    EXPECT_EQ(t.totalFila(1, 0), dec("12.50"));
    EXPECT_EQ(t.totalFila(2, 0), dec("1.25"));
    EXPECT_EQ(t.totalFila(2, 1), dec("2"));
    EXPECT_EQ(t.totalColumna(0, 0), dec("11.75"));
    EXPECT_EQ(t.totalColumna(1, 0), dec("1236.5"));
    EXPECT_EQ(t.totalColumna(0, 1), dec("3"));
    EXPECT_EQ(t.total(0), dec("1248.25"));
    EXPECT_EQ(t.total(1), dec("5"));
    // The text depends on the data entry: the sum shows a thousands separator and two decimals,
    // while the count shows a whole number.
    EXPECT_EQ(t.textoNumero(t.total(0), 0), QStringLiteral("1,248.25"));
    EXPECT_EQ(t.textoNumero(t.total(1), 1), QStringLiteral("5"));
}

TEST(CuboTest, SinDimensionesUnaSolaCelda)
{
    // With no row or column entries, every line falls into a single 1x1 cell holding the grand
    // sum.
    EsquemaCubo e;
    e.datos = {{"CANTIDAD", Funcion::Suma}};
    const cubo::TablaPivote t(datosDePrueba(), e);
    ASSERT_EQ(t.filas(), 1);
    ASSERT_EQ(t.columnas(), 1);
    EXPECT_EQ(t.celda(0, 0, 0).asDecimal(), dec("1248.25"));
    // Year and day of the dates, two levels of rows.
    e.filas = {{"FECHA", Parte::Anio}, {"FECHA", Parte::Dia}};
    const cubo::TablaPivote d(datosDePrueba(), e);
    ASSERT_EQ(d.filas(), 5);
    EXPECT_EQ(d.textosFila(0), (QStringList{"2025", "1"}));
    EXPECT_EQ(d.textosFila(4), (QStringList{"2025", "21"}));
}

TEST(CuboTest, FormatosDeLosCampos)
{
    // From these cases: dates print day/month/year, a date-time prints only its date, and times
    // use a 12-hour clock. Numbers get separators and two decimals, so -0.125 rounds to -0.13. A
    // null prints as an empty string.
    const struct
    {
        Value valor;
        ClaseCampo clase;
        const char *texto;
    } casos[] = {
        {Value(QDate(2025, 3, 4)), ClaseCampo::Fecha, "04/03/2025"},
        {Value(QDateTime(QDate(2025, 3, 4), QTime(18, 5))), ClaseCampo::FechaHora, "04/03/2025"},
        {Value(QTime(18, 5)), ClaseCampo::Hora, "06:05 PM"},
        {Value(dec("1234567.5")), ClaseCampo::Numero, "1,234,567.50"},
        {Value(dec("-0.125")), ClaseCampo::Numero, "-0.13"},
        {Value(12), ClaseCampo::Entero, "12"},
        {Value(true), ClaseCampo::Logico, "True"},
        {Value(false), ClaseCampo::Logico, "False"},
        {Value(), ClaseCampo::Numero, ""},
        {Value("Compras"), ClaseCampo::Texto, "Compras"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(cubo::textoCubo(c.valor, c.clase), QString::fromUtf8(c.texto));
    }
}

TEST(CuboTest, EsquemaIdaYVuelta)
{
    // The temporary directory and its file disappear when dir goes out of scope.
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("Por departamento.mds"));
    const EsquemaCubo e = esquemaDePrueba();
    cubo::guardarEsquema(archivo, cubo::TipoCubo::Requisiciones, e);
    // The layout read back must compare equal to the one saved. The raw XML is then checked for
    // the cube type attribute and a lower-case part name.
    EXPECT_EQ(cubo::leerEsquema(archivo), e);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("tipo=\"REQ1\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<columna campo=\"FECHA\" parte=\"mes\"/>")));
}

TEST(CuboTest, EsquemasInvalidosYCamposAjenos)
{
    QTemporaryDir dir;
    // Each file breaks the format in one way: no content, a wrong root, a version other than 1, an
    // unknown part or function, an entry without a field, an unknown element, or an unclosed root.
    const struct
    {
        const char *nombre, *contenido;
    } malos[] = {
        {"vacio", ""},
        {"otro", "<?xml version=\"1.0\"?><reporte/>"},
        {"version", "<esquema-cubo version=\"2\"/>"},
        {"parte", "<esquema-cubo version=\"1\"><fila campo=\"FECHA\" parte=\"semana\"/></esquema-cubo>"},
        {"funcion", "<esquema-cubo version=\"1\"><dato campo=\"CANTIDAD\" funcion=\"max\"/></esquema-cubo>"},
        {"sin campo", "<esquema-cubo version=\"1\"><fila/></esquema-cubo>"},
        {"elemento", "<esquema-cubo version=\"1\"><filtro campo=\"X\"/></esquema-cubo>"},
        {"cortado", "<esquema-cubo version=\"1\"><fila campo=\"X\"/>"},
    };
    for (const auto &m : malos) {
        SCOPED_TRACE(m.nombre);
        const QString archivo = dir.filePath(QString::fromLatin1(m.nombre) + ".mds");
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.contenido);
        f.close();
        EXPECT_THROW(cubo::leerEsquema(archivo), cubo::ErrorEsquema);
    }
    // A missing file throws the same ErrorEsquema as a malformed one.
    EXPECT_THROW(cubo::leerEsquema(dir.filePath("no existe.mds")), cubo::ErrorEsquema);

    EsquemaCubo e = esquemaDePrueba();
    e.filas.append({"PROVEEDOR", Parte::Valor});        // not a field of this cube
    e.columnas.append({"DEPARTAMENTO", Parte::Mes});    // a text has no month
    e.datos.append({"DEPARTAMENTO", Funcion::Suma});    // a text is not added up
    const auto datos = datosDePrueba();
    // An unknown field is listed by name. A field whose part or function does not suit its class
    // is listed with the part in parentheses for columns and rows, and bare for data.
    EXPECT_EQ(cubo::camposAjenos(datos, e),
              (QStringList{"PROVEEDOR", "DEPARTAMENTO (mes)", "DEPARTAMENTO"}));
    // esquemaValido drops exactly the entries camposAjenos reports, leaving the original test
    // layout.
    EXPECT_EQ(cubo::esquemaValido(datos, e), esquemaDePrueba());
}

// Whole-number fields are added up like any number: a layout summing one is kept whole and its
// totals are sums, not counts of lines.
TEST(CuboTest, LosEnterosSeSuman)
{
    // R1 has 3 + 4 = 7 and R2 has 5, so the grand total is 12. Its text is "12.00", with two
    // decimals like any sum.
    cubo::DatosCubo d;
    d.campos = {{"FOLIO", ClaseCampo::Texto}, {"NO_ORDENES", ClaseCampo::Entero}};
    d.filas = {{Value("R1"), Value(3)}, {Value("R1"), Value(4)}, {Value("R2"), Value(5)}};
    EXPECT_EQ(cubo::funcionPorOmision(ClaseCampo::Entero), Funcion::Suma);
    EsquemaCubo e;
    e.filas = {{"FOLIO", Parte::Valor}};
    e.datos = {{"NO_ORDENES", Funcion::Suma}};
    EXPECT_EQ(cubo::camposAjenos(d, e), QStringList());
    const cubo::TablaPivote t(d, e);
    EXPECT_EQ(t.esquema(), e);
    ASSERT_EQ(t.filas(), 2);
    EXPECT_EQ(t.totalFila(0, 0), dec("7"));
    EXPECT_EQ(t.totalFila(1, 0), dec("5"));
    EXPECT_EQ(t.total(0), dec("12"));
    EXPECT_EQ(t.textoNumero(t.total(0), 0), QStringLiteral("12.00"));
}

TEST(CuboTest, ExportacionAExcel)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("cubo.xlsx"));
    // Only the sum is kept, so the sheet has one column per month plus a Total column.
    EsquemaCubo e = esquemaDePrueba();
    e.datos = {{"CANTIDAD", Funcion::Suma}};
    cubo::exportarXlsx(archivo, cubo::TablaPivote(datosDePrueba(), e),
                       QStringLiteral("Cubo de Requisiciones"));
    const auto hoja = test::leerLibro(archivo);
    // Six sheet rows: the title, the header (row field name, month labels, "Total"), three
    // department rows and a totals row.
    ASSERT_EQ(hoja.size(), 6);
    EXPECT_EQ(hoja[0][0].texto, QStringLiteral("Cubo de Requisiciones"));
    QStringList encabezado;
    for (const auto &c : hoja[1])
        encabezado << c.texto;
    EXPECT_EQ(encabezado, (QStringList{"DEPARTAMENTO", "1", "2", "Total"}));
    // Numbers are numbers; an empty cell stays empty.
    EXPECT_EQ(hoja[2][0].texto, QString());
    EXPECT_EQ(hoja[2][1].texto, QString());
    EXPECT_EQ(hoja[2][2].texto, QStringLiteral("1234.5"));
    EXPECT_EQ(hoja[2][2].tipo, QStringLiteral("n"));
    EXPECT_EQ(hoja[3][0].texto, QStringLiteral("Compras"));
    // Cells are written as numbers (type "n"), so the stored text drops trailing zeros: 10.50
    // reads back as "10.5".
    EXPECT_EQ(hoja[3][1].texto, QStringLiteral("10.5"));
    EXPECT_EQ(hoja[3][3].texto, QStringLiteral("12.5"));
    EXPECT_EQ(hoja[4][3].texto, QStringLiteral("1.25"));
    EXPECT_EQ(hoja[5][0].texto, QStringLiteral("Total"));
    EXPECT_EQ(hoja[5][1].texto, QStringLiteral("11.75"));
    EXPECT_EQ(hoja[5][2].texto, QStringLiteral("1236.5"));
    EXPECT_EQ(hoja[5][3].texto, QStringLiteral("1248.25"));
    EXPECT_EQ(hoja[5][3].tipo, QStringLiteral("n"));

    // A folder that does not exist: said, not a crash.
    EXPECT_THROW(cubo::exportarXlsx(dir.filePath("no/existe/cubo.xlsx"),
                                    cubo::TablaPivote(datosDePrueba(), e), QString()),
                 cubo::ErrorEsquema);
}

using test::ComparativosTest;
using CuboBaseTest = ComparativosTest;

TEST_F(CuboBaseTest, CuboDeRequisicionesDelPeriodo)
{
    // The fixture's March 2025 data holds three requisition lines under two folios; April has
    // none, so its cube has no rows.
    Transaction tr(companyDatabase());
    const auto d = cubo::leerCubo(tr, cubo::TipoCubo::Requisiciones, QDate(2025, 3, 1),
                                  QDate(2025, 3, 31));
    QStringList nombres;
    for (const auto &c : d.campos)
        nombres << c.nombre;
    EXPECT_EQ(nombres.mid(0, 4), (QStringList{"FOLIO", "FECHA", "ESTATUS", "DEPARTAMENTO"}));
    // Nineteen fields, whether or not the period has rows.
    EXPECT_EQ(nombres.size(), 19);
    EXPECT_EQ(d.filas.size(), 3u);
    EXPECT_EQ(d.campos.at(d.indice("FECHA")).clase, ClaseCampo::Fecha);
    EXPECT_EQ(d.campos.at(d.indice("CANTIDAD")).clase, ClaseCampo::Numero);
    EsquemaCubo e;
    e.filas = {{"FOLIO", Parte::Valor}};
    e.datos = {{"CANTIDAD", Funcion::Suma}};
    const cubo::TablaPivote t(d, e);
    ASSERT_EQ(t.filas(), 2);
    EXPECT_EQ(t.totalFila(0, 0), dec("11"));
    EXPECT_EQ(t.totalFila(1, 0), dec("2.5"));
    EXPECT_TRUE(cubo::leerCubo(tr, cubo::TipoCubo::Requisiciones, QDate(2025, 4, 1),
                               QDate(2025, 4, 30))
                    .filas.empty());
}

TEST_F(CuboBaseTest, CuboDeCotizacionesConSuOrdenYSuRequisicion)
{
    Transaction tr(companyDatabase());
    const auto d = cubo::leerCubo(tr, cubo::TipoCubo::Cotizaciones, QDate(2025, 3, 1),
                                  QDate(2025, 3, 31));
    // 46 fields; a name already used by an earlier joined table gets a "_1" suffix, as
    // FECHA_ENTREGA_1 and DOCTO_RQ_ID_1 show.
    ASSERT_EQ(d.filas.size(), 6u);
    QStringList nombres;
    for (const auto &c : d.campos)
        nombres << c.nombre;
    EXPECT_EQ(nombres.size(), 46);
    // The line's delivery date after the header's; the order's procedure's id after the
    // requisition's.
    EXPECT_EQ(nombres.at(2), QStringLiteral("FECHA_ENTREGA"));
    EXPECT_EQ(nombres.at(12), QStringLiteral("FECHA_ENTREGA_1"));
    EXPECT_EQ(nombres.at(41), QStringLiteral("DOCTO_RQ_ID_1"));
    for (const char *campo : {"REQ_FOLIO", "FOLIO_OC", "FECHA_RECEPCION_OC", "TOTAL_DOCTO"})
        EXPECT_GE(d.indice(QString::fromLatin1(campo)), 0)
            << campo << " in " << nombres.join(u',').toStdString();
    EsquemaCubo e;
    e.filas = {{"PROVEEDOR", Parte::Valor}, {"FOLIO_OC", Parte::Valor}};
    e.columnas = {{"ESTATUS", Parte::Valor}};
    e.datos = {{"TOTAL_DOCTO", Funcion::Suma}};
    const cubo::TablaPivote t(d, e);
    // Rows group by supplier and then by order folio. Quotations without an order share an empty
    // folio text under their supplier.
    ASSERT_EQ(t.filas(), 3);
    EXPECT_EQ(t.textosFila(0), (QStringList{"Distribuidora Sur", ""}));
    EXPECT_EQ(t.textosFila(1), (QStringList{"Papelera del Norte", ""})); // the cancelled one
    EXPECT_EQ(t.textosFila(2), (QStringList{"Papelera del Norte", "OC0000001"}));
    EXPECT_EQ(t.totalFila(2, 0), dec("580.00"));
    EXPECT_EQ(t.total(0), dec("684.40"));
}

// The layouts shipped in the demo's report folder name only fields of their cube.
TEST_F(CuboBaseTest, EsquemasDistribuidosNombranCamposDeSuCubo)
{
    Transaction tr(companyDatabase());
    // For each cube type, every .mds in the source tree's folder for that type must parse, name
    // only fields the cube reads for March, and have at least one data entry.
    for (cubo::TipoCubo tipo : {cubo::TipoCubo::Requisiciones, cubo::TipoCubo::Cotizaciones}) {
        const auto datos = cubo::leerCubo(tr, tipo, QDate(2025, 3, 1), QDate(2025, 3, 31));
        const QDir carpeta(QStringLiteral(RQ_SOURCE_DIR "/reportes/") + cubo::carpetaEsquemas(tipo));
        const QStringList archivos = carpeta.entryList({QStringLiteral("*.mds")}, QDir::Files);
        EXPECT_FALSE(archivos.isEmpty());
        for (const QString &archivo : archivos) {
            SCOPED_TRACE(archivo.toStdString());
            const EsquemaCubo e = cubo::leerEsquema(carpeta.filePath(archivo));
            EXPECT_EQ(cubo::camposAjenos(datos, e), QStringList());
            EXPECT_FALSE(e.datos.isEmpty());
        }
    }
}

} // namespace
} // namespace rq
