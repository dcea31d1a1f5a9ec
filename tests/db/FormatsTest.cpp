#include "db/Formats.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace rq;

TEST(Formats, DatesAreDayMonthYearWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formats::date(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    EXPECT_EQ(formats::parseDate(QStringLiteral("7/3/2026")), QDate(2026, 3, 7));
    EXPECT_EQ(formats::parseDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    EXPECT_FALSE(formats::parseDate(QStringLiteral("2026-03-07")).isValid());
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
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(formats::number(Decimal::parse("1234.5"), 2), QStringLiteral("1234.50"));
    EXPECT_EQ(formats::groupedNumber(Decimal::parse("1234567.891"), 2),
              QStringLiteral("1,234,567.89"));
    EXPECT_EQ(formats::groupedNumber(Decimal::parse("-999.5"), 0), QStringLiteral("-1,000"));
    Decimal d;
    ASSERT_TRUE(formats::parseNumber(QStringLiteral("1,234.50"), &d));
    EXPECT_EQ(d.toString(), QStringLiteral("1234.50"));
    EXPECT_FALSE(formats::parseNumber(QStringLiteral("12,5.3x"), &d));
    QLocale::setDefault(QLocale::c());
}
