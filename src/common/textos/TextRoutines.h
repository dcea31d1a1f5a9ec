#pragma once

#include <QString>

namespace rq {

// A document folio in its nine-character form: a series of 0 to 3 non-digit characters, upper
// case, followed by the number right-aligned and filled with "0" ("a12" gives "A00000012",
// "12" gives "000000012", "AB" gives "AB0000000").
//
// The series is as many leading characters as the text has non-digit characters in all. A
// series of 4 or more characters gives an empty text (no folio). So does a number longer than
// its field once its leading zeros are dropped: cutting digits off would name another
// document. Callers treat an empty result as no folio; "0" gives "000000000".
QString FormatearFolio(const QString &texto);

// `texto` with every occurrence of `buscado` replaced by `reemplazo`. After each replacement
// the search starts again from the beginning, so occurrences that a removal brings together
// are replaced too ("aabb" without "ab" gives ""). An empty `buscado` leaves the text as it is.
//
// When the replacement itself contains the searched text, rescanning would never end; then
// each occurrence of the original text is replaced once, left to right. Rewriting that keeps
// producing occurrences stops before the text grows longer than replacing every occurrence of
// the original text once could make it (or after 100,000 rounds) and returns the text as it
// stands then.
QString ReemplazarTexto(const QString &reemplazo, const QString &buscado, const QString &texto);

} // namespace rq
