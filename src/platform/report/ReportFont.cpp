/*
 * Turns a TrueType font built into the program into the measurements report layout needs, and fits
 * texts into boxes with them. The Typeface constructor parses the font's tables into em-based
 * metrics and a sorted list of character ranges. Each face is parsed once, on first use. textWidth
 * and lineHeight convert those ems to millimetres at a point size. singleLine, wrapLines, elided
 * and fitNumber measure candidate strings against a width with them, and fitText picks among them
 * by a PlacedText's flags. Every parsing failure throws std::runtime_error.
 */
#include "platform/report/ReportFont.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rq::report {
namespace {

// Built into the program from the system's DejaVu fonts (see src/platform/CMakeLists.txt).
const QString kRegularResource = QStringLiteral(":/rq/report/fonts/DejaVuSans.ttf");
const QString kBoldResource = QStringLiteral(":/rq/report/fonts/DejaVuSans-Bold.ttf");

// Both a malformed font and a missing resource end here, so callers see one exception type,
// prefixed "report font: ".
[[noreturn]] void malformed(const char *what)
{
    throw std::runtime_error(std::string("report font: ") + what);
}

// Big-endian reads, checked against the end of the data.
class Reader
{
public:
    // Holds a reference, not a copy: the data must outlive the reader, as m_data does inside the
    // constructor.
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {}

    // Every read checks its bounds first, so a bad offset in the font throws instead of reading
    // past the data.
    quint32 u8(qsizetype at) const
    {
        need(at, 1);
        return static_cast<quint8>(m_data[at]);
    }
    // Big-endian: the bytes 0x08 0x00 read as 2048.
    quint32 u16(qsizetype at) const { return (u8(at) << 8) | u8(at + 1); }
    // Reinterprets the 16 bits as signed: 0xFFF6 reads as -10.
    qint32 s16(qsizetype at) const { return static_cast<qint16>(u16(at)); }
    quint32 u32(qsizetype at) const { return (u16(at) << 16) | u16(at + 2); }

    void need(qsizetype at, qsizetype length) const
    {
        if (at < 0 || length < 0 || at + length > m_data.size())
            malformed("a table runs past the end of the file");
    }

private:
    const QByteArray &m_data;
};

QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        malformed("the built-in font is missing");
    return file.readAll();
}

// Characters that never print as themselves on one line of a report.
QString blanksForBreaks(const QString &text)
{
    // "\r\n" is replaced first so that it becomes one blank, not two: "a\r\nb" gives "a b".
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : out)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return out;
}

// One em at 9 points is 9 / 72 × 25.4 = 3.175 mm.
double millimetres(double ems, double fontSize)
{
    return ems * pointsToMillimetres(fontSize);
}

// Whether `text` fits `width`; a hair of tolerance for the rounding of the sums.
bool fitsWidth(QStringView text, double width, double fontSize, bool bold)
{
    return textWidth(text, fontSize, bold) <= width + 1e-6;
}

// The longest start of `word` (at least one character, never half a surrogate pair) that
// fits `width`.
qsizetype fittingPrefix(const QString &word, double width, double fontSize, bool bold)
{
    // Steps one code point at a time. When not even the first character fits, one is still
    // returned, so wrapLines always makes progress. The word must not be empty.
    qsizetype fit = 0;
    for (qsizetype i = 0; i < word.size();) {
        const qsizetype next = i + (word[i].isHighSurrogate() && i + 1 < word.size() ? 2 : 1);
        if (!fitsWidth(QStringView(word).left(next), width, fontSize, bold))
            break;
        fit = next;
        i = next;
    }
    if (fit == 0)
        fit = word[0].isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return fit;
}

} // namespace

