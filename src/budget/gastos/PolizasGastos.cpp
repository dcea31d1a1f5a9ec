/*
 * Turns a list of expenses into accounting entries and writes them to a file. LeerGastos fetches
 * everything in a few statements over the id range of the list: each expense's stage accounts, its
 * purchases and their lines, the payments and their lines, totals and taxes. Indexar then groups
 * those rows in hash maps that point into m_lectura. GenerarPolizasGastos then walks the list once
 * per budget stage (committed, accrued, exercised), writing one entry per purchase, and then once
 * for paid, writing one entry per payment, with fiscal entries when the configuration asks for
 * them. GenerarArchivoPolizasGastos clears the generator, runs it and saves the file, reporting
 * authorised expenses that have no purchase.
 */
#include "budget/gastos/PolizasGastos.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <algorithm>

namespace rq::presupuesto::gastos {

namespace {

// The expenses of a run: those whose ids lie between the list's lowest and highest, each with
// its host charge X (the one of its folio, concept and supplier: another supplier's charge may
// carry the same folio and concept).
#define RQ_GAS_CARGOS                                                                              \
    "FROM QZRQ_CARGOS_ADICIONALES G "                                                              \
    "INNER JOIN DOCTOS_CP X ON ( X.FOLIO = G.FOLIO AND X.CONCEPTO_CP_ID = G.CONCEPTO_CP_ID AND "   \
    "X.PROVEEDOR_ID = G.PROVEEDOR_ID ) "
// The range is by id, so expenses between the lowest and highest id that are not on the list are
// read too; only the list's ids are looked up afterwards.
#define RQ_GAS_EN_RANGO "WHERE G.CARGO_ADICIONAL_ID BETWEEN :ID_INI AND :ID_FIN "
// The purchases the charges came from, and the payments applied to the charges.
#define RQ_GAS_COMPRAS                                                                                             \
    "( SELECT S.DOCTO_FTE_ID DOCTO_CM_ID " RQ_GAS_CARGOS                                                           \
    "INNER JOIN DOCTOS_ENTRE_SIS S ON ( S.DOCTO_DEST_ID = X.DOCTO_CP_ID AND S.TIPO_DOCTO = 'C' ) " RQ_GAS_EN_RANGO \
    "GROUP BY S.DOCTO_FTE_ID ) K "
// The GROUP BY gives each payment document once, even when it pays several charges in the range.
#define RQ_GAS_PAGOS                                                                               \
    "( SELECT B.DOCTO_CP_ID " RQ_GAS_CARGOS                                                        \
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( B.DOCTO_CP_ACR_ID = X.DOCTO_CP_ID ) " RQ_GAS_EN_RANGO    \
    "GROUP BY B.DOCTO_CP_ID ) Q "

// Every expense with its budget account's stage accounts (null when the pair has none).
const QString kSqlGasPolGastos = QStringLiteral(
    "SELECT G.CARGO_ADICIONAL_ID, G.AUTORIZADO, G.CUENTA_ID, B.CTA_COMPROMETIDO, "
    "B.CTA_POREJERCER, B.CTA_DEVENGADO, B.CTA_EJERCIDO, B.CTA_PAGADO, B.CENTRO_COSTO_ID "
    "FROM QZRQ_CARGOS_ADICIONALES G "
    "LEFT JOIN QZRQ_CUENTAS_CO_AFEC B ON (B.CUENTA_ID = G.CUENTA_ID AND "
    "B.CENTRO_COSTO_ID = G.CENTRO_COSTO_ID) " RQ_GAS_EN_RANGO);

// The purchases each charge came from, the first one (by id) first: an expense takes that one.
const QString kSqlGasPolCompras = QStringLiteral(
    "SELECT G.CARGO_ADICIONAL_ID, C.DOCTO_CM_ID, C.FOLIO, C.FECHA, C.DESCRIPCION, C.PROVEEDOR_ID " RQ_GAS_CARGOS
    "INNER JOIN DOCTOS_ENTRE_SIS B ON (B.DOCTO_DEST_ID = X.DOCTO_CP_ID AND B.TIPO_DOCTO = 'C') "
    "INNER JOIN DOCTOS_CM C ON (C.DOCTO_CM_ID = B.DOCTO_FTE_ID) " RQ_GAS_EN_RANGO
    "ORDER BY G.CARGO_ADICIONAL_ID, C.DOCTO_CM_ID");

// The purchases' own lines, for the committed, accrued and exercised stages and the fiscal
// purchase entry; a purchase's lines go by position.
const QString kSqlGasPolLineas = QStringLiteral(
    "SELECT A.DOCTO_CM_ID, A.FOLIO, A.ALMACEN_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO IMPORTE, "
    "B.POSICION "
    "FROM " RQ_GAS_COMPRAS "INNER JOIN DOCTOS_CM A ON ( A.DOCTO_CM_ID = K.DOCTO_CM_ID ) "
    "INNER JOIN DOCTOS_CM_DET B ON (B.DOCTO_CM_ID = A.DOCTO_CM_ID) "
    "WHERE B.PRECIO_TOTAL_NETO > 0 ");

// The payments applied to each expense's charge, by folio.
const QString kSqlGasPolPagos = QStringLiteral(
    "SELECT G.CARGO_ADICIONAL_ID, A.FOLIO FOLIO_CR,B.IMPORTE+B.IMPUESTO IMPORTE,D.FOLIO FOLIO_CM,"
    "A.FECHA FECHA_CR,A.DESCRIPCION DESC_CR,D.DOCTO_CM_ID COMPRA_ID,A.DOCTO_CP_ID CREDITO_ID,"
    "A.CONCEPTO_CP_ID,D.PROVEEDOR_ID,K.TIPO_POLIZA,K.DESCRIPCION_POLIZA " RQ_GAS_CARGOS
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( B.DOCTO_CP_ACR_ID = X.DOCTO_CP_ID ) "
    "INNER JOIN DOCTOS_CP A ON ( A.DOCTO_CP_ID = B.DOCTO_CP_ID ) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ( (B.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID) ) "
    "INNER JOIN DOCTOS_CM D ON ((D.DOCTO_CM_ID = C.DOCTO_FTE_ID) AND (D.TIPO_DOCTO = 'C')) "
    "INNER JOIN CONCEPTOS_CP K ON ( K.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) " RQ_GAS_EN_RANGO
    "AND A.NATURALEZA_CONCEPTO = 'R' AND A.CANCELADO = 'N' "
    "GROUP BY G.CARGO_ADICIONAL_ID,A.FOLIO,B.IMPORTE+B.IMPUESTO,D.FOLIO,A.FECHA,A.DESCRIPCION "
    ",D.DOCTO_CM_ID,A.DOCTO_CP_ID,A.CONCEPTO_CP_ID,D.PROVEEDOR_ID, "
    "K.TIPO_POLIZA,K.DESCRIPCION_POLIZA "
    "ORDER BY G.CARGO_ADICIONAL_ID, A.FOLIO ");

// The purchase lines each payment reaches (by purchase and payment; by position).
const QString kSqlGasPolLineasPago = QStringLiteral(
    "SELECT A.DOCTO_CM_ID, E.DOCTO_CP_ID, A.FOLIO FOLIO_C, B.ARTICULO_ID, "
    "B.PRECIO_TOTAL_NETO IMPORTE_CM, D.IMPORTE+D.IMPUESTO IMPORTE, E.FOLIO FOLIO_CR, B.POSICION "
    "FROM " RQ_GAS_PAGOS "INNER JOIN DOCTOS_CP E ON ( E.DOCTO_CP_ID = Q.DOCTO_CP_ID ) "
    "INNER JOIN IMPORTES_DOCTOS_CP D ON ((D.DOCTO_CP_ID = E.DOCTO_CP_ID) AND (D.TIPO_IMPTE = 'R')) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ((C.DOCTO_DEST_ID = D.DOCTO_CP_ACR_ID) AND "
    "(C.TIPO_DOCTO='C') AND (C.CLAVE_SIS_DEST='CP')) "
    "INNER JOIN DOCTOS_CM A ON (C.DOCTO_FTE_ID = A.DOCTO_CM_ID) "
    "INNER JOIN DOCTOS_CM_DET B ON (B.DOCTO_CM_ID = A.DOCTO_CM_ID) "
    "WHERE ((B.PRECIO_TOTAL_NETO > 0) OR ((D.IMPORTE+D.IMPUESTO) > 0)) ");

// The totals of the charges' purchases and of the purchases their payments pay (the host's
// totals are asked of purchase documents only).
const QString kSqlGasPolTotales = QStringLiteral(
    "SELECT K.DOCTO_CM_ID, T.TOTAL_IMPUESTOS, T.TOTAL_A_PAGAR "
    "FROM ( SELECT C.DOCTO_CM_ID " RQ_GAS_CARGOS
    "INNER JOIN DOCTOS_ENTRE_SIS S ON ( S.DOCTO_DEST_ID = X.DOCTO_CP_ID AND S.TIPO_DOCTO = 'C' ) "
    "INNER JOIN DOCTOS_CM C ON ( C.DOCTO_CM_ID = S.DOCTO_FTE_ID ) " RQ_GAS_EN_RANGO
    "UNION SELECT D.DOCTO_CM_ID " RQ_GAS_CARGOS
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( B.DOCTO_CP_ACR_ID = X.DOCTO_CP_ID ) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ( B.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID ) "
    "INNER JOIN DOCTOS_CM D ON ( D.DOCTO_CM_ID = C.DOCTO_FTE_ID AND D.TIPO_DOCTO = 'C' ) " RQ_GAS_EN_RANGO
    ") K "
    "LEFT JOIN CALC_TOTALES_DOCTO_CM( K.DOCTO_CM_ID , 'S' ) T ON ( 1 = 1 ) ");

// The fiscal entries' rows: the purchases' taxes, the payments' rows and their taxes.
const QString kSqlGasPolImpuestosCompras = QStringLiteral(
    "SELECT A.DOCTO_CM_ID, A.IMPORTE_IMPUESTO, B.CUENTA_EN_COMPRAS "
    "FROM " RQ_GAS_COMPRAS "INNER JOIN IMPUESTOS_DOCTOS_CM A ON ( A.DOCTO_CM_ID = K.DOCTO_CM_ID ) "
    "INNER JOIN IMPUESTOS B ON ( A.IMPUESTO_ID = B.IMPUESTO_ID ) "
    "WHERE A.IMPORTE_IMPUESTO > 0 "
    "ORDER BY A.DOCTO_CM_ID, A.IMPUESTO_ID ");

// The payments' 'R' rows with their concept's account, for the fiscal payment entries, in payment
// and row order.
const QString kSqlGasPolFilasPagos = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, B.IMPORTE, C.CUENTA_CONTABLE, C.DESCRIPCION_POLIZA, C.NOMBRE "
    "FROM " RQ_GAS_PAGOS "INNER JOIN DOCTOS_CP A ON ( A.DOCTO_CP_ID = Q.DOCTO_CP_ID ) "
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "
    "(B.TIPO_IMPTE = 'R') ) "
    "INNER JOIN CONCEPTOS_CP C ON ( C.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) "
    "WHERE B.IMPORTE > 0 "
    "ORDER BY A.DOCTO_CP_ID, B.IMPTE_DOCTO_CP_ID ");

