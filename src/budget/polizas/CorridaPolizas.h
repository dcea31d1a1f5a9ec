#pragma once

#include "budget/polizas/PolizasContables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace rq {
class Database;
} // namespace rq

// A run of the journal-entry window: the request it is given, the builders run on one
// read-only snapshot, and the files written whole (or none after a stop).
namespace rq::presupuesto::polizas {

// CAMBIAR_MOMENTOS of section CONFIG of "ConfigPolCon.ini" in `carpeta`; empty when the file
// does not exist.
QString LeerCambiarMomentos(const QString &carpeta);

// "Iniciar" of the journal-entry window.
struct SolicitudPolizas
{
    QDate inicio;
    QDate fin;
    QString rutaPolizas; // empty: no journal-entry file
    QString rutaCuentas; // empty: no movement file
};

struct ResultadoPolizas
{
    // Information boxes to show, in order.
    QStringList mensajes;
    // The files written (none after a stop).
    QStringList archivos;
    int polizas = 0;
    // The entries of the journal-entry file written whose charges and credits differ (also
    // named in a message after the count).
    QList<PolizaDescuadrada> descuadradas;
};

// The message that lists the entries written unbalanced, each with both sums: the first
// kMaximoDescuadradas of them, then how many more there are.
inline constexpr qsizetype kMaximoDescuadradas = 20;
QString MensajeDescuadradas(const QList<PolizaDescuadrada> &descuadradas);

// Writes the complete text of `polizas` to `ruta` whole, or none when it is empty, and appends
// the message that says so (or the system's reason the file could not be written) to
// `resultado`, followed by the list of the entries written unbalanced, when there are any.
// False when the file could not be written.
bool GuardarPolizas(const PolizasContables &polizas, const QString &ruta,
                    ResultadoPolizas &resultado);

// Checks the request, builds both texts and writes the files whole. A stop (a message of the
// builders, or the user's) writes no file and says nothing after its message. Throws DbError
// (nothing written then either).
ResultadoPolizas IniciarPolizas(PolizasContables &polizas, const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance = {});

// What the window gives a run besides the request: INC_IMPUESTO is "S", and the stage switch
// of "ConfigPolCon.ini".
struct OpcionesPolizas
{
    bool incluirImpuestos = false;
    QString cambiarMomentos;
};

// "Iniciar" as the window runs it: on a read-only snapshot transaction of `database` started
// for the run and ended with it, so every stage reads the documents as they stood when the
// run began (another workstation's document committed meanwhile is in no stage, rather than
// in the later stages only). Throws DbError.
ResultadoPolizas IniciarPolizas(Database &database, const OpcionesPolizas &opciones,
                                const SolicitudPolizas &solicitud,
                                const AvancePolizas &avance = {});

} // namespace rq::presupuesto::polizas
