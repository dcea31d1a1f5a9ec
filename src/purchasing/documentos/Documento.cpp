#include "purchasing/documentos/Documento.h"

#include "common/preferencias/FoliosModulo.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"

namespace rq {
namespace documento {

QString TextoEstatus(const QString &estatus)
{
    if (estatus == kCancelado)
        return QStringLiteral("Cancelada");
    if (estatus == kCerrado)
        return QStringLiteral("Cerrada");
    return {};
}

QString FolioTemporal(int numero)
{
    return QStringLiteral("@") + QString::number(numero).rightJustified(8, u'0');
}

QString NuevoFolioTemporal(Transaction &tr)
{
    Query q(tr, QStringLiteral("EXECUTE PROCEDURE GEN_FOLIO_TEMP"));
    q.execute();
    return FolioTemporal(q.field(QStringLiteral("FOLIO_TEMP")).asInt());
}

bool EsFolioTemporal(const QString &folio)
{
    return folio.startsWith(u'@');
}

} // namespace documento

namespace {

bool esRequisicion(const QString &tipo)
{
    return tipo == documento::kRequisicion;
}

// The department's series and consecutive columns of a document type. Column names cannot be
// bound; they come only from these two fixed pairs, never from input.
QString columnaSerie(const QString &tipo)
{
    return esRequisicion(tipo) ? QStringLiteral("SERIE_REQ") : QStringLiteral("SERIE_COT");
}

QString columnaConsec(const QString &tipo)
{
    return esRequisicion(tipo) ? QStringLiteral("CONSEC_REQ") : QStringLiteral("CONSEC_COT");
}

} // namespace

FoliosDocumento::FoliosDocumento(Transaction &tr, const QString &tipoDocto)
    : m_tr(tr)
    , m_tipo(esRequisicion(tipoDocto) ? documento::kRequisicion : documento::kCotizacion)
{}

QString FoliosDocumento::SerieDepto(int departamentoId)
{
    Query q(m_tr, QStringLiteral("SELECT A.") + columnaSerie(m_tipo) +
                      QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                     "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    return q.field(0).asString().trimmed();
}

QString FoliosDocumento::FolioDepto(int departamentoId)
{
    // Held until the document's transaction ends: a second workstation fails here at once.
    Query lock(m_tr, QStringLiteral("SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                                    "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID WITH LOCK"));
    lock.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    lock.close();

    Query q(m_tr, QStringLiteral("SELECT A.") + columnaConsec(m_tipo) + QStringLiteral(",A.") +
                      columnaSerie(m_tipo) +
                      QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                     "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    q.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    const QString serie = q.field(1).asString().trimmed();
    return FormatearFolio(serie + QString::number(q.field(0).asInt64()));
}

QString FoliosDocumento::FolioSerie(const QString &serie)
{
    FoliosModulo folios(m_tr);
    folios.BloquearSerie(serie, m_tipo);
    return FormatearFolio(serie.trimmed() + QString::number(folios.Consecutivo(serie, m_tipo)));
}

bool FoliosDocumento::FolioDisponible(const QString &folio)
{
    return !DoctosRq(m_tr).FolioRegistrado(folio, m_tipo);
}

QString FoliosDocumento::MensajeFolioRepetido(const QString &folio) const
{
    return QStringLiteral("El folio ") + folio +
           (esRequisicion(m_tipo)
                ? QStringLiteral(" ya se encuentra registrado en otro documento de requisición.")
                : QStringLiteral(
                      " ya se encuentra registrado en otro documento de solicitud de cotización."));
}

void FoliosDocumento::IncrementarConsecDepto(int departamentoId)
{
    const QString columna = columnaConsec(m_tipo);
    Query leer(m_tr, QStringLiteral("SELECT A.") + columna +
                         QStringLiteral(" FROM QZRQ_DEPARTAMENTOS A "
                                        "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "));
    leer.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    const qint64 consecutivo = leer.field(0).asInt64();
    leer.close();
    Query escribir(m_tr, QStringLiteral("UPDATE QZRQ_DEPARTAMENTOS SET ") + columna +
                             QStringLiteral(" = :") + columna +
                             QStringLiteral(" WHERE (DEPARTAMENTO_ID = :DEPARTAMENTO_ID); "));
    escribir.bind(columna, consecutivo + 1)
        .bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .execute();
}

void FoliosDocumento::IncrementarConsecutivo(const QString &serie)
{
    FoliosModulo folios(m_tr);
    folios.PonerConsecutivo(serie, m_tipo, folios.Consecutivo(serie, m_tipo) + 1);
}

std::optional<QString> FoliosDocumento::SerieOrdenCompra(Transaction &tr)
{
    const std::optional<Row> fila = FoliosModulo(tr).SerieOrdenCompra();
    if (!fila)
        return std::nullopt;
    return (*fila)[QStringLiteral("SERIE")].asString().trimmed();
}

} // namespace rq
