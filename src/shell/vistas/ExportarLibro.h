#pragma once

#include <QList>
#include <QString>

namespace rq {

class ModeloLista;

// A column of the list written to the workbook, with its width in characters.
struct ColumnaExportada
{
    int columna = 0;
    int ancho = 0;
};

// Writes the columns of every row of the list, in the grid's order, as an Excel 2007 workbook
// (.xlsx) of one sheet: no title row; dates as dates shown day/month/four-digit year with
// "/", amounts as numbers shown with "," thousands and "." and two decimals, whole numbers as
// numbers, everything else as text (a check box's field as its "S"/"N"). The workstation's
// regional settings play no part. The rest of the list is read first. Returns the reason of a
// failure, or an empty text when the file was written.
QString exportarLibro(ModeloLista &modelo, const QList<ColumnaExportada> &columnas,
                      const QString &archivo);

} // namespace rq
