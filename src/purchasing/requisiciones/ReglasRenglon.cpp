#include "purchasing/requisiciones/ReglasRenglon.h"

#include "db/Decimal.h"
#include "db/Query.h"

#include <QSet>

namespace rq {

ReglasRenglon::ReglasRenglon(Transaction &tr)
    : m_tr(tr)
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
    if (conocido == m_conImpuestos.constEnd()) {
        if (!m_impuestos)
            m_impuestos = std::make_unique<Query>(
                m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM IMPUESTOS_ARTICULOS A "
                                     "WHERE A.ARTICULO_ID = :ARTICULO_ID"));
        m_impuestos->bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
        conocido = m_conImpuestos.insert(articuloId,
                                         m_impuestos->field(QStringLiteral("NREG")).asInt() > 0);
        m_impuestos->close();
    }
    if (!conocido.value())
        return ResultadoRegla::Rechazo(kSinImpuestos, QStringLiteral("ARTICULO_ID"));
    if (cantidad.asDecimal() > Decimal(0) && !fechaSolicitada.asDate().isValid())
        return ResultadoRegla::Rechazo(kFechaIncorrecta, QStringLiteral("FECHA_SOLICITADA"));
    return ResultadoRegla::Permitido();
}

void ReglasRenglon::ConocerImpuestos(const QList<int> &articulos)
{
    // An import asks for a lot of rows' articles at once (200 at most); an IN list takes
    // up to 1,500 values.
    constexpr int kPorConsulta = 200;
    QList<int> pendientes;
    QSet<int> vistos;
    for (const int id : articulos)
        if (id > 0 && !m_conImpuestos.contains(id) && !vistos.contains(id)) {
            vistos.insert(id);
            pendientes << id;
        }
    if (!m_impuestosVarios && !pendientes.isEmpty()) {
        QStringList parametros;
        for (int n = 1; n <= kPorConsulta; ++n)
            parametros << QStringLiteral(":ARTICULO_%1").arg(n);
        // The same count as Revisar's, grouped: an article without a row has none.
        m_impuestosVarios = std::make_unique<Query>(
            m_tr, QStringLiteral("SELECT A.ARTICULO_ID, COUNT(*) NREG FROM IMPUESTOS_ARTICULOS A "
                                 "WHERE A.ARTICULO_ID IN (") +
                      parametros.join(u',') + QStringLiteral(") GROUP BY A.ARTICULO_ID"));
    }
    for (qsizetype desde = 0; desde < pendientes.size(); desde += kPorConsulta) {
        const QList<int> lote = pendientes.mid(desde, kPorConsulta);
        Query &q = *m_impuestosVarios;
        q.clearBindings();
        for (qsizetype i = 0; i < lote.size(); ++i) {
            q.bind(QStringLiteral("ARTICULO_%1").arg(i + 1), lote.at(i));
            m_conImpuestos.insert(lote.at(i), false);
        }
        for (q.execute(); !q.eof(); q.next())
            m_conImpuestos.insert(q.field(0).asInt(), q.field(1).asInt() > 0);
    }
}

} // namespace rq
