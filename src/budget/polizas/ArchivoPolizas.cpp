#include "budget/polizas/ArchivoPolizas.h"

#include <QSaveFile>

#include <algorithm>

namespace rq::presupuesto::polizas {

namespace {

QString comillasPoliza(const QString &texto)
{
    return u'"' + texto + u'"';
}

// Windows-1252 bytes 0x80 to 0x9F that stand for characters beyond Latin-1.
struct Especial1252
{
    char32_t caracter;
    unsigned char byte;
};
constexpr Especial1252 kEspeciales1252[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// Characters the code page lacks that have a look-alike in it: dashes, quotes, primes,
// spaces, ellipsis and a few signs users paste from word processors.
constexpr Especial1252 kParecidos1252[] = {
    {0x2010, '-'},  {0x2011, '-'},  {0x2043, '-'},  {0x2212, '-'},  {0xFE63, '-'},  {0x2012, 0x96},
    {0x2015, 0x97}, {0x2E3A, 0x97}, {0x2E3B, 0x97}, {0xFE58, 0x97}, {0x201B, 0x91}, {0x02BB, 0x91},
    {0x02BC, 0x92}, {0x2032, '\''}, {0x02B9, '\''}, {0x2035, '`'},  {0x201F, 0x93}, {0x2033, '"'},
    {0x2036, '"'},  {0x02BA, '"'},  {0x22EF, 0x85}, {0x2024, '.'},  {0x2025, 0x85}, {0x2023, 0x95},
    {0x2219, 0x95}, {0x2007, 0xA0}, {0x202F, 0xA0}, {0x2000, ' '},  {0x2001, ' '},  {0x2002, ' '},
    {0x2003, ' '},  {0x2004, ' '},  {0x2005, ' '},  {0x2006, ' '},  {0x2008, ' '},  {0x2009, ' '},
    {0x200A, ' '},  {0x205F, ' '},  {0x3000, ' '},  {0x1680, ' '},  {0x2044, '/'},  {0x2215, '/'},
    {0x2216, '\\'}, {0x2217, '*'},  {0x2223, '|'},  {0x2236, ':'},  {0x223C, '~'},
};

// Invisible formatting characters (joiners, direction marks, variation selectors, the byte
// order mark): they have no place in the code page and nothing to show, so they are left out.
bool invisible1252(char32_t c)
{
    return c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// One character in the code page: itself, its look-alike, nothing for an invisible one, or
// "?". Never 0x1A, the old end-of-file mark at which a host import may stop reading.
void agregar1252(QByteArray &bytes, char32_t c)
{
    if (c < 0x80) {
        bytes += c == 0x1A ? '?' : static_cast<char>(c);
        return;
    }
    // Latin-1 as it is; of the C1 controls only the five the code page leaves unassigned
    // keep their byte, as they always had.
    if (c >= 0xA0 && c <= 0xFF) {
        bytes += static_cast<char>(c);
        return;
    }
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) {
        bytes += static_cast<char>(c);
        return;
    }
    for (const Especial1252 &e : kEspeciales1252)
        if (e.caracter == c) {
            bytes += static_cast<char>(e.byte);
            return;
        }
    for (const Especial1252 &e : kParecidos1252)
        if (e.caracter == c) {
            bytes += static_cast<char>(e.byte);
            return;
        }
    // Full-width forms of ASCII.
    if (c >= 0xFF01 && c <= 0xFF5E) {
        bytes += static_cast<char>(c - 0xFEE0);
        return;
    }
    if (invisible1252(c))
        return;
    bytes += '?';
}

} // namespace

QByteArray TextoWindows1252(const QString &texto)
{
    // A letter typed as its base and a combining accent becomes the one accented letter the
    // code page has. Below U+0300 every character is already composed: most lines are.
    const bool simple = std::all_of(texto.cbegin(), texto.cend(),
                                    [](QChar c) { return c.unicode() < 0x300; });
    const QString compuesto = simple ? texto : texto.normalized(QString::NormalizationForm_C);
    QByteArray bytes;
    bytes.reserve(compuesto.size());
    for (qsizetype i = 0; i < compuesto.size(); ++i) {
        const QChar ch = compuesto.at(i);
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < compuesto.size() &&
            compuesto.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, compuesto.at(i + 1));
            ++i;
        }
        agregar1252(bytes, c);
    }
    return bytes;
}

QString FormatoImporte(const Decimal &importe)
{
    return importe.toString(2);
}

QString FormatoFecha(const QDate &fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString TextoSinSaltos(const QString &texto)
{
    QString limpio = texto;
    limpio.replace(u'\r', u' ');
    limpio.replace(u'\n', u' ');
    return limpio;
}

QString LineaEncabezado(const QString &tipoPoliza, const QDate &fecha, const QString &moneda,
                        const QString &concepto)
{
    return QStringLiteral("|1|") + comillasPoliza(tipoPoliza) + u',' + FormatoFecha(fecha) + u',' +
           comillasPoliza(moneda) + QStringLiteral(",1,") + comillasPoliza(concepto);
}

QString LineaDetalle(const QString &cuenta, const QString &depto, const QString &lado,
                     const QString &importe, const QString &referencia,
                     const QString &referencias)
{
    // Written once per detail line of a run: built in one buffer.
    QString linea;
    linea.reserve(24 + cuenta.size() + depto.size() + lado.size() + importe.size() +
                  referencia.size() + referencias.size());
    linea += QLatin1String("|1.1|\"");
    linea += cuenta;
    linea += QLatin1String("\",\"");
    linea += depto;
    linea += QLatin1String("\",\"");
    linea += lado;
    linea += QLatin1String("\",");
    linea += importe;
    linea += QLatin1String(",\"");
    linea += referencia;
    linea += QLatin1String("\",\"");
    linea += referencias;
    linea += u'"';
    return linea;
}

QByteArray BytesArchivo(const QStringList &lineas)
{
    QByteArray bytes;
    for (const QString &linea : lineas) {
        bytes += TextoWindows1252(linea);
        bytes += "\r\n";
    }
    return bytes;
}

bool GuardarArchivo(const QString &ruta, const QStringList &lineas, QString *error)
{
    QSaveFile archivo(ruta);
    const QByteArray bytes = BytesArchivo(lineas);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() ||
        !archivo.commit()) {
        if (error)
            *error = archivo.errorString();
        archivo.cancelWriting();
        return false;
    }
    return true;
}

} // namespace rq::presupuesto::polizas
