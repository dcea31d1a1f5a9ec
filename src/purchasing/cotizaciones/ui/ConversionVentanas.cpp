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
                                        int *proveedorId)
{
    m_conversion = std::make_unique<conversion::ConversionRequisicion>(m_requisicion.trTrans(),
                                                                       m_modulo.usuarioNombre());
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
        // Nothing the listing or the dialog wrote stays, even if the requisition window
        // commits later for another reason.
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
    try {
        m_conversion->Descartar();
    } catch (const DbError &e) {
        avisarError(e, LugarError{conversion::kErrorPartidas, {}, true});
    }
    m_conversion.reset();
}

bool ConversionVentanas::CrearCotizacion(bool, int, int)
{
    if (!m_conversion)
        return false;
    TfmCotizaciones &ventana = m_ventanaCotizacion();
    Cotizacion &cotizacion = ventana.documento();
    Transaction &tr = cotizacion.trTrans();
    int nuevoId = 0;
    conversion::Resultado creada;
    try {
        if (tr.active())
            tr.rollback();
        tr.start();
        creada = m_conversion->Crear(tr, &nuevoId);
    } catch (const DbError &e) {
        creada = conversion::Resultado::Rechazo(mensajeError(e));
        const conversion::Resultado deshecha = m_conversion->Deshacer();
        if (!deshecha.ok)
            creada.mensaje += QStringLiteral("\r") + deshecha.mensaje;
    }
    if (!creada.ok) {
        if (tr.active())
            tr.rollback();
        dialogs().error(creada.mensaje);
        m_conversion.reset();
        return false;
    }

    bool guardada = false;
    const std::function<void()> previo = cotizacion.AlGuardar;
    cotizacion.AlGuardar = [&guardada, previo] {
        guardada = true;
        if (previo)
            previo();
    };
    cotizacion.DesdeRequisicion = true;
    cotizacion.ConversionDeshaceCantidades = true;
    ventana.Abrir(nuevoId);
    cotizacion.AlGuardar = previo;
    cotizacion.ConversionDeshaceCantidades = false;
    cotizacion.DesdeRequisicion = false;
    if (!guardada) {
        // The request was left unsaved (or could not be shown): it is gone with its
        // transaction, and the requisition lines get back what the dialog gave them.
        if (tr.active())
            tr.rollback();
        const conversion::Resultado deshecha = m_conversion->Deshacer();
        if (!deshecha.ok)
            dialogs().error(deshecha.mensaje);
    }
    m_conversion.reset();
    return guardada;
}

} // namespace rq::cotizaciones
