/*
 * Turns dates, times and Decimal amounts into the text the program shows and reads back:
 * dd/MM/yyyy dates, "." for decimals and "," for grouping. Invalid dates and times print as empty
 * text. The parsers return an invalid QDate or false instead of throwing.
 */
#include "db/Formats.h"

#include <QRegularExpression>

namespace rq::formats {

QString date(const QDate &value)
{
    return value.isValid() ? value.toString(kDateFormat) : QString();
}

QString dateShortMonth(const QDate &value)
{
    static const char *const meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                        "jul", "ago", "sep", "oct", "nov", "dic"};
    if (!value.isValid())
        return {};
    // A valid date always has a month from 1 to 12, so the table index runs from 0 to 11: month 3
    // reads "mar", and day 5 prints as "05".
    return QStringLiteral("%1/%2/%3")
        .arg(value.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(meses[value.month() - 1]))
        .arg(value.year(), 4, 10, QLatin1Char('0'));
}

QString dateTime(const QDateTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString time(const QTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("hh:mm:ss")) : QString();
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // A match with impossible numbers, such as day 31 in month 2 or month 13, still gives an
    // invalid QDate, which callers can test with isValid.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString number(const Decimal &value, int decimals)
{
    return value.rounded(decimals).toString();
}

QString groupedNumber(const Decimal &value, int decimals)
{
    QString text = number(value, decimals);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    int point = text.indexOf(u'.');
    if (point < 0)
        point = text.size();
    // Commas go in from the point leftwards. 1234567.891 with 2 decimals is "1234567.89" with the
    // point at 7, so commas go in at 4 and then 1, giving "1,234,567.89". The sign is set aside
    // first so that no comma follows it.
    for (int i = point - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? QStringLiteral("-") + text : text;
}

bool parseNumber(const QString &text, Decimal *out)
{
    const QString t = text.trimmed();
    const qsizetype firstComma = t.indexOf(u',');
    if (firstComma < 0)
        return Decimal::tryParse(t, out);
    // A comma only groups the whole part in threes, as groupedNumber writes it: "1,250.00",
    // "-12,345,678". "1,5" (a decimal comma) or "1,2,3" would be read as another number.
    qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    const qsizetype point = t.indexOf(u'.');
    const qsizetype wholeEnd = point < 0 ? t.size() : point;
    if (firstComma > wholeEnd || (point >= 0 && t.indexOf(u',', point) >= 0))
        return false;
    const auto isDigit = [&t](qsizetype k) { return t[k] >= u'0' && t[k] <= u'9'; };
    const qsizetype leading = firstComma - i;
    // The first group has one to three digits and no leading zero, so "0,123" and "1234,567" are
    // refused.
    if (leading < 1 || leading > 3 || t[i] == u'0')
        return false;
    for (; i < firstComma; ++i) {
        if (!isDigit(i))
            return false;
    }
    // Each further group: a comma and exactly three digits, up to the end of the whole part.
    while (i < wholeEnd) {
        // "1,5" stops here: after the comma only one character is left before the end of the whole
        // part.
        if (t[i] != u',' || wholeEnd - i < 4)
            return false;
        for (qsizetype k = i + 1; k <= i + 3; ++k) {
            if (!isDigit(k))
                return false;
        }
        i += 4;
    }
    QString plain = t;
    plain.remove(u',');
    return Decimal::tryParse(plain, out);
}

} // namespace rq::formats
