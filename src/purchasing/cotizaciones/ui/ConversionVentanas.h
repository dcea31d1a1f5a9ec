#pragma once

#include "purchasing/documentos/PiezasDocumento.h"

#include <functional>
#include <memory>

class QWidget;

namespace rq {
class Modulo;
class Requisicion;
namespace conversion {
class ConversionRequisicion;
class TfmRelReqCot;
class TfmReqCot;
} // namespace conversion
} // namespace rq

namespace rq::cotizaciones {

class TfmCotizaciones;

// The requisition window's "Elaborar solicitud de cotización" as the purchasing windows do it:
// the conversion dialog (the simple one or the unit-controlled one) and the new request,
// created and shown in the request window, all in the request window's transaction. The units
// the dialog takes are committed with the request when the user saves it there; a cancelled
// dialog, a failed copy (which says why) or a request left unsaved leave no request, no link
// and no changed quantity.
class ConversionVentanas : public ConversionCotizacion
{
public:
    ConversionVentanas(Modulo &modulo, Requisicion &requisicion,
                       std::function<TfmCotizaciones &()> ventanaCotizacion,
                       QWidget *padre = nullptr);
    ~ConversionVentanas() override;

    bool MostrarDialogo(bool conControl, const QString &modo, int doctoRqId,
                        const VerificacionRequisicion &verificar, int *proveedorId) override;
    bool CrearCotizacion(bool conControl, int doctoRqId, int proveedorId) override;
    void Descartar() override;

    conversion::TfmRelReqCot &fmRelReqCot();
    conversion::TfmReqCot &fmReqCot();

private:
    Modulo &m_modulo;
    Requisicion &m_requisicion;
    std::function<TfmCotizaciones &()> m_ventanaCotizacion;
    QWidget *m_padre;
    std::unique_ptr<conversion::ConversionRequisicion> m_conversion;
    conversion::TfmRelReqCot *m_fmRelReqCot = nullptr;
    conversion::TfmReqCot *m_fmReqCot = nullptr;
};

} // namespace rq::cotizaciones
