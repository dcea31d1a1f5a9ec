#pragma once

#include "platform/report/ReportDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

// The one typeface reports are laid out and drawn in, read straight from its font file.
//
// Layout measures text with the font's own advance widths, with no kerning and no ligatures,
// and the renderer places every glyph where layout measured it. So a page is laid out the
// same without a display (a server, a test) as on screen, on paper and in a PDF, and what
// fits when laid out fits when drawn. Drawing glyph by glyph also keeps the PDF's text layer
// one character per glyph: no "ﬁ" ligature in place of "f" and "i", so searching the PDF for
// "Clasificación" finds it.
namespace rq::report {

// Room between a box's border and its text, left and right.
inline constexpr double kTextPaddingMillimetres = 0.8;
// The smallest size a number is shrunk to so that it fits its box; a number that does not fit
// even then prints as kOverflowMark.
inline constexpr double kMinimumNumberFontSize = 5.0; // points
inline const QString kOverflowMark = QStringLiteral("###");
inline const QString kEllipsis = QStringLiteral("\u2026");

// One face (regular or bold) of the report typeface. Italic is the same face drawn slanted:
// its widths are the upright ones.
class Typeface
{
public:
    // The faces built into the program. Loaded on first use; never null.
    static const Typeface &regular();
    static const Typeface &bold();
    static const Typeface &face(bool isBold) { return isBold ? bold() : regular(); }

    // Reads a TrueType font. Throws std::runtime_error when it is not one this reader knows.
    explicit Typeface(QByteArray fontData);

    const QByteArray &data() const { return m_data; }
    // The glyph of a character; 0 (the font's "missing" glyph) when the font has none.
    quint32 glyph(char32_t character) const;
    // Advance width of a glyph, in ems.
    double advance(quint32 glyph) const;
    // Above and below the baseline, and from one baseline to the next, in ems.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double lineSpacing() const { return m_ascent + m_descent + m_lineGap; }

    // The glyphs of a text, one per character (code point), and the text's width in ems.
    std::vector<quint32> glyphs(QStringView text) const;
    double width(QStringView text) const;

private:
    QByteArray m_data;
    double m_unitsPerEm = 2048;
    double m_ascent = 0.0;
    double m_descent = 0.0;
    double m_lineGap = 0.0;
    std::vector<quint16> m_advances; // font units, per glyph up to the last distinct one
    // Character ranges mapped to glyphs: [first, last] -> first glyph, or a glyph per character.
    struct Range
    {
        char32_t first;
        char32_t last;
        quint32 startGlyph;
        std::vector<quint16> glyphs; // when not a plain run
    };
    std::vector<Range> m_ranges;
};

// Points to millimetres.
inline double pointsToMillimetres(double points)
{
    return points / 72.0 * 25.4;
}

// Width of a line of text in millimetres at `fontSize` points.
double textWidth(QStringView text, double fontSize, bool bold);
// Distance between two baselines in millimetres at `fontSize` points.
double lineHeight(double fontSize, bool bold);

// A text made to fit `width` millimetres:
// - one line: line breaks and tabs become blanks, and a line wider than the box ends in "…"
//   at the last character that fits;
// - wrapped: broken into lines at blanks (a word wider than the box is broken where it has to
//   be) and at its own line breaks; when there are more than `maximumLines` lines (0: no
//   limit), the last one kept ends in "…".
std::vector<QString> singleLine(const QString &text, double width, double fontSize, bool bold);
std::vector<QString> wrapLines(const QString &text, double width, double fontSize, bool bold,
                               int maximumLines = 0);
// `line` cut so that it and "…" after it fit `width`.
QString elided(const QString &line, double width, double fontSize, bool bold);

// A number (or date) is never cut: the largest size from `fontSize` down to
// kMinimumNumberFontSize at which the text fits `width` on one line, or nothing when it does
// not fit even at that size (below a template's own size when that is smaller).
struct NumberFit
{
    bool fits = false;
    double fontSize = 0.0;
};
NumberFit fitNumber(const QString &text, double width, double fontSize, bool bold);

// Width inside a box, between its paddings.
inline double innerWidth(const QRectF &box)
{
    return std::max(0.0, box.width() - 2 * kTextPaddingMillimetres);
}

// Sets `text.lines` (and its font size, for a number) from `text.text` for the box as it
// stands: a number shrunk to fit or the overflow mark, a wrapped text in as many lines as the
// box holds (at least one), any other text on one line. False when a number did not fit.
bool fitText(PlacedText &text);

} // namespace rq::report
