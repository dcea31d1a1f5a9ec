#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

// Workbooks made and read by Debian's Python spreadsheet libraries (openpyxl for .xlsx, xlwt
// for .xls), as the program's users' spreadsheets make and read them.
namespace rq::test {

// Writes `filas` (an array of rows, each an array of cells: a JSON string is a text cell, a
// number a numeric cell, null an empty cell) as the first sheet of a new workbook; .xlsx or
// .xls by the file's extension. A string "=..." is a formula saved without its value, as both
// libraries write formulas; "#123456789012345678" a numeric cell of exactly that figure. A
// failure fails the test.
void crearLibro(const QString &archivo, const QJsonArray &filas);

// A cell as openpyxl reads it: its value as text ("" when empty) and its data type ("s" text,
// "n" number, ...).
struct CeldaLeida
{
    QString texto;
    QString tipo;
};
// Every row of the first sheet of an .xlsx, from row 1 to the last used one.
QList<QList<CeldaLeida>> leerLibro(const QString &archivo);

} // namespace rq::test
