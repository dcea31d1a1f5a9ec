/*
 * Reads the first sheet of an .xlsx (a zip of XML parts) or an .xls (a compound file) as rows of
 * text cells, and writes lists of text rows out as a new .xlsx. LectorHoja chooses a Formato from
 * the file's first four bytes. Each Formato yields the rows its file stores through
 * crudaSiguiente, and LectorHoja::siguiente checks that row numbers rise, skips unused rows before
 * the first used one, and fills gaps between used rows with empty ones. The .xlsx path loads
 * shared texts into TextosCompartidos and then streams the sheet part through ParteZip and
 * QXmlStreamReader. The .xls path first walks the workbook stream through LibroCompuesto for
 * formula values and size claims, then reads plain cells through FreeXL; malformed or oversized
 * input ends as an ErrorLibro naming the file.
 */
#include "common/libros/LibroTexto.h"

#include "common/textos/LimiteTexto.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMultiMap>
#include <QXmlStreamReader>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace rq::libros {
namespace {

// A file's path as a message names it: whole when it fits a line, else its end after "…" (the
// file's own name and the folders nearest it, which tell the user which file it is).
QString archivoEnMensaje(const QString &archivo)
{
    // The UTF-16 size test comes first because it is cheap: a path of at most kLargoCita units
    // cannot have more characters than that.
    if (archivo.size() <= kLargoCita || contarCaracteres(archivo) <= kLargoCita)
        return citarEnMensaje(archivo);
    // The last kLargoCita − 1 units are kept, so that with the leading ellipsis the text is
    // kLargoCita long.
    qsizetype inicio = archivo.size() - (kLargoCita - 1);
    // If the cut falls inside a surrogate pair, the start moves one unit on, so the tail begins
    // with a whole character.
    if (archivo.at(inicio).isLowSurrogate())
        ++inicio;
    return QChar(0x2026) + citarEnMensaje(archivo.mid(inicio));
}

ErrorLibro noEsLibro(const QString &archivo)
{
    return ErrorLibro(
        QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivoEnMensaje(archivo)));
}

ErrorLibro noSeLee(const QString &archivo)
{
    return ErrorLibro(
        QStringLiteral("No fue posible leer el archivo %1.").arg(archivoEnMensaje(archivo)));
}

ErrorLibro filaFueraDeFormato(const QString &archivo, qint64 fila, int ultima)
{
    // The C locale formats the row numbers the same way on every machine, whatever the user's
    // locale.
    return ErrorLibro(QStringLiteral("La hoja del archivo %1 tiene un renglón %2, más allá del "
                                     "último que admite su formato (%3); no se importa nada.")
                          .arg(archivoEnMensaje(archivo), QLocale::c().toString(fila),
                               QLocale::c().toString(ultima)));
}

// A binary figure as the spreadsheet shows it: at most 15 significant digits, no exponent, no
// trailing zeros.
QString textoNumero(double valor)
{
    // Infinities and NaN are left in whatever form QString::number gives them.
    if (!std::isfinite(valor))
        return QString::number(valor);
    QString texto = QString::number(valor, 'g', 15);
    // When 'g' picks an exponent (1e-05, 1.5e+20), the value is rounded to 15 digits and rewritten
    // in fixed form: 1e-05 becomes "0.000010000000000", which the trimming below turns into
    // "0.00001".
    if (texto.contains(u'e'))
        texto = QString::number(QString::number(valor, 'g', 15).toDouble(), 'f', 15);
    // Trailing zeros are cut only after a point, so "1500" keeps its zeros while "2.500" becomes
    // "2.5", and "3.000" loses its point too and becomes "3".
    if (texto.contains(u'.')) {
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(u'.'))
            texto.chop(1);
    }
    // A negative zero, or a tiny negative rounded away, would read "-0"; it is shown as "0".
    return texto == QStringLiteral("-0") ? QStringLiteral("0") : texto;
}

// A number as an .xlsx writes it ("1250.5", "-3", "1.5E+20", "9.9999999999999995E-3"), turned
// into the same value in plain decimals, digit for digit: no binary figure in between, which
// would turn 9999999999999999 into 10000000000000000. A text that is no such number stays as
// it is.
QString numeroExacto(const QString &valor)
{
    const QString t = valor.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    // A leading "+" is accepted and dropped; only "-" marks the number as negative.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativo = t[i++] == u'-';
    QString digitos;
    qsizetype decimales = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first point counts; a second one ends the digit scan, and the leftover text
        // then sends the input back unchanged.
        if (c == u'.' && !punto) {
            punto = true;
        } else if (c >= u'0' && c <= u'9') {
            digitos += c;
            if (punto)
                ++decimales;
        } else {
            break;
        }
    }
    // Texts with no digits at all, such as "", "." or "abc", are returned unchanged.
    if (digitos.isEmpty())
        return valor;
    qint64 exponente = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        bool ok = false;
        // Everything after the "e" must parse as an integer, so "1e" or "1e5x" fails here and is
        // returned as it came.
        exponente = t.mid(i + 1).toLongLong(&ok);
        if (!ok)
            return valor;
        i = t.size();
    }
    // No figure of a spreadsheet goes beyond 308 digits either way.
    if (i != t.size() || exponente > 400 || exponente < -400)
        return valor;
    // The value is digitos × 10^(exponente − decimales).
    qint64 escala = decimales - exponente;
    if (escala < 0) {
        digitos += QString(escala * -1, u'0');
        escala = 0;
    }
    // With fewer digits than the scale, leading zeros are added so the integer part keeps at least
    // one digit. In the first example three zeros go in, giving "0" and "0099999999999999995", so
    // the result is "0.0099999999999999995".
    if (digitos.size() <= escala)
        digitos = QString(escala - digitos.size() + 1, u'0') + digitos;
    QString entero = digitos.left(digitos.size() - escala);
    QString fraccion = digitos.right(escala);
    // Leading zeros of the integer part go, leaving one: "007.50" becomes "7.5".
    while (entero.size() > 1 && entero.startsWith(u'0'))
        entero.remove(0, 1);
    while (fraccion.endsWith(u'0'))
        fraccion.chop(1);
    QString texto = fraccion.isEmpty() ? entero : entero + u'.' + fraccion;
    // "-0.000" becomes "0", not "-0".
    if (negativo && texto != QStringLiteral("0"))
        texto.prepend(u'-');
    return texto;
}

ErrorLibro demasiadoTexto(const QString &archivo)
{
    return ErrorLibro(QStringLiteral("El archivo %1 guarda más texto del que se puede leer de un "
                                     "libro (%2 caracteres); divídalo en libros más pequeños.")
                          .arg(archivoEnMensaje(archivo),
                               QLocale::c().toString(kTextoCompartidoMaximo)));
}

