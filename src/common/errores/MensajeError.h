#pragma once

#include <QString>

namespace rq {

class DbError;

// What a place of the program says when the database fails there. Every catch of a DbError
// that reaches the user goes through mensajeError/avisarError with the place's texts, so a
// lock conflict always reads as the lock message and any other failure as the place's Spanish
// message, the server's own text (often English) following it only as the detail.
struct LugarError
{
    // The place's message; empty gives kMensajeErrorGeneral.
    QString mensaje;
    // Shown alone for a lock conflict (another workstation holds the row); empty gives
    // kMensajeBloqueo.
    QString mensajeBloqueo;
    // Whether the server's text follows the message (after "\r" unless the message already
    // ends in a blank or a line break).
    bool conTexto = true;
};

// The module's fixed texts, defined here only.
// Another workstation holds a row the work needs (our transactions do not wait).
extern const QString kMensajeBloqueo;
// Another workstation changed or removed the row since the window read it: its copy is stale.
extern const QString kMensajeModificado;
// Another workstation holds a budget account's row while its figures are being worked.
extern const QString kMensajeCuentaBloqueada;
// A database failure at a place that gives no message of its own.
extern const QString kMensajeErrorGeneral;
// The connection to the database is gone (server stopped, link broken, attachment ended): said
// instead of the place's message, wherever it is noticed, with the server's text beneath.
extern const QString kMensajeConexionPerdida;

// The text the user reads for `error` at `lugar`. A lost connection reads as
// kMensajeConexionPerdida, the server's text beneath, whatever the place.
QString mensajeError(const DbError &error, const LugarError &lugar = {});

// The text for `error` where the place shows the server's own text: `mensajeBloqueo` for a
// lock conflict, kMensajeConexionPerdida with the server's text for a lost connection, the
// server's text otherwise.
QString mensajeServidor(const DbError &error, const QString &mensajeBloqueo = kMensajeBloqueo);

// Shows mensajeError through the dialog service (error icon).
void avisarError(const DbError &error, const LugarError &lugar = {});

} // namespace rq