// The tax amounts of the payments' 'C' rows; a row with no tax record counts as 0 and is then
// filtered out by the > 0 test.
const QString kSqlGasPolImpuestosPagos = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, COALESCE(C.IMPORTE,0) IMPORTE, D.TIPO_IMPTO_ID, D.CUENTA_EN_COMPRAS "
    "FROM " RQ_GAS_PAGOS "INNER JOIN DOCTOS_CP A ON ( A.DOCTO_CP_ID = Q.DOCTO_CP_ID ) "
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( (A.DOCTO_CP_ID = B.DOCTO_CP_ID) AND "
    "(B.TIPO_IMPTE = 'C') ) "
    "LEFT JOIN IMPORTES_DOCTOS_CP_IMPTOS C ON ( C.IMPTE_DOCTO_CP_ID = B.IMPTE_DOCTO_CP_ID ) "
    "LEFT JOIN IMPUESTOS D ON ( D.IMPUESTO_ID = C.IMPUESTO_ID ) "
    "WHERE (COALESCE(C.IMPORTE,0) > 0) "
    "ORDER BY A.DOCTO_CP_ID, B.IMPTE_DOCTO_CP_ID, C.IMPUESTO_ID ");

#undef RQ_GAS_PAGOS
#undef RQ_GAS_COMPRAS
#undef RQ_GAS_EN_RANGO
#undef RQ_GAS_CARGOS

