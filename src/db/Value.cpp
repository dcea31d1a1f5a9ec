/*
 * Converts a Value's stored variant into each type a caller can read it as. Each as...() tries the
 * alternatives it can convert, the most direct first. The remaining cases fall back to zero, an
 * empty string or an invalid date or time, so none of these readers throws. The date and time
 * constructors keep invalid input as null.
 */
#include "db/Value.h"

#include "db/Formats.h"

namespace rq {

Value::Value(const QDate &v)
{
    // An invalid date is not stored at all, so isNull() is true for it and it reads back like any
    // null.
    if (v.isValid())
        m_data = v;
}

Value::Value(const QTime &v)
{
    if (v.isValid())
        m_data = v;
}

Value::Value(const QDateTime &v)
{
    if (v.isValid())
        m_data = v;
}

qint64 Value::asInt64() const
{
    if (auto p = std::get_if<qint64>(&m_data))
        return *p;
    if (auto p = std::get_if<Decimal>(&m_data))
        return p->toInt64();
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto p = std::get_if<double>(&m_data))
        return static_cast<qint64>(*p);
    if (auto p = std::get_if<bool>(&m_data))
        return *p ? 1 : 0;
    if (auto p = std::get_if<QString>(&m_data)) {
        Decimal d;
        // Text that does not parse as a number gives 0 rather than an error.
        return Decimal::tryParse(*p, &d) ? d.toInt64() : 0;
    }
    return 0;
}

Decimal Value::asDecimal() const
{
    if (auto p = std::get_if<Decimal>(&m_data))
        return *p;
    if (auto p = std::get_if<qint64>(&m_data))
        return Decimal(static_cast<long long>(*p));
    if (auto p = std::get_if<double>(&m_data)) {
        Decimal d;
        // Goes through six fixed decimals rather than the binary expansion: 0.1 becomes "0.100000"
        // before normalizing, and any digits past the sixth are rounded off by QString::number.
        return Decimal::tryParse(QString::number(*p, 'f', 6), &d) ? d.normalized() : Decimal();
    }
    if (auto p = std::get_if<QString>(&m_data)) {
        Decimal d;
        // Text goes through formats::parseNumber here, whereas asInt64 uses Decimal::tryParse;
        // text that does not parse gives a default Decimal.
        return formats::parseNumber(*p, &d) ? d : Decimal();
    }
    return {};
}

double Value::asDouble() const
{
    if (auto p = std::get_if<double>(&m_data))
        return *p;
    if (auto p = std::get_if<qint64>(&m_data))
        return static_cast<double>(*p);
    if (auto p = std::get_if<Decimal>(&m_data))
        return p->toDouble();
    if (auto p = std::get_if<QString>(&m_data))
        return p->toDouble();
    return 0.0;
}

QString Value::asString() const
{
    struct Visitor
    {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(const Decimal &v) const { return v.toString(); }
        // Fifteen significant digits, so 0.1 prints as "0.1" rather than its full binary value.
        QString operator()(double v) const { return QString::number(v, 'g', 15); }
        QString operator()(const QString &v) const { return v; }
        QString operator()(const QDate &v) const { return formats::date(v); }
        QString operator()(const QTime &v) const { return formats::time(v); }
        QString operator()(const QDateTime &v) const { return formats::dateTime(v); }
        QString operator()(const QByteArray &v) const { return QString::fromUtf8(v); }
        // Writes the same "S"/"N" that asBool() reads back, where only "S" is true.
        QString operator()(bool v) const { return v ? QStringLiteral("S") : QStringLiteral("N"); }
    };
    return std::visit(Visitor{}, m_data);
}

QDate Value::asDate() const
{
    if (auto p = std::get_if<QDate>(&m_data))
        return *p;
    if (auto p = std::get_if<QDateTime>(&m_data))
        return p->date();
    if (auto p = std::get_if<QString>(&m_data))
        return formats::parseDate(*p);
    return {};
}

QTime Value::asTime() const
{
    if (auto p = std::get_if<QTime>(&m_data))
        return *p;
    if (auto p = std::get_if<QDateTime>(&m_data))
        return p->time();
    // Text is not parsed here, so a QString gives an invalid time.
    return {};
}

QDateTime Value::asDateTime() const
{
    if (auto p = std::get_if<QDateTime>(&m_data))
        return *p;
    // A date alone is taken at midnight.
    if (auto p = std::get_if<QDate>(&m_data))
        return QDateTime(*p, QTime(0, 0));
    return {};
}

QByteArray Value::asBytes() const
{
    if (auto p = std::get_if<QByteArray>(&m_data))
        return *p;
    // Anything other than bytes is converted through its text form, encoded as UTF-8.
    return asString().toUtf8();
}

bool Value::asBool() const
{
    if (auto p = std::get_if<bool>(&m_data))
        return *p;
    if (auto p = std::get_if<QString>(&m_data))
        return *p == QStringLiteral("S");
    // A number is true when its integer part is non-zero, judged through asInt64: the double 0.5
    // truncates to 0 and reads as false.
    return asInt64() != 0;
}

} // namespace rq
