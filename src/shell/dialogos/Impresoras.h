#pragma once

#include <QString>
#include <QStringList>

namespace rq {

// The report printer of the workstation: the settings value "Impresora" under
// "\Software\Delvorain", a printer name as the operating system lists it.
QString LeerImpresora();
// Stores the name; false when the settings store could not write (it shows why).
bool GuardarImpresora(const QString &nombre);

// Position of `nombre` among the installed printers, compared without regard to letter case;
// -1 when it is not installed (or empty).
int BuscarImpresora(const QStringList &instaladas, const QString &nombre);

// Text shown in the printer list when no printer is stored.
QString textoSinImpresora();
// Refusal of a name that is not an installed printer.
QString mensajeImpresoraInvalida();

} // namespace rq
