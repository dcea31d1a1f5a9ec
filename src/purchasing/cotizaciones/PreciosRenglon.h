#pragma once

#include "db/Decimal.h"

#include <QString>

#include <optional>

namespace rq {
class Transaction;
}

// Prices, amounts, taxes and retentions of a request line. The arithmetic is exact: amounts
// are rounded to the two decimals their columns store, half away from zero, as the server
// rounds them.
namespace rq::cotizaciones {

// Where the proposed purchase price comes from (preference COSTO_COMPRA).
enum class FuenteCosto {
    UltimaCompra,   // "U": the article's last purchase cost
    ListaProveedor, // "L": the supplier's list price, else the last purchase cost
    Ninguna,        // any other value: nothing is proposed
};
FuenteCosto FuenteCostoDe(const QString &valor);

struct ImportesRenglon
{
    Decimal neto;      // PRECIO_TOTAL_NETO
    Decimal impuesto;  // IMPORTE_IMPUESTO
    Decimal retencion; // IMPORTE_RETENCION
    // False when the amounts do not fit their columns (the three figures are then 0): such a
    // line cannot be stored.
    bool caben = true;
};

// What the supplier's taxes do to a line: whether it charges taxes and whether it has them
// withheld (PROVEEDORES.CARGA_IMPUESTOS / RETENER_IMPUESTOS, empty read as "N").
struct ImpuestosDeProveedor
{
    bool cargaImpuestos = false;
    bool retenerImpuestos = false;
};

// `factorImpuesto` and `factorRetencion` are 1 + the sum of the article's tax (retention)
// factors, or 0 when the article has none of that kind. Never throws: figures beyond what the
// amount columns hold give `caben` false.
ImportesRenglon CalcularImportes(const Decimal &cantidad, const Decimal &precioUnitario,
                                 const Decimal &pctjeDescuento,
                                 const ImpuestosDeProveedor &proveedor,
                                 const Decimal &factorImpuesto, const Decimal &factorRetencion);

// The percentage by which `precio` exceeds the supplier's last purchase price `ultimo`; 0
// when there is no last price (0 or less).
Decimal VariacionPrecio(const Decimal &precio, const Decimal &ultimo);
// True when the variation must be confirmed: it is above zero and strictly above `limite`.
// Compared exactly, without dividing.
bool VariacionExcede(const Decimal &precio, const Decimal &ultimo, const Decimal &limite);
// "El precio de compra cambia en un 10% con respecto de la última compra del proveedor.\r¿Está
// correcto el precio de compra indicado?"
QString PreguntaVariacion(const Decimal &variacion);

// ---- Host reads, on the caller's transaction ----

// The proposed purchase price of an article; 0 on any database error.
Decimal PrecioCompra(Transaction &tr, FuenteCosto fuente, int articuloId, int proveedorId);
// The supplier's tax switches. Throws DbError.
ImpuestosDeProveedor ImpuestosProveedor(Transaction &tr, int proveedorId);
// The decimals of a line's unit price: the preference DecimalesUsar as a whole number, 3 when
// it is empty or not a number (FormatoDecimales). Throws DbError.
int DecimalesPrecioUnitario(Transaction &tr);
// The display and edit format of that many decimals: "#,##0." followed by n zeros, or "#,##0".
QString FormatoDecimales(int decimales);
// 1 + the sum of the article's factors of kind `tipo` ("I" tax, "R" retention); 0 when it has
// none. Throws DbError.
Decimal FactorImpuestos(Transaction &tr, int articuloId, const QString &tipo);
// 1 + the sum of every charged tax factor of the article (FACTORES_IMPTO_ART_SI), whatever
// the supplier; 0 when it has none. Throws DbError.
Decimal FactorImpuestosArticulo(Transaction &tr, int articuloId);
// The last purchase price of the article from the supplier. Throws DbError.
Decimal PrecioUltimaCompra(Transaction &tr, int articuloId, int proveedorId);

} // namespace rq::cotizaciones
