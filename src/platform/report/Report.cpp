/*
 * Turns a loaded report template into a laid-out document. loadFromData parses the template and
 * evaluates each variable's default expression, and setVariable overrides those defaults. prepare
 * then runs each dataset's query through the given transaction, binding its parameters from the
 * variables, checks that every field the template names exists, and hands the rows to Layout.
 * Layout fills pages from top to bottom, band by band: the title, then each dataset's header,
 * detail rows and footer, then the summary, with the page header and footer on every page. Only
 * after the last page is laid out does it write the page count and fit unwrapped texts to their
 * boxes, recording any overflows.
 */
#include "platform/report/Report.h"

#include "db/Formats.h"
#include "db/Query.h"
#include "platform/report/ReportFont.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace rq::report {
namespace {

// Stands for the page count until every page is laid out.
constexpr char16_t kPagesMark = 0xE000;
// Rows one report may read; far more than any printed report, few enough to stay in memory.
constexpr qsizetype kMaximumRows = 250'000;

// The rows read for one dataset, with the field names checkFields matches the template's Field and
// Sum segments against.
struct DatasetRows
{
    std::vector<Row> rows;
    QStringList fields; // upper case
};

// True for the integer, Decimal and double variants of a Value.
bool isNumeric(const Value &v)
{
    return std::holds_alternative<qint64>(v.data()) || std::holds_alternative<Decimal>(v.data()) ||
           std::holds_alternative<double>(v.data());
}

// Values that lose their meaning when cut: numbers and dates.
bool isWhole(const Value &v)
{
    return isNumeric(v) || std::holds_alternative<QDate>(v.data()) ||
           std::holds_alternative<QTime>(v.data()) || std::holds_alternative<QDateTime>(v.data());
}

// Chooses how many decimals to show. When maxDecimals is above decimals, the value's own scale
// picks a count between them. For example, with decimals 2 and maxDecimals 4, 1.23456 is rounded
// to 1.2346 and gets 4 decimals, while 1.5 normalizes to scale 1 and is clamped up to 2. Otherwise
// decimals is used as it stands.
QString formatNumber(const Decimal &d, const NumberFormat &f)
{
    int decimals = f.decimals;
    if (f.maxDecimals > f.decimals) {
        const Decimal shown = d.scale() > f.maxDecimals ? d.rounded(f.maxDecimals) : d;
        decimals = std::clamp(shown.normalized().scale(), f.decimals, f.maxDecimals);
    }
    return f.grouped ? formats::groupedNumber(d, decimals) : formats::number(d, decimals);
}

// A null value prints as empty. The number format applies only when it is set and the value is
// numeric, so dates and text always go through asString.
QString formatValue(const Value &v, const NumberFormat &f)
{
    if (v.isNull())
        return {};
    if (f.set && isNumeric(v))
        return formatNumber(v.asDecimal(), f);
    return v.asString();
}

// A band laid out for one place on a page: its boxes and lines relative to the band's top
// left corner, and its height, grown to hold its wrapped texts.
struct LaidBand
{
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
    double height = 0.0;
};

// Lays out a template in a single pass. m_y is where the next band goes on the current page,
// m_contentTop is where content starts below the page header, and m_limit is the lowest point
// before the page footer. run moves the document out, so it is called only once per Layout.
class Layout
{
public:
    Layout(const Template &t, const QMap<QString, Value> &variables,
           const QHash<QString, DatasetRows> &data)
        : m_template(t)
        , m_variables(variables)
        , m_data(data)
    {}

