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
    for (int i = point - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? QStringLiteral("-") + text : text;
}

bool parseNumber(const QString &text, Decimal *out)
{
    QString t = text.trimmed();
    t.remove(u',');
    return Decimal::tryParse(t, out);
}

} // namespace rq::formats
