/*
 * Backs the lot dialog of one lot-tracked line. Abrir keeps what the opener passes, reads the lots
 * with stock in the origin warehouse once, and reads the line's assignments. Each post or delete
 * writes QZRQ_DOCTOS_RQ_DET_LOTES at once and then rereads the assignments through leer, so
 * Lotes() mirrors the table. Abrir must run before the rest, because they use the line, article
 * and warehouse it stores. Aceptar checks for repeated lots, each lot's stock against the list
 * read at opening, and the assigned total against the requested units; Cancelar drops the line's
 * assignments after a yes.
 */
#include "purchasing/inventarios/LotesComp.h"

#include "common/host/ServiciosHost.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"
#include "db/Transaction.h"
#include "purchasing/inventarios/GeneracionInventario.h"
#include "purchasing/inventarios/TablasInventario.h"

#include <map>

namespace rq::inventarios {

LotesComp::LotesComp(Transaction &tr)
    : m_tr(tr)
{}

void LotesComp::Abrir(const QString &nombreArticulo, const QString &unidades,
                      const QString &unidad, int articuloId, int doctoRqDetId, int almacenId)
{
    m_tr.ensureStarted();
    m_nombre = nombreArticulo;
    m_unidades = unidades;
    m_unidad = unidad;
    m_articuloId = articuloId;
    m_doctoRqDetId = doctoRqDetId;
    m_almacenId = almacenId;
    // This is a snapshot: Aceptar compares against these rows, so stock that changes after the
    // dialog opens is not seen here.
    m_disponibles = ExistenciasHost(m_tr).LotesDisponibles(articuloId, almacenId);
    leer();
}

void LotesComp::leer()
{
    // Cleared first so a reread replaces the list instead of appending to it; DelRenglon orders by
    // the row id, so an index passed to Borrar matches the row shown.
    m_lotes.clear();
    for (const Row &f : DoctosRqDetLotes(m_tr).DelRenglon(m_doctoRqDetId))
        m_lotes.push_back({f[QStringLiteral("DOCTO_RQ_DET_LOTE_ID")].asInt(),
                           f[QStringLiteral("ART_DISCRETO_ID")].asInt(),
                           f[QStringLiteral("CLAVE_LOTE")].asString(),
                           f[QStringLiteral("UNIDADES")].asDecimal()});
}

int LotesComp::ArticuloDiscretoLote(const QString &clave)
{
    // The key is trimmed as Publicar stores it; a key that names no lot of type 'L' for this
    // article gives 0.
    return ArticulosDiscretos(m_tr).PorClave(m_articuloId, clave.trimmed());
}

LotesComp::Lote LotesComp::Nuevo() const
{
    Lote lote;
    // The opener's text is what is pending; an empty or non-numeric text presets 1 instead.
    if (!Decimal::tryParse(m_unidades.trimmed(), &lote.unidades))
        lote.unidades = Decimal(1);
    return lote;
}

ResultadoReglaCotizacion LotesComp::PublicarTecleado(Lote lote, const QString &unidades)
{
    // A blanked text becomes 0 units, which Publicar refuses with its warning, so clearing a row's
    // units never writes the row.
    if (unidades.trimmed().isEmpty()) {
        lote.unidades = Decimal(0);
    } else {
        // Taken as typed: "1,5", a sign or a sixth decimal are refused, never read as another
        // quantity.
        const NumeroCapturado leidas = leerNumeroCapturado(unidades, kNumUnidades, false,
                                                           QStringLiteral("La cantidad del lote"));
        if (!leidas.valido)
            return ResultadoReglaCotizacion::Rechazo(leidas.mensaje, {},
                                                     cotizaciones::TipoMensaje::Advertencia);
        lote.unidades = leidas.valor;
    }
    return Publicar(std::move(lote));
}

ResultadoReglaCotizacion LotesComp::Publicar(Lote lote)
{
    // A row without a lot says nothing of where its units come from.
    if (lote.clave.trimmed().isEmpty())
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("Es necesario seleccionar el lote."), {},
            cotizaciones::TipoMensaje::Advertencia);
    if (lote.unidades.isZero())
        return ResultadoReglaCotizacion::Rechazo(QStringLiteral("Las unidades están incorrectas."),
                                                 {}, cotizaciones::TipoMensaje::Advertencia);
    // The lot is resolved from the key on every post, replacing any id the caller set; a key that
    // names no lot is still written with 0, and Aceptar then counts that row as short.
    lote.artDiscretoId = ArticuloDiscretoLote(lote.clave);
    DoctosRqDetLotes lotes(m_tr);
    // Id 0 inserts a new row under a fresh catalogue id; any other id updates that row in place,
    // and the reread that follows gives a new row its id.
    if (lote.id == 0)
        lotes.Insertar(NuevoCatalogoId(m_tr), m_doctoRqDetId, lote.artDiscretoId, lote.unidades,
                       lote.clave.trimmed());
    else
        lotes.Actualizar(lote.id, lote.artDiscretoId, lote.unidades, lote.clave.trimmed());
    leer();
    return ResultadoReglaCotizacion::Bien();
}

