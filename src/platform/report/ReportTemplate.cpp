/*
 * Turns a template's XML into a Template and checks it while reading, so a bad file fails with a
 * ReportError naming the file and the current line. Parser makes one pass over a QXmlStreamReader:
 * run finds the single <report> element, and readReport handles its children in document order.
 * Because of that order, a band can only name a dataset declared above it. SUM and COUNT
 * references are checked last, after the whole document is read. The free functions parse a text
 * field's bracketed content, number formats and variable expressions; the parser calls them, and
 * so can other code.
 */
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>

namespace rq::report {
namespace {

// Anchored and ASCII only: a letter or underscore first, then letters, digits or underscores. So
// "PARTIDAS" and "_x1" pass, while "1x", "a.b" and the empty string fail.
const QRegularExpression kIdentifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

bool isIdentifier(const QString &text)
{
    return kIdentifier.match(text).hasMatch();
}

// Templates only read: a dataset is a SELECT (a CTE or a selectable procedure included), never
// a statement that changes data, whatever a template file on a shared folder says.
bool isQuery(const QString &sql)
{
    static const QRegularExpression leading(
        QStringLiteral("^(?:\\s+|--[^\\n]*\\n|/\\*.*?\\*/)*(SELECT|WITH)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return leading.match(sql).hasMatch();
}

// Used once per parse through run(). It keeps the reader, the file name for messages and the
// Template being built.
class Parser
{
public:
    Parser(const QByteArray &xml, const QString &origin)
        : m_xml(xml)
        , m_origin(origin)
    {}

    Template run()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                // Only the root start element is seen here, because readReport reads every child
                // up to the closing </report>. A repeated root is rejected inside readReport.
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("el elemento principal debe ser <report>"));
                readReport();
            }
        }
        // Checked before the reader's error, so XML that breaks before any <report> is reported as
        // a missing root. It is not reported as the reader's own error.
        if (!m_seenRoot)
            fail(QStringLiteral("no contiene el elemento <report>"));
        // readNext leaves atEnd() true once the reader hits malformed XML, so the loop stops and
        // the error is raised here with the line where reading stopped.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Runs only after the whole document has been read, because SUM and COUNT may name a
        // dataset declared further down.
        checkReferences();
        return m_template;
    }

private:
    // Marked [[noreturn]] so that callers such as flag() and number() need no value after calling
    // it. The line number is wherever the reader stands when it throws.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("La plantilla %1 no es válida (línea %2): %3")
                              .arg(m_origin)
                              .arg(m_xml.lineNumber())
                              .arg(what));
    }

    void allowOnly(std::initializer_list<const char *> names)
    {
        // Every attribute must be in the list, so a misspelt attribute is an error rather than
        // being silently ignored.
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            bool known = false;
            for (const char *n : names)
                known = known || a.name() == QLatin1String(n);
            if (!known)
                fail(QStringLiteral("atributo desconocido \"%1\" en <%2>")
                         .arg(a.name().toString(), m_xml.name().toString()));
        }
    }

    QString attribute(const char *name) const
    {
        // Returns an empty string when the attribute is absent. has() is what tells absent apart
        // from present but empty.
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char *name) const
    {
        return m_xml.attributes().hasAttribute(QLatin1String(name));
    }

    double number(const char *name, std::optional<double> fallback = std::nullopt)
    {
        // If the attribute is absent, the fallback is returned, or the parse fails when there is
        // none. For example, number("size", 9.0) gives 9, while number("height") fails.
        if (!has(name)) {
            if (fallback)
                return *fallback;
            fail(QStringLiteral("falta el atributo \"%1\" en <%2>")
                     .arg(QLatin1String(name), m_xml.name().toString()));
        }
        bool ok = false;
        const double v = attribute(name).toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("el atributo \"%1\" debe ser un número no negativo")
                     .arg(QLatin1String(name)));
        return v;
    }

    bool flag(const char *name)
    {
        if (!has(name))
            return false;
        // Compared without case: yes/true/1 and no/false/0. An absent flag is false, and any other
        // value fails, including an empty one.
        const QString v = attribute(name).toLower();
        if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("el atributo \"%1\" debe ser yes o no").arg(QLatin1String(name)));
    }

    void readReport()
    {
        if (m_seenRoot)
            fail(QStringLiteral("hay más de un elemento <report>"));
        m_seenRoot = true;
        allowOnly({"description", "version"});
        if (has("version") && attribute("version") != QLatin1String("1"))
            fail(QStringLiteral("versión de formato desconocida: ") + attribute("version"));
        // The attribute is read first, so a <description> child element, if present, replaces it.
        m_template.description = attribute("description");
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("description"))
                m_template.description = m_xml.readElementText().trimmed();
            else if (name == QLatin1String("page"))
                readPage();
            else if (name == QLatin1String("variable"))
                readVariable();
            else if (name == QLatin1String("dataset"))
                readDataset();
            else if (name == QLatin1String("band"))
                readBand();
            else
                fail(QStringLiteral("elemento desconocido <%1>").arg(name.toString()));
        }
    }

    void readPage()
    {
        allowOnly(
            {"size", "orientation", "margin-left", "margin-top", "margin-right", "margin-bottom"});
        PageSetup &page = m_template.page;
        // An empty or absent size means Letter. The size is set from scratch each time, and
        // landscape then transposes it; for example, a4 landscape gives 297 × 210.
        const QString size = attribute("size").toLower();
        if (size.isEmpty() || size == QLatin1String("letter"))
            page.size = {215.9, 279.4};
        else if (size == QLatin1String("a4"))
            page.size = {210.0, 297.0};
        else if (size == QLatin1String("legal"))
            page.size = {215.9, 355.6};
        else
            fail(QStringLiteral("tamaño de página desconocido: ") + attribute("size"));
        const QString orientation = attribute("orientation").toLower();
        if (orientation == QLatin1String("landscape"))
            page.size.transpose();
        else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
            fail(QStringLiteral("orientación desconocida: ") + attribute("orientation"));
        // Each margin falls back to the value already in the setup, which is 10 mm unless an
        // earlier <page> changed it.
        page.marginLeft = number("margin-left", page.marginLeft);
        page.marginTop = number("margin-top", page.marginTop);
        page.marginRight = number("margin-right", page.marginRight);
        page.marginBottom = number("margin-bottom", page.marginBottom);
        // For example, Letter portrait with margin-left 110 and margin-right 106 gives 216 ≥
        // 215.9, so the page is rejected.
        if (page.marginLeft + page.marginRight >= page.size.width() ||
            page.marginTop + page.marginBottom >= page.size.height())
            fail(QStringLiteral("los márgenes no dejan espacio en la página"));
        m_xml.skipCurrentElement();
    }

    void readVariable()
    {
        allowOnly({"name", "value"});
        const QString name = attribute("name");
        if (!isIdentifier(name))
            fail(QStringLiteral("nombre de variable no válido: ") + name);
        try {
            // Evaluated only to validate it, and the result is discarded. An absent value
            // evaluates the empty string, which throws and so fails the parse.
            evaluateExpression(attribute("value"));
        } catch (const ReportError &e) {
            fail(QStringLiteral("variable %1: %2").arg(name, e.message()));
        }
        // The raw expression is stored, with the name in upper case. A repeated name is not
        // rejected.
        m_template.variables.push_back({name.toUpper(), attribute("value")});
        m_xml.skipCurrentElement();
    }

    void readDataset()
    {
        allowOnly({"name"});
        const QString name = attribute("name");
        if (!isIdentifier(name))
            fail(QStringLiteral("nombre de conjunto de datos no válido: ") + name);
        // Template::dataset compares names without case, so "partidas" repeats "PARTIDAS".
        if (m_template.dataset(name))
            fail(QStringLiteral("el conjunto de datos %1 está repetido").arg(name));
        const QString sql =
            m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        if (sql.isEmpty())
            fail(QStringLiteral("el conjunto de datos %1 no tiene SQL").arg(name));
        if (!isQuery(sql))
            fail(QStringLiteral("el conjunto de datos %1 debe ser una consulta SELECT").arg(name));
        m_template.datasets.push_back({name.toUpper(), sql});
    }

    void readBand()
    {
        allowOnly({"type", "dataset", "height"});
        static const QHash<QString, BandType> types{
            {QStringLiteral("title"), BandType::Title},
            {QStringLiteral("page-header"), BandType::PageHeader},
            {QStringLiteral("header"), BandType::Header},
            {QStringLiteral("detail"), BandType::Detail},
            {QStringLiteral("footer"), BandType::Footer},
            {QStringLiteral("summary"), BandType::Summary},
            {QStringLiteral("page-footer"), BandType::PageFooter},
        };
        // Looked up as written, so the type is case-sensitive: "Detail" is unknown, unlike page
        // size, orientation and align, which are lowercased first.
        const auto type = types.constFind(attribute("type"));
        if (type == types.constEnd())
            fail(QStringLiteral("tipo de banda desconocido: ") + attribute("type"));
        Band band;
        band.type = *type;
        band.height = number("height");
        band.dataset = attribute("dataset").toUpper();
        const bool perDataset = band.type == BandType::Header || band.type == BandType::Detail ||
                                band.type == BandType::Footer;
        if (perDataset && band.dataset.isEmpty())
            fail(QStringLiteral("la banda %1 necesita el atributo dataset").arg(attribute("type")));
        if (!perDataset && !band.dataset.isEmpty())
            fail(QStringLiteral("la banda %1 no lleva dataset").arg(attribute("type")));
        // The dataset must already be in m_template, which means it has to appear earlier in the
        // file.
        if (perDataset && !m_template.dataset(band.dataset))
            fail(QStringLiteral("el conjunto de datos %1 no está declarado antes de su banda")
                     .arg(attribute("dataset")));
        // Bands that take no dataset carry an empty one, and an empty name matches only another
        // empty name, so a second title or page-footer is found as a repeat.
        if (m_template.band(band.type, band.dataset))
            fail(QStringLiteral("la banda %1 está repetida").arg(attribute("type")));

        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                band.texts.push_back(readText(band));
            else if (m_xml.name() == QLatin1String("line"))
                band.lines.push_back(readLine());
            else
                fail(QStringLiteral("elemento desconocido <%1> en una banda")
                         .arg(m_xml.name().toString()));
        }
        m_template.bands.push_back(std::move(band));
    }

    TextElement readText(const Band &band)
    {
        allowOnly({"x", "y", "width", "height", "size", "bold", "italic", "frame", "wrap", "align",
                   "format"});
        TextElement t;
        // Width and height are required; x and y default to 0.
        t.rect = QRectF(number("x", 0.0), number("y", 0.0), number("width"), number("height"));
        t.fontSize = number("size", 9.0);
        // number() accepts zero, so size="0" gets past it and is rejected only here.
        if (t.fontSize <= 0)
            fail(QStringLiteral("el tamaño de letra debe ser mayor que cero"));
        t.bold = flag("bold");
        t.italic = flag("italic");
        t.frame = flag("frame");
        t.wrap = flag("wrap");
        const QString align = attribute("align").toLower();
        if (align.isEmpty() || align == QLatin1String("left"))
            t.align = Align::Left;
        else if (align == QLatin1String("center"))
            t.align = Align::Center;
        else if (align == QLatin1String("right"))
            t.align = Align::Right;
        else
            fail(QStringLiteral("alineación desconocida: ") + attribute("align"));
        try {
            // The format is read before readElementText, because that call moves the reader to the
            // end element, after which the start tag's attributes can no longer be read.
            if (has("format"))
                t.format = parseNumberFormat(attribute("format"));
            t.segments =
                parseSegments(m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        } catch (const ReportError &e) {
            // fail() wraps the message with the file name and the current line.
            fail(e.message());
        }
        for (const Segment &s : t.segments) {
            if (s.kind != Segment::Kind::Field)
                continue;
            // Only field references are bound to the band here. SUM and COUNT may appear in any
            // band and are checked by checkReferences.
            if (band.type != BandType::Detail)
                fail(QStringLiteral("[%1.%2] solo puede ir en la banda de detalle de %1")
                         .arg(s.dataset, s.field));
            if (s.dataset != band.dataset)
                fail(QStringLiteral("[%1.%2] no es del conjunto de datos de la banda (%3)")
                         .arg(s.dataset, s.field, band.dataset));
        }
        return t;
    }

    LineElement readLine()
    {
        allowOnly({"x1", "y1", "x2", "y2", "width"});
        LineElement l;
        // All four coordinates are required and must be non-negative; a width of zero is accepted.
        l.from = QPointF(number("x1"), number("y1"));
        l.to = QPointF(number("x2"), number("y2"));
        l.width = number("width", 0.2);
        m_xml.skipCurrentElement();
        return l;
    }

    // Datasets named by SUM and COUNT may be declared after the field that names them.
    void checkReferences() const
    {
        // Reading has finished by now, so the message has no line number. Field references were
        // already checked in readText.
        for (const Band &band : m_template.bands)
            for (const TextElement &t : band.texts)
                for (const Segment &s : t.segments)
                    if ((s.kind == Segment::Kind::Sum || s.kind == Segment::Kind::Count) &&
                        !m_template.dataset(s.dataset))
                        throw ReportError(
                            QStringLiteral(
                                "La plantilla %1 no es válida: el conjunto de datos %2 no existe")
                                .arg(m_origin, s.dataset));
    }

    QXmlStreamReader m_xml;
    QString m_origin;
    Template m_template;
    // Set by readReport so that both a missing root and a repeated root can be detected.
    bool m_seenRoot = false;
};

