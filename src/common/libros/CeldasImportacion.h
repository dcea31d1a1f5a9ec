#pragma once

#include "common/textos/LimitesCaptura.h"

#include <QString>

namespace rq {
class Progress;
}

// What an import says of a cell that cannot meet its column, naming the column by its letter
// and its label in the layout ("la columna F (Descripción)"). Each text starts in upper case and
// ends in a period, ready to follow "Renglón 12: ". Cell texts are quoted at most a line long.
namespace rq::libros {

// "F (Descripción)"; the letter alone when `etiqueta` is empty.
QString NombreColumna(int columna, const QString &etiqueta);

// Whether a text is longer than `maximo` characters (as the database counts them, blanks at
// its end left out, as the server leaves them out when it compares or stores it).
bool ExcedeCaracteres(const QString &texto, int maximo);

// "La celda de la columna F (Descripción) tiene una fórmula guardada sin su valor; ábrala en su
// hoja de cálculo y guárdela de nuevo."
QString MensajeFormulaSinValor(int columna, const QString &etiqueta);
// "La columna F (Descripción) tiene más de 200 caracteres."
QString MensajeTextoLargo(int columna, const QString &etiqueta, int maximo);
// "La columna D (Enero) no es un número: "1,5"." (a comma only separates thousands).
QString MensajeNoEsNumero(int columna, const QString &etiqueta, const QString &texto);
// "La columna D (Enero) excede el máximo permitido, 9,999,999,999,999.99."
QString MensajeNumeroExcede(int columna, const QString &etiqueta, CapacidadNumero capacidad);
// "La columna D (Enero) no puede ser menor a cero."
QString MensajeNumeroNegativo(int columna, const QString &etiqueta);

class FuenteFilas;
struct FilaLibro;

// The rows an import takes from its sheet, with its progress: the first used row passed over
// when it is a header, the bar moved every 250 rows and the user's "Cancelar" looked at there.
class RenglonesImportacion
{
public:
    // `progreso` may be null; its maximum is what the sheet says of its size.
    RenglonesImportacion(FuenteFilas &filas, Progress *progreso, bool conEncabezado);
    // The next row into `fila`; false at the sheet's end, or once the user cancelled
    // (cancelado()). Throws ErrorLibro when the sheet stops being readable.
    bool siguiente(FilaLibro &fila);
    bool cancelado() const { return m_cancelado; }
    // The rows given so far, the header not counted.
    int leidos() const { return m_leidos; }
    // The bar ends full, also when the sheet said fewer rows than it had.
    void terminar();

private:
    FuenteFilas &m_filas;
    Progress *m_progreso;
    bool m_encabezado;
    int m_total = 0;
    int m_leidos = 0;
    bool m_cancelado = false;
};

} // namespace rq::libros
