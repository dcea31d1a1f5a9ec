/*
 * Checks the character-counting helpers. contarCaracteres counts a surrogate pair as one
 * character. recortarCaracteres cuts a text to a number of characters without splitting a pair.
 * citarEnMensaje turns input into a one-line quote of at most kLargoCita characters, followed by
 * an ellipsis when cut.
 */
#include "common/textos/LimiteTexto.h"

#include <gtest/gtest.h>

using namespace rq;

TEST(LimiteTextoTest, CutsWholeCharactersOnly)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // Nineteen x and one emoji make 20 characters but 21 UTF-16 units, so the limit is counted in
    // characters.
    const QString x19 = QString(19, u'x');
    struct Caso
    {
        const char *nombre;
        QString texto;
        // A maximum of 0 means no limit, as the 40000-character row shows.
        int maximo;
        QString esperado;
        int caracteres; // of the text given
    };
    const Caso casos[] = {
        {"fits", QStringLiteral("abc"), 20, QStringLiteral("abc"), 3},
        {"no limit", QString(40000, u'a'), 0, QString(40000, u'a'), 40000},
        {"cut plain", QString(25, u'a'), 20, QString(20, u'a'), 25},
        {"19 x and an emoji fit in 20", x19 + emoji, 20, x19 + emoji, 20},
        {"an emoji past the limit goes whole", QString(20, u'x') + emoji, 20, QString(20, u'x'),
         21},
        {"emoji at the edge is kept", x19 + emoji + QStringLiteral("y"), 20, x19 + emoji, 21},
        {"only emoji", emoji + emoji + emoji, 2, emoji + emoji, 3},
        {"accents are one character", QStringLiteral("ñáéíóú"), 3, QStringLiteral("ñáé"), 6},
        {"lone surrogate counts as one", QString(QChar(0xD83D)) + QStringLiteral("ab"), 2,
         QString(QChar(0xD83D)) + QStringLiteral("a"), 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(contarCaracteres(c.texto), c.caracteres);
        const QString cortado = recortarCaracteres(c.texto, c.maximo);
        EXPECT_EQ(cortado, c.esperado);
        // If the original text has a high surrogate at the last kept position, the cut stopped
        // between the two halves of a pair.
        if (!cortado.isEmpty() && c.texto.at(cortado.size() - 1).isHighSurrogate())
            ADD_FAILURE() << "a pair was split";
    }
}

// A message quotes at most a line of what it repeats, however long or many-lined the input.
TEST(LimiteTextoTest, UnaCitaEsDeUnRenglonComoMucho)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The single ellipsis character appended to a quote that was cut.
    const QString puntos = QString(QChar(0x2026));
    struct Caso
    {
        const char *nombre;
        QString texto;
        QString esperado;
    };
    const Caso casos[] = {
        {"short stays", QStringLiteral("HOJ-001"), QStringLiteral("HOJ-001")},
        {"empty", QString(), QString()},
        {"exactly the limit", QString(kLargoCita, u'a'), QString(kLargoCita, u'a')},
        {"one past the limit", QString(kLargoCita + 1, u'a'), QString(kLargoCita, u'a') + puntos},
        {"line breaks become blanks", QStringLiteral("a\r\nb\tc"), QStringLiteral("a  b c")},
        {"emoji counted whole", QString(kLargoCita + 5, u'x').replace(0, 1, emoji),
         emoji + QString(kLargoCita - 1, u'x') + puntos},
        {"emoji at the limit", [&] {
             // 200 emoji is more than kLargoCita, so the quote keeps exactly kLargoCita whole
             // emoji and adds the ellipsis.
             QString t;
             for (int i = 0; i < 200; ++i)
                 t += emoji;
             return t;
         }(),
         [&] {
             QString t;
             for (int i = 0; i < kLargoCita; ++i)
                 t += emoji;
             return t + QString(QChar(0x2026));
         }()},
        {"ten mebibytes", QString(10 * 1024 * 1024, u'z'), QString(kLargoCita, u'z') + puntos},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Carriage return, line feed and tab each become one blank, so "a\r\nb\tc" turns into "a
        // b c" before any cut.
        EXPECT_EQ(citarEnMensaje(c.texto), c.esperado);
    }
}
