/*
 * Tests the quotation line-pricing rules: how CalcularImportes gets net, tax and withholding
 * amounts from quantity, price, discount and the supplier's tax flags; when a price change against
 * the last purchase must be questioned; the ceiling set by the amount column; and how a
 * cost-source code maps to FuenteCosto. Each test walks a table of cases under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "purchasing/cotizaciones/PreciosRenglon.h"

#include <gtest/gtest.h>

namespace rq::cotizaciones {
namespace {

// Builds each value from exact decimal text, so no binary floating-point error reaches the
// expected strings.
Decimal d(const char *texto)
{
    return Decimal::parse(QString::fromLatin1(texto));
}

TEST(PreciosRenglon, ImportesConImpuestosYRetencionesSegunElProveedor)
{
    struct Caso
    {
        const char *nombre;
        // The cases show the first flag governs the tax and the second the withholding: {true,
        // false} charges 14.40 and withholds nothing, and {false, true} does the reverse.
        ImpuestosDeProveedor proveedor;
        const char *factorImpuesto, *factorRetencion;
        // With a net of 90.00, the expected amounts match 90 × 0.16 = 14.40 and 90 × 0.106667 ≈
        // 9.60. A factor of 0 yields no amount, even with both flags set.
        const char *neto, *impuesto, *retencion;
    } casos[] = {
        {"carga impuestos", {true, false}, "1.16", "1.106667", "90.00", "14.40", "0.00"},
        {"carga y retiene", {true, true}, "1.16", "1.106667", "90.00", "14.40", "9.60"},
        {"no carga", {false, true}, "1.16", "1.106667", "90.00", "0.00", "9.60"},
        {"nada", {false, false}, "1.16", "1.106667", "90.00", "0.00", "0.00"},
        {"artículo sin impuestos", {true, true}, "0", "0", "90.00", "0.00", "0.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // 3 × 33.333333 = 99.999999, less 10% = 89.9999991 → 90.00
        const ImportesRenglon r = CalcularImportes(d("3"), d("33.333333"), d("10"), c.proveedor,
                                                   d(c.factorImpuesto), d(c.factorRetencion));
        EXPECT_EQ(r.neto.toString(), QString::fromLatin1(c.neto));
        EXPECT_EQ(r.impuesto.toString(), QString::fromLatin1(c.impuesto));
        EXPECT_EQ(r.retencion.toString(), QString::fromLatin1(c.retencion));
    }
}

TEST(PreciosRenglon, LaVariacionSoloPreguntaEstrictamenteSobreElLimite)
{
    struct Caso
    {
        const char *precio, *ultimo, *limite;
        // Only a variation strictly above the limit asks, so 110 against 100 (exactly 10%) does
        // not. A last price of 0 yields a variation of 0 and never asks.
        bool pregunta;
        const char *variacion;
    } casos[] = {
        {"109.99", "100", "10", false, "9.99"},
        {"110", "100", "10", false, "10"}, // in floating point this gave 10.000000000000009
        {"110.01", "100", "10", true, "10.01"},
        {"90", "100", "10", false, "-10"},
        {"150", "0", "10", false, "0"}, // no last purchase
        {"100.5", "100", "0", true, "0.5"},
        // Just beyond the limit by the price's last decimal; a limit of 0 or below allows none.
        {"110.000001", "100", "10", true, "10.000001"},
        {"100", "100", "0", false, "0"},
        {"100.000001", "100", "-5", true, "0.000001"},
        {"100", "100", "-5", false, "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.precio);
        EXPECT_EQ(VariacionExcede(d(c.precio), d(c.ultimo), d(c.limite)), c.pregunta);
        EXPECT_EQ(VariacionPrecio(d(c.precio), d(c.ultimo)).toString(),
                  QString::fromLatin1(c.variacion));
    }
    // The variation appears as a percentage, and a carriage return separates the statement from
    // the question.
    EXPECT_EQ(
        PreguntaVariacion(d("10.01")),
        QStringLiteral("El precio de compra cambia en un 10.01% con respecto de la última compra "
                       "del proveedor.\r¿Está correcto el precio de compra indicado?"));
}

// A line's amounts fit up to the largest its amount column holds, rounded as it is stored; a
// gross amount one cent beyond, or one that only rounds up to it, leaves them at 0 and refused.
TEST(PreciosRenglon, LosImportesCabenHastaElMaximoDeSuColumna)
{
    struct Caso
    {
        const char *cantidad, *precio, *descuento;
        // Whenever caben is false the expected net is 0.00. For example, 9999999999999.995 rounds
        // to 10000000000000.00, which is past the column's maximum.
        bool caben;
        const char *neto;
    } casos[] = {
        {"1", "9999999999999.99", "0", true, "9999999999999.99"},
        {"1", "10000000000000", "0", false, "0.00"},
        {"1", "9999999999999.994", "0", true, "9999999999999.99"},
        {"1", "9999999999999.995", "0", false, "0.00"},
        {"3", "3333333333333.33", "0", true, "9999999999999.99"},
        {"3", "3333333333333.334", "0", false, "0.00"},
        // The discount does not bring back a gross amount the column cannot hold.
        {"2", "9999999999999.99", "50", false, "0.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cantidad) + " x " + c.precio);
        const ImportesRenglon r = CalcularImportes(d(c.cantidad), d(c.precio), d(c.descuento),
                                                   {true, true}, d("1.16"), d("1.106667"));
        EXPECT_EQ(r.caben, c.caben);
        EXPECT_EQ(r.neto.toString(), QString::fromLatin1(c.neto));
    }
}

// An unrecognised code such as "X" yields Ninguna rather than failing.
TEST(PreciosRenglon, FuenteDelCosto)
{
    EXPECT_EQ(FuenteCostoDe(QStringLiteral("U")), FuenteCosto::UltimaCompra);
    EXPECT_EQ(FuenteCostoDe(QStringLiteral("L")), FuenteCosto::ListaProveedor);
    EXPECT_EQ(FuenteCostoDe(QStringLiteral("X")), FuenteCosto::Ninguna);
}

} // namespace
} // namespace rq::cotizaciones
