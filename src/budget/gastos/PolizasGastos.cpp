#include "budget/gastos/PolizasGastos.h"

#include "budget/gastos/TablasGastos.h"
#include "budget/polizas/ArchivoPolizas.h"
#include "common/tablas/TablaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::gastos {

namespace {

// The purchase a charge came from (the first one, when several are linked). The charge is
// the one of the expense's supplier: another supplier's charge may carry the same folio and
// concept.
const QString kSqlGasPolCompra = QStringLiteral(
    "SELECT C.DOCTO_CM_ID, C.FOLIO, C.FECHA, C.DESCRIPCION, C.PROVEEDOR_ID "
    "FROM DOCTOS_CP A "
    "INNER JOIN DOCTOS_ENTRE_SIS B ON (B.DOCTO_DEST_ID = A.DOCTO_CP_ID AND B.TIPO_DOCTO = 'C') "
    "INNER JOIN DOCTOS_CM C ON (C.DOCTO_CM_ID = B.DOCTO_FTE_ID) "
    "WHERE A.FOLIO = :FOLIO "
    "AND A.CONCEPTO_CP_ID = :CONCEPTO_CP_ID "
    "AND A.PROVEEDOR_ID = :PROVEEDOR_ID "
    "ORDER BY C.DOCTO_CM_ID");

// The payments applied to the expense's charge (of its supplier), by folio.
const QString kSqlGasPolPagos = QStringLiteral(
    "SELECT A.FOLIO FOLIO_CR,B.IMPORTE+B.IMPUESTO IMPORTE,D.FOLIO FOLIO_CM,A.FECHA FECHA_CR,"
    "A.DESCRIPCION DESC_CR "
    ",D.DOCTO_CM_ID COMPRA_ID,A.DOCTO_CP_ID CREDITO_ID,A.CONCEPTO_CP_ID,D.PROVEEDOR_ID, D.FOLIO, "
    "K.TIPO_POLIZA,K.DESCRIPCION_POLIZA "
    "FROM DOCTOS_CP A "
    "INNER JOIN IMPORTES_DOCTOS_CP B ON ( A.DOCTO_CP_ID = B.DOCTO_CP_ID ) "
    "INNER JOIN DOCTOS_ENTRE_SIS C ON ( (B.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID) ) "
    "INNER JOIN DOCTOS_CM D ON ((D.DOCTO_CM_ID = C.DOCTO_FTE_ID) AND (D.TIPO_DOCTO = 'C')) "
    "INNER JOIN CONCEPTOS_CP K ON ( K.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID ) "
    "INNER JOIN DOCTOS_CP X ON (X.DOCTO_CP_ID = B.DOCTO_CP_ACR_ID AND X.FOLIO = :FOLIO AND "
    "X.CONCEPTO_CP_ID = :CONCEPTO_CP_ID AND X.PROVEEDOR_ID = :PROVEEDOR_ID) "
    "WHERE A.NATURALEZA_CONCEPTO = 'R' AND A.CANCELADO = 'N' "
    "GROUP BY A.FOLIO,B.IMPORTE+B.IMPUESTO,D.FOLIO,A.FECHA,A.DESCRIPCION "
    ",D.DOCTO_CM_ID,A.DOCTO_CP_ID,A.CONCEPTO_CP_ID,D.PROVEEDOR_ID, "
    "K.TIPO_POLIZA,K.DESCRIPCION_POLIZA "
    "ORDER BY A.FOLIO ");

// The expense's budget account with the stage's charged (CUENTA_C) and credited (CUENTA_A)
// accounts; both null when the pair has no stage accounts.
QString consultaCuentasGasPol(polizas::Etapa etapa)
{
    QString par;
    switch (etapa) {
    case polizas::Etapa::Comprometido:
        par = QStringLiteral("B.CTA_COMPROMETIDO CUENTA_C, B.CTA_POREJERCER CUENTA_A");
        break;
    case polizas::Etapa::Devengado:
        par = QStringLiteral("B.CTA_DEVENGADO CUENTA_C, B.CTA_COMPROMETIDO CUENTA_A");
        break;
    case polizas::Etapa::EjercidoRecepcion:
    case polizas::Etapa::EjercidoCompra:
        par = QStringLiteral("B.CTA_EJERCIDO CUENTA_C, B.CTA_DEVENGADO CUENTA_A");
        break;
    case polizas::Etapa::Pagado:
        par = QStringLiteral("B.CTA_PAGADO CUENTA_C, B.CTA_EJERCIDO CUENTA_A");
        break;
    }
    return QStringLiteral("SELECT A.CUENTA_ID, ") + par +
           QStringLiteral(", B.CENTRO_COSTO_ID "
                          "FROM QZRQ_CARGOS_ADICIONALES A "
                          "LEFT JOIN QZRQ_CUENTAS_CO_AFEC B ON (B.CUENTA_ID = A.CUENTA_ID AND "
                          "B.CENTRO_COSTO_ID = A.CENTRO_COSTO_ID) "
                          "WHERE A.CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID");
}

// The purchase's lines as one payment reaches them.
const QString kSqlGasPolLineasPago = QStringLiteral(
    "SELECT A.FOLIO FOLIO_C, A.MONEDA_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO IMPORTE_CM, "
    "D.IMPORTE+D.IMPUESTO IMPORTE, E.FOLIO FOLIO_CR FROM DOCTOS_CM A INNER JOIN DOCTOS_CM_DET B "
    "ON (B.DOCTO_CM_ID = A.DOCTO_CM_ID) INNER JOIN DOCTOS_ENTRE_SIS C ON ((C.DOCTO_FTE_ID = "
    "A.DOCTO_CM_ID) AND (C.TIPO_DOCTO='C') AND (C.CLAVE_SIS_DEST='CP')) INNER JOIN "
    "IMPORTES_DOCTOS_CP D ON ((D.DOCTO_CP_ACR_ID = C.DOCTO_DEST_ID) AND (D.TIPO_IMPTE = 'R')) "
    "INNER JOIN DOCTOS_CP E ON (E.DOCTO_CP_ID = D.DOCTO_CP_ID AND E.DOCTO_CP_ID = :DOCTO_CP_ID) "
    "WHERE A.DOCTO_CM_ID = :DOCTO_CM_ID AND ((B.PRECIO_TOTAL_NETO > 0) OR ((D.IMPORTE+D.IMPUESTO) "
    "> 0)) ORDER BY B.POSICION");

// The purchase's own lines, for the committed, accrued and exercised stages.
const QString kSqlGasPolLineasCompra = QStringLiteral(
    "SELECT A.FOLIO FOLIO_C, A.ALMACEN_ID, A.MONEDA_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO "
    "IMPORTE FROM DOCTOS_CM A INNER JOIN DOCTOS_CM_DET B ON (B.DOCTO_CM_ID = A.DOCTO_CM_ID) "
    "WHERE A.DOCTO_CM_ID = :DOCTO_CM_ID AND (B.PRECIO_TOTAL_NETO > 0) ORDER BY B.POSICION");

// ... and for its fiscal purchase entry.
const QString kSqlGasPolFiscalCompra = QStringLiteral(
    "SELECT A.FOLIO, A.ALMACEN_ID, A.MONEDA_ID, B.ARTICULO_ID, B.PRECIO_TOTAL_NETO IMPORTE FROM "
    "DOCTOS_CM A INNER JOIN DOCTOS_CM_DET B ON (B.DOCTO_CM_ID = A.DOCTO_CM_ID) WHERE "
    "A.DOCTO_CM_ID = :DOCTO_CM_ID AND B.PRECIO_TOTAL_NETO > 0 ORDER BY B.POSICION");

// Folios are fixed-width columns: the file carries them without the padding.
QString sinRellenoGasPol(QString texto)
{
    while (!texto.isEmpty() && texto.back() == u' ')
        texto.chop(1);
    return texto;
}

QString folioGasPol(const Value &valor)
{
    return sinRellenoGasPol(valor.isNull() ? QString() : valor.asString());
}

QString textoGasPol(const Value &valor)
{
    return valor.isNull() ? QString() : valor.asString();
}

int enteroGasPol(const Value &valor)
{
    return valor.isNull() ? 0 : valor.asInt();
}

// An expense's budget-stage entries are keyed by its purchase.
QString documentoGasPol(polizas::Etapa etapa, const QString &folioCompra)
{
    switch (etapa) {
    case polizas::Etapa::Comprometido:
        return QStringLiteral("Compra ") + folioCompra + QStringLiteral(" (comprometido)");
    case polizas::Etapa::Devengado:
        return QStringLiteral("Compra ") + folioCompra + QStringLiteral(" (devengado)");
    default:
        return polizas::DocumentoEtapa(etapa, folioCompra);
    }
}

} // namespace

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