    Document run()
    {
        const PageSetup &p = m_template.page;
        m_document.title = m_template.description;
        m_document.pageSize = p.size;
        m_pageFooter = m_template.band(BandType::PageFooter);
        // The page footer's height is held back on every page. For example, with a page height of
        // 279, a bottom margin of 10 and a footer 15 high, bands may reach down to 254.
        m_limit = p.size.height() - p.marginBottom - (m_pageFooter ? m_pageFooter->height : 0.0);

        // The first page starts before the title, so the title lies below the page header.
        startPage();
        if (const Band *title = m_template.band(BandType::Title))
            put(layBand(*title, nullptr));
        for (const DatasetDefinition &d : m_template.datasets) {
            const Band *header = m_template.band(BandType::Header, d.name);
            const Band *detail = m_template.band(BandType::Detail, d.name);
            const Band *footer = m_template.band(BandType::Footer, d.name);
            // A dataset with no entry in m_data yields an empty row list; its header and footer
            // are still placed.
            const std::vector<Row> &rows = m_data.value(d.name).rows;
            if (header) {
                // A header never ends a page alone: it goes with the first row.
                const double firstRow =
                    detail && !rows.empty() ? layBand(*detail, &rows.front()).height : 0.0;
                LaidBand laid = layBand(*header, nullptr);
                // The header's room is checked together with the first row's height. No header is
                // repeated here, because m_repeatedHeader is still null at this point, and the
                // header is laid out again after the break because the page number has changed.
                if (!hasRoom(laid.height + firstRow)) {
                    newPage();
                    laid = layBand(*header, nullptr);
                }
                put(laid);
                // Set only after the header is placed, so a page break among the detail rows
                // repeats it. It is cleared before the footer, so a break before the footer does
                // not repeat it.
                m_repeatedHeader = header;
            }
            if (detail) {
                for (const Row &row : rows)
                    placeWithRoom(*detail, &row);
            }
            m_repeatedHeader = nullptr;
            if (footer)
                placeWithRoom(*footer, nullptr);
        }
        if (const Band *summary = m_template.band(BandType::Summary))
            placeWithRoom(*summary, nullptr);
        // The last page gets its footer here; finish can fill in the page count only now that
        // every page exists.
        finishPage();
        finish();
        return std::move(m_document);
    }

private:
    void startPage()
    {
        // Throws once the document already holds kMaximumPages pages, before adding another.
        if (static_cast<int>(m_document.pages.size()) >= kMaximumPages)
            throw ReportError(QStringLiteral("El reporte pasa de %1 páginas; revise los datos "
                                             "que se le piden.")
                                  .arg(kMaximumPages));
        m_document.pages.emplace_back();
        m_y = m_template.page.marginTop;
        // The page header cannot grow, so it always takes its template height; m_contentTop then
        // marks where the page's own content begins.
        if (const Band *pageHeader = m_template.band(BandType::PageHeader))
            put(layBand(*pageHeader, nullptr, false));
        m_contentTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter) {
            // The footer always sits at m_limit, however little of the page the content filled.
            m_y = m_limit;
            put(layBand(*m_pageFooter, nullptr, false));
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
        if (m_repeatedHeader)
            put(layBand(*m_repeatedHeader, nullptr));
    }

    // A band that does not fit goes to a new page, unless the page holds nothing yet: a band
    // taller than the page is cut rather than breaking pages without end.
    bool hasRoom(double height) const
    {
        // For example, with m_y at 240, a band 20 high and m_limit at 254, the band does not fit
        // unless m_y is still at m_contentTop. The 1e-9 tolerance keeps a band that exactly fills
        // the page from breaking it because of rounding.
        return m_y + height <= m_limit + 1e-9 || m_y <= m_contentTop + 1e-9;
    }

    void placeWithRoom(const Band &band, const Row *row)
    {
        LaidBand laid = layBand(band, row);
        if (!hasRoom(laid.height)) {
            newPage();
            laid = layBand(band, row); // [PAGE] has changed
        }
        put(laid);
    }

    void put(const LaidBand &laid)
    {
        Page &page = m_document.pages.back();
        const QPointF origin(m_template.page.marginLeft, m_y);
        // Each text is copied and moved from band coordinates to page coordinates: the left margin
        // across and m_y down.
        for (PlacedText t : laid.texts) {
            t.rect.translate(origin);
            page.texts.push_back(std::move(t));
        }
        for (const PlacedLine &l : laid.lines)
            page.lines.push_back({l.from + origin, l.to + origin, l.width});
        m_y += laid.height;
    }