Segment bracketed(const QString &inside)
{
    // SUM and COUNT are tried before the plain field pattern. Because of the parentheses, the
    // field pattern could never match them anyway. Names come back in upper case: "sum(
    // partidas.importe )" gives Sum, PARTIDAS, IMPORTE.
    static const QRegularExpression sum(
        QStringLiteral("^SUM\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression count(
        QStringLiteral("^COUNT\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression field(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));

    const QString t = inside.trimmed();
    Segment s;
    if (const auto m = sum.match(t); m.hasMatch()) {
        s.kind = Segment::Kind::Sum;
        s.dataset = m.captured(1).toUpper();
        s.field = m.captured(2).toUpper();
    } else if (const auto m = count.match(t); m.hasMatch()) {
        s.kind = Segment::Kind::Count;
        s.dataset = m.captured(1).toUpper();
    } else if (const auto m = field.match(t); m.hasMatch()) {
        s.kind = Segment::Kind::Field;
        s.dataset = m.captured(1).toUpper();
        s.field = m.captured(2).toUpper();
    } else if (isIdentifier(t)) {
        const QString upper = t.toUpper();
        // PAGE, PAGES and DATE are taken, without case, ahead of any variable, so a variable with
        // one of those names cannot be shown.
        if (upper == QLatin1String("PAGE"))
            s.kind = Segment::Kind::Page;
        else if (upper == QLatin1String("PAGES"))
            s.kind = Segment::Kind::Pages;
        else if (upper == QLatin1String("DATE"))
            s.kind = Segment::Kind::Date;
        else {
            s.kind = Segment::Kind::Variable;
            s.text = upper;
        }
    } else {
        // Covers anything else, for example "[a b]", "[x.y.z]" or an empty "[]".
        throw ReportError(QStringLiteral("valor entre corchetes no válido: [%1]").arg(inside));
    }
    return s;
}

} // namespace

std::vector<Segment> parseSegments(const QString &text)
{
    std::vector<Segment> out;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            continue;
        }
        // A "[" needs doubling, but a lone "]" outside brackets stays literal. So "A [[B] [X]"
        // gives the literal "A [B] " and then Variable X.
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            ++i;
            continue;
        }
        // The value ends at the first "]" after the opening one, so a bracketed value cannot
        // itself contain "]".
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0)
            throw ReportError(QStringLiteral("falta \"]\" en: ") + text);
        if (!literal.isEmpty()) {
            out.push_back({Segment::Kind::Literal, literal, {}, {}});
            literal.clear();
        }
        out.push_back(bracketed(text.mid(i + 1, close - i - 1)));
        i = close;
    }
    // Adjacent literal characters are merged into one segment. Empty text gives no segments, and
    // text without brackets gives a single literal.
    if (!literal.isEmpty())
        out.push_back({Segment::Kind::Literal, literal, {}, {}});
    return out;
}