// Folios are fixed-width columns: the file carries them without the padding.
QString sinRellenoGasPol(QString texto)
{
    // Only trailing spaces go, so "A12   " becomes "A12" and leading spaces stay.
    while (!texto.isEmpty() && texto.back() == u' ')
        texto.chop(1);
    return texto;
}

QString folioGasPol(const Value &valor)
{
    // A null folio becomes the empty string.
    return sinRellenoGasPol(valor.isNull() ? QString() : valor.asString());
}

QString textoGasPol(const Value &valor)
{
    return valor.isNull() ? QString() : valor.asString();
}

// Null reads as 0, which the callers treat as "no id" through their id < 1 tests.
int enteroGasPol(const Value &valor)
{
    return valor.isNull() ? 0 : valor.asInt();
}

// Null reads as a default Decimal.
Decimal decimalGasPol(const Value &valor)
{
    return valor.isNull() ? Decimal() : valor.asDecimal();
}

// An expense's budget-stage entries are keyed by its purchase.
QString documentoGasPol(polizas::Etapa etapa, const QString &folioCompra)
{
    // Committed and accrued entries are named after the purchase with the stage in brackets; the
    // other stages take the shared name from DocumentoEtapa.
    switch (etapa) {
    case polizas::Etapa::Comprometido:
        return QStringLiteral("Compra ") + folioCompra + QStringLiteral(" (comprometido)");
    case polizas::Etapa::Devengado:
        return QStringLiteral("Compra ") + folioCompra + QStringLiteral(" (devengado)");
    default:
        return polizas::DocumentoEtapa(etapa, folioCompra);
    }
}

