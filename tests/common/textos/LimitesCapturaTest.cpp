#include "common/textos/LimitesCaptura.h"

#include <gtest/gtest.h>

using namespace rq;

// The dates a document takes: both ends of 01/01/1900 to 31/12/2099 pass, the day beyond
// each does not, nor a date that is none.
TEST(LimitesCapturaTest, FechasDel1900Al2099)
{
    struct Caso
    {
        QDate fecha;
        bool capturable;
    };
    const Caso casos[] = {
        {QDate(1899, 12, 31), false}, {QDate(1900, 1, 1), true},    {QDate(1900, 1, 2), true},
        {QDate(2099, 12, 30), true},  {QDate(2099, 12, 31), true},  {QDate(2100, 1, 1), false},
        {QDate(1, 1, 1), false},      {QDate(9999, 12, 31), false}, {QDate(), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(fechaCapturable(c.fecha), c.capturable);
    }
    EXPECT_EQ(mensajeFechaNoValida(QStringLiteral("La fecha de entrega")),
              QStringLiteral("La fecha de entrega no es válida; indique una fecha del 01/01/1900 "
                             "al 31/12/2099."));
}

// Each numeric domain holds its largest value and its negative, rounded as the server rounds
// it: the value one unit of its last decimal beyond, and one that only rounds up to it, do
// not fit; one that rounds down to the largest does.
TEST(LimitesCapturaTest, CadaColumnaHastaSuMaximo)
{
    struct Caso
    {
        const char *nombre;
        CapacidadNumero capacidad;
        const char *valor;
        bool cabe;
    };
    const Caso casos[] = {
        {"amount, largest", kNumImporte, "9999999999999.99", true},
        {"amount, negative largest", kNumImporte, "-9999999999999.99", true},
        {"amount, a cent beyond", kNumImporte, "10000000000000.00", false},
        {"amount, a cent below the negative largest", kNumImporte, "-10000000000000", false},
        {"amount, rounds down to the largest", kNumImporte, "9999999999999.994999", true},
        {"amount, rounds up beyond", kNumImporte, "9999999999999.995", false},
        {"amount, whole digits only", kNumImporte, "99999999999999", false},
        {"amount, zero", kNumImporte, "0", true},
        {"quantity, largest", kNumUnidades, "9999999999999.99999", true},
        {"quantity, beyond", kNumUnidades, "10000000000000", false},
        {"quantity, rounds up beyond", kNumUnidades, "9999999999999.999995", false},
        {"quantity, negative beyond", kNumUnidades, "-10000000000000", false},
        {"unit price, largest", kNumImporteUnitario, "999999999999.999999", true},
        {"unit price, beyond", kNumImporteUnitario, "1000000000000", false},
        {"unit price, rounds up beyond", kNumImporteUnitario, "999999999999.9999995", false},
        {"percentage, largest", kNumPorcentaje, "999.999999", true},
        {"percentage, beyond", kNumPorcentaje, "1000", false},
        {"percentage, rounds down", kNumPorcentaje, "999.9999994", true},
        {"whole number, largest", kNumEntero, "999999999", true},
        {"whole number, beyond", kNumEntero, "1000000000", false},
        {"whole number, rounds up beyond", kNumEntero, "999999999.5", false},
        {"whole number, rounds down", kNumEntero, "999999999.4", true},
        {"whole number, negative largest", kNumEntero, "-999999999", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(cabeEnColumna(Decimal::parse(QString::fromLatin1(c.valor)), c.capacidad), c.cabe)
            << c.valor;
    }
    // A value whose rounding to two decimals no longer fits the arithmetic does not fit either.
    __int128 enorme = 1;
    for (int i = 0; i < 37; ++i)
        enorme *= 10;
    EXPECT_FALSE(cabeEnColumna(Decimal::fromMantissa(enorme, 0), kNumImporte));
    struct Maximo
    {
        CapacidadNumero capacidad;
        const char *texto;
    };
    for (const Maximo &m :
         {Maximo{kNumImporte, "9,999,999,999,999.99"},
          Maximo{kNumUnidades, "9,999,999,999,999.99999"},
          Maximo{kNumImporteUnitario, "999,999,999,999.999999"},
          Maximo{kNumPorcentaje, "999.999999"}, Maximo{kNumEntero, "999,999,999"}}) {
        SCOPED_TRACE(m.texto);
        EXPECT_EQ(maximoDeColumna(m.capacidad), QString::fromLatin1(m.texto));
        EXPECT_TRUE(
            cabeEnColumna(Decimal::parse(QString::fromLatin1(m.texto).remove(u',')), m.capacidad));
    }
}

// A quantity a grid's row must be given: read as every number is, an emptied cell refused as
// no number, and every refusal naming the row after the field.
TEST(LimitesCapturaTest, UnidadesRequeridasNombranElRenglon)
{
    const QString campo = QStringLiteral("La cantidad a surtir");
    const QString fila = nombreDeRenglon(2);
    EXPECT_EQ(fila, QStringLiteral("Renglón: 3"));
    const QString noNumero = mensajeNumeroNoValido(campo);
    struct Caso
    {
        const char *texto;
        const char *valor; // nullptr: refused
        QString rechazo;
    };
    const Caso casos[] = {
        {"1,250.5", "1250.5", {}},
        {" 0 ", "0", {}},
        {"9999999999999.99999", "9999999999999.99999", {}},
        {"", nullptr, noNumero},
        {"   ", nullptr, noNumero},
        {"1,5", nullptr, noNumero},
        {"-1", nullptr, mensajeNumeroNegativo(campo)},
        {"0.000001", nullptr, mensajeDecimalesDeMas(campo, kNumUnidades)},
        {"10000000000000", nullptr,
         mensajeExcedeColumna(QStringLiteral("la cantidad a surtir"), kNumUnidades)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const NumeroCapturado n = leerUnidadesRequeridas(QString::fromLatin1(c.texto), campo, fila);
        EXPECT_EQ(n.valido, c.valor != nullptr);
        EXPECT_FALSE(n.vacio);
        if (c.valor)
            EXPECT_EQ(n.valor, Decimal::parse(QString::fromLatin1(c.valor)));
        else
            EXPECT_EQ(n.mensaje, c.rechazo + u'\r' + fila);
    }
}
