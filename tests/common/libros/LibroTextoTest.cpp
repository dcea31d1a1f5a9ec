#include "common/libros/LibroTexto.h"
#include "tests/support/LibrosPython.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::libros;

namespace {

QJsonArray fila(std::initializer_list<QJsonValue> celdas)
{
    return QJsonArray(celdas);
}

// The same sheet from both formats: text and numeric cells, an empty cell inside a row, empty
// rows above the first used one and between used rows.
TEST(LibroTextoTest, PrimeraHojaComoTextoDeAmbosFormatos)
{
    QTemporaryDir dir;
    const QJsonArray filas{
        fila({}),
        fila({"Cuenta", "Clave", QJsonValue(), "Enero"}),
        fila({"5100-01", "ADM", "FG", 1250.5}),
        fila({}),
        fila({"5100-02", "Ñandú \"x\"", 7, "1,250.00"}),
        fila({"5100-03", QJsonValue(), QJsonValue(), 0.1}),
    };
    for (const char *nombre : {"libro.xlsx", "libro.xls"}) {
        SCOPED_TRACE(nombre);
        const QString archivo = dir.filePath(QString::fromLatin1(nombre));
        test::crearLibro(archivo, filas);
        const HojaTexto hoja = LeerPrimeraHoja(archivo);
        EXPECT_EQ(hoja.primeraFila, 2);
        ASSERT_EQ(hoja.filas.size(), 5);
        EXPECT_EQ(hoja.filas.at(0), (QStringList{"Cuenta", "Clave", "", "Enero"}));
        EXPECT_EQ(hoja.filas.at(1), (QStringList{"5100-01", "ADM", "FG", "1250.5"}));
        EXPECT_TRUE(hoja.filas.at(2).isEmpty());
        EXPECT_EQ(hoja.filas.at(3), (QStringList{"5100-02", "Ñandú \"x\"", "7", "1,250.00"}));
        EXPECT_EQ(hoja.celda(4, 3), QStringLiteral("0.1"));
        EXPECT_EQ(hoja.celda(4, 1), QString());
        EXPECT_EQ(hoja.celda(4, 20), QString());
    }
}

// What we write is read by openpyxl as text cells, and by ourselves back unchanged.
TEST(LibroTextoTest, EscritoComoTextoYLeidoDeVuelta)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("salida.xlsx"));
    const QList<QStringList> filas{{"Cuenta", "Enero"}, {"5100-01", "1250.00"},
                                   {"Ñ", "", "-3.50"}};
    EscribirHojaTexto(archivo, filas);
    const auto leidas = test::leerLibro(archivo);
    ASSERT_EQ(leidas.size(), 3);
    EXPECT_EQ(leidas.at(1).at(1).texto, QStringLiteral("1250.00"));
    EXPECT_EQ(leidas.at(1).at(1).tipo, QStringLiteral("s"));
    EXPECT_EQ(leidas.at(2).at(0).texto, QStringLiteral("Ñ"));
    EXPECT_EQ(leidas.at(2).at(1).texto, QString());
    EXPECT_EQ(LeerPrimeraHoja(archivo).filas, filas);
}

TEST(LibroTextoTest, UnArchivoQueNoEsLibroSeRechaza)
{
    QTemporaryDir dir;
    const QString texto = dir.filePath(QStringLiteral("no.xlsx"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Cuenta,Enero\n");
    f.close();
    for (const QString &archivo : {texto, dir.filePath(QStringLiteral("falta.xls"))}) {
        try {
            LeerPrimeraHoja(archivo);
            ADD_FAILURE() << "read " << archivo.toStdString();
        } catch (const ErrorLibro &e) {
            EXPECT_TRUE(e.texto().contains(archivo)) << e.texto().toStdString();
        }
    }
    // A path longer than a line is named by its end, where the file's own name is.
    const QString carpeta = dir.filePath(QString(80, u'c'));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString largo = QDir(carpeta).filePath(QStringLiteral("presupuesto-final.xlsx"));
    ASSERT_TRUE(QFile::copy(texto, largo));
    try {
        LeerPrimeraHoja(largo);
        ADD_FAILURE() << "read " << largo.toStdString();
    } catch (const ErrorLibro &e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("El archivo …")))
            << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("cc/presupuesto-final.xlsx no es un libro")))
            << e.texto().toStdString();
    }
}

// Formulas saved without their value (both libraries write them so) are marked and read
// empty, in both formats.
TEST(LibroTextoTest, NumerosExactosYFormulasSinValor)
{
    QTemporaryDir dir;
    const QJsonArray filas{
        fila({"Cuenta", "=1+1", "#9999999999999999", "#123456789012345678", "#0.001", 2.5}),
        fila({"5100-01", "Texto", "=A1", QJsonValue(), QJsonValue(), QJsonValue()}),
    };
    for (const char *nombre : {"libro.xlsx", "libro.xls"}) {
        SCOPED_TRACE(nombre);
        const QString archivo = dir.filePath(QString::fromLatin1(nombre));
        test::crearLibro(archivo, filas);
        LectorHoja lector(archivo);
        FilaLibro f;
        ASSERT_TRUE(lector.siguiente(f));
        EXPECT_EQ(f.numero, 1);
        EXPECT_EQ(f.celda(1), QString());
        EXPECT_EQ(f.sinValor, QList<int>{1});
        EXPECT_EQ(f.celda(4), QStringLiteral("0.001"));
        EXPECT_EQ(f.celda(5), QStringLiteral("2.5"));
        ASSERT_TRUE(lector.siguiente(f));
        EXPECT_TRUE(f.formulaSinValor(2));
        EXPECT_FALSE(f.formulaSinValor(1));
        EXPECT_FALSE(f.vacia());
        EXPECT_FALSE(lector.siguiente(f));
    }
}