// A purchase's lines in the order of their positions (rows of one position keep theirs).
void ordenarPorPosicionGasPol(QList<const Row *> &filas, int columna)
{
    // The sort is stable, so rows sharing a position keep the order the query gave them, and a
    // null position sorts as 0.
    std::stable_sort(filas.begin(), filas.end(), [columna](const Row *a, const Row *b) {
        return enteroGasPol(a->at(columna)) < enteroGasPol(b->at(columna));
    });
}

} // namespace

// Returns every row set at once; each query binds the same two id parameters through the callback
// below, and `avance` is handed to LeerConsultas.
LecturaGastos LeerGastos(Transaction &transaction, int idInicial, int idFinal, bool fiscales,
                         bool pagosFiscales, const polizas::AvancePolizas &avance)
{
    LecturaGastos lectura;
    polizas::ConsultasPolizas consultas{
        {&kSqlGasPolGastos, &lectura.gastos},         {&kSqlGasPolCompras, &lectura.compras},
        {&kSqlGasPolLineas, &lectura.lineas},         {&kSqlGasPolPagos, &lectura.pagos},
        {&kSqlGasPolLineasPago, &lectura.lineasPago}, {&kSqlGasPolTotales, &lectura.totales}};
    // The purchase-tax query runs only for fiscal entries, and the two payment queries only when
    // payment fiscal entries are also wanted; otherwise those row sets stay empty.
    if (fiscales) {
        consultas.append({&kSqlGasPolImpuestosCompras, &lectura.impuestosCompra});
        if (pagosFiscales) {
            consultas.append({&kSqlGasPolFilasPagos, &lectura.filasPago});
            consultas.append({&kSqlGasPolImpuestosPagos, &lectura.impuestosPago});
        }
    }
    polizas::LeerConsultas(
        transaction, consultas,
        [&](const QString &parametro) {
            // Any parameter other than ID_INI gets the upper bound.
            return Value(parametro == QStringLiteral("ID_INI") ? idInicial : idFinal);
        },
        avance);
    return lectura;
}

// Copies the columns the generator needs from each row of the window's list, in list order; null
// ids become 0 and null texts empty.
QList<GastoPoliza> GastosDeLista(const rq::catalogos::TablaEditable &lista)
{
    QList<GastoPoliza> gastos;
    for (int fila = 0; fila < lista.filas(); ++fila) {
        GastoPoliza g;
        g.id = enteroGasPol(lista.valor(fila, QStringLiteral("CARGO_ADICIONAL_ID")));
        g.folio = textoGasPol(lista.valor(fila, QStringLiteral("FOLIO")));
        g.conceptoCpId = enteroGasPol(lista.valor(fila, QStringLiteral("CONCEPTO_CP_ID")));
        g.proveedorId = enteroGasPol(lista.valor(fila, QStringLiteral("PROVEEDOR_ID")));
        g.autorizado = textoGasPol(lista.valor(fila, QStringLiteral("AUTORIZADO")));
        g.descripcionPoliza = textoGasPol(lista.valor(fila, QStringLiteral("DESCRIPCION_POLIZA")));
        gastos << g;
    }
    return gastos;
}

