/*
 * Runs the partial purchase-order dialog: FormShow loads the order series, picks the module's
 * series, reads OC1 and lists the request's lines with their pending, ordered and to-order units.
 * PonerAOrdenar, PonerAOrdenarTecleado and PonerSeleccion edit that in-memory list. Guardar locks
 * the request and writes each row's units to order into the open transaction. DoctoRqId must be
 * set before FormShow, and FormShow must run before any edit or Guardar. Nothing here commits.
 */
#include "purchasing/ordenes/RelCotOCm.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Transaction.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/ordenes/TablasOrden.h"

#include <QDateTime>

#include <set>

namespace rq::ordenes {

RelCotOCm::RelCotOCm(Transaction &tr, Modulo &modulo)
    : m_tr(tr)
    , m_modulo(modulo)
{}

QString RelCotOCm::Serie() const
{
    // No series chosen is -1, set by FormShow when the module's series is not in the list; Guardar
    // refuses that empty answer when the series is visible.
    if (m_serie < 0 || m_serie >= int(m_series.size()))
        return {};
    return m_series[size_t(m_serie)][QStringLiteral("SERIE")].asString().trimmed();
}

void RelCotOCm::FormShow(const QString &tipoFolioOC)
{
    m_tr.ensureStarted();
    m_series = FoliosCompras(m_tr).SeriesOrden();
    m_serie = -1;
    // A typed folio ("M") needs no series, so the series stays hidden and is never checked.
    m_serieVisible = tipoFolioOC != QLatin1String("M");
    m_serieHabilitada = false;
    if (m_serieVisible) {
        const QString serie = FoliosDocumento::SerieOrdenCompra(m_tr).value_or(QString());
        // The loop does not stop at a match, so with repeated series names the last one wins.
        for (size_t i = 0; i < m_series.size(); ++i)
            if (m_series[i][QStringLiteral("SERIE")].asString().trimmed() == serie)
                m_serie = int(i);
        // The series can only be changed with this key, and only when the series is shown.
        m_serieHabilitada =
            m_modulo.TienePermiso(QString::fromLatin1(permisos::kCambiarSerieOrdenCompra)) > 0;
    }
    Aceptado = false;
    // OC1 "S" caps the typed units at the units pending (PonerAOrdenar) and makes Guardar add them
    // to the ordered units.
    ControlarUnidadesOC = LeerPreferencia(m_tr, QStringLiteral("OC1")) == QLatin1String("S");

    m_renglones.clear();
    Query q(m_tr, QStringLiteral("SELECT A.*, B.CONTENIDO_UNIDAD_COMPRA FROM "
                                 "QZRQ_ARTS_XORD(:V_DOCTO_RQ_ID, :V_PROVEEDOR_ID) A "
                                 "LEFT JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "
                                 "ORDER BY A.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), DoctoRqId)
        .bind(QStringLiteral("V_PROVEEDOR_ID"), 0)
        .execute();
    for (; !q.eof(); q.next()) {
        Renglon r;
        r.doctoRqDetId = q.field(QStringLiteral("DOCTO_RQ_DET_ID")).asInt();
        r.articuloId = q.field(QStringLiteral("ARTICULO_ID")).asInt();
        r.proveedorId = q.field(QStringLiteral("PROVEEDOR_ID")).asInt();
        r.clave = q.field(QStringLiteral("CLAVE_ARTICULO")).asString();
        r.descripcion = q.field(QStringLiteral("NOMBRE_ARTICULO")).asString();
        r.unidad = q.field(QStringLiteral("UNIDAD_COMPRA")).asString();
        r.proveedor = q.field(QStringLiteral("NOMBRE_PROVEEDOR")).asString();
        r.porOrdenar = q.field(QStringLiteral("CANTIDAD_X_COT")).asDecimal();
        r.ordenadas = q.field(QStringLiteral("CANTIDAD_COT_DEV")).asDecimal();
        r.aOrdenar = q.field(QStringLiteral("CANTIDAD_A_COT")).asDecimal();
        // The listing's "S" preselects a row, whatever its units.
        r.seleccionado = q.field(QStringLiteral("SELECCIONADO")).asString() == QLatin1String("S");
        m_renglones.push_back(r);
    }
}

ResultadoReglaCotizacion RelCotOCm::PonerAOrdenar(int fila, const Decimal &unidades)
{
    // An out-of-range row or negative units are refused with an empty message.
    if (fila < 0 || fila >= int(m_renglones.size()))
        return ResultadoReglaCotizacion::Rechazo(QString());
    Renglon &r = m_renglones[size_t(fila)];
    if (unidades.isNegative())
        return ResultadoReglaCotizacion::Rechazo(QString());
    if (!cabeEnColumna(unidades, kNumUnidades))
        return ResultadoReglaCotizacion::Rechazo(
            mensajeExcedeColumna(QStringLiteral("las unidades a ordenar"), kNumUnidades));
    // With OC1 "S" and 5 units pending, 6 is refused and 5 is taken; without OC1, 6 is taken.
    if (ControlarUnidadesOC && unidades > r.porOrdenar)
        return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
            "Las unidades a ordenar no pueden ser mayor a las unidades por cotizar."));
    r.aOrdenar = unidades;
    // Typing units selects the row, even with 0 units; Guardar still writes 0 for such a row.
    r.seleccionado = true;
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion RelCotOCm::PonerAOrdenarTecleado(int fila, const QString &texto)
{
    // Taken as typed, or refused with its reason: never read as another quantity.
    const NumeroCapturado unidades = leerUnidadesRequeridas(
        texto, QStringLiteral("Las unidades a ordenar"), nombreDeRenglon(fila));
    if (!unidades.valido)
        return ResultadoReglaCotizacion::Rechazo(unidades.mensaje);
    return PonerAOrdenar(fila, unidades.valor);
}

void RelCotOCm::PonerSeleccion(int fila, bool seleccionado)
{
    if (fila >= 0 && fila < int(m_renglones.size()))
        m_renglones[size_t(fila)].seleccionado = seleccionado;
}

ResultadoReglaCotizacion RelCotOCm::Guardar()
{
    if (m_serieVisible && Serie().isEmpty())
        return ResultadoReglaCotizacion::Rechazo(QStringLiteral("Debe indicar una serie válida."));
    // An empty list is refused before the lock, so nothing is written.
    if (m_renglones.empty())
        return ResultadoReglaCotizacion::Rechazo(QString());

    // Held until the run ends, as the total run holds it.
    DoctosRq(m_tr).Bloquear(DoctoRqId);
    DoctosRqDet lineas(m_tr);
    const QString usuario = m_modulo.usuarioNombre();
    const QDateTime ahora = QDateTime::currentDateTime();
    std::set<int> listadas;
    for (const Renglon &r : m_renglones) {
        listadas.insert(r.doctoRqDetId);
        // A line without supplier gets no order line: its units are not counted as ordered.
        if (!r.seleccionado || r.proveedorId <= 0 || !(r.aOrdenar > Decimal(0))) {
            lineas.PonerPorOrdenarParcial(r.doctoRqDetId, Decimal(0), usuario, ahora);
            continue;
        }
        // With OC1, 3 ordered plus 2 to order writes 5 ordered; without OC1 it writes 0 ordered.
        lineas.PonerPorOrdenarParcial(r.doctoRqDetId, r.aOrdenar,
                                      ControlarUnidadesOC ? r.ordenadas + r.aOrdenar : Decimal(0),
                                      usuario, ahora);
    }
    // Lines the dialog did not list (unauthorised ones, those without article) order nothing
    // in this run, whatever units the listing prepared for them.
    for (const Row &l : lineas.LineasPorOrdenar(DoctoRqId)) {
        const int id = l[QStringLiteral("DOCTO_RQ_DET_ID")].asInt();
        // Only unlisted lines still holding units to order are cleared.
        if (!listadas.count(id) && l[QStringLiteral("CANTIDAD_A_COT")].asDecimal() > Decimal(0))
            lineas.NadaPorOrdenar(DoctoRqId, id);
    }
    // Set only once every row has been written; an early refusal leaves it false.
    Aceptado = true;
    return ResultadoReglaCotizacion::Bien();
}

} // namespace rq::ordenes
