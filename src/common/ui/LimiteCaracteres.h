#pragma once

#include "common/textos/LimitesCaptura.h"

#include <QValidator>

#include <vector>

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;

namespace rq {

// Keeps an edit to at most a number of characters, counted as the database counts them: a
// character outside the basic plane is one, and it is never cut in half. Typing past the limit
// does nothing; a longer text pasted or set is cut to it. It replaces QLineEdit's own maximum,
// which counts UTF-16 units and cuts between the halves of a pair.
class ValidadorCaracteres : public QValidator
{
    Q_OBJECT
public:
    ValidadorCaracteres(int maximo, QObject *parent = nullptr);
    int maximo() const { return m_maximo; }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    int m_maximo;
};

// Limits `edit` to `maximo` characters (no limit for 0 or less). The edit must have no other
// validator.
void limitarCaracteres(QLineEdit *edit, int maximo);
// The same for a multi-line box: what is typed or pasted past the limit is cut off, whole
// characters only, and the cursor stays where it was.
void limitarCaracteres(QPlainTextEdit *edit, int maximo);

// Keeps a number edit to what its column holds: digits, at most the column's whole digits and
// decimals, "." as the separator; grouping commas as the number is shown are let through; a
// sign only when `negativos`. Anything else typed is refused as it is typed, so a value the
// column cannot store never leaves the edit.
class ValidadorNumero : public QValidator
{
    Q_OBJECT
public:
    ValidadorNumero(CapacidadNumero capacidad, bool negativos, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    CapacidadNumero m_capacidad;
    bool m_negativos;
};

// A number edit and what its field is called in a message, with its article ("El contenido").
struct CampoNumero
{
    QLineEdit *edit = nullptr;
    QString campo;
};
// The first of `campos` whose text is no number as formats::parseNumber reads it ("1,5": the
// comma only separates thousands, which the edit lets through as it is typed); null when each
// holds a number or nothing. The window refuses it with mensajeNumeroNoValido(campo) rather
// than keep the last value that was a number.
const CampoNumero *primerNumeroNoValido(const std::vector<CampoNumero> &campos);
// Whether each of `campos` holds a number or nothing. Otherwise the first that does not is
// refused with mensajeNumeroNoValido(campo) (information) and takes the focus, its text
// selected and left as typed.
bool numerosCapturados(const std::vector<CampoNumero> &campos);

// Limits `edit` to the numbers of `capacidad` (see ValidadorNumero).
void limitarNumero(QLineEdit *edit, CapacidadNumero capacidad, bool negativos = false);
// The cells of `columna` of a grid are edited with an edit limited that way.
void limitarColumnaNumero(QAbstractItemView *rejilla, int columna, CapacidadNumero capacidad,
                          bool negativos = false);

} // namespace rq