// The entry builder works on the same transaction, so its reads see the same snapshot as the
// expense queries.
PolizasGastos::PolizasGastos(Transaction &transaction)
    : m_tr(transaction)
    , m_polizas(transaction)
{}

// The index maps hold pointers into m_lectura's rows, so they are cleared in the same step as the
// rows they point into.
void PolizasGastos::LimpiarPolizas()
{
    m_polizas.LimpiarPolizas();
    m_lectura = {};
    m_gastos.clear();
    m_compras.clear();
    m_lineas.clear();
    m_pagos.clear();
    m_lineasPago.clear();
    SinCompra.clear();
}

// An expense with no purchase gets a default CompraGasto; callers detect it by id < 1.
PolizasGastos::CompraGasto PolizasGastos::CompraDelGasto(const GastoPoliza &gasto) const
{
    return m_compras.value(gasto.id);
}

// Every index points into m_lectura, so m_lectura must not be replaced or changed while the
// indexes are in use.
void PolizasGastos::Indexar()
{
    m_gastos.clear();
    m_compras.clear();
    m_lineas.clear();
    m_pagos.clear();
    m_lineasPago.clear();
    for (const Row &fila : m_lectura.gastos)
        m_gastos.insert(enteroGasPol(fila.at(0)), &fila);
    // Every purchase id of every charge is collected, repeats included, for loading purchase
    // taxes.
    QList<int> compras;
    for (const Row &fila : m_lectura.compras) {
        const int compraId = enteroGasPol(fila.at(1));
        compras << compraId;
        // The first purchase of a charge (the lowest id) is the expense's.
        const int gastoId = enteroGasPol(fila.at(0));
        // kSqlGasPolCompras orders by charge and then purchase id, so the first row seen for a
        // charge carries its lowest purchase; later ones are skipped. For example, rows (12, 40)
        // and (12, 31) arrive as 31 then 40, and the expense takes 31.
        if (m_compras.contains(gastoId))
            continue;
        CompraGasto compra;
        compra.id = compraId;
        compra.folio = folioGasPol(fila.at(2));
        compra.fecha = fila.at(3).asDate();
        compra.descripcion = polizas::TextoSinSaltos(textoGasPol(fila.at(4)));
        compra.proveedorId = enteroGasPol(fila.at(5));
        m_compras.insert(gastoId, compra);
    }
    // Lines are grouped by purchase, then put in order of POSICION (column 5).
    for (const Row &fila : m_lectura.lineas)
        m_lineas[enteroGasPol(fila.at(0))].append(&fila);
    for (QList<const Row *> &lineas : m_lineas)
        ordenarPorPosicionGasPol(lineas, 5);
    QList<int> pagos;
    // Payments are grouped by expense, and their CREDITO_ID values are collected for loading the
    // payment rows.
    for (const Row &fila : m_lectura.pagos) {
        m_pagos[enteroGasPol(fila.at(0))].append(&fila);
        pagos << enteroGasPol(fila[QStringLiteral("CREDITO_ID")]);
    }
    // Payment lines are keyed by the (purchase, payment) pair and ordered by POSICION (column 7).
    for (const Row &fila : m_lectura.lineasPago)
        m_lineasPago[{enteroGasPol(fila.at(0)), enteroGasPol(fila.at(1))}].append(&fila);
    for (QList<const Row *> &lineas : m_lineasPago)
        ordenarPorPosicionGasPol(lineas, 7);
    m_polizas.LeerCentros();
    m_polizas.CargarTotales(m_lectura.totales);
    // Purchase taxes are loaded only for fiscal entries, and payments only when bank integration
    // is also on; otherwise an empty id list is passed.
    m_polizas.CargarImpuestosCompra(m_lectura.impuestosCompra,
                                    m_polizas.PolizasFiscales ? compras : QList<int>());
    m_polizas.CargarPagos(m_lectura.filasPago, m_lectura.impuestosPago,
                          m_polizas.PolizasFiscales && m_polizas.IntegracionBancos ? pagos
                                                                                   : QList<int>());
}

