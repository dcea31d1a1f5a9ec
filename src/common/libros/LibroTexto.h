#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// The used part of a sheet: from its first used row to its last, each row's cells from column
// A as text ("" for an empty cell; a row may be shorter than another).
struct HojaTexto
{
    QList<QStringList> filas;
    int primeraFila = 1; // the sheet's number (from 1) of filas[0]

    // The cell of `fila` (an index of `filas`) and `columna` (0 is A); "" beyond the row.
    QString celda(int fila, int columna) const
    {
        const QStringList &f = filas.at(fila);
        return columna < f.size() ? f.at(columna) : QString();
    }
};

// The first sheet of the workbook `archivo`, an .xlsx or an .xls (told by its content, not its
// name). Every cell is read as text: a text cell as it stands, a number as its shortest
// decimal form without exponent ("1250.5", "0.1"), a date as "yyyy-mm-dd", a boolean as
// "TRUE"/"FALSE". Throws ErrorLibro.
HojaTexto LeerPrimeraHoja(const QString &archivo);

// Writes `filas` as the only sheet of a new .xlsx workbook, every cell as a text cell (empty
// texts leave the cell empty), replacing the file. Throws ErrorLibro.
void EscribirHojaTexto(const QString &archivo, const QList<QStringList> &filas);

} // namespace rq::libros
