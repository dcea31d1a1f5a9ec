/*
 * Checks the formats helpers against a changed default QLocale. Dates print and parse as
 * day/month/year whatever the locale. parseDate takes one-digit parts but refuses ISO text and
 * days that do not exist. dateShortMonth uses Spanish month abbreviations. Numbers always use a
 * point and group with commas only when asked, and parseNumber accepts a comma only as a thousands
 * separator. Each test sets the process-wide default locale and puts QLocale::c() back at its end.
 */
#include "db/Formats.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace rq;

TEST(Formats, DatesAreDayMonthYearWhateverTheLocale)
{
    // A US English default would put the month first; the expected 07/03/2026 shows the day first
    // anyway.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formats::date(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    EXPECT_EQ(formats::parseDate(QStringLiteral("7/3/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(formats::parseDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    EXPECT_FALSE(formats::parseDate(QStringLiteral("2026-03-07")).isValid());
    // 31 February gives an invalid QDate instead of rolling over into March.
    EXPECT_FALSE(formats::parseDate(QStringLiteral("31/02/2026")).isValid());
    EXPECT_EQ(formats::date(QDate()), QString());
    // The related-documents lists: the Spanish month abbreviation, whatever the locale.
    EXPECT_EQ(formats::dateShortMonth(QDate(2024, 3, 5)), QStringLiteral("05/mar/2024"));
    EXPECT_EQ(formats::dateShortMonth(QDate(2024, 1, 31)), QStringLiteral("31/ene/2024"));
    EXPECT_EQ(formats::dateShortMonth(QDate(2024, 12, 1)), QStringLiteral("01/dic/2024"));
    EXPECT_EQ(formats::dateShortMonth(QDate()), QString());
    QLocale::setDefault(QLocale::c());
}

TEST(Formats, NumbersUseAPointAndOptionalGrouping)
{
    // A Spanish default locale would write a decimal comma; the output still uses a point and no
    // grouping.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(formats::number(Decimal::parse("1234.5"), 2), QStringLiteral("1234.50"));
    EXPECT_EQ(formats::groupedNumber(Decimal::parse("1234567.891"), 2),
              QStringLiteral("1,234,567.89"));
    // -999.5 at scale 0 rounds away from zero to -1000 before grouping gives -1,000.
    EXPECT_EQ(formats::groupedNumber(Decimal::parse("-999.5"), 0), QStringLiteral("-1,000"));
    Decimal d;
    ASSERT_TRUE(formats::parseNumber(QStringLiteral("1,234.50"), &d));
    EXPECT_EQ(d.toString(), QStringLiteral("1234.50"));
    EXPECT_FALSE(formats::parseNumber(QStringLiteral("12,5.3x"), &d));
    QLocale::setDefault(QLocale::c());
}

// Every window and import reads typed and cell numbers here: a comma only groups thousands.
TEST(Formats, ParseNumberTakesCommasOnlyAsThousandsSeparators)
{
    struct Caso
    {
        const char *texto;
        const char *valor; // nullptr: refused
    };
    // Every comma must be followed by exactly three digits, and only before the point. The first
    // group is one to three digits and not a lone zero. Spaces are allowed only around the number.
    const Caso casos[] = {
        {"1250", "1250"},
        {" 1250.5 ", "1250.5"},
        {"-3", "-3"},
        {"+7.25", "7.25"},
        {".5", "0.5"},
        {"1,250.00", "1250.00"},
        {"1,250", "1250"},
        {"-12,345,678.9", "-12345678.9"},
        {"999,999", "999999"},
        {"1,5", nullptr},
        {"1,2,3", nullptr},
        {"1,25", nullptr},
        {"1,2500", nullptr},
        {"1234,567", nullptr},
        {"0,125", nullptr},
        {",125", nullptr},
        {"1,,250", nullptr},
        {"1,250,", nullptr},
        {"1.234,5", nullptr},
        {"1,234.5,6", nullptr},
        {"12,5.3x", nullptr},
        {"-,125", nullptr},
        {"1 250", nullptr},
        {"", nullptr},
        {",", nullptr},
        {"abc", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // Starting from 42 shows that a refused text leaves the output value as it was.
        Decimal d = Decimal::parse(QStringLiteral("42"));
        const bool leido = formats::parseNumber(QString::fromUtf8(c.texto), &d);
        if (c.valor) {
            ASSERT_TRUE(leido);
            EXPECT_EQ(d.toString(), QString::fromUtf8(c.valor));
        } else {
            EXPECT_FALSE(leido);
            EXPECT_EQ(d, Decimal(42)); // untouched
        }
    }
}