PolizasGastos::PolizasGastos(Transaction &transaction)
    : m_tr(transaction)
    , m_polizas(transaction)
{}

void PolizasGastos::LimpiarPolizas()
{
    m_polizas.LimpiarPolizas();
    m_compras.clear();
    SinCompra.clear();
}

PolizasGastos::CompraGasto PolizasGastos::CompraDelGasto(const GastoPoliza &gasto)
{
    const auto guardada = m_compras.constFind(gasto.id);
    if (guardada != m_compras.constEnd())
        return guardada.value();
    Query q(m_tr, kSqlGasPolCompra);
    q.bind(QStringLiteral("FOLIO"), gasto.folio);
    q.bind(QStringLiteral("CONCEPTO_CP_ID"), gasto.conceptoCpId);
    q.bind(QStringLiteral("PROVEEDOR_ID"), gasto.proveedorId);
    q.execute();
    CompraGasto compra;
    if (!q.eof()) {
        compra.id = enteroGasPol(q.field(QStringLiteral("DOCTO_CM_ID")));
        compra.folio = folioGasPol(q.field(QStringLiteral("FOLIO")));
        compra.fecha = q.field(QStringLiteral("FECHA")).asDate();
        compra.descripcion =
            polizas::TextoSinSaltos(textoGasPol(q.field(QStringLiteral("DESCRIPCION"))));
        compra.proveedorId = enteroGasPol(q.field(QStringLiteral("PROVEEDOR_ID")));
    }
    m_compras.insert(gasto.id, compra);
    return compra;
}

