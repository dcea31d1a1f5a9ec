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

// A quantity a grid's row must be given: read as every number is, an emptied cell refused as a
// missing value (not as "no number"), and every refusal naming the row after the field.
TEST(LimitesCapturaTest, UnidadesRequeridasNombranElRenglon)
{
    const QString campo = QStringLiteral("La cantidad a surtir");
    const QString fila = nombreDeRenglon(2);
    EXPECT_EQ(fila, QStringLiteral("Renglón: 3"));
    const QString noNumero = mensajeNumeroNoValido(campo);
    const QString falta = QStringLiteral("Indique la cantidad a surtir.");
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
        {"", nullptr, falta},
        {"   ", nullptr, falta},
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
    // A plural name reads as well: the grids that ask for units to quote name them so.
    EXPECT_EQ(
        leerUnidadesRequeridas(QString(), QStringLiteral("Las unidades a cotizar"), fila).mensaje,
        QStringLiteral("Indique las unidades a cotizar.\rRenglón: 3"));
}

// Every name the module's refusals give a field, as its windows, grids and rules give it, and
// each shared refusal built from it: the verb agrees with the name in number (es/son,
// admite/admiten) and "válido" in number and gender; a name opening a sentence starts in upper
// case and one inside it in lower case, whichever the caller gave.
TEST(LimitesCapturaTest, CadaRechazoConcuerdaConSuCampo)
{
    struct Caso
    {
        const char *campo;   // as the caller names it
        const char *sujeto;  // opening a sentence
        const char *ser;     // es / son
        const char *admitir; // admite / admiten
        const char *valido;  // válido / válida / válidos / válidas
    };
    const Caso casos[] = {
        // Preferences: series consecutive, requisition rows, auto-close, reminder hours.
        {"El consecutivo", "El consecutivo", "es", "admite", "válido"},
        {"El número de renglones de la requisición", "El número de renglones de la requisición",
         "es", "admite", "válido"},
        {"Los minutos del cierre automático", "Los minutos del cierre automático", "son", "admiten",
         "válidos"},
        {"Las horas de la notificación del nivel 1", "Las horas de la notificación del nivel 1",
         "son", "admiten", "válidas"},
        {"Las horas de la notificación del nivel 2", "Las horas de la notificación del nivel 2",
         "son", "admiten", "válidas"},
        // Departments: series consecutives, the monthly budget, the warning percentage.
        {"El consecutivo de requisiciones", "El consecutivo de requisiciones", "es", "admite",
         "válido"},
        {"El consecutivo de cotizaciones", "El consecutivo de cotizaciones", "es", "admite",
         "válido"},
        {"El presupuesto de enero", "El presupuesto de enero", "es", "admite", "válido"},
        {"El porcentaje de aviso", "El porcentaje de aviso", "es", "admite", "válido"},
        // Budget: movements, the initial-balance matrix, the user ranges, unit budgets.
        {"El importe", "El importe", "es", "admite", "válido"},
        {"el importe de febrero", "El importe de febrero", "es", "admite", "válido"},
        {"El importe \"De:\" de la autorización de Cot 1",
         "El importe \"De:\" de la autorización de Cot 1", "es", "admite", "válido"},
        {"El importe \"Hasta:\" de la autorización de Cot 2",
         "El importe \"Hasta:\" de la autorización de Cot 2", "es", "admite", "válido"},
        {"Las unidades", "Las unidades", "son", "admiten", "válidas"},
        // Articles.
        {"El contenido", "El contenido", "es", "admite", "válido"},
        {"El arancel", "El arancel", "es", "admite", "válido"},
        {"Los días de garantía", "Los días de garantía", "son", "admiten", "válidos"},
        // Requisitions and requests for quotation: lines, prices, dates.
        {"La cantidad", "La cantidad", "es", "admite", "válida"},
        {"la cantidad", "La cantidad", "es", "admite", "válida"},
        {"el precio unitario", "El precio unitario", "es", "admite", "válido"},
        {"el descuento", "El descuento", "es", "admite", "válido"},
        {"el importe del renglón", "El importe del renglón", "es", "admite", "válido"},
        {"el precio", "El precio", "es", "admite", "válido"},
        {"el precio del proveedor 2", "El precio del proveedor 2", "es", "admite", "válido"},
        {"El precio del proveedor 1", "El precio del proveedor 1", "es", "admite", "válido"},
        {"El descuento del proveedor 3", "El descuento del proveedor 3", "es", "admite", "válido"},
        {"La fecha de entrega", "La fecha de entrega", "es", "admite", "válida"},
        {"La fecha requerida", "La fecha requerida", "es", "admite", "válida"},
        {"La fecha del documento", "La fecha del documento", "es", "admite", "válida"},
        // Conversion, purchase orders and inventory grids.
        {"Las unidades a cotizar", "Las unidades a cotizar", "son", "admiten", "válidas"},
        {"Las unidades a ordenar", "Las unidades a ordenar", "son", "admiten", "válidas"},
        {"las unidades a ordenar", "Las unidades a ordenar", "son", "admiten", "válidas"},
        {"La cantidad a surtir", "La cantidad a surtir", "es", "admite", "válida"},
        {"La cantidad del lote", "La cantidad del lote", "es", "admite", "válida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        const NombreCampo campo(QString::fromUtf8(c.campo));
        EXPECT_TRUE(campo.conArticulo());
        const QString sujeto = QString::fromUtf8(c.sujeto);
        const QString enFrase = sujeto.at(0).toLower() + sujeto.mid(1);
        const QString ser = QString::fromUtf8(c.ser);
        const QString admitir = QString::fromUtf8(c.admitir);
        EXPECT_EQ(mensajeNumeroNoValido(campo),
                  sujeto + QStringLiteral(" no ") + ser +
                      QStringLiteral(" un número: use el punto para los decimales y la coma solo "
                                     "para separar miles (1,250.50)."));
        EXPECT_EQ(mensajeNumeroNegativo(campo), sujeto + QStringLiteral(" no ") + admitir +
                                                    QStringLiteral(" números negativos."));
        EXPECT_EQ(mensajeDecimalesDeMas(campo, kNumEntero),
                  sujeto + QStringLiteral(" no ") + admitir + QStringLiteral(" decimales."));
        EXPECT_EQ(mensajeDecimalesDeMas(campo, kNumImporte),
                  sujeto + u' ' + admitir + QStringLiteral(" a lo más 2 decimales."));
        EXPECT_EQ(mensajeDecimalesDeMas(campo, CapacidadNumero{9, 1}),
                  sujeto + u' ' + admitir + QStringLiteral(" a lo más un decimal."));
        EXPECT_EQ(mensajeExcedeColumna(campo, kNumEntero),
                  QStringLiteral("El máximo permitido para ") + enFrase +
                      QStringLiteral(" es 999,999,999."));
        EXPECT_EQ(mensajeNumeroFaltante(campo), QStringLiteral("Indique ") + enFrase + u'.');
        EXPECT_EQ(mensajeFechaNoValida(campo),
                  sujeto + QStringLiteral(" no ") + ser + u' ' + QString::fromUtf8(c.valido) +
                      QStringLiteral("; indique una fecha del 01/01/1900 al 31/12/2099."));
        // The reading of a typed number refuses with the same sentences.
        EXPECT_EQ(leerNumeroCapturado(QStringLiteral("12.5"), kNumEntero, false, campo).mensaje,
                  mensajeDecimalesDeMas(campo, kNumEntero));
        EXPECT_EQ(leerNumeroCapturado(QStringLiteral("-3"), kNumEntero, false, campo).mensaje,
                  mensajeNumeroNegativo(campo));
        EXPECT_EQ(leerNumeroCapturado(QStringLiteral("1,5"), kNumEntero, false, campo).mensaje,
                  mensajeNumeroNoValido(campo));
        EXPECT_EQ(
            leerNumeroCapturado(QStringLiteral("1234567890"), kNumEntero, false, campo).mensaje,
            mensajeExcedeColumna(campo, kNumEntero));
    }
    // A name without its article has no number or gender to agree with: NombreCampo says so
    // (every name the table above lists carries its article, as every caller's does today).
    EXPECT_FALSE(NombreCampo(QStringLiteral("Unidades")).conArticulo());
    EXPECT_FALSE(NombreCampo(QStringLiteral("Lote")).conArticulo());
    EXPECT_FALSE(NombreCampo(QStringLiteral("Elemento")).conArticulo());
}
