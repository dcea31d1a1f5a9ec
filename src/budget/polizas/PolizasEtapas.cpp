/*
 * Builds the budget-stage accounting entries for a date range. GenerarPolizasPresupuesto reads the
 * rows it needs once into m_lectura, indexes the stage line rows in m_indices and walks the stages
 * in order. Consecutive document rows sharing a key folio form one entry; AgregarLineasEtapa finds
 * that entry's lines through the index and EscribirLineaEtapa writes them as charge/credit pairs
 * to the stage buffer. Every request must pass VerificarAutorizacion. With fiscal entries on, the
 * purchases of each finished group get their own entries right after it, and so do the payments
 * when bank integration is on. Error messages quote FolioActual, which the fiscal code also moves,
 * and CerrarEtapas appends the stage buffers to mCompleto last.
 */
#include "budget/polizas/PolizasContables.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QSet>

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

// Looks each request up once per run and keeps the verdict, false included, in m_autorizadas, so a
// refused request throws again on every row that names it. FolioActual must already hold the
// request's folio, since the message quotes it.
void PolizasContables::VerificarAutorizacion(int cotizacionId)
{
    if (!m_autorizadas.contains(cotizacionId)) {
        Query q(m_tr, kSqlPolAutorizacion);
        q.bind(QStringLiteral("DOCTO_RQ_ID"), cotizacionId);
        q.execute();
        // With DETALLES 3 and TOTAL 3 the request passes; 2 of 3 fails, and so does 0 of 0, which
        // is also what a missing row gives.
        const int detalles = q.eof() ? 0 : enteroPol(q.field(QStringLiteral("DETALLES")));
        const int total = q.eof() ? 0 : enteroPol(q.field(QStringLiteral("TOTAL")));
        // A request without any authorised line has not passed the budget control either.
        m_autorizadas.insert(cotizacionId, detalles > 0 && detalles == total);
    }
    if (!m_autorizadas.value(cotizacionId))
        throw DetencionPolizas(
            QStringLiteral("No es posible generar la póliza de la cotización ") + FolioActual +
            u'.' + u'\r' +
            QStringLiteral("Se requiere que todos los registros de la pantalla “Control "
                           "Presupuestal” estén autorizados."));
}

// Builds the lookup key from only the ids the stage's line rows carry, then writes every indexed
// row matching it; ids not set here keep whatever ClaveFilasPol starts with.
void PolizasContables::AgregarLineasEtapa(Etapa etapa, const Decimal &participacion,
                                          const IdsDocumento &ids)
{
    // The ids that lead the stage's amount rows (ColumnaLinea).
    ClaveFilasPol clave;
    clave.ids[ColCotizacion] = ids.cotizacionId;
    if (etapa != Etapa::Comprometido)
        clave.ids[ColOrden] = ids.ordenId;
    if (etapa == Etapa::EjercidoRecepcion)
        clave.ids[ColRecepcion] = ids.recepcionId;
    // The purchase and payment stages leave the receipt out of the key, so two receipts of one
    // purchase reach the same rows; the caller's llamadas set keeps them from being written twice.
    if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado)
        clave.ids[ColCompra] = ids.compraId;
    if (etapa == Etapa::Pagado)
        clave.ids[ColPago] = ids.pagoId;
    // The stage's numeric value selects both the row vector and its index, which
    // GenerarPolizasPresupuesto builds position by position over m_lectura.lineas; the returned
    // positions index that same vector.
    const size_t indice = static_cast<size_t>(etapa);
    const std::vector<Row> &filas = m_lectura.lineas[indice];
    for (size_t i : filasDePol(m_indices->lineas[indice], clave)) {
        const Row &fila = filas[i];
        LineaEtapa linea;
        linea.cuentaId = enteroPol(fila.at(ColCuentaId));
        linea.cuentaCargo = textoPol(fila.at(ColCuentaCargo));
        linea.cuentaAbono = textoPol(fila.at(ColCuentaAbono));
        linea.centroCostoId = enteroPol(fila.at(ColCentroCosto));
        linea.articuloId = enteroPol(fila.at(ColArticulo));
        linea.base = decimalPol(fila.at(ColImporte));
        linea.folioOrden = folioPol(fila.at(ColFolioOrden));
        linea.folioRecepcion = folioPol(fila.at(ColFolioRecepcion));
        linea.folioCompra = folioPol(fila.at(ColFolioCompra));
        linea.folioPago = folioPol(fila.at(ColFolioPago));
        EscribirLineaEtapa(etapa, participacion, linea);
    }
}