void PolizasGastos::GenerarPolizasGastos(const QList<GastoPoliza> &lista,
                                         const polizas::AvancePolizas &avance)
{
    using polizas::Etapa;
    using polizas::LineaEncabezado;
    polizas::PolizasContables &p = m_polizas;
    // The counter starts again for each run, and the no-purchase report is rebuilt.
    p.Contador = 0;
    SinCompra.clear();
    p.LeerConfiguracion();

    // Everything the entries take is read first, a few statements over the list's expenses.
    int idInicial = 0;
    // idFinal below idInicial marks "no id seen yet". For ids 7, 3 and 9 the range goes 7..7, then
    // 3..7, then 3..9. An empty list leaves 0..-1, which BETWEEN matches with no row.
    int idFinal = -1;
    for (const GastoPoliza &gasto : lista) {
        if (idFinal < idInicial) {
            idInicial = gasto.id;
            idFinal = gasto.id;
        }
        idInicial = qMin(idInicial, gasto.id);
        idFinal = qMax(idFinal, gasto.id);
    }
    m_lectura = LeerGastos(m_tr, idInicial, idFinal, p.PolizasFiscales,
                           p.PolizasFiscales && p.IntegracionBancos, avance);
    Indexar();

    // The list's rows and order, with each one's authorisation as stored now: another
    // workstation may have authorised or unauthorised an expense since the list was read.
    QList<GastoPoliza> gastos = lista;
    // An expense no longer found in the database gets an empty flag and is skipped by every stage.
    for (GastoPoliza &gasto : gastos) {
        const Row *fila = m_gastos.value(gasto.id);
        gasto.autorizado = fila ? textoGasPol(fila->at(1)) : QString();
    }

    const int total = static_cast<int>(gastos.size());
    // When the progress callback answers false, the run is stopped with a DetencionPolizas that
    // carries no message; GenerarArchivoPolizasGastos catches it.
    auto avanzar = [&avance, total](const char *paso, int hecho) {
        if (avance && !avance(QString::fromUtf8(paso), hecho, total))
            throw polizas::DetencionPolizas(QString());
    };
    const struct
    {
        Etapa etapa;
        const char *nombre;
    } etapas[] = {{Etapa::Comprometido, "Comprometido"},
                  {Etapa::Devengado, "Devengado"},
                  {Etapa::EjercidoCompra, "Ejercido"}};
    // Each stage walks the whole list, so the progress count runs from 0 to total once per stage.
    for (const auto &[etapa, nombre] : etapas) {
        QString claveAnterior;
        int hecho = 0;
        for (const GastoPoliza &gasto : gastos) {
            avanzar(nombre, hecho++);
            if (gasto.autorizado != QStringLiteral("S"))
                continue;
            const CompraGasto compra = CompraDelGasto(gasto);
            // An expense with no purchase is listed only during the committed pass, so its folio
            // appears once even though three stages skip it.
            if (compra.id < 1) {
                if (etapa == Etapa::Comprometido)
                    SinCompra << sinRellenoGasPol(gasto.folio);
                continue;
            }
            p.FolioActual = compra.folio;
            // Consecutive expenses of the same purchase share one entry. Expenses ordered F1, F1,
            // F2 give two entries, while F1, F2, F1 give three, because only the previous folio is
            // compared.
            if (compra.folio != claveAnterior)
                p.AbrirPoliza(LineaEncabezado(p.TipoPoliza, compra.fecha, p.ClaveMoneda,
                                              QStringLiteral("SC: ") + compra.folio + u' ' +
                                                  compra.descripcion),
                              documentoGasPol(etapa, compra.folio));
            claveAnterior = compra.folio;
            // Budget stages other than paid use an empty participation and no payment.
            AgregarLineasEtapa(etapa, Decimal(), gasto.id, 0, compra.id);
            // The purchase's fiscal entry follows its exercised entry when fiscal entries are on.
            if (etapa == Etapa::EjercidoCompra && p.PolizasFiscales) {
                p.AbrirPoliza(
                    LineaEncabezado(p.TipoPoliza, compra.fecha, p.ClaveMoneda,
                                    compra.descripcion + QStringLiteral(" CM: ") + compra.folio),
                    polizas::DocumentoPoliza(QStringLiteral("Compra"), compra.folio, true));
                AgregarLineasFiscales(QStringLiteral("C"), compra.proveedorId, gasto.id, 0,
                                      compra.id);
                // The next expense opens its own entry: nothing lands under the fiscal one.
                p.AbrirPoliza({});
                claveAnterior.clear();
            }
        }
        // The last entry of the stage is ended, as after a fiscal entry, and claveAnterior starts
        // empty for the next stage, so no stage adds lines to another stage's entry.
        p.AbrirPoliza({});
        // Reports the stage as complete (hecho equals total), which also gives the callback a last
        // chance to stop the run.
        avanzar(nombre, hecho);
    }

    // Paid: every payment applied to the charge, each its own entry.
    QString claveAnterior;
    int hecho = 0;
    for (const GastoPoliza &gasto : gastos) {
        avanzar("Pagado", hecho++);
        // Expenses without a purchase were already reported in the committed pass.
        if (gasto.autorizado != QStringLiteral("S") || CompraDelGasto(gasto).id < 1)
            continue;
        for (const Row *filaPago : m_pagos.value(gasto.id)) {
            const Row &pago = *filaPago;
            const int compraId = enteroGasPol(pago[QStringLiteral("COMPRA_ID")]);
            const int pagoId = enteroGasPol(pago[QStringLiteral("CREDITO_ID")]);
            const QString folioPago = folioGasPol(pago[QStringLiteral("FOLIO_CR")]);
            const QDate fecha = pago[QStringLiteral("FECHA_CR")].asDate();
            p.FolioActual = folioGasPol(pago[QStringLiteral("FOLIO_CM")]);
            // Each payment's amount is turned into its share of the purchase, which
            // AgregarLineasEtapa passes on with every line.
            const Decimal participacion =
                p.ParticipacionPago(compraId, decimalGasPol(pago[QStringLiteral("IMPORTE")]));
            // Consecutive payment rows with the same folio share one entry.
            if (folioPago != claveAnterior && compraId > 0)
                p.AbrirPoliza(LineaEncabezado(p.TipoPoliza, fecha, p.ClaveMoneda,
                                              QStringLiteral("SC: ") + p.FolioActual + u' ' +
                                                  polizas::TextoSinSaltos(textoGasPol(
                                                      pago[QStringLiteral("DESC_CR")]))),
                              polizas::DocumentoEtapa(Etapa::Pagado, folioPago));
            claveAnterior = folioPago;
            // A row without a payment id still sets the folio key, but it writes no lines.
            if (pagoId < 1)
                continue;
            AgregarLineasEtapa(Etapa::Pagado, participacion, gasto.id, pagoId, compraId);
            // With bank integration and fiscal entries on, each payment also gets its own fiscal
            // entry of type "E", which is ended at once so the next payment opens a new entry.
            if (p.IntegracionBancos && p.PolizasFiscales) {
                p.AbrirPoliza(LineaEncabezado(QStringLiteral("E"), fecha, p.ClaveMoneda,
                                              QStringLiteral("SC: ") + p.FolioActual +
                                                  QStringLiteral(" CR: ") + folioPago + u' ' +
                                                  gasto.descripcionPoliza),
                              polizas::DocumentoPoliza(QStringLiteral("Pago"), folioPago, true));
                AgregarLineasFiscales(QStringLiteral("CR"),
                                      enteroGasPol(pago[QStringLiteral("PROVEEDOR_ID")]), gasto.id,
                                      pagoId, compraId);
                p.AbrirPoliza({});
                claveAnterior.clear();
            }
        }
    }
    p.AbrirPoliza({});
    avanzar("Pagado", hecho);

    // Runs once, after every stage and the paid pass have been written.
    p.CerrarEtapas();
}

