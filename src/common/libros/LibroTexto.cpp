#include "common/libros/LibroTexto.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <memory>
#include <vector>

namespace rq::libros {
namespace {

// A number as a person would type it: at most 15 significant digits (what a spreadsheet keeps),
// no exponent, no trailing zeros.
QString textoNumero(double valor)
{
    if (!std::isfinite(valor))
        return QString::number(valor);
    QString texto = QString::number(valor, 'g', 15);
    if (texto.contains(u'e'))
        texto = QString::number(QString::number(valor, 'g', 15).toDouble(), 'f', 15);
    if (texto.contains(u'.')) {
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(u'.'))
            texto.chop(1);
    }
    return texto == QStringLiteral("-0") ? QStringLiteral("0") : texto;
}

// Cells gathered by (row, column), both from 0, and reduced to the used rows at the end.
class Celdas
{
public:
    void poner(int fila, int columna, const QString &texto)
    {
        if (texto.isEmpty() || fila < 0 || columna < 0)
            return;
        if (fila >= static_cast<int>(m_filas.size()))
            m_filas.resize(static_cast<size_t>(fila) + 1); // grows geometrically
        QStringList &f = m_filas[static_cast<size_t>(fila)];
        while (f.size() <= columna)
            f.append(QString());
        f[columna] = texto;
    }

    HojaTexto hoja() const
    {
        HojaTexto hoja;
        int primera = 0;
        while (primera < static_cast<int>(m_filas.size()) && m_filas.at(primera).isEmpty())
            ++primera;
        int ultima = static_cast<int>(m_filas.size()) - 1;
        while (ultima >= primera && m_filas.at(ultima).isEmpty())
            --ultima;
        hoja.primeraFila = primera + 1;
        for (int i = primera; i <= ultima; ++i)
            hoja.filas.append(m_filas.at(static_cast<size_t>(i)));
        return hoja;
    }

private:
    std::vector<QStringList> m_filas;
};

// ---- Excel 2007: a zip of XML parts ----

class Zip
{
public:
    Zip(const QString &archivo)
        : m_archivo(archivo)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            throw ErrorLibro(QStringLiteral("No fue posible leer el archivo %1.").arg(archivo));
    }
    ~Zip() { zip_discard(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    bool tiene(const QString &parte) const
    {
        return zip_name_locate(m_zip, parte.toUtf8().constData(), 0) >= 0;
    }

    QByteArray leer(const QString &parte) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        const QByteArray nombre = parte.toUtf8();
        if (zip_stat(m_zip, nombre.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw ErrorLibro(
                QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(m_archivo));
        zip_file_t *f = zip_fopen(m_zip, nombre.constData(), 0);
        if (!f)
            throw ErrorLibro(QStringLiteral("No fue posible leer el archivo %1.").arg(m_archivo));
        QByteArray datos(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t leidos = zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        if (leidos != static_cast<zip_int64_t>(st.size))
            throw ErrorLibro(QStringLiteral("No fue posible leer el archivo %1.").arg(m_archivo));
        return datos;
    }

private:
    QString m_archivo;
    zip_t *m_zip = nullptr;
};

// "xl/worksheets/sheet1.xml" from a relationship target, relative to "xl/" or absolute.
QString parteDesdeDestino(const QString &destino)
{
    if (destino.startsWith(u'/'))
        return destino.mid(1);
    return QStringLiteral("xl/") + destino;
}

// Relationship id to its target, of a .rels part; `porTipo` gets the target of each type by
// the type's last segment ("sharedStrings").
QHash<QString, QString> relaciones(const QByteArray &xml, QHash<QString, QString> *porTipo)
{
    QHash<QString, QString> destinos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        const auto a = r.attributes();
        const QString destino = a.value(QLatin1String("Target")).toString();
        destinos.insert(a.value(QLatin1String("Id")).toString(), destino);
        porTipo->insert(a.value(QLatin1String("Type")).toString().section(u'/', -1), destino);
    }
    return destinos;
}

// The text of every <t> inside the current element (rich-text runs joined, phonetic runs left
// out), leaving the reader on the element's end.
QString textoDe(QXmlStreamReader &r)
{
    QString texto;
    int profundidad = 1;
    int fonetico = 0;
    while (profundidad > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("t")) {
                const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!fonetico)
                    texto += t;
                continue; // the reader stands on </t>
            }
            ++profundidad;
            if (r.name() == QLatin1String("rPh"))
                ++fonetico;
        } else if (r.isEndElement()) {
            --profundidad;
            if (r.name() == QLatin1String("rPh"))
                --fonetico;
        }
    }
    return texto;
}

QStringList cadenasCompartidas(const QByteArray &xml)
{
    QStringList cadenas;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            cadenas.append(textoDe(r));
    }
    return cadenas;
}

// "BC12" -> column 54 (from 0); -1 without letters.
int columnaDeReferencia(QStringView referencia)
{
    int columna = 0;
    int letras = 0;
    for (QChar c : referencia) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        columna = columna * 26 + (u - u'A' + 1);
        ++letras;
    }
    return letras ? columna - 1 : -1;
}

