#pragma once

#include <QString>

namespace rq {

// Text columns hold characters (Unicode code points), while QString counts UTF-16 units: a
// character outside the basic plane (an emoji) is two units. Limits of edits, grid cells and
// search texts are counted and cut here, never between the two halves of such a character,
// which the server would otherwise store as "?".

// Number of characters of `texto` (a pair of surrogates is one).
qsizetype contarCaracteres(const QString &texto);

// The most of an input a message quotes: about a line of a message box.
inline constexpr qsizetype kLargoCita = 60;

// `texto` as a message quotes it: on one line (line breaks, tabs and other control characters
// become blanks) and at most `maximo` characters, cut with "…" when longer. Reads no further
// into `texto` than that, so a cell or paste of megabytes costs nothing; every message that
// repeats what the user typed or a file held goes through here.
QString citarEnMensaje(const QString &texto, qsizetype maximo = kLargoCita);

// `texto` as the server compares it with a column's, and as it fits it into one: trailing blanks
// do not count.
QString sinBlancosFinales(QString texto);

// `texto` cut to at most `maximo` characters, whole characters only; unchanged when `maximo`
// is 0 or less (no limit).
QString recortarCaracteres(const QString &texto, qsizetype maximo);

} // namespace rq