    // Lays a band out for the current page. A wrapped text that needs more lines than its box
    // holds grows downward (when the band may grow: not the page header or footer): what lies
    // below it in the band moves down by as much, boxes that reach the band's bottom stretch
    // with it (so a row's frames stay even), and the band grows. A text never grows past what
    // one page holds; its last line then ends in "…".
    LaidBand layBand(const Band &band, const Row *row, bool mayGrow = true) const
    {
        constexpr double eps = 1e-6;
        struct Growth
        {
            double top = 0.0;
            double bottom = 0.0;
            double grow = 0.0;
            double shift = 0.0;
        };
        LaidBand laid;
        laid.height = band.height;
        std::vector<double> ownGrowth;
        std::vector<Growth> growing;
        const double pageRoom = m_limit - m_contentTop;

        for (const TextElement &t : band.texts) {
            PlacedText placed;
            placed.rect = t.rect;
            bool number = false;
            placed.text = render(t, row, &number);
            placed.fontSize = t.fontSize;
            placed.bold = t.bold;
            placed.italic = t.italic;
            placed.frame = t.frame;
            // A text holding any number, date or computed value is never wrapped, so finish fits
            // it to its box instead.
            placed.wrap = t.wrap && !number;
            placed.number = number;
            placed.align = t.align;
            double grow = 0.0;
            if (placed.wrap) {
                const double line = lineHeight(placed.fontSize, placed.bold);
                // A growing text may take the page's room less the rest of its band. For example,
                // with 200 of room, a band 30 high and a box 10 high, it may use 180, which is 36
                // lines of 5. eps keeps floor from losing a line when 180/5 comes out just under
                // 36.
                const double room =
                    mayGrow ? pageRoom - (band.height - t.rect.height()) : t.rect.height();
                const int maximum = std::max(1, static_cast<int>(std::floor(room / line + eps)));
                placed.lines = wrapLines(forMeasuring(placed.text), innerWidth(t.rect),
                                         placed.fontSize, placed.bold, maximum);
                const double needed = static_cast<double>(placed.lines.size()) * line;
                // For example, 4 lines of 5 need 20 in a box 10 high, so the text grows by 10.
                if (mayGrow && needed > t.rect.height() + eps) {
                    grow = needed - t.rect.height();
                    growing.push_back({t.rect.top(), t.rect.bottom(), grow, 0.0});
                }
            }
            ownGrowth.push_back(grow);
            laid.texts.push_back(std::move(placed));
        }

        // Sorted by top, so every growing text that ends above another comes before it, and the
        // loop below can compute each shift from earlier entries only.
        std::sort(growing.begin(), growing.end(),
                  [](const Growth &a, const Growth &b) { return a.top < b.top; });
        // How far what starts at `y` moves down: as far as the lowest growing text above it.
        auto shiftAt = [&](double y, size_t considered) {
            double shift = 0.0;
            for (size_t i = 0; i < considered; ++i)
                if (growing[i].bottom <= y + eps)
                    shift = std::max(shift, growing[i].shift + growing[i].grow);
            return shift;
        };
        // For example, if text A (top 0, bottom 10) grows by 10 and text B (top 12, bottom 20)
        // grows by 5, then B shifts by 10 and the band grows by max(10, 10 + 5) = 15.
        for (size_t i = 0; i < growing.size(); ++i)
            growing[i].shift = shiftAt(growing[i].top, i);
        double bandGrowth = 0.0;
        for (const Growth &g : growing)
            bandGrowth = std::max(bandGrowth, g.shift + g.grow);
        // Nothing grew, so the texts keep their template boxes and the lines are copied unchanged.
        if (bandGrowth <= 0.0) {
            for (const LineElement &l : band.lines)
                laid.lines.push_back({l.from, l.to, l.width});
            return laid;
        }

        const size_t all = growing.size();
        for (size_t i = 0; i < laid.texts.size(); ++i) {
            const QRectF original = band.texts[i].rect;
            const double top = original.top() + shiftAt(original.top(), all);
            // A box touching the band's bottom stretches with the band. In the example above, a
            // frame from 0 to 20 in a band 20 high ends at 35. Any other box moves by its shift
            // and grows by its own growth.
            const double bottom = original.bottom() >= band.height - eps
                                      ? original.bottom() + bandGrowth
                                      : top + original.height() + ownGrowth[i];
            laid.texts[i].rect = QRectF(original.left(), top, original.width(), bottom - top);
        }
        auto moved = [&](QPointF p) {
            // Points on the band's bottom edge move with the band; the rest move with the texts
            // above them.
            p.ry() += p.y() >= band.height - eps ? bandGrowth : shiftAt(p.y(), all);
            return p;
        };
        for (const LineElement &l : band.lines)
            laid.lines.push_back({moved(l.from), moved(l.to), l.width});
        laid.height = band.height + bandGrowth;
        return laid;
    }

