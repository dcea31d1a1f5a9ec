/*
 * Builds the supplier's price workbook and reads it back, without touching the database.
 * NombreArchivoPrecios and NombreHojaPrecios give the file and sheet names, and CeldasLibroPrecios
 * lays out every cell as text for the caller to write. LeerRenglonesPrecios turns a returned
 * sheet's rows into PrecioLeido figures plus error messages. LineasDeRenglones then pairs those
 * rows with request lines, keeping one IndiceTexto per compared column.
 */
#include "purchasing/cotizaciones/LibroPrecios.h"

#include "common/libros/CeldasImportacion.h"
#include "common/libros/LibroTexto.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"

#include <unordered_map>

namespace rq::cotizaciones {

namespace {

// A figure typed by the supplier: only digits, an optional sign and "." for decimals. "5%",
// "1,250.00" or "12 pesos" are not numbers here: a price read as another one would go to the
// request unnoticed.
bool leerCifra(const QString &texto, Decimal *valor)
{
    // Blanks around the figure are dropped first, and an empty or all-blank cell counts as 0, not
    // as an error. Anything else must pass Decimal::tryParse.
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) {
        *valor = Decimal(0);
        return true;
    }
    return Decimal::tryParse(limpio, valor);
}

} // namespace

QString NombreArchivoPrecios(const QString &folio)
{
    QString limpio;
    // The folio is trimmed, then each forbidden character becomes "_": folio "A/01:x" gives
    // "Precios_A_01_x.xlsx".
    for (QChar c : folio.trimmed()) {
        const bool prohibido = c.category() == QChar::Other_Control ||
                               QStringView(u"/\\:*?\"<>|").contains(c);
        limpio += prohibido ? QChar(u'_') : c;
    }
    // "Precios_" goes first, so the name never starts with a dot nor names a parent folder.
    return QStringLiteral("Precios_") + limpio + QStringLiteral(".xlsx");
}

QString NombreHojaPrecios(const QString &claveProveedor)
{
    return libros::NombreHojaValido(claveProveedor, QStringLiteral("Proveedor"));
}

QList<QStringList> CeldasLibroPrecios(const EncabezadoLibroPrecios &e,
                                      const std::vector<RenglonLibroPrecios> &renglones)
{
    // Eight empty rows stand for spreadsheet rows 1 to 8 (index 0 is row 1). Rows 6 and 7 stay
    // empty, and each line appended after them lands from row 9 on, matching kPrimeraFilaPrecios.
    QList<QStringList> filas(kPrimeraFilaPrecios - 1);
    filas[0] << QStringLiteral("Empresa: ") + e.empresa + QStringLiteral("  Domicilio: ") +
                    e.calle + QStringLiteral("  Telefono: ") + e.telefono;
    filas[1] << e.proveedor;
    filas[2] << QStringLiteral("Fecha: ") + formats::date(e.fecha);
    filas[3] << QStringLiteral("Observaciones: ");
    // The two empty cells push the warning to the fourth cell, column D.
    filas[4] << QStringLiteral("Folio: ") + e.folio << QString() << QString()
             << QStringLiteral("\"Es importante no mover la estructura del archivo\"");
    filas[7] << QStringLiteral("Clave Artículo") << QStringLiteral("Nombre Artículo")
             << QStringLiteral("Descripción") << QStringLiteral("Unidad de medida")
             << QStringLiteral("Cantidad") << QStringLiteral("Precio")
             << QStringLiteral("Descuento");
    // Each line gets only five cells; price and discount stay empty for the supplier to fill.
    for (const RenglonLibroPrecios &r : renglones)
        filas << QStringList{r.clave, r.nombre, r.descripcion, r.unidad,
                             formats::number(r.cantidad, 2)};
    return filas;
}

