#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <utility>
#include <variant>

namespace rq {

// One value read from or bound to SQL. Integers, exact decimals and doubles are kept apart so
// that no amount ever passes through floating point. A null value reads as 0, "" or an invalid
// date, as the original datasets did: several screens rely on a missing row reading as id 0.
class Value
{
public:
    using Storage = std::variant<std::monostate, qint64, Decimal, double, QString, QDate, QTime,
                                 QDateTime, QByteArray, bool>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v)
        : m_data(qint64(v))
    {}
    Value(long v)
        : m_data(qint64(v))
    {}
    Value(long long v)
        : m_data(qint64(v))
    {}
    Value(const Decimal &v)
        : m_data(v)
    {}
    Value(double v)
        : m_data(v)
    {}
    Value(const QString &v)
        : m_data(v)
    {}
    Value(const char *v)
        : m_data(QString::fromUtf8(v))
    {}
    Value(const QDate &v);
    Value(const QTime &v);
    Value(const QDateTime &v);
    Value(const QByteArray &v)
        : m_data(v)
    {}
    Value(bool v)
        : m_data(v)
    {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    const Storage &data() const { return m_data; }
    // The storage moved out, for a reader that keeps it; the value is left null.
    Storage take() { return std::exchange(m_data, Storage()); }

    qint64 asInt64() const;
    int asInt() const { return static_cast<int>(asInt64()); }
    Decimal asDecimal() const;
    double asDouble() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    bool asBool() const;

    bool operator==(const Value &other) const { return m_data == other.m_data; }

private:
    Storage m_data;
};

} // namespace rq
