/*
 * Implements exact decimal arithmetic on a 128-bit mantissa with a scale from 0 to kMaxScale.
 * Every result passes through fromMantissa or checked, which keep the mantissa within plus or
 * minus kLimit. Products and sums are tested for wrapping before that. Operands of different
 * scales are brought to the larger scale with rounded before they are added or compared. Division
 * and rounding to fewer digits go through divRound, half away from zero.
 */
#include "db/Decimal.h"

#include <stdexcept>

namespace rq {
namespace {

// Mantissas stay within plus or minus 2^126; a mantissa of exactly kLimit is still accepted.
constexpr __int128 kLimit = (static_cast<__int128>(1) << 126);

__int128 pow10(int n)
{
    __int128 r = 1;
    // n is at most 36 here, since divided can shift by two scales, and 10^36 is below the 128-bit
    // maximum.
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

__int128 checked(__int128 v)
{
    if (v > kLimit || v < -kLimit)
        throw std::overflow_error("decimal overflow");
    return v;
}

// Products and sums are checked before they can wrap: an overflowing 128-bit operation is
// undefined, and a wrapped result may well look like a small valid number.
__int128 checkedProduct(__int128 a, __int128 b)
{
    __int128 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("decimal overflow");
    return checked(product);
}

__int128 checkedSum(__int128 a, __int128 b)
{
    __int128 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("decimal overflow");
    return checked(sum);
}

// a / b rounded half away from zero; b > 0.
__int128 divRound(__int128 a, __int128 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // Division truncates toward zero, so the size of the remainder alone decides the rounding. 2/3
    // gives q 0 and r 2, and 4 >= 3 rounds it to 1. -5/2 gives q -2 and r 1, and 2 >= 2 rounds it
    // to -3.
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0)
        r = -r;
    if (r * 2 >= b)
        q += (a < 0 ? -1 : 1);
    return q;
}

} // namespace

Decimal Decimal::fromMantissa(__int128 mantissa, int scale)
{
    if (scale < 0 || scale > kMaxScale)
        throw std::out_of_range("decimal scale out of range");
    Decimal d;
    d.m_mantissa = checked(mantissa);
    d.m_scale = scale;
    return d;
}

bool Decimal::tryParse(const QString &text, Decimal *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    __int128 mantissa = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    // The first digit past the precision we carry decides the rounding (half away from zero);
    // the later ones cannot change it.
    int firstDropped = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        seenDigit = true;
        const int digit = c.unicode() - u'0';
        if (seenPoint) {
            // From the 19th decimal on, digits are not kept; a 19th decimal of 6 sets firstDropped
            // and later adds one to the mantissa at scale 18.
            if (scale == kMaxScale) {
                if (firstDropped < 0)
                    firstDropped = digit;
                continue;
            }
            ++scale;
        }
        // Tests before multiplying that mantissa * 10 + digit stays within kLimit, so text too
        // long for the range returns false instead of wrapping.
        if (mantissa > (kLimit - digit) / 10)
            return false;
        mantissa = mantissa * 10 + digit;
    }
    if (!seenDigit)
        return false;
    if (firstDropped >= 5) {
        // Rounding up a mantissa already at the limit would take it past the limit.
        if (mantissa == kLimit)
            return false;
        ++mantissa;
    }
    Decimal d;
    // Leading zeros of the fraction still count: "-0.050" gives mantissa -50 at scale 3.
    d.m_mantissa = negative ? -mantissa : mantissa;
    d.m_scale = scale;
    *out = d;
    return true;
}

Decimal Decimal::parse(const QString &text)
{
    Decimal d;
    if (!tryParse(text, &d))
        throw std::invalid_argument("not a decimal number: " + text.toStdString());
    return d;
}

Decimal Decimal::rounded(int scale) const
{
    if (scale < 0 || scale > kMaxScale)
        throw std::out_of_range("decimal scale out of range");
    if (scale == m_scale)
        return *this;
    // Padding multiplies: 1.5 (15 at scale 1) to scale 3 is 1500. Shrinking divides with rounding:
    // 1.235 to scale 2 is 1235/10, which rounds to 124.
    if (scale > m_scale)
        return fromMantissa(checkedProduct(m_mantissa, pow10(scale - m_scale)), scale);
    return fromMantissa(divRound(m_mantissa, pow10(m_scale - scale)), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // 12.500 (12500 at scale 3) becomes 125 at scale 1; a zero mantissa loses all its scale.
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::operator-() const
{
    return fromMantissa(-m_mantissa, m_scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int s = std::max(m_scale, other.m_scale);
    return fromMantissa(checkedSum(rounded(s).m_mantissa, other.rounded(s).m_mantissa), s);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    // Trailing zeros are dropped first so the scales add up past kMaxScale less often: 1.50 * 2.0
    // is 15 * 2 = 30 at scale 1.
    Decimal a = normalized();
    Decimal b = other.normalized();
    int s = a.m_scale + b.m_scale;
    const __int128 m = checkedProduct(a.m_mantissa, b.m_mantissa);
    if (s > kMaxScale) {
        // Two scale-10 factors give scale 20, so the product is divided by 10^2 with rounding to
        // get back to scale 18.
        return fromMantissa(divRound(m, pow10(s - kMaxScale)), kMaxScale);
    }
    return fromMantissa(m, s);
}

Decimal Decimal::divided(const Decimal &divisor, int scale) const
{
    if (divisor.m_mantissa == 0)
        throw std::domain_error("division by zero");
    if (scale < 0 || scale > kMaxScale)
        throw std::out_of_range("decimal scale out of range");
    // this / divisor = (m1 / 10^s1) / (m2 / 10^s2) = m1 * 10^(s2 - s1) / m2
    // We want the result * 10^scale, so numerator m1 * 10^(scale + s2 - s1).
    int shift = scale + divisor.m_scale - m_scale;
    __int128 num = m_mantissa;
    __int128 den = divisor.m_mantissa;
    // 10 / 3 at scale 2 has shift 2, num 1000 and den 3, which gives 333 (3.33). A negative shift
    // scales the divisor instead, so no digits are lost to integer division before rounding.
    if (shift >= 0)
        num = checkedProduct(num, pow10(shift));
    else
        den = checkedProduct(den, pow10(-shift));
    return fromMantissa(divRound(num, den), scale);
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    const int s = std::max(m_scale, other.m_scale);
    const __int128 a = rounded(s).m_mantissa;
    const __int128 b = other.rounded(s).m_mantissa;
    if (a < b)
        return std::strong_ordering::less;
    if (a > b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

QString Decimal::toString() const
{
    __int128 m = m_mantissa < 0 ? -m_mantissa : m_mantissa;
    std::string digits;
    // A do-while, so a zero mantissa still writes "0". -5 at scale 2 goes to "5", is padded to
    // "005", then becomes "0.05" and finally "-0.05".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (m_scale > 0) {
        while (static_cast<int>(digits.size()) <= m_scale)
            digits.insert(digits.begin(), '0');
        digits.insert(digits.end() - m_scale, '.');
    }
    if (m_mantissa < 0)
        digits.insert(digits.begin(), '-');
    return QString::fromStdString(digits);
}

qint64 Decimal::toInt64() const
{
    // The fraction is rounded half away from zero first: 2.5 gives 3 and -2.5 gives -3.
    const __int128 v = rounded(0).m_mantissa;
    if (v > INT64_MAX || v < INT64_MIN)
        throw std::overflow_error("decimal does not fit in 64 bits");
    return static_cast<qint64>(v);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / static_cast<double>(pow10(m_scale));
}

} // namespace rq
