/*
 * Checks rq::Decimal, an exact decimal type. Text is parsed to a value and printed back without
 * loss. Rounding to a given scale sends ties away from zero. Sums, products and quotients are
 * exact, and a quotient is rounded at the scale the caller chooses. Values beyond what the 128-bit
 * mantissa can carry are refused or throw std::overflow_error instead of wrapping. Decimal::parse
 * is used on text known to be good; tryParse reports bad text by returning false.
 */
#include "db/Decimal.h"

#include <functional>
#include <gtest/gtest.h>

using rq::Decimal;

// toString keeps the scale the text was given (12.50 stays 12.50), drops a leading plus sign and
// puts a zero before a bare point.
TEST(Decimal, ParsesAndPrintsExactly)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"0", "0"},
        {"12.50", "12.50"},
        {"-0.05", "-0.05"},
        {"+7", "7"},
        {"123456789012345.678901", "123456789012345.678901"},
        {".5", "0.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.in)).toString(), QString::fromUtf8(c.out));
    }
    Decimal d;
    // Empty text, a lone sign, a second point, a comma, letters and an exponent each make tryParse
    // return false.
    for (const char *bad : {"", "-", "1.2.3", "1,5", "abc", "1e5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::tryParse(QString::fromUtf8(bad), &d));
    }
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *in;
        int scale;
        const char *out;
    };
    // Ties round away from zero on both signs: 0.005 gives 0.01 and -0.005 gives -0.01. A larger
    // scale pads with zeros, so 1.2 at scale 4 prints 1.2000.
    const Case cases[] = {
        {"12.345", 2, "12.35"}, {"-12.345", 2, "-12.35"}, {"12.344", 2, "12.34"},
        {"0.005", 2, "0.01"},   {"-0.005", 2, "-0.01"},   {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},      {"1.2", 4, "1.2000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.in)).rounded(c.scale).toString(),
                  QString::fromUtf8(c.out));
    }
}

TEST(Decimal, ArithmeticIsExact)
{
    // 0.1 + 0.2 is exactly 0.3, unlike binary floating point.
    EXPECT_EQ(Decimal::parse("0.1") + Decimal::parse("0.2"), Decimal::parse("0.3"));
    EXPECT_EQ((Decimal::parse("19.99") * Decimal::parse("3")).toString(), QStringLiteral("59.97"));
    EXPECT_EQ((Decimal::parse("1.5") * Decimal::parse("-2.25")).toString(),
              QStringLiteral("-3.375"));
    // divided takes the scale of its result and rounds the same way: 10/3 at scale 2 is 3.33, and
    // -2/3 is -0.67 because the third digit, 6, rounds the magnitude up.
    EXPECT_EQ(Decimal::parse("10").divided(Decimal::parse("3"), 2).toString(),
              QStringLiteral("3.33"));
    EXPECT_EQ(Decimal::parse("-2").divided(Decimal::parse("3"), 2).toString(),
              QStringLiteral("-0.67"));
    EXPECT_EQ(Decimal::parse("1.16").divided(Decimal::parse("0.01"), 0).toString(),
              QStringLiteral("116"));
    // Dividing by a default-constructed Decimal throws std::domain_error instead of giving a
    // value.
    EXPECT_THROW((void)Decimal(1).divided(Decimal(), 2), std::domain_error);
    // Equality compares values, not scales: 1.10 equals 1.1.
    EXPECT_TRUE(Decimal::parse("1.10") == Decimal::parse("1.1"));
    EXPECT_LT(Decimal::parse("-1"), Decimal::parse("0.001"));
}

TEST(Decimal, DigitsPastTheCarriedPrecisionAreRounded)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // Eighteen fractional digits are carried, and the rest rounds half away from zero. 0.…785 ends
    // in 679, a value under half a unit becomes zero but keeps its eighteen places, and
    // 0.9999999999999999999 carries to 1.
    const Case cases[] = {
        {"0.1234567890123456785", "0.123456789012345679"},
        {"0.1234567890123456784999", "0.123456789012345678"},
        {"-0.0000000000000000005", "-0.000000000000000001"},
        {"0.0000000000000000004", "0.000000000000000000"},
        {"0.9999999999999999999", "1.000000000000000000"},
        {"-2.0000000000000000009", "-2.000000000000000001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.in)).toString(), QString::fromUtf8(c.out));
    }
}

TEST(Decimal, ValuesBeyondTheRangeAreRefusedNotWrapped)
{
    Decimal d;
    // 2^126 is the largest mantissa carried; one more digit would wrap a 128-bit integer.
    const QString limit = QStringLiteral("85070591730234615865843651857942052864");
    ASSERT_TRUE(Decimal::tryParse(limit, &d));
    EXPECT_EQ(d.toString(), limit);
    // An extra digit, one unit more, or a fraction that needs more mantissa digits each pass the
    // 2^126 limit.
    for (const QString &bad :
         {limit + u'0', QStringLiteral("85070591730234615865843651857942052865"),
          QStringLiteral("99999999999999999999999999999999999999999"),
          QStringLiteral("85070591730234615865843651857942052864.5")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(Decimal::tryParse(bad, &d));
    }

    // 2^100 at scale 0 is far enough from the limit that each operation below crosses it: 2^200,
    // 2^130, 2^100·10^18, and 2^100·10^21 for the quotient.
    const Decimal big = Decimal::fromMantissa(static_cast<__int128>(1) << 100, 0);
    struct Case
    {
        const char *what;
        std::function<Decimal()> f;
    };
    const Case cases[] = {
        // 2^200 wraps to 0 in 128 bits: a product checked only afterwards passes as zero.
        {"product", [&] { return big * big; }},
        {"product of negatives", [&] { return (-big) * big; }},
        {"product past the range", [&] { return big * Decimal(1 << 30); }},
        {"padding to more digits", [&] { return big.rounded(18); }},
        {"quotient", [&] { return big.divided(Decimal::parse("0.001"), 18); }},
        {"sum",
         [&] {
             // 2^126 plus 2^126 is 2^127, beyond the largest carried mantissa.
             return Decimal::fromMantissa(static_cast<__int128>(1) << 126, 0) +
                    Decimal::fromMantissa(static_cast<__int128>(1) << 126, 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW((void)c.f(), std::overflow_error);
    }
    // Within the range the product stays exact.
    EXPECT_EQ((Decimal::fromMantissa(static_cast<__int128>(1) << 62, 0) * Decimal(4)).toString(),
              QStringLiteral("18446744073709551616"));
}