// The shared texts of an .xlsx, looked up by index from any row, so all held at once: in one
// block rather than a string each, and within kTextoCompartidoMaximo characters and
// kTextosCompartidosMaximo texts, so a small file that inflates to gigabytes of text is refused
// instead of exhausting the memory.
class TextosCompartidos
{
public:
    explicit TextosCompartidos(const QString &archivo)
        : m_archivo(archivo)
    {}
    // Both limits are checked before anything is stored, so on a throw the table stays as it was.
    void anadir(const QString &texto)
    {
        if (m_inicios.size() >= static_cast<size_t>(kTextosCompartidosMaximo) ||
            m_todo.size() + texto.size() > kTextoCompartidoMaximo)
            throw demasiadoTexto(m_archivo);
        // Each text is kept as its start offset in m_todo: adding "ab" and then "cde" gives m_todo
        // "abcde" and starts {0, 2}, and at(1) is mid(2, 3), "cde".
        m_inicios.push_back(static_cast<quint32>(m_todo.size()));
        m_todo += texto;
    }
    qsizetype size() const { return static_cast<qsizetype>(m_inicios.size()); }
    // `i` must be within 0..size() − 1; leerCeldas checks the index against size() before calling
    // this.
    QString at(qsizetype i) const
    {
        const auto indice = static_cast<size_t>(i);
        const qsizetype inicio = m_inicios[indice];
        // A text ends where the next one starts, and the last one at the end of the block.
        const qsizetype fin =
            indice + 1 < m_inicios.size() ? qsizetype(m_inicios[indice + 1]) : m_todo.size();
        return m_todo.mid(inicio, fin - inicio);
    }

private:
    QString m_archivo;
    QString m_todo;
    std::vector<quint32> m_inicios;
};

// A text kept up to the longest a cell holds, never splitting a pair.
void anadirAcotado(QString &texto, QStringView pieza)
{
    // Once the limit is reached, later pieces are ignored, so a huge cell never grows past it.
    if (texto.size() >= kLargoMaximoCelda)
        return;
    texto += pieza.left(kLargoMaximoCelda - texto.size());
    // A high surrogate left as the last unit is dropped, so the limit never splits a pair.
    if (texto.size() == kLargoMaximoCelda && texto.back().isHighSurrogate())
        texto.chop(1);
}

void ponerCelda(FilaLibro &fila, int columna, int columnas, const QString &texto, bool sinValor)
{
    // Cells outside the kept columns are dropped, including the −1 that columnaDeReferencia gives
    // a reference without letters.
    if (columna < 0 || columna >= columnas)
        return;
    // An empty cell is not stored unless it marks a formula without a value, so `celdas` ends at
    // the last stored column and may be shorter than `columnas`.
    if (texto.isEmpty() && !sinValor)
        return;
    // Columns skipped before this one are padded with empty strings, so the cell's index equals
    // its column.
    while (fila.celdas.size() <= columna)
        fila.celdas.append(QString());
    fila.celdas[columna] = texto;
    // A column is listed in sinValor at most once.
    if (sinValor && !fila.sinValor.contains(columna))
        fila.sinValor.append(columna);
}

} // namespace

bool FilaLibro::vacia() const
{
    // A formula saved without its value makes the row count as not empty, even though all its
    // texts are blank.
    if (!sinValor.isEmpty())
        return false;
    for (const QString &c : celdas) {
        if (!c.isEmpty())
            return false;
    }
    return true;
}

