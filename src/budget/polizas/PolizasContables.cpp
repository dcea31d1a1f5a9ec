/*
 * Holds the working state of a run: lookup caches that are either filled from rows read set-based
 * (the Cargar methods) or read one key at a time on a miss, and the writing of detail lines into
 * the four stage buffers, each entry's header held back until its first line. EscribirDetalle
 * keeps every written entry's sums of charges and credits, which Descuadradas filters. The caches
 * persist across runs until LimpiarPolizas empties them. LeerConfiguracion reads the run's
 * settings and stops when the journal type or the currency key is missing.
 */
#include "budget/polizas/PolizasContables.h"

#include "budget/polizas/ArchivoPolizas.h"
#include "budget/polizas/ConsultasPolizas.h"
#include "budget/polizas/DetallePolizas.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::polizas {

using namespace detalle;
using namespace consultas;

PolizasContables::PolizasContables(Transaction &transaction)
    : m_tr(transaction)
    , m_indices(std::make_unique<Indices>())
{}

PolizasContables::~PolizasContables() = default;

void PolizasContables::CargarCentros(const std::vector<Row> &filas)
{
    m_deptos.clear();
    for (const Row &fila : filas)
        m_deptos.insert(enteroPol(fila.at(0)), textoPol(fila.at(1)));
    // Once set, ClaveDeptoCentroCosto answers empty for any centre absent from these rows instead
    // of querying it.
    m_centrosCargados = true;
}

void PolizasContables::LeerCentros()
{
    Query q(m_tr, kSqlPolCentros);
    CargarCentros(q.execute().fetchAll());
}

void PolizasContables::CargarTotales(const std::vector<Row> &filas)
{
    // The totals are not cleared first; a repeated purchase id keeps the later row's values.
    for (const Row &fila : filas)
        m_totales.insert(enteroPol(fila.at(0)),
                         Totales{decimalPol(fila.at(1)), decimalPol(fila.at(2))});
}

void PolizasContables::CargarAutorizaciones(const std::vector<Row> &filas)
{
    for (const Row &fila : filas) {
        // DETALLES 3 with TOTAL 3 is authorised; DETALLES 2 with TOTAL 3, or DETALLES 0 with TOTAL
        // 0, is not.
        const int detalles = enteroPol(fila.at(1));
        // A request without any authorised line has not passed the budget control either.
        m_autorizadas.insert(enteroPol(fila.at(0)),
                             detalles > 0 && detalles == enteroPol(fila.at(2)));
    }
}

namespace {

// The rows of `filas` grouped by their first column into `destino`; every id of `ids` gets
// its (maybe empty) list, so it is not read again on its own.
void agruparPol(QHash<int, std::vector<Row>> &destino, const std::vector<Row> &filas,
                const QList<int> &ids)
{
    // Default-inserting an empty list makes the id present, so a lookup by key (FilasPorClave)
    // finds it and runs no statement for it; rows whose id is not in `ids` are grouped as well.
    for (int id : ids)
        destino[id];
    for (const Row &fila : filas)
        destino[enteroPol(fila.at(0))].push_back(fila);
}

} // namespace

void PolizasContables::CargarImpuestosCompra(const std::vector<Row> &filas,
                                             const QList<int> &compras)
{
    agruparPol(m_impuestosCompra, filas, compras);
}

void PolizasContables::CargarPagos(const std::vector<Row> &filas, const std::vector<Row> &impuestos,
                                   const QList<int> &pagos)
{
    agruparPol(m_filasPago, filas, pagos);
    agruparPol(m_impuestosPago, impuestos, pagos);
}

const std::vector<Row> &PolizasContables::FilasPorClave(QHash<int, std::vector<Row>> &cache,
                                                        int clave, const QString &sql,
                                                        const QString &parametro)
{
    auto encontrada = cache.find(clave);
    // On a miss the rows are read with `parametro` bound to `clave` and cached even when empty, so
    // each key is read at most once until the cache is cleared.
    if (encontrada == cache.end()) {
        Query q(m_tr, sql);
        q.bind(parametro, clave);
        encontrada = cache.insert(clave, q.execute().fetchAll());
    }
    return encontrada.value();
}

void PolizasContables::LimpiarPolizas()
{
    for (QStringList &buffer : mPresup)
        buffer.clear();
    mCompleto.clear();
    mMovto1.clear();
    mMovimientos.clear();
    m_encabezadoPendiente.clear();
    m_documentoPendiente.clear();
    m_escritas.clear();
    m_autorizadas.clear();
    m_deptos.clear();
    m_centrosCargados = false;
    m_totales.clear();
    m_cuentasCompras.clear();
    m_cuentasCxp.clear();
    m_preferenciaCxp.reset();
    m_preciosConImpuesto.clear();
    m_impuestosCompra.clear();
    m_filasPago.clear();
    m_impuestosPago.clear();
    // The index object is reset in place; its pointer stays valid.
    m_lectura = {};
    *m_indices = {};
    Contador = 0;
    ContadorMovimientos = 0;
}

Decimal PolizasContables::PrecioConImpuesto(int articuloId, const Decimal &importe)
{
    // The same article and amount come back on every stage of a document.
    const QString clave = QString::number(articuloId) + u'/' + importe.toString();
    const auto guardado = m_preciosConImpuesto.constFind(clave);
    if (guardado != m_preciosConImpuesto.constEnd())
        return guardado.value();
    Query q(m_tr, kSqlPolPrecioConImpuesto);
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId);
    q.bind(QStringLiteral("IMPORTE"), importe);
    q.execute();
    // An article with no price row gets a zero Decimal, which is cached like a found price.
    const Decimal precio = q.eof() ? Decimal() : decimalPol(q.field(QStringLiteral("PRECIO")));
    m_preciosConImpuesto.insert(clave, precio);
    return precio;
}

