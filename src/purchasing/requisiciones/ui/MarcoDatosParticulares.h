#pragma once

#include "db/Transaction.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <QString>

#include <memory>

class QScrollArea;

namespace rq {

class Database;
class TfrDinamico;

// The custom-field frame of a document window: the values of one document, either in the
// frame's own transaction (committed after the document and dropped when it is discarded) or
// in the document's transaction, committed and rolled back with the document.
class MarcoDatosParticulares : public DatosParticulares
{
public:
    // `tipoDocto` "R" requisition, "C" request for quotation. The frame is placed in `contenedor`.
    // The values get a transaction of their own.
    MarcoDatosParticulares(Database &database, const QString &tipoDocto, QScrollArea *contenedor);
    // The values are read and written in `documento`, the document window's transaction.
    MarcoDatosParticulares(Transaction &documento, const QString &tipoDocto,
                           QScrollArea *contenedor);
    ~MarcoDatosParticulares() override;

    void Recrear(int doctoId, bool editable) override;
    bool PublicarPendiente() override;
    Transaction *Transaccion() override { return m_propia.get(); }
    void Confirmar() override;
    void Descartar() override;

    TfrDinamico &frame() { return *m_frame; }

private:
    std::unique_ptr<Transaction> m_propia; // null in the document's transaction
    Transaction &m_transaccion;
    QString m_tipoDocto;
    TfrDinamico *m_frame;
};

} // namespace rq
