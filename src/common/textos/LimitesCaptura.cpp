#include "common/textos/LimitesCaptura.h"

#include "db/Formats.h"

#include <algorithm>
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

QString mensajeNumeroNegativo(const QString &campo)
{
    return campo + QStringLiteral(" no admite números negativos.");
}

QString mensajeDecimalesDeMas(const QString &campo, CapacidadNumero capacidad)
{
    if (capacidad.escala <= 0)
        return campo + QStringLiteral(" no admite decimales.");
    return campo + QStringLiteral(" admite a lo más %1 decimales.").arg(capacidad.escala);
}

namespace {

// "El importe" as the middle of a sentence: "el importe". Only the first letter, so that a
// name inside it keeps its capitals ("el importe de la autorización de Cot 1").
QString enMedioDeFrase(const QString &campo)
{
    if (campo.isEmpty())
        return campo;
    return campo.at(0).toLower() + campo.mid(1);
}

} // namespace

NumeroCapturado leerNumeroCapturado(const QString &texto, CapacidadNumero capacidad,
                                    bool negativos, const QString &campo)
{
    NumeroCapturado r;
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        r.valido = true;
        r.vacio = true;
        return r;
    }
    Decimal valor;
    if (!formats::parseNumber(t, &valor)) {
        r.mensaje = mensajeNumeroNoValido(campo);
        return r;
    }
    if (!negativos && t.startsWith(u'-')) {
        r.mensaje = mensajeNumeroNegativo(campo);
        return r;
    }
    // parseNumber has read it, so it is digits with at most one point, commas and a sign.
    QString digitos = t;
    digitos.remove(u',').remove(u'-').remove(u'+');
    const qsizetype punto = digitos.indexOf(u'.');
    const qsizetype enteros = punto < 0 ? digitos.size() : punto;
    const qsizetype decimales = punto < 0 ? 0 : digitos.size() - punto - 1;
    if (decimales > capacidad.escala) {
        r.mensaje = mensajeDecimalesDeMas(campo, capacidad);
        return r;
    }
    if (enteros > capacidad.enteros() || !cabeEnColumna(valor, capacidad)) {
        r.mensaje = mensajeExcedeColumna(enMedioDeFrase(campo), capacidad);
        return r;
    }
    r.valido = true;
    r.valor = valor;
    return r;
}

QString nombreDeRenglon(int fila)
{
    return QStringLiteral("Renglón: ") + QString::number(fila + 1);
}

NumeroCapturado leerUnidadesRequeridas(const QString &texto, const QString &campo,
                                       const QString &fila)
{
    NumeroCapturado r = leerNumeroCapturado(texto, kNumUnidades, false, campo);
    if (r.valido && r.vacio) {
        r.valido = false;
        r.vacio = false;
        r.mensaje = mensajeNumeroNoValido(campo);
    }
    if (!r.valido)
        r.mensaje += u'\r' + fila;
    return r;
}

int largoNumero(CapacidadNumero capacidad)
{
    const int enteros = std::max(capacidad.enteros(), 1);
    const int comas = (enteros - 1) / 3;
    return 1 + enteros + comas + (capacidad.escala > 0 ? 1 + capacidad.escala : 0);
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