    // The page count is not known while pages are laid out: a text that shows it is measured
    // as if it had four digits (more pages than kMaximumPages cannot be).
    static QString forMeasuring(const QString &text)
    {
        QString out = text;
        return out.replace(QChar(kPagesMark), QStringLiteral("0000"));
    }

    // Once every page is laid out: the page count goes into its texts, and every text that is
    // not wrapped is fitted to its box (a number shrunk, or the overflow mark, recorded).
    void finish()
    {
        // Wrapped texts without the page count keep the lines wrapLines gave them. Those showing
        // the count were measured as "0000", so they are fitted again with the real number.
        // Overflows are recorded with pages numbered from 1.
        const QString count = QString::number(m_document.pages.size());
        for (size_t p = 0; p < m_document.pages.size(); ++p) {
            for (PlacedText &t : m_document.pages[p].texts) {
                const bool showsCount = t.text.contains(QChar(kPagesMark));
                t.text.replace(QChar(kPagesMark), count);
                if (t.wrap && !showsCount)
                    continue;
                if (!fitText(t))
                    m_document.overflows.push_back({static_cast<int>(p) + 1, t.rect, t.text});
            }
        }
    }

    // Concatenates the text's segments. *number becomes true if any segment is a number or a date,
    // or is computed (sum, count, page numbers, date), and such a text is never wrapped. A Field
    // segment in a band laid out without a row, such as a header, prints as empty.
    QString render(const TextElement &t, const Row *row, bool *number) const
    {
        *number = false;
        QString out;
        for (const Segment &s : t.segments) {
            switch (s.kind) {
            case Segment::Kind::Literal:
                out += s.text;
                break;
            case Segment::Kind::Variable: {
                const auto v = m_variables.constFind(s.text);
                if (v == m_variables.constEnd())
                    throw ReportError(
                        QStringLiteral("La variable %1 del reporte no tiene valor.").arg(s.text));
                *number = *number || isWhole(*v);
                out += formatValue(*v, t.format);
                break;
            }
            case Segment::Kind::Field: {
                const Value v = row ? (*row)[s.field] : Value();
                *number = *number || isWhole(v);
                out += formatValue(v, t.format);
                break;
            }
            case Segment::Kind::Sum: {
                Decimal sum;
                // The sum covers every row of the dataset and skips nulls, whichever band shows
                // it.
                for (const Row &r : m_data.value(s.dataset).rows) {
                    const Value v = r[s.field];
                    if (!v.isNull())
                        sum += v.asDecimal();
                }
                *number = true;
                out += t.format.set ? formatNumber(sum, t.format) : sum.toString();
                break;
            }
            case Segment::Kind::Count:
                *number = true;
                out += QString::number(m_data.value(s.dataset).rows.size());
                break;
            case Segment::Kind::Page:
                *number = true;
                // startPage has already added the current page, so the count is this page's
                // number. This is why a band is laid out again after a page break.
                out += QString::number(m_document.pages.size());
                break;
            case Segment::Kind::Pages:
                *number = true;
                out += QChar(kPagesMark);
                break;
            case Segment::Kind::Date:
                *number = true;
                // The date is the day the layout runs.
                out += formats::date(QDate::currentDate());
                break;
            }
        }
        return out;
    }

