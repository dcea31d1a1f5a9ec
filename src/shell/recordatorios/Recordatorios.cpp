/*
 * Decides, sends and stamps the automatic mail reminders for requisitions still waiting on an
 * authorisation level. A level's settings and the requisitions due by the server's clock are read
 * on one transaction that is rolled back. The mails then go out on new transactions: each
 * requisition is locked and checked again before its mail, and stamped only after the server
 * accepted it. Per-requisition mode commits one stamp per mail, while consolidated mode commits
 * all stamps after a single mail. EnviarRecordatorios and RevisarRecordatorios turn database
 * errors into the result's error text, while the other public functions throw them.
 */
#include "shell/recordatorios/Recordatorios.h"

#include "common/correo/SendMail.h"
#include "common/host/ServiciosHost.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRq.h"
#include "shell/preferencias/PreferenciasCorreo.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>

namespace rq::recordatorios {
namespace {

// Milliseconds in one hour: 3,600,000, kept as qint64 so that multiplying by an hours count cannot
// overflow int.
constexpr qint64 kHora = 3600 * 1000;

QString nivelTexto(int nivel)
{
    return QStringLiteral("Nivel %1").arg(nivel);
}

// The key of a level: "HrN" and 2 give "HrN2".
QString clave(const char *prefijo, int nivel, const char *sufijo = "")
{
    // With a suffix, clave("ActNotifAutN", 1, "C") gives "ActNotifAutN1C".
    return QString::fromLatin1(prefijo) + QString::number(nivel) + QString::fromLatin1(sufijo);
}

// A preference as the reminders read it: an empty text when the key has no row.
QString leer(PreferenciasModulo &preferencias, const QString &nombre)
{
    return preferencias.Leer(nombre).value_or(QString());
}

// What one level's preferences ask of a run.
struct Ajustes
{
    QString horasTexto; // as written, for the mail
    int horas = 0;
    QString destinatarios;
    QString mensaje;
    bool consolidar = false;
};

// The level's preferences, or nullopt when its reminders are off or cannot run: switch not
// "S", hours not a whole number above 0, no recipients or no message.
std::optional<Ajustes> ajustesNivel(PreferenciasModulo &preferencias, int nivel, QString *error)
{
    // Only an exact "S" turns the level on; a missing key, an empty value or any other text leaves
    // it off without an error.
    if (leer(preferencias, clave("ActNotifAutN", nivel)) != QStringLiteral("S"))
        return std::nullopt;
    Ajustes a;
    a.horasTexto = leer(preferencias, clave("HrN", nivel));
    a.destinatarios = leer(preferencias, clave("MailsN", nivel));
    a.mensaje = leer(preferencias, clave("MsjN", nivel));
    // Consolidation is on unless the key holds exactly "N", so a missing or empty key
    // consolidates.
    a.consolidar = leer(preferencias, clave("ActNotifAutN", nivel, "C")) != QStringLiteral("N");
    bool numero = true;
    // Empty hours give 0 without touching numero, so they end at the next check with no error
    // text. " 4 " trims to 4, while "4h" sets numero false and reaches the error below.
    a.horas = a.horasTexto.isEmpty() ? 0 : a.horasTexto.trimmed().toInt(&numero);
    if (!numero) {
        *error = QStringLiteral("'%1' no es un valor entero válido.").arg(a.horasTexto);
        return std::nullopt;
    }
    // Any of these returns nullopt with `error` untouched, so the run ends silently.
    if (a.destinatarios.isEmpty() || a.mensaje.isEmpty() || a.horas <= 0)
        return std::nullopt;
    return a;
}

// The mail settings of the reminders: a missing or empty SSL or TLS reads as "0".
MailPreferences correoRecordatorios(Transaction &transaction, PreferenciasModulo &preferencias)
{
    MailPreferences correo = leerPreferenciasCorreo(transaction);
    for (const auto &[nombre, campo] :
         {std::pair{QStringLiteral("SSL"), &MailPreferences::ssl},
          std::pair{QStringLiteral("TLS"), &MailPreferences::tls}}) {
        const QString valor = leer(preferencias, nombre);
        // SSL and TLS come from the module preferences and override whatever
        // leerPreferenciasCorreo put in those two fields; a TLS row holding "" becomes "0".
        correo.*campo = valor.isEmpty() ? QStringLiteral("0") : valor;
    }
    return correo;
}

// The consolidated mail goes only with every setting given.
bool ajustesCompletos(PreferenciasModulo &preferencias)
{
    for (const char *nombre :
         {"MAIL_SERVIDOR", "MAIL_USUARIO", "MAIL_CONTRASENIA", "MAIL_CORREOEMISOR", "MAIL_PUERTO"}) {
        // Checked only for consolidated mode: a single missing or empty setting stops the
        // consolidated mail with no error text.
        if (leer(preferencias, QString::fromLatin1(nombre)).isEmpty())
            return false;
    }
    return true;
}

// The requisition `r` locked on `transaction` when it still needs its reminder; false when
// another workstation holds it (left for the next run) or it changed meanwhile.
bool bloquearPendiente(DoctosRq &doctos, int nivel, const DoctosRq::Recordatorio &r)
{
    std::optional<Row> fila;
    try {
        // The lock is taken on the transaction behind `doctos`, so it is held until that
        // transaction commits or rolls back.
        fila = doctos.LeerConBloqueo(r.doctoRqId);
    } catch (const DbError &e) {
        if (e.isLockConflict())
            return false;
        // Any other database error propagates to EnviarRecordatorios, which turns it into the
        // run's error text.
        throw;
    }
    // A missing row (the requisition is gone) also gives false.
    return fila && DoctosRq::SigueSinRecordar(*fila, nivel, r);
}

} // namespace

int NivelActivo(Transaction &transaction)
{
    PreferenciasModulo preferencias(transaction);
    for (int nivel : {1, 2}) {
        if (leer(preferencias, clave("ActNotifAutN", nivel)) == QStringLiteral("S"))
            return nivel;
    }
    return 0;
}

int IntervaloRecordatorios(Transaction &transaction, int nivel)
{
    PreferenciasModulo preferencias(transaction);
    bool numero = false;
    // Any `nivel` other than 1 reads HrN2, so 0 or 3 use level 2's hours.
    const int horas = leer(preferencias, clave("HrN", nivel == 1 ? 1 : 2)).trimmed().toInt(&numero);
    // "3" gives 10,800,000 ms; an empty or non-numeric value gives 2 hours (7,200,000). "0" or a
    // negative value is raised to one hour, and "1000" (3,600,000,000) is cut to 2,147,483,647.
    const qint64 ms = (numero ? static_cast<qint64>(horas) : 2) * kHora;
    return static_cast<int>(std::clamp<qint64>(ms, kHora, std::numeric_limits<int>::max()));
}

Configuracion ConfigurarNotificacionesAut(Database &database)
{
    Transaction tr(database);
    TransactionGuard guard(tr); // only reads: rolled back
    Configuracion c;
    c.nivel = NivelActivo(tr);
    // With no active level intervaloRepetidos stays 0, and no hours are read.
    if (c.nivel != 0)
        c.intervaloRepetidos = IntervaloRecordatorios(tr, c.nivel);
    return c;
}

QString AsuntoRecordatorio(const QString &folio, int nivel)
{
    // For folio "A-15" and level 2 this gives "Requisición A-15 falta autorización Nivel 2".
    return QStringLiteral("Requisición ") + folio + QStringLiteral(" falta autorización ") +
           nivelTexto(nivel);
}

QString CuerpoRecordatorio(const QString &folio, int nivel, const QString &horas,
                           const QString &mensaje)
{
    return QStringLiteral("La requisición ") + folio + QStringLiteral(" falta de autorización ") +
           nivelTexto(nivel) + u'\r' + QStringLiteral("Horas transcurridas: ") + horas + u'\r' +
           mensaje;
}

QString AsuntoConsolidado(int nivel)
{
    return QStringLiteral("Consolidación de requisiciones faltantes de autorización ") +
           nivelTexto(nivel);
}

QString CuerpoConsolidado(const QStringList &folios, const QString &horas, const QString &mensaje)
{
    // Each folio is followed by "\r", so the first folio stays on the label's line. With an empty
    // list, "Horas transcurridas" follows the label directly.
    QString cuerpo = QStringLiteral("Las requisiciones son: ");
    for (const QString &folio : folios)
        cuerpo += folio + u'\r';
    return cuerpo + QStringLiteral("Horas transcurridas: ") + horas + u'\r' + mensaje;
}

ResultadoRecordatorios EnviarRecordatorios(Database &database, int nivel, Modo modo)
{
    ResultadoRecordatorios r;
    const bool primero = modo == Modo::Primero;
    try {
        Ajustes ajustes;
        MailPreferences correo;
        bool completos = false;
        std::vector<DoctosRq::Recordatorio> pendientes;
        {
            // This block ends before any mail goes out, so the reading transaction is rolled back
            // and holds nothing while mails are sent.
            Transaction lectura(database);
            TransactionGuard guard(lectura); // only reads: rolled back
            PreferenciasModulo preferencias(lectura);
            const auto a = ajustesNivel(preferencias, nivel, &r.error);
            // A missing or unusable level returns an empty result; r.error is set only when the
            // hours are not a whole number.
            if (!a)
                return r;
            ajustes = *a;
            correo = correoRecordatorios(lectura, preferencias);
            completos = ajustesCompletos(preferencias);
            // The second argument is true for Modo::Repetido. The hours and the server's current
            // date and time decide which requisitions are returned.
            pendientes = DoctosRq(lectura).RecordatoriosPendientes(nivel, !primero, ajustes.horas,
                                                                   FechaHoraServidor(lectura));
        }
        if (pendientes.empty())
            return r;

        // Per-requisition mode uses one transaction for each requisition, so every accepted mail's
        // stamp is committed before the next mail is tried.
        if (!ajustes.consolidar) {
            for (const DoctosRq::Recordatorio &p : pendientes) {
                Transaction marca(database);
                TransactionGuard guard(marca);
                DoctosRq doctos(marca);
                if (!bloquearPendiente(doctos, nivel, p))
                    continue;
                // A refused mail ends the run. This requisition's transaction is rolled back
                // unstamped, while the stamps committed earlier stay.
                if (!EnviarCorreoSinAviso(
                        correo, AsuntoRecordatorio(p.folio, nivel),
                        CuerpoRecordatorio(p.folio, nivel, ajustes.horasTexto, ajustes.mensaje),
                        ajustes.destinatarios, &r.error))
                    return r;
                ++r.correos;
                doctos.MarcarRecordatorio(p.doctoRqId, nivel, primero, FechaHoraServidor(marca));
                guard.commit();
                ++r.marcados;
            }
            return r;
        }

        // Consolidated mode sends nothing, and reports no error, unless all five mail settings are
        // present.
        if (!completos)
            return r;
        // A single transaction holds the locks of every requisition found until the one mail is
        // accepted and all stamps commit together.
        Transaction marca(database);
        TransactionGuard guard(marca);
        DoctosRq doctos(marca);
        std::vector<const DoctosRq::Recordatorio *> enviados;
        QStringList folios;
        for (const DoctosRq::Recordatorio &p : pendientes) {
            if (bloquearPendiente(doctos, nivel, p)) {
                // These pointers point into `pendientes`, which is neither changed nor destroyed
                // before they are last used.
                enviados.push_back(&p);
                folios << p.folio;
            }
        }
        if (enviados.empty())
            return r;
        // On refusal the guard rolls back, releasing every lock, and no requisition is stamped.
        if (!EnviarCorreoSinAviso(correo, AsuntoConsolidado(nivel),
                                  CuerpoConsolidado(folios, ajustes.horasTexto, ajustes.mensaje),
                                  ajustes.destinatarios, &r.error))
            return r;
        ++r.correos;
        // One server time stamps every folio of the consolidated mail.
        const QDateTime momento = FechaHoraServidor(marca);
        for (const DoctosRq::Recordatorio *p : enviados)
            doctos.MarcarRecordatorio(p->doctoRqId, nivel, primero, momento);
        guard.commit();
        r.marcados = static_cast<int>(enviados.size());
    } catch (const DbError &e) {
        // Counts reached before the error are kept; in per-requisition mode their stamps are
        // already committed.
        r.error = e.message();
    }
    return r;
}

ResultadoRecordatorios RevisarRecordatorios(Database &database, Modo modo)
{
    int nivel = 0;
    try {
        Transaction tr(database);
        TransactionGuard guard(tr);
        // The level is looked up on its own rolled-back transaction; EnviarRecordatorios then
        // reads the level's switch again.
        nivel = NivelActivo(tr);
    } catch (const DbError &e) {
        return {0, 0, e.message()};
    }
    if (nivel == 0)
        return {};
    return EnviarRecordatorios(database, nivel, modo);
}

} // namespace rq::recordatorios
