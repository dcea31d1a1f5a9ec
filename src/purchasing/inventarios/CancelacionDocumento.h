#pragma once

#include "purchasing/inventarios/GeneracionInventario.h"

#include <QString>

namespace rq {
class Modulo;
class Transaction;
} // namespace rq

namespace rq::inventarios {

// A row of the related-documents list of a requisition or a request for quotation.
struct DocumentoRelacionado
{
    QString documento; // DOCUMENTO: the concept's name, or "Orden de compra"
    QString folio;
    // "CM" for a purchase order, "IN" for an inventory document.
    QString tipo() const;
};

// "Cancelar" on the related-documents list: the host document is cancelled and the units it
// took go back to the lines of the document it came from, in that document's window's
// transaction; the window's save commits both. Rules answer; the window asks.
class CancelacionDocumento
{
public:
    CancelacionDocumento(Transaction &tr, Modulo &modulo, Origen origen);

    // The key (553 requisition, 554 request) and the host document's state, before the
    // question. Throws DbError.
    ResultadoReglaCotizacion PermitirCancelar(const DocumentoRelacionado &d);
    static QString Pregunta(const DocumentoRelacionado &d);

    // Finds the host document again and refuses a cancelled or received one (EErrorQZ), cancels
    // it and gives its units back, under one savepoint of the window's transaction: a refusal
    // or a failure halfway leaves that transaction as it was. On the requisition side a
    // purchase order does nothing. Throws EErrorQZ and DbError; commits nothing.
    void CancelarDoctoRelacionado(const DocumentoRelacionado &d);

private:
    void DevolverCantidadSurtida(int doctoInId, const QString &folio, int conceptoInId);
    // What the lines of an article of the document count beyond their recorded documents (the
    // rest of SurtidoRenglon) goes back: `unidades` warehouse units, and any more than the live
    // documents without a record still issued them of the article; in the lines' order, never
    // from what a recorded document gave a line.
    void DevolverResto(int doctoRqId, int articuloId, const Decimal &unidades);
    void DevolverCantidadOrdenada(int doctoCmId, const QString &folio);

    Transaction &m_tr;
    Modulo &m_modulo;
    Origen m_origen;
};

} // namespace rq::inventarios