// Works out one amount and writes it twice, as charge and as credit with the same rounded value
// and references, so each pair balances on its own.
void PolizasContables::EscribirLineaEtapa(Etapa etapa, const Decimal &participacion,
                                          const LineaEtapa &linea)
{
    Decimal base = linea.base;
    if (IncluirImpuestos)
        base = PrecioConImpuesto(linea.articuloId, base);
    // Only the payment stage is scaled, by the payment's percentage share of the purchase: base
    // 1000 with participación 25 gives (1000 × 25) / 100 = 250, kept at ten decimals before the
    // two-decimal rounding.
    const Decimal importe = etapa == Etapa::Pagado ? (base * participacion).divided(100, 10) : base;
    const Decimal redondeado = importe.rounded(2);
    // Amounts that round to zero or below are dropped before any account check, so a line worth
    // 0.004 never stops the run for a missing account.
    if (redondeado <= Decimal())
        return;
    const QString &cuentaCargo = linea.cuentaCargo;
    const QString &cuentaAbono = linea.cuentaAbono;
    // DeptoActual is shared state set here so that it holds this line's department when both
    // EscribirDetalle calls run.
    DeptoActual = ClaveDeptoCentroCosto(linea.centroCostoId);
    if (linea.cuentaId == 0)
        throw DetencionPolizas(QStringLiteral("No se han asignado cuentas para la cotización: ") +
                               FolioActual + u'.' + u'\r' + kMensajeProcesoCancela);
    // The committed stage names its two events; the later stages name theirs the same way.
    static const QString eventosCargo[] = {QStringLiteral("comprometido"),
                                           QStringLiteral("devengado"), QStringLiteral("ejercido"),
                                           QStringLiteral("ejercido"), QStringLiteral("pagado")};
    // Indexed by stage like eventosCargo: the committed stage credits "por ejercer", and each
    // later stage credits an event an earlier stage charged, both ejercido stages crediting
    // devengado.
    static const QString eventosAbono[] = {
        QStringLiteral("por ejercer"), QStringLiteral("comprometido"), QStringLiteral("devengado"),
        QStringLiteral("devengado"), QStringLiteral("ejercido")};
    const int indice = static_cast<int>(etapa);
    if (cuentaCargo.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el evento ") +
                               eventosCargo[indice] + u'.' + u'\r' + cotizacionPol(FolioActual) +
                               kMensajeProcesoCancela);
    if (cuentaAbono.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el evento ") +
                               eventosAbono[indice] + u'.' + u'\r' + cotizacionPol(FolioActual) +
                               kMensajeProcesoCancela);
    // The references list the folios from the request down to the stage's own document, and propio
    // ends as that last folio; when it is empty the whole text is dropped. A payment with folios
    // SC 7, OC 8, RM 9, CM 10 and CR 11 gives SC:7,OC:8,RM:9,CM:10,CR:11, while the committed
    // stage never has references.
    QString referencias;
    QString propio;
    if (etapa != Etapa::Comprometido) {
        referencias =
            QStringLiteral("SC:") + FolioActual + QStringLiteral(",OC:") + linea.folioOrden;
        propio = linea.folioOrden;
        // Every stage after Devengado adds RM, so the purchase stage lists the receipt folio too.
        if (etapa != Etapa::Devengado) {
            referencias += QStringLiteral(",RM:") + linea.folioRecepcion;
            propio = linea.folioRecepcion;
        }
        if (etapa == Etapa::EjercidoCompra || etapa == Etapa::Pagado) {
            referencias += QStringLiteral(",CM:") + linea.folioCompra;
            propio = linea.folioCompra;
        }
        if (etapa == Etapa::Pagado) {
            referencias += QStringLiteral(",CR:") + linea.folioPago;
            propio = linea.folioPago;
        }
        if (propio.isEmpty())
            referencias.clear();
    }
    const int buffer = BufferEtapa(etapa);
    EscribirDetalle(buffer, cuentaCargo, DeptoActual, kCargo, redondeado, FolioActual, referencias);
    EscribirDetalle(buffer, cuentaAbono, DeptoActual, kAbono, redondeado, FolioActual, referencias);
}

