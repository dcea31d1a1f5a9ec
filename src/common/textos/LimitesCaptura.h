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

// What a refusal calls a field: its name with its article ("La cantidad", "Los días de
// garantía"). The article says whether the sentence speaks of one thing or of several, and
// whether an adjective that goes with it is masculine or feminine, so that each refusal agrees
// with it: "La cantidad no admite decimales.", "Los días de garantía no admiten decimales.",
// "Las fechas ... no son válidas". A name given without "El", "La", "Los" or "Las" (either case,
// followed by a blank) is read as one masculine thing.
class NombreCampo
{
public:
    NombreCampo() = default;
    // Implicit: a caller names its field by its words alone.
    NombreCampo(const QString &conArticulo);
    NombreCampo(const char *conArticulo)
        : NombreCampo(QString::fromUtf8(conArticulo))
    {}

    bool vacio() const { return m_nombre.isEmpty(); }
    // Whether the name starts with one of the four articles.
    bool conArticulo() const { return m_conArticulo; }
    bool plural() const { return m_plural; }
    bool femenino() const { return m_femenino; }
    // The name opening a sentence: "La cantidad".
    QString sujeto() const;
    // The name inside a sentence: "la cantidad". Only the first letter changes, so that a name
    // within it keeps its capitals ("el importe de la autorización de Cot 1").
    QString enFrase() const;
    // `singular` or `plural` as the name asks: es/son, admite/admiten.
    QString segun(const QString &singular, const QString &plural) const
    {
        return m_plural ? plural : singular;
    }
    // An adjective ending in -o/-a agreeing with the name: "válido" gives válido, válida,
    // válidos or válidas.
    QString concuerda(const QString &masculinoSingular) const;

private:
    QString m_nombre;
    bool m_conArticulo = false;
    bool m_plural = false;
    bool m_femenino = false;
};

// Whether the column stores `valor` (rounded to its decimals, as the server rounds it).
bool cabeEnColumna(const Decimal &valor, CapacidadNumero capacidad);
// The largest value of the column as the user reads it: "9,999,999,999,999.99".
QString maximoDeColumna(CapacidadNumero capacidad);
// "El máximo permitido para <campo> es <máximo>." ("para la cantidad").
QString mensajeExcedeColumna(const NombreCampo &campo, CapacidadNumero capacidad);

// "<campo> no es un número: use el punto para los decimales y la coma solo para separar miles
// (1,250.50)." ("no son" for a plural name). For a text formats::parseNumber refuses.
QString mensajeNumeroNoValido(const NombreCampo &campo);
// "Indique <campo>." ("Indique la cantidad a surtir."): a value that must be given was left
// empty.
QString mensajeNumeroFaltante(const NombreCampo &campo);
// "<campo> no admite números negativos." ("no admiten" for a plural name).
QString mensajeNumeroNegativo(const NombreCampo &campo);
// "<campo> no admite decimales." for a whole number, else "<campo> admite a lo más <n>
// decimales." ("un decimal" for one; "admiten" for a plural name).
QString mensajeDecimalesDeMas(const NombreCampo &campo, CapacidadNumero capacidad);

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
// three digits) and refuses, naming `campo` ("El importe"), a text that is no number, a sign
// when `negativos` is false, more decimal digits than the column keeps or more whole digits
// than it holds. Digits are counted as typed: "1.50" has two decimals, "0012" four whole
// digits.
NumeroCapturado leerNumeroCapturado(const QString &texto, CapacidadNumero capacidad, bool negativos,
                                    const NombreCampo &campo);
// What a refusal calls row `fila` (from 0) of a grid that names it by nothing else:
// "Renglón: N", numbered from 1 as the grid shows it.
QString nombreDeRenglon(int fila);
// A quantity a grid's row must be given (a kNumUnidades column, never below 0), read as
// leerNumeroCapturado reads it. An emptied cell gives no quantity at all: it is refused as a
// missing value (mensajeNumeroFaltante), never taken as 0 nor as what the row had. A refusal
// names `campo` ("La cantidad a surtir") and, on a line of its own, the row: `fila` as the grid
// names it (nombreDeRenglon, or the entry the row shows).
NumeroCapturado leerUnidadesRequeridas(const QString &texto, const NombreCampo &campo,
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
// "<campo> no es válida; indique una fecha del 01/01/1900 al 31/12/2099." ("La fecha de
// entrega"; the verb and "válida" agree with the name).
QString mensajeFechaNoValida(const NombreCampo &campo);

} // namespace rq