void PolizasGastos::GenerarPolizasGastos(const QList<GastoPoliza> &lista,
                                         const polizas::AvancePolizas &avance)
{
    // The list's rows and order, with each one's authorisation as stored now: another
    // workstation may have authorised or unauthorised an expense since the list was read.
    QList<GastoPoliza> gastos = lista;
    CargosAdicionales cargos(m_tr);
    for (GastoPoliza &gasto : gastos)
        gasto.autorizado = cargos.Autorizado(gasto.id);

    using polizas::Etapa;
    using polizas::LineaEncabezado;
    polizas::PolizasContables &p = m_polizas;
    p.Contador = 0;
    SinCompra.clear();
    p.LeerConfiguracion();

    const int total = static_cast<int>(gastos.size());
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
    for (const auto &[etapa, nombre] : etapas) {
        QString claveAnterior;
        int hecho = 0;
        for (const GastoPoliza &gasto : gastos) {
            avanzar(nombre, hecho++);
            if (gasto.autorizado != QStringLiteral("S"))
                continue;
            const CompraGasto compra = CompraDelGasto(gasto);
            if (compra.id < 1) {
                if (etapa == Etapa::Comprometido)
                    SinCompra << sinRellenoGasPol(gasto.folio);
                continue;
            }
            p.FolioActual = compra.folio;
            if (compra.folio != claveAnterior)
                p.AbrirPoliza(LineaEncabezado(p.TipoPoliza, compra.fecha, p.ClaveMoneda,
                                              QStringLiteral("SC: ") + compra.folio + u' ' +
                                                  compra.descripcion),
                              documentoGasPol(etapa, compra.folio));
            claveAnterior = compra.folio;
            AgregarLineasEtapa(etapa, Decimal(), gasto.id, 0, compra.id);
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
        p.AbrirPoliza({});
        avanzar(nombre, hecho);
    }

    // Paid: every payment applied to the charge, each its own entry.
    QString claveAnterior;
    int hecho = 0;
    for (const GastoPoliza &gasto : gastos) {
        avanzar("Pagado", hecho++);
        if (gasto.autorizado != QStringLiteral("S") || CompraDelGasto(gasto).id < 1)
            continue;
        Query pagos(m_tr, kSqlGasPolPagos);
        pagos.bind(QStringLiteral("FOLIO"), gasto.folio);
        pagos.bind(QStringLiteral("CONCEPTO_CP_ID"), gasto.conceptoCpId);
        pagos.bind(QStringLiteral("PROVEEDOR_ID"), gasto.proveedorId);
        for (const Row &pago : pagos.execute().fetchAll()) {
            const int compraId = enteroGasPol(pago[QStringLiteral("COMPRA_ID")]);
            const int pagoId = enteroGasPol(pago[QStringLiteral("CREDITO_ID")]);
            const QString folioPago = folioGasPol(pago[QStringLiteral("FOLIO_CR")]);
            const QDate fecha = pago[QStringLiteral("FECHA_CR")].asDate();
            p.FolioActual = folioGasPol(pago[QStringLiteral("FOLIO_CM")]);
            const Decimal participacion =
                p.ParticipacionPago(compraId, pago[QStringLiteral("IMPORTE")].isNull()
                                                  ? Decimal()
                                                  : pago[QStringLiteral("IMPORTE")].asDecimal());
            if (folioPago != claveAnterior && compraId > 0)
                p.AbrirPoliza(
                    LineaEncabezado(
                        p.TipoPoliza, fecha, p.ClaveMoneda,
                        QStringLiteral("SC: ") + p.FolioActual + u' ' +
                            polizas::TextoSinSaltos(textoGasPol(pago[QStringLiteral("DESC_CR")]))),
                    polizas::DocumentoEtapa(Etapa::Pagado, folioPago));
            claveAnterior = folioPago;
            if (pagoId < 1)
                continue;
            AgregarLineasEtapa(Etapa::Pagado, participacion, gasto.id, pagoId, compraId);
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

    p.CerrarEtapas();
}

void PolizasGastos::AgregarLineasEtapa(polizas::Etapa etapa, const Decimal &participacion,
                                       int gastoId, int pagoId, int compraId)
{
    Query cuentas(m_tr, consultaCuentasGasPol(etapa));
    cuentas.bind(QStringLiteral("CARGO_ADICIONAL_ID"), gastoId);
    cuentas.execute();
    polizas::LineaEtapa base;
    if (!cuentas.eof()) {
        base.cuentaId = enteroGasPol(cuentas.field(QStringLiteral("CUENTA_ID")));
        base.cuentaCargo = textoGasPol(cuentas.field(QStringLiteral("CUENTA_C")));
        base.cuentaAbono = textoGasPol(cuentas.field(QStringLiteral("CUENTA_A")));
        base.centroCostoId = enteroGasPol(cuentas.field(QStringLiteral("CENTRO_COSTO_ID")));
    }
    const bool pagado = etapa == polizas::Etapa::Pagado;
    Query importes(m_tr, pagado ? kSqlGasPolLineasPago : kSqlGasPolLineasCompra);
    importes.bind(QStringLiteral("DOCTO_CM_ID"), compraId);
    if (pagado)
        importes.bind(QStringLiteral("DOCTO_CP_ID"), pagoId);
    for (const Row &fila : importes.execute().fetchAll()) {
        polizas::LineaEtapa linea = base;
        linea.articuloId = enteroGasPol(fila[QStringLiteral("ARTICULO_ID")]);
        const Value importe =
            fila[pagado ? QStringLiteral("IMPORTE_CM") : QStringLiteral("IMPORTE")];
        linea.base = importe.isNull() ? Decimal() : importe.asDecimal();
        // The purchase stands for the order, the receipt and itself in the references.
        const QString folioCompra = folioGasPol(fila[QStringLiteral("FOLIO_C")]);
        linea.folioOrden = folioCompra;
        linea.folioRecepcion = folioCompra;
        linea.folioCompra = folioCompra;
        if (pagado)
            linea.folioPago = folioGasPol(fila[QStringLiteral("FOLIO_CR")]);
        m_polizas.EscribirLineaEtapa(etapa, participacion, linea);
    }
}

void PolizasGastos::AgregarLineasFiscales(const QString &tipo, int proveedorId, int gastoId,
                                          int pagoId, int compraId)
{
    Q_UNUSED(gastoId);
    if (tipo == QStringLiteral("CR")) {
        m_polizas.AgregarLineasFiscalesPago(proveedorId, compraId, pagoId);
        return;
    }
    Query lineas(m_tr, kSqlGasPolFiscalCompra);
    lineas.bind(QStringLiteral("DOCTO_CM_ID"), compraId);
    m_polizas.AgregarLineasFiscalesCompraPropia(proveedorId, compraId, lineas.execute().fetchAll());
}

polizas::ResultadoPolizas GenerarArchivoPolizasGastos(PolizasGastos &generador,
                                                      const QList<GastoPoliza> &gastos,
                                                      const QString &ruta,
                                                      const polizas::AvancePolizas &avance)
{
    polizas::ResultadoPolizas resultado;
    generador.LimpiarPolizas();
    try {
        generador.GenerarPolizasGastos(gastos, avance);
    } catch (const polizas::DetencionPolizas &detencion) {
        // Nothing of a stopped run reaches the file.
        generador.LimpiarPolizas();
        if (!detencion.mensaje().isEmpty())
            resultado.mensajes << detencion.mensaje();
        return resultado;
    }
    if (!polizas::GuardarPolizas(generador.polizas(), ruta, resultado))
        return resultado;
    if (!generador.SinCompra.isEmpty())
        resultado.mensajes << QStringLiteral("Los gastos autorizados siguientes no provienen de "
                                             "una compra y no se incluyeron en las pólizas: ") +
                                  generador.SinCompra.join(QStringLiteral(", ")) + u'.';
    return resultado;
}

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
