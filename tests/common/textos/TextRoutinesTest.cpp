#include "common/textos/TextRoutines.h"

#include <gtest/gtest.h>

using namespace rq;

TEST(FormatearFolio, GivesTheNineCharacterForm)
{
    struct Case
    {
        const char *text;
        const char *folio;
    } const cases[] = {
        {"a12", "A00000012"},
        {"12", "000000012"},
        {"AB", "AB0000000"},
        {"ABCD1", ""},
        {"0", "000000000"},
        {"", "000000000"},
        {"abc123456", "ABC123456"},
        {"A12345678", "A12345678"},
        {"123456789", "123456789"},
        // Every non-digit counts toward the series, wherever it stands.
        {"1A2", "1000000A2"},
        // Longer than the field: leading zeros give way, other digits are never cut off.
        {"A0000000012", "A00000012"},
        {"1234567890", ""},
        {"A123456789", ""},
        {"ABC1234567", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString folio = FormatearFolio(QString::fromUtf8(c.text));
        EXPECT_EQ(folio, QString::fromUtf8(c.folio));
        EXPECT_TRUE(folio.isEmpty() || folio.size() == 9);
    }
}

TEST(ReemplazarTexto, ReplacesUntilNoOccurrenceIsLeft)
{
    struct Case
    {
        const char *replacement;
        const char *searched;
        const char *text;
        const char *result;
    } const cases[] = {
        {"", ";", "a;;b;", "ab"},
        {"", "ab", "aabb", ""},
        {"MAS", "+", "a+b+c", "aMASbMASc"},
        {"x", "", "abc", "abc"},
        {"", "\r", "uno\rdos\r", "unodos"},
        {"b", "aa", "aaaa", "bb"},
        {"a", "aa", "aaaa", "a"},
        // The replacement brings a new occurrence together with what precedes it.
        {"ba", "ab", "aab", "baa"},
        // A replacement that contains the searched text: each original occurrence once.
        {"xx", "x", "axbx", "axxbxx"},
        {"[ab]", "ab", "abab", "[ab][ab]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.searched << " -> " << c.replacement << " in " << c.text);
        EXPECT_EQ(ReemplazarTexto(QString::fromUtf8(c.replacement), QString::fromUtf8(c.searched),
                                  QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.result));
    }
}

TEST(ReemplazarTexto, ASelfFeedingRewriteEnds)
{
    // "ab" -> "bbaa" never contains "ab" but makes a new one after every round: the rounds stop
    // before the text outgrows 3 + (3 / 2 + 1) * 4 = 11 characters.
    EXPECT_EQ(ReemplazarTexto(QStringLiteral("bbaa"), QStringLiteral("ab"), QStringLiteral("aab")),
              QStringLiteral("bbbbaabaaaa"));
    // A cascade that keeps the length (a bubble sort) runs to its end.
    EXPECT_EQ(ReemplazarTexto(QStringLiteral("ba"), QStringLiteral("ab"), QStringLiteral("aaabbb")),
              QStringLiteral("bbbaaa"));
}
