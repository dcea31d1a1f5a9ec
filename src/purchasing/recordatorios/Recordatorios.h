#pragma once

#include <QString>

#include <atomic>

namespace rq {

class Database;
class Transaction;

// Mail reminders about requisitions still lacking an authorisation level. The module window's
// two timers run them on a worker thread with a connection of its own
// (ui/TemporizadoresRecordatorio); everything here works on the company database given, in
// transactions of its own, so a reminder never touches a window's work.
namespace recordatorios {

// A first reminder, or a repeat of one already sent.
enum class Modo {
    Primero,
    Repetido
};

// Every 30 seconds the first reminders (and the repeats that fell due) are looked for.
inline constexpr int kIntervaloPrimeros = 30000;

// The level the reminders serve: 1 when ActNotifAutN1 is "S", else 2 when ActNotifAutN2 is
// "S", else 0 (reminders off). Level 1 takes precedence: with both on, only level 1 is
// reminded. Throws DbError.
int NivelActivo(Transaction &transaction);

// The repeat timer's interval for `nivel`: HrN1 (HrN2) hours in milliseconds, 2 hours when the
// value is empty, missing or not a whole number. Held between one hour (an interval of 0 would
// fire without pause) and the longest a timer can hold (about 24 days). Throws DbError.
int IntervaloRecordatorios(Transaction &transaction, int nivel);

// What the timers are armed with.
struct Configuracion
{
    int nivel = 0;            // 0: both timers off
    int intervaloRepetidos = 0; // milliseconds
};
// Reads the switches and the hours on a transaction of its own. Throws DbError.
Configuracion ConfigurarNotificacionesAut(Database &database);

// The texts of the mails, as the recipients read them ("\r" breaks the lines).
QString AsuntoRecordatorio(const QString &folio, int nivel);
QString CuerpoRecordatorio(const QString &folio, int nivel, const QString &horas,
                           const QString &mensaje);
QString AsuntoConsolidado(int nivel);
QString CuerpoConsolidado(const QStringList &folios, const QString &horas,
                          const QString &mensaje);

// What a reminder run did. It never asks nor shows anything: the timers run unattended.
struct ResultadoRecordatorios
{
    int correos = 0;  // mails the server accepted
    int marcados = 0; // requisitions stamped
    QString error;    // why the run stopped early; empty when it did not
    // The mail server did not take a mail (not reached, silent, or it said no): the run
    // stopped there and `error` says why.
    bool fallaCorreo = false;
};

// A repeat that fell due longer ago than this (reminders were off, or the mail server away)
// goes in one mail with the others so late.
inline constexpr int kMinutosAtraso = 29;

// One reminder run for `nivel` (1 or 2), when that level's switch is "S", its hours a whole
// number above 0 and its recipients and message not empty. The server's clock decides what is
// due. No row lock is held while a mail server is waited on: each mail's requisitions are
// first claimed (locked without waiting, checked again: still live, still lacking the level,
// not reminded meanwhile by another workstation; one held elsewhere is left for the next
// run) and stamped as reminded in a transaction committed at once, then the mail goes, then
// the stamp gets the time it went out; a mail that did not go gives back the flag and time
// they had. So two workstations never mail one requisition twice, and an authoriser never
// waits on a reminder. With ActNotifAutN1C (N2C) other than "N" one mail lists every folio
// found; with "N" each requisition gets its own, except the repeats more than
// kMinutosAtraso minutes late, which go together in one consolidated mail (a repeat goes out
// once per H hours, however long the reminders were off). The first mail that does not go
// ends the run: the rest wait for the next one. A raised `detener` ends it as well.
ResultadoRecordatorios EnviarRecordatorios(Database &database, int nivel, Modo modo,
                                           const std::atomic<bool> *detener = nullptr);

// What a timer's tick runs: `modo` for the level active at this moment (nothing when none).
ResultadoRecordatorios RevisarRecordatorios(Database &database, Modo modo,
                                            const std::atomic<bool> *detener = nullptr);

} // namespace recordatorios
} // namespace rq
