#pragma once

#include <QString>

namespace rq::cotizaciones {

// How the window shows a refusal.
enum class TipoMensaje {
    Informacion,
    Advertencia,
    Error
};

// What a rule of the request answers: done, or refused with the message the window shows and
// the control that then takes the focus. Rules never ask the user themselves.
struct ResultadoReglaCotizacion
{
    bool ok = true;
    QString mensaje;
    TipoMensaje tipo = TipoMensaje::Informacion;
    QString foco;

    static ResultadoReglaCotizacion Bien() { return {}; }
    static ResultadoReglaCotizacion Rechazo(const QString &mensaje, const QString &foco = {},
                                            TipoMensaje tipo = TipoMensaje::Informacion)
    {
        return {false, mensaje, tipo, foco};
    }
    static ResultadoReglaCotizacion Falla(const QString &mensaje)
    {
        return Rechazo(mensaje, {}, TipoMensaje::Error);
    }
};

} // namespace rq::cotizaciones
