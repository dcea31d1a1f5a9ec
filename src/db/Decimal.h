#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace rq {

// An exact decimal number: a 128-bit integer mantissa and a decimal scale (digits after the
// point). Amounts, prices and quantities use it instead of double so that what we compute is
// exactly what Firebird stores. Rounding is always half away from zero, as Firebird rounds when
// a value is assigned to a NUMERIC column (12.345 into NUMERIC(15,2) gives 12.35).
class Decimal
{
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    Decimal(int value)
        : m_mantissa(value)
    {}
    Decimal(long value)
        : m_mantissa(value)
    {}
    Decimal(long long value)
        : m_mantissa(value)
    {}
    // mantissa * 10^-scale. Throws std::out_of_range for a scale outside 0..kMaxScale.
    static Decimal fromMantissa(__int128 mantissa, int scale);

    // Parses "-1234.5678" (an optional sign, digits, an optional "." and digits). The decimal
    // separator is always "."; no grouping. Digits past kMaxScale decimals are rounded half away
    // from zero. Returns false (and leaves *out untouched) otherwise, also for a value beyond
    // the range we carry.
    static bool tryParse(const QString &text, Decimal *out);
    // Throws std::invalid_argument when the text is not a number.
    static Decimal parse(const QString &text);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }

    // The value rounded (half away from zero) or padded to exactly `scale` digits.
    Decimal rounded(int scale) const;
    // The value with trailing zero digits removed from the fraction.
    Decimal normalized() const;

    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }
    Decimal abs() const { return m_mantissa < 0 ? -*this : *this; }

    Decimal operator-() const;
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    // Exact product (scales add up; capped at kMaxScale by rounding). Throws
    // std::overflow_error when the product is beyond the range we carry; so do +, - and
    // rounded() to more digits.
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    // Quotient rounded half away from zero to `scale` digits. Throws std::domain_error on a zero
    // divisor.
    Decimal divided(const Decimal &divisor, int scale) const;

    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }

    // "." decimals, exactly `scale()` digits after the point ("12.50", "-0.05", "7").
    QString toString() const;
    // Rounded to `scale` digits first.
    QString toString(int scale) const { return rounded(scale).toString(); }
    // The value as int64 with its fraction rounded away. Throws std::overflow_error when out of range.
    qint64 toInt64() const;
    // For display and charts only; never for stored values.
    double toDouble() const;

private:
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace rq
