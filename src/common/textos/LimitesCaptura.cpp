/*
 * Reads and checks what a user types for a numeric column or a date, and builds the Spanish
 * refusals. NombreCampo's article makes the verb and adjective of each refusal agree with the
 * field's name. leerNumeroCapturado checks, in this order, that the text is not empty, that it
 * parses, its sign, its decimal digits, then its whole digits and stored value; the first check
 * that fails picks the message. leerUnidadesRequeridas builds on it for grid quantities.
 */
#include "common/textos/LimitesCaptura.h"

#include "db/Formats.h"

#include <algorithm>
#include <stdexcept>

namespace rq {

bool cabeEnColumna(const Decimal &valor, CapacidadNumero capacidad)
{
    try {
        // `tope` ends as 10^precision, and the stored mantissa must stay below it. A rounding or
        // magnitude that overflows Decimal is taken as not fitting.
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
    // For kNumImporte (15, 2) this builds 13 nines, a point and two nines, grouped as
    // "9,999,999,999,999.99".
    QString digitos(capacidad.enteros(), u'9');
    if (capacidad.escala > 0)
        digitos += u'.' + QString(capacidad.escala, u'9');
    return formats::groupedNumber(Decimal::parse(digitos), capacidad.escala);
}

NombreCampo::NombreCampo(const QString &conArticulo)
    : m_nombre(conArticulo.trimmed())
{
    struct Articulo
    {
        const char *palabra;
        bool plural;
        bool femenino;
    };
    static constexpr Articulo kArticulos[] = {
        {"el ", false, false}, {"la ", false, true}, {"los ", true, false}, {"las ", true, true}};
    for (const Articulo &a : kArticulos) {
        // The match is case-insensitive and includes the trailing blank, so a name such as
        // "Lavado" or "Elemento" is not read as carrying an article.
        if (m_nombre.startsWith(QLatin1String(a.palabra), Qt::CaseInsensitive)) {
            m_conArticulo = true;
            m_plural = a.plural;
            m_femenino = a.femenino;
            break;
        }
    }
}

QString NombreCampo::sujeto() const
{
    if (m_nombre.isEmpty())
        return m_nombre;
    return m_nombre.at(0).toUpper() + m_nombre.mid(1);
}

QString NombreCampo::enFrase() const
{
    if (m_nombre.isEmpty())
        return m_nombre;
    return m_nombre.at(0).toLower() + m_nombre.mid(1);
}

QString NombreCampo::concuerda(const QString &masculinoSingular) const
{
    QString palabra = masculinoSingular;
    // Only a final 'o' turns into 'a', and then plural names add 's'. For "Las fechas", "válido"
    // becomes "válidas"; an adjective with any other ending only takes the plural 's'.
    if (m_femenino && palabra.endsWith(u'o'))
        palabra[palabra.size() - 1] = u'a';
    if (m_plural)
        palabra += u's';
    return palabra;
}

QString mensajeExcedeColumna(const NombreCampo &campo, CapacidadNumero capacidad)
{
    return QStringLiteral("El máximo permitido para ") + campo.enFrase() + QStringLiteral(" es ") +
           maximoDeColumna(capacidad) + u'.';
}

QString mensajeNumeroNoValido(const NombreCampo &campo)
{
    return campo.sujeto() + QStringLiteral(" no ") +
           campo.segun(QStringLiteral("es"), QStringLiteral("son")) +
           QStringLiteral(" un número: use el punto para los decimales y la coma solo para "
                          "separar miles (1,250.50).");
}

QString mensajeNumeroFaltante(const NombreCampo &campo)
{
    return QStringLiteral("Indique ") + campo.enFrase() + u'.';
}

QString mensajeNumeroNegativo(const NombreCampo &campo)
{
    return campo.sujeto() + QStringLiteral(" no ") +
           campo.segun(QStringLiteral("admite"), QStringLiteral("admiten")) +
           QStringLiteral(" números negativos.");
}

QString mensajeDecimalesDeMas(const NombreCampo &campo, CapacidadNumero capacidad)
{
    const QString admite = campo.segun(QStringLiteral("admite"), QStringLiteral("admiten"));
    if (capacidad.escala <= 0)
        return campo.sujeto() + QStringLiteral(" no ") + admite + QStringLiteral(" decimales.");
    const QString decimales = capacidad.escala == 1
                                  ? QStringLiteral("un decimal")
                                  : QStringLiteral("%1 decimales").arg(capacidad.escala);
    return campo.sujeto() + u' ' + admite + QStringLiteral(" a lo más ") + decimales + u'.';
}

NumeroCapturado leerNumeroCapturado(const QString &texto, CapacidadNumero capacidad, bool negativos,
                                    const NombreCampo &campo)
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
    // Example: "1,250.500" gives the digits "1250.500", with the point at index 4, so 4 whole
    // digits and 3 decimals. Against kNumImporte (escala 2) it is refused for its decimals even
    // though its value equals 1,250.50, because digits are counted as typed.
    const qsizetype decimales = punto < 0 ? 0 : digitos.size() - punto - 1;
    if (decimales > capacidad.escala) {
        r.mensaje = mensajeDecimalesDeMas(campo, capacidad);
        return r;
    }
    if (enteros > capacidad.enteros() || !cabeEnColumna(valor, capacidad)) {
        r.mensaje = mensajeExcedeColumna(campo, capacidad);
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

NumeroCapturado leerUnidadesRequeridas(const QString &texto, const NombreCampo &campo,
                                       const QString &fila)
{
    NumeroCapturado r = leerNumeroCapturado(texto, kNumUnidades, false, campo);
    // An empty text was valid for leerNumeroCapturado. Here it becomes a refusal, so callers of
    // this function never see `vacio` set.
    if (r.valido && r.vacio) {
        r.valido = false;
        r.vacio = false;
        r.mensaje = mensajeNumeroFaltante(campo);
    }
    if (!r.valido)
        r.mensaje += u'\r' + fila;
    return r;
}

int largoNumero(CapacidadNumero capacidad)
{
    const int enteros = std::max(capacidad.enteros(), 1);
    // Example for kNumImporte: 13 whole digits need 4 commas, so 1 sign + 13 + 4 + 1 point + 2
    // decimals = 21. The max with 1 keeps a leading digit for a column with no whole digits.
    const int comas = (enteros - 1) / 3;
    return 1 + enteros + comas + (capacidad.escala > 0 ? 1 + capacidad.escala : 0);
}

bool fechaCapturable(const QDate &fecha)
{
    // An invalid date is refused before any comparison with the bounds.
    return fecha.isValid() && fecha >= kFechaCapturaMinima && fecha <= kFechaCapturaMaxima;
}

QString mensajeFechaNoValida(const NombreCampo &campo)
{
    return campo.sujeto() + QStringLiteral(" no ") +
           campo.segun(QStringLiteral("es "), QStringLiteral("son ")) +
           campo.concuerda(QStringLiteral("válido")) + QStringLiteral("; indique una fecha del ") +
           formats::date(kFechaCapturaMinima) + QStringLiteral(" al ") +
           formats::date(kFechaCapturaMaxima) + u'.';
}

} // namespace rq
