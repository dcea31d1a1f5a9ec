#pragma once

#include "common/tablas/FilasLeidas.h"
#include "common/tablas/TablaEditable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::catalogos {

// The first required custom field of a document left blank, with what the user reads.
struct DatoRequeridoFaltante
{
    QString campo;
    QString mensaje;
};

// The custom-field values of one document, as the custom-field frame shows them: one row per
// definition of the document's type (requisitions "R", requests for quotation "C"), whose
// value may be changed but not added or removed. Works on its host's transaction: the host
// posts and commits with its document. A value is posted only while its row, read again under
// a no-wait lock, still holds what the frame read (or last wrote): one another workstation
// changed meanwhile is refused with kMensajeModificado, one it holds with the lock message.
//
//   DatosParticulares dp(trTrans);
//   dp.Cargar(doctoRqId, "R");           // creates missing value rows (QZRQ_CARGA_DP)
//   dp.setSoloLectura(false);
//   ... dp.Guardar(); QString falta = dp.RequeridoFaltante(); ...
class DatosParticulares
{
public:
    explicit DatosParticulares(Transaction &transaction);

    // Runs QZRQ_CARGA_DP for the document and reads its values. The missing rows of a stored
    // document are committed at once by the procedure, so another workstation opening it finds
    // them; a row another workstation is inserting at that very moment is left to it and read
    // at the next load. Throws DbError.
    void Cargar(int doctoId, const QString &tipoDocto);

    TablaEditable &dsDP() { return m_dsDP; }
    int doctoId() const { return m_doctoId; }
    const QString &tipoDocto() const { return m_tipoDocto; }

    void setSoloLectura(bool soloLectura);
    bool soloLectura() const { return !m_dsDP.puedeModificar(); }

    // Posts a pending value; false when the server refused it (after its message).
    bool Guardar();
    // The message for the first required field of the document whose value is blank; empty
    // when every required field has a value. Throws DbError.
    QString RequeridoFaltante();
    // The same check of any document of the type ("R" or "C") on `transaction`, with or
    // without a frame: the values posted in that transaction are the ones seen. The document
    // saves call it before they store anything. Throws DbError.
    static std::optional<DatoRequeridoFaltante>
    RequeridoFaltante(Transaction &transaction, int doctoId, const QString &tipoDocto);
    // The names of the document's required fields, so a window can mark them. Throws DbError.
    QStringList CamposRequeridos();

    // The custom-field values of any document of the type ("R" or "C") on `transaction`, each
    // as its name and value, without a frame: what a requisition's notification puts into its
    // text and what a request's orders copy. Throws DbError.
    static std::vector<std::pair<QString, QString>>
    Valores(Transaction &transaction, int doctoId, const QString &tipoDocto);

private:
    Transaction &m_transaction;
    TablaEditable m_dsDP;
    FilasLeidas m_leidas; // the value rows as read or last written
    int m_doctoId = 0;
    QString m_tipoDocto;
};

} // namespace rq::catalogos
