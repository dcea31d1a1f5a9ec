#include "platform/report/Report.h"

#include "db/Formats.h"
#include "db/Query.h"

#include <QDate>
#include <QFile>
#include <QHash>

namespace rq::report {
namespace {

// Stands for the page count until every page is laid out.
constexpr char16_t kPagesMark = 0xE000;
// Rows one report may read; far more than any printed report, few enough to stay in memory.
constexpr qsizetype kMaximumRows = 250'000;

struct DatasetRows
{
    std::vector<Row> rows;
    QStringList fields; // upper case
};

bool isNumeric(const Value &v)
{
    return std::holds_alternative<qint64>(v.data()) || std::holds_alternative<Decimal>(v.data())
           || std::holds_alternative<double>(v.data());
}

QString formatNumber(const Decimal &d, const NumberFormat &f)
{
    return f.grouped ? formats::groupedNumber(d, f.decimals) : formats::number(d, f.decimals);
}

QString formatValue(const Value &v, const NumberFormat &f)
{
    if (v.isNull())
        return {};
    if (f.set && isNumeric(v))
        return formatNumber(v.asDecimal(), f);
    return v.asString();
}

class Layout
{
public:
    Layout(const Template &t, const QMap<QString, Value> &variables,
           const QHash<QString, DatasetRows> &data)
        : m_template(t), m_variables(variables), m_data(data)
    {
    }

    Document run()
    {
        const PageSetup &p = m_template.page;
        m_document.title = m_template.description;
        m_document.pageSize = p.size;
        m_pageFooter = m_template.band(BandType::PageFooter);
        m_limit = p.size.height() - p.marginBottom - (m_pageFooter ? m_pageFooter->height : 0.0);

        startPage();
        if (const Band *title = m_template.band(BandType::Title))
            place(*title);
        for (const DatasetDefinition &d : m_template.datasets) {
            const Band *header = m_template.band(BandType::Header, d.name);
            const Band *detail = m_template.band(BandType::Detail, d.name);
            const Band *footer = m_template.band(BandType::Footer, d.name);
            const std::vector<Row> &rows = m_data.value(d.name).rows;
            if (header) {
                const bool firstRowFollows = detail && !rows.empty();
                ensureRoom(header->height + (firstRowFollows ? detail->height : 0.0));
                place(*header);
                m_repeatedHeader = header;
            }
            if (detail) {
                for (const Row &row : rows) {
                    ensureRoom(detail->height);
                    place(*detail, &row);
                }
            }
            m_repeatedHeader = nullptr;
            if (footer) {
                ensureRoom(footer->height);
                place(*footer);
            }
        }
        if (const Band *summary = m_template.band(BandType::Summary)) {
            ensureRoom(summary->height);
            place(*summary);
        }
        finishPage();

        const QString count = QString::number(m_document.pages.size());
        for (Page &page : m_document.pages)
            for (PlacedText &t : page.texts)
                t.text.replace(QChar(kPagesMark), count);
        return std::move(m_document);
    }

private:
    void startPage()
    {
        if (static_cast<int>(m_document.pages.size()) >= kMaximumPages)
            throw ReportError(QStringLiteral("El reporte pasa de %1 páginas; revise los datos "
                                             "que se le piden.")
                                  .arg(kMaximumPages));
        m_document.pages.emplace_back();
        m_y = m_template.page.marginTop;
        if (const Band *pageHeader = m_template.band(BandType::PageHeader))
            place(*pageHeader);
        m_contentTop = m_y;
    }

    void finishPage()
    {
        if (m_pageFooter) {
            m_y = m_limit;
            place(*m_pageFooter);
        }
    }

    // A band that does not fit goes to a new page, unless the page holds nothing yet: a band
    // taller than the page is cut rather than breaking pages without end.
    void ensureRoom(double height)
    {
        if (m_y + height <= m_limit + 1e-9 || m_y <= m_contentTop + 1e-9)
            return;
        finishPage();
        startPage();
        if (m_repeatedHeader)
            place(*m_repeatedHeader);
    }

    void place(const Band &band, const Row *row = nullptr)
    {
        Page &page = m_document.pages.back();
        const QPointF origin(m_template.page.marginLeft, m_y);
        for (const TextElement &t : band.texts) {
            PlacedText placed;
            placed.rect = t.rect.translated(origin);
            placed.text = render(t, row);
            placed.fontSize = t.fontSize;
            placed.bold = t.bold;
            placed.italic = t.italic;
            placed.frame = t.frame;
            placed.wrap = t.wrap;
            placed.align = t.align;
            page.texts.push_back(std::move(placed));
        }
        for (const LineElement &l : band.lines)
            page.lines.push_back({l.from + origin, l.to + origin, l.width});
        m_y += band.height;
    }

    QString render(const TextElement &t, const Row *row) const
    {
        QString out;
        for (const Segment &s : t.segments) {
            switch (s.kind) {
            case Segment::Kind::Literal:
                out += s.text;
                break;
            case Segment::Kind::Variable: {
                const auto v = m_variables.constFind(s.text);
                if (v == m_variables.constEnd())
                    throw ReportError(QStringLiteral("La variable %1 del reporte no tiene valor.")
                                          .arg(s.text));
                out += formatValue(*v, t.format);
                break;
            }
            case Segment::Kind::Field:
                out += row ? formatValue((*row)[s.field], t.format) : QString();
                break;
            case Segment::Kind::Sum: {
                Decimal sum;
                for (const Row &r : m_data.value(s.dataset).rows) {
                    const Value v = r[s.field];
                    if (!v.isNull())
                        sum += v.asDecimal();
                }
                out += t.format.set ? formatNumber(sum, t.format) : sum.toString();
                break;
            }
            case Segment::Kind::Count:
                out += QString::number(m_data.value(s.dataset).rows.size());
                break;
            case Segment::Kind::Page:
                out += QString::number(m_document.pages.size());
                break;
            case Segment::Kind::Pages:
                out += QChar(kPagesMark);
                break;
            case Segment::Kind::Date:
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

void checkFields(const Template &t, const QHash<QString, DatasetRows> &data)
{
    for (const Band &band : t.bands)
        for (const TextElement &text : band.texts)
            for (const Segment &s : text.segments) {
                if (s.kind != Segment::Kind::Field && s.kind != Segment::Kind::Sum)
                    continue;
                if (!data.value(s.dataset).fields.contains(s.field))
                    throw ReportError(QStringLiteral("El campo %1 no está en el conjunto de datos %2.")
                                          .arg(s.field, s.dataset));
            }
}

} // namespace

void Report::load(const QString &path)
{
    QFile file(path);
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
    const auto v = m_variables.constFind(name.toUpper());
    if (v == m_variables.constEnd())
        return std::nullopt;
    return *v;
}

void Report::prepare(Transaction &transaction)
{
    m_prepared = false;
    m_document = Document();
    if (!m_loaded)
        throw ReportError(QStringLiteral("No hay una plantilla cargada en el reporte."));

    QHash<QString, DatasetRows> data;
    for (const DatasetDefinition &d : m_template.datasets) {
        Query query(transaction, d.sql);
        for (const QString &parameter : query.parameterNames()) {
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

QString readDescription(const QString &path)
{
    try {
        return Template::load(path).description;
    } catch (const ReportError &) {
        return {};
    }
}

} // namespace rq::report
