/*
 * Reads and changes the requisitions linked to a request, always through the request's own
 * transaction. MostrarDocumentosRelacionados fills three row lists: requisitions already quoted,
 * open requisitions not yet linked, and host documents made from the request. The window reads
 * them through the accessors. RequisicionAgregada and QuitarRequisicion read them again after
 * their change. Conversion outcomes and database errors become the rule answer the window shows.
 * VerificarRequisitante only builds the question, and CambiarRequisitante applies a yes after
 * checking the permission.
 */
#include "purchasing/cotizaciones/RequisicionesLigadas.h"

#include "db/DbError.h"
#include "purchasing/conversion/Conversion.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/documentos/Documento.h"
#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"

namespace rq::cotizaciones {

namespace {

// Binds the one named parameter to `id` and returns every row; a DbError from execute or fetch
// reaches the caller, which is why the public readers are documented as throwing.
std::vector<Row> leer(Transaction &tr, const QString &sql, const QString &parametro, int id)
{
    Query q(tr, sql);
    q.bind(parametro, id).execute();
    return q.fetchAll();
}

// Success becomes Bien; a refusal keeps the conversion's message with no focus control, and is
// shown as an error only when the conversion typed it Error, otherwise as information.
ResultadoReglaCotizacion desdeConversion(const conversion::ResultadoConversion &r)
{
    if (r.ok)
        return ResultadoReglaCotizacion::Bien();
    return ResultadoReglaCotizacion::Rechazo(r.mensaje, {},
                                             r.tipo == conversion::ResultadoConversion::Tipo::Error
                                                 ? TipoMensaje::Error
                                                 : TipoMensaje::Informacion);
}

} // namespace

// For example, Pie(3) gives "3 documentos"; there is no singular form, so Pie(1) gives "1
// documentos".
QString RequisicionesLigadas::Pie(size_t filas)
{
    return QString::number(filas) + QStringLiteral(" documentos");
}

void RequisicionesLigadas::MostrarDocumentosRelacionados()
{
    // A new request already has its id (its header waits in the transaction): nothing is
    // linked to it yet, so every open requisition is pending.
    Transaction &tr = m_cotizacion.trTrans();
    // The reads run inside the request's transaction, so they see the header and links it has
    // written but not yet committed.
    tr.ensureStarted();
    const int id = m_cotizacion.DoctoRqId;
    // Requisitions that are a source of this request, found through the links whose destination is
    // its id.
    m_cotizadas =
        leer(tr,
             QStringLiteral("SELECT 'Requisición' AS DOCUMENTO,B.DOCTO_RQ_ID,B.FOLIO,B.FECHA "
                            "FROM QZRQ_DOCTOS_RQ_LIGAS A "
                            "INNER JOIN QZRQ_DOCTOS_RQ B ON(B.DOCTO_RQ_ID = A.DOCTO_RQ_FTE_ID) "
                            "WHERE A.DOCTO_RQ_DEST_ID =:DOCTO_RQ_DEST_ID"),
             QStringLiteral("DOCTO_RQ_DEST_ID"), id);
    // Only the subquery's links with this request as destination are excluded, so an open
    // requisition already linked to another request still shows as pending here.
    m_pendientes = leer(
        tr,
        QStringLiteral("SELECT 'Requisición' AS DOCUMENTO,A.DOCTO_RQ_ID,A.FOLIO,A.FECHA "
                       "FROM QZRQ_DOCTOS_RQ A WHERE A.TIPO_DOCTO = 'R' AND A.ESTATUS = 'N' "
                       "AND A.DOCTO_RQ_ID NOT IN(SELECT B.DOCTO_RQ_FTE_ID "
                       "FROM QZRQ_DOCTOS_RQ_LIGAS B WHERE B.DOCTO_RQ_DEST_ID =:DOCTO_RQ_DEST_ID)"),
        QStringLiteral("DOCTO_RQ_DEST_ID"), id);
    // Inventory documents by folio and concept; purchase orders by folio among the orders. A
    // host document that no longer exists shows nothing but its link.
    m_ordenes =
        leer(tr,
             QStringLiteral(
                 "SELECT B.DOCTO_COT_LIGA_ID, "
                 "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN I.FOLIO ELSE O.FOLIO END AS FOLIO, "
                 "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN CAST(I.FECHA AS DATE) "
                 "     ELSE O.FECHA END AS FECHA, "
                 "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN CI.NOMBRE "
                 "     WHEN O.DOCTO_CM_ID IS NULL THEN NULL "
                 "     ELSE 'Orden de compra' END AS DOCUMENTO, "
                 "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN "
                 "       CASE WHEN I.DOCTO_IN_ID IS NULL THEN NULL "
                 "            WHEN UPPER(I.CANCELADO) = 'S' THEN 'SI' ELSE 'NO' END "
                 "     WHEN O.DOCTO_CM_ID IS NULL THEN NULL "
                 "     ELSE CASE WHEN UPPER(O.ESTATUS) = 'C' THEN 'SI' ELSE 'NO' END "
                 "END AS CANCELADO "
                 "FROM QZRQ_DOCTOS_RQ A "
                 "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON (A.FOLIO = B.FOLIO_COT_FTE) "
                 "LEFT JOIN DOCTOS_IN I ON (B.FOLIO_OCM_DEST IS NULL "
                 "     AND I.FOLIO = B.FOLIO_IN_DEST AND I.CONCEPTO_IN_ID = B.CONCEPTO_IN_DEST) "
                 "LEFT JOIN CONCEPTOS_IN CI ON (CI.CONCEPTO_IN_ID = I.CONCEPTO_IN_ID) "
                 "LEFT JOIN DOCTOS_CM O ON (B.FOLIO_OCM_DEST IS NOT NULL "
                 "     AND O.FOLIO = B.FOLIO_OCM_DEST AND O.TIPO_DOCTO = 'O') "
                 "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID "
                 "ORDER BY B.DOCTO_COT_LIGA_ID"),
             QStringLiteral("DOCTO_RQ_ID"), id);
}

ResultadoReglaCotizacion RequisicionesLigadas::RequisicionAgregada()
{
    try {
        // Read before ProveedorDeLineas so it sees the lines the dialog just added; the second
        // refresh picks up a supplier it may have set.
        m_cotizacion.RefrescarDatos();
        const ResultadoReglaCotizacion proveedor = m_cotizacion.ProveedorDeLineas();
        // A refusal from the supplier step returns at once, and the lists keep what they showed
        // before the addition.
        if (!proveedor.ok)
            return proveedor;
        m_cotizacion.RefrescarDatos();
        MostrarDocumentosRelacionados();
    } catch (const DbError &e) {
        // mensajeServidor turns the database error into the text shown, and Falla marks it as an
        // error.
        return ResultadoReglaCotizacion::Falla(mensajeServidor(e));
    }
    return ResultadoReglaCotizacion::Bien();
}

RequisicionesLigadas::Requisitante RequisicionesLigadas::VerificarRequisitante(int requisicionId)
{
    Requisitante r;
    Query q(m_cotizacion.trTrans(),
            QStringLiteral("SELECT A.REQUISITANTE_ID,B.NOMBRE,A.FOLIO FROM QZRQ_DOCTOS_RQ A "
                           "INNER JOIN QZRQ_REQUISITANTES B ON "
                           "( A.REQUISITANTE_ID = B.REQUISITANTE_ID ) "
                           "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), requisicionId).execute();
    // No row, also when the requester is missing from QZRQ_REQUISITANTES because of the inner
    // join, leaves `diferente` false and the id 0, so nothing is asked.
    if (q.eof())
        return r;
    r.requisitanteId = q.field(0).asInt();
    // Same requester: the id is filled but `diferente` stays false and there is no question.
    if (r.requisitanteId == m_cotizacion.campo(QStringLiteral("REQUISITANTE_ID")).asInt())
        return r;
    r.diferente = true;
    // Fields 1 and 2 are the requisition's requester name and folio; the `\r` splits the statement
    // from the question as the window shows it.
    r.pregunta = QStringLiteral("El requisitante ") +
                 m_cotizacion.campo(QStringLiteral("REQUISITANTE")).asString() +
                 QStringLiteral(" de la solicitud actual, es diferente al requisitante ") +
                 q.field(1).asString() + QStringLiteral(" de la requisición ") +
                 q.field(2).asString() + QStringLiteral(".") + u'\r' +
                 QStringLiteral("¿Desea modificar el requisitante de la solicitud de cotización?");
    return r;
}

ResultadoReglaCotizacion RequisicionesLigadas::CambiarRequisitante(const Requisitante &requisitante)
{
    // Without the permission the answer is an information refusal with no focus, and the requester
    // is left untouched.
    if (!m_cotizacion.TienePermiso(QString::fromLatin1(permisos::kCambiarRequisitanteCotizacion)))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("No tiene permisos para realizar esta operación.  "));
    return m_cotizacion.CambiarRequisitante(requisitante.requisitanteId);
}

ResultadoReglaCotizacion RequisicionesLigadas::QuitarRequisicion(int requisicionId)
{
    // The count passed is the size of the quoted list from the last MostrarDocumentosRelacionados,
    // so the lists must have been read before this is called.
    const ResultadoReglaCotizacion r = desdeConversion(conversion::QuitarRequisicion(
        m_cotizacion.trTrans(), requisicionId, m_cotizacion.DoctoRqId, int(m_cotizadas.size())));
    // A refused removal returns before re-reading, leaving the lists as they were.
    if (!r.ok)
        return r;
    try {
        // Both reads follow the removal in the same transaction; a DbError here is answered as a
        // failure even though the removal itself already went through.
        MostrarDocumentosRelacionados();
        m_cotizacion.RefrescarDatos();
    } catch (const DbError &e) {
        return ResultadoReglaCotizacion::Falla(mensajeServidor(e));
    }
    return ResultadoReglaCotizacion::Bien();
}

} // namespace rq::cotizaciones