QString PolizasContables::ClaveDeptoCentroCosto(int centroCostoId)
{
    // A run asks for the same few centres for every line.
    const auto encontrado = m_deptos.constFind(centroCostoId);
    if (encontrado != m_deptos.constEnd())
        return encontrado.value();
    // With the centres loaded set-based, a centre not found already has no department; otherwise
    // it is read once and its key, even an empty one, is cached.
    if (m_centrosCargados)
        return {};
    Query q(m_tr, kSqlPolDeptoCentro);
    q.bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId);
    q.execute();
    const QString clave = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CLAVE")));
    m_deptos.insert(centroCostoId, clave);
    return clave;
}

void PolizasContables::AbrirPoliza(const QString &encabezado, const QString &documento)
{
    // A header still pending is replaced, so an entry opened without any line never reaches the
    // file, the counter or the sums.
    m_encabezadoPendiente = encabezado;
    m_documentoPendiente = documento;
}

void PolizasContables::EscribirDetalle(int buffer, const QString &cuenta, const QString &depto,
                                       const QString &lado, const Decimal &importe,
                                       const QString &referencia, const QString &referencias)
{
    QStringList &destino = mPresup.at(static_cast<size_t>(buffer));
    // Only the first line of an entry writes its header, counts it and starts its sums at zero.
    if (!m_encabezadoPendiente.isEmpty()) {
        destino << m_encabezadoPendiente;
        m_encabezadoPendiente.clear();
        ++Contador;
        m_escritas.append({m_documentoPendiente, Decimal(), Decimal()});
    }
    // The sums are of the amounts as the file carries them.
    const Decimal escrito = importe.rounded(2);
    destino << LineaDetalle(cuenta, depto, lado, FormatoImporte(escrito), referencia, referencias);
    // A line written with no header pending adds to the sums of the last entry opened, whatever
    // its buffer; lines written before any entry was opened add to none.
    if (!m_escritas.isEmpty()) {
        PolizaDescuadrada &poliza = m_escritas.last();
        // Any side other than kCargo counts as a credit.
        if (lado == kCargo)
            poliza.cargos = poliza.cargos + escrito;
        else
            poliza.abonos = poliza.abonos + escrito;
    }
}

QList<PolizaDescuadrada> PolizasContables::Descuadradas() const
{
    QList<PolizaDescuadrada> descuadradas;
    for (const PolizaDescuadrada &poliza : m_escritas)
        if (poliza.cargos != poliza.abonos)
            descuadradas << poliza;
    return descuadradas;
}

void PolizasContables::EscribirFiscal(int buffer, const QString &cuenta, const QString &lado,
                                      const Decimal &importe, const QString &concepto)
{
    // The line takes the department key and request folio current when it is written.
    EscribirDetalle(buffer, cuenta, DeptoActual, lado, importe, FolioActual, concepto);
}

void PolizasContables::LeerConfiguracion()
{
    const std::optional<QString> fiscales =
        leerPreferenciaPol(m_tr, QStringLiteral("CREAR_POL_FISCALES"));
    // An unreadable or missing setting, an empty one or "S" turns the fiscal entries on; any other
    // value turns them off.
    PolizasFiscales = !fiscales || fiscales->isEmpty() || *fiscales == QStringLiteral("S");
    TipoPoliza = leerPreferenciaPol(m_tr, QStringLiteral("TIPO_POLIZA")).value_or(QString());
    // An empty or unreadable journal type falls back to the first value of the purchases
    // statement, and the run stops only when both are empty.
    if (TipoPoliza.isEmpty())
        TipoPoliza = primerTexto(m_tr, kSqlPolTipoCompras);
    // Only an exact "S" turns the payables integration on.
    IntegracionBancos = primerTexto(m_tr, kSqlPolIntegracion) == QStringLiteral("S");
    if (TipoPoliza.isEmpty())
        throw DetencionPolizas(
            QStringLiteral("Debe indicar el tipo de póliza para el módulo de Compras."));
    Query q(m_tr, kSqlPolMoneda);
    q.execute();
    // With no currency row, both the name and the key are empty, so the stop names an empty
    // currency.
    const QString nombre = q.eof() ? QString() : textoPol(q.field(QStringLiteral("NOMBRE")));
    ClaveMoneda = q.eof() ? QString() : textoPol(q.field(QStringLiteral("CLAVE")));
    if (ClaveMoneda.isEmpty())
        throw DetencionPolizas(QStringLiteral("Debe indicar clave a la moneda \"") + nombre +
                               QStringLiteral("\"."));
}

QString DocumentoPoliza(const QString &tipo, const QString &folio, bool fiscal)
{
    return tipo + u' ' + folio + (fiscal ? QStringLiteral(" (póliza fiscal)") : QString());
}

QString DocumentoEtapa(Etapa etapa, const QString &folio)
{
    switch (etapa) {
    case Etapa::Comprometido:
        return QStringLiteral("Cotización ") + folio + QStringLiteral(" (comprometido)");
    case Etapa::Devengado:
        return QStringLiteral("Orden ") + folio + QStringLiteral(" (devengado)");
    case Etapa::EjercidoRecepcion:
        return QStringLiteral("Recepción ") + folio + QStringLiteral(" (ejercido)");
    case Etapa::EjercidoCompra:
        return QStringLiteral("Compra ") + folio + QStringLiteral(" (ejercido)");
    case Etapa::Pagado:
        return QStringLiteral("Pago ") + folio + QStringLiteral(" (pagado)");
    }
    // Reached only for a value outside the enumerators; the folio is returned bare.
    return folio;
}

} // namespace rq::presupuesto::polizas