QString LetraColumna(int columna)
{
    QString letras;
    // Bijective base 26: column 0 gives "A" and 25 gives "Z". Column 26 makes n = 27, giving 'A'
    // and then n = 1, another 'A', so "AA". Column 54 gives "BC". A negative column gives an empty
    // string.
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

// The rows of a sheet as its file has them (only rows with cells, possibly unused ones), and
// their order checked; LectorHoja makes them the used range.
struct LectorHoja::Formato
{
    // Each derived reader owns the file it reads. The fields below are shared with
    // LectorHoja::siguiente, which sets `columnas` once and keeps the others from call to call.
    virtual ~Formato() = default;
    // The next row with cell elements into `fila` (`usada`: whether any cell counts, also
    // beyond the kept columns); false at the end of the sheet.
    virtual bool crudaSiguiente(FilaLibro &fila, bool &usada) = 0;
    virtual int ultimaFila() const = 0;
    // 0 means the format gives no estimate.
    virtual int estimadas() const { return 0; }

    QString archivo;
    // Replaced by the LectorHoja constructor with the caller's column count, at least 1.
    int columnas = 26;
    // The row order and the used range.
    int ultimaLeida = 0;
    int emitida = 0;
    // A used row held back while the empty rows before it are handed out.
    bool hayPendiente = false;
    FilaLibro pendiente;
};

namespace {

// ---- Excel 2007: a zip of XML parts, each read as a stream ----

class Zip
{
public:
    explicit Zip(const QString &archivo)
        : m_archivo(archivo)
    {
        int error = 0;
        // Opened read-only; any failure to open the archive is reported as an unreadable file.
        m_zip = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw noSeLee(archivo);
    }
    // zip_discard closes the archive without writing anything back.
    ~Zip() { zip_discard(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool tiene(const QString &parte) const
    {
        // The part must be present under exactly this name.
        return zip_name_locate(m_zip, parte.toUtf8().constData(), 0) >= 0;
    }
    zip_t *zip() const { return m_zip; }
    const QString &archivo() const { return m_archivo; }

private:
    QString m_archivo;
    zip_t *m_zip = nullptr;
};

// One part of the zip read as it is inflated, a chunk at a time: a sheet of a million rows
// never sits in memory whole.
class ParteZip : public QIODevice
{
public:
    // A part that cannot be opened in the archive makes the file not a workbook.
    ParteZip(const Zip &zip, const QString &parte)
    {
        m_archivo = zip.archivo();
        m_f = zip_fopen(zip.zip(), parte.toUtf8().constData(), 0);
        if (!m_f)
            throw noEsLibro(zip.archivo());
        // Opening the device lets QIODevice reads go through readData below.
        open(QIODevice::ReadOnly);
    }
    ~ParteZip() override
    {
        if (m_f)
            zip_fclose(m_f);
    }
    bool isSequential() const override { return true; }
    // A stream knows it has more to give only by reading on: until the part's end it says so,
    // or the XML reader would take a pause between two chunks for the end of the document.
    bool atEnd() const override { return m_fin && QIODevice::bytesAvailable() == 0; }
    // One extra byte is claimed until the end, so the reader keeps asking for data instead of
    // treating the gap between chunks as the end.
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (m_fin ? 0 : 1); }
    // Callers check this once the XML reader stops, to tell a read failure from the real end of
    // the part.
    bool fallo() const { return m_fallo; }

protected:
    qint64 readData(char *datos, qint64 maximo) override
    {
        if (m_fin || !m_f)
            return -1;
        if (maximo <= 0) // a probe: nothing asked, nothing ended
            return 0;
        // zip_fread inflates at most `maximo` bytes; a negative result is a read failure, and 0 is
        // the end of the part.
        const zip_int64_t leidos = zip_fread(m_f, datos, static_cast<zip_uint64_t>(maximo));
        if (leidos < 0) {
            m_fallo = true;
            return -1;
        }
        if (leidos == 0) {
            m_fin = true;
            return -1;
        }
        // The XML reader holds a whole text or tag until it ends: a run this long without a
        // "<" or ">" (no cell of a spreadsheet program is a tenth of it) is a made-up file that
        // would take the memory, so the part ends here as unreadable.
        for (zip_int64_t i = 0; i < leidos; ++i) {
            // The count of bytes without a mark carries over from chunk to chunk in m_sinMarca, so
            // a long run split across reads is still caught.
            if (datos[i] == '<' || datos[i] == '>')
                m_sinMarca = 0;
            else if (++m_sinMarca > kBytesSinMarcaMaximo) {
                m_fallo = true;
                m_fin = true;
                return -1;
            }
        }
        return leidos;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // 64 MiB without a '<' or '>'.
    static constexpr qint64 kBytesSinMarcaMaximo = 64 * 1024 * 1024;

    QString m_archivo;
    zip_file_t *m_f = nullptr;
    bool m_fin = false;
    bool m_fallo = false;
    qint64 m_sinMarca = 0;
};

// "xl/worksheets/sheet1.xml" from a relationship target, relative to "xl/" or absolute.
QString parteDesdeDestino(const QString &destino)
{
    // A target starting with "/" is taken from the archive's root; any other target is under
    // "xl/".
    if (destino.startsWith(u'/'))
        return destino.mid(1);
    return QStringLiteral("xl/") + destino;
}

// The text of every <t> inside the current element (rich-text runs joined, phonetic runs left
// out), leaving the reader on the element's end. Kept up to the longest a cell holds.
QString textoDe(QXmlStreamReader &r)
{
    // Called on an element's start tag, so the depth starts at 1. The loop stops at the matching
    // end tag, or at the end of the stream.
    QString texto;
    int profundidad = 1;
    // A counter rather than a flag, so text stays excluded inside rPh elements nested in one
    // another.
    int fonetico = 0;
    bool enT = false;
    while (profundidad > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++profundidad;
            if (r.name() == QLatin1String("rPh"))
                ++fonetico;
            else if (r.name() == QLatin1String("t"))
                enT = true;
        } else if (r.isEndElement()) {
            --profundidad;
            if (r.name() == QLatin1String("rPh"))
                --fonetico;
            else if (r.name() == QLatin1String("t"))
                enT = false;
        } else if (r.isCharacters() && enT && !fonetico) {
            // Example: <si><r><t>Ho</t></r><r><t>la</t></r></si> gives "Hola".
            anadirAcotado(texto, r.text());
        }
    }
    return texto;
}

// The text of the current element (its characters only), kept up to the longest a cell holds.
QString textoElemento(QXmlStreamReader &r)
{
    // Unlike textoDe, this keeps character data at any depth, not only inside <t>.
    QString texto;
    int profundidad = 1;
    while (profundidad > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            ++profundidad;
        else if (r.isEndElement())
            --profundidad;
        else if (r.isCharacters())
            anadirAcotado(texto, r.text());
    }
    return texto;
}

// "BC12" -> column 54 (from 0); -1 without letters; the row number after the letters into
// `fila` (0 without one).
int columnaDeReferencia(QStringView referencia, qint64 *fila = nullptr)
{
    qint64 columna = 0;
    int letras = 0;
    qsizetype i = 0;
    for (; i < referencia.size(); ++i) {
        // Letters are compared in upper case, so "bc12" reads like "BC12".
        const char16_t u = referencia[i].toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Once the running value reaches 1000000 it stops growing, which keeps it from overflowing
        // on a long run of letters. The result is clamped to 999999.
        if (columna < 1000000)
            columna = columna * 26 + (u - u'A' + 1);
        ++letras;
    }
    if (fila)
        *fila = referencia.mid(i).toLongLong();
    return letras ? static_cast<int>(std::min<qint64>(columna, 1000000)) - 1 : -1;
}

class FormatoXlsx : public LectorHoja::Formato
{
public:
    // Construction opens the archive, loads the shared texts whole, and leaves the sheet reader
    // just past <sheetData>, which is where crudaSiguiente begins.
    explicit FormatoXlsx(const QString &nombre)
        : m_zip(nombre)
        , m_compartidas(nombre)
    {
        archivo = nombre;
        if (!m_zip.tiene(QStringLiteral("xl/workbook.xml")))
            throw noEsLibro(archivo);
        // The first sheet of the workbook's list, found through its relationship.
        QString idHoja;
        {
            // The first <sheet> in the workbook's list is the one read. Its relationship id comes
            // from whichever attribute has the local name "id", whatever its namespace prefix.
            ParteZip parte(m_zip, QStringLiteral("xl/workbook.xml"));
            QXmlStreamReader r(&parte);
            while (!r.atEnd() && idHoja.isEmpty()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
                    for (const QXmlStreamAttribute &a : r.attributes()) {
                        if (a.name() == QLatin1String("id"))
                            idHoja = a.value().toString();
                    }
                }
            }
        }
        QHash<QString, QString> porTipo;
        QHash<QString, QString> destinos;
        if (m_zip.tiene(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
            ParteZip parte(m_zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
            QXmlStreamReader r(&parte);
            while (!r.atEnd()) {
                r.readNext();
                if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
                    continue;
                const auto a = r.attributes();
                const QString destino = a.value(QLatin1String("Target")).toString();
                // Relationships are indexed by Id to find the sheet, and by the last segment of
                // their Type URL, such as "sharedStrings", to find the shared texts.
                destinos.insert(a.value(QLatin1String("Id")).toString(), destino);
                porTipo.insert(a.value(QLatin1String("Type")).toString().section(u'/', -1),
                               destino);
            }
        }
        // Without a usable relationship, the conventional part of the first sheet is tried.
        const QString parteHoja = destinos.contains(idHoja)
                                      ? parteDesdeDestino(destinos.value(idHoja))
                                      : QStringLiteral("xl/worksheets/sheet1.xml");
        if (!m_zip.tiene(parteHoja))
            throw noEsLibro(archivo);

        const QString parteCadenas =
            porTipo.contains(QStringLiteral("sharedStrings"))
                ? parteDesdeDestino(porTipo.value(QStringLiteral("sharedStrings")))
                : QStringLiteral("xl/sharedStrings.xml");
        if (m_zip.tiene(parteCadenas)) {
            ParteZip parte(m_zip, parteCadenas);
            QXmlStreamReader r(&parte);
            while (!r.atEnd()) {
                r.readNext();
                // Each <si> becomes one entry, and its place in the list is the index that cells
                // of type "s" use.
                if (r.isStartElement() && r.name() == QLatin1String("si"))
                    m_compartidas.anadir(textoDe(r));
            }
            // A parse error or a failed read of the shared texts refuses the whole file, rather
            // than leaving cells silently blank.
            if (r.hasError() || parte.fallo())
                throw noEsLibro(archivo);
        }
        // The sheet part stays open as a member: its rows are read one call at a time, long after
        // construction.
        m_hoja = std::make_unique<ParteZip>(m_zip, parteHoja);
        m_lector.setDevice(m_hoja.get());
        // What comes before the rows: the size the sheet claims, for the progress only.
        QXmlStreamReader &r = m_lector;
        // If there is no <sheetData>, the reader runs to the end here, and crudaSiguiente then
        // finds no rows.
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("sheetData"))
                break;
            if (r.name() == QLatin1String("dimension")) {
                // "A1:O1000": how many rows the sheet says it has.
                const QString ref = r.attributes().value(QLatin1String("ref")).toString();
                qint64 primera = 0;
                qint64 ultima = 0;
                columnaDeReferencia(ref.section(u':', 0, 0), &primera);
                columnaDeReferencia(ref.section(u':', -1), &ultima);
                // "A1:O1000" gives first 1 and last 1000, so 1000 rows, capped at the format's
                // last row. A single "A1" gives 1. A missing or malformed ref leaves the estimate
                // at 0.
                if (primera > 0 && ultima >= primera)
                    m_estimadas = static_cast<int>(
                        std::min<qint64>(ultima - primera + 1, kUltimaFilaXlsx));
            }
        }
    }

    // This limit applies to every row number the sheet gives; crudaSiguiente refuses anything
    // outside 1..kUltimaFilaXlsx.
    int ultimaFila() const override { return kUltimaFilaXlsx; }
    int estimadas() const override { return m_estimadas; }

    bool crudaSiguiente(FilaLibro &fila, bool &usada) override
    {
        QXmlStreamReader &r = m_lector;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() != QLatin1String("row"))
                continue;
            const QStringView numero = r.attributes().value(QLatin1String("r"));
            bool ok = false;
            const qint64 n = numero.toLongLong(&ok);
            // A <row> without a usable r attribute takes the number after the previous row.
            const qint64 numeroFila = ok ? n : static_cast<qint64>(m_ultima) + 1;
            if (numeroFila > kUltimaFilaXlsx || numeroFila < 1)
                throw filaFueraDeFormato(archivo, numeroFila, kUltimaFilaXlsx);
            m_ultima = static_cast<int>(numeroFila);
            // The row is reset, so nothing from the previous row carries over.
            fila = FilaLibro();
            fila.numero = m_ultima;
            usada = false;
            leerCeldas(fila, usada);
            return true;
        }
        if (r.hasError() || m_hoja->fallo())
            throw noEsLibro(archivo);
        return false;
    }

private:
    // The cells of the current <row>, leaving the reader on its end.
    void leerCeldas(FilaLibro &fila, bool &usada)
    {
        QXmlStreamReader &r = m_lector;
        // A <c> without an r attribute takes the column after the previous cell, and the first
        // such cell is column 0.
        int columna = -1;
        int profundidad = 1;
        while (profundidad > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isEndElement()) {
                --profundidad;
                continue;
            }
            if (!r.isStartElement())
                continue;
            // Elements other than <c> only raise the depth. The inner loop consumes each <c> up to
            // its end tag, so a cell's own end never reaches the depth count here.
            if (r.name() != QLatin1String("c")) {
                ++profundidad;
                continue;
            }
            const auto atributos = r.attributes();
            qint64 filaRef = 0;
            const int deReferencia =
                columnaDeReferencia(atributos.value(QLatin1String("r")), &filaRef);
            // A cell whose reference names a row other than its own makes the file not a workbook.
            if (filaRef > 0 && filaRef != fila.numero)
                throw noEsLibro(archivo);
            columna = deReferencia >= 0 ? deReferencia : columna + 1;
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            QString valor;
            bool conValor = false;
            bool formula = false;
            bool enLinea = false;
            int dentro = 1;
            // textoElemento and textoDe consume the end tags of <v> and <is>, so only other
            // children, such as <f>, change `dentro`.
            while (dentro > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    if (r.name() == QLatin1String("v")) {
                        valor = textoElemento(r);
                        conValor = true;
                    } else if (r.name() == QLatin1String("is")) {
                        valor = textoDe(r);
                        enLinea = true;
                        conValor = true;
                    } else {
                        if (r.name() == QLatin1String("f"))
                            formula = true;
                        ++dentro;
                    }
                } else if (r.isEndElement()) {
                    --dentro;
                }
            }
            QString texto;
            if (enLinea || tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr")) {
                texto = valor;
            } else if (tipo == QLatin1String("s")) {
                bool ok = false;
                const int indice = valor.toInt(&ok);
                // A shared-text index that does not parse or is out of range leaves the cell
                // empty, rather than reading outside the table.
                if (ok && indice >= 0 && indice < m_compartidas.size())
                    texto = m_compartidas.at(indice);
            } else if (tipo == QLatin1String("b")) {
                // A boolean cell holds "1" for true; anything else is shown as "FALSE".
                texto = valor == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
            } else if (tipo == QLatin1String("e") || tipo == QLatin1String("d")) {
                texto = valor;
            } else if (!valor.isEmpty()) {
                // Any other type is taken as a number and written out in plain decimals, digit for
                // digit.
                texto = numeroExacto(valor);
            }
            // A formula saved without its value has no <v>, or an empty one on a cell that is
            // not a text (an empty text result is written with t="str").
            const bool sinValor = formula && !enLinea && valor.isEmpty() &&
                                  (!conValor || tipo != QLatin1String("str"));
            if (!texto.isEmpty() || sinValor)
                usada = true;
            ponerCelda(fila, columna, columnas, texto, sinValor);
        }
    }

    // Members are destroyed in reverse order, so the reader and the open sheet part go before
    // m_zip; the part was opened from m_zip's archive.
    Zip m_zip;
    TextosCompartidos m_compartidas;
    std::unique_ptr<ParteZip> m_hoja;
    QXmlStreamReader m_lector;
    int m_ultima = 0;
    int m_estimadas = 0;
};

