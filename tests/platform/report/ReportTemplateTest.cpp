/*
 * Tests for report templates: Template::parse reading every element and attribute of the XML,
 * refusing bad templates with a message that names the problem and the file, parseNumberFormat,
 * the variable expressions evaluateExpression accepts, and Report loading files and holding
 * variables. The `wrap` helper puts a fragment inside a complete `<report>` document whose root
 * description is "d".
 */
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::report;

namespace {

QByteArray wrap(const char *inside)
{
    // The root carries description="d", which the first test reads back as the template's
    // description.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report description=\"d\">\n") +
           inside + "\n</report>\n";
}

} // namespace

TEST(ReportTemplate, ReadsEveryPartOfATemplate)
{
    const Template t = Template::parse(wrap(R"(
  <page size="A4" orientation="landscape" margin-left="5" margin-top="6" margin-right="7" margin-bottom="8"/>
  <variable name="tipo" value="'O'"/>
  <dataset name="Partidas"><![CDATA[ /* partidas */
    -- del tipo
    select A FROM T WHERE X < :TIPO]]></dataset>
  <band type="header" dataset="partidas" height="6">
    <text x="1" y="2" width="30" height="4" size="11" bold="yes" italic="true" frame="1" wrap="yes" align="right" format="#,##0.000">Importe</text>
  </band>
  <band type="detail" dataset="PARTIDAS" height="5">
    <text x="0" y="0" width="30" height="5">[Partidas.A] de [TIPO]</text>
    <line x1="0" y1="5" x2="30" y2="5" width="0.5"/>
  </band>
  <band type="summary" height="5"><text width="30" height="5">[sum(partidas.a)] [COUNT(Partidas)] [PAGE]/[PAGES] [DATE] [[x]</text></band>)"),
                                       QStringLiteral("prueba.fr3"));
    EXPECT_EQ(t.description, QStringLiteral("d"));
    // An A4 page in landscape orientation has its sides swapped: 297 by 210 millimetres.
    EXPECT_EQ(t.page.size, QSizeF(297.0, 210.0));
    EXPECT_EQ(t.page.marginLeft, 5.0);
    EXPECT_EQ(t.page.marginBottom, 8.0);
    ASSERT_EQ(t.variables.size(), 1u);
    // Names are case-insensitive: the variable declared as "tipo" is held as "TIPO", and the
    // dataset "Partidas" is found by "partidas" and "PARTIDAS" alike.
    EXPECT_EQ(t.variables[0].name, QStringLiteral("TIPO"));
    ASSERT_NE(t.dataset(QStringLiteral("partidas")), nullptr);
    EXPECT_TRUE(t.dataset(QStringLiteral("PARTIDAS"))
                    ->sql.endsWith(QStringLiteral("select A FROM T WHERE X < :TIPO")));

    const Band *header = t.band(BandType::Header, QStringLiteral("PARTIDAS"));
    ASSERT_NE(header, nullptr);
    const TextElement &h = header->texts.at(0);
    EXPECT_EQ(h.rect, QRectF(1, 2, 30, 4));
    EXPECT_EQ(h.fontSize, 11.0);
    // "yes", "true" and "1" are all accepted as true flags.
    EXPECT_TRUE(h.bold && h.italic && h.frame && h.wrap);
    EXPECT_EQ(h.align, Align::Right);
    // "#,##0.000" means grouped thousands with exactly three decimals.
    EXPECT_TRUE(h.format.set && h.format.grouped);
    EXPECT_EQ(h.format.decimals, 3);

    const Band *detail = t.band(BandType::Detail, QStringLiteral("partidas"));
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->lines.size(), 1u);
    EXPECT_EQ(detail->lines[0].width, 0.5);
    const auto &segments = detail->texts.at(0).segments;
    // "[Partidas.A] de [TIPO]" gives three segments: the field A (stored without its dataset
    // prefix), the literal " de " and the variable TIPO.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].kind, Segment::Kind::Field);
    EXPECT_EQ(segments[0].field, QStringLiteral("A"));
    EXPECT_EQ(segments[1].text, QStringLiteral(" de "));
    EXPECT_EQ(segments[2].kind, Segment::Kind::Variable);

    const auto &summary = t.band(BandType::Summary)->texts.at(0).segments;
    std::vector<Segment::Kind> kinds;
    for (const Segment &s : summary)
        kinds.push_back(s.kind);
    using K = Segment::Kind;
    // Each bracketed item becomes its own kind, and the text between them becomes literals: " ", "
    // ", "/", " " and, last, " [x]".
    EXPECT_EQ(kinds, (std::vector<K>{K::Sum, K::Literal, K::Count, K::Literal, K::Page, K::Literal,
                                     K::Pages, K::Literal, K::Date, K::Literal}));
    // "[[" stands for a literal "[", so "[[x]" reads as the text "[x]" and joins the space before
    // it into one literal.
    EXPECT_EQ(summary.back().text, QStringLiteral(" [x]"));
}

