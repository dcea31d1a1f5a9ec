#pragma once

#include "common/tablas/FilasLeidas.h"
#include "common/tablas/TablaEditable.h"
#include "purchasing/documentos/PiezasDocumento.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace rq {
class DbError;
class Transaction;
}

namespace rq::notificaciones {

// The files linked to a request for quotation ("Documentos ligados"): rows of
// QZRQ_DOCTOS_RQ_ARCHIVOS posted in the request's transaction and stored with its save, each
// naming a file copied into the attachments folder (the preference RUTA_ARCHIVOS).
//
// The folder must be set and absolute: an empty setting is never read as the root folder. A
// file is copied in under its own name, or under a free name when that one is taken, so one
// request's file never replaces another's, and the copy keeps no execute bit. A file is opened
// only when it lies inside the folder and is no program or script (by what it holds, whatever
// its mode bits): the desktop is never asked to run one, and shows a document with the
// program it gives its kind. A file copied for a request that is then left unsaved is removed
// again when the rows are read again or closed.
//
// A stored row is changed or deleted only after it is read again under a no-wait lock and
// found as this window read it (or last wrote it): a row another workstation changed or
// removed meanwhile is refused with kMensajeModificado, one it holds with the lock message.
class ArchivosCotizacion : public catalogos::TablaEditable, public ArchivosLigados
{
public:
    explicit ArchivosCotizacion(Transaction &tr);

    void Abrir(int doctoRqId, bool editable) override;
    bool PublicarPendiente() override { return post(); }
    void Cerrar() override;
    int doctoRqId() const { return m_doctoRqId; }
    bool editable() const { return puedeModificar(); }

    // What a step answers: done, or the message to show (information, or error).
    struct Respuesta
    {
        bool ok = true;
        QString mensaje;
        bool error = false;
    };

    // The attachments folder, or the message saying why there is none.
    struct Repositorio
    {
        QString carpeta; // absolute, without a final separator; empty when refused
        QString mensaje;
    };
    Repositorio CarpetaRepositorio();

    static const QString kPreguntaCopia;
    // The file chosen for the row (after the user agreed to copy it): copied into the folder,
    // or taken where it is when it already lies there; the row's RUTA_ARCHIVO names it. A row
    // of -1 gets a new row first.
    Respuesta ElegirArchivo(int fila, const QString &elegido);
    // Leaving the name editor: an empty date becomes today.
    void SalirNombre(int fila);
    // AbrirArchivo: the row's file, when it may be opened; `ruta` receives its full path.
    Respuesta AbrirArchivo(int fila, QString *ruta);

    // Whether a file is a program or a script the desktop would run rather than show: by its
    // name's kind and by its content (a "#!" first line, an executable's signature), never by
    // its mode bits.
    static bool EsEjecutable(const QString &ruta);

private:
    // The files this window copied into the folder that no row read in `lectura` names (the
    // request was left unsaved, or the row went before the save) are removed; those still
    // named stay, and stay tracked. Closing reads what is committed, since the window's
    // transaction is rolled back next; reading the rows again reads that transaction, which
    // may still hold rows it posted.
    void QuitarCopiasSinLiga(Transaction &lectura);
    void avisarNoRevisadas(const DbError &e);

    Transaction &m_tr;
    int m_doctoRqId = 0;
    QStringList m_copiados; // copied by this window and not found unnamed yet
    // Every stored row as read or last written.
    catalogos::FilasLeidas m_leidas;
};

} // namespace rq::notificaciones