// Runs a Python script with `argumentos` and `entrada` on its standard input; a failure fails
// the test.
void correrPython(const QString &script, const QStringList &argumentos,
                  const QByteArray &entrada = QByteArray())
{
    QProcess p;
    p.start(QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
                ? QStringLiteral("/usr/bin/python3")
                : QStringLiteral("python3"),
            QStringList{QStringLiteral("-c"), script} + argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0)
        << p.readAllStandardError().toStdString();
}

// An .xlsx of one sheet whose <sheetData> is `filas`, written by hand as a made-up or another
// program's file may be.
QString libroCrudo(const QTemporaryDir &dir, const QString &nombre, const QString &dimension,
                   const QString &filas, const QString &compartidas = QString())
{
    const QString archivo = dir.filePath(nombre);
    correrPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook><sheets><sheet name="H" sheetId="1"/></sheets></workbook>')
    z.writestr('xl/worksheets/sheet1.xml', '<worksheet><dimension ref="%s"/><sheetData>%s'
               '</sheetData></worksheet>' % (sys.argv[2], sys.stdin.read()))
    if sys.argv[3]:
        z.writestr('xl/sharedStrings.xml', '<sst>%s</sst>' % sys.argv[3])
)"),
                 {archivo, dimension, compartidas}, filas.toUtf8());
    return archivo;
}

// Numbers of an .xlsx are read digit for digit from the file's text, never through a binary
// figure: 9999999999999999 stays itself, and an exponent is written out.
TEST(LibroTextoTest, NumerosExactosDelTexto)
{
    QTemporaryDir dir;
    const char *const casos[][2] = {
        {"9999999999999999", "9999999999999999"},
        {"123456789012345678", "123456789012345678"},
        {"1e+16", "10000000000000000"},
        {"1.234567890123457e+17", "123456789012345700"},
        {"1.5E-3", "0.0015"},
        {"-2.50", "-2.5"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"-0", "0"},
    };
    QString filas;
    for (const auto &c : casos)
        filas += QStringLiteral("<row><c><v>%1</v></c></row>").arg(QString::fromLatin1(c[0]));
    LectorHoja lector(libroCrudo(dir, QStringLiteral("n.xlsx"), QStringLiteral("A1:A8"), filas));
    FilaLibro f;
    for (const auto &c : casos) {
        SCOPED_TRACE(c[0]);
        ASSERT_TRUE(lector.siguiente(f));
        EXPECT_EQ(f.celda(0), QString::fromLatin1(c[1]));
    }
}

// A cell of ten mebibytes (only a made-up file has one) is read up to the longest text a cell
// holds, and the rows after it are read as well.
TEST(LibroTextoTest, UnaCeldaEnormeSeLeeHastaElLargoMaximo)
{
    QTemporaryDir dir;
    const QString enorme(10 * 1024 * 1024, u'x');
    LectorHoja lector(libroCrudo(dir, QStringLiteral("e.xlsx"), QStringLiteral("A1:A2"),
                                 QStringLiteral("<row><c t=\"inlineStr\"><is><t>") + enorme +
                                     QStringLiteral("</t></is></c></row><row><c><v>7</v></c>"
                                                    "</row>")));
    FilaLibro f;
    ASSERT_TRUE(lector.siguiente(f));
    EXPECT_EQ(f.celda(0).size(), kLargoMaximoCelda);
    ASSERT_TRUE(lector.siguiente(f));
    EXPECT_EQ(f.celda(0), QStringLiteral("7"));
}

// Texts kept once for the workbook (as spreadsheet programs write them): rich-text runs
// joined, phonetic runs left out; a formula with its value saved is read as that value.
TEST(LibroTextoTest, TextosCompartidosYFormulasConValor)
{
    QTemporaryDir dir;
    LectorHoja lector(libroCrudo(
        dir, QStringLiteral("s.xlsx"), QStringLiteral("A1:C1"),
        QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\">"
                       "<v>0</v></c><c r=\"C1\"><f>2*3</f><v>6</v></c><c r=\"D1\" t=\"str\">"
                       "<f>\"\"</f><v></v></c></row>"),
        QStringLiteral("<si><t>Hola</t></si><si><r><t>Ri</t></r><r><t>co</t></r><rPh><t>x</t>"
                       "</rPh></si>")));
    FilaLibro f;
    ASSERT_TRUE(lector.siguiente(f));
    EXPECT_EQ(f.celdas, (QStringList{"Rico", "Hola", "6"}));
    EXPECT_TRUE(f.sinValor.isEmpty()); // an empty text is a value
    EXPECT_FALSE(lector.siguiente(f));
}

