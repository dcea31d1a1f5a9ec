// The export of the list to a workbook, read back from the file.
#include "session/settings/SettingsStore.h"
#include "shell/vistas/ControlLista.h"
#include "tests/shell/vistas/VistasFixture.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

using namespace rq;

namespace {

// Returns the uncompressed bytes of one entry of a zip file. An archive that won't open returns an
// empty array. An entry that `zip_stat` can't find does the same. The XML readers below then see
// no elements.
QByteArray entradaZip(const QString &archivo, const char *entrada)
{
    int error = 0;
    // `QFile::encodeName` turns the path into the local 8-bit file name that the C API of libzip
    // expects.
    zip_t *zip = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray out;
    zip_stat_t stat;
    // `zip_stat` gives the entry's uncompressed size, so the buffer is sized before the single
    // `zip_fread` fills it.
    if (zip_stat(zip, entrada, 0, &stat) == 0) {
        zip_file_t *f = zip_fopen(zip, entrada, 0);
        out.resize(static_cast<qsizetype>(stat.size));
        zip_fread(f, out.data(), stat.size);
        zip_fclose(f);
    }
    zip_close(zip);
    return out;
}

// One cell as the workbook holds it: its text or number, and the number format it shows with.
struct Celda
{
    QString valor;
    QString formato;
};

// Turns a cell reference into a zero-based column by reading its leading letters as base 26 with A
// = 1. For example, "B12" gives 2 - 1 = 1, and "AA3" gives 1 * 26 + 1 = 27, so 26. The loop stops
// at the first digit.
int columnaDeReferencia(const QStringView referencia)
{
    int columna = 0;
    for (QChar c : referencia) {
        if (!c.isLetter())
            break;
        columna = columna * 26 + (c.unicode() - u'A' + 1);
    }
    return columna - 1;
}

// The sheet's rows (cells by column number), and each cell's format code resolved through the
// styles part.
QList<QMap<int, Celda>> leerHoja(const QString &archivo)
{
    // Number formats: custom ones from the styles part, the built-in ones by their number.
    QHash<int, QString> formatos{
        {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};
    QList<int> estilos;
    QXmlStreamReader estilosXml(entradaZip(archivo, "xl/styles.xml"));
    // True only between the start and end tags of `cellXfs`. The `xf` entries of other style lists
    // are therefore skipped, and the position in `estilos` matches a cell's `s` index.
    bool enCellXfs = false;
    while (!estilosXml.atEnd()) {
        estilosXml.readNext();
        if (estilosXml.isStartElement() && estilosXml.name() == u"numFmt")
            formatos.insert(estilosXml.attributes().value("numFmtId").toInt(),
                            estilosXml.attributes().value("formatCode").toString());
        // This holds on both tags. The start element sets the flag and the matching end element
        // clears it.
        if (estilosXml.name() == u"cellXfs")
            enCellXfs = estilosXml.isStartElement();
        if (enCellXfs && estilosXml.isStartElement() && estilosXml.name() == u"xf")
            estilos << estilosXml.attributes().value("numFmtId").toInt();
    }

    QList<QMap<int, Celda>> filas;
    QXmlStreamReader hoja(entradaZip(archivo, "xl/worksheets/sheet1.xml"));
    // Kept across iterations because a cell's `v` or `t` element comes after its `c` start tag and
    // needs that cell's column.
    int columna = 0;
    while (!hoja.atEnd()) {
        hoja.readNext();
        if (!hoja.isStartElement())
            continue;
        if (hoja.name() == u"row") {
            // Each `row` element opens a new map, so the list index is the row's position in the
            // sheet and not its `r` number.
            filas.append(QMap<int, Celda>());
        } else if (hoja.name() == u"c") {
            columna = columnaDeReferencia(hoja.attributes().value("r"));
            // A cell without `s` reads as 0. A style index past the list also gives format 0
            // through `QList::value`, so such cells show as "General".
            const int estilo = hoja.attributes().value("s").toInt();
            filas.last()[columna].formato = formatos.value(estilos.value(estilo));
        } else if (hoja.name() == u"v" || hoja.name() == u"t") {
            filas.last()[columna].valor = hoja.readElementText();
        }
    }
    return filas;
}

class ExportarLibroTest : public test::VistasTest
{
protected:
    void SetUp() override
    {
        VistasTest::SetUp();
        documentosDeEjemplo();
    }
    // Each test gets its own temporary folder, and the folder is removed with everything in it
    // when the fixture is destroyed.
    QTemporaryDir carpeta;
};

TEST_F(ExportarLibroTest, WritesTheShownColumnsOfEveryRowInTheGridsOrder)
{
    // With "Moneda" set to "N" under this view's key, the currency column is hidden, as
    // GridShowsTheChosenColumnsWithTheirWidths checks. It therefore doesn't appear among the
    // exported columns.
    EscribirValor(ajustes::claveVista("Solicitudes de cotización"), "Moneda", "N");
    ControlLista lista(modulo);
    lista.modelo().setLote(1); // the rest is read for the export
    lista.CambiarVista(Vista::Cotizaciones);
    // One title click sorts descending by folio, so the sheet's first row is C00000003 and its
    // last is C00000001.
    lista.ClickTitulo(lista.modelo().columna("FOLIO_COT")); // descending
    const QString archivo = carpeta.filePath("solicitudes");
    // The scripted dialog answers the save prompt with a name that has no extension.
    dialogos->answerFile(archivo);
    lista.ExportarExcel();
    EXPECT_EQ(dialogos->lastText(), "El archivo se generó correctamente.");
    ASSERT_TRUE(QFile::exists(archivo + ".xlsx")) << "the workbook's extension is added";

    const QList<QMap<int, Celda>> filas = leerHoja(archivo + ".xlsx");
    // The three sample documents make three rows. Row 0 is already data.
    ASSERT_EQ(filas.size(), 3) << "no title row";
    // Shown columns: Fecha, Proveedor, Folio, Requisición, Requisitante, Totales, Estatus,
    // four authorisations, Docto. Rel., Descripción, Clasificación, Prioridad, Usuario Creador.
    const QMap<int, Celda> &ultima = filas[2];
    ASSERT_EQ(ultima.lastKey(), 15);
    // Dates are written as day counts from the spreadsheet epoch 1899-12-30. For example,
    // 2024-01-12 is 45303 days after it.
    EXPECT_EQ(ultima[0].valor, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 12))));
    EXPECT_EQ(ultima[0].formato, "dd/mm/yyyy");
    EXPECT_EQ(ultima[1].valor, "Papelería del Centro");
    EXPECT_EQ(ultima[2].valor, "C00000001");
    EXPECT_EQ(ultima[3].valor, "R00000001");
    EXPECT_EQ(ultima[4].valor, "Juan Pérez");
    // The total is written as a plain number. Its format comes from built-in number format 4,
    // which the `formatos` table resolves.
    EXPECT_EQ(ultima[5].valor, "169.53");
    EXPECT_EQ(ultima[5].formato, "#,##0.00");
    EXPECT_EQ(ultima[6].valor, "Normal");
    EXPECT_EQ(ultima[11].valor, "N") << "a check box's field as its letter";
    EXPECT_EQ(ultima[15].valor, "J_PEREZ");
    EXPECT_EQ(filas[0][2].valor, "C00000003");
    // Column 3 is the requisition, and the newest quotation has none.
    EXPECT_FALSE(filas[0].contains(3)) << "an empty value leaves its cell out";
    EXPECT_EQ(filas[0][4].valor, "Jorge Xavier Pérez");
    EXPECT_EQ(filas[0][0].valor, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 25))));
}

TEST_F(ExportarLibroTest, ReportsCancellationAClosedListAndAFailedWrite)
{
    ControlLista lista(modulo);
    // No view has been chosen yet, so the list has nothing open to export.
    lista.ExportarExcel();
    EXPECT_EQ(dialogos->lastText(), "No hay información para exportar.");

    lista.CambiarVista(Vista::Departamentos);
    // An empty file answer stands for a cancelled save dialog.
    dialogos->answerFile(QString());
    lista.ExportarExcel();
    EXPECT_EQ(dialogos->lastText(), "Se canceló el proceso.");

    // The path runs through folders that don't exist, so writing the workbook fails.
    dialogos->answerFile(carpeta.filePath("no/existe/libro.xlsx"));
    lista.ExportarExcel();
    // Asserted first because `last()` on an empty list is undefined.
    ASSERT_FALSE(dialogos->shown().isEmpty());
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::Error);
    EXPECT_NE(dialogos->lastText(), "El archivo se generó correctamente.");
}

} // namespace
