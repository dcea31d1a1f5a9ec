/*
 * Shows and posts the custom-field values of one requisition or request for quotation, on a
 * transaction that its host owns. sentencias picks the statement set of the document type. Cargar
 * fills the grid and the m_leidas snapshot, and the grid's antesDePost hook updates one value per
 * post once FilasLeidas confirms the row is unchanged. The static checks run the same statements
 * on any transaction, without a frame. Until Cargar runs, the document is 0 and the type empty,
 * which selects the requisition statements.
 */
#include "shell/catalogos/DatosParticulares.h"

#include "common/errores/MensajeError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace rq::catalogos {
namespace {

// The statements of the value table of each document type.
struct SentenciasDP
{
    // Key column of the value table; the update's parameter is this name with OLD_ in front.
    QString idCampo;
    QString select;
    QString update;
    // Joins the required definitions to the document's values by name, keeping only REQUERIDO =
    // 'S' and returning the name as CAMPO.
    QString requeridos;
    // What an update writes, held (no wait) until the document is saved or left.
    TablaLista valores;
};

const SentenciasDP &sentencias(const QString &tipoDocto)
{
    static const SentenciasDP req{
        QStringLiteral("DP_REQ_ID"),
        QStringLiteral("SELECT * FROM QZRQ_DP_REQ WHERE DOCTO_ID = :DOCTO_ID "),
        QStringLiteral("UPDATE QZRQ_DP_REQ SET NOMBRE = :NOMBRE, VALOR = :VALOR "
                       "WHERE DP_REQ_ID = :OLD_DP_REQ_ID "),
        QStringLiteral("SELECT A.DP_REQ_ID, A.DOCTO_ID, A.NOMBRE AS CAMPO, A.VALOR , B.REQUERIDO \n"
                       "FROM QZRQ_DP_REQ A \n"
                       "INNER JOIN QZRQ_LIBRES_REQ B ON (A.NOMBRE = B.NOMBRE) \n"
                       "WHERE DOCTO_ID = :DOCTO_ID \n"
                       "AND REQUERIDO = 'S' "),
        {QStringLiteral("DP_REQ_ID"),
         {QStringLiteral("NOMBRE"), QStringLiteral("VALOR")},
         {},
         {},
         {},
         QStringLiteral("SELECT NOMBRE, VALOR FROM QZRQ_DP_REQ WHERE DP_REQ_ID = :DP_REQ_ID "
                        "WITH LOCK")},
    };
    static const SentenciasDP cot{
        QStringLiteral("DP_COT_ID"),
        QStringLiteral("SELECT * FROM QZRQ_DP_COT WHERE DOCTO_ID = :DOCTO_ID "),
        QStringLiteral("UPDATE QZRQ_DP_COT SET NOMBRE = :NOMBRE, VALOR = :VALOR "
                       "WHERE DP_COT_ID = :OLD_DP_COT_ID "),
        QStringLiteral("SELECT A.DP_COT_ID, A.DOCTO_ID, A.NOMBRE AS CAMPO, A.VALOR , B.REQUERIDO "
                       "FROM QZRQ_DP_COT A INNER JOIN QZRQ_LIBRES_COT B ON (A.NOMBRE = B.NOMBRE) "
                       "WHERE DOCTO_ID = :DOCTO_ID AND REQUERIDO = 'S' "),
        {QStringLiteral("DP_COT_ID"),
         {QStringLiteral("NOMBRE"), QStringLiteral("VALOR")},
         {},
         {},
         {},
         QStringLiteral("SELECT NOMBRE, VALOR FROM QZRQ_DP_COT WHERE DP_COT_ID = :DP_COT_ID "
                        "WITH LOCK")},
    };
    // Only "C" selects the quotation tables; "R" and any other text get the requisition ones.
    return tipoDocto == QStringLiteral("C") ? cot : req;
}

QList<Columna> columnasValores()
{
    // Names come from the definitions and cannot be edited; values are cut at 200 characters.
    Columna nombre;
    nombre.campo = QStringLiteral("NOMBRE");
    nombre.titulo = QStringLiteral("Nombre");
    nombre.ancho = 40;
    nombre.soloLectura = true;
    Columna valor;
    valor.campo = QStringLiteral("VALOR");
    valor.titulo = QStringLiteral("Valor");
    valor.ancho = 60;
    valor.largoMaximo = 200;
    return {nombre, valor};
}

} // namespace

