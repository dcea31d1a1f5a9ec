#pragma once

#include <QString>

namespace rq {

class Database;
class Transaction;

// Mail reminders about requisitions still lacking an authorisation level. The module window's
// two timers run them (ui/TemporizadoresRecordatorio); everything here works on the company
// database given, in transactions of its own, so a reminder never touches a window's work.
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
};

// One reminder run for `nivel` (1 or 2), when that level's switch is "S", its hours a whole
// number above 0 and its recipients and message not empty. The server's clock decides what is
// due. Each requisition found is locked and checked again (still live, still lacking the level,
// not reminded meanwhile by another workstation; one held elsewhere is left for the next run),
// its mail sent, and only when the server accepted it stamped with the server's date and time
// and committed. With ActNotifAutN1C (N2C) other than "N" one mail lists every folio found. The
// first mail the server refuses ends the run: the rest wait for the next one.
ResultadoRecordatorios EnviarRecordatorios(Database &database, int nivel, Modo modo);

// What a timer's tick runs: `modo` for the level active at this moment (nothing when none).
ResultadoRecordatorios RevisarRecordatorios(Database &database, Modo modo);

} // namespace recordatorios
} // namespace rq
