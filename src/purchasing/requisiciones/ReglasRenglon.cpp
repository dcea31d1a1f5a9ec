/*
 * Checks one requisition line in a fixed order and returns the first refusal: a missing article
 * and description, then the figures, then, with an article, its taxes and the required date.
 * Whether an article carries taxes is cached per object, filled one at a time by Revisar or many
 * at once by ConocerImpuestos.
 */
#include "purchasing/requisiciones/ReglasRenglon.h"

#include "db/Decimal.h"

namespace rq {

ReglasRenglon::ReglasRenglon(Transaction &tr)
    : m_articulos(tr)
{}

ReglasRenglon::~ReglasRenglon() = default;

ResultadoRegla ReglasRenglon::Revisar(int articuloId, const QString &descripcion,
                                      const Value &cantidad, const Value &fechaSolicitada)
{
    if (articuloId <= 0 && descripcion.trimmed().isEmpty())
        return ResultadoRegla::Rechazo(kFaltaArticulo);
    // A null date is passed as nullopt, so only a given date is checked against the years
    // documents live in.
    if (const ResultadoRegla cifras = ReglasRequisicion::CifrasRenglon(
            cantidad,
            fechaSolicitada.isNull() ? std::nullopt : std::optional(fechaSolicitada.asDate()));
        !cifras)
        return cifras;
    if (articuloId <= 0)
        return ResultadoRegla::Permitido();
    // On a cache miss the article is read once and the answer is stored, false included, so later
    // lines for it ask nothing.
    auto conocido = m_conImpuestos.constFind(articuloId);
    if (conocido == m_conImpuestos.constEnd())
        conocido = m_conImpuestos.insert(articuloId, m_articulos.LlevaImpuestos(articuloId));
    if (!conocido.value())
        return ResultadoRegla::Rechazo(kSinImpuestos, QStringLiteral("ARTICULO_ID"));
    if (cantidad.asDecimal() > Decimal(0) && !fechaSolicitada.asDate().isValid())
        return ResultadoRegla::Rechazo(kFechaIncorrecta, QStringLiteral("FECHA_SOLICITADA"));
    return ResultadoRegla::Permitido();
}

void ReglasRenglon::ConocerImpuestos(const QList<int> &articulos)
{
    QList<int> pendientes;
    for (const int id : articulos)
        if (id > 0 && !m_conImpuestos.contains(id))
            pendientes << id;
    if (pendientes.isEmpty())
        return;
    const QHash<int, bool> llevan = m_articulos.LlevanImpuestos(pendientes);
    for (auto it = llevan.cbegin(); it != llevan.cend(); ++it)
        m_conImpuestos.insert(it.key(), it.value());
}

} // namespace rq
