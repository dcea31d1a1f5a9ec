/*
 * Lists requisitions not in status 'C' and the status 'N' quotations linked to each, records a
 * cancel or close choice per request in a map keyed by its id, and writes all choices in one
 * transaction. Choices are set with PonerEstatus before Aplicar; a successful Aplicar empties the
 * map, while a database failure keeps it. Permission, rule and lock refusals are gathered per
 * folio while the other requests still go through.
 */
#include "purchasing/cancelacion/CancelacionMasiva.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "db/DbError.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/documentos/Documento.h"

namespace rq::cancelacion {
namespace {

// With ACTIVAR bound to 0 the date test is skipped and every requisition not in status 'C' is
// listed; otherwise only those dated within the period, both bounds included.
const QString kSqlCanMasivaRequisiciones = QStringLiteral(
    "SELECT DOCTO_RQ_ID, FOLIO FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'R' AND ESTATUS <> 'C' "
    "AND ((FECHA BETWEEN :FECHA_INICIAL AND :FECHA_FINAL) OR :ACTIVAR = 0) ORDER BY FOLIO");

// Keeps quotations in status 'N' named as destination by a link whose source is the given
// requisition; the supplier LEFT JOIN keeps quotations without one (null name), the requester
// INNER JOIN drops any without a matching requester.
const QString kSqlCanMasivaCotizaciones =
    QStringLiteral("SELECT A.DOCTO_RQ_ID, A.FECHA, A.FOLIO FOLIO_COT, A.DESCRIPCION, A.ESTATUS, "
                   "B.NOMBRE NOM_REQUISITANTE, C.NOMBRE NOM_PROVEEDOR FROM QZRQ_DOCTOS_RQ A "
                   "INNER JOIN QZRQ_REQUISITANTES B ON (B.REQUISITANTE_ID = A.REQUISITANTE_ID) "
                   "LEFT JOIN PROVEEDORES C ON (C.PROVEEDOR_ID = A.PROVEEDOR_ID) "
                   "WHERE A.TIPO_DOCTO = 'C' AND A.ESTATUS = 'N' AND EXISTS (SELECT 1 FROM "
                   "QZRQ_DOCTOS_RQ_LIGAS L WHERE L.DOCTO_RQ_DEST_ID = A.DOCTO_RQ_ID AND "
                   "L.DOCTO_RQ_FTE_ID = :DOCTO_RQ_ID) ORDER BY A.FOLIO");

} // namespace

CancelacionMasiva::CancelacionMasiva(Modulo &modulo)
    : m_modulo(modulo)
{}

std::vector<Row> CancelacionMasiva::Requisiciones(const PeriodoRequisiciones &periodo)
{
    // A short read-only transaction per call; the rows are fetched before it goes out of scope.
    Transaction tr(m_modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    Query q(tr, kSqlCanMasivaRequisiciones);
    const QDate hoy = QDate::currentDate();
    // An unset (invalid) bound falls back to today, so both dates are always bound even when
    // ACTIVAR is 0 and they are ignored.
    q.bind("FECHA_INICIAL", periodo.inicial.isValid() ? periodo.inicial : hoy)
        .bind("FECHA_FINAL", periodo.final.isValid() ? periodo.final : hoy)
        .bind("ACTIVAR", periodo.activar ? 1 : 0)
        .execute();
    return q.fetchAll();
}

std::vector<Row> CancelacionMasiva::CotizacionesDe(int doctoRqId)
{
    Transaction tr(m_modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    Query q(tr, kSqlCanMasivaCotizaciones);
    q.bind("DOCTO_RQ_ID", doctoRqId).execute();
    return q.fetchAll();
}

void CancelacionMasiva::PonerEstatus(int doctoRqId, const QString &folio, const QString &estatus)
{
    // Cancelled or closed replaces any earlier choice for the request, keeping the trimmed folio
    // for messages; normal removes it; any other status leaves the map as it was.
    if (estatus == documento::kCancelado || estatus == documento::kCerrado)
        m_cambios[doctoRqId] = Cambio{folio.trimmed(), estatus};
    else if (estatus == documento::kNormal)
        m_cambios.erase(doctoRqId);
}

QString CancelacionMasiva::Estatus(int doctoRqId) const
{
    const auto i = m_cambios.find(doctoRqId);
    // A request with no recorded choice reads as normal.
    return i == m_cambios.end() ? documento::kNormal : i->second.estatus;
}

ResultadoAplicar CancelacionMasiva::Aplicar()
{
    ResultadoAplicar resultado;
    // The list showed only open requests: that is what each change relied on.
    const Campos leida{{QStringLiteral("ESTATUS"), documento::kNormal}};
    const QStringList vigiladas{QStringLiteral("ESTATUS")};
    try {
        // Both rights are read once before any write; a change lacking its right is refused with
        // the rule's message and skipped without a database call.
        const bool puedeCancelar =
            m_modulo.TienePermiso(QString::fromLatin1(permisos::kCancelarCotizacion)) > 0;
        const bool puedeCerrar =
            m_modulo.TienePermiso(QString::fromLatin1(permisos::kCerrarCotizacion)) > 0;
        // One transaction for every change: nothing is committed until the loop ends, so a
        // non-lock failure midway throws past the commit.
        Transaction tr(m_modulo.IBDatabase1);
        for (const auto &[id, cambio] : m_cambios) {
            const bool cancelar = cambio.estatus == documento::kCancelado;
            if (!(cancelar ? puedeCancelar : puedeCerrar)) {
                resultado.rechazos << RechazoCotizacion{
                    cambio.folio, cancelar ? cotizaciones::kMensajeSinPermisoCancelar
                                           : cotizaciones::kMensajeSinPermisoCerrar};
                continue;
            }
            try {
                const cotizaciones::ResultadoReglaCotizacion r =
                    cancelar ? cotizaciones::CancelarCotizacionEn(tr, m_modulo, id, leida,
                                                                  vigiladas, true)
                             : cotizaciones::CerrarCotizacionEn(tr, id, leida, vigiladas, true);
                // A rule refusal becomes a rejection carrying its message; only successes raise
                // the applied count.
                if (r.ok)
                    ++resultado.aplicados;
                else
                    resultado.rechazos << RechazoCotizacion{cambio.folio, r.mensaje};
            } catch (const DbError &e) {
                // Another workstation holds this request (or what its cancel writes): the
                // others go on; any other failure stops the whole step.
                if (!e.isLockConflict())
                    throw;
                resultado.rechazos << RechazoCotizacion{cambio.folio, kMensajeBloqueo};
            }
        }
        tr.commit();
    } catch (const DbError &e) {
        // Any database failure, at commit included, resets the outcome: the count and the
        // rejections gathered so far are dropped.
        resultado.ok = false;
        resultado.aplicados = 0;
        resultado.rechazos.clear();
        const QString texto = mensajeServidor(e);
        // An empty or whitespace-only server message gives the general text; otherwise the message
        // follows the fixed text after a carriage return.
        resultado.mensaje =
            texto.trimmed().isEmpty()
                ? QStringLiteral("Se produjo un error general al aplicar los cambios. ")
                : QStringLiteral("Se produjo un error al aplicar los cambios. \rError: ") + texto;
        return resultado;
    }
    // Reached only after the commit, so a failed apply leaves the choices in place for another
    // attempt.
    m_cambios.clear();
    return resultado;
}

} // namespace rq::cancelacion
