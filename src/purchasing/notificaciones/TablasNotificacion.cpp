/*
 * Holds the SQL for three tables of the notification flow: the per-requester rows of a sending
 * process, the files attached to that process's mails, and the files linked to a request for
 * quotation. Each class keeps a reference to a transaction it does not own and runs every
 * statement on it, so nothing is kept until the caller commits. The notification rows follow a
 * fixed path: Insertar creates them unticked, PonerSeleccion toggles the tick, MarcarEnviada
 * stamps the ones mailed, and DelProceso and DelDocumento read them back with joined names.
 */
#include "purchasing/notificaciones/TablasNotificacion.h"

#include "common/host/ServiciosHost.h"
#include "db/Transaction.h"

namespace rq::notificaciones {

bool NotificacionesRq::Insertar(const Nueva &nueva)
{
    // Checking document, requester and process makes a repeated call harmless: a requester who
    // already has a row in process 7 gets a count of 1 and nothing is written.
    Query existe(m_tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_NOTIFICACIONES "
                                      "WHERE DOCTO_ID = :DOCTO_ID "
                                      "AND USUARIO_NOTIFICADO_ID = :USUARIO_NOTIFICADO_ID "
                                      "AND PROCESO_ID = :PROCESO_ID"));
    existe.bind(QStringLiteral("DOCTO_ID"), nueva.doctoId)
        .bind(QStringLiteral("USUARIO_NOTIFICADO_ID"), nueva.requisitanteId)
        .bind(QStringLiteral("PROCESO_ID"), nueva.procesoId)
        .execute();
    if (existe.field(0).asInt() > 0)
        return false;
    existe.close();
    // The new id is requested only after the duplicate check, so a refused call takes no id.
    const int id = NuevoDoctoId(m_tr);
    // SELECCION starts as 'N', so Seleccionadas does not count a fresh row until PonerSeleccion
    // ticks it; FECHA_HORA_ENVIO holds the creation time until MarcarEnviada overwrites it.
    Query q(m_tr, QStringLiteral(
                      "INSERT INTO QZRQ_NOTIFICACIONES (NOTIFICACION_ID, DOCTO_ID, USUARIO, "
                      "USUARIO_NOTIFICADO_ID, CORREO_ELECTRONICO, CC, FECHA_HORA_ENVIO, MENSAJE, "
                      "TIPO_EVENTO, SELECCION, PROCESO_ID) VALUES (:NOTIFICACION_ID, :DOCTO_ID, "
                      "CURRENT_USER, :USUARIO_NOTIFICADO_ID, :CORREO_ELECTRONICO, :CC, "
                      "CURRENT_TIMESTAMP, :MENSAJE, :TIPO_EVENTO, 'N', :PROCESO_ID)"));
    // A 250-character copy list keeps its first 200 characters, an address its first 100 and
    // TIPO_EVENTO its first 15; MENSAJE is bound whole.
    q.bind(QStringLiteral("NOTIFICACION_ID"), id)
        .bind(QStringLiteral("DOCTO_ID"), nueva.doctoId)
        .bind(QStringLiteral("USUARIO_NOTIFICADO_ID"), nueva.requisitanteId)
        // The columns are as wide as the host's domains: longer texts are cut, never refused.
        .bind(QStringLiteral("CORREO_ELECTRONICO"), nueva.correo.left(100))
        .bind(QStringLiteral("CC"), nueva.cc.left(200))
        .bind(QStringLiteral("MENSAJE"), nueva.mensaje)
        .bind(QStringLiteral("TIPO_EVENTO"), nueva.tipoEvento.left(15))
        .bind(QStringLiteral("PROCESO_ID"), nueva.procesoId)
        .execute();
    return true;
}

// The inner joins drop a row whose requester, requester's department or document is missing. The
// filter is on the requester's current department, so a requester moved to another department
// shows under that department.
std::vector<Row> NotificacionesRq::DelProceso(int doctoId, int departamentoId, int procesoId)
{
    Query q(m_tr,
            QStringLiteral(
                "SELECT A.NOTIFICACION_ID, A.DOCTO_ID, A.USUARIO, A.USUARIO_NOTIFICADO_ID, "
                "A.CORREO_ELECTRONICO, A.CC, A.SELECCION, A.TIPO_EVENTO, A.PROCESO_ID, "
                "B.USUARIO NOTIFICADO, B.NOMBRE NOMBRE_NOTIFICADO, B.REQUISITANTE_ID, B.MAIL, "
                "D.FOLIO, D.DOCTO_RQ_ID, D.TIPO_DOCTO "
                "FROM QZRQ_NOTIFICACIONES A "
                "INNER JOIN QZRQ_REQUISITANTES B ON (B.REQUISITANTE_ID = A.USUARIO_NOTIFICADO_ID) "
                "INNER JOIN QZRQ_DEPARTAMENTOS C ON (C.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID) "
                "INNER JOIN QZRQ_DOCTOS_RQ D ON (D.DOCTO_RQ_ID = A.DOCTO_ID) "
                "WHERE A.DOCTO_ID = :DOCTO_ID AND B.DEPARTAMENTO_ID = :DEPARTAMENTO_ID "
                "AND A.PROCESO_ID = :PROCESO_ID ORDER BY A.NOTIFICACION_ID"));
    q.bind(QStringLiteral("DOCTO_ID"), doctoId)
        .bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId)
        .bind(QStringLiteral("PROCESO_ID"), procesoId)
        .execute();
    return q.fetchAll();
}