Typeface::Typeface(QByteArray fontData)
    : m_data(std::move(fontData))
{
    // numTables sits at offset 4. Table records start at 12 and are 16 bytes each, with the
    // table's offset at +8. When a tag repeats, the last record wins.
    const Reader r(m_data);
    const quint32 numTables = r.u16(4);
    qsizetype head = -1, hhea = -1, hmtx = -1, cmap = -1, maxp = -1;
    for (quint32 i = 0; i < numTables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        r.need(record, 16);
        const QByteArray tag = m_data.mid(record, 4);
        const qsizetype offset = r.u32(record + 8);
        if (tag == "head")
            head = offset;
        else if (tag == "hhea")
            hhea = offset;
        else if (tag == "hmtx")
            hmtx = offset;
        else if (tag == "cmap")
            cmap = offset;
        else if (tag == "maxp")
            maxp = offset;
    }
    if (head < 0 || hhea < 0 || hmtx < 0 || cmap < 0 || maxp < 0)
        malformed("not a TrueType font");

    // Metrics are kept in ems. The descender is stored negative and negated here into a positive
    // distance. With 2048 units per em, an ascender of 1901 gives about 0.928 em.
    m_unitsPerEm = r.u16(head + 18);
    if (m_unitsPerEm <= 0)
        malformed("no units per em");
    m_ascent = r.s16(hhea + 4) / m_unitsPerEm;
    m_descent = -r.s16(hhea + 6) / m_unitsPerEm;
    m_lineGap = r.s16(hhea + 8) / m_unitsPerEm;
    // Glyphs beyond numberOfHMetrics have no entry of their own; advance() gives them the last
    // one. Each hmtx record is 4 bytes, with the advance first.
    const quint32 metrics = r.u16(hhea + 34);
    const quint32 glyphCount = r.u16(maxp + 4);
    if (metrics == 0 || metrics > glyphCount)
        malformed("bad horizontal metrics");
    m_advances.resize(metrics);
    for (quint32 g = 0; g < metrics; ++g)
        m_advances[g] = static_cast<quint16>(r.u16(hmtx + 4 * qsizetype(g)));

    // The Unicode character map: the full one (format 12) when there is one, else the basic
    // plane's (format 4).
    const quint32 subtables = r.u16(cmap + 2);
    qsizetype full = -1, basic = -1;
    for (quint32 i = 0; i < subtables; ++i) {
        const qsizetype record = cmap + 4 + 8 * qsizetype(i);
        const quint32 platform = r.u16(record);
        const quint32 encoding = r.u16(record + 2);
        const qsizetype at = cmap + r.u32(record + 4);
        // Platform 0, and platform 3 with encoding 1 (basic plane) or 10 (full), are Unicode maps.
        // The first subtable of each format wins.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode)
            continue;
        const quint32 format = r.u16(at);
        if (format == 12 && full < 0)
            full = at;
        else if (format == 4 && basic < 0)
            basic = at;
    }
    if (full >= 0) {
        // Format 12 groups are 12 bytes each: first character, last character, first glyph. The
        // whole block is bounds-checked in one call. An empty glyphs vector marks a plain run.
        const quint32 groups = r.u32(full + 12);
        r.need(full + 16, qsizetype(groups) * 12);
        for (quint32 i = 0; i < groups; ++i) {
            const qsizetype g = full + 16 + 12 * qsizetype(i);
            m_ranges.push_back({r.u32(g), r.u32(g + 4), r.u32(g + 8), {}});
        }
    } else if (basic >= 0) {
        // Format 4 layout: segCountX2 at +6, end codes from +14, a 2-byte pad, then the start
        // codes, deltas and range offsets. The final 0xFFFF segment is skipped.
        const quint32 segments = r.u16(basic + 6) / 2;
        const qsizetype ends = basic + 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype rangeOffsets = deltas + 2 * segments;
        for (quint32 i = 0; i < segments; ++i) {
            const quint32 first = r.u16(starts + 2 * i);
            const quint32 last = r.u16(ends + 2 * i);
            const quint32 delta = r.u16(deltas + 2 * i);
            const quint32 rangeOffset = r.u16(rangeOffsets + 2 * i);
            if (first > last || first == 0xFFFF)
                continue;
            Range range{first, last, 0, {}};
            range.glyphs.reserve(last - first + 1);
            for (quint32 c = first; c <= last; ++c) {
                quint32 g = 0;
                if (rangeOffset == 0) {
                    // Delta arithmetic wraps at 65536: a delta of 0xFFFD maps character 0x41 to
                    // glyph 0x3E.
                    g = (c + delta) & 0xFFFF;
                } else {
                    // A range offset counts from its own position in the array, hence the address
                    // is built from the offset's own slot. Glyph 0 stays 0 (missing) and takes no
                    // delta.
                    const quint32 at = rangeOffsets + 2 * i + rangeOffset + 2 * (c - first);
                    g = r.u16(at);
                    if (g != 0)
                        g = (g + delta) & 0xFFFF;
                }
                range.glyphs.push_back(static_cast<quint16>(g));
            }
            m_ranges.push_back(std::move(range));
        }
    } else {
        malformed("no Unicode character map");
    }
    // Sorting by first character lets glyph() find a range by binary search.
    std::sort(m_ranges.begin(), m_ranges.end(),
              [](const Range &a, const Range &b) { return a.first < b.first; });
}

const Typeface &Typeface::regular()
{
    // A function-local static is parsed on the first call only. If that call throws, the next call
    // tries again.
    static const Typeface face(resource(kRegularResource));
    return face;
}

const Typeface &Typeface::bold()
{
    static const Typeface face(resource(kBoldResource));
    return face;
}

quint32 Typeface::glyph(char32_t character) const
{
    // upper_bound finds the first range starting after the character, so only the range before it
    // can hold it. With ranges [0x20, 0x7E] and [0xA0, 0x17F], 0x90 lands in the first range,
    // exceeds 0x7E and yields 0.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), character,
                               [](char32_t c, const Range &range) { return c < range.first; });
    if (it == m_ranges.begin())
        return 0;
    --it;
    if (character > it->last)
        return 0;
    const quint32 index = character - it->first;
    return it->glyphs.empty() ? it->startGlyph + index : it->glyphs[index];
}

double Typeface::advance(quint32 glyph) const
{
    // The constructor guarantees at least one advance, so the clamp to the last entry never
    // indexes an empty vector.
    const size_t i = std::min<size_t>(glyph, m_advances.size() - 1);
    return m_advances[i] / m_unitsPerEm;
}

