/*
 * Builds the Spanish messages an import gives for a cell that does not fit its column, and reads
 * an import's rows from a FuenteFilas while driving an optional Progress bar. RenglonesImportacion
 * wraps the source. siguiente drops the first row once when a header is expected, counts the rest,
 * and every 250th row or at the estimated total moves the bar and checks for cancellation. After
 * the last row, terminar leaves the bar matching the rows actually read.
 */
#include "common/libros/CeldasImportacion.h"

#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "platform/dialogs/DialogService.h"

#include <algorithm>

namespace rq::libros {

QString NombreColumna(int columna, const QString &etiqueta)
{
    // Columns count from 0, as in LetraColumna: column 5 with label "Enero" gives "F (Enero)", and
    // with an empty label just "F".
    return etiqueta.isEmpty() ? LetraColumna(columna)
                              : LetraColumna(columna) + QStringLiteral(" (") + etiqueta + u')';
}

bool ExcedeCaracteres(const QString &texto, int maximo)
{
    // A text of no more UTF-16 units than the limit has no more characters either; blanks at
    // its end the server drops rather than refuse the text.
    return texto.size() > maximo && contarCaracteres(sinBlancosFinales(texto)) > maximo;
}

QString MensajeFormulaSinValor(int columna, const QString &etiqueta)
{
    return QStringLiteral("La celda de la columna ") + NombreColumna(columna, etiqueta) +
           QStringLiteral(" tiene una fórmula guardada sin su valor; ábrala en su hoja de cálculo "
                          "y guárdela de nuevo.");
}

QString MensajeTextoLargo(int columna, const QString &etiqueta, int maximo)
{
    return QStringLiteral("La columna ") + NombreColumna(columna, etiqueta) +
           QStringLiteral(" tiene más de %1 caracteres.").arg(maximo);
}

QString MensajeNoEsNumero(int columna, const QString &etiqueta, const QString &texto)
{
    return QStringLiteral("La columna ") + NombreColumna(columna, etiqueta) +
           QStringLiteral(" no es un número: \"") + citarEnMensaje(texto.trimmed()) +
           QStringLiteral("\" (use el punto para los decimales y la coma solo para separar "
                          "miles).");
}

QString MensajeNumeroExcede(int columna, const QString &etiqueta, CapacidadNumero capacidad)
{
    return QStringLiteral("La columna ") + NombreColumna(columna, etiqueta) +
           QStringLiteral(" excede el máximo permitido, ") + maximoDeColumna(capacidad) + u'.';
}

QString MensajeNumeroNegativo(int columna, const QString &etiqueta)
{
    return QStringLiteral("La columna ") + NombreColumna(columna, etiqueta) +
           QStringLiteral(" no puede ser menor a cero.");
}

RenglonesImportacion::RenglonesImportacion(FuenteFilas &filas, Progress *progreso,
                                           bool conEncabezado)
    : m_filas(filas)
    , m_progreso(progreso)
    , m_encabezado(conEncabezado)
    , m_total(std::max(0, filas.filasEstimadas() - (conEncabezado ? 1 : 0)))
{
    if (m_progreso)
        m_progreso->setMaximum(m_total);
}

bool RenglonesImportacion::siguiente(FilaLibro &fila)
{
    if (m_cancelado || !m_filas.siguiente(fila))
        return false;
    // The header is dropped only once, on the first call; a sheet whose only row is the header
    // yields no rows and leaves m_leidos at 0.
    if (m_encabezado) { // the first used row
        m_encabezado = false;
        if (!m_filas.siguiente(fila))
            return false;
    }
    ++m_leidos;
    // Updating only every 250 rows keeps the bar cheap on large sheets; the extra update at
    // m_total lets the bar reach its end when the count is not a multiple of 250.
    if (m_progreso && (m_leidos % 250 == 0 || m_leidos == m_total)) {
        // The sheet may hold more rows than it claimed, so the value is held at the maximum until
        // terminar widens it.
        m_progreso->setValue(std::min(m_leidos, m_total));
        if (m_progreso->cancelled()) {
            m_cancelado = true;
            return false;
        }
    }
    return true;
}

void RenglonesImportacion::terminar()
{
    if (m_progreso) {
        // When more rows were read than estimated, the maximum grows to the count, so setValue
        // lands inside the range and the bar ends full.
        m_progreso->setMaximum(std::max(m_total, m_leidos));
        m_progreso->setValue(m_leidos);
    }
}

} // namespace rq::libros
