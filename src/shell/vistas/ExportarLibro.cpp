/*
 * Writes chosen columns of a list model into a one-sheet .xlsx workbook through libxlsxwriter.
 * exportarLibro first makes the model read its remaining rows, then creates the workbook in
 * constant-memory mode, registers four number formats and sets the column widths. It then walks
 * each shown row and each chosen column, picking a cell writer by the kind the Value holds, and
 * leaves null cells blank. fechaExcel converts Qt dates and times into the writer's datetime
 * struct, and fechaRepresentable decides whether a date is written as a date or as text. Closing
 * the workbook writes the file, and any error from it becomes the returned message.
 */
#include "shell/vistas/ExportarLibro.h"

#include "db/Formats.h"
#include "shell/vistas/ModeloLista.h"

#include <QFile>

#include <xlsxwriter.h>

namespace rq {
namespace {

// Copies the fields one by one. The default midnight time gives a date-only value, and
// milliseconds fold into fractional seconds: 10:05:07.250 gives sec 7.25.
lxw_datetime fechaExcel(const QDate &fecha, const QTime &hora = QTime(0, 0))
{
    lxw_datetime d{};
    d.year = fecha.year();
    d.month = fecha.month();
    d.day = fecha.day();
    d.hour = hora.hour();
    d.min = hora.minute();
    d.sec = hora.second() + hora.msec() / 1000.0;
    return d;
}

// Excel counts dates from 1900; an earlier one is written as its text.
bool fechaRepresentable(const QDate &fecha)
{
    return fecha.isValid() && fecha.year() >= 1900 && fecha.year() <= 9999;
}

} // namespace

QString exportarLibro(ModeloLista &modelo, const QList<ColumnaExportada> &columnas,
                      const QString &archivo)
{
    // Must run before rowCount further down, which otherwise counts only the rows fetched so far.
    modelo.leerTodo();

    // Rows go out one after the other, so the writer keeps only one row in memory.
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    // The C library takes a byte path, so the name is converted to the platform's file-name
    // encoding, and the array must live until the call returns.
    const QByteArray nombre = QFile::encodeName(archivo);
    lxw_workbook *libro = workbook_new_opt(nombre.constData(), &opciones);
    if (!libro)
        return QStringLiteral("No fue posible crear el archivo %1.").arg(archivo);
    // A null name gives the sheet the library's default name.
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);

    // The formats belong to the workbook and are released when it is closed.
    lxw_format *formatoFecha = workbook_add_format(libro);
    format_set_num_format(formatoFecha, "dd/mm/yyyy");
    lxw_format *formatoFechaHora = workbook_add_format(libro);
    format_set_num_format(formatoFechaHora, "dd/mm/yyyy hh:mm");
    lxw_format *formatoImporte = workbook_add_format(libro);
    format_set_num_format(formatoImporte, "#,##0.00");
    lxw_format *formatoEntero = workbook_add_format(libro);
    format_set_num_format(formatoEntero, "0");

    // Sheet column k is the position in `columnas`, not the model's column number; a width of 0 or
    // less keeps the sheet's default width.
    for (int k = 0; k < columnas.size(); ++k) {
        if (columnas[k].ancho > 0)
            worksheet_set_column(hoja, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k),
                                 columnas[k].ancho, nullptr);
    }

    const int filas = modelo.rowCount();
    for (int fila = 0; fila < filas; ++fila) {
        // Sheet row 0 holds the first data row, since no title row is written.
        const auto r = static_cast<lxw_row_t>(fila);
        for (int k = 0; k < columnas.size(); ++k) {
            const auto c = static_cast<lxw_col_t>(k);
            const Value valor = modelo.valor(fila, columnas[k].columna);
            if (valor.isNull())
                continue;
            const auto &data = valor.data();
            // The order of checks matters: a date outside 1900–9999 fails its branch and drops to
            // the text branch below.
            if (auto p = std::get_if<qint64>(&data)) {
                worksheet_write_number(hoja, r, c, static_cast<double>(*p), formatoEntero);
            } else if (auto p = std::get_if<Decimal>(&data)) {
                worksheet_write_number(hoja, r, c, p->toDouble(), formatoImporte);
            } else if (auto p = std::get_if<double>(&data)) {
                worksheet_write_number(hoja, r, c, *p, nullptr);
            } else if (auto p = std::get_if<QDate>(&data); p && fechaRepresentable(*p)) {
                lxw_datetime d = fechaExcel(*p);
                worksheet_write_datetime(hoja, r, c, &d, formatoFecha);
            } else if (auto p = std::get_if<QDateTime>(&data); p && fechaRepresentable(p->date())) {
                lxw_datetime d = fechaExcel(p->date(), p->time());
                worksheet_write_datetime(hoja, r, c, &d, formatoFechaHora);
            } else {
                // A QDate in 1850, for example, fails fechaRepresentable and is written as the
                // text formats::date gives.
                QString texto;
                if (auto f = std::get_if<QDate>(&data))
                    texto = formats::date(*f);
                else if (auto f = std::get_if<QDateTime>(&data))
                    texto = formats::dateTime(*f);
                else
                    texto = valor.asString();
                // The writer takes UTF-8, and `utf8` must outlive the call.
                const QByteArray utf8 = texto.toUtf8();
                worksheet_write_string(hoja, r, c, utf8.constData(), nullptr);
            }
        }
    }

    // The file is only written here, so an earlier failure to write a cell surfaces as this error.
    const lxw_error error = workbook_close(libro);
    if (error != LXW_NO_ERROR)
        return QStringLiteral("%1: %2").arg(archivo, QString::fromUtf8(lxw_strerror(error)));
    // An empty text means success.
    return {};
}

} // namespace rq
