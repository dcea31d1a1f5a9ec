#pragma once

#include "common/textos/LimitesCaptura.h"

#include <QValidator>

class QAbstractItemModel;
class QModelIndex;

#include <functional>
#include <vector>

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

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

// The edit of a number keeps what is typed, as it is typed: no keystroke is dropped or fixed
// up, so an entry never turns into another number ("12.5" into 125, "1.2.3" into 1.23). What
// the column does not take is refused when the edit is left or the value read
// (leerNumeroCapturado). Only typing past the column's longest text stops, one character
// beyond it, so that where typing stops the text is never a number the column takes.
class ValidadorNumero : public QValidator
{
    Q_OBJECT
public:
    ValidadorNumero(CapacidadNumero capacidad, bool negativos, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    CapacidadNumero capacidad() const { return m_capacidad; }
    bool negativos() const { return m_negativos; }

private:
    CapacidadNumero m_capacidad;
    bool m_negativos;
};

// Makes `edit` a number edit of `capacidad` (see ValidadorNumero): for the editors of grid
// cells, whose model refuses what the column does not take. The edit must have no other
// validator.
void limitarNumero(QLineEdit *edit, CapacidadNumero capacidad, bool negativos = false);
// A number edit that is also refused when left: moving the focus to another control of its
// window with a text leerNumeroCapturado refuses shows the refusal naming `campo` ("El
// importe") and gives the focus back to the edit, the text as typed and selected. A button
// taking the focus is not leaving: what it does reads the edit through numerosCapturados, or
// abandons the capture.
void limitarCampoNumero(QLineEdit *edit, const NombreCampo &campo, CapacidadNumero capacidad,
                        bool negativos = false);
// What limitarCampoNumero does on leaving, for any reading of a control (a line edit or a spin
// box): moving the focus to another control of its window asks `rechazado`, which shows why it
// refuses the control's text and answers true, or answers false when it takes it; refused,
// the focus goes back to the control, its text as typed and selected. Another window or a
// button taking the focus is not leaving.
void rechazarAlSalir(QWidget *control, std::function<bool()> rechazado);

// A number edit and what its field is called in a message ("El contenido").
struct CampoNumero
{
    QLineEdit *edit = nullptr;
    NombreCampo campo;
};
// The first of `campos` whose text the column behind it does not take (leerNumeroCapturado,
// with the column its ValidadorNumero holds); null when each holds such a number or nothing.
const CampoNumero *primerNumeroNoValido(const std::vector<CampoNumero> &campos);
// The reading of one number edit with the column its ValidadorNumero holds.
NumeroCapturado numeroDeCampo(const CampoNumero &campo);
// Whether each of `campos` holds a number its column takes, or nothing. Otherwise the first
// that does not is refused with its message (information) and takes the focus, its text
// selected and left as typed.
bool numerosCapturados(const std::vector<CampoNumero> &campos);

// The cells of `columna` of a grid are edited with a number edit of `capacidad`, handed to
// the model through entregarNumero (with `campo` when the model takes any text, as a
// QTableWidget does).
void limitarColumnaNumero(QAbstractItemView *rejilla, int columna, CapacidadNumero capacidad,
                          bool negativos = false, const NombreCampo &campo = {});

// What a delegate's setModelData does with a number edit of a cell: hands its text to the
// model. When the model refuses it (after its own message), the text is not lost: the cell's
// edit stays open, or opens again once the closing is over, holding the text as typed,
// selected and with the focus; until then celdaRechazada answers true. False when refused.
// With `campo`, the text is first read for the column of the editor's ValidadorNumero and, when
// not taken, refused naming `campo` without reaching the model (for models that take any text).
bool entregarNumero(QLineEdit *editor, QAbstractItemModel *modelo, const QModelIndex &celda,
                    const NombreCampo &campo = {});
// For a model that takes any text (a QTableWidget) whose window refuses the value in its
// handler of the change and gives the cell its old value back: when the change came from the
// cell's open edit, that edit keeps `texto` as typed (or opens again with it), with the focus,
// as when a model refuses it (entregarNumero), and entregarEdicion answers false. A value put
// into the cell without its edit is the handler's alone: false, nothing kept.
bool conservarTecleado(QAbstractItemView *vista, const QModelIndex &celda, const QString &texto);
// Whether `editor`, the open edit of a cell, holds what the user typed into it, or a text the
// cell refused (as it opens again with it). A delegate's setEditorData leaves such an edit as
// it is: the row changing meanwhile (posted, its rights or lookup lists renewed) makes the view
// hand every open edit its row's value again, which would silently put the stored value back
// over what the user typed.
bool edicionTecleada(const QWidget *editor);
// Whether a cell of `vista` refused what was typed and its edit is to open again.
bool celdaRechazada(const QAbstractItemView *vista);
// Hands what the open edit of the current cell of `vista` holds to its cell and closes the
// edit, as leaving the cell does. False, with the edit kept open, when the cell refuses it,
// and while a refused cell is to open again: whoever asked (a save) stops there.
bool entregarEdicion(QAbstractItemView *vista);
// entregarEdicion for every grid of the window of `control`. Every command that acts on a
// window's rows (saves, deletes, modifies, reloads them, or changes which of them show) asks it
// first and stops on false: the refused cell keeps its edit open with the text as typed and the
// focus, rather than the command going on with the row's stored value, or renewing the rows
// under the edit so that the stored value silently comes back into the cell.
bool entregarEdiciones(QWidget *control);

} // namespace rq
