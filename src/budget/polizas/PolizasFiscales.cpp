/*
 * Writes the fiscal side of purchase and payment entries and reads, with per-run caches, the
 * purchase totals and accounts those lines need. A purchase entry charges each fiscal line to its
 * article and store's purchases account and charges its tax rows. It then credits the supplier's
 * payable with the total to pay. A payment entry charges the payable, credits each concept's
 * account and sides its tax rows by tax type. Error messages quote FolioActual, which is moved
 * here to each origin's request. ParticipacionPago gives the budget code each payment's share of
 * its purchase.
 */
#include "budget/polizas/PolizasContables.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

namespace {

// The user text a host procedure puts between two delimiter marks at the end of its error
// message; empty for a text without them.
QString ExtraerMensaje(const QString &texto, const QString &delimitador)
{
    // Finds the last delimiter character, drops the closing pair, then keeps what follows the
    // previous delimiter character. In "Fallo @@Sin cuenta@@" the last @ is at index 19, t keeps
    // 18 characters, and the text after the @ at index 7 is "Sin cuenta". Text after the closing
    // mark is ignored, and a text with only one mark gives empty.
    int p = -1;
    for (int i = texto.size() - 1; i >= 0; --i)
        if (delimitador.contains(texto.at(i))) {
            p = i + 1;
            break;
        }
    if (p < 0)
        return {};
    const QString t = texto.left(qMax(0, p - 2));
    int q = -1;
    for (int i = t.size() - 1; i >= 0; --i)
        if (delimitador.contains(t.at(i))) {
            q = i;
            break;
        }
    if (q < 0)
        return {};
    return t.mid(q + 1);
}

} // namespace

// Returns this payment's share of the purchase's total to pay as a percentage at ten decimals: 250
// of 1000 gives 25. A purchase without a positive total gives Decimal().
Decimal PolizasContables::ParticipacionPago(int compraId, const Decimal &importe)
{
    const Totales totales = TotalesCompra(compraId);
    if (totales.aPagar > Decimal())
        return (importe * 100).divided(totales.aPagar, 10);
    return Decimal();
}

// Cached per purchase for the run, a purchase the query does not find included: it keeps default
// totals and is not queried again.
PolizasContables::Totales PolizasContables::TotalesCompra(int compraId)
{
    const auto guardados = m_totales.constFind(compraId);
    if (guardados != m_totales.constEnd())
        return guardados.value();
    Query q(m_tr, kSqlPolTotales);
    q.bind(QStringLiteral("DOCTO_CM_ID"), compraId);
    q.execute();
    Totales totales;
    if (!q.eof()) {
        totales.impuestos = decimalPol(q.field(QStringLiteral("TOTAL_IMPUESTOS")));
        totales.aPagar = decimalPol(q.field(QStringLiteral("TOTAL_A_PAGAR")));
    }
    m_totales.insert(compraId, totales);
    return totales;
}

// Cached by article/store text, an empty result included. A missing account is therefore queried
// once but still stops every line that needs it.
QString PolizasContables::CuentaCompras(const Value &articuloId, const Value &almacenId)
{
    const QString clave = articuloId.asString() + u'/' + almacenId.asString();
    const auto guardada = m_cuentasCompras.constFind(clave);
    if (guardada != m_cuentasCompras.constEnd())
        return guardada.value();
    Query cuenta(m_tr, kSqlPolCuentaCompras);
    cuenta.bind(QStringLiteral("ARTICULO_ID"), articuloId);
    cuenta.bind(QStringLiteral("ALMACEN_ID"), almacenId);
    cuenta.execute();
    const QString numero =
        cuenta.eof() ? QString() : textoPol(cuenta.field(QStringLiteral("CUENTA")));
    m_cuentasCompras.insert(clave, numero);
    return numero;
}

