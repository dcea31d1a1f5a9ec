#include "common/libros/CeldasImportacion.h"

#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"

namespace rq::libros {

QString NombreColumna(int columna, const QString &etiqueta)
{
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

} // namespace rq::libros