// No document or department filter: every row of the process, across all departments the window
// visited, in creation order.
std::vector<int> NotificacionesRq::IdsDelProceso(int procesoId)
{
    Query q(m_tr, QStringLiteral("SELECT NOTIFICACION_ID FROM QZRQ_NOTIFICACIONES "
                                 "WHERE PROCESO_ID = :PROCESO_ID ORDER BY NOTIFICACION_ID"));
    q.bind(QStringLiteral("PROCESO_ID"), procesoId).execute();
    std::vector<int> ids;
    for (; !q.eof(); q.next())
        ids.push_back(q.field(0).asInt());
    return ids;
}

// Counts across every department of the process, so a tick left in a department no longer shown
// still counts; 0 when none is ticked.
int NotificacionesRq::Seleccionadas(int doctoId, int procesoId)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_NOTIFICACIONES "
                                 "WHERE SELECCION = 'S' AND DOCTO_ID = :DOCTO_ID "
                                 "AND PROCESO_ID = :PROCESO_ID"));
    q.bind(QStringLiteral("DOCTO_ID"), doctoId)
        .bind(QStringLiteral("PROCESO_ID"), procesoId)
        .execute();
    return q.field(0).asInt();
}

void NotificacionesRq::PonerSeleccion(int notificacionId, bool seleccion)
{
    Query(m_tr, QStringLiteral("UPDATE QZRQ_NOTIFICACIONES SET SELECCION = :SELECCION "
                               "WHERE NOTIFICACION_ID = :NOTIFICACION_ID"))
        .bind(QStringLiteral("SELECCION"), seleccion ? QStringLiteral("S") : QStringLiteral("N"))
        .bind(QStringLiteral("NOTIFICACION_ID"), notificacionId)
        .execute();
}

void NotificacionesRq::Borrar(int notificacionId)
{
    Query(m_tr, QStringLiteral(
                    "DELETE FROM QZRQ_NOTIFICACIONES WHERE NOTIFICACION_ID = :NOTIFICACION_ID"))
        .bind(QStringLiteral("NOTIFICACION_ID"), notificacionId)
        .execute();
}

// Rewrites document, requester, address, copy and message as well as the tick and time, so the row
// holds what was mailed even if it differs from the values inserted; address and copy are cut to
// the same widths as in Insertar.
void NotificacionesRq::MarcarEnviada(const Envio &envio)
{
    Query(m_tr, QStringLiteral("UPDATE QZRQ_NOTIFICACIONES SET DOCTO_ID = :DOCTO_ID, CC = :CC, "
                               "FECHA_HORA_ENVIO = CURRENT_TIMESTAMP, "
                               "USUARIO_NOTIFICADO_ID = :USUARIO_NOTIFICADO_ID, "
                               "CORREO_ELECTRONICO = :CORREO_ELECTRONICO, SELECCION = 'S', "
                               "MENSAJE = :MENSAJE WHERE NOTIFICACION_ID = :NOTIFICACION_ID"))
        .bind(QStringLiteral("DOCTO_ID"), envio.doctoId)
        .bind(QStringLiteral("CC"), envio.cc.left(200))
        .bind(QStringLiteral("USUARIO_NOTIFICADO_ID"), envio.requisitanteId)
        .bind(QStringLiteral("CORREO_ELECTRONICO"), envio.correo.left(100))
        .bind(QStringLiteral("MENSAJE"), envio.mensaje)
        .bind(QStringLiteral("NOTIFICACION_ID"), envio.notificacionId)
        .execute();
}

// No process filter: every row of the document this transaction can see. A row whose TIPO_EVENTO
// has no QZRQ_TIPOS_EVENTO entry is left out, and with no ORDER BY the order is whatever the
// database returns.
std::vector<Row> NotificacionesRq::DelDocumento(int doctoId)
{
    Query q(
        m_tr,
        QStringLiteral(
            "SELECT A.USUARIO,B.NOMBRE NOTIFICADO, C.NOMBRE DEPARTAMENTO, "
            "A.CORREO_ELECTRONICO, A.CC,A.MENSAJE, D.NOMBRE NOTIFICACION "
            "FROM QZRQ_NOTIFICACIONES A "
            "INNER JOIN QZRQ_REQUISITANTES B ON ( A.USUARIO_NOTIFICADO_ID = B.REQUISITANTE_ID ) "
            "INNER JOIN QZRQ_DEPARTAMENTOS C ON ( B.DEPARTAMENTO_ID = C.DEPARTAMENTO_ID ) "
            "INNER JOIN QZRQ_TIPOS_EVENTO D ON ( D.CLAVE = A.TIPO_EVENTO ) "
            "WHERE A.DOCTO_ID = :DOCTO_ID"));
    q.bind(QStringLiteral("DOCTO_ID"), doctoId).execute();
    return q.fetchAll();
}