// Returns the supplier's payable account or throws. An empty account is cached like any other, so
// the throw repeats without a new query.
QString PolizasContables::CuentaPorPagar(int proveedorId)
{
    // Read once per run: the company's preference, and each supplier's account.
    if (!m_preferenciaCxp) {
        Query pref(m_tr, kSqlPolPreferenciaCxp);
        pref.execute();
        // A missing preference is kept as Value(), so it is not read again and that value is bound
        // as PREFER_EMP.
        m_preferenciaCxp = pref.eof() ? Value() : pref.field(0);
    }
    QString cuenta;
    const auto guardada = m_cuentasCxp.constFind(proveedorId);
    if (guardada != m_cuentasCxp.constEnd()) {
        cuenta = guardada.value();
    } else {
        Query q(m_tr, kSqlPolCuentaCxp);
        q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId);
        q.bind(QStringLiteral("PREFER_EMP"), *m_preferenciaCxp);
        try {
            q.execute();
        } catch (const DbError &e) {
            // A held row or a lost server go to the program's one error routine; the
            // procedure's own refusal (its text between "@@") stops the run, with the server's
            // whole text when it carries no such marks.
            if (e.isLockConflict() || e.isConnectionLost())
                throw;
            QString detalle = ExtraerMensaje(e.message(), QStringLiteral("@@"));
            if (detalle.isEmpty())
                detalle = e.message();
            throw DetencionPolizas(
                QStringLiteral("Error al obtener la Cuenta de cuentas por cobrar.\r") + detalle);
        }
        cuenta = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CUENTA")));
        m_cuentasCxp.insert(proveedorId, cuenta);
    }
    if (cuenta.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta en preferencias del "
                                              "módulo de compras o en el el proveedor.\r") +
                               cotizacionPol(FolioActual) + kMensajeProcesoCancela);
    return cuenta;
}

// Dispatches on the document type: "CR" books a payment, and anything else a purchase with one
// origin whose request folio is the current FolioActual.
void PolizasContables::AgregarLineasFiscales(const QString &tipo, int proveedorId,
                                             const IdsDocumento &ids)
{
    if (tipo == QStringLiteral("CR"))
        AgregarLineasFiscalesPago(proveedorId, ids.compraId, ids.pagoId);
    else
        AgregarLineasFiscalesCompra(
            proveedorId, ids.compraId,
            {OrigenCompra{ids.cotizacionId, FolioActual, ids.ordenId, ids.recepcionId}});
}

void PolizasContables::AgregarLineasFiscalesCompra(int proveedorId, int compraId,
                                                   const QList<OrigenCompra> &origenes)
{
    // Set before the totals and payable lookups so their errors name the first origin's request;
    // each origin then moves it again.
    if (!origenes.isEmpty())
        FolioActual = origenes.first().folioCotizacion;
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    QString concepto;
    for (const OrigenCompra &origen : origenes) {
        FolioActual = origen.folioCotizacion;
        // Receipt origins read the fiscal rows matched by receipt, and the others the rows matched
        // by order with receipt 0; the fifth id is 0 in both.
        const bool porRecepcion = origen.recepcionId > 0;
        const ClaveFilasPol clave{{origen.cotizacionId, origen.ordenId,
                                   porRecepcion ? origen.recepcionId : 0, compraId, 0}};
        const std::vector<Row> &filas =
            porRecepcion ? m_lectura.fiscalesPorRecepcion : m_lectura.fiscalesPorOrden;
        for (size_t i : filasDePol(porRecepcion ? m_indices->fiscalesPorRecepcion
                                                : m_indices->fiscalesPorOrden,
                                   clave))
            EscribirLineaCompraFiscal(filas[i], concepto);
    }
    // concepto arrives as the last written line's text, or empty when no fiscal line matched; the
    // tax and payable lines are still written.
    CerrarCompraFiscal(compraId, totales, cuentaCxp, concepto);
}

// Writes the same entry shape as AgregarLineasFiscalesCompra, but from rows the caller supplies
// and without moving FolioActual.
void PolizasContables::AgregarLineasFiscalesCompraPropia(int proveedorId, int compraId,
                                                         const std::vector<Row> &lineas)
{
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    QString concepto;
    for (const Row &fila : lineas)
        EscribirLineaCompraFiscal(fila, concepto);
    CerrarCompraFiscal(compraId, totales, cuentaCxp, concepto);
}

