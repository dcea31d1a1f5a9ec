#pragma once

#include "purchasing/documentos/PiezasDocumento.h"

#include <QString>

class QScrollArea;

namespace rq {

class TfrDinamico;
class Transaction;

// The custom-field frame of a document window: the values of one document, read and written in
// the document window's transaction, committed and rolled back with the document.
class MarcoDatosParticulares : public DatosParticulares
{
public:
    // `tipoDocto` "R" requisition, "C" request for quotation; `documento` the window's
    // transaction. The frame is placed in `contenedor`.
    MarcoDatosParticulares(Transaction &documento, const QString &tipoDocto,
                           QScrollArea *contenedor);
    ~MarcoDatosParticulares() override;

    void Recrear(int doctoId, bool editable) override;
    bool PublicarPendiente() override;
    void Descartar() override;

    TfrDinamico &frame() { return *m_frame; }

private:
    Transaction &m_transaccion;
    QString m_tipoDocto;
    TfrDinamico *m_frame;
};

} // namespace rq