// Columns 3 to 7 of kSqlGasPolGastos hold the committed, to-exercise, accrued, exercised and paid
// accounts. Each stage credits the account the previous stage charged: committed charges 3 and
// credits 4, accrued charges 5 and credits 3, exercised charges 6 and credits 5, and paid charges
// 7 and credits 6. When the expense row was not read, the lines carry no budget accounts.
void PolizasGastos::AgregarLineasEtapa(polizas::Etapa etapa, const Decimal &participacion,
                                       int gastoId, int pagoId, int compraId)
{
    // The expense's budget account with the stage's charged and credited accounts.
    polizas::LineaEtapa base;
    if (const Row *gasto = m_gastos.value(gastoId)) {
        int cargo = 3;
        int abono = 4;
        switch (etapa) {
        case polizas::Etapa::Comprometido:
            break;
        case polizas::Etapa::Devengado:
            cargo = 5;
            abono = 3;
            break;
        case polizas::Etapa::EjercidoRecepcion:
        case polizas::Etapa::EjercidoCompra:
            cargo = 6;
            abono = 5;
            break;
        case polizas::Etapa::Pagado:
            cargo = 7;
            abono = 6;
            break;
        }
        base.cuentaId = enteroGasPol(gasto->at(2));
        base.cuentaCargo = textoGasPol(gasto->at(cargo));
        base.cuentaAbono = textoGasPol(gasto->at(abono));
        base.centroCostoId = enteroGasPol(gasto->at(8));
    }
    const bool pagado = etapa == polizas::Etapa::Pagado;
    // Paid lines come from the lines of that one payment on that purchase; the other stages use
    // all of the purchase's lines.
    const QList<const Row *> filas =
        pagado ? m_lineasPago.value({compraId, pagoId}) : m_lineas.value(compraId);
    // Columns of kSqlGasPolLineasPago and kSqlGasPolLineas.
    const int articulo = 3;
    const int importe = 4;
    // The purchase folio is column 2 in kSqlGasPolLineasPago and column 1 in kSqlGasPolLineas.
    // Column 4 is the purchase line's net price in both queries, so a paid line's base is the
    // purchase amount, scaled by the participation.
    const int folio = pagado ? 2 : 1;
    for (const Row *fila : filas) {
        polizas::LineaEtapa linea = base;
        linea.articuloId = enteroGasPol(fila->at(articulo));
        linea.base = decimalGasPol(fila->at(importe));
        // The purchase stands for the order, the receipt and itself in the references.
        const QString folioCompra = folioGasPol(fila->at(folio));
        linea.folioOrden = folioCompra;
        linea.folioRecepcion = folioCompra;
        linea.folioCompra = folioCompra;
        if (pagado)
            linea.folioPago = folioGasPol(fila->at(6));
        m_polizas.EscribirLineaEtapa(etapa, participacion, linea);
    }
}

