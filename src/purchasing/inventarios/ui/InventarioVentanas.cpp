/*
 * Opens the inventory windows of a requisition or request-for-quotation document. Generating a
 * movement checks the rules, saves and reloads the document, then shows the inventory dialog,
 * whose own save runs the generation; the print window opens on success. Related documents can
 * also be printed or cancelled. Every step works on the document's transaction `trTrans`. The two
 * print windows are created on first use, reused after that and deleted with this object.
 */
#include "purchasing/inventarios/ui/InventarioVentanas.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/documentos/EErrorQZ.h"
#include "purchasing/inventarios/CancelacionDocumento.h"
#include "purchasing/inventarios/GeneracionInventario.h"
#include "purchasing/inventarios/ui/TfmDoctoInventarios.h"
#include "purchasing/inventarios/ui/TfmImpresionDocIN.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"

#include <QLineEdit>

#include <memory>

namespace rq::inventarios {

namespace {

// The context every generation failure is reported under, whether it comes from a rule check or
// from the run itself.
const LugarError kLugarGenerar{
    QStringLiteral("No es posible generar el documento de Inventarios."), {}, true};

Origen origenDe(const DocumentoInventario &d)
{
    return d.requisicion ? Origen::Requisicion : Origen::Cotizacion;
}

// Shows a rule's refusal; true when allowed.
bool mostrar(const ResultadoReglaCotizacion &r)
{
    if (r.ok)
        return true;
    // A refusal with no message stays silent: the caller just stops.
    if (r.mensaje.isEmpty())
        return false;
    if (r.tipo == TipoMensaje::Error)
        dialogs().error(r.mensaje);
    else if (r.tipo == TipoMensaje::Advertencia)
        dialogs().warning(r.mensaje);
    else
        dialogs().information(r.mensaje);
    return false;
}

} // namespace

InventarioVentanas::InventarioVentanas(Modulo &modulo, ReportRunner *runner, QWidget *padre)
    : m_modulo(modulo)
    , m_runner(runner)
    , m_padre(padre)
{}

InventarioVentanas::~InventarioVentanas()
{
    // A window that was never opened is null here, and deleting null does nothing.
    delete m_impresionIN.data();
    delete m_impresionCM.data();
}

TfmImpresionDocIN &InventarioVentanas::fmImpresionDocIN()
{
    // Built once and then reused, so later prints open the same window with its state kept.
    if (!m_impresionIN) {
        m_impresionIN = new TfmImpresionDocIN(m_modulo, m_padre);
        m_impresionIN->setReportRunner(m_runner);
    }
    return *m_impresionIN;
}

ordenes::TfmImpresionDocCM &InventarioVentanas::fmImpresionDocCM()
{
    if (!m_impresionCM) {
        m_impresionCM = new ordenes::TfmImpresionDocCM(m_modulo, m_padre);
        m_impresionCM->setReportRunner(m_runner);
    }
    return *m_impresionCM;
}

void InventarioVentanas::mostrarImpresion(QDialog &ventana)
{
    // A caller-supplied `AbrirImpresion` replaces the modal `exec`.
    if (AbrirImpresion)
        AbrirImpresion(ventana);
    else
        ventana.exec();
}

bool InventarioVentanas::PrepararMovimientoInventario(const DocumentoInventario &d)
{
    Transaction &tr = *d.trTrans;
    GeneracionInventario generacion(tr, m_modulo, origenDe(d), d.DoctoRqId);
    if (!mostrar(generacion.PermitirGenerar(d.Estatus)))
        return false;
    try {
        // Only this check reads the database, so it is the only one whose DbError is caught here.
        if (!mostrar(generacion.PermitirMovimiento(d.Nivel1, d.Nivel2)))
            return false;
    } catch (const DbError &e) {
        avisarError(e, kLugarGenerar);
        return false;
    }
    // The document is saved as its own "Guardar" does, and read again: the dialog starts on a
    // fresh transaction of the window.
    if (!d.Guardar())
        return false;
    d.Recargar();

    // The dialog variant follows the document's origin, like `origenDe`.
    std::unique_ptr<TfmDoctoInventarios> dialogo;
    if (d.requisicion)
        dialogo = std::make_unique<TfmDoctoInventariosReq>(tr, m_modulo, m_padre);
    else
        dialogo = std::make_unique<TfmDoctoInventariosCot>(tr, m_modulo, m_padre);
    // The run starts from the dialog's "Guardar", so a shortage it finds keeps the dialog open.
    ResultadoMovimiento r;
    // The dialog calls this from its "Guardar". It returns the shortages to keep the dialog open,
    // or nullopt to let it close. `r` is captured by reference, so the run's result is still
    // readable after `Mostrar` returns.
    const auto generar = [&]() -> std::optional<Faltantes> {
        std::unique_ptr<Progress> progreso =
            dialogs().progress(QStringLiteral("Generando el documento de Inventarios"), 0);
        r = generacion.GenerarMovimientoInventario(
            dialogo->dialogo().eleccion(), [&progreso](int actual, int total) {
                progreso->setMaximum(total);
                progreso->setValue(actual);
                progreso->setText(QStringLiteral("Renglón %1 de %2").arg(actual).arg(total));
            });
        if (!r.faltantes.vacio())
            return r.faltantes;
        return std::nullopt;
    };
    if (!dialogo->Mostrar(d.DoctoRqId, d.Traspaso, generar)) {
        // What the dialog wrote into the lines does not stay behind in the window.
        d.Recargar();
        return false;
    }

    // Errors and messages are shown only after the dialog has closed, so they never cover it.
    if (r.errorGeneral)
        avisarError(*r.errorGeneral, kLugarGenerar);
    for (const Mensaje &m : r.mensajes)
        mostrar(ResultadoReglaCotizacion::Rechazo(m.texto, {}, m.tipo));
    d.Recargar();
    if (r.ok) {
        TfmImpresionDocIN &impresion = fmImpresionDocIN();
        impresion.Documento = r.ConceptoInventario;
        impresion.eFolio()->setText(r.FolioInventario);
        mostrarImpresion(impresion);
    }
    // The return value says a generation was attempted, even if it failed. `r.ok` only decides
    // whether the print window opens.
    return r.intentado;
}

void InventarioVentanas::Imprimir(const DocumentoInventario &d, const QString &tipoDocumento,
                                  const QString &folio)
{
    if (tipoDocumento.isEmpty())
        return;
    const DocumentoRelacionado relacionado{tipoDocumento, folio};
    // A CM document is printed in the orders window, and only for a request for quotation. For a
    // requisition nothing is printed.
    if (relacionado.tipo() == QLatin1String("CM")) {
        if (d.requisicion)
            return;
        ordenes::TfmImpresionDocCM &impresion = fmImpresionDocCM();
        impresion.eFolio()->setText(folio);
        mostrarImpresion(impresion);
        return;
    }
    TfmImpresionDocIN &impresion = fmImpresionDocIN();
    impresion.Documento = tipoDocumento;
    impresion.eFolio()->setText(folio);
    mostrarImpresion(impresion);
}

void InventarioVentanas::Cancelar(const DocumentoInventario &d, const QString &tipoDocumento,
                                  const QString &folio)
{
    Transaction &tr = *d.trTrans;
    CancelacionDocumento cancelacion(tr, m_modulo, origenDe(d));
    const DocumentoRelacionado relacionado{tipoDocumento, folio};
    try {
        if (!mostrar(cancelacion.PermitirCancelar(relacionado)))
            return;
    } catch (const DbError &e) {
        avisarError(e, LugarError{QStringLiteral("Error al cancelar el documento."), {}, true});
        return;
    }
    // The user is asked only after the rule allowed the cancellation.
    if (!dialogs().question(CancelacionDocumento::Pregunta(relacionado)))
        return;
    QString error;
    try {
        cancelacion.CancelarDoctoRelacionado(relacionado);
        // The document's own save commits the cancellation with the units given back.
        if (!d.Guardar())
            error = QStringLiteral("El documento no se pudo guardar.");
    } catch (const EErrorQZ &e) {
        error = e.mensaje();
    } catch (const DbError &e) {
        error = mensajeServidor(e);
    }
    if (!error.isEmpty()) {
        dialogs().error(QStringLiteral("Error al cancelar el documento.\rError: ") + error);
        // The rollback is tried only while the transaction is still open. If it fails, nothing
        // more is done.
        if (tr.active()) {
            try {
                tr.rollback();
            } catch (const DbError &) {
                // The server already ended it: nothing of the cancellation was kept.
            }
        }
        // The document is reloaded on both paths, so the window shows only what the database kept.
        d.Recargar();
        return;
    }
    d.Recargar();
    dialogs().information(QStringLiteral("El documento se canceló correctamente."));
}

} // namespace rq::inventarios