// ---- Excel 97-2003 ----

// The compound file of an .xls, enough of it to walk the records of its workbook stream one
// after the other. Values come from FreeXL; what it does not give (the value saved with a
// formula, and whether one was saved) is read here, and so are the sheet's own claims of
// size, checked before FreeXL believes them.
class LibroCompuesto
{
public:
    explicit LibroCompuesto(const QString &archivo)
        : m_archivo(archivo)
        , m_f(archivo)
    {
        if (!m_f.open(QIODevice::ReadOnly))
            throw noSeLee(archivo);
        // The header occupies the first 512 bytes and must start with the eight bytes compared
        // here.
        const QByteArray h = m_f.read(512);
        if (h.size() < 512 || !h.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            throw noEsLibro(archivo);
        const int desplazamiento = u16(h, 0x1E);
        if (desplazamiento != 9 && desplazamiento != 12)
            throw noEsLibro(archivo);
        // Only shifts 9 and 12 are accepted, so a sector is 512 or 4096 bytes.
        m_sector = 1 << desplazamiento;
        // The mini sector shift must be 6, giving 64-byte mini sectors, as the reading of the mini
        // stream below assumes.
        const int mini = u16(h, 0x20);
        if (mini != 6)
            throw noEsLibro(archivo);
        m_corteMini = u32(h, 0x38);
        const quint32 sectoresFat = u32(h, 0x2C);
        // A table claiming more sectors than the file could hold is refused before anything is
        // allocated for it.
        const qint64 sectoresArchivo = m_f.size() / m_sector + 1;
        if (sectoresFat > sectoresArchivo)
            throw noEsLibro(archivo);
        // The sectors of the allocation table: 109 in the header, the rest in a chain.
        QList<quint32> sectoresTabla;
        for (int i = 0; i < 109 && sectoresTabla.size() < static_cast<qsizetype>(sectoresFat); ++i)
            sectoresTabla.append(u32(h, 0x4C + 4 * i));
        quint32 difat = u32(h, 0x44);
        // The chain of table sectors is followed for at most as many steps as the file has
        // sectors, so a chain that loops ends instead of running forever.
        for (qint64 pasos = 0; sectoresTabla.size() < static_cast<qsizetype>(sectoresFat) &&
                               difat < 0xFFFFFFFA && pasos < sectoresArchivo;
             ++pasos) {
            const QByteArray s = leerSector(difat);
            // Each sector of this chain holds m_sector / 4 − 1 table sector numbers; its last four
            // bytes point to the next sector of the chain.
            for (int i = 0; i < m_sector / 4 - 1 &&
                            sectoresTabla.size() < static_cast<qsizetype>(sectoresFat);
                 ++i)
                sectoresTabla.append(u32(s, 4 * i));
            difat = u32(s, m_sector - 4);
        }
        if (sectoresTabla.size() != static_cast<qsizetype>(sectoresFat))
            throw noEsLibro(archivo);
        m_fat.reserve(static_cast<size_t>(sectoresFat) * (m_sector / 4));
        for (quint32 s : sectoresTabla) {
            const QByteArray datos = leerSector(s);
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(datos, 4 * i));
        }
        // The directory: the root (for the small streams) and the workbook stream.
        const QList<quint32> directorio = cadena(u32(h, 0x30));
        quint32 inicioRaiz = 0xFFFFFFFE;
        quint64 largoRaiz = 0;
        bool encontrado = false;
        for (quint32 s : directorio) {
            const QByteArray d = leerSector(s);
            // Directory entries are 128 bytes. The name length is in bytes and includes a two-byte
            // terminator, so a length of 18 gives 8 characters.
            for (int e = 0; e + 128 <= d.size(); e += 128) {
                const int largoNombre = u16(d, e + 0x40);
                const int tipo = static_cast<unsigned char>(d[e + 0x42]);
                if (largoNombre < 2 || largoNombre > 64)
                    continue;
                const QString nombre = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(d.constData() + e), largoNombre / 2 - 1);
                // Type 5 is taken as the root, whose stream holds the small streams, and type 2
                // named "Workbook", compared without case, as the workbook stream; only the first
                // such stream counts.
                if (tipo == 5) {
                    inicioRaiz = u32(d, e + 0x74);
                    largoRaiz = u32(d, e + 0x78);
                } else if (tipo == 2 && !encontrado &&
                           nombre.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) == 0) {
                    m_inicio = u32(d, e + 0x74);
                    m_largo = u32(d, e + 0x78);
                    encontrado = true;
                }
            }
        }
        if (!encontrado)
            throw noEsLibro(archivo);
        // Streams shorter than the cutoff are stored in 64-byte mini sectors inside the root's
        // stream, chained through the mini table.
        if (m_largo < m_corteMini) {
            // A small workbook lives in the mini stream: read it whole (under 4 KiB).
            const QList<quint32> raiz = cadena(inicioRaiz);
            QByteArray miniFlujo;
            for (quint32 s : raiz)
                miniFlujo += leerSector(s);
            // The root's sectors may run past its stated length, and the mini stream is cut back
            // to it.
            miniFlujo.truncate(static_cast<qsizetype>(std::min<quint64>(largoRaiz, miniFlujo.size())));
            std::vector<quint32> miniFat;
            for (quint32 s : cadena(u32(h, 0x3C))) {
                const QByteArray datos = leerSector(s);
                for (int i = 0; i < m_sector / 4; ++i)
                    miniFat.push_back(u32(datos, 4 * i));
            }
            quint32 m = m_inicio;
            // At most one step more than the mini table has entries, so a looping chain stops; the
            // stream's length also ends the walk.
            for (size_t pasos = 0; m < 0xFFFFFFFA && pasos <= miniFat.size() &&
                                   m_pequeno.size() < static_cast<qsizetype>(m_largo);
                 ++pasos) {
                // A mini sector lying beyond the mini stream makes the file not a workbook, rather
                // than being read as short data.
                if (static_cast<qint64>(m) * 64 + 64 > miniFlujo.size())
                    throw noEsLibro(archivo);
                m_pequeno += miniFlujo.mid(static_cast<qsizetype>(m) * 64, 64);
                // A sector past the mini table ends the chain.
                m = m < miniFat.size() ? miniFat[m] : 0xFFFFFFFE;
            }
            m_pequeno.truncate(static_cast<qsizetype>(m_largo));
        } else {
            m_sectores = cadena(m_inicio);
            // The chain must hold at least the stream's stated length; leer relies on this when it
            // maps a position to a sector.
            if (static_cast<quint64>(m_sectores.size()) * m_sector < m_largo)
                throw noEsLibro(archivo);
        }
    }

    // `n` bytes of the workbook stream from `posicion`; fewer at its end.
    QByteArray leer(quint64 posicion, int n)
    {
        // Reads past the stream's end give an empty array, and reads across its end are cut to it.
        if (posicion >= m_largo)
            return {};
        n = static_cast<int>(std::min<quint64>(n, m_largo - posicion));
        // Large streams are read through their sectors; a small stream, already read whole into
        // m_pequeno, is sliced directly.
        if (!m_sectores.isEmpty() || m_pequeno.isEmpty()) {
            QByteArray salida;
            while (salida.size() < n) {
                const quint64 p = posicion + salida.size();
                const qsizetype indice = static_cast<qsizetype>(p / m_sector);
                const int dentro = static_cast<int>(p % m_sector);
                if (indice >= m_sectores.size())
                    break;
                // The last sector read is kept, so the walk of short records over one sector reads
                // it from the file only once.
                if (indice != m_sectorLeido) {
                    m_datosSector = leerSector(m_sectores[indice]);
                    m_sectorLeido = indice;
                }
                // A read may span sectors: with 512-byte sectors, 4 bytes from position 510 take 2
                // bytes from sector index 0 and 2 from index 1.
                salida += m_datosSector.mid(dentro, n - salida.size());
            }
            return salida;
        }
        return m_pequeno.mid(static_cast<qsizetype>(posicion), n);
    }
    quint64 largo() const { return m_largo; }

    static int u16(const QByteArray &d, qsizetype i)
    {
        // Offsets past the data read as 0.
        if (i + 2 > d.size())
            return 0;
        return static_cast<unsigned char>(d[i]) | (static_cast<unsigned char>(d[i + 1]) << 8);
    }
    static quint32 u32(const QByteArray &d, qsizetype i)
    {
        // Offsets past the data read as 0xFFFFFFFE, which the chain walks take as an end, since
        // they stop at 0xFFFFFFFA and above.
        if (i + 4 > d.size())
            return 0xFFFFFFFE;
        return static_cast<quint32>(u16(d, i)) | (static_cast<quint32>(u16(d, i + 2)) << 16);
    }