LecturaPrecios LeerRenglonesPrecios(libros::FuenteFilas &filas)
{
    // The labels of the columns read, and what the columns the texts meet hold (CLAVE_ARTICULO,
    // ARTICULOS.NOMBRE, DESCRIPCION_ARTICULO).
    static const QString etiquetas[kColumnasPrecios] = {
        QStringLiteral("Clave Artículo"), QStringLiteral("Nombre Artículo"),
        QStringLiteral("Descripción"),    QStringLiteral("Unidad de medida"),
        QStringLiteral("Cantidad"),       QStringLiteral("Precio"),
        QStringLiteral("Descuento")};
    // Lengths for columns 0 to 2 only, in the order of etiquetas: key 20 characters, name and
    // description 200 each.
    static constexpr int largos[3] = {20, 200, 200};
    LecturaPrecios lectura;
    int conError = 0;
    libros::FilaLibro fila;
    // Rows before 9 are skipped, and from then on esperada holds the row number that must come
    // next. Rows 9, 10 and 12 yield two rows, since 12 is not the expected 11.
    int esperada = kPrimeraFilaPrecios;
    while (filas.siguiente(fila)) {
        if (fila.numero < kPrimeraFilaPrecios)
            continue;
        // Rows come one after the other; one missing is an empty row, where reading stops.
        if (fila.numero != esperada || (fila.celda(1).isEmpty() && !fila.formulaSinValor(1)))
            break;
        // Reaching this point, column B has text or a formula saved without its value. The latter
        // does not end the read; it is reported below as an error of this row.
        ++esperada;
        PrecioLeido r;
        r.fila = fila.numero;
        r.clave = fila.celda(0);
        r.nombre = fila.celda(1);
        r.descripcion = fila.celda(2);
        const QString renglon = QStringLiteral("Renglón %1: ").arg(fila.numero);
        const QString precio = fila.celda(kColumnaPrecio);
        const QString descuento = fila.celda(kColumnaDescuento);
        bool bien = true;
        // A row is counted once, however many of its cells fail, through bien. Messages are kept
        // only while the count of bad rows is at most kMaximoErroresPrecios: with 25 bad rows, the
        // messages of the first 20 are kept and the closing line says 5 more.
        const auto error = [&](const QString &texto) {
            if (bien)
                ++conError;
            bien = false;
            if (conError <= kMaximoErroresPrecios)
                lectura.errores << renglon + texto;
        };
        for (int c : {0, 1, 2, kColumnaPrecio, kColumnaDescuento}) {
            if (fila.formulaSinValor(c))
                error(libros::MensajeFormulaSinValor(c, etiquetas[c]));
        }
        // A cell holding a formula without a saved value has no text worth checking, so the row
        // skips the remaining checks.
        if (!bien)
            continue;
        for (int c = 0; c < 3; ++c) {
            if (libros::ExcedeCaracteres(fila.celda(c), largos[c]))
                error(libros::MensajeTextoLargo(c, etiquetas[c], largos[c]));
        }
        // Each figure takes at most one message: the first test it fails, in the order not a
        // number, below zero, too large for its column.
        if (!leerCifra(precio, &r.precio))
            error(QStringLiteral("el precio “%1” no es un número.")
                      .arg(citarEnMensaje(precio.trimmed())));
        else if (r.precio.isNegative())
            error(QStringLiteral("el precio no puede ser menor a cero."));
        else if (!cabeEnColumna(r.precio, kNumImporteUnitario))
            error(mensajeExcedeColumna(QStringLiteral("el precio"), kNumImporteUnitario));
        if (!leerCifra(descuento, &r.descuento))
            error(QStringLiteral("el descuento “%1” no es un número.")
                      .arg(citarEnMensaje(descuento.trimmed())));
        else if (r.descuento.isNegative())
            error(QStringLiteral("el descuento no puede ser menor a cero."));
        else if (r.descuento > Decimal(100))
            error(QStringLiteral("el descuento no puede ser mayor a 100 %."));
        // Only rows without any error are kept.
        if (bien)
            lectura.renglones.push_back(r);
    }
    if (conError > kMaximoErroresPrecios)
        lectura.errores << QStringLiteral("… y %1 renglones más con errores.")
                               .arg(conError - kMaximoErroresPrecios);
    return lectura;
}

namespace {

// The lines that carry each text in one column, in the lines' order, with how far the rows
// have taken them.
class IndiceTexto
{
public:
    void poner(const std::optional<QString> &texto, size_t linea)
    {
        // Texts are keyed without trailing blanks, as the server compares them. A null column is
        // not indexed, so it never matches a row.
        if (texto)
            m_lineas[sinBlancosFinales(*texto)].push_back(linea);
    }
    // The first line of `texto` not yet taken, skipping for good those taken before; SIZE_MAX
    // when none.
    size_t primera(const QString &texto, const std::vector<bool> &tomadas)
    {
        const auto it = m_lineas.find(sinBlancosFinales(texto));
        if (it == m_lineas.end())
            return SIZE_MAX;
        Lista &l = it->second;
        // The cursor siguiente only moves forward. A taken line is passed over once and for good,
        // and later calls start past it, so a whole run stays linear in rows plus lines.
        while (l.siguiente < l.size() && tomadas[l[l.siguiente]])
            ++l.siguiente;
        return l.siguiente < l.size() ? l[l.siguiente] : SIZE_MAX;
    }

private:
    struct Lista : std::vector<size_t>
    {
        size_t siguiente = 0;
    };
    std::unordered_map<QString, Lista> m_lineas;
};

} // namespace

std::vector<int> LineasDeRenglones(const std::vector<PrecioLeido> &renglones,
                                   const std::vector<LineaLibroPrecios> &lineas)
{
    IndiceTexto claves;
    IndiceTexto nombres;
    IndiceTexto descripciones;
    for (size_t i = 0; i < lineas.size(); ++i) {
        claves.poner(lineas[i].clave, i);
        nombres.poner(lineas[i].nombre, i);
        descripciones.poner(lineas[i].descripcion, i);
    }
    std::vector<bool> tomadas(lineas.size(), false);
    std::vector<int> destino;
    destino.reserve(renglones.size());
    for (const PrecioLeido &r : renglones) {
        const size_t linea = std::min({claves.primera(r.clave, tomadas),
                                       nombres.primera(r.nombre, tomadas),
                                       descripciones.primera(r.descripcion, tomadas)});
        if (linea == SIZE_MAX) {
            // 0 marks a row that names no free line; the caller skips it.
            destino.push_back(0);
            continue;
        }
        // Marking the line lets every index skip it on later rows, whichever column led to it.
        tomadas[linea] = true;
        destino.push_back(lineas[linea].id);
    }
    return destino;
}

} // namespace rq::cotizaciones
