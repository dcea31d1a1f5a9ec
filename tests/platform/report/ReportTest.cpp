/*
 * Tests of the report engine, from XML template to laid-out pages, PDF files and rendered images.
 * Each report test loads a template with loadFromData, sets its variables, then calls the
 * fixture's prepare, which runs the datasets in a fresh transaction and returns the Document. The
 * checks then read the Document's pages, placed texts, lines and recorded overflows, and some
 * tests export or draw it. The fixture seeds a table of four rows in the company database for the
 * dataset queries. The last test checks that the built-in typeface measures text as Qt draws it.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportRenderer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/platform/report/PdfReader.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::report;

namespace {

// Registered during static initialisation, so the Qt application exists before any test draws
// text; gtest takes ownership of the environment and the pointer is kept only to force the call.
const auto *const kGui =
    ::testing::AddGlobalTestEnvironment(new test::QtApplicationEnvironment<QGuiApplication>);

// Wraps a template fragment in a report root whose description, "Prueba", becomes the prepared
// document's title.
QByteArray reportXml(const char *inside)
{
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report description=\"Prueba\">\n") +
           inside + "\n</report>\n";
}

using test::documentTexts;

// Rows 1..n from a recursive query, with no table needed.
const char *const kNumbers = R"(
  <dataset name="N"><![CDATA[
    WITH RECURSIVE R (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM R WHERE I < :FILAS)
    SELECT I FROM R
  ]]></dataset>)";

} // namespace

// Each test gets a data folder whose company database holds PARTIDAS_PRUEBA, which the dataset
// queries read.
class ReportTest : public test::DataFolderTest
{
protected:
    // The seeded rows include one with a NULL amount and NULL quantity, and one dated 2023, so
    // filters, empty cells and totals that skip NULLs can all be checked.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        db.attach(adminParams(companyPath()));
        Transaction tr(db);
        ScriptRunner script(tr);
        // The script has a COMMIT between the CREATE TABLE and the inserts; without allowing it
        // the script could not run as written.
        script.setAllowCommit(true);
        script.run(QStringLiteral(R"(
CREATE TABLE PARTIDAS_PRUEBA (ID INTEGER NOT NULL, NOMBRE VARCHAR(40), IMPORTE NUMERIC(15,2),
    FECHA DATE, CANTIDAD INTEGER);
COMMIT;
INSERT INTO PARTIDAS_PRUEBA VALUES (1, 'Papel', 1234.5, '2024-01-10', 3);
INSERT INTO PARTIDAS_PRUEBA VALUES (2, 'Tóner', 99.99, '2024-02-15', 1);
INSERT INTO PARTIDAS_PRUEBA VALUES (3, 'Sillas', 10000, '2023-12-31', 4);
INSERT INTO PARTIDAS_PRUEBA VALUES (4, 'Sin importe', NULL, '2024-03-01', NULL);
)"));
        // Committed here so the transactions opened later by prepare see the table and its rows.
        tr.commit();
    }

    // Each call opens its own transaction, so one Report can be prepared again after its variables
    // change.
    Document prepare(Report &r)
    {
        Transaction tr(db);
        r.prepare(tr);
        return r.document();
    }

    Database db;
};

TEST_F(ReportTest, DatasetsReceiveTheVariablesAsBoundParameters)
{
    Report r;
    r.loadFromData(reportXml(R"(
  <dataset name="P"><![CDATA[SELECT ID, NOMBRE, IMPORTE, FECHA, CANTIDAD FROM PARTIDAS_PRUEBA
                             WHERE FECHA >= :DESDE AND NOMBRE LIKE :PATRON ORDER BY ID]]></dataset>
  <band type="title" height="10"><text width="100" height="10">Desde [DESDE] ([PATRON])</text></band>
  <band type="detail" dataset="P" height="5">
    <text width="40" height="5">[P.NOMBRE]</text>
    <text x="40" width="30" height="5" format="#,##0.00">[P.IMPORTE]</text>
    <text x="70" width="30" height="5">[P.IMPORTE]|[P.FECHA]|[P.CANTIDAD]</text>
  </band>
  <band type="footer" dataset="P" height="5">
    <text width="40" height="5" format="#,##0.00">[SUM(P.IMPORTE)]</text>
    <text x="40" width="40" height="5">[COUNT(P)] partidas, [SUM(P.CANTIDAD)] piezas</text>
  </band>)"),
                   QStringLiteral("prueba.fr3"));
    // Rows before this date are filtered out, which drops the 2023 row "Sillas".
    r.setVariable(QStringLiteral("DESDE"), QDate(2024, 1, 1));
    // The value is written as a quoted literal, and it prints as % in the title.
    r.setVariable(QStringLiteral("PATRON"), QStringLiteral("'%'"));
    const Document d = prepare(r);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.title, QStringLiteral("Prueba"));
    // Three rows pass the filter. The NULL amount prints as an empty cell and empty joined parts.
    // The sum is 1234.5 + 99.99 = 1334.49, and the quantity total is 3 + 1 = 4, because the NULL
    // quantity adds nothing.
    EXPECT_EQ(test::pageTexts(d.pages[0]),
              (QStringList{"Desde 01/01/2024 (%)", "Papel", "1,234.50", "1234.50|10/01/2024|3",
                           "Tóner", "99.99", "99.99|15/02/2024|1", "Sin importe", "",
                           "|01/03/2024|", "1,334.49", "3 partidas, 4 piezas"}));

    // A value is never part of the statement: a quote in it finds nothing and breaks nothing.
    r.setVariable(QStringLiteral("PATRON"), textExpression(QStringLiteral("x' OR '1'='1")));
    // The injected pattern matches no name literally, so the footer counts zero rows and totals
    // zero.
    const Document none = prepare(r);
    EXPECT_EQ(documentTexts(none).last(), QStringLiteral("0 partidas, 0 piezas"));
}

TEST_F(ReportTest, RowsFlowOverPagesWithRepeatedHeadersAndPageNumbers)
{
    Report r;
    r.loadFromData(reportXml((QByteArray(kNumbers) + R"(
  <band type="page-header" height="10"><text width="100" height="10">Encabezado</text></band>
  <band type="header" dataset="N" height="6"><text width="50" height="6">Número</text></band>
  <band type="detail" dataset="N" height="5"><text width="50" height="5">[N.I]</text></band>
  <band type="footer" dataset="N" height="6"><text width="50" height="6">Total [SUM(N.I)]</text></band>
  <band type="page-footer" height="6"><text width="50" height="6">Página [PAGE] de [PAGES]</text></band>)")
                                 .constData()),
                   QStringLiteral("paginas.fr3"));
    // One hundred rows, 1 to 100, laid out at 5 mm each.
    r.setVariable(QStringLiteral("FILAS"), 100);
    const Document d = prepare(r);

    // Letter: 279.4 mm, margins 10, page footer 6: rows go from 26 mm (page header and the
    // dataset header) down to 263.4 mm, 47 rows of 5 mm on each page.
    ASSERT_EQ(d.pages.size(), 3u);
    // 47 + 47 + 6 = 100 rows, continuing the numbering across pages.
    const int rowsPerPage[] = {47, 47, 6};
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = test::pageTexts(d.pages[size_t(p)]);
        EXPECT_EQ(t.first(), QStringLiteral("Encabezado"));
        EXPECT_EQ(t.value(1), QStringLiteral("Número"));
        // The total page count is known on every page, the first included, so it is filled in
        // after layout ends.
        EXPECT_EQ(t.last(), QStringLiteral("Página %1 de 3").arg(p + 1));
        for (int i = 0; i < rowsPerPage[p]; ++i)
            EXPECT_EQ(t.value(2 + i), QString::number(next++));
        // Nothing is drawn below the page footer's place or off the page.
        for (const PlacedText &placed : d.pages[size_t(p)].texts)
            EXPECT_LE(placed.rect.bottom(), 279.4 - 10 + 1e-6);
    }
    // The dataset footer follows the last six rows on the last page, totalling 1 + 2 + … + 100 =
    // 5050.
    EXPECT_TRUE(test::pageTexts(d.pages[2]).contains(QStringLiteral("Total 5050")));
    // The page footer is the last text placed on a page; its top is the bottom margin less its
    // height, 279.4 − 10 − 6 = 263.4 mm.
    const PlacedText &footer = d.pages[0].texts.back();
    EXPECT_DOUBLE_EQ(footer.rect.top(), 279.4 - 10 - 6);
}

// Layout must end both when a band can never fit a page and when a report would need too many
// pages.
TEST_F(ReportTest, OversizedBandsAndRunawayReportsEnd)
{
    Report tall;
    tall.loadFromData(reportXml((QByteArray(kNumbers) + R"(
  <band type="detail" dataset="N" height="400"><text width="50" height="5">[N.I]</text></band>)")
                                    .constData()),
                      QStringLiteral("alta.fr3"));
    tall.setVariable(QStringLiteral("FILAS"), 3);
    // A 400 mm band is taller than any page, yet three rows give three pages, one per row, rather
    // than an endless loop.
    EXPECT_EQ(prepare(tall).pages.size(), 3u);

    // The cross join gives 100 × 100 = 10000 rows of 250 mm, one page each, which exceeds the page
    // limit.
    Report runaway;
    runaway.loadFromData(reportXml(R"(
  <dataset name="N"><![CDATA[
    WITH RECURSIVE R (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM R WHERE I < 100)
    SELECT A.I FROM R A CROSS JOIN R B
  ]]></dataset>
  <band type="detail" dataset="N" height="250"><text width="50" height="5">[N.I]</text></band>)"),
                         QStringLiteral("sin_fin.fr3"));
    // The error message names the page limit.
    test::expectReportError([&] { prepare(runaway); }, QString::number(kMaximumPages));
    // A failed preparation leaves the report unprepared, with no pages left from the partial run.
    EXPECT_FALSE(runaway.prepared());
    EXPECT_TRUE(runaway.document().pages.empty());
}

// Every missing name must stop preparation with a ReportError that names it: an unbound parameter,
// a text variable, a dataset field, or a summed field.
TEST_F(ReportTest, MissingValuesAndBadSqlAreErrors)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *message;
    } const cases[] = {
        {"parameter without variable",
         reportXml(
             "<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA WHERE ID = :FALTA</dataset>"),
         ":FALTA"},
        {"text variable without value",
         reportXml(
             "<band type=\"title\" height=\"5\"><text width=\"5\" height=\"5\">[AUSENTE]</text></band>"),
         "AUSENTE"},
        {"unknown field",
         reportXml(
             "<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA</dataset>"
             "<band type=\"detail\" dataset=\"P\" height=\"5\"><text width=\"5\" height=\"5\">[P.NOEXISTE]</text></band>"),
         "NOEXISTE"},
        {"sum of an unknown field",
         reportXml(
             "<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA</dataset>"
             "<band type=\"summary\" height=\"5\"><text width=\"5\" height=\"5\">[SUM(P.OTRO)]</text></band>"),
         "OTRO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        r.loadFromData(c.xml, QStringLiteral("x.fr3"));
        test::expectReportError([&] { prepare(r); }, QString::fromUtf8(c.message));
    }
    Report sql;
    sql.loadFromData(reportXml("<dataset name=\"P\">SELECT * FROM NO_EXISTE</dataset>"),
                     QStringLiteral("x.fr3"));
    // A statement the database rejects comes out as a DbError, not a ReportError.
    EXPECT_THROW(prepare(sql), DbError);
    Report empty;
    // Preparing a report that was never loaded is an error of its own.
    EXPECT_THROW(prepare(empty), ReportError);
}

TEST_F(ReportTest, ExportsEveryPageToPdfReplacingTheFile)
{
    Report r;
    r.loadFromData(reportXml((QByteArray(kNumbers) + R"(
  <page size="A4" orientation="landscape"/>
  <band type="detail" dataset="N" height="90"><text width="80" height="10" frame="yes" bold="yes">Partida [N.I] — Año</text>
    <line x1="0" y1="12" x2="80" y2="12"/></band>)")
                                 .constData()),
                   QStringLiteral("pdf.fr3"));
    // Five rows of 90 mm give pages of 2, 2 and 1 rows.
    r.setVariable(QStringLiteral("FILAS"), 5);
    const Document d = prepare(r);
    ASSERT_EQ(d.pages.size(), 3u); // two rows of 90 mm in the 190 mm of a landscape A4 page

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Requisicion_A00000001.pdf"));
    {
        // A file with other content already sits at the path, so the export has to replace it
        // rather than append to it or refuse.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("contenido anterior");
    }
    exportPdf(d, path);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Counts page objects; the lookahead skips "/Type /Pages", the node of the page tree.
    const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])"))
                           .globalMatch(QString::fromLatin1(bytes));
    int count = 0;
    // Walks a copy of the match iterator, adding one for each match.
    for (auto it = pages; it.hasNext(); it.next())
        ++count;
    EXPECT_EQ(count, 3);

    // A folder that does not exist makes export fail with a ReportError and leaves no file behind.
    EXPECT_THROW(exportPdf(d, dir.filePath(QStringLiteral("no/existe/x.pdf"))), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/existe/x.pdf"))));
}

// The Document is built by hand, with no template or preparation, to test drawing alone.
TEST_F(ReportTest, PagesDrawTheirTextInsideTheirBoxes)
{
    Document d;
    d.pageSize = QSizeF(100, 50);
    Page page;
    PlacedText t;
    t.rect = QRectF(10, 10, 40, 10);
    t.text = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    t.fontSize = 12;
    page.texts.push_back(t);
    d.pages.push_back(page);

    // Four dots per millimetre turn the 100 × 50 mm page into 400 × 200 pixels, and the 40 × 10 mm
    // box at (10, 10) into pixels 40..199 by 40..79.
    const QImage image = pageImage(d, 0, 4.0);
    ASSERT_EQ(image.size(), QSize(400, 200));
    // Fifty W's are far wider than the box. Dark pixels must appear inside it, and none anywhere
    // else, so drawing is clipped to the box.
    int inside = 0;
    int outside = 0;
    const QRect box(40, 40, 160, 40);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (box.contains(x, y) ? inside : outside)++;
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0) << "text overflowing its box is cut";
}

namespace {

// Where a box's value comes from: the variable V itself, a row of a dataset holding V, or
// the total of that dataset.
enum class Source { Variable, Field, Sum };

// One text box showing V: in a title band, a detail band of the dataset D (one row, V) or a
// summary band totalling D.
QByteArray oneBox(double width, double size, const char *format = nullptr, bool wrap = false,
                  Source source = Source::Variable)
{
    // The format attribute is added only when a format is given.
    const QByteArray f = format ? QByteArray(" format=\"") + format + "\"" : QByteArray();
    // Field and Sum read V through a one-row dataset that casts the bound parameter to
    // NUMERIC(18,2), so the value reaches the box as a database number.
    const QByteArray band = source == Source::Variable ? "<band type=\"title\" height=\"10\">"
                            : source == Source::Field
                                ? "<dataset name=\"D\"><![CDATA[SELECT CAST(:V AS NUMERIC(18,2)) "
                                  "X FROM RDB$DATABASE]]></dataset><band type=\"detail\" "
                                  "dataset=\"D\" height=\"10\">"
                                : "<dataset name=\"D\"><![CDATA[SELECT CAST(:V AS NUMERIC(18,2)) "
                                  "X FROM RDB$DATABASE]]></dataset><band type=\"summary\" "
                                  "height=\"10\">";
    const QByteArray value = source == Source::Variable ? "[V]"
                             : source == Source::Field  ? "[D.X]"
                                                        : "[SUM(D.X)]";
    // The box sits at the band's origin, 10 mm high, right-aligned, at the given point size.
    return reportXml((band + "<text x=\"0\" y=\"0\" width=\"" + QByteArray::number(width) +
                      "\" height=\"10\" size=\"" + QByteArray::number(size) +
                      "\" align=\"right\"" + f + (wrap ? " wrap=\"yes\"" : "") + ">" + value +
                      "</text></band>")
                         .constData());
}

} // namespace

// A number too wide for its box is printed smaller. If it does not fit even at the minimum size,
// the box shows a mark, the document records an overflow, and the digits are never cut.
TEST_F(ReportTest, ANumberIsShrunkToFitOrMarkedAndReportedNeverCut)
{
    struct Case
    {
        const char *what;
        double width;
        Value value;
        const char *format;
        QString printed; // what the box shows
        bool shrunk;     // at a smaller size than the template's 9 points
        bool overflow;
        Source source = Source::Variable;
    } const cases[] = {
        {"fits", 40, Decimal::parse(QStringLiteral("1234.5")), "#,##0.00",
         QStringLiteral("1,234.50"), false, false},
        {"quantity wider than its box", 20, Decimal::parse(QStringLiteral("2500000")), "#,##0.00",
         QStringLiteral("2,500,000.00"), true, false},
        {"total wider than its box", 20, Decimal::parse(QStringLiteral("2501249.63")), "#,##0.00",
         QStringLiteral("2,501,249.63"), true, false},
        {"date", 12, QDate(2024, 12, 31), nullptr, QStringLiteral("31/12/2024"), true, false},
        {"too wide even at the smallest size", 14, Decimal::parse(QStringLiteral("11098765922.71")),
         "#,##0.00", kOverflowMark, false, true},
        {"numbers never wrap", 14, Decimal::parse(QStringLiteral("11098765922.71")), "#,##0.00",
         kOverflowMark, false, true},
        // A dataset's number and a total are numbers too: shrunk or marked, never cut.
        {"a row's amount wider than its box", 20, Decimal::parse(QStringLiteral("2500000")),
         "#,##0.00", QStringLiteral("2,500,000.00"), true, false, Source::Field},
        {"a total wider than its box", 20, Decimal::parse(QStringLiteral("2501249.63")),
         "#,##0.00", QStringLiteral("2,501,249.63"), true, false, Source::Sum},
        {"a total too wide even at the smallest size", 14,
         Decimal::parse(QStringLiteral("11098765922.71")), "#,##0.00", kOverflowMark, false, true,
         Source::Sum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        // Wrapping is turned on only for the "numbers never wrap" case, to show that a number
        // stays on one line even when wrap is asked for.
        r.loadFromData(
            oneBox(c.width, 9, c.format, QByteArray(c.what) == "numbers never wrap", c.source),
            QStringLiteral("numero.fr3"));
        r.setVariable(QStringLiteral("V"), c.value);
        const Document d = prepare(r);
        const PlacedText &t = d.pages.at(0).texts.at(0);
        ASSERT_EQ(t.lines.size(), 1u);
        EXPECT_EQ(t.lines.front(), c.printed);
        // A box counts as shrunk when its size fell below the template's 9 points, but never below
        // the minimum size for numbers.
        EXPECT_EQ(t.fontSize < 9.0, c.shrunk) << t.fontSize;
        EXPECT_GE(t.fontSize, kMinimumNumberFontSize);
        // Whatever the box shows fits within its width less the padding on both sides.
        EXPECT_LE(textWidth(t.lines.front(), t.fontSize, t.bold),
                  c.width - 2 * kTextPaddingMillimetres + 1e-6);
        // Exactly one overflow is recorded when the mark is shown. It holds the page counted from
        // 1, the fully formatted value and the box's rectangle.
        ASSERT_EQ(d.overflows.size(), c.overflow ? 1u : 0u);
        if (c.overflow) {
            EXPECT_EQ(d.overflows[0].page, 1);
            EXPECT_EQ(d.overflows[0].text, QStringLiteral("11,098,765,922.71"));
            EXPECT_EQ(d.overflows[0].rect, t.rect);
            EXPECT_EQ(t.text, QStringLiteral("11,098,765,922.71"))
                << "the value stays with the box";
        }
    }
}

// In these formats "0" marks a decimal always shown and "#" one shown only when it is not a
// trailing zero. So "0.12500" with 0.00### prints 0.125, and "7" prints 7.00.
TEST_F(ReportTest, QuantitiesKeepTheDecimalsTheirColumnHolds)
{
    struct Case
    {
        const char *value;
        const char *format;
        const char *printed;
    } const cases[] = {
        {"0.12500", "#,##0.00###", "0.125"},
        {"2500000.00000", "#,##0.00###", "2,500,000.00"},
        {"1249.63000", "#,##0.00###", "1,249.63"},
        {"3.14159", "#,##0.00###", "3.14159"},
        {"1.2345678", "#,##0.00###", "1.23457"},
        {"-0.00001", "0.00###", "-0.00001"},
        {"7", "#,##0.00###", "7.00"},
        {"0.12500", "#,##0.00", "0.13"},
        {"2.50000", "0.###", "2.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.format);
        Report r;
        // A 60 mm box is wide enough that none of these values is shrunk or marked.
        r.loadFromData(oneBox(60, 9, c.format), QStringLiteral("cantidad.fr3"));
        // Excess decimals are rounded: 1.2345678 to five places gives 1.23457, and 0.125 to two
        // gives 0.13.
        r.setVariable(QStringLiteral("V"), Decimal::parse(QString::fromLatin1(c.value)));
        EXPECT_EQ(documentTexts(prepare(r)), QStringList{QString::fromLatin1(c.printed)});
    }
}

TEST_F(ReportTest, TextsWrapAndGrowTheirBandOrEndInAnEllipsis)
{
    const QString longText = QStringLiteral(
        "Papelera del Centro, S.A. de C.V., distribuidora de papel bond, cartulinas y sobres "
        "para oficinas de gobierno");
    const QString longWord = QString(QStringLiteral("ABCDEFGHIJ")).repeated(6);
    Report r;
    // Both text variables are declared with an empty literal, then given their long values below.
    r.loadFromData(reportXml(R"(
  <variable name="LARGO" value="''"/>
  <variable name="PALABRA" value="''"/>
  <dataset name="N"><![CDATA[SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE]]></dataset>
  <band type="detail" dataset="N" height="12">
    <text x="0" y="0" width="40" height="6" wrap="yes">[LARGO]</text>
    <text x="40" y="0" width="20" height="12" frame="yes" align="right">[N.I]</text>
    <text x="60" y="0" width="30" height="6" wrap="yes">[PALABRA]</text>
    <text x="0" y="6" width="40" height="6">Debajo</text>
    <line x1="0" y1="12" x2="90" y2="12"/>
  </band>
  <band type="summary" height="6">
    <text x="0" y="0" width="40" height="6">[LARGO]</text>
  </band>
  <band type="page-footer" height="8">
    <text x="0" y="0" width="40" height="8" wrap="yes">[LARGO]</text>
  </band>)"),
                   QStringLiteral("envolver.fr3"));
    r.setVariable(QStringLiteral("LARGO"), textExpression(longText));
    r.setVariable(QStringLiteral("PALABRA"), textExpression(longWord));
    const Document d = prepare(r);
    ASSERT_EQ(d.pages.size(), 1u);
    const std::vector<PlacedText> &t = d.pages[0].texts;
    // The band's line goes into the page's lines, not its texts, so each detail row adds four
    // texts.
    ASSERT_EQ(t.size(), 10u); // two rows of four, the summary, the page footer

    // Line height at the default 9 points, not bold, used to predict each box's growth.
    const double line = lineHeight(9.0, false);
    const PlacedText &wrapped = t[0];
    ASSERT_GT(wrapped.lines.size(), 2u);
    // Every word is there, each line within the box.
    EXPECT_EQ(QStringList(wrapped.lines.begin(), wrapped.lines.end()).join(u' '), longText);
    for (const QString &l : wrapped.lines)
        EXPECT_LE(textWidth(l, 9.0, false), 40 - 2 * kTextPaddingMillimetres + 1e-6)
            << l.toStdString();
    // The box grew to hold its lines; what is below moved down by as much; the framed box
    // that reaches the band's bottom stretched; the band grew.
    const double grown = wrapped.lines.size() * line - 6;
    EXPECT_NEAR(wrapped.rect.height(), 6 + grown, 1e-6);
    EXPECT_NEAR(t[1].rect.height(), 12 + grown, 1e-6);
    // The "Debajo" box starts 6 mm into the band, so it moves down by the same amount.
    EXPECT_NEAR(t[3].rect.top(), wrapped.rect.top() + 6 + grown, 1e-6);
    EXPECT_NEAR(d.pages[0].lines[0].from.y(), wrapped.rect.top() + 12 + grown, 1e-6);
    EXPECT_NEAR(t[4].rect.top(), wrapped.rect.top() + 12 + grown, 1e-6)
        << "the next row starts below";
    // A word longer than its box is broken where it has to be, nothing lost.
    EXPECT_GT(t[2].lines.size(), 1u);
    // Joined with no separator, because the breaks fall inside the word and no characters are
    // dropped.
    EXPECT_EQ(QStringList(t[2].lines.begin(), t[2].lines.end()).join(QString()), longWord);

    // Without wrap: one line that ends in "…" at the last character that fits.
    const PlacedText &single = t[8];
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_TRUE(single.lines.front().endsWith(kEllipsis));
    // Dropping the ellipsis leaves the start of the original text.
    EXPECT_TRUE(longText.startsWith(single.lines.front().chopped(1)));
    EXPECT_LE(textWidth(single.lines.front(), 9.0, false), 40 - 2 * kTextPaddingMillimetres + 1e-6);
    // A page footer does not grow: as many lines as its box holds, the last ending in "…".
    const PlacedText &footer = t[9];
    // The footer box keeps its 8 mm and holds as many whole lines as fit, that is 8 divided by the
    // line height, rounded down.
    EXPECT_EQ(footer.lines.size(), size_t(8 / line));
    EXPECT_TRUE(footer.lines.back().endsWith(kEllipsis));
    EXPECT_DOUBLE_EQ(footer.rect.height(), 8);
    // Neither ellipsis counts as an overflow; only numbers marked as too wide are recorded.
    EXPECT_TRUE(d.overflows.empty());
}

TEST_F(ReportTest, APdfReadsLetterForLetterAsPrinted)
{
    Report r;
    r.loadFromData(reportXml(R"(
  <variable name="TOTAL" value="0"/>
  <band type="title" height="40">
    <text x="0" y="0" width="100" height="8" size="14" bold="yes">Clasificación de la oficina</text>
    <text x="0" y="8" width="100" height="8" italic="yes">Afluencia, fiscal, suficiente, ﬁn</text>
    <text x="100" y="8" width="22" height="8" align="right" format="#,##0.00">[TOTAL]</text>
    <text x="0" y="16" width="60" height="6" wrap="yes">Descripción larga del artículo que se parte en varias líneas del renglón</text>
  </band>)"),
                   QStringLiteral("lectura.fr3"));
    // At 22 mm the box fits this amount, which a 14 mm box marks as too wide, so nothing
    // overflows.
    r.setVariable(QStringLiteral("TOTAL"), Decimal::parse(QStringLiteral("11098765922.71")));
    const Document d = prepare(r);
    ASSERT_TRUE(d.overflows.empty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lectura.pdf"));
    exportPdf(d, path);
    EXPECT_EQ(test::pdfPageCount(path), 1);
    const QString text = test::pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Clasificación de la oficina"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("11,098,765,922.71"))) << text.toStdString();
    // The template's own "ﬁ" stays as written; no other ligature appears.
    EXPECT_TRUE(text.contains(QStringLiteral("Afluencia, fiscal, suficiente, ﬁn")))
        << text.toStdString();
    // With the template's own ligature removed, the text must hold none, so "fi" in "fiscal" and
    // "suficiente" stays two letters.
    EXPECT_FALSE(test::hasLigature(QString(text).remove(QStringLiteral("ﬁn"))));
    test::expectBoxesReadAsPrinted(d, path);
}

TEST_F(ReportTest, ANumberIsDrawnWholeInsideItsBox)
{
    // A right-aligned amount wider than its box at the template's size: drawn smaller, every
    // digit inside the box, none lost at its left edge.
    Report r;
    // 2,501,249.63 is already shrunk in a 20 mm box, so at 18 mm it is surely drawn below 9
    // points.
    r.loadFromData(oneBox(18, 9, "#,##0.00"), QStringLiteral("dibujo.fr3"));
    r.setVariable(QStringLiteral("V"), Decimal::parse(QStringLiteral("2501249.63")));
    Document d = prepare(r);
    // A smaller page keeps the image small: 40 × 30 mm at 20 dots per millimetre is 800 × 600
    // pixels.
    d.pageSize = QSizeF(40, 30);
    const PlacedText &t = d.pages[0].texts[0];
    const double k = 20.0; // dots per millimetre
    const QImage image = pageImage(d, 0, k);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    const double inkWidth = (right - left + 1) / k;
    // The leftmost ink lies past the left padding, allowing 0.3 mm for the glyph's bearing and
    // antialiasing.
    EXPECT_GT(left / k, t.rect.left() + kTextPaddingMillimetres - 0.3)
        << "the first digit is whole";
    EXPECT_LT(right / k, t.rect.right());
    // The ink is as wide as layout measured the text (the side bearings aside).
    EXPECT_NEAR(inkWidth, textWidth(t.lines.front(), t.fontSize, false), 0.6);
}

// The face must pick the same glyphs and measure the same widths as Qt, so layout and drawing
// agree.
TEST(ReportFont, TheBuiltInFaceMeasuresAsQtDrawsIt)
{
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold);
        const Typeface &face = Typeface::face(bold);
        // The face's own font data at 100 pixels, with no hinting, so advances are not rounded to
        // whole pixels.
        const QRawFont raw(face.data(), 100.0, QFont::PreferNoHinting);
        ASSERT_TRUE(raw.isValid());
        const QString sample = QStringLiteral("Clasificación 2,501,249.63 — Año Ññ Wf…");
        const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
        const std::vector<quint32> ours = face.glyphs(sample);
        // One glyph per character on both sides, compared index by index below.
        ASSERT_EQ(static_cast<size_t>(glyphs.size()), ours.size());
        double qtWidth = 0.0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(glyphs[i], ours[size_t(i)]) << i;
            qtWidth += raw.advancesForGlyphIndexes(QList<quint32>{glyphs[i]}).value(0).x();
        }
        // Qt keeps advances in 64ths of a pixel.
        EXPECT_NEAR(face.width(sample) * 100.0, qtWidth, glyphs.size() / 64.0);
        // A character the face lacks maps to glyph 0.
        EXPECT_EQ(face.glyph(U'\u4E00'), 0u) << "a character the face lacks";

        // The font the renderer draws with advances as the face measures: no ligature, no
        // kerning ("Wf", "fi" and "AV" as wide as their letters).
        const QFontMetricsF drawn(reportFont(bold, 100.0));
        const QString digits = QStringLiteral("0123456789");
        for (const QString &text : {sample, QStringLiteral("fi ffl AV Wf To")}) {
            SCOPED_TRACE(text.toStdString());
            // Dividing by the width of the digits removes the scale between the two measures. A
            // ligature or kerning pair in the drawn font would change the ratio for "fi", "AV" or
            // "Wf".
            EXPECT_NEAR(drawn.horizontalAdvance(text) / drawn.horizontalAdvance(digits),
                        face.width(text) / face.width(digits), 1e-4);
        }
    }
}