void LotesComp::Borrar(int indice)
{
    // `at` throws std::out_of_range for an index outside the list before anything is deleted.
    DoctosRqDetLotes(m_tr).Borrar(m_lotes.at(size_t(indice)).id);
    leer();
}

QString LotesComp::PieUnidades() const
{
    // The unrounded units are summed and only the text is rounded: 1.004 + 2.004 shows 3.01.
    Decimal total;
    for (const Lote &l : m_lotes)
        total += l.unidades;
    return formats::groupedNumber(total, 2);
}

QString LotesComp::PieLotes() const
{
    const size_t n = m_lotes.size();
    // Only exactly one takes the singular: 0 gives "0 lotes".
    return QString::number(n) + (n == 1 ? QStringLiteral(" lote") : QStringLiteral(" lotes"));
}

bool LotesComp::Aceptar(const Preguntar &preguntar, QString *aviso)
{
    // Duplicados counts the lots that appear on more than one row; two rows whose keys name no lot
    // both hold 0 and also count as repeated.
    if (DoctosRqDetLotes(m_tr).Duplicados(m_doctoRqDetId) > 0) {
        *aviso = QStringLiteral("Existen lotes duplicados.");
        return false;
    }
    // Each lot against its stock; a lot the list of lots with stock does not hold (exhausted,
    // or a key that names no lot) has none, so any units of it are short.
    std::map<int, Decimal> existencias;
    for (const Row &d : m_disponibles)
        existencias[d[QStringLiteral("ART_DISCRETO_ID")].asInt()] =
            d[QStringLiteral("EXISTENCIA")].asDecimal();
    bool cortos = false;
    for (const Lote &l : m_lotes) {
        const auto e = existencias.find(l.artDiscretoId);
        // Repeated lots were refused above, so comparing each row alone amounts to comparing each
        // lot's total with its stock.
        if (l.artDiscretoId == 0 || e == existencias.end() || l.unidades > e->second)
            cortos = true;
    }
    // Short stock only asks; after a yes the units are still checked below.
    if (cortos && !preguntar(QStringLiteral("Uno o varios lotes no tienen suficiente "
                                            "existencia.\r¿Desea aún así registrar la salida?")))
        return false;

    // Requested and assigned are compared to the cent (rounded half away from zero), as the
    // host's ROUND_PROD(1, units, 0.01) gives them.
    Decimal pedidas;
    // Example: requested "10.004" gives 10.00, while lots of 6.005 and 4 give 10.005, rounded to
    // 10.01, so the assignment is refused as too much.
    if (!Decimal::tryParse(m_unidades.trimmed(), &pedidas))
        pedidas = Decimal(0);
    pedidas = pedidas.rounded(2);
    Decimal asignadas;
    for (const Lote &l : m_lotes)
        asignadas += l.unidades;
    asignadas = asignadas.rounded(2);
    if (pedidas < asignadas) {
        *aviso = QStringLiteral("Las unidades estan incorrectas.");
        return false;
    }
    // Fewer units assigned than requested (10 asked, 6 assigned) only asks; the answer decides
    // whether the dialog closes.
    if (pedidas > asignadas)
        return preguntar(QStringLiteral("Las unidades no se han lotificado en su totalidad.\r"
                                        "¿Dejar el resto de las unidades pendientes de "
                                        "lotificar?"));
    return true;
}

bool LotesComp::Cancelar(const Preguntar &preguntar)
{
    // With no rows there is nothing to drop, so the dialog closes without asking.
    if (m_lotes.empty())
        return true;
    if (!preguntar(QStringLiteral("Desea eliminar los lotes capturados")))
        return false;
    // Every assignment of the line is deleted, including those posted before this dialog was
    // opened, and the reread empties the list.
    DoctosRqDetLotes(m_tr).BorrarDelRenglon(m_doctoRqDetId);
    leer();
    return true;
}

} // namespace rq::inventarios