// Payment entries ("CR") are built by the entry builder from the payment rows it already loaded;
// purchase entries receive copies of the purchase's ordered lines.
void PolizasGastos::AgregarLineasFiscales(const QString &tipo, int proveedorId, int gastoId,
                                          int pagoId, int compraId)
{
    Q_UNUSED(gastoId);
    if (tipo == QStringLiteral("CR")) {
        m_polizas.AgregarLineasFiscalesPago(proveedorId, compraId, pagoId);
        return;
    }
    std::vector<Row> lineas;
    for (const Row *fila : m_lineas.value(compraId))
        lineas.push_back(*fila);
    m_polizas.AgregarLineasFiscalesCompraPropia(proveedorId, compraId, lineas);
}

polizas::ResultadoPolizas GenerarArchivoPolizasGastos(PolizasGastos &generador,
                                                      const QList<GastoPoliza> &gastos,
                                                      const QString &ruta,
                                                      const polizas::AvancePolizas &avance)
{
    // Any earlier run is cleared first, so the file holds only this run's entries.
    polizas::ResultadoPolizas resultado;
    generador.LimpiarPolizas();
    try {
        generador.GenerarPolizasGastos(gastos, avance);
    } catch (const polizas::DetencionPolizas &detencion) {
        // Nothing of a stopped run reaches the file.
        generador.LimpiarPolizas();
        // A stop caused by the progress callback carries an empty message and so adds nothing to
        // the messages.
        if (!detencion.mensaje().isEmpty())
            resultado.mensajes << detencion.mensaje();
        return resultado;
    }
    // When saving fails, the result comes back as GuardarPolizas left it, without the no-purchase
    // note.
    if (!polizas::GuardarPolizas(generador.polizas(), ruta, resultado))
        return resultado;
    if (!generador.SinCompra.isEmpty())
        resultado.mensajes << QStringLiteral("Los gastos autorizados siguientes no provienen de "
                                             "una compra y no se incluyeron en las pólizas: ") +
                                  generador.SinCompra.join(QStringLiteral(", ")) + u'.';
    return resultado;
}

// All queries run on one read-only snapshot, so the expenses, purchases and payments are read as
// they stood at a single moment, whatever other workstations change during the run.
polizas::ResultadoPolizas GenerarArchivoPolizasGastos(Database &database, bool incluirImpuestos,
                                                      const QList<GastoPoliza> &gastos,
                                                      const QString &ruta,
                                                      const polizas::AvancePolizas &avance)
{
    Transaction corrida(database, Transaction::Mode::SnapshotReadOnly);
    corrida.start();
    PolizasGastos generador(corrida);
    generador.polizas().IncluirImpuestos = incluirImpuestos;
    polizas::ResultadoPolizas resultado =
        GenerarArchivoPolizasGastos(generador, gastos, ruta, avance);
    corrida.commit();
    return resultado;
}

} // namespace rq::presupuesto::gastos