    const Template &m_template;
    const QMap<QString, Value> &m_variables;
    const QHash<QString, DatasetRows> &m_data;
    Document m_document;
    const Band *m_pageFooter = nullptr;
    const Band *m_repeatedHeader = nullptr;
    double m_y = 0.0;
    double m_contentTop = 0.0;
    double m_limit = 0.0;
};

// Runs before any page is laid out. It throws for the first Field or Sum segment, in any band,
// whose field is missing from its dataset; a dataset with no rows entry has no fields and fails in
// the same way.
void checkFields(const Template &t, const QHash<QString, DatasetRows> &data)
{
    for (const Band &band : t.bands)
        for (const TextElement &text : band.texts)
            for (const Segment &s : text.segments) {
                if (s.kind != Segment::Kind::Field && s.kind != Segment::Kind::Sum)
                    continue;
                if (!data.value(s.dataset).fields.contains(s.field))
                    throw ReportError(
                        QStringLiteral("El campo %1 no está en el conjunto de datos %2.")
                            .arg(s.field, s.dataset));
            }
}

} // namespace

void Report::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves an empty, unloaded report, as loadFromData's own reset
    // would.
    if (!file.open(QIODevice::ReadOnly)) {
        *this = Report();
        throw ReportError(QStringLiteral("No fue posible leer la plantilla %1: %2")
                              .arg(path, file.errorString()));
    }
    loadFromData(file.readAll(), path);
}

void Report::loadFromData(const QByteArray &xml, const QString &origin)
{
    *this = Report();
    Template t = Template::parse(xml, origin);
    QMap<QString, Value> defaults;
    for (const VariableDefinition &v : t.variables)
        defaults.insert(v.name, evaluateExpression(v.expression)); // checked when parsed
    m_template = std::move(t);
    m_variables = std::move(defaults);
    m_fileName = origin;
    m_loaded = true;
}

void Report::setVariable(const QString &name, const Value &value)
{
    // Keys are stored upper-cased. A string value is evaluated as an expression rather than stored
    // as text, and any error it raises names the variable. Any other value replaces the previous
    // one as it is.
    const QString key = name.toUpper();
    if (const auto *text = std::get_if<QString>(&value.data())) {
        try {
            m_variables.insert(key, evaluateExpression(*text));
        } catch (const ReportError &e) {
            throw ReportError(QStringLiteral("Variable %1: %2").arg(key, e.message()));
        }
        return;
    }
    m_variables.insert(key, value);
}

std::optional<Value> Report::variable(const QString &name) const
{
    // The name is upper-cased before the lookup, as in setVariable; an absent variable gives
    // nullopt.
    const auto v = m_variables.constFind(name.toUpper());
    if (v == m_variables.constEnd())
        return std::nullopt;
    return *v;
}

void Report::prepare(Transaction &transaction)
{
    // Cleared first, so a throw anywhere below leaves no document and m_prepared false.
    m_prepared = false;
    m_document = Document();
    if (!m_loaded)
        throw ReportError(QStringLiteral("No hay una plantilla cargada en el reporte."));

    QHash<QString, DatasetRows> data;
    for (const DatasetDefinition &d : m_template.datasets) {
        Query query(transaction, d.sql);
        for (const QString &parameter : query.parameterNames()) {
            // Each query parameter needs a variable under exactly the parameter's name; a missing
            // one stops the whole preparation.
            const auto v = m_variables.constFind(parameter);
            if (v == m_variables.constEnd())
                throw ReportError(QStringLiteral("El parámetro :%1 del conjunto de datos %2 no "
                                                 "tiene una variable del reporte con valor.")
                                      .arg(parameter, d.name));
            query.bind(parameter, *v);
        }
        query.execute();
        DatasetRows rows;
        for (const QString &f : query.fieldNames())
            rows.fields << f.toUpper();
        while (!query.eof()) {
            // Checked before each row is added, so exactly kMaximumRows rows are allowed and
            // reading one more throws.
            if (static_cast<qsizetype>(rows.rows.size()) >= kMaximumRows)
                throw ReportError(QStringLiteral("El conjunto de datos %1 pasa de %2 renglones.")
                                      .arg(d.name)
                                      .arg(kMaximumRows));
            rows.rows.push_back(query.row());
            query.next();
        }
        query.close();
        data.insert(d.name, std::move(rows));
    }
    checkFields(m_template, data);
    m_document = Layout(m_template, m_variables, data).run();
    m_prepared = true;
}

// Gives the template's description, or an empty string when the template raises a ReportError; any
// other exception propagates.
QString readDescription(const QString &path)
{
    try {
        return Template::load(path).description;
    } catch (const ReportError &) {
        return {};
    }
}

} // namespace rq::report