DatosParticulares::DatosParticulares(Transaction &transaction)
    : m_transaction(transaction)
    , m_dsDP(columnasValores())
{
    // The new-row flag is ignored because the grid never accepts inserts, so every post is an
    // update.
    m_dsDP.antesDePost = [this](Registro &r, bool) {
        // The statements follow m_tipoDocto, so they are those of the last Cargar.
        const SentenciasDP &s = sentencias(m_tipoDocto);
        const Value id = r.value(s.idCampo);
        // The document's own lock does not cover its values: the value is held from here until
        // the document is saved or left, and one another workstation committed since the frame
        // read it refuses the post rather than being written over with the frame's copy. The
        // re-read locks the row even when it then refuses: the savepoint gives the row back, so
        // while the user reads the message no other workstation meets the lock of a value this
        // one did not write.
        Savepoint valor(m_transaction, QStringLiteral("VALOR_DP"));
        if (!m_leidas.SigueIgual(m_transaction, s.valores, id)) {
            valor.rollback();
            dialogs().information(kMensajeModificado);
            return false;
        }
        Query q(m_transaction, s.update);
        // The key is bound as, e.g., OLD_DP_REQ_ID for requisitions, matching the update's WHERE.
        q.bind(QStringLiteral("NOMBRE"), r.value(QStringLiteral("NOMBRE")))
            .bind(QStringLiteral("VALOR"), r.value(QStringLiteral("VALOR")))
            .bind(QStringLiteral("OLD_") + s.idCampo, id)
            .execute();
        // The snapshot takes the values just written, so the next post of this row compares
        // against them and not against the older read.
        m_leidas.Escrita(m_transaction, s.valores, id);
        // Releasing keeps the write and its lock in the host's transaction until the host commits
        // or rolls back.
        valor.release();
        return true;
    };
}

void DatosParticulares::Cargar(int doctoId, const QString &tipoDocto)
{
    // An unposted edit of the previous document is dropped, not posted under the new one.
    m_dsDP.cancelar();
    m_doctoId = doctoId;
    m_tipoDocto = tipoDocto;
    Query spCargaDP(m_transaction,
                    QStringLiteral("EXECUTE PROCEDURE QZRQ_CARGA_DP (:DOCTO_ID,:TIPO_DOCTO)"));
    spCargaDP.bind(QStringLiteral("DOCTO_ID"), doctoId)
        .bind(QStringLiteral("TIPO_DOCTO"), tipoDocto)
        .execute();
    Query q(m_transaction, sentencias(tipoDocto).select);
    q.bind(QStringLiteral("DOCTO_ID"), doctoId).execute();
    m_dsDP.cargar(q);
    // The snapshot is taken right after the load, so it holds the rows exactly as this grid shows
    // them.
    m_leidas.Recordar(m_dsDP, sentencias(tipoDocto).valores);
}

void DatosParticulares::setSoloLectura(bool soloLectura)
{
    // Turning read-only drops a pending edit instead of posting it; only value changes are ever
    // switched on.
    if (soloLectura)
        m_dsDP.cancelar();
    m_dsDP.permitir(false, !soloLectura, false);
}

bool DatosParticulares::Guardar()
{
    return m_dsDP.post();
}

QString DatosParticulares::RequeridoFaltante()
{
    const std::optional<DatoRequeridoFaltante> falta =
        RequeridoFaltante(m_transaction, m_doctoId, m_tipoDocto);
    return falta ? falta->mensaje : QString();
}

std::optional<DatoRequeridoFaltante>
DatosParticulares::RequeridoFaltante(Transaction &transaction, int doctoId,
                                     const QString &tipoDocto)
{
    Query q(transaction, sentencias(tipoDocto).requeridos);
    q.bind(QStringLiteral("DOCTO_ID"), doctoId).execute();
    // Rows come in whatever order the server returns them, since the statement has no ORDER BY,
    // and the first blank one wins.
    for (; !q.eof(); q.next()) {
        // A value of only spaces counts as blank.
        if (q.field(QStringLiteral("VALOR")).asString().trimmed().isEmpty()) {
            const QString campo = q.field(QStringLiteral("CAMPO")).asString();
            // For example, a blank "Proyecto" gives "El dato particular “Proyecto” no ha sido
            // indicado.", then a carriage return, then "Indíquelo antes de continuar. ".
            return DatoRequeridoFaltante{campo, QStringLiteral("El dato particular “") + campo +
                                                    QStringLiteral("” no ha sido indicado.") +
                                                    QStringLiteral("\r") +
                                                    QStringLiteral("Indíquelo antes de continuar. ")};
        }
    }
    return std::nullopt;
}

QStringList DatosParticulares::CamposRequeridos()
{
    QStringList campos;
    Query q(m_transaction, sentencias(m_tipoDocto).requeridos);
    q.bind(QStringLiteral("DOCTO_ID"), m_doctoId).execute();
    // Every required field is listed, whether it is filled or not.
    for (; !q.eof(); q.next())
        campos << q.field(QStringLiteral("CAMPO")).asString();
    return campos;
}

std::vector<std::pair<QString, QString>>
DatosParticulares::Valores(Transaction &transaction, int doctoId, const QString &tipoDocto)
{
    Query q(transaction,
            tipoDocto == QStringLiteral("C")
                ? QStringLiteral(
                      "SELECT C.NOMBRE, C.VALOR FROM QZRQ_DP_COT C WHERE C.DOCTO_ID = :DOCTO_ID")
                : QStringLiteral("SELECT A.NOMBRE, A.VALOR FROM QZRQ_DP_REQ A "
                                 "WHERE A.DOCTO_ID = :DOCTO_ID"));
    q.bind(QStringLiteral("DOCTO_ID"), doctoId).execute();
    std::vector<std::pair<QString, QString>> valores;
    for (; !q.eof(); q.next())
        valores.emplace_back(q.field(0).asString(), q.field(1).asString());
    return valores;
}

} // namespace rq::catalogos
