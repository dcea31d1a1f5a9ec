#pragma once

#include "common/tablas/FilasLeidas.h"
#include "db/Query.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rq {
class Transaction;
}

namespace rq::notificaciones {

// The one home of the statements on QZRQ_NOTIFICACIONES: one row per requester and sending
// process (PROCESO_ID), made when the notification window opens and completed when the row's
// mail went out. Every statement runs in the caller's transaction.
class NotificacionesRq
{
public:
    explicit NotificacionesRq(Transaction &tr)
        : m_tr(tr)
    {}

    struct Nueva
    {
        int doctoId = 0;
        int requisitanteId = 0;
        QString correo; // the requester's MAIL
        QString cc;
        QString mensaje; // the body the window holds when it opens
        QString tipoEvento;
        int procesoId = 0;
    };
    // InsertarNotificacion: the requester's row of the process, unless it already has one.
    // The id comes from GEN_DOCTO_ID; USUARIO is the connection's user. True when inserted.
    bool Insertar(const Nueva &nueva);

    // The rows of the process for one department, with the requester (NOTIFICADO its user
    // name, REQUISITANTE_ID, MAIL) and the document (FOLIO, DOCTO_RQ_ID, TIPO_DOCTO), in the
    // order they were made.
    std::vector<Row> DelProceso(int doctoId, int departamentoId, int procesoId);
    // The ids of every row of the process, whatever its department.
    std::vector<int> IdsDelProceso(int procesoId);
    // Rows of the process ticked for sending ("S"), every department.
    int Seleccionadas(int doctoId, int procesoId);
    void PonerSeleccion(int notificacionId, bool seleccion);
    void Borrar(int notificacionId);

    struct Envio
    {
        int notificacionId = 0;
        int doctoId = 0;
        int requisitanteId = 0;
        QString correo;
        QString cc;
        QString mensaje;
    };
    // The row after its mail went out: SELECCION 'S', the address and copy mailed, the sending
    // time and the message.
    void MarcarEnviada(const Envio &envio);

    // The notifications of a document as its windows list them (USUARIO, NOTIFICADO,
    // DEPARTAMENTO, CORREO_ELECTRONICO, CC, MENSAJE, NOTIFICACION).
    std::vector<Row> DelDocumento(int doctoId);

private:
    Transaction &m_tr;
};

// The one home of the statements on QZRQ_DOCTOS_RQ_ADJUNTOS: the files chosen for one sending
// process, which live only as long as the process.
class AdjuntosCorreo
{
public:
    explicit AdjuntosCorreo(Transaction &tr)
        : m_tr(tr)
    {}

    // A new row with ADJUNTO_ID -1: the table's trigger gives each row its own id.
    void Insertar(const QString &ruta, int procesoId);
    void Borrar(int adjuntoId);
    void BorrarDelProceso(int procesoId);
    // ADJUNTO_ID and RUTA of the process, in the order they were added.
    std::vector<Row> DelProceso(int procesoId);
    QStringList Rutas(int procesoId);
    int Contar(int procesoId);

private:
    Transaction &m_tr;
};

// The one home of the statements on QZRQ_DOCTOS_RQ_ARCHIVOS: the files linked to a request for
// quotation, copied into the attachments folder.
class ArchivosDocto
{
public:
    explicit ArchivosDocto(Transaction &tr)
        : m_tr(tr)
    {}

    // ARCHIVO_ID, NOMBRE, FECHA, DOCTO_RQ_ID, RUTA_ARCHIVO of the request.
    Query *Abrir(Query &query, int doctoRqId);
    // The table as the linked-files tab writes it: by ARCHIVO_ID, the columns NOMBRE, FECHA,
    // DOCTO_RQ_ID and RUTA_ARCHIVO; its re-read holds the row without waiting until the
    // transaction ends.
    static const catalogos::TablaLista &Lista();
    // Whether a row names the file `ruta`.
    bool RutaLigada(const QString &ruta);

    static const QString kSelect;

private:
    Transaction &m_tr;
};

} // namespace rq::notificaciones