TEST(ReportTemplate, RefusesWhatItCannotUseNamingTheLine)
{
    // Each case pairs a bad template with a fragment the error message is expected to contain.
    struct Case
    {
        const char *what;
        QByteArray xml;
        const char *message;
    } const cases[] = {
        {"not xml", "<report>", "no es válida"},
        {"wrong root", "<informe/>", "<report>"},
        {"empty", "", "<report>"},
        {"unknown element", wrap("<script>x</script>"), "<script>"},
        {"unknown attribute", wrap("<page size=\"A4\" color=\"red\"/>"), "color"},
        {"unknown page size", wrap("<page size=\"A3\"/>"), "A3"},
        {"margins fill the page", wrap("<page margin-left=\"120\" margin-right=\"120\"/>"),
         "márgenes"},
        {"bad variable name", wrap("<variable name=\"1X\" value=\"1\"/>"), "1X"},
        {"bad default", wrap("<variable name=\"X\" value=\"hola\"/>"), "hola"},
        {"dataset without sql", wrap("<dataset name=\"D\"/>"), "SQL"},
        {"dataset that writes", wrap("<dataset name=\"D\">DELETE FROM USUARIOS</dataset>"),
         "SELECT"},
        {"dataset that runs a block",
         wrap("<dataset name=\"D\">-- SELECT\nEXECUTE BLOCK AS BEGIN END</dataset>"), "SELECT"},
        {"repeated dataset",
         wrap("<dataset name=\"D\">SELECT 1 FROM RDB$DATABASE</dataset>"
              "<dataset name=\"d\">SELECT 1 FROM RDB$DATABASE</dataset>"),
         "repetido"},
        {"unknown band", wrap("<band type=\"grupo\" height=\"5\"/>"), "grupo"},
        {"detail without dataset", wrap("<band type=\"detail\" height=\"5\"/>"), "dataset"},
        {"title with dataset",
         wrap(
             "<dataset name=\"D\">SELECT 1 FROM RDB$DATABASE</dataset><band type=\"title\" dataset=\"D\" height=\"5\"/>"),
         "no lleva dataset"},
        {"undeclared dataset", wrap("<band type=\"detail\" dataset=\"D\" height=\"5\"/>"), "D"},
        {"repeated band",
         wrap("<band type=\"title\" height=\"5\"/><band type=\"title\" height=\"5\"/>"),
         "repetida"},
        {"missing height", wrap("<band type=\"title\"/>"), "height"},
        {"negative width",
         wrap("<band type=\"title\" height=\"5\"><text width=\"-1\" height=\"5\">x</text></band>"),
         "width"},
        {"unclosed bracket",
         wrap("<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\">[X</text></band>"),
         "]"},
        {"bad bracket",
         wrap(
             "<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\">[a b]</text></band>"),
         "[a b]"},
        {"field outside detail",
         wrap(
             "<dataset name=\"D\">SELECT 1 FROM RDB$DATABASE</dataset>"
             "<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\">[D.X]</text></band>"),
         "detalle"},
        {"field of another dataset",
         wrap(
             "<dataset name=\"D\">SELECT 1 FROM RDB$DATABASE</dataset><dataset name=\"E\">SELECT 1 FROM RDB$DATABASE</dataset>"
             "<band type=\"detail\" dataset=\"D\" height=\"5\"><text width=\"1\" height=\"5\">[E.X]</text></band>"),
         "E.X"},
        {"sum of an unknown dataset",
         wrap(
             "<band type=\"summary\" height=\"5\"><text width=\"1\" height=\"5\">[SUM(Z.X)]</text></band>"),
         "Z"},
        {"bad number format",
         wrap(
             "<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\" format=\"$0.00\">x</text></band>"),
         "$0.00"},
        {"nested element in text",
         wrap(
             "<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\">a<b>c</b></text></band>"),
         "no es válida"},
        {"bad flag",
         wrap(
             "<band type=\"title\" height=\"5\"><text width=\"1\" height=\"5\" bold=\"quizá\">x</text></band>"),
         "bold"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is run twice: once against its own fragment and once against the file name
        // given to parse, so both are expected in the error.
        test::expectReportError([&] { Template::parse(c.xml, QStringLiteral("mala.fr3")); },
                                QString::fromUtf8(c.message));
        test::expectReportError([&] { Template::parse(c.xml, QStringLiteral("mala.fr3")); },
                                QStringLiteral("mala.fr3"));
    }
}

TEST(ReportTemplate, NumberFormatsGiveTheDecimalsShownAndTheMost)
{
    struct Case
    {
        const char *format;
        bool grouped;
        int decimals;
        int maxDecimals;
    } const cases[] = {
        {"0", false, 0, 0},          {"0.00", false, 2, 2},  {"#,##0.00", true, 2, 2},
        {"#,##0.00###", true, 2, 5}, {"0.###", false, 0, 3}, {"#,##0.000", true, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const NumberFormat f = parseNumberFormat(QString::fromLatin1(c.format));
        EXPECT_TRUE(f.set);
        EXPECT_EQ(f.grouped, c.grouped);
        EXPECT_EQ(f.decimals, c.decimals);
        EXPECT_EQ(f.maxDecimals, c.maxDecimals);
    }
    // Refused: a point with no digits after it, a zero after a '#', '#' without grouping, nineteen
    // decimals, a trailing space and an empty format.
    for (const char *bad : {"0.", "0.0#0", "#0.00", "0.0000000000000000000", "#,##0.00 ", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseNumberFormat(QString::fromLatin1(bad)), ReportError);
    }
}

TEST(ReportTemplate, VariableExpressionsAreQuotedTextsOrNumbers)
{
    EXPECT_EQ(evaluateExpression(QStringLiteral("'O'")), Value(QStringLiteral("O")));
    EXPECT_EQ(evaluateExpression(QStringLiteral("''")), Value(QString()));
    // A quote inside a text is written twice, and blanks inside the quotes are kept as they are.
    EXPECT_EQ(evaluateExpression(QStringLiteral("'O''Brien'")), Value(QStringLiteral("O'Brien")));
    EXPECT_EQ(evaluateExpression(QStringLiteral("' dos  palabras '")),
              Value(QStringLiteral(" dos  palabras ")));
    EXPECT_EQ(evaluateExpression(QStringLiteral("12")), Value(12));
    // Blanks around a number are ignored; a number without a point is an integer, one with a point
    // a Decimal.
    EXPECT_EQ(evaluateExpression(QStringLiteral(" -7 ")), Value(-7));
    EXPECT_EQ(evaluateExpression(QStringLiteral("-3.50")),
              Value(Decimal::parse(QStringLiteral("-3.50"))));
    for (const char *bad :
         {"", "hola", "'abierta", "'a'b'", "1,5", "12abc", "1e5", "9999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(evaluateExpression(QString::fromUtf8(bad)), ReportError);
    }
    // textExpression is evaluateExpression's inverse for texts: it quotes the value and doubles
    // each quote inside it.
    EXPECT_EQ(textExpression(QStringLiteral("D'Angelo")), QStringLiteral("'D''Angelo'"));
    EXPECT_EQ(evaluateExpression(textExpression(QStringLiteral("D'Angelo"))),
              Value(QStringLiteral("D'Angelo")));

    Report r;
    r.loadFromData(wrap("<variable name=\"TIPO\" value=\"'O'\"/>"), QStringLiteral("v.fr3"));
    EXPECT_EQ(r.variable(QStringLiteral("tipo")), Value(QStringLiteral("O")));
    // A string given to setVariable is read as an expression, so "'R'" sets the text R; the lookup
    // is case-insensitive.
    r.setVariable(QStringLiteral("Tipo"), QStringLiteral("'R'"));
    EXPECT_EQ(r.variable(QStringLiteral("TIPO")), Value(QStringLiteral("R")));
    r.setVariable(QStringLiteral("FECHA"), QDate(2024, 2, 29));
    EXPECT_EQ(r.variable(QStringLiteral("FECHA")), Value(QDate(2024, 2, 29)));
    // A string that is not a valid expression throws and leaves the variable undeclared.
    EXPECT_THROW(r.setVariable(QStringLiteral("X"), QStringLiteral("sin comillas")), ReportError);
    EXPECT_FALSE(r.variable(QStringLiteral("X")).has_value());
}

TEST(ReportTemplate, LoadingReplacesWhatTheReportHeldAndReadsTheDescription)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("Bueno.fr3"));
    const QString bad = dir.filePath(QStringLiteral("Malo.fr3"));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(
        wrap("<description>Compras del periodo</description><variable name=\"A\" value=\"1\"/>"));
    g.close();
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("<report><nada/></report>");
    b.close();

    // The file has both the root's description attribute ("d") and a <description> element;
    // readDescription gives the element's text. A file it cannot use, or one that does not exist,
    // gives an empty string rather than an error.
    EXPECT_EQ(readDescription(good), QStringLiteral("Compras del periodo"));
    EXPECT_EQ(readDescription(bad), QString());
    EXPECT_EQ(readDescription(dir.filePath(QStringLiteral("NoExiste.fr3"))), QString());

    Report r;
    r.load(good);
    r.setVariable(QStringLiteral("B"), 2);
    EXPECT_TRUE(r.loaded());
    EXPECT_EQ(r.fileName(), good);
    // Loading again starts afresh: B, set after the first load, is gone, and A returns to the
    // file's value.
    r.load(good);
    EXPECT_FALSE(r.variable(QStringLiteral("B")).has_value());
    EXPECT_EQ(r.variable(QStringLiteral("A")), Value(1));
    EXPECT_THROW(r.load(bad), ReportError);
    // A failed load leaves the report unloaded, not still holding the previous file.
    EXPECT_FALSE(r.loaded());
    EXPECT_THROW(r.load(dir.filePath(QStringLiteral("NoExiste.fr3"))), ReportError);
}
