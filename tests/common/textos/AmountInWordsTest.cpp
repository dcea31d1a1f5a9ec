/*
 * Checks ImporteConLetra, which spells an amount in capitals from a language code, a gender code
 * and a Decimal. Each table row is one call compared with its expected text: the first test covers
 * word forms, the second rounding to cents, and the third the arguments that return
 * kErrorEnArgumentos. Expected texts keep two blanks before PESOS. Cents are written as their
 * number over 100, with 00 only when there are none (0.05 gives 5/100).
 */
#include "common/textos/AmountInWords.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// One call and its expected text; words is left empty where the call must return the error text
// instead.
struct Case
{
    // 1 gives Spanish and 2 gives Catalan; 0 and 3 are refused.
    int idioma;
    // 1 is masculine and 2 is feminine; 3 is refused.
    int genero;
    const char *amount;
    const char *words;
};

Decimal amount(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

} // namespace

TEST(ImporteConLetra, WritesTheAmountsOfPrintedDocuments)
{
    const Case cases[] = {
        {1, 1, "0", "CERO  PESOS 00/100 MN"},
        {1, 1, "0.05", "CERO  PESOS 5/100 MN"},
        {1, 1, "1", "UNO  PESOS 00/100 MN"},
        {1, 1, "21", "VEINTIUNO  PESOS 00/100 MN"},
        {1, 1, "100", "CIEN  PESOS 00/100 MN"},
        {1, 1, "101", "CIENTO UNO  PESOS 00/100 MN"},
        {1, 1, "1500.25", "MIL QUINIENTOS  PESOS 25/100 MN"},
        {1, 1, "21000", "VEINTIUNO MIL  PESOS 00/100 MN"},
        {1, 1, "1000000", "UN MILLON  PESOS 00/100 MN"},
        {1, 1, "1001001", "UN MILLON MIL UNO  PESOS 00/100 MN"},
        {1, 1, "2000000.50", "DOS MILLONES  PESOS 50/100 MN"},
        {1, 1, "5000000000", "CINCO MIL MILLONES  PESOS 00/100 MN"},
        {1, 1, "1234567.89",
         "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE  PESOS 89/100 MN"},
        // Tens, teens and hundreds in every group.
        {1, 1, "15", "QUINCE  PESOS 00/100 MN"},
        {1, 1, "10", "DIEZ  PESOS 00/100 MN"},
        {1, 1, "99", "NOVENTA Y NUEVE  PESOS 00/100 MN"},
        {1, 1, "1000", "MIL  PESOS 00/100 MN"},
        {1, 1, "100000", "CIEN MIL  PESOS 00/100 MN"},
        {1, 1, "1000000000", "MIL MILLONES  PESOS 00/100 MN"},
        {1, 1, "21000000", "VEINTIUN MILLONES  PESOS 00/100 MN"},
        {1, 1, "999999999999.99",
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA "
         "Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE  PESOS 99/100 MN"},
        // Feminine: units and the hundreds of thousands and units; millions stay masculine.
        {1, 2, "1", "UNA  PESOS 00/100 MN"},
        {1, 2, "201", "DOSCIENTAS UNA  PESOS 00/100 MN"},
        {1, 2, "200000000", "DOSCIENTOS MILLONES  PESOS 00/100 MN"},
        // Catalan: the joint binds tens and units; the currency words stay Spanish.
        {2, 1, "0", "ZERO  PESOS 00/100 MN"},
        {2, 1, "34", "TRENTA-QUATRE  PESOS 00/100 MN"},
        {2, 1, "22", "VINT-I-DOS  PESOS 00/100 MN"},
        {2, 1, "1", "UN  PESOS 00/100 MN"},
        {2, 2, "2", "DUES  PESOS 00/100 MN"},
        {2, 1, "300", "TRES-CENTS  PESOS 00/100 MN"},
        {2, 1, "2000000", "DOS MILIONS  PESOS 00/100 MN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.idioma << "/" << c.genero << " " << c.amount);
        EXPECT_EQ(ImporteConLetra(c.idioma, c.genero, amount(c.amount)),
                  QString::fromUtf8(c.words));
    }
}

TEST(ImporteConLetra, RoundsToFourDecimalsThenCentsHalfUpCarryingAWholePeso)
{
    // Four-decimal rounding comes first, so 0.12495 becomes 0.1250 and then 13 cents, while 0.1249
    // gives 12; 1.995 and 99.999 carry their cents into a whole peso.
    const Case cases[] = {
        {1, 1, "0.125", "CERO  PESOS 13/100 MN"},   {1, 1, "0.1249", "CERO  PESOS 12/100 MN"},
        {1, 1, "0.12495", "CERO  PESOS 13/100 MN"}, // 0.1250 at four decimals
        {1, 1, "1.995", "DOS  PESOS 00/100 MN"},    {1, 1, "99.999", "CIEN  PESOS 00/100 MN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ImporteConLetra(c.idioma, c.genero, amount(c.amount)),
                  QString::fromUtf8(c.words));
    }
}

TEST(ImporteConLetra, ReturnsTheErrorTextForArgumentsOutOfRange)
{
    // These are out of range: a negative amount, a trillion or more, 999999999999.9999 (whose
    // cents would round up to a trillion), and any language or gender outside 1 and 2.
    const Case cases[] = {
        {1, 1, "-0.01", ""},
        {1, 1, "999999999999.9999", ""},
        {1, 1, "1000000000000", ""},
        {3, 1, "10", ""},
        {0, 1, "10", ""},
        {1, 3, "10", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.idioma << "/" << c.genero << " " << c.amount);
        EXPECT_EQ(ImporteConLetra(c.idioma, c.genero, amount(c.amount)), kErrorEnArgumentos);
    }
    // The constant is checked as well, so the rows above cannot pass just because both sides
    // changed together.
    EXPECT_EQ(kErrorEnArgumentos, QStringLiteral("ERROR EN ARGUMENTOS"));
}
