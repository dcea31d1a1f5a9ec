#pragma once

#include "db/Value.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <stdexcept>
#include <vector>

// Report templates: our own data-only format, an XML document kept in the "<name>.fr3" file
// the windows name. A template holds a description, variables with default values, named
// datasets (SQL whose ":NAME" parameters are the report variables of the same name, always
// bound, never spliced) and bands of text fields and lines laid out in millimetres. There is
// no scripting: a text field shows literal text and bracketed values only. The format is
// described in full in reportes/README.md.
namespace rq::report {

// A template that cannot be read or used, a variable expression that is not valid, a value a
// template asks for and nobody gave. The message is in the user's language.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// "#,##0.00" (grouped thousands, two decimals), "0.00", "0": how numbers show in a field.
// "#" after the zeros are decimals shown only when the value has them: "#,##0.00###" prints a
// quantity of five decimals as 0.125, 2.50 or 2,500,000.00 (trailing zeros trimmed down to two).
struct NumberFormat
{
    bool set = false;
    bool grouped = false;
    int decimals = 0;    // always shown
    int maxDecimals = 0; // at most; rounded (half away from zero) beyond
};

// One piece of a text field: literal text or a bracketed value.
struct Segment
{
    enum class Kind {
        Literal,  // text as written
        Variable, // [NAME]
        Field,    // [DATASET.FIELD], the current row of the detail band's dataset
        Sum,      // [SUM(DATASET.FIELD)], over every row of the dataset
        Count,    // [COUNT(DATASET)]
        Page,     // [PAGE]
        Pages,    // [PAGES]
        Date,     // [DATE], today as dd/mm/yyyy
    };
    Kind kind = Kind::Literal;
    QString text;    // the literal, or the variable's name in upper case
    QString dataset; // upper case
    QString field;   // upper case
};

enum class Align {
    Left,
    Center,
    Right
};

struct TextElement
{
    QRectF rect; // millimetres from the band's top left corner
    std::vector<Segment> segments;
    double fontSize = 9.0; // points
    bool bold = false;
    bool italic = false;
    bool frame = false;
    bool wrap = false;
    Align align = Align::Left;
    NumberFormat format;
};

struct LineElement
{
    QPointF from; // millimetres from the band's top left corner
    QPointF to;
    double width = 0.2; // millimetres
};

enum class BandType {
    Title,      // once, at the top of the first page
    PageHeader, // at the top of every page
    Header,     // before a dataset's rows, again on each page its rows go on to
    Detail,     // once per row of its dataset
    Footer,     // after a dataset's rows
    Summary,    // once, after every dataset
    PageFooter, // at the bottom of every page
};

struct Band
{
    BandType type = BandType::Title;
    QString dataset; // upper case; for header, detail and footer
    double height = 0.0;
    std::vector<TextElement> texts;
    std::vector<LineElement> lines;
};

struct DatasetDefinition
{
    QString name; // upper case
    QString sql;
};

struct VariableDefinition
{
    QString name; // upper case
    QString expression;
};

struct PageSetup
{
    QSizeF size{215.9, 279.4}; // millimetres; Letter portrait unless the template says
    double marginLeft = 10.0;
    double marginTop = 10.0;
    double marginRight = 10.0;
    double marginBottom = 10.0;
};

struct Template
{
    QString description;
    PageSetup page;
    std::vector<VariableDefinition> variables;
    std::vector<DatasetDefinition> datasets;
    std::vector<Band> bands;

    // Throws ReportError naming `origin` (the file) and the line of the fault.
    static Template parse(const QByteArray &xml, const QString &origin);
    static Template load(const QString &path);

    const DatasetDefinition *dataset(const QString &name) const;
    // The first band of the type (for the dataset, when given), or null.
    const Band *band(BandType type, const QString &dataset = {}) const;
};

// Splits a text field's content into segments: "Total: [SUM(PARTIDAS.IMPORTE)]". "[[" is a
// literal "[". Throws ReportError for an unclosed or unknown bracket.
std::vector<Segment> parseSegments(const QString &text);
NumberFormat parseNumberFormat(const QString &format); // throws ReportError

// Evaluates a variable expression: a text in single quotes (a quote inside doubled) or a
// number. Throws ReportError.
Value evaluateExpression(const QString &expression);
// The expression of a text: enclosed in single quotes, quotes inside doubled.
QString textExpression(const QString &text);

} // namespace rq::report