NumberFormat parseNumberFormat(const QString &format)
{
    static const QRegularExpression pattern(QStringLiteral("^(#,##)?0(\\.(0*)(#*))?$"));
    const auto m = pattern.match(format);
    // The captures are read before hasMatch is checked. Unmatched captures are empty, so their
    // sizes are 0 and the rejection below still applies.
    const int decimals = static_cast<int>(m.captured(3).size());
    const int optional = static_cast<int>(m.captured(4).size());
    // "0." is rejected because a point is present with no digits after it. For example,
    // "#,##0.00###" gives grouped, decimals 2 and maxDecimals 5; "0.#" gives decimals 0 and
    // maxDecimals 1.
    if (!m.hasMatch() || (m.hasCaptured(2) && decimals + optional == 0) ||
        decimals + optional > Decimal::kMaxScale)
        throw ReportError(QStringLiteral("formato de número no válido: \"%1\" (se admite "
                                         "\"#,##0.00\", \"0.00\", \"0\" o \"#,##0.00###\")")
                              .arg(format));
    NumberFormat f;
    f.set = true;
    f.grouped = !m.captured(1).isEmpty();
    f.decimals = decimals;
    f.maxDecimals = decimals + optional;
    return f;
}

Value evaluateExpression(const QString &expression)
{
    const QString e = expression.trimmed();
    // Needs at least two characters, so a single "'" falls through to the number checks and fails.
    // "''" gives an empty text.
    if (e.size() >= 2 && e.startsWith(u'\'') && e.endsWith(u'\'')) {
        const QString inner = e.mid(1, e.size() - 2);
        QString text;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == u'\'') {
                if (i + 1 < inner.size() && inner[i + 1] == u'\'') {
                    text += u'\'';
                    ++i;
                    continue;
                }
                // A lone quote inside the text throws; for example, "'it''s'" gives it's, but
                // "'it's'" throws.
                throw ReportError(QStringLiteral("comilla sin pareja en la expresión %1").arg(e));
            }
            text += inner[i];
        }
        return text;
    }
    // Capped at 18 digits so the value always fits a long long. A longer run of digits without a
    // point matches neither pattern and throws.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
    // Needs digits on both sides of the point, so ".5" and "5." are rejected.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (integer.match(e).hasMatch())
        return static_cast<long long>(e.toLongLong());
    Decimal d;
    if (decimal.match(e).hasMatch() && Decimal::tryParse(e, &d))
        return d;
    throw ReportError(QStringLiteral("la expresión \"%1\" no es un texto entre comillas "
                                     "simples ni un número")
                          .arg(expression));
}

QString textExpression(const QString &text)
{
    QString inner = text;
    // The inverse of evaluateExpression's quoted branch: "it's" becomes "'it''s'", which evaluates
    // back to it's.
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

Template Template::parse(const QByteArray &xml, const QString &origin)
{
    return Parser(xml, origin).run();
}

Template Template::load(const QString &path)
{
    // A file that cannot be opened throws with the path. Its contents are then parsed with the
    // path as the origin shown in messages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No fue posible leer la plantilla %1: %2")
                              .arg(path, file.errorString()));
    return parse(file.readAll(), path);
}

const DatasetDefinition *Template::dataset(const QString &name) const
{
    // A linear search without case. The pointer points into datasets, so it stays valid only while
    // that vector is not changed.
    for (const DatasetDefinition &d : datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

const Band *Template::band(BandType type, const QString &dataset) const
{
    // Returns the first match. An empty dataset argument matches only bands whose dataset is also
    // empty.
    for (const Band &b : bands)
        if (b.type == type && b.dataset.compare(dataset, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace rq::report
