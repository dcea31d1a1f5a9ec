#pragma once

#include "db/Decimal.h"

#include <QString>

namespace rq {

// What ImporteConLetra returns for an amount or a language or gender it cannot write.
inline const QString kErrorEnArgumentos = QStringLiteral("ERROR EN ARGUMENTOS");

// The total of a printed document in upper-case words, as the host's printed documents show
// it: "MIL QUINIENTOS  PESOS 25/100 MN" (the word's own blank and the blank that opens
// " PESOS " make two blanks), "CERO  PESOS 5/100 MN", "UNO  PESOS 00/100 MN".
//
// idioma: 1 Spanish, 2 Catalan (the currency words stay Spanish in both). genero: 1 masculine
// ("UNO", "DOSCIENTOS"), 2 feminine ("UNA", "DOSCIENTAS" for thousands and units).
// The amount is taken to four decimals, as the host keeps amounts, and then to whole cents
// half up; cents that round up to a whole peso carry into the integer part (1.995 is
// "DOS  PESOS 00/100 MN", never "UNO  PESOS 100/100 MN").
//
// A negative amount, one above 999,999,999,999.99, or an idioma or genero other than 1 or 2
// returns kErrorEnArgumentos. It never throws.
QString ImporteConLetra(int idioma, int genero, const Decimal &importe);

} // namespace rq
