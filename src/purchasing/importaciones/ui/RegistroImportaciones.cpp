/*
 * Installs the imports on every requisition window. `registrarImportaciones` gives the window a
 * factory, and each call of it creates an `ImportacionesRequisicion` for one line frame; that
 * object hands the frame two callbacks. Both imports follow the same order. First any pending line
 * edit is posted, then a modal dialog runs, then the lines are read again. The workbook import
 * also opens the file to test it, runs `ImportacionPartidas` under a wait cursor and shows the
 * skipped rows' log only after the lines have been reread.
 */
#include "purchasing/importaciones/ui/RegistroImportaciones.h"

#include "common/comandos/RegistroComandos.h"
#include "common/errores/MensajeError.h"
#include "common/libros/LibroTexto.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/importaciones/ImportacionPartidas.h"
#include "purchasing/importaciones/ui/TfmImpDetReq.h"
#include "purchasing/importaciones/ui/TfmImpPartidas.h"
#include "purchasing/importaciones/ui/TfmLogErrorExcel.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"

#include <QFile>

namespace rq {

namespace {

const QString kArchivoNoDisponible =
    QStringLiteral("Verifique que el archivo exista o esté disponible.");

} // namespace

// Parented to the frame, so this object lives exactly as long as the line grid it serves; the
// three dialogs are children of the window instead.
ImportacionesRequisicion::ImportacionesRequisicion(TfmRequisiciones &ventana,
                                                   TfrDetalleRequisicion &marco)
    : QObject(&marco)
    , fmImpPartidas(new TfmImpPartidas(&ventana))
    , fmLogErrorExcel(new TfmLogErrorExcel(&ventana))
    , fmImpDetReq(new TfmImpDetReq(&ventana))
    , m_ventana(ventana)
    , m_marco(marco)
{
    marco.setImportaciones([this] { ImportarPartidasExcel(); },
                           [this] { ImportarDetalleRequisicion(); });
}

bool ImportacionesRequisicion::prepararLineas()
{
    if (!m_marco.detalle().editable())
        return false;
    return m_marco.dbgArticulos->aceptarEdicion() && m_marco.detalle().post();
}

void ImportacionesRequisicion::ImportarPartidasExcel()
{
    if (!prepararLineas())
        return;
    fmImpPartidas->exec();
    // Cleared even when the dialog is cancelled, so a previous import's log can never be shown
    // again.
    fmLogErrorExcel->Limpiar();
    if (!fmImpPartidas->Aceptado)
        return;
    const QString archivo = fmImpPartidas->ruta();
    {
        // The dialog only checked that the path is a file; this also catches one that exists but
        // cannot be opened for reading. The scope closes it before the import reads it.
        QFile prueba(archivo);
        if (!prueba.open(QIODevice::ReadOnly)) {
            dialogs().warning(kArchivoNoDisponible);
            return;
        }
    }
    importaciones::ResultadoImportacion resultado;
    // Each catch ends the wait itself before its warning, and success ends it below, so a warning
    // never appears under the wait cursor.
    bool importado = false;
    dialogs().beginWait();
    try {
        importaciones::ImportacionPartidas importacion(
            m_ventana.documento().trTrans(),
            {m_marco.detalle().doctoRqId(), m_marco.detalle().departamentoId(),
             Form1().usuarioNombre().toUpper()});
        resultado = importacion.ImportarArchivo(archivo);
        importado = true;
    } catch (const libros::ErrorLibro &e) {
        dialogs().endWait();
        dialogs().warning(e.texto());
    } catch (const DbError &e) {
        dialogs().endWait();
        dialogs().warning(mensajeServidor(e));
    }
    if (importado)
        dialogs().endWait();
    // The lines are reread whether or not the import finished; if that reread fails, the log is
    // not shown.
    if (!reabrirLineas())
        return;
    if (importado && resultado.omitidas > 0) {
        fmLogErrorExcel->setLineas(resultado.log);
        fmLogErrorExcel->exec();
    }
}

void ImportacionesRequisicion::ImportarDetalleRequisicion()
{
    if (!prepararLineas())
        return;
    // Set on every run, because the dialog keeps only a pointer to the window's transaction and a
    // copy of the destination.
    fmImpDetReq->Transaccion = &m_ventana.documento().trTrans();
    fmImpDetReq->Destino = {m_marco.detalle().doctoRqId(), m_marco.detalle().departamentoId(),
                            Form1().usuarioNombre().toUpper()};
    fmImpDetReq->exec();
    if (reabrirLineas())
        m_marco.ConfigurarPantalla();
}

// The lines shown again after an import; a failed read (a lost server, a held row) is told
// here, since the import runs from a button.
bool ImportacionesRequisicion::reabrirLineas()
{
    try {
        m_marco.detalle().Reabrir();
        return true;
    } catch (const DbError &e) {
        avisarError(e);
        return false;
    }
}

void registrarImportaciones(ContextoModulo &, VentanaRequisiciones &requisiciones)
{
    requisiciones.darImportaciones = [](TfmRequisiciones &ventana, TfrDetalleRequisicion &marco) {
        // No delete is needed: the frame, as QObject parent, owns and destroys it.
        new ImportacionesRequisicion(ventana, marco);
    };
}

} // namespace rq
