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

extern const QString kMensajeBloqueo;
extern const QString kMensajeErrorGeneral;

// The text the user reads for `error` at `lugar`.
QString mensajeError(const DbError &error, const LugarError &lugar = {});

// Shows mensajeError through the dialog service (error icon).
void avisarError(const DbError &error, const LugarError &lugar = {});

} // namespace rq
