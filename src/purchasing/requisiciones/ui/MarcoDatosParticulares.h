#pragma once

#include "db/Transaction.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <QString>

class QScrollArea;

namespace rq {

class Database;
class TfrDinamico;

// The custom-field frame of a document window: the values of one document in the frame's own
// transaction, committed after the document and dropped when it is discarded.
class MarcoDatosParticulares : public DatosParticulares
{
public:
    // `tipoDocto` "R" requisition, "C" request for quotation. The frame is placed in `contenedor`.
    MarcoDatosParticulares(Database &database, const QString &tipoDocto, QScrollArea *contenedor);
    ~MarcoDatosParticulares() override;

    void Recrear(int doctoId, bool editable) override;
    void PublicarPendiente() override;
    Transaction *Transaccion() override { return &m_transaccion; }
    void Confirmar() override;
    void Descartar() override;

    TfrDinamico &frame() { return *m_frame; }

private:
    Transaction m_transaccion;
    QString m_tipoDocto;
    TfrDinamico *m_frame;
};

} // namespace rq
