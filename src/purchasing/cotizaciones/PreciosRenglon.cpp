/*
 * Free functions behind a request line's prices: the line's net, tax and retention amounts from
 * quantity, price and discount, the price's change against the last purchase and the question put
 * to the user about it, and the purchase price proposed from the last purchase or the supplier's
 * price list. The tax and retention factors and the supplier's tax flags are read in the caller's
 * transaction. The unit-price decimals come from the module preferences, and FormatoDecimales
 * builds the display format for them.
 */
#include "purchasing/cotizaciones/PreciosRenglon.h"

#include "common/host/ProveedoresHost.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimitesCaptura.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

namespace rq::cotizaciones {

namespace {

const Decimal kCien(100);
const Decimal kUno(1);

// What the amount columns hold.
constexpr int kDecimalesImporte = 2;
// Enough digits for a percentage shown to the user; the decision never uses it.
constexpr int kDecimalesVariacion = 12;

} // namespace

// "U" is the last purchase and "L" the supplier's list; any other text gives Ninguna.
FuenteCosto FuenteCostoDe(const QString &valor)
{
    if (valor == QLatin1String("U"))
        return FuenteCosto::UltimaCompra;
    if (valor == QLatin1String("L"))
        return FuenteCosto::ListaProveedor;
    return FuenteCosto::Ninguna;
}

// Example: cantidad 2, precio 50, descuento 10 gives bruto 100 and neto 100 - 1000/100 = 90; with
// factorImpuesto 1.16 the tax is 1.16*90 - 90 = 14.40. When refused, caben is false and every
// amount is 0.
ImportesRenglon CalcularImportes(const Decimal &cantidad, const Decimal &precioUnitario,
                                 const Decimal &pctjeDescuento,
                                 const ImpuestosDeProveedor &proveedor,
                                 const Decimal &factorImpuesto, const Decimal &factorRetencion)
{
    ImportesRenglon r;
    // The zeros carry two decimals, so a refused result still holds amounts at the columns' scale.
    r.neto = r.impuesto = r.retencion = Decimal(0).rounded(kDecimalesImporte);
    try {
        const Decimal bruto = cantidad * precioUnitario;
        // A gross amount the column cannot hold is refused before the discount multiplies its
        // digits further.
        if (!cabeEnColumna(bruto, kNumImporte)) {
            r.caben = false;
            return r;
        }
        // The discount share is divided at full scale, so only the net is rounded, once.
        const Decimal neto = bruto - (bruto * pctjeDescuento).divided(kCien, Decimal::kMaxScale);
        ImportesRenglon calculado;
        calculado.neto = neto.rounded(kDecimalesImporte);
        // A supplier that charges no taxes gets factor 0, and any factor not above 0 leaves the
        // tax at 0; the retention below follows the same rule.
        const Decimal f = proveedor.cargaImpuestos ? factorImpuesto : Decimal(0);
        calculado.impuesto = f > Decimal(0)
                                 ? (f * calculado.neto - calculado.neto).rounded(kDecimalesImporte)
                                 : r.impuesto;
        const Decimal ret = proveedor.retenerImpuestos ? factorRetencion : Decimal(0);
        calculado.retencion =
            ret > Decimal(0) ? (calculado.neto * ret - calculado.neto).rounded(kDecimalesImporte)
                             : r.retencion;
        // The three amounts are checked after rounding; if any one does not fit, all are refused.
        if (!cabeEnColumna(calculado.neto, kNumImporte) ||
            !cabeEnColumna(calculado.impuesto, kNumImporte) ||
            !cabeEnColumna(calculado.retencion, kNumImporte)) {
            r.caben = false;
            return r;
        }
        return calculado;
    } catch (const std::overflow_error &) {
        r.caben = false;
        return r;
    }
}

// Example: precio 110 and ultimo 100 give (1.1 - 1) * 100 = 10. With no positive last price the
// variation is 0. The quotient keeps two digits more than the result, which is rounded to 12
// digits and stripped of trailing zeros.
Decimal VariacionPrecio(const Decimal &precio, const Decimal &ultimo)
{
    if (!(ultimo > Decimal(0)))
        return Decimal(0);
    return ((precio.divided(ultimo, kDecimalesVariacion + 2) - kUno) * kCien)
        .rounded(kDecimalesVariacion)
        .normalized();
}

// Example: ultimo 100 and limite 5 give 10500; precio 106 gives 10600 and exceeds it, while 105
// does not. A negative limit counts as 0, and with no positive last price nothing exceeds.
bool VariacionExcede(const Decimal &precio, const Decimal &ultimo, const Decimal &limite)
{
    if (!(ultimo > Decimal(0)))
        return false;
    // (precio / ultimo - 1) * 100 > max(limite, 0)  <=>  precio * 100 > ultimo * (100 + limite)
    const Decimal cota = limite > Decimal(0) ? limite : Decimal(0);
    return precio * kCien > ultimo * (kCien + cota);
}

QString PreguntaVariacion(const Decimal &variacion)
{
    return QStringLiteral("El precio de compra cambia en un ") + variacion.normalized().toString() +
           QStringLiteral("% con respecto de la última compra del proveedor.") + u'\r' +
           QStringLiteral("¿Está correcto el precio de compra indicado?");
}

// On a DbError from any query the proposed price is 0.
Decimal PrecioCompra(Transaction &tr, FuenteCosto fuente, int articuloId, int proveedorId)
{
    const auto ultimoCosto = [&] {
        Query q(tr, QStringLiteral("SELECT COSTO_ULTIMA_COMPRA FROM GET_ULTCOM_ART(:ARTICULO_ID)"));
        q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
        return q.field(QStringLiteral("COSTO_ULTIMA_COMPRA")).asDecimal();
    };
    try {
        switch (fuente) {
        case FuenteCosto::UltimaCompra:
            return ultimoCosto();
        case FuenteCosto::ListaProveedor: {
            // The list price is looked up at the database's current timestamp, and that query is
            // closed before the procedure runs.
            Query ahora(tr, QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) from RDB$DATABASE"));
            ahora.execute();
            const Value fecha = ahora.field(0);
            ahora.close();
            Query lista(
                tr,
                QStringLiteral(
                    "EXECUTE PROCEDURE GET_PRECIO_ARTPRO_COMP( :PROVEEDOR_ID , :ARTICULO_ID , :FECHA )"));
            lista.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
                .bind(QStringLiteral("ARTICULO_ID"), articuloId)
                .bind(QStringLiteral("FECHA"), fecha)
                .execute();
            const Decimal precio = lista.field(QStringLiteral("PRECIO_UVEN_MN")).asDecimal();
            // A list price that is not above 0 falls back to the last purchase cost.
            if (precio > Decimal(0))
                return precio;
            return ultimoCosto();
        }
        case FuenteCosto::Ninguna:
            break;
        }
    } catch (const DbError &) {
        // A price that cannot be read is proposed as 0; the user types it.
    }
    return Decimal(0);
}

// Each flag is set only when the supplier's value is "S".
ImpuestosDeProveedor ImpuestosProveedor(Transaction &tr, int proveedorId)
{
    const ProveedoresHost::Impuestos impuestos = ProveedoresHost(tr).ImpuestosDe(proveedorId);
    ImpuestosDeProveedor r;
    r.cargaImpuestos = impuestos.carga.asString() == QLatin1String("S");
    r.retenerImpuestos = impuestos.retener.asString() == QLatin1String("S");
    return r;
}

// tipo "R" sums the retention rows and any other tipo sums the 'I' rows; the factor is 1 plus the
// sum of FACTOR_PCTJE, which CalcularImportes turns back into an amount with factor*neto - neto.
Decimal FactorImpuestos(Transaction &tr, int articuloId, const QString &tipo)
{
    Query q(tr, tipo == QLatin1String("R")
                    ? QStringLiteral("SELECT (1+SUM(FACTOR_PCTJE)) AS FACT_IMPTO "
                                     "FROM FACTORES_IMPTO_ART_SI_IR(:ARTICULO_ID,'N',0,0,0,'N') "
                                     "WHERE TIPO_IMPUESTO='R'")
                    : QStringLiteral("SELECT (1+SUM(FACTOR_PCTJE)) AS FACT_IMPTO "
                                     "FROM FACTORES_IMPTO_ART_SI_IR(:ARTICULO_ID,'N',0,0,0,'N') "
                                     "WHERE TIPO_IMPUESTO='I'"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.field(QStringLiteral("FACT_IMPTO")).asDecimal();
}

// Unlike FactorImpuestos, no tax type is filtered, so every row the procedure returns is summed.
Decimal FactorImpuestosArticulo(Transaction &tr, int articuloId)
{
    Query q(tr, QStringLiteral("SELECT (1+SUM(FACTOR_PCTJE)) AS FACT_IMPTO FROM "
                               "FACTORES_IMPTO_ART_SI(:ARTICULO_ID,'N',0,0,0,'N')"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.field(QStringLiteral("FACT_IMPTO")).asDecimal();
}

Decimal PrecioUltimaCompra(Transaction &tr, int articuloId, int proveedorId)
{
    Query q(tr, QStringLiteral(
                    "SELECT PRECIO_UVEN FROM GET_PRECIO_ULTCOM(:ARTICULO_ID, :PROVEEDOR_ID) A"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .execute();
    return q.field(QStringLiteral("PRECIO_UVEN")).asDecimal();
}

// The preference is trimmed, and a missing or non-numeric value gives 3 decimals; any integer, 0
// included, is returned as read.
int DecimalesPrecioUnitario(Transaction &tr)
{
    bool esNumero = false;
    const int n = PreferenciasModulo(tr)
                      .Leer(QStringLiteral("DecimalesUsar"))
                      .value_or(QString())
                      .trimmed()
                      .toInt(&esNumero);
    return esNumero ? n : 3;
}

// Example: 3 decimals give "#,##0.000", and 0 or fewer give "#,##0".
QString FormatoDecimales(int decimales)
{
    return decimales > 0 ? QStringLiteral("#,##0.") + QString(decimales, u'0')
                         : QStringLiteral("#,##0");
}

} // namespace rq::cotizaciones
