#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include <optional>

namespace rq::libros {
class FuenteFilas;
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
    // One message per cell that cannot be taken, in row order, quoting at most a line of it;
    // empty when every row can. After kMaximoErrores messages one more line says how many
    // further rows have errors.
    QStringList errores;
};
inline constexpr int kMaximoErroresPrecios = 20;

// The rows of a returned workbook (its first sheet, columns A to G), from row 9 to the first
// whose column B is empty. An empty price or discount reads 0; a text that is not a number
// ("." for decimals, no grouping), a negative figure, a discount above 100, a figure its column
// cannot hold, a key, name or description longer than its column, or a formula saved without
// its value is an error of that row, never 0. Throws libros::ErrorLibro when the sheet stops
// being readable.
LecturaPrecios LeerRenglonesPrecios(libros::FuenteFilas &filas);
// The columns of the price workbook a LectorHoja keeps (A to G).
inline constexpr int kColumnasPrecios = 7;

// A line of the request as a workbook row may name it; nullopt for a column the line has null.
struct LineaLibroPrecios
{
    int id = 0;
    std::optional<QString> clave;
    std::optional<QString> nombre;
    std::optional<QString> descripcion;
};

// The line each row goes to, in row order: the first line (in `lineas`' order) not taken by an
// earlier row whose key, article name or description equals the row's, as the server compares
// texts (trailing blanks do not count; a null never equals); 0 for a row that names none. One
// pass over rows and lines, however many rows name nothing.
std::vector<int> LineasDeRenglones(const std::vector<PrecioLeido> &renglones,
                                   const std::vector<LineaLibroPrecios> &lineas);

} // namespace rq::cotizaciones
