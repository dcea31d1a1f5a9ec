#include "common/textos/LimitesCaptura.h"

#include "db/Formats.h"

#include <stdexcept>

namespace rq {

bool cabeEnColumna(const Decimal &valor, CapacidadNumero capacidad)
{
    try {
        const Decimal guardado = valor.rounded(capacidad.escala).abs();
        __int128 tope = 1;
        for (int i = 0; i < capacidad.precision; ++i)
            tope *= 10;
        return guardado.mantissa() < tope;
    } catch (const std::overflow_error &) {
        return false;
    }
}

QString maximoDeColumna(CapacidadNumero capacidad)
{
    QString digitos(capacidad.enteros(), u'9');
    if (capacidad.escala > 0)
        digitos += u'.' + QString(capacidad.escala, u'9');
    return formats::groupedNumber(Decimal::parse(digitos), capacidad.escala);
}

QString mensajeExcedeColumna(const QString &campo, CapacidadNumero capacidad)
{
    return QStringLiteral("El máximo permitido para ") + campo + QStringLiteral(" es ") +
           maximoDeColumna(capacidad) + u'.';
}

QString mensajeNumeroNoValido(const QString &campo)
{
    return campo + QStringLiteral(" no es un número: use el punto para los decimales y la coma "
                                  "solo para separar miles (1,250.50).");
}

bool fechaCapturable(const QDate &fecha)
{
    return fecha.isValid() && fecha >= kFechaCapturaMinima && fecha <= kFechaCapturaMaxima;
}

QString mensajeFechaNoValida(const QString &campo)
{
    return campo + QStringLiteral(" no es válida; indique una fecha del ") +
           formats::date(kFechaCapturaMinima) + QStringLiteral(" al ") +
           formats::date(kFechaCapturaMaxima) + u'.';
}

} // namespace rq
