/*
 * Writes a non-negative amount of up to 999,999,999,999.99 as upper-case words in Spanish (idioma
 * 1) or Catalan (idioma 2), then the cents as "NN/100 MN". The amount is rounded to cents and its
 * integer part is padded to 12 digits. integerInWords reads those digits one at a time and picks
 * each word from the language's table through Words. When genero is 1, Words first rewrites the
 * feminine entries as masculine. Bad arguments, negative amounts and amounts that are too large
 * return kErrorEnArgumentos.
 */
#include "common/textos/AmountInWords.h"

#include <array>

namespace rq {
namespace {

using Row = std::array<const char *, 10>;
using Table = std::array<Row, 6>;

// Six rows of ten entries; entry numbers below are 1-based as the rows are read aloud:
// row 0 units (entry 10: the short "UN"), row 1 eleven to nineteen, row 2 tens (entry 10: the
// joined twenty), rows 3 and 4 feminine and masculine hundreds (entry 10: the hundred before
// more digits), row 5 scale words and joints.
constexpr Table kSpanish{{
    {"UNA ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE ", "UN "},
    {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ", "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ",
     "DIECINUEVE ", ""},
    {"DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ",
     "NOVENTA ", "VEINTI"},
    {"CIEN ", "DOSCIENTAS ", "TRESCIENTAS ", "CUATROCIENTAS ", "QUINIENTAS ", "SEISCIENTAS ",
     "SETECIENTAS ", "OCHOCIENTAS ", "NOVECIENTAS ", "CIENTO "},
    {"CIEN ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ", "SEISCIENTOS ",
     "SETECIENTOS ", "OCHOCIENTOS ", "NOVECIENTOS ", "CIENTO "},
    {"MIL ", "MILLON ", "MILLONES ", "CERO ", "Y ", "UNO ", "DOS ", "CON ", "", ""},
}};

// Laid out like kSpanish, but with hyphenated hundreds and "-" as the joint between tens and
// units.
constexpr Table kCatalan{{
    {"UNA ", "DUES ", "TRES ", "QUATRE ", "CINC ", "SIS ", "SET ", "VUIT ", "NOU ", "UN "},
    {"ONZE ", "DOTZE ", "TRETZE ", "CATORZE ", "QUINZE ", "SETZE ", "DISSET ", "DIVUIT ", "DINOU ",
     ""},
    {"DEU ", "VINT ", "TRENTA ", "QUARANTA ", "CINQUANTA ", "SEIXANTA ", "SETANTA ", "VUITANTA ",
     "NORANTA ", "VINT-I-"},
    {"CENT ", "DOS-CENTES ", "TRES-CENTES ", "QUATRE-CENTES ", "CINC-CENTES ", "SIS-CENTES ",
     "SET-CENTES ", "VUIT-CENTES ", "NOU-CENTES ", "CENT "},
    {"CENT ", "DOS-CENTS ", "TRES-CENTS ", "QUATRE-CENTS ", "CINC-CENTS ", "SIS-CENTS ",
     "SET-CENTS ", "VUIT-CENTS ", "NOU-CENTS ", "CENT "},
    {"MIL ", "MILIO ", "MILIONS ", "ZERO ", "-", "UN ", "DOS ", "AMB ", "", ""},
}};

// Scaled by 10,000: 999,999,999,999.99.
constexpr __int128 kMaximumScaled = static_cast<__int128>(9'999'999'999'999'900LL);

// Gives each table entry a name. The table is copied, so the gender change leaves the shared
// constants untouched.
class Words
{
public:
    Words(const Table &table, int genero)
        : m_table(table)
    {
        // Any genero other than 1 (only 2 gets this far) keeps the feminine "UNA", "DOS" and
        // feminine hundreds.
        if (genero == 1) {
            // Masculine: "UNO"/"DOS" for the units and masculine hundreds everywhere.
            m_table[0][0] = m_table[5][5];
            m_table[0][1] = m_table[5][6];
            m_table[3] = m_table[4];
        }
    }
    QString entry(int row, int number) const
    {
        // number is 1-based, so entry(0, 10) reads index 9.
        return QString::fromLatin1(
            m_table[static_cast<size_t>(row)][static_cast<size_t>(number - 1)]);
    }
    QString units(int d) const { return entry(0, d); }
    QString shortOne() const { return entry(0, 10); }
    QString teens(int d) const { return entry(1, d); }
    QString tens(int d) const { return entry(2, d); }
    QString twentyJoined() const { return entry(2, 10); }
    QString hundreds(int row, int d) const { return entry(row, d); }
    QString hundredBeforeMore(int row) const { return entry(row, 10); }
    QString thousand() const { return entry(5, 1); }
    QString million() const { return entry(5, 2); }
    QString millions() const { return entry(5, 3); }
    QString zero() const { return entry(5, 4); }
    QString tensJoint() const { return entry(5, 5); }

private:
    Table m_table;
};

// Traced on 1,021: the digits are "000000001021" and the first nonzero position is 9. Its group
// "001" writes only "MIL ", position 11 writes "VEINTI", and position 12 writes the unit word. The
// result is "MIL VEINTIUNA " (feminine).
QString integerInWords(const Words &words, const QString &digits)
{
    // digits: exactly 12, positions 1..12 as thousands of millions, millions, thousands, units.
    auto digit = [&](int position) { return digits[position - 1].digitValue(); };
    auto group = [&](int lastPosition) { return digits.mid(lastPosition - 3, 3); };

    QString out;
    int first = 1;
    // Leading zeros are skipped, so empty groups before the first digit write no scale word. With
    // all zeros, out stays empty and gets the zero word.
    while (first <= 12 && digit(first) == 0)
        ++first;
    for (int position = first; position <= 12; ++position) {
        const int place = (position - 1) % 3; // 0 hundreds, 1 tens, 2 units
        if (place == 0) {
            const int h = digit(position);
            if (h == 0)
                continue;
            // Positions 1 and 4 are the hundreds that count millions, so they always take
            // masculine hundreds. Positions 7 and 10 take row 3, which is feminine unless genero
            // is 1.
            const int row = position <= 4 ? 4 : 3;
            // A hundred followed by more digits uses the long form: 100 gives "CIEN " and 101
            // gives "CIENTO UNA ".
            if (h == 1 && digits.mid(position, 2) != QLatin1String("00"))
                out += words.hundredBeforeMore(row);
            else
                out += words.hundreds(row, h);
        } else if (place == 1) {
            const int t = digit(position);
            const int u = digit(position + 1);
            if (t == 0)
                continue;
            if (u == 0)
                out += words.tens(t);
            else if (t == 1)
                out += words.teens(u);
            else if (t == 2)
                out += words.twentyJoined();
            else
                out += words.tens(t) + words.tensJoint();
        } else {
            const int u = digit(position);
            const int t = digit(position - 1);
            const QString ownGroup = group(position);
            // A lone 1 before the thousand word writes nothing, so 1,000 reads "MIL" and not "UNA
            // MIL".
            const bool loneThousand =
                (position == 3 || position == 9) && ownGroup == QLatin1String("001");
            if (u != 0 && t != 1 && !loneThousand)
                out += (u == 1 && (position == 3 || position == 6)) ? words.shortOne()
                                                                    : words.units(u);
            if ((position == 3 || position == 9) && ownGroup != QLatin1String("000"))
                out += words.thousand();
            else if (position == 6)
                out +=
                    digits.left(6) == QLatin1String("000001") ? words.million() : words.millions();
        }
    }
    if (out.isEmpty())
        out = words.zero();
    return out;
}

} // namespace

QString ImporteConLetra(int idioma, int genero, const Decimal &importe)
{
    if ((idioma != 1 && idioma != 2) || (genero != 1 && genero != 2))
        return kErrorEnArgumentos;
    // The amount is checked at four decimals, the scale that kMaximumScaled uses.
    const Decimal amount = importe.rounded(4);
    if (amount.isNegative() || amount.mantissa() > kMaximumScaled)
        return kErrorEnArgumentos;

    // The mantissa at two decimals is the amount in cents: 1234.567 rounds to 123457, giving
    // integer part 1234 and 57 cents.
    const __int128 inCents = amount.rounded(2).mantissa();
    const qint64 integerPart = static_cast<qint64>(inCents / 100);
    const int cents = static_cast<int>(inCents % 100);

    const Words words(idioma == 1 ? kSpanish : kCatalan, genero);
    QString text = integerInWords(words, QString::number(integerPart).rightJustified(12, u'0'));
    text += QStringLiteral(" PESOS ");
    text += cents != 0 ? QString::number(cents) + QStringLiteral("/100 MN")
                       : QStringLiteral("00/100 MN");
    if (idioma == 2) {
        // The Catalan joint "-" binds the tens to the unit that follows.
        while (text.contains(QStringLiteral(" -")))
            text.replace(QStringLiteral(" -"), QStringLiteral("-"));
    }
    return text.trimmed();
}

} // namespace rq
