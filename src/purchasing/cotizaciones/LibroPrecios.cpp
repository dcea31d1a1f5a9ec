#include "purchasing/cotizaciones/LibroPrecios.h"

#include "common/libros/LibroTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"

namespace rq::cotizaciones {

namespace {

// A figure typed by the supplier: only digits, an optional sign and "." for decimals. "5%",
// "1,250.00" or "12 pesos" are not numbers here: a price read as another one would go to the
// request unnoticed.
bool leerCifra(const QString &texto, Decimal *valor)
{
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
    QList<QStringList> filas(kPrimeraFilaPrecios - 1);
    filas[0] << QStringLiteral("Empresa: ") + e.empresa + QStringLiteral("  Domicilio: ") +
                    e.calle + QStringLiteral("  Telefono: ") + e.telefono;
    filas[1] << e.proveedor;
    filas[2] << QStringLiteral("Fecha: ") + formats::date(e.fecha);
    filas[3] << QStringLiteral("Observaciones: ");
    filas[4] << QStringLiteral("Folio: ") + e.folio << QString() << QString()
             << QStringLiteral("\"Es importante no mover la estructura del archivo\"");
    filas[7] << QStringLiteral("Clave Artículo") << QStringLiteral("Nombre Artículo")
             << QStringLiteral("Descripción") << QStringLiteral("Unidad de medida")
             << QStringLiteral("Cantidad") << QStringLiteral("Precio")
             << QStringLiteral("Descuento");
    for (const RenglonLibroPrecios &r : renglones)
        filas << QStringList{r.clave, r.nombre, r.descripcion, r.unidad,
                             formats::number(r.cantidad, 2)};
    return filas;
}

LecturaPrecios LeerRenglonesPrecios(const libros::HojaTexto &hoja)
{
    LecturaPrecios lectura;
    // The rows of the sheet by their spreadsheet number; nothing before the first used row.
    const auto celda = [&hoja](int fila, int columna) {
        const int i = fila - hoja.primeraFila;
        return i >= 0 && i < hoja.filas.size() ? hoja.celda(i, columna) : QString();
    };
    for (int fila = kPrimeraFilaPrecios; !celda(fila, 1).isEmpty(); ++fila) {
        PrecioLeido r;
        r.fila = fila;
        r.clave = celda(fila, 0);
        r.nombre = celda(fila, 1);
        r.descripcion = celda(fila, 2);
        const QString renglon = QStringLiteral("Renglón %1: ").arg(fila);
        const QString precio = celda(fila, kColumnaPrecio);
        const QString descuento = celda(fila, kColumnaDescuento);
        bool bien = true;
        const auto error = [&](const QString &texto) {
            lectura.errores << renglon + texto;
            bien = false;
        };
        if (!leerCifra(precio, &r.precio))
            error(QStringLiteral("el precio “%1” no es un número.").arg(precio.trimmed()));
        else if (r.precio.isNegative())
            error(QStringLiteral("el precio no puede ser menor a cero."));
        else if (!cabeEnColumna(r.precio, kNumImporteUnitario))
            error(mensajeExcedeColumna(QStringLiteral("el precio"), kNumImporteUnitario));
        if (!leerCifra(descuento, &r.descuento))
            error(QStringLiteral("el descuento “%1” no es un número.").arg(descuento.trimmed()));
        else if (r.descuento.isNegative())
            error(QStringLiteral("el descuento no puede ser menor a cero."));
        else if (r.descuento > Decimal(100))
            error(QStringLiteral("el descuento no puede ser mayor a 100 %."));
        if (bien)
            lectura.renglones.push_back(r);
    }
    return lectura;
}

} // namespace rq::cotizaciones
