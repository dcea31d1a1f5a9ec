/*
 * Writes and reads spreadsheet files by running Python scripts through `python3`, passing rows as
 * JSON. `crearLibro` sends the rows as compact JSON on the script's standard input. `leerLibro`
 * parses the JSON the reading script prints into rows of `CeldaLeida`. A failed run records a test
 * failure and gives empty output, so the read then yields no rows.
 */
#include "tests/support/LibrosPython.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

// For "#" cells, "#-12" becomes int -12 and "#1.5" becomes a float, since "1.5" is not all digits.
// xlwt rows and columns count from 0 and openpyxl's from 1, hence the +1.
const char *const kCrear = R"PY(
import json, sys
archivo = sys.argv[1]
filas = json.load(sys.stdin)
def valor_de(v):
    # "#123456789012345678": a numeric cell of exactly that figure.
    if isinstance(v, str) and v.startswith('#') and len(v) > 1:
        t = v[1:]
        return int(t) if t.lstrip('-').isdigit() else float(t)
    return v
if archivo.lower().endswith('.xls'):
    import xlwt
    libro = xlwt.Workbook(encoding='utf-8')
    hoja = libro.add_sheet('Hoja1')
    for f, fila in enumerate(filas):
        for c, valor in enumerate(fila):
            if valor is None:
                continue
            if isinstance(valor, str) and valor.startswith('='):
                hoja.write(f, c, xlwt.Formula(valor[1:]))
            else:
                hoja.write(f, c, valor_de(valor))
    libro.save(archivo)
else:
    import openpyxl
    libro = openpyxl.Workbook()
    hoja = libro.active
    for f, fila in enumerate(filas):
        for c, valor in enumerate(fila):
            if valor is not None:
                hoja.cell(row=f + 1, column=c + 1, value=valor_de(valor))
    libro.save(archivo)
)PY";

// Prints each cell as a [text, data_type] pair, with an empty cell read as "".
const char *const kLeer = R"PY(
import json, sys, openpyxl
hoja = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
filas = []
for fila in hoja.iter_rows():
    filas.append([['' if c.value is None else str(c.value), c.data_type] for c in fila])
json.dump(filas, sys.stdout)
)PY";

QByteArray python(const char *script, const QString &archivo, const QByteArray &entrada)
{
    // This path is used when it is executable; otherwise `python3` is found on PATH. The file name
    // reaches the script as sys.argv[1].
    const QString debian = QStringLiteral("/usr/bin/python3");
    QProcess p;
    p.start(QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), archivo});
    p.write(entrada);
    // Closing stdin gives json.load its end of input; without it the script would wait.
    p.closeWriteChannel();
    // A run that has not finished within 120 s counts as a failure.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        ADD_FAILURE() << "python3 (openpyxl/xlwt) failed on " << archivo.toStdString() << ": "
                      << p.readAllStandardError().toStdString() << p.errorString().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

void crearLibro(const QString &archivo, const QJsonArray &filas)
{
    python(kCrear, archivo, QJsonDocument(filas).toJson(QJsonDocument::Compact));
}

QList<QList<CeldaLeida>> leerLibro(const QString &archivo)
{
    QList<QList<CeldaLeida>> filas;
    // Empty or unparsable output gives an empty array, so no rows.
    for (const QJsonValue &fila : QJsonDocument::fromJson(python(kLeer, archivo, {})).array()) {
        QList<CeldaLeida> celdas;
        for (const QJsonValue &c : fila.toArray())
            celdas.append({c.toArray().at(0).toString(), c.toArray().at(1).toString()});
        filas.append(celdas);
    }
    return filas;
}

} // namespace rq::test