HojaTexto leerXlsx(const QString &archivo)
{
    Zip zip(archivo);
    if (!zip.tiene(QStringLiteral("xl/workbook.xml")))
        throw ErrorLibro(QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivo));

    // The first sheet of the workbook's list, found through its relationship.
    QString idHoja;
    {
        QXmlStreamReader r(zip.leer(QStringLiteral("xl/workbook.xml")));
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
    if (zip.tiene(QStringLiteral("xl/_rels/workbook.xml.rels")))
        destinos = relaciones(zip.leer(QStringLiteral("xl/_rels/workbook.xml.rels")), &porTipo);
    QString parteHoja = destinos.contains(idHoja) ? parteDesdeDestino(destinos.value(idHoja))
                                                  : QStringLiteral("xl/worksheets/sheet1.xml");
    if (!zip.tiene(parteHoja))
        throw ErrorLibro(QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivo));

    QStringList compartidas;
    const QString parteCadenas = porTipo.contains(QStringLiteral("sharedStrings"))
                                     ? parteDesdeDestino(porTipo.value(QStringLiteral("sharedStrings")))
                                     : QStringLiteral("xl/sharedStrings.xml");
    if (zip.tiene(parteCadenas))
        compartidas = cadenasCompartidas(zip.leer(parteCadenas));

    Celdas celdas;
    // Read through a device, in the reader's own chunks: handed a whole large part at once the
    // reader slows down with its size.
    QByteArray hojaXml = zip.leer(parteHoja);
    QBuffer dispositivo(&hojaXml);
    dispositivo.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&dispositivo);
    int fila = -1;
    int columna = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            const QStringView numero = r.attributes().value(QLatin1String("r"));
            fila = numero.isEmpty() ? fila + 1 : numero.toInt() - 1;
            columna = -1;
        } else if (r.name() == QLatin1String("c")) {
            const auto atributos = r.attributes();
            const int deReferencia = columnaDeReferencia(atributos.value(QLatin1String("r")));
            columna = deReferencia >= 0 ? deReferencia : columna + 1;
            const QString tipo = atributos.value(QLatin1String("t")).toString();
            QString valor;
            bool enLinea = false;
            int profundidad = 1;
            while (profundidad > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    if (r.name() == QLatin1String("v")) {
                        valor = r.readElementText();
                    } else if (r.name() == QLatin1String("is")) {
                        valor = textoDe(r);
                        enLinea = true;
                    } else {
                        ++profundidad;
                    }
                } else if (r.isEndElement()) {
                    --profundidad;
                }
            }
            QString texto;
            if (enLinea || tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr")) {
                texto = valor;
            } else if (tipo == QLatin1String("s")) {
                bool ok = false;
                const int indice = valor.toInt(&ok);
                if (ok && indice >= 0 && indice < compartidas.size())
                    texto = compartidas.at(indice);
            } else if (tipo == QLatin1String("b")) {
                texto = valor == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (tipo == QLatin1String("e") || tipo == QLatin1String("d")) {
                texto = valor;
            } else if (!valor.isEmpty()) {
                bool ok = false;
                const double numero = valor.toDouble(&ok);
                texto = ok ? textoNumero(numero) : valor;
            }
            celdas.poner(fila, columna, texto);
        }
    }
    if (r.hasError())
        throw ErrorLibro(QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivo));
    return celdas.hoja();
}

// ---- Excel 97-2003 ----

HojaTexto leerXls(const QString &archivo)
{
    const void *libro = nullptr;
    if (freexl_open(QFile::encodeName(archivo).constData(), &libro) != FREEXL_OK)
        throw ErrorLibro(QStringLiteral("No fue posible leer el archivo %1.").arg(archivo));
    const std::unique_ptr<const void, void (*)(const void *)> cerrar(
        libro, [](const void *l) { freexl_close(l); });
    unsigned int filas = 0;
    unsigned short columnas = 0;
    if (freexl_select_active_worksheet(libro, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(libro, &filas, &columnas) != FREEXL_OK)
        throw ErrorLibro(QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivo));
    Celdas celdas;
    for (unsigned int f = 0; f < filas; ++f) {
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue celda;
            if (freexl_get_cell_value(libro, f, c, &celda) != FREEXL_OK)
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
                break;
            default:
                break;
            }
            celdas.poner(static_cast<int>(f), c, texto);
        }
    }
    return celdas.hoja();
}

} // namespace

HojaTexto LeerPrimeraHoja(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorLibro(QStringLiteral("No fue posible leer el archivo %1.").arg(archivo));
    const QByteArray firma = f.read(4);
    f.close();
    if (firma == QByteArray("PK\x03\x04", 4))
        return leerXlsx(archivo);
    if (firma == QByteArray("\xD0\xCF\x11\xE0", 4))
        return leerXls(archivo);
    throw ErrorLibro(QStringLiteral("El archivo %1 no es un libro de Excel válido.").arg(archivo));
}

void EscribirHojaTexto(const QString &archivo, const QList<QStringList> &filas)
{
    // Rows go out one after the other, so the writer keeps only one row in memory.
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    const QByteArray nombre = QFile::encodeName(archivo);
    lxw_workbook *libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro)
        throw ErrorLibro(QStringLiteral("No fue posible crear el archivo %1.").arg(archivo));
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);
    for (int f = 0; f < filas.size(); ++f) {
        const QStringList &fila = filas.at(f);
        for (int c = 0; c < fila.size(); ++c) {
            if (fila.at(c).isEmpty())
                continue;
            const QByteArray utf8 = fila.at(c).toUtf8();
            worksheet_write_string(hoja, static_cast<lxw_row_t>(f), static_cast<lxw_col_t>(c),
                                   utf8.constData(), nullptr);
        }
    }
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR)
        throw ErrorLibro(QStringLiteral("No fue posible crear el archivo %1: %2")
                             .arg(archivo, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace rq::libros