// ---------------------------------------------------------------- attachments of a sending

void AdjuntosCorreo::Insertar(const QString &ruta, int procesoId)
{
    Query(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_ADJUNTOS (ADJUNTO_ID, RUTA, PROCESO_ID) "
                               "VALUES (-1, :RUTA, :PROCESO_ID)"))
        .bind(QStringLiteral("RUTA"), ruta)
        .bind(QStringLiteral("PROCESO_ID"), procesoId)
        .execute();
}

void AdjuntosCorreo::Borrar(int adjuntoId)
{
    Query(m_tr,
          QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_ADJUNTOS WHERE ADJUNTO_ID = :ADJUNTO_ID"))
        .bind(QStringLiteral("ADJUNTO_ID"), adjuntoId)
        .execute();
}

void AdjuntosCorreo::BorrarDelProceso(int procesoId)
{
    Query(m_tr,
          QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_ADJUNTOS WHERE PROCESO_ID = :PROCESO_ID"))
        .bind(QStringLiteral("PROCESO_ID"), procesoId)
        .execute();
}

std::vector<Row> AdjuntosCorreo::DelProceso(int procesoId)
{
    Query q(m_tr, QStringLiteral("SELECT ADJUNTO_ID, RUTA FROM QZRQ_DOCTOS_RQ_ADJUNTOS "
                                 "WHERE PROCESO_ID = :PROCESO_ID ORDER BY ADJUNTO_ID"));
    q.bind(QStringLiteral("PROCESO_ID"), procesoId).execute();
    return q.fetchAll();
}

// Same ADJUNTO_ID order as DelProceso, so the two lists line up row by row.
QStringList AdjuntosCorreo::Rutas(int procesoId)
{
    Query q(m_tr, QStringLiteral("SELECT RUTA FROM QZRQ_DOCTOS_RQ_ADJUNTOS "
                                 "WHERE PROCESO_ID = :PROCESO_ID ORDER BY ADJUNTO_ID"));
    q.bind(QStringLiteral("PROCESO_ID"), procesoId).execute();
    QStringList rutas;
    for (; !q.eof(); q.next())
        rutas << q.field(0).asString();
    return rutas;
}

// A process with no files gives 0.
int AdjuntosCorreo::Contar(int procesoId)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(ADJUNTO_ID) AS CONTEO FROM QZRQ_DOCTOS_RQ_ADJUNTOS "
                                 "WHERE PROCESO_ID = :PROCESO_ID"));
    q.bind(QStringLiteral("PROCESO_ID"), procesoId).execute();
    return q.field(0).asInt();
}

// ---------------------------------------------------------------- files linked to a request

const QString ArchivosDocto::kSelect =
    QStringLiteral("SELECT ARCHIVO_ID, NOMBRE, FECHA, DOCTO_RQ_ID, RUTA_ARCHIVO "
                   "FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID");

// Works on the caller's query, which also owns its lifetime; the pointer returned is that same
// query. kSelect has no ORDER BY so it can be appended here.
Query *ArchivosDocto::Abrir(Query &query, int doctoRqId)
{
    query.setSql(kSelect + QStringLiteral(" ORDER BY ARCHIVO_ID"));
    query.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return &query;
}

// Built on the first call and returned by reference afterwards: key column, other columns, then
// the insert, update, delete and locked re-read statements.
const catalogos::TablaLista &ArchivosDocto::Lista()
{
    static const catalogos::TablaLista t{
        QStringLiteral("ARCHIVO_ID"),
        {QStringLiteral("NOMBRE"), QStringLiteral("FECHA"), QStringLiteral("DOCTO_RQ_ID"),
         QStringLiteral("RUTA_ARCHIVO")},
        QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_ARCHIVOS (ARCHIVO_ID, NOMBRE, FECHA, "
                       "DOCTO_RQ_ID, RUTA_ARCHIVO) VALUES (:ARCHIVO_ID, :NOMBRE, :FECHA, "
                       ":DOCTO_RQ_ID, :RUTA_ARCHIVO)"),
        QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_ARCHIVOS SET NOMBRE = :NOMBRE, FECHA = :FECHA, "
                       "DOCTO_RQ_ID = :DOCTO_RQ_ID, RUTA_ARCHIVO = :RUTA_ARCHIVO "
                       "WHERE ARCHIVO_ID = :ARCHIVO_ID"),
        QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE ARCHIVO_ID = :ARCHIVO_ID"),
        QStringLiteral("SELECT NOMBRE, FECHA, DOCTO_RQ_ID, RUTA_ARCHIVO "
                       "FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE ARCHIVO_ID = :ARCHIVO_ID "
                       "WITH LOCK"),
    };
    return t;
}

// Searches every request, not one, and matches the path as the exact string.
bool ArchivosDocto::RutaLigada(const QString &ruta)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ARCHIVOS "
                                 "WHERE RUTA_ARCHIVO = :RUTA_ARCHIVO"));
    q.bind(QStringLiteral("RUTA_ARCHIVO"), ruta).execute();
    return q.field(0).asInt() > 0;
}

} // namespace rq::notificaciones
