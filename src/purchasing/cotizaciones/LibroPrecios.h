#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace rq::libros {
struct HojaTexto;
}

// The price workbook a supplier receives and returns: its name, its one sheet and the cells of
// both directions. Plain routines over texts; the request's prices feature reads and writes the
// database around them.
//
// Layout (rows and columns as the spreadsheet numbers them): A1 the company, A2 the supplier,
// A3 the date, A4 remarks, A5 the folio, D5 a warning to keep the layout, A8..G8 the titles and
// from row 9 one row per line: key, article name, description, unit, quantity, and the
// supplier's price (F) and discount (G), left empty for the supplier.
namespace rq::cotizaciones {

// The first row of the lines and the columns read back (from 0: A is 0).
inline constexpr int kPrimeraFilaPrecios = 9;
inline constexpr int kColumnaPrecio = 5;    // F
inline constexpr int kColumnaDescuento = 6; // G

struct EncabezadoLibroPrecios
{
    QString empresa; // DATOS_EMPRESA: NOMBRE, CALLE, TELEFONO1
    QString calle;
    QString telefono;
    QString proveedor; // the supplier's name as the window shows it
    QDate fecha;
    QString folio;
};

struct RenglonLibroPrecios
{
    QString clave;
    QString nombre;
    QString descripcion;
    QString unidad;
    Decimal cantidad;
};

// "Precios_" + the folio + ".xlsx", the folio made a file name: a character no file name may
// hold (path separators, ":*?\"<>|", control characters) becomes "_", and a folio of dots only
// cannot climb out of the folder.
QString NombreArchivoPrecios(const QString &folio);
// The sheet named after the supplier's key, made a sheet name a workbook accepts ("Proveedor"
// for an empty key).
QString NombreHojaPrecios(const QString &claveProveedor);

// Every cell of the workbook by row (from row 1) and column (from A), as texts: the quantity
// with two decimals and "." ("#0.00"), nothing else formatted.
QList<QStringList> CeldasLibroPrecios(const EncabezadoLibroPrecios &encabezado,
                                      const std::vector<RenglonLibroPrecios> &renglones);

// One row of a returned workbook: what names the line and the supplier's figures.
struct PrecioLeido
{
    int fila = 0; // the spreadsheet's row number
    QString clave;
    QString nombre;
    QString descripcion;
    Decimal precio;
    Decimal descuento;
};

struct LecturaPrecios
{
    std::vector<PrecioLeido> renglones;
    // One message per row that cannot be taken, in row order; empty when every row can.
    QStringList errores;
};

// The rows of a returned workbook, from row 9 to the first whose column B is empty. An empty
// price or discount reads 0; a text that is not a number ("." for decimals, no grouping), a
// negative figure, a discount above 100 or a figure its column cannot hold is an error of that
// row, never 0.
LecturaPrecios LeerRenglonesPrecios(const libros::HojaTexto &hoja);

} // namespace rq::cotizaciones
