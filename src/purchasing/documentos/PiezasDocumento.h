#pragma once

#include <QString>

#include <functional>

namespace rq {

class Row;
class Transaction;

// The line grid of a document window, as the document's load and save see it. The window
// lends the grid its transaction: lines are posted in it and committed with the header.
class LineasDocumento
{
public:
    virtual ~LineasDocumento() = default;

    // (Re)reads the lines of the document inside the window's transaction.
    virtual void Abrir(int doctoRqId) = 0;
    virtual void Cerrar() = 0;
    // Lines the document has, stored or being entered.
    virtual int Renglones() = 0;
    // A line being inserted that has neither an article nor a description is dropped.
    virtual void CancelarRenglonVacio() = 0;
    // Posts a pending line edit. False when the line's own checks refused it (they told the
    // user why); a database error propagates.
    virtual bool PublicarPendientes() = 0;
    virtual void CancelarPendientes() = 0;
    // With `activo` the lines refuse every change.
    virtual void SoloLectura(bool activo) = 0;
    // The layout preferences, read again at every load.
    virtual void ConfigurarPantalla() = 0;
};

// The custom-field frame of a document ("Datos particulares"): its values are written in the
// document's transaction, so that the document's save commits them with it, all or nothing, and
// its rollback drops them.
class DatosParticulares
{
public:
    virtual ~DatosParticulares() = default;

    // Builds the frame again for the document: the missing value rows are created and the
    // values shown, editable or read-only.
    virtual void Recrear(int doctoId, bool editable) = 0;
    // Posts a pending edit of a value into the document's transaction. False when the server
    // refused it (the user was told); the edit stays pending.
    virtual bool PublicarPendiente() = 0;
    // The document is being discarded or the window closes: an edit not posted is dropped (what
    // was posted goes with the document's rollback).
    virtual void Descartar() = 0;
};

// The files linked to a document ("Documentos ligados"): rows kept in the document's
// transaction and stored with its save.
class ArchivosLigados
{
public:
    virtual ~ArchivosLigados() = default;

    // Reads the document's files again (a pending edit is dropped). Throws DbError.
    virtual void Abrir(int doctoRqId, bool editable) = 0;
    // Posts a pending edit. False when the row's checks refused it (they told the user why).
    virtual bool PublicarPendiente() = 0;
    // The document is left: pending edits and rows go.
    virtual void Cerrar() = 0;
};

// What a document window hands the notification window (a mail about the document).
struct SolicitudNotificacion
{
    int DoctoId = 0;
    int DepartamentoId = 0;
    QString NivelAut;
    QString TipoEvento;
    QString TipoDocumento;
    QString CC;
    QString HoraCreacion;
};

// What the requisition window asks of the requisition's header as stored, before a conversion
// writes anything: empty when it may go on, otherwise the refusal to show.
using VerificacionRequisicion = std::function<QString(const Row &cabecera)>;

// Turning a requisition into a request for quotation: the conversion dialogs and the request
// window, which live elsewhere.
class ConversionCotizacion
{
public:
    virtual ~ConversionCotizacion() = default;

    // The dialog that chooses lines and units (`conControl`: the unit-controlled one, which has
    // no mode; the simple one gets `modo` "P" partial or "T" total). The chosen units are
    // written in the new request's transaction, never in the requisition window's, so they are
    // committed only with the request. Before the dialog shows, the requisition's header is
    // read again under a no-wait lock in that transaction, held until it ends, and `verificar`
    // is asked of it: its refusal (or the lock message) is shown and nothing is written. True
    // when accepted; `proveedorId` is the supplier chosen there.
    virtual bool MostrarDialogo(bool conControl, const QString &modo, int doctoRqId,
                                const VerificacionRequisicion &verificar, int *proveedorId) = 0;
    // Copies the requisition into a new request and shows the request window. True when the
    // user saved the new request there (and with it the units it took).
    virtual bool CrearCotizacion(bool conControl, int doctoRqId, int proveedorId) = 0;
    // The conversion stops after an accepted dialog: nothing it wrote stays.
    virtual void Descartar() {}
};

// The document an inventory movement comes from, as its window holds it.
struct DocumentoInventario
{
    Transaction *trTrans = nullptr; // the window's transaction: every write goes there
    bool requisicion = true;        // a requisition, or a request for quotation
    int DoctoRqId = 0;
    QString Estatus;
    bool Nivel1 = false; // the header level boxes as the window shows them
    bool Nivel2 = false;
    bool Traspaso = false; // the requisition window's "Generar traspaso (Salida)"
    // The window's own "Guardar" (false when refused; it said why) and its reload.
    std::function<bool()> Guardar;
    std::function<void()> Recargar;
};

// The host documents a document window generates and lists on "Documentos relacionados":
// inventory movements, their printing and their cancellation (and a request's purchase
// orders). They live in a feature above the windows, which the module window gives them.
class DocumentosInventario
{
public:
    virtual ~DocumentosInventario() = default;

    // "Generar Movimiento de Inventarios": the tests, the document saved and reloaded, the
    // dialog, the run with its messages and the print window. True when the window must close.
    virtual bool PrepararMovimientoInventario(const DocumentoInventario &documento) = 0;
    // "Imprimir" on a related row (its DOCUMENTO and FOLIO).
    virtual void Imprimir(const DocumentoInventario &documento, const QString &tipoDocumento,
                          const QString &folio) = 0;
    // "Cancelar" on a related row: the key and state tests, the question, the cancellation with
    // the units given back, the document saved (which commits both) and reloaded.
    virtual void Cancelar(const DocumentoInventario &documento, const QString &tipoDocumento,
                          const QString &folio) = 0;
};

} // namespace rq