private:
    QByteArray leerSector(quint32 s)
    {
        // Sector s starts at (s + 1) × sector size, as the header takes the first slot.
        const qint64 posicion = (static_cast<qint64>(s) + 1) * m_sector;
        if (s >= 0xFFFFFFFA || posicion >= m_f.size() || !m_f.seek(posicion))
            throw noEsLibro(m_archivo);
        QByteArray datos = m_f.read(m_sector);
        // A short read at the end of the file is padded with zeros to a full sector.
        datos.resize(m_sector, '\0');
        return datos;
    }
    // A chain of sectors, cut at its end, a loop or a sector past the table.
    QList<quint32> cadena(quint32 inicio)
    {
        QList<quint32> sectores;
        quint32 s = inicio;
        // A chain longer than the table has entries must revisit a sector, so the walk stops there
        // and the file is refused.
        while (s < 0xFFFFFFFA && sectores.size() <= static_cast<qsizetype>(m_fat.size())) {
            if (s >= m_fat.size())
                throw noEsLibro(m_archivo);
            sectores.append(s);
            s = m_fat[s];
        }
        if (sectores.size() > static_cast<qsizetype>(m_fat.size()))
            throw noEsLibro(m_archivo);
        return sectores;
    }

    QString m_archivo;
    QFile m_f;
    int m_sector = 512;
    quint32 m_corteMini = 4096;
    std::vector<quint32> m_fat;
    quint32 m_inicio = 0;
    quint64 m_largo = 0;
    QList<quint32> m_sectores;
    QByteArray m_pequeno;
    qsizetype m_sectorLeido = -1;
    QByteArray m_datosSector;
};

