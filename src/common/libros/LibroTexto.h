#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace rq::libros {

// A workbook that cannot be read or written; the text says why (file and reason).
class ErrorLibro : public std::runtime_error
{
public:
    explicit ErrorLibro(const QString &texto)
        : std::runtime_error(texto.toStdString())
        , m_texto(texto)
    {}
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
};

// The last row each format holds: a sheet that names a row past it is not a workbook a
// spreadsheet program wrote.
inline constexpr int kUltimaFilaXlsx = 1048576;
inline constexpr int kUltimaFilaXls = 65536;
// The longest text a cell holds (a spreadsheet program's own limit). A longer text, which only
// a made-up file has, is read up to this length: no column of ours takes anything near it.
inline constexpr int kLargoMaximoCelda = 32767;
// What an .xlsx may keep in its table of shared texts (read whole before the rows): characters
// in all, and texts. A workbook past either is refused, whatever its file's size.
inline constexpr int kTextoCompartidoMaximo = 48 * 1024 * 1024;
inline constexpr int kTextosCompartidosMaximo = 8 * 1024 * 1024;

// One row of a sheet: its number and its cells from column A, as text.
struct FilaLibro
{
    int numero = 0;     // the sheet's row number, from 1
    QStringList celdas; // "" for an empty cell; a row may be shorter than another
    // Columns (0 is A) whose cell holds a formula saved without its value: a program that
    // writes formulas without calculating them leaves the cell's text empty, although the
    // sheet means something else.
    QList<int> sinValor;

    // The cell of `columna` (0 is A); "" beyond the row.
    QString celda(int columna) const
    {
        return columna < celdas.size() ? celdas.at(columna) : QString();
    }
    bool formulaSinValor(int columna) const { return sinValor.contains(columna); }
    // No cell with a text and no formula.
    bool vacia() const;
};

// Rows of a sheet given one at a time, from its first used row to its last used one, each
// sheet row once and in order (a row without cells between used ones comes empty).
class FuenteFilas
{
public:
    virtual ~FuenteFilas() = default;
    // The next row into `fila`; false after the last used row. Throws ErrorLibro.
    virtual bool siguiente(FilaLibro &fila) = 0;
    // How many rows the sheet says it has from its first row, for a progress bar only (0 when
    // it does not say); never more than the format holds.
    virtual int filasEstimadas() const { return 0; }
};

// The first sheet of the workbook `archivo`, an .xlsx or an .xls (told by its content, not its
// name), read as a stream: one row in memory at a time, whatever the sheet says of its size.
// Every cell is read as text: a text cell as it stands; a number of an .xlsx exactly as the
// file writes it, without exponent ("9999999999999999", "1250.5", "0.001"); a number of an
// .xls (a binary figure) as its shortest decimal form of at most 15 significant digits, what
// the spreadsheet shows; a date cell of an .xls as "yyyy-mm-dd" ("yyyy-mm-dd hh:mm:ss" with a
// time, "hh:mm:ss" for a time alone), of an .xlsx as its day number; a boolean as
// "TRUE"/"FALSE"; a formula as the value saved with it, or, saved without one, an empty text
// listed in FilaLibro::sinValor. Only the first `columnas` columns of a row are kept (cells
// further right still make a row used).
class LectorHoja : public FuenteFilas
{
public:
    // Opens the workbook. Throws ErrorLibro when it is not one or cannot be read.
    explicit LectorHoja(const QString &archivo, int columnas = 26);
    ~LectorHoja() override;
    LectorHoja(const LectorHoja &) = delete;
    LectorHoja &operator=(const LectorHoja &) = delete;

    // Throws ErrorLibro also for a row past the format's last one, or for rows out of order.
    bool siguiente(FilaLibro &fila) override;
    int filasEstimadas() const override;

    struct Formato;

private:
    std::unique_ptr<Formato> m_formato;
};

// The used part of a sheet held in memory: from its first used row to its last, each row's
// cells from column A as text ("" for an empty cell; a row may be shorter than another). For
// small sheets and tests; imports read a LectorHoja.
struct HojaTexto
{
    QList<QStringList> filas;
    int primeraFila = 1; // the sheet's number (from 1) of filas[0]
    // Cells holding a formula saved without its value, as (index of `filas`, column).
    QList<QPair<int, int>> sinValor;

    // The cell of `fila` (an index of `filas`) and `columna` (0 is A); "" beyond the row.
    QString celda(int fila, int columna) const
    {
        const QStringList &f = filas.at(fila);
        return columna < f.size() ? f.at(columna) : QString();
    }
};

// A HojaTexto given row by row, as a LectorHoja gives a file's.
class FilasEnMemoria : public FuenteFilas
{
public:
    explicit FilasEnMemoria(HojaTexto hoja)
        : m_hoja(std::move(hoja))
    {}
    bool siguiente(FilaLibro &fila) override;
    int filasEstimadas() const override { return static_cast<int>(m_hoja.filas.size()); }

private:
    HojaTexto m_hoja;
    int m_siguiente = 0;
};

// The whole used part of the first sheet of `archivo` (see LectorHoja). Throws ErrorLibro.
HojaTexto LeerPrimeraHoja(const QString &archivo, int columnas = 26);

// Writes `filas` as the only sheet of a new .xlsx workbook, every cell as a text cell (empty
// texts leave the cell empty; a text that starts with "=" stays a text, never a formula),
// replacing the file. The sheet is named `nombreHoja` (empty: the writer's default name), which
// must be a name a workbook accepts (NombreHojaValido). Throws ErrorLibro.
void EscribirHojaTexto(const QString &archivo, const QList<QStringList> &filas,
                       const QString &nombreHoja = QString());

// `texto` made a sheet name every workbook reader accepts: the characters a sheet name cannot
// hold ([ ] : * ? / \ and control characters) become "_", apostrophes at either end go, at
// most 31 characters are kept, and `siVacio` stands for a name left empty.
QString NombreHojaValido(const QString &texto, const QString &siVacio);

// The letters of a column (0 is "A", 26 is "AA"), as messages name it.
QString LetraColumna(int columna);

} // namespace rq::libros
