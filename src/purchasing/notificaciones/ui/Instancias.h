#pragma once

#include "purchasing/notificaciones/Notificacion.h"

namespace rq::notificaciones {

class TfmNotificacion;

// The notification window's single instance, made on first use and kept until the application
// object goes. The requisition and request windows show the same instance.
TfmNotificacion &fmNotificacion();

// What the running program gives a notification: the login's configuration database, the
// shared report component, the session's values and the workstation's passphrase setting.
EntornoNotificacion entornoPrograma();

// Opens the notification window for a document of the running program, modally.
void AbrirNotificacion(const SolicitudNotificacion &solicitud);

} // namespace rq::notificaciones