// A sheet that names a row past the format's last one is refused in Spanish, before a row is
// given, whatever memory that row would take; one at the last row is read.
TEST(LibroTextoTest, UnRenglonMasAllaDelFormatoSeRechaza)
{
    QTemporaryDir dir;
    const auto libroConRenglon = [&](const QString &nombre, qint64 renglon) {
        const QString n = QString::number(renglon);
        return libroCrudo(dir, nombre, QStringLiteral("A1:A") + n,
                          QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                         "Cuenta</t></is></c></row><row r=\"%1\"><c r=\"A%1\">"
                                         "<v>1</v></c></row>")
                              .arg(n));
    };
    {
        LectorHoja lector(libroConRenglon(QStringLiteral("ultimo.xlsx"), kUltimaFilaXlsx));
        EXPECT_EQ(lector.filasEstimadas(), kUltimaFilaXlsx);
        FilaLibro f;
        int filas = 0;
        while (lector.siguiente(f))
            ++filas;
        EXPECT_EQ(filas, kUltimaFilaXlsx);
        EXPECT_EQ(f.numero, kUltimaFilaXlsx);
        EXPECT_EQ(f.celda(0), QStringLiteral("1"));
    }
    for (qint64 renglon : {qint64(kUltimaFilaXlsx) + 1, qint64(2000000000)}) {
        SCOPED_TRACE(renglon);
        LectorHoja lector(libroConRenglon(QStringLiteral("mas.xlsx"), renglon));
        FilaLibro f;
        try {
            while (lector.siguiente(f)) {
            }
            ADD_FAILURE() << "read past the format's last row";
        } catch (const ErrorLibro &e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("más allá del último que admite")))
                << e.texto().toStdString();
        }
    }
}

// A small .xlsx whose table of shared texts inflates past what a workbook may keep is refused
// in Spanish when it is opened, before its texts exhaust the memory; one just within is read.
TEST(LibroTextoTest, UnaTablaDeTextosDesmedidaSeRechaza)
{
    QTemporaryDir dir;
    // `textos` shared texts of `largo` characters each, streamed into the zip as they are made.
    const auto libro = [&](const QString &nombre, int textos, int largo) {
        const QString archivo = dir.filePath(nombre);
        correrPython(QStringLiteral(R"(
import sys, zipfile
textos, largo = int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook><sheets><sheet name="H" sheetId="1"/></sheets></workbook>')
    z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData><row r="1"><c r="A1" t="s">'
               '<v>%d</v></c></row></sheetData></worksheet>' % (textos - 1))
    with z.open('xl/sharedStrings.xml', 'w') as f:
        f.write(b'<sst>')
        si = b'<si><t>' + b'x' * largo + b'</t></si>'
        for _ in range(textos):
            f.write(si)
        f.write(b'</sst>')
)"),
                     {archivo, QString::number(textos), QString::number(largo)});
        EXPECT_LT(QFileInfo(archivo).size(), 2 * 1024 * 1024);
        return archivo;
    };
    const int largo = kLargoMaximoCelda;
    const int caben = kTextoCompartidoMaximo / largo;
    {
        LectorHoja lector(libro(QStringLiteral("caben.xlsx"), caben, largo));
        FilaLibro f;
        ASSERT_TRUE(lector.siguiente(f));
        EXPECT_EQ(f.celda(0), QString(largo, u'x'));
    }
    const QString desmedido = libro(QStringLiteral("desmedido.xlsx"), caben + 1, largo);
    try {
        LectorHoja lector(desmedido);
        ADD_FAILURE() << "a table of shared texts past the bound was read";
    } catch (const ErrorLibro &e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("guarda más texto del que se puede leer")))
            << e.texto().toStdString();
    }
}

// A made-up .xlsx whose one cell inflates to more text than a spreadsheet program ever writes
// in one place is refused as no workbook while it is read, before the XML reader holds it all.
TEST(LibroTextoTest, UnTextoSinFinSeRechaza)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("sinfin.xlsx"));
    correrPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook><sheets><sheet name="H" sheetId="1"/></sheets></workbook>')
    with z.open('xl/worksheets/sheet1.xml', 'w') as f:
        f.write(b'<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row>'
                b'<row r="2"><c r="A2" t="inlineStr"><is><t>')
        trozo = b'x' * (1 << 20)
        for _ in range(65):
            f.write(trozo)
        f.write(b'</t></is></c></row></sheetData></worksheet>')
)"),
                 {archivo});
    LectorHoja lector(archivo);
    FilaLibro f;
    ASSERT_TRUE(lector.siguiente(f));
    EXPECT_EQ(f.celda(0), QStringLiteral("1"));
    try {
        while (lector.siguiente(f)) {
        }
        ADD_FAILURE() << "a text without end was read";
    } catch (const ErrorLibro &e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("no es un libro de Excel válido")))
            << e.texto().toStdString();
    }
}

} // namespace
