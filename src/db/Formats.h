#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The system's own text formats: dates are always "dd/mm/yyyy" and "." is always the decimal
// separator, whatever the desktop's locale says. Every date or number that becomes text, or
// is read from text, goes through here.
namespace rq::formats {

inline constexpr char16_t kDecimalSeparator = u'.';
inline const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QString date(const QDate &value);
// "dd/mmm/yyyy" with the Spanish month abbreviation in lower case, as in "05/mar/2024" (the
// lists of related documents).
QString dateShortMonth(const QDate &value);
QString dateTime(const QDateTime &value); // "dd/mm/yyyy hh:mm:ss"
QString time(const QTime &value);         // "hh:mm:ss"
// Accepts "d/m/yyyy" with one or two digits for day and month. Invalid QDate when not a date.
QDate parseDate(const QString &text);

// `value` with exactly `decimals` digits after the point (half away from zero).
QString number(const Decimal &value, int decimals);
// With thousands separated by ",", as in "1,234.50" (grid display formats "#,##0.00").
QString groupedNumber(const Decimal &value, int decimals);
// Reads "1234.5", "1,234.50" or "-3": "." for decimals, and a comma only between groups of
// three digits of the whole part. False if not a number: "1,5", "1,2,3", "0,125" or "1.234,5"
// are refused, never read as another number.
bool parseNumber(const QString &text, Decimal *out);

} // namespace rq::formats