// Each call restarts Contador, rereads configuration and data, and rebuilds the indexes, so
// m_lectura and m_indices always belong to the latest call.
void PolizasContables::GenerarPolizasPresupuesto(const QDate &inicio, const QDate &fin,
                                                 const AvancePolizas &avance)
{
    Contador = 0;
    LeerConfiguracion();
    // Everything the entries take is read first, a few statements over the range.
    m_lectura = LeerPolizas(m_tr, inicio, fin, CambiarMomentos.isEmpty(), PolizasFiscales,
                            PolizasFiscales && IntegracionBancos, avance);
    // The indexes hold positions into m_lectura's row vectors, so they are rebuilt right after
    // each read; AgregarLineasEtapa and AgregarLineasFiscalesCompra look rows up in those same
    // vectors with them.
    for (size_t etapa = 0; etapa < m_lectura.lineas.size(); ++etapa)
        m_indices->lineas[etapa] = indexarPol(m_lectura.lineas[etapa], 5, ColOrdenLinea);
    m_indices->fiscalesPorOrden = indexarPol(m_lectura.fiscalesPorOrden, 4);
    m_indices->fiscalesPorRecepcion = indexarPol(m_lectura.fiscalesPorRecepcion, 4);
    CargarAutorizaciones(m_lectura.autorizaciones);
    CargarCentros(m_lectura.centros);
    CargarTotales(m_lectura.totales);
    {
        // Purchase ids come from the purchase-stage documents and are passed only with fiscal
        // entries on. Payment ids also need bank integration; otherwise an empty list goes.
        QList<int> compras;
        for (const Row &fila : m_lectura.documentos[static_cast<size_t>(Etapa::EjercidoCompra)])
            compras << enteroPol(fila[QStringLiteral("COMPRA_ID")]);
        CargarImpuestosCompra(m_lectura.impuestosCompra, PolizasFiscales ? compras : QList<int>());
        QList<int> pagos;
        if (PolizasFiscales && IntegracionBancos)
            for (const Row &fila : m_lectura.documentos[static_cast<size_t>(Etapa::Pagado)])
                pagos << enteroPol(fila[QStringLiteral("CREDITO_ID")]);
        CargarPagos(m_lectura.filasPago, m_lectura.impuestosPago, pagos);
    }
    // One entry per stage in running order. It names the document columns holding the stage's key
    // folio, header date and description, plus its progress label.
    struct PasoEtapa
    {
        Etapa etapa;
        const char *clave;       // key folio
        const char *fecha;       // header date
        const char *descripcion; // header description
        const char *nombre;      // progress text
    };
    const PasoEtapa pasos[] = {
        {Etapa::Comprometido, "FOLIO_SC", "FECHA_SC", "DESC_SC", "Comprometido"},
        {Etapa::Devengado, "FOLIO_OC", "FECHA_OC", "DESC_OC", "Devengado"},
        {Etapa::EjercidoRecepcion, "FOLIO_R", "FECHA_R", "DESC_R", "Ejercido (recepciones)"},
        {Etapa::EjercidoCompra, "FOLIO_C", "FECHA_C", "DESC_C", "Ejercido (compras)"},
        {Etapa::Pagado, "FOLIO_CR", "FECHA_CR", "DESC_CR", "Pagado"},
    };
    for (const PasoEtapa &paso : pasos) {
        // With CambiarMomentos set the Devengado stage is skipped entirely, progress calls
        // included.
        if (paso.etapa == Etapa::Devengado && !CambiarMomentos.isEmpty())
            continue;
        const std::vector<Row> &filas = m_lectura.documentos[static_cast<size_t>(paso.etapa)];
        const QString nombre = QString::fromUtf8(paso.nombre);

        // The rows of one key folio form one entry; a purchase's or a payment's fiscal entry
        // follows its budget-stage entry once, however many requests reached it.
        QString claveAnterior;
        bool hayGrupo = false;
        QList<const Row *> grupo;
        QSet<QString> llamadas;
        // Writes the fiscal entries of the group just finished, only with PolizasFiscales on. The
        // purchase stage gets one entry per distinct purchase, and the payment stage one per
        // distinct payment when IntegracionBancos is on. It runs before the next group's entry
        // opens, so each fiscal entry follows its budget entry.
        auto cerrarGrupo = [&] {
            if (!hayGrupo || !PolizasFiscales)
                return;
            if (paso.etapa == Etapa::EjercidoCompra) {
                // Purchases keep their first-seen order. Each one's origins are the distinct
                // request/order/receipt triples among its rows, and its first row supplies the
                // header date, description and folio.
                QList<int> compras;
                for (const Row *f : grupo)
                    if (!compras.contains(enteroPol((*f)[QStringLiteral("COMPRA_ID")])))
                        compras << enteroPol((*f)[QStringLiteral("COMPRA_ID")]);
                for (int compra : compras) {
                    QList<OrigenCompra> origenes;
                    const Row *primera = nullptr;
                    for (const Row *f : grupo) {
                        if (enteroPol((*f)[QStringLiteral("COMPRA_ID")]) != compra)
                            continue;
                        if (!primera)
                            primera = f;
                        const OrigenCompra origen{
                            enteroPol((*f)[QStringLiteral("DOCTO_RQ_ID")]),
                            folioPol((*f)[QStringLiteral("FOLIO_SC")]),
                            enteroPol((*f)[QStringLiteral("ORDEN_COMPRA_ID")]),
                            enteroPol((*f)[QStringLiteral("RECEPCION_ID")])};
                        // The folio is not compared: rows with the same three ids count once and
                        // keep the first row's folio.
                        bool repetido = false;
                        for (const OrigenCompra &o : origenes)
                            repetido = repetido || (o.cotizacionId == origen.cotizacionId &&
                                                    o.ordenId == origen.ordenId &&
                                                    o.recepcionId == origen.recepcionId);
                        if (!repetido)
                            origenes << origen;
                    }
                    const QString folioCompra = folioPol((*primera)[QStringLiteral("FOLIO_C")]);
                    AbrirPoliza(LineaEncabezado(
                                    TipoPoliza, (*primera)[QStringLiteral("FECHA_C")].asDate(),
                                    ClaveMoneda,
                                    TextoSinSaltos(textoPol((*primera)[QStringLiteral("DESC_C")])) +
                                        QStringLiteral(" CM: ") + folioCompra),
                                DocumentoPoliza(QStringLiteral("Compra"), folioCompra, true));
                    AgregarLineasFiscalesCompra(
                        enteroPol((*primera)[QStringLiteral("PROVEEDOR_ID")]), compra, origenes);
                    AbrirPoliza({});
                }
            } else if (paso.etapa == Etapa::Pagado && IntegracionBancos) {
                // Payments are also taken once each, in first-seen order. The header uses type "E"
                // instead of TipoPoliza, and FolioActual moves to the payment's request so that
                // its errors name it.
                QList<int> pagos;
                for (const Row *f : grupo) {
                    const int pago = enteroPol((*f)[QStringLiteral("CREDITO_ID")]);
                    if (pagos.contains(pago))
                        continue;
                    pagos << pago;
                    FolioActual = folioPol((*f)[QStringLiteral("FOLIO_SC")]);
                    const QString folioPago = folioPol((*f)[QStringLiteral("FOLIO_CR")]);
                    AbrirPoliza(
                        LineaEncabezado(QStringLiteral("E"),
                                        (*f)[QStringLiteral("FECHA_CR")].asDate(), ClaveMoneda,
                                        QStringLiteral("SC: ") + FolioActual +
                                            QStringLiteral(" CR: ") + folioPago + u' ' +
                                            textoPol((*f)[QStringLiteral("DESCRIPCION_POLIZA")])),
                        DocumentoPoliza(QStringLiteral("Pago"), folioPago, true));
                    AgregarLineasFiscalesPago(enteroPol((*f)[QStringLiteral("PROVEEDOR_ID")]),
                                              enteroPol((*f)[QStringLiteral("COMPRA_ID")]), pago);
                    AbrirPoliza({});
                }
            }
        };

        int hecho = 0;
        for (const Row &fila : filas) {
            // The callback gets the count done before this row; returning false stops the run with
            // a DetencionPolizas carrying empty text.
            if (avance && !avance(nombre, hecho, static_cast<int>(filas.size())))
                throw DetencionPolizas(QString());
            ++hecho;
            IdsDocumento ids;
            ids.cotizacionId = enteroPol(fila[QStringLiteral("DOCTO_RQ_ID")]);
            if (paso.etapa != Etapa::Comprometido)
                ids.ordenId = enteroPol(fila[QStringLiteral("ORDEN_COMPRA_ID")]);
            if (paso.etapa == Etapa::EjercidoRecepcion || paso.etapa == Etapa::EjercidoCompra ||
                paso.etapa == Etapa::Pagado)
                ids.recepcionId = enteroPol(fila[QStringLiteral("RECEPCION_ID")]);
            if (paso.etapa == Etapa::EjercidoCompra || paso.etapa == Etapa::Pagado)
                ids.compraId = enteroPol(fila[QStringLiteral("COMPRA_ID")]);
            if (paso.etapa == Etapa::Pagado)
                ids.pagoId = enteroPol(fila[QStringLiteral("CREDITO_ID")]);
            const QString folioFila = folioPol(fila[QStringLiteral("FOLIO_SC")]);
            FolioActual = folioFila;
            // Checked on every row before the entry opens, so a refused request stops the run even
            // when its rows share an entry with authorised ones.
            VerificarAutorizacion(ids.cotizacionId);

            const QString clave = folioPol(fila[QString::fromLatin1(paso.clave)]);
            // Grouping compares only with the previous row, so rows must arrive sorted by key
            // folio; a folio interrupted by other rows opens a second entry.
            if (!hayGrupo || clave != claveAnterior) {
                cerrarGrupo();
                grupo.clear();
                llamadas.clear();
                hayGrupo = true;
                AbrirPoliza(
                    LineaEncabezado(
                        TipoPoliza, fila[QString::fromLatin1(paso.fecha)].asDate(), ClaveMoneda,
                        QStringLiteral("SC: ") + folioFila + u' ' +
                            TextoSinSaltos(textoPol(fila[QString::fromLatin1(paso.descripcion)]))),
                    DocumentoEtapa(paso.etapa, clave));
            }
            // The group keeps pointers into m_lectura's rows, which stay in place until the next
            // read.
            grupo << &fila;
            // Closing the previous group's fiscal entries moved the current folio.
            FolioActual = folioFila;

            // Only payment rows carry a share: their IMPORTE as a percentage of the purchase's
            // total to pay. The other stages pass Decimal(), which EscribirLineaEtapa ignores for
            // them.
            const Decimal participacion =
                paso.etapa == Etapa::Pagado
                    ? ParticipacionPago(ids.compraId, decimalPol(fila[QStringLiteral("IMPORTE")]))
                    : Decimal();
            // The purchase and payment line queries do not look at the receipt: a purchase
            // reached through two receipts of one order is booked once.
            const QString llamada =
                QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(ids.cotizacionId)
                    .arg(ids.ordenId)
                    .arg(paso.etapa == Etapa::EjercidoRecepcion ? ids.recepcionId : 0)
                    .arg(ids.compraId)
                    .arg(ids.pagoId) +
                u'/' + participacion.toString();
            // The set is cleared with each new group, so the same call in two entries writes in
            // both. Within one entry, receipts 5 and 6 of one purchase both give a text with
            // receipt 0, and only the first row writes lines.
            if (!llamadas.contains(llamada)) {
                llamadas.insert(llamada);
                AgregarLineasEtapa(paso.etapa, participacion, ids);
            }
            claveAnterior = clave;
        }
        // The stage's last group has no later key change, so it is closed here, and the final
        // progress call reports every row done.
        cerrarGrupo();
        AbrirPoliza({});
        if (avance && !avance(nombre, hecho, static_cast<int>(filas.size())))
            throw DetencionPolizas(QString());
    }
    CerrarEtapas();
}

// Appends every buffer in mPresup to mCompleto in mPresup's order and empties it, so a later call
// adds only lines written since.
void PolizasContables::CerrarEtapas()
{
    for (QStringList &buffer : mPresup) {
        mCompleto << buffer;
        buffer.clear();
    }
}

} // namespace rq::presupuesto::polizas
