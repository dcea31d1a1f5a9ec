#pragma once

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace rq::test {

// Workbooks as their other readers and writers see them: Debian's python3 with openpyxl reads
// what we write and makes what suppliers send back.
inline QJsonObject openpyxl(const QString &programa, const QStringList &argumentos)
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), programa} + argumentos);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "python3 with openpyxl failed: "
                      << python.readAllStandardError().toStdString()
                      << python.errorString().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The sheet names and every used cell of the first sheet: {"hojas": [...], "celdas": {"A1":
// ["s", "texto"], ...}} with openpyxl's data type ("s" text, "n" number, "f" formula).
inline QJsonObject leerLibro(const QString &archivo)
{
    return openpyxl(QStringLiteral(R"(
import json, sys, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.worksheets[0]
celdas = {}
for fila in hoja.iter_rows():
    for c in fila:
        if c.value is not None:
            celdas[c.coordinate] = [c.data_type, str(c.value)]
print(json.dumps({"hojas": libro.sheetnames, "celdas": celdas}))
)"),
                    {archivo});
}

// A copy of `origen` saved as `destino` with `celdas` ({"F9": 95.5, "G9": "5"}) set, as a
// supplier returns it: numbers as numbers, texts as texts.
inline void devolverLibro(const QString &origen, const QString &destino, const QJsonObject &celdas)
{
    openpyxl(QStringLiteral(R"(
import json, sys, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.worksheets[0]
for celda, valor in json.loads(sys.argv[3]).items():
    hoja[celda] = valor
libro.save(sys.argv[2])
print("{}")
)"),
             {origen, destino,
              QString::fromUtf8(QJsonDocument(celdas).toJson(QJsonDocument::Compact))});
}

} // namespace rq::test