// A formula cell of an .xls: the value saved with it, or none.
struct FormulaXls
{
    // Columns count from 0, as in FilaLibro.
    int columna = 0;
    QString texto;
    // When set, the cell is a formula with no saved value, and texto stays empty.
    bool sinValor = false;
};

class FormatoXls : public LectorHoja::Formato
{
public:
    explicit FormatoXls(const QString &nombre)
    {
        archivo = nombre;
        // The records are walked and their size claims checked before FreeXL opens the file.
        revisarRegistros();
        if (freexl_open(QFile::encodeName(archivo).constData(), &m_libro) != FREEXL_OK) {
            // Cleared on failure so the destructor does not close a handle that never opened.
            m_libro = nullptr;
            throw noSeLee(archivo);
        }
        unsigned short columnasHoja = 0;
        // Only the first sheet (index 0) is read, and its dimensions bound the cell loop.
        if (freexl_select_active_worksheet(m_libro, 0) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_libro, &m_filas, &columnasHoja) != FREEXL_OK)
            throw noEsLibro(archivo);
        m_columnasHoja = columnasHoja;
    }
    ~FormatoXls() override
    {
        if (m_libro)
            freexl_close(m_libro);
    }

    int ultimaFila() const override { return kUltimaFilaXls; }
    int estimadas() const override { return static_cast<int>(m_filas); }

    bool crudaSiguiente(FilaLibro &fila, bool &usada) override
    {
        // Formula cells found by the record walk may lie past the rows FreeXL reports, so the walk
        // goes on to the last of them.
        const unsigned int fin =
            m_formulas.isEmpty()
                ? m_filas
                : std::max(m_filas, static_cast<unsigned int>(m_formulas.lastKey()) + 1);
        while (m_f < fin) {
            const unsigned int f = m_f++;
            fila = FilaLibro();
            fila.numero = static_cast<int>(f) + 1;
            usada = false;
            bool alguna = false;
            // Rows beyond FreeXL's count get only the formula cells found in the records.
            for (unsigned int c = 0; f < m_filas && c < m_columnasHoja; ++c) {
                FreeXL_CellValue celda;
                if (freexl_get_cell_value(m_libro, f, static_cast<unsigned short>(c), &celda) !=
                    FREEXL_OK)
                    continue;
                QString texto;
                switch (celda.type) {
                case FREEXL_CELL_INT:
                    texto = QString::number(celda.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    texto = textoNumero(celda.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    texto = QString::fromUtf8(celda.value.text_value);
                    // Texts longer than a cell can hold are cut to the limit.
                    if (texto.size() > kLargoMaximoCelda)
                        texto.truncate(kLargoMaximoCelda);
                    break;
                default:
                    break;
                }
                if (texto.isEmpty())
                    continue;
                alguna = true;
                ponerCelda(fila, static_cast<int>(c), columnas, texto, false);
            }
            // Formula values from the records are placed after FreeXL's, so in the same column
            // they replace them, and the saved value or its absence is what the row shows.
            for (auto it = m_formulas.constFind(static_cast<int>(f));
                 it != m_formulas.constEnd() && it.key() == static_cast<int>(f); ++it) {
                alguna = alguna || it->sinValor || !it->texto.isEmpty();
                ponerCelda(fila, it->columna, columnas, it->texto, it->sinValor);
            }
            usada = alguna;
            // Only rows with something in them are returned, so usada is always true on return.
            if (alguna)
                return true;
        }
        return false;
    }

private:
    // Walks the records of the workbook stream: the first sheet's size as it claims it, and its
    // formula cells with the values saved with them.
    void revisarRegistros()
    {
        LibroCompuesto libro(archivo);
        quint64 posicion = 0;
        // Each record is a 2-byte type and a 2-byte length, then its data. `posicion` moves past
        // the whole record even when the stream holds less data than the length claims.
        const auto registro = [&](int &tipo, QByteArray &datos) {
            const QByteArray cabeza = libro.leer(posicion, 4);
            if (cabeza.size() < 4)
                return false;
            tipo = LibroCompuesto::u16(cabeza, 0);
            const int largo = LibroCompuesto::u16(cabeza, 2);
            datos = libro.leer(posicion + 4, largo);
            posicion += 4 + static_cast<quint64>(largo);
            return true;
        };
        int tipo = 0;
        QByteArray datos;
        // The stream must start with a record of type 0x0809.
        if (!registro(tipo, datos) || tipo != 0x0809)
            throw noEsLibro(archivo);
        if (LibroCompuesto::u16(datos, 0) != 0x0600)
            return; // an older BIFF: FreeXL alone reads it
        quint64 inicioHoja = 0;
        bool hayHoja = false;
        // The records of the workbook part are walked up to the first 0x000A, and the first 0x0085
        // among them gives the first sheet's offset in the stream.
        while (registro(tipo, datos) && tipo != 0x000A) {
            if (tipo == 0x0085 && !hayHoja) {
                inicioHoja = LibroCompuesto::u32(datos, 0);
                hayHoja = true;
            }
        }
        if (!hayHoja || inicioHoja >= libro.largo())
            throw noEsLibro(archivo);
        posicion = inicioHoja;
        if (!registro(tipo, datos) || tipo != 0x0809)
            throw noEsLibro(archivo);
        FormulaXls *esperaTexto = nullptr;
        int profundidad = 1;
        // Depth counts nested substreams, so only records of the sheet itself, at depth 1, are
        // read.
        while (profundidad > 0 && registro(tipo, datos)) {
            if (tipo == 0x0809) {
                ++profundidad; // an embedded chart's substream
            } else if (tipo == 0x000A) {
                --profundidad;
            } else if (tipo == 0x0200 && profundidad == 1) {
                // The row limit at offset 4 and the column count at offset 10 are checked here,
                // before FreeXL sees the file.
                const quint32 ultima = LibroCompuesto::u32(datos, 4);
                const int columnasHoja = LibroCompuesto::u16(datos, 10);
                if (ultima > static_cast<quint32>(kUltimaFilaXls))
                    throw filaFueraDeFormato(archivo, ultima, kUltimaFilaXls);
                if (columnasHoja > 256)
                    throw noEsLibro(archivo);
            } else if (tipo == 0x0006 && profundidad == 1 && datos.size() >= 14) {
                FormulaXls f;
                const int fila = LibroCompuesto::u16(datos, 0);
                f.columna = LibroCompuesto::u16(datos, 2);
                // Any wait for a text from an earlier record ends here, before a new cell is
                // inserted.
                esperaTexto = nullptr;
                if (f.columna >= 256)
                    continue;
                const bool especial = static_cast<unsigned char>(datos[12]) == 0xFF &&
                                      static_cast<unsigned char>(datos[13]) == 0xFF;
                if (!especial) {
                    double valor = 0;
                    // memcpy reads the eight bytes as a double with no alignment requirement.
                    std::memcpy(&valor, datos.constData() + 6, sizeof valor);
                    f.texto = textoNumero(valor);
                } else {
                    switch (static_cast<unsigned char>(datos[6])) {
                    case 0: // the text follows in a STRING record
                        break;
                    case 1:
                        f.texto = datos[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                        break;
                    case 2:
                        f.texto = textoError(static_cast<unsigned char>(datos[8]));
                        break;
                    default: // saved without a value
                        f.sinValor = true;
                        break;
                    }
                }
                // Formulas are keyed by 0-based row, the index crudaSiguiente walks.
                auto it = m_formulas.insert(fila, f);
                // A text result is kept pending until the following 0x0207 record, which supplies
                // it.
                if (especial && datos[6] == 0)
                    esperaTexto = &*it;
            } else if (tipo == 0x0207 && esperaTexto) {
                esperaTexto->texto = textoBiff(datos);
                esperaTexto = nullptr;
            } else if (tipo != 0x003C) {
                esperaTexto = nullptr;
            }
        }
    }

    static QString textoError(int codigo)
    {
        switch (codigo) {
        case 0x00: return QStringLiteral("#NULL!");
        case 0x07: return QStringLiteral("#DIV/0!");
        case 0x0F: return QStringLiteral("#VALUE!");
        case 0x17: return QStringLiteral("#REF!");
        case 0x1D: return QStringLiteral("#NAME?");
        case 0x24: return QStringLiteral("#NUM!");
        // Any code not listed here shows as "#N/A".
        default: return QStringLiteral("#N/A");
        }
    }

    // A BIFF8 text: its length, a flag of one or two bytes a character, the characters.
    static QString textoBiff(const QByteArray &d)
    {
        // The length is capped at the longest a cell holds, and then at the bytes present. Bytes
        // 03 00 00 61 62 63 give "abc". With flag 01, each character is two little-endian bytes.
        const int largo = std::min(LibroCompuesto::u16(d, 0), kLargoMaximoCelda);
        if (d.size() < 3)
            return {};
        const bool anchos = d[2] & 0x01;
        QString texto;
        if (anchos) {
            const int n = std::min<int>(largo, static_cast<int>((d.size() - 3) / 2));
            for (int i = 0; i < n; ++i)
                texto += QChar(static_cast<char16_t>(LibroCompuesto::u16(d, 3 + 2 * i)));
        } else {
            texto = QString::fromLatin1(d.constData() + 3,
                                        std::min<qsizetype>(largo, d.size() - 3));
        }
        return texto;
    }

    const void *m_libro = nullptr;
    unsigned int m_filas = 0;
    unsigned int m_columnasHoja = 0;
    unsigned int m_f = 0;
    QMultiMap<int, FormulaXls> m_formulas;
};

} // namespace

LectorHoja::LectorHoja(const QString &archivo, int columnas)
{
    // Only the first four bytes are read, and the file is closed again before the chosen format
    // opens it itself.
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw noSeLee(archivo);
    const QByteArray firma = f.read(4);
    f.close();
    if (firma == QByteArray("PK\x03\x04", 4))
        m_formato = std::make_unique<FormatoXlsx>(archivo);
    else if (firma == QByteArray("\xD0\xCF\x11\xE0", 4))
        m_formato = std::make_unique<FormatoXls>(archivo);
    else
        throw noEsLibro(archivo);
    // At least one column is always kept.
    m_formato->columnas = std::max(1, columnas);
}

LectorHoja::~LectorHoja() = default;

int LectorHoja::filasEstimadas() const
{
    // The estimate is only for progress; it never exceeds the format's last row.
    return std::min(m_formato->estimadas(), m_formato->ultimaFila());
}

bool LectorHoja::siguiente(FilaLibro &fila)
{
    Formato &f = *m_formato;
    if (f.hayPendiente) {
        // Rows without cells between two used ones are rows of the sheet too.
        if (f.emitida + 1 < f.pendiente.numero) {
            fila = FilaLibro();
            fila.numero = ++f.emitida;
            return true;
        }
        fila = std::move(f.pendiente);
        f.pendiente = FilaLibro();
        f.hayPendiente = false;
        f.emitida = fila.numero;
        return true;
    }
    FilaLibro cruda;
    bool usada = false;
    while (f.crudaSiguiente(cruda, usada)) {
        // Raw row numbers must rise strictly; a repeated or earlier number refuses the file.
        if (cruda.numero <= f.ultimaLeida)
            throw noEsLibro(f.archivo);
        f.ultimaLeida = cruda.numero;
        if (!usada)
            continue;
        // Rows before the first used row are never filled in, so the rows handed out start at the
        // first used one.
        if (f.emitida == 0) {
            f.emitida = cruda.numero;
            fila = std::move(cruda);
            return true;
        }
        f.pendiente = std::move(cruda);
        f.hayPendiente = true;
        // The recursion goes at most one level deep, as hayPendiente is now set and the call
        // returns from the branch above.
        return siguiente(fila);
    }
    return false;
}

bool FilasEnMemoria::siguiente(FilaLibro &fila)
{
    if (m_siguiente >= m_hoja.filas.size())
        return false;
    fila = FilaLibro();
    // Numbers are rebuilt from primeraFila, which matches what was read because LectorHoja hands
    // out consecutive row numbers after the first.
    fila.numero = m_hoja.primeraFila + m_siguiente;
    fila.celdas = m_hoja.filas.at(m_siguiente);
    // Every pair is scanned for each row, picking those recorded for this row's index.
    for (const auto &[f, c] : m_hoja.sinValor) {
        if (f == m_siguiente)
            fila.sinValor.append(c);
    }
    ++m_siguiente;
    return true;
}

HojaTexto LeerPrimeraHoja(const QString &archivo, int columnas)
{
    LectorHoja lector(archivo, columnas);
    HojaTexto hoja;
    FilaLibro fila;
    bool primera = true;
    while (lector.siguiente(fila)) {
        if (primera) {
            // Only the first row's number is stored; the rest follow from it. An empty sheet
            // leaves primeraFila as HojaTexto starts it.
            hoja.primeraFila = fila.numero;
            primera = false;
        }
        // Formulas without a value are recorded as (index into filas, column) pairs, the form
        // FilasEnMemoria reads back.
        for (int c : fila.sinValor)
            hoja.sinValor.append({static_cast<int>(hoja.filas.size()), c});
        hoja.filas.append(fila.celdas);
    }
    return hoja;
}

void EscribirHojaTexto(const QString &archivo, const QList<QStringList> &filas,
                       const QString &nombreHoja)
{
    // Rows go out one after the other, so the writer keeps only one row in memory.
    lxw_workbook_options opciones{};
    // In this mode, cells must be written in row order, which the loops below do.
    opciones.constant_memory = LXW_TRUE;
    const QByteArray nombre = QFile::encodeName(archivo);
    lxw_workbook *libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro)
        throw ErrorLibro(
            QStringLiteral("No fue posible crear el archivo %1.").arg(archivoEnMensaje(archivo)));
    const QByteArray nombreUtf8 = nombreHoja.toUtf8();
    lxw_worksheet *hoja =
        workbook_add_worksheet(libro, nombreHoja.isEmpty() ? nullptr : nombreUtf8.constData());
    if (!hoja) {
        // The workbook is closed before throwing, so its handle is not left open.
        workbook_close(libro);
        throw ErrorLibro(QStringLiteral("No fue posible crear la hoja %1 del archivo %2.")
                             .arg(citarEnMensaje(nombreHoja), archivoEnMensaje(archivo)));
    }
    for (int f = 0; f < filas.size(); ++f) {
        const QStringList &fila = filas.at(f);
        for (int c = 0; c < fila.size(); ++c) {
            // Empty cells are not written, so they stay blank in the file.
            if (fila.at(c).isEmpty())
                continue;
            const QByteArray utf8 = fila.at(c).toUtf8();
            worksheet_write_string(hoja, static_cast<lxw_row_t>(f), static_cast<lxw_col_t>(c),
                                   utf8.constData(), nullptr);
        }
    }
    // The workbook is finished at close, so errors in writing the file appear only here.
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR)
        throw ErrorLibro(QStringLiteral("No fue posible crear el archivo %1: %2")
                             .arg(archivoEnMensaje(archivo),
                                  QString::fromUtf8(lxw_strerror(error))));
}

QString NombreHojaValido(const QString &texto, const QString &siVacio)
{
    QString nombre;
    for (QChar c : texto) {
        const bool prohibido = c.category() == QChar::Other_Control ||
                               QStringView(u"[]:*?/\\").contains(c);
        nombre += prohibido ? QChar(u'_') : c;
    }
    nombre = nombre.trimmed();
    // Apostrophes are stripped from both ends after the first trim, so blanks inside them are
    // still removed by the trim that follows truncation.
    while (nombre.startsWith(u'\''))
        nombre.remove(0, 1);
    while (nombre.endsWith(u'\''))
        nombre.chop(1);
    // 31 characters as a workbook counts them (UTF-16), never splitting a surrogate pair.
    if (nombre.size() > 31)
        nombre.truncate(nombre.at(30).isHighSurrogate() ? 30 : 31);
    // Truncation can leave blanks at the end, so the name is trimmed again. A name left empty
    // becomes `siVacio`.
    nombre = nombre.trimmed();
    return nombre.isEmpty() ? siVacio : nombre;
}

} // namespace rq::libros
