#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRenderer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/Fixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::report;

namespace {

const auto *const kGui =
    ::testing::AddGlobalTestEnvironment(new test::QtApplicationEnvironment<QGuiApplication>);

QByteArray reportXml(const char *inside)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report description=\"Prueba\">\n")
           + inside + "\n</report>\n";
}

using test::documentTexts;

// Rows 1..n from a recursive query, with no table needed.
const char *const kNumbers = R"(
  <dataset name="N"><![CDATA[
    WITH RECURSIVE R (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM R WHERE I < :FILAS)
    SELECT I FROM R
  ]]></dataset>)";

} // namespace

class ReportTest : public test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        db.attach(adminParams(companyPath()));
        Transaction tr(db);
        ScriptRunner script(tr);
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
        tr.commit();
    }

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
    r.setVariable(QStringLiteral("DESDE"), QDate(2024, 1, 1));
    r.setVariable(QStringLiteral("PATRON"), QStringLiteral("'%'"));
    const Document d = prepare(r);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.title, QStringLiteral("Prueba"));
    EXPECT_EQ(test::pageTexts(d.pages[0]),
              (QStringList{"Desde 01/01/2024 (%)",
                           "Papel", "1,234.50", "1234.50|10/01/2024|3",
                           "Tóner", "99.99", "99.99|15/02/2024|1",
                           "Sin importe", "", "|01/03/2024|",
                           "1,334.49", "3 partidas, 4 piezas"}));

    // A value is never part of the statement: a quote in it finds nothing and breaks nothing.
    r.setVariable(QStringLiteral("PATRON"), textExpression(QStringLiteral("x' OR '1'='1")));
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
    r.setVariable(QStringLiteral("FILAS"), 100);
    const Document d = prepare(r);

    // Letter: 279.4 mm, margins 10, page footer 6: rows go from 26 mm (page header and the
    // dataset header) down to 263.4 mm, 47 rows of 5 mm on each page.
    ASSERT_EQ(d.pages.size(), 3u);
    const int rowsPerPage[] = {47, 47, 6};
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = test::pageTexts(d.pages[size_t(p)]);
        EXPECT_EQ(t.first(), QStringLiteral("Encabezado"));
        EXPECT_EQ(t.value(1), QStringLiteral("Número"));
        EXPECT_EQ(t.last(), QStringLiteral("Página %1 de 3").arg(p + 1));
        for (int i = 0; i < rowsPerPage[p]; ++i)
            EXPECT_EQ(t.value(2 + i), QString::number(next++));
        // Nothing is drawn below the page footer's place or off the page.
        for (const PlacedText &placed : d.pages[size_t(p)].texts)
            EXPECT_LE(placed.rect.bottom(), 279.4 - 10 + 1e-6);
    }
    EXPECT_TRUE(test::pageTexts(d.pages[2]).contains(QStringLiteral("Total 5050")));
    const PlacedText &footer = d.pages[0].texts.back();
    EXPECT_DOUBLE_EQ(footer.rect.top(), 279.4 - 10 - 6);
}

TEST_F(ReportTest, OversizedBandsAndRunawayReportsEnd)
{
    Report tall;
    tall.loadFromData(reportXml((QByteArray(kNumbers) + R"(
  <band type="detail" dataset="N" height="400"><text width="50" height="5">[N.I]</text></band>)")
                                    .constData()),
                      QStringLiteral("alta.fr3"));
    tall.setVariable(QStringLiteral("FILAS"), 3);
    EXPECT_EQ(prepare(tall).pages.size(), 3u);

    Report runaway;
    runaway.loadFromData(reportXml(R"(
  <dataset name="N"><![CDATA[
    WITH RECURSIVE R (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM R WHERE I < 100)
    SELECT A.I FROM R A CROSS JOIN R B
  ]]></dataset>
  <band type="detail" dataset="N" height="250"><text width="50" height="5">[N.I]</text></band>)"),
                         QStringLiteral("sin_fin.fr3"));
    test::expectReportError([&] { prepare(runaway); }, QString::number(kMaximumPages));
    EXPECT_FALSE(runaway.prepared());
    EXPECT_TRUE(runaway.document().pages.empty());
}

TEST_F(ReportTest, MissingValuesAndBadSqlAreErrors)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *message;
    } const cases[] = {
        {"parameter without variable",
         reportXml("<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA WHERE ID = :FALTA</dataset>"), ":FALTA"},
        {"text variable without value",
         reportXml("<band type=\"title\" height=\"5\"><text width=\"5\" height=\"5\">[AUSENTE]</text></band>"),
         "AUSENTE"},
        {"unknown field",
         reportXml("<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA</dataset>"
                   "<band type=\"detail\" dataset=\"P\" height=\"5\"><text width=\"5\" height=\"5\">[P.NOEXISTE]</text></band>"),
         "NOEXISTE"},
        {"sum of an unknown field",
         reportXml("<dataset name=\"P\">SELECT ID FROM PARTIDAS_PRUEBA</dataset>"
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
    sql.loadFromData(reportXml("<dataset name=\"P\">SELECT * FROM NO_EXISTE</dataset>"), QStringLiteral("x.fr3"));
    EXPECT_THROW(prepare(sql), DbError);
    Report empty;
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
    r.setVariable(QStringLiteral("FILAS"), 5);
    const Document d = prepare(r);
    ASSERT_EQ(d.pages.size(), 3u); // two rows of 90 mm in the 190 mm of a landscape A4 page

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Requisicion_A00000001.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("contenido anterior");
    }
    exportPdf(d, path);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    const auto pages = QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])")).globalMatch(QString::fromLatin1(bytes));
    int count = 0;
    for (auto it = pages; it.hasNext(); it.next())
        ++count;
    EXPECT_EQ(count, 3);

    EXPECT_THROW(exportPdf(d, dir.filePath(QStringLiteral("no/existe/x.pdf"))), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/existe/x.pdf"))));
}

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

    const QImage image = pageImage(d, 0, 4.0);
    ASSERT_EQ(image.size(), QSize(400, 200));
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
