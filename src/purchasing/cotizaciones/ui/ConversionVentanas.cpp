#include "purchasing/cotizaciones/ui/ConversionVentanas.h"

#include "common/errores/MensajeError.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "platform/dialogs/DialogService.h"
#include "purchasing/conversion/Conversion.h"
#include "purchasing/conversion/ui/DialogoConversion.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/requisiciones/Requisicion.h"

namespace rq::cotizaciones {

ConversionVentanas::ConversionVentanas(Modulo &modulo, Requisicion &requisicion,
                                       std::function<TfmCotizaciones &()> ventanaCotizacion,
                                       QWidget *padre)
    : m_modulo(modulo)
    , m_requisicion(requisicion)
    , m_ventanaCotizacion(std::move(ventanaCotizacion))
    , m_padre(padre)
{}

ConversionVentanas::~ConversionVentanas()
{
    // Without a parent the dialogs are ours.
    if (!m_padre) {
        delete m_fmRelReqCot;
        delete m_fmReqCot;
    }
}

conversion::TfmRelReqCot &ConversionVentanas::fmRelReqCot()
{
    if (!m_fmRelReqCot)
        m_fmRelReqCot = new conversion::TfmRelReqCot(m_padre);
    return *m_fmRelReqCot;
}

conversion::TfmReqCot &ConversionVentanas::fmReqCot()
{
    if (!m_fmReqCot)
        m_fmReqCot = new conversion::TfmReqCot(m_padre);
    return *m_fmReqCot;
}

bool ConversionVentanas::MostrarDialogo(bool conControl, const QString &modo, int doctoRqId,
                                        const VerificacionRequisicion &verificar, int *proveedorId)
{
    // The request window's transaction, fresh: the conversion and the request it creates live
    // in it, and only its save commits what the dialog takes from the requisition.
    Transaction &tr = m_ventanaCotizacion().documento().trTrans();
    try {
        if (tr.active())
            tr.rollback();
        tr.start();
    } catch (const DbError &e) {
        avisarError(e, LugarError{conversion::kErrorPartidas, {}, true});
        return false;
    }
    m_conversion =
        std::make_unique<conversion::ConversionRequisicion>(tr, m_modulo.usuarioNombre());
    // What the requisition window showed may be stale: the header as stored decides, and it
    // stays held by this transaction while the request is made from it.
    try {
        const conversion::ResultadoConversion r =
            m_conversion->BloquearRequisicion(doctoRqId, verificar);
        if (!r.ok) {
            Descartar();
            dialogs().information(r.mensaje);
            return false;
        }
    } catch (const DbError &e) {
        Descartar();
        avisarError(e, LugarError{conversion::kErrorPartidas, {}, true});
        return false;
    }
    conversion::DialogoConversion *fm = nullptr;
    if (conControl) {
        fm = &fmReqCot();
    } else {
        fmRelReqCot().Modo = modo;
        fm = &fmRelReqCot();
    }
    fm->DoctoRqId = doctoRqId;
    fm->setConversion(m_conversion.get());
    fm->exec();
    fm->setConversion(nullptr);
    if (!fm->Aceptado) {
        Descartar();
        return false;
    }
    *proveedorId = fm->ProveedorId;
    return true;
}

void ConversionVentanas::Descartar()
{
    if (!m_conversion)
        return;
    // Nothing of the conversion was committed: ending its transaction gives every line back
    // and frees them for other workstations.
    Transaction &tr = m_conversion->transaccion();
    m_conversion.reset();
    if (tr.active()) {
        try {
            tr.rollback();
        } catch (const DbError &e) {
            avisarError(e, LugarError{conversion::kErrorPartidas, {}, true});
        }
    }
}

bool ConversionVentanas::CrearCotizacion(bool, int, int)
{
    if (!m_conversion)
        return false;
    TfmCotizaciones &ventana = m_ventanaCotizacion();
    Cotizacion &cotizacion = ventana.documento();
    int nuevoId = 0;
    const conversion::ResultadoConversion creada = m_conversion->Crear(&nuevoId);
    if (!creada.ok) {
        Descartar();
        dialogs().error(creada.mensaje);
        return false;
    }
    m_conversion.reset();

    bool guardada = false;
    const std::function<void()> previo = cotizacion.AlGuardar;
    cotizacion.AlGuardar = [&guardada, previo] {
        guardada = true;
        if (previo)
            previo();
    };
    cotizacion.DesdeRequisicion = true;
    ventana.Abrir(nuevoId);
    cotizacion.AlGuardar = previo;
    cotizacion.DesdeRequisicion = false;
    // Left unsaved (or not shown at all): the request window has rolled its transaction back,
    // and with it the request, its links and the units it took; make sure of it.
    Transaction &tr = cotizacion.trTrans();
    if (!guardada && tr.active()) {
        try {
            tr.rollback();
        } catch (const DbError &e) {
            avisarError(e);
        }
    }
    return guardada;
}

} // namespace rq::cotizaciones
