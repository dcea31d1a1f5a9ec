#include "db/Decimal.h"

#include <gtest/gtest.h>

using rq::Decimal;

TEST(Decimal, ParsesAndPrintsExactly)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"0", "0"}, {"12.50", "12.50"}, {"-0.05", "-0.05"}, {"+7", "7"},
        {"123456789012345.678901", "123456789012345.678901"}, {".5", "0.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Decimal::parse(QString::fromUtf8(c.in)).toString(), QString::fromUtf8(c.out));
    }
    Decimal d;
    for (const char *bad : {"", "-", "1.2.3", "1,5", "abc", "1e5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::tryParse(QString::fromUtf8(bad), &d));
    }
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case { const char *in; int scale; const char *out; };
    const Case cases[] = {
        {"12.345", 2, "12.35"}, {"-12.345", 2, "-12.35"}, {"12.344", 2, "12.34"},
        {"0.005", 2, "0.01"}, {"-0.005", 2, "-0.01"}, {"2.5", 0, "3"}, {"-2.5", 0, "-3"},
        {"1.2", 4, "1.2000"},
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
    EXPECT_EQ(Decimal::parse("10").divided(Decimal::parse("3"), 2).toString(), QStringLiteral("3.33"));
    EXPECT_EQ(Decimal::parse("-2").divided(Decimal::parse("3"), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_EQ(Decimal::parse("1.16").divided(Decimal::parse("0.01"), 0).toString(), QStringLiteral("116"));
    EXPECT_THROW((void)Decimal(1).divided(Decimal(), 2), std::domain_error);
    EXPECT_TRUE(Decimal::parse("1.10") == Decimal::parse("1.1"));
    EXPECT_LT(Decimal::parse("-1"), Decimal::parse("0.001"));
}