void PolizasContables::EscribirLineaCompraFiscal(const Row &fila, QString &concepto)
{
    concepto = QStringLiteral("Compra: ") + folioPol(fila[QStringLiteral("FOLIO")]);
    const QString cuentaCompras =
        CuentaCompras(fila[QStringLiteral("ARTICULO_ID")], fila[QStringLiteral("ALMACEN_ID")]);
    if (cuentaCompras.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para la compra.\r") +
                               cotizacionPol(FolioActual) + kMensajeProcesoCancela);
    // The purchase line is charged at its net amount whatever INC_IMPUESTO says: its taxes
    // have their own lines and the payable carries the total, so the entry balances.
    EscribirFiscal(BufferEtapa(Etapa::EjercidoCompra), cuentaCompras, kCargo,
                   decimalPol(fila[QStringLiteral("IMPORTE")]), concepto);
}

// Charges each of the purchase's tax rows only when its total taxes are positive, then credits the
// payable with the total to pay if that is positive.
void PolizasContables::CerrarCompraFiscal(int compraId, const Totales &totales,
                                          const QString &cuentaCxp, const QString &concepto)
{
    const int buffer = BufferEtapa(Etapa::EjercidoCompra);
    for (const Row &fila : FilasPorClave(m_impuestosCompra, compraId, kSqlPolImpuestosCompra,
                                         QStringLiteral("DOCTO_CM_ID"))) {
        if (totales.impuestos <= Decimal())
            continue;
        const QString cuentaImpuesto = cuentaImpuestoPol(fila, FolioActual, QStringLiteral("C"));
        EscribirFiscal(buffer, cuentaImpuesto, kCargo,
                       decimalPol(fila[QStringLiteral("IMPORTE_IMPUESTO")]), concepto);
    }
    if (totales.aPagar > Decimal())
        EscribirFiscal(buffer, cuentaCxp, kAbono, totales.aPagar, concepto);
}

// Each payment row yields a pair of equal amounts: the payable charged and the concept account
// credited. concepto ends as the last row's description, which the tax lines reuse.
void PolizasContables::AgregarLineasFiscalesPago(int proveedorId, int compraId, int pagoId)
{
    const Totales totales = TotalesCompra(compraId);
    const QString cuentaCxp = CuentaPorPagar(proveedorId);
    const int buffer = BufferEtapa(Etapa::Pagado);
    QString concepto;
    for (const Row &fila :
         FilasPorClave(m_filasPago, pagoId, kSqlPolFilasPago, QStringLiteral("DOCTO_CP_ID"))) {
        concepto = textoPol(fila[QStringLiteral("DESCRIPCION_POLIZA")]);
        const Decimal importe = decimalPol(fila[QStringLiteral("IMPORTE")]);
        EscribirFiscal(buffer, cuentaCxp, kCargo, importe, concepto);
        const QString cuentaConcepto = textoPol(fila[QStringLiteral("CUENTA_CONTABLE")]);
        if (cuentaConcepto.isEmpty())
            throw DetencionPolizas(QStringLiteral("El concepto ") +
                                   textoPol(fila[QStringLiteral("NOMBRE")]) +
                                   QStringLiteral(" no está con configurado correctamente en la "
                                                  "información contable."));
        EscribirFiscal(buffer, cuentaConcepto, kAbono, importe, concepto);
    }
    for (const Row &fila : FilasPorClave(m_impuestosPago, pagoId, kSqlPolImpuestosPago,
                                         QStringLiteral("DOCTO_CP_ID"))) {
        if (totales.impuestos <= Decimal())
            continue;
        const QString cuentaImpuesto = cuentaImpuestoPol(fila, FolioActual, QStringLiteral("CP"));
        const int tipo = enteroPol(fila[QStringLiteral("TIPO_IMPTO_ID")]);
        QString lado;
        // Type 44 is credited and types 46 and 47 charged; any other type writes nothing.
        if (tipo == 44)
            lado = kAbono;
        else if (tipo == 46 || tipo == 47)
            lado = kCargo;
        else
            continue;
        EscribirFiscal(buffer, cuentaImpuesto, lado, decimalPol(fila[QStringLiteral("IMPORTE")]),
                       concepto);
    }
}

} // namespace rq::presupuesto::polizas