std::vector<quint32> Typeface::glyphs(QStringView text) const
{
    std::vector<quint32> out;
    out.reserve(static_cast<size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the basic plane counts as one glyph and
    // one advance.
    for (char32_t c : text.toUcs4())
        out.push_back(glyph(c));
    return out;
}

double Typeface::width(QStringView text) const
{
    double sum = 0.0;
    for (char32_t c : text.toUcs4())
        sum += advance(glyph(c));
    return sum;
}

double textWidth(QStringView text, double fontSize, bool bold)
{
    // A text 10 ems wide at 9 points measures 31.75 mm.
    return millimetres(Typeface::face(bold).width(text), fontSize);
}

double lineHeight(double fontSize, bool bold)
{
    return millimetres(Typeface::face(bold).lineSpacing(), fontSize);
}

QString elided(const QString &line, double width, double fontSize, bool bold)
{
    // The room left after the ellipsis is filled code point by code point. When nothing fits, the
    // result is the ellipsis alone.
    const double room = width - textWidth(kEllipsis, fontSize, bold);
    QString kept;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype next = i + (line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1);
        if (!fitsWidth(QStringView(line).left(next), room, fontSize, bold))
            break;
        kept = line.left(next);
        i = next;
    }
    return kept + kEllipsis;
}

std::vector<QString> singleLine(const QString &text, double width, double fontSize, bool bold)
{
    const QString line = blanksForBreaks(text);
    if (fitsWidth(line, width, fontSize, bold))
        return {line};
    return {elided(line, width, fontSize, bold)};
}

std::vector<QString> wrapLines(const QString &text, double width, double fontSize, bool bold,
                               int maximumLines)
{
    // CRLF is replaced before a lone CR, so each break starts exactly one paragraph.
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    normalised.replace(u'\t', u' ');

    std::vector<QString> lines;
    for (const QString &paragraph : normalised.split(u'\n')) {
        QString line;
        // Runs of blanks collapse, since empty parts are skipped. An empty paragraph still pushes
        // an empty line, keeping blank lines between paragraphs.
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (fitsWidth(candidate, width, fontSize, bold)) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.push_back(line);
            // An over-wide word is split into fitting prefixes, and its remainder starts the next
            // line. A single character wider than the box stays whole, because the cut then covers
            // the word.
            while (!fitsWidth(word, width, fontSize, bold)) {
                const qsizetype cut = fittingPrefix(word, width, fontSize, bold);
                if (cut >= word.size())
                    break;
                lines.push_back(word.left(cut));
                word = word.mid(cut);
            }
            line = word;
        }
        lines.push_back(line);
    }
    // Blank lines at the end of a text are not worth a line of the report.
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.pop_back();

    // The last kept line gets the ellipsis even when it fitted, to show that text was dropped.
    if (maximumLines > 0 && lines.size() > static_cast<size_t>(maximumLines)) {
        lines.resize(static_cast<size_t>(maximumLines));
        lines.back() = elided(lines.back(), width, fontSize, bold);
    }
    return lines;
}

NumberFit fitNumber(const QString &text, double width, double fontSize, bool bold)
{
    const double natural = textWidth(text, fontSize, bold);
    if (natural <= width + 1e-6)
        return {true, fontSize};
    const double smallest = std::min(fontSize, kMinimumNumberFontSize);
    // Widths grow in proportion to the size: start from the proportional size, rounded down
    // to a tenth of a point, and step down while rounding still leaves it a hair too wide.
    double size = std::floor(fontSize * width / natural * 10.0) / 10.0;
    while (size >= smallest - 1e-9 && !fitsWidth(text, width, size, bold))
        size -= 0.1;
    if (size < smallest - 1e-9)
        return {false, 0.0};
    return {true, size};
}

bool fitText(PlacedText &text)
{
    // A number that cannot fit prints the mark, shrunk when the mark itself fits. The false return
    // lets the caller record the overflow.
    const double width = innerWidth(text.rect);
    if (text.number) {
        const NumberFit fit = fitNumber(text.text, width, text.fontSize, text.bold);
        if (!fit.fits) {
            const NumberFit mark = fitNumber(kOverflowMark, width, text.fontSize, text.bold);
            if (mark.fits)
                text.fontSize = mark.fontSize;
            text.lines = {kOverflowMark};
            return false;
        }
        text.fontSize = fit.fontSize;
        text.lines = {blanksForBreaks(text.text)};
        return true;
    }
    if (text.wrap) {
        // The box height sets the number of lines: 10 mm of height with a 3.5 mm line holds
        // floor(2.86) = 2 lines, and never fewer than 1.
        const double line = lineHeight(text.fontSize, text.bold);
        const int lines =
            std::max(1, static_cast<int>(std::floor(text.rect.height() / line + 1e-6)));
        text.lines = wrapLines(text.text, width, text.fontSize, text.bold, lines);
        return true;
    }
    text.lines = singleLine(text.text, width, text.fontSize, text.bold);
    return true;
}

} // namespace rq::report
