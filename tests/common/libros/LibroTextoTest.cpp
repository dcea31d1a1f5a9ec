#include "common/libros/LibroTexto.h"
#include "tests/support/LibrosPython.h"

#include <QFile>
#include <QJsonArray>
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
}

} // namespace
