#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QString>

namespace rq {

// What a user may type where a value meets a column: a number no longer than its NUMERIC column
// holds (the server refuses a longer one with an English overflow, and our arithmetic on it may
// overflow too), and a date within the years the documents live in.

// A NUMERIC(precision, escala) column.
struct CapacidadNumero
{
    int precision = 18;
    int escala = 0;
    constexpr int enteros() const { return precision - escala; }
};

// The module's and the host's numeric domains.
inline constexpr CapacidadNumero kNumUnidades{18, 5};        // quantities (UNIDADES_0)
inline constexpr CapacidadNumero kNumImporteUnitario{18, 6}; // unit prices (IMPORTE_UNITARIO)
inline constexpr CapacidadNumero kNumImporte{15, 2};         // amounts (IMPORTE_MONETARIO)
inline constexpr CapacidadNumero kNumPorcentaje{9, 6};       // percentages (PORCENTAJE_0)
// An INTEGER column as a user types it: nine digits always fit in it.
inline constexpr CapacidadNumero kNumEntero{9, 0};

// Whether the column stores `valor` (rounded to its decimals, as the server rounds it).
bool cabeEnColumna(const Decimal &valor, CapacidadNumero capacidad);
// The largest value of the column as the user reads it: "9,999,999,999,999.99".
QString maximoDeColumna(CapacidadNumero capacidad);
// "El máximo permitido para <campo> es <máximo>."; `campo` with its article ("la cantidad").
QString mensajeExcedeColumna(const QString &campo, CapacidadNumero capacidad);

// "<campo> no es un número: use el punto para los decimales y la coma solo para separar miles
// (1,250.50)."; `campo` with its article ("La cantidad"). For a text formats::parseNumber
// refuses.
QString mensajeNumeroNoValido(const QString &campo);
// "<campo> no admite números negativos."; `campo` with its article ("El importe").
QString mensajeNumeroNegativo(const QString &campo);
// "<campo> no admite decimales." for a whole number, else "<campo> admite a lo más <n>
// decimales."; `campo` with its article ("Las unidades").
QString mensajeDecimalesDeMas(const QString &campo, CapacidadNumero capacidad);

// A number typed for a column, read as the column takes it. A text is taken only as the very
// number it reads: never with a digit, a sign or a separator left out, never rounded.
struct NumeroCapturado
{
    bool valido = false; // false: `mensaje` says why
    bool vacio = false;  // nothing but blanks was typed (valido)
    Decimal valor;       // the number typed, when valido and not vacio
    QString mensaje;     // the refusal, naming the field
};
// Reads `texto` as formats::parseNumber does ("." for decimals, a comma only between groups of
// three digits) and refuses, naming `campo` (with its article, capitalised: "El importe"), a
// text that is no number, a sign when `negativos` is false, more decimal digits than the
// column keeps or more whole digits than it holds. Digits are counted as typed: "1.50" has
// two decimals, "0012" four whole digits.
NumeroCapturado leerNumeroCapturado(const QString &texto, CapacidadNumero capacidad,
                                    bool negativos, const QString &campo);
// What a refusal calls row `fila` (from 0) of a grid that names it by nothing else:
// "Renglón: N", numbered from 1 as the grid shows it.
QString nombreDeRenglon(int fila);
// A quantity a grid's row must be given (a kNumUnidades column, never below 0), read as
// leerNumeroCapturado reads it. An emptied cell gives no quantity at all: it is refused as any
// other text that is no number, never taken as 0 nor as what the row had. A refusal names
// `campo` (with its article, capitalised: "La cantidad a surtir") and, on a line of its own, the
// row: `fila` as the grid names it (nombreDeRenglon, or the entry the row shows).
NumeroCapturado leerUnidadesRequeridas(const QString &texto, const QString &campo,
                                       const QString &fila);
// How many characters the longest text leerNumeroCapturado takes for the column has, blanks
// around it aside: a sign, the whole digits grouped by commas, the point and the decimals
// ("-9,999,999,999,999.99" is 21).
int largoNumero(CapacidadNumero capacidad);

// The dates a user may give a document: from 01/01/1900 to 31/12/2099. A date of year 1 or
// 9999 is a typing slip, not a delivery date.
inline const QDate kFechaCapturaMinima{1900, 1, 1};
inline const QDate kFechaCapturaMaxima{2099, 12, 31};
bool fechaCapturable(const QDate &fecha);
// "<campo> no es válida; indique una fecha del 01/01/1900 al 31/12/2099."; `campo` with its
// article ("La fecha de entrega").
QString mensajeFechaNoValida(const QString &campo);

} // namespace rq
