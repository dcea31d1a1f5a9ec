#include "purchasing/requisiciones/ReglasRenglon.h"

#include "db/Decimal.h"
#include "db/Query.h"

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
    if (const ResultadoRegla cifras = ReglasRequisicion::CifrasRenglon(
            cantidad,
            fechaSolicitada.isNull() ? std::nullopt : std::optional(fechaSolicitada.asDate()));
        !cifras)
        return cifras;
    if (articuloId <= 0)
        return ResultadoRegla::Permitido();
    auto conocido = m_conImpuestos.constFind(articuloId);
    if (conocido == m_conImpuestos.constEnd())
        conocido = m_conImpuestos.insert(articuloId, m_articulos.LlevaImpuestos(articuloId));
    if (!conocido.value())
        return ResultadoRegla::Rechazo(kSinImpuestos, QStringLiteral("ARTICULO_ID"));
    if (cantidad.asDecimal() > Decimal(0) && !fechaSolicitada.asDate().isValid())
        return ResultadoRegla::Rechazo(kFechaIncorrecta, QStringLiteral("FECHA_SOLICITADA"));
    return ResultadoRegla::Permitido();
}

} // namespace rq
