#include "purchasing/recordatorios/Recordatorios.h"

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

constexpr qint64 kHora = 3600 * 1000;

QString nivelTexto(int nivel)
{
    return QStringLiteral("Nivel %1").arg(nivel);
}

// The key of a level: "HrN" and 2 give "HrN2".
QString clave(const char *prefijo, int nivel, const char *sufijo = "")
{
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
    if (leer(preferencias, clave("ActNotifAutN", nivel)) != QStringLiteral("S"))
        return std::nullopt;
    Ajustes a;
    a.horasTexto = leer(preferencias, clave("HrN", nivel));
    a.destinatarios = leer(preferencias, clave("MailsN", nivel));
    a.mensaje = leer(preferencias, clave("MsjN", nivel));
    a.consolidar = leer(preferencias, clave("ActNotifAutN", nivel, "C")) != QStringLiteral("N");
    bool numero = true;
    a.horas = a.horasTexto.isEmpty() ? 0 : a.horasTexto.trimmed().toInt(&numero);
    if (!numero) {
        *error = QStringLiteral("'%1' no es un valor entero válido.").arg(a.horasTexto);
        return std::nullopt;
    }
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
        correo.*campo = valor.isEmpty() ? QStringLiteral("0") : valor;
    }
    return correo;
}

// The consolidated mail goes only with every setting given.
bool ajustesCompletos(PreferenciasModulo &preferencias)
{
    for (const char *nombre :
         {"MAIL_SERVIDOR", "MAIL_USUARIO", "MAIL_CONTRASENIA", "MAIL_CORREOEMISOR", "MAIL_PUERTO"}) {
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
        fila = doctos.LeerConBloqueo(r.doctoRqId);
    } catch (const DbError &e) {
        if (e.isLockConflict())
            return false;
        throw;
    }
    return fila && DoctosRq::SigueSinRecordar(*fila, nivel, r);
}

// One mail of a run and the requisitions it names: one, or several in a consolidated mail.
struct Correo
{
    std::vector<const DoctosRq::Recordatorio *> recordatorios;
    bool consolidado = false;
};

// The requisitions of a mail claimed by this workstation, and the stamp they carry now.
struct Reclamo
{
    std::vector<const DoctosRq::Recordatorio *> recordatorios;
    QDateTime momento;
};

// Claims the requisitions of a mail for this workstation: each still due is locked without
// waiting and stamped as reminded now, and the transaction is committed at once, before any
// mail server is waited on. What another workstation holds or stamped meanwhile is left out.
Reclamo reclamar(Database &database, int nivel, bool primero,
                 const std::vector<const DoctosRq::Recordatorio *> &recordatorios)
{
    Transaction tr(database);
    TransactionGuard guard(tr);
    DoctosRq doctos(tr);
    Reclamo reclamo;
    reclamo.momento = FechaHoraServidor(tr);
    for (const DoctosRq::Recordatorio *p : recordatorios) {
        if (!bloquearPendiente(doctos, nivel, *p))
            continue;
        doctos.MarcarRecordatorio(p->doctoRqId, nivel, primero, reclamo.momento);
        reclamo.recordatorios.push_back(p);
    }
    guard.commit();
    return reclamo;
}

// After the mail: a claim that went out takes the time it went; one that did not go gets back
// the flag and time it had, so the requisition is due again. A requisition another
// workstation holds this instant (an authoriser writing it) keeps the claim's stamp, as does
// every one when the database fails here: its reminder then waits H hours; the error is
// returned for the run's result.
QString cerrarReclamo(Database &database, int nivel, bool primero, const Reclamo &reclamo,
                      bool enviado)
{
    try {
        Transaction tr(database);
        TransactionGuard guard(tr);
        DoctosRq doctos(tr);
        const Value enviadoEn = enviado ? Value(FechaHoraServidor(tr)) : Value();
        for (const DoctosRq::Recordatorio *p : reclamo.recordatorios) {
            const Value bandera = enviado || !primero ? Value(QStringLiteral("S")) : Value();
            const Value momento = enviado ? enviadoEn : p->ultimoRecordatorio;
            try {
                doctos.CambiarReclamoRecordatorio(p->doctoRqId, nivel, reclamo.momento, bandera,
                                                  momento);
            } catch (const DbError &e) {
                if (!e.isLockConflict())
                    throw;
            }
        }
        guard.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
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
    const int horas = leer(preferencias, clave("HrN", nivel == 1 ? 1 : 2)).trimmed().toInt(&numero);
    const qint64 ms = (numero ? static_cast<qint64>(horas) : 2) * kHora;
    return static_cast<int>(std::clamp<qint64>(ms, kHora, std::numeric_limits<int>::max()));
}

Configuracion ConfigurarNotificacionesAut(Database &database)
{
    Transaction tr(database);
    TransactionGuard guard(tr); // only reads: rolled back
    Configuracion c;
    c.nivel = NivelActivo(tr);
    if (c.nivel != 0)
        c.intervaloRepetidos = IntervaloRecordatorios(tr, c.nivel);
    return c;
}

QString AsuntoRecordatorio(const QString &folio, int nivel)
{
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
    QString cuerpo = QStringLiteral("Las requisiciones son: ");
    for (const QString &folio : folios)
        cuerpo += folio + u'\r';
    return cuerpo + QStringLiteral("Horas transcurridas: ") + horas + u'\r' + mensaje;
}

ResultadoRecordatorios EnviarRecordatorios(Database &database, int nivel, Modo modo,
                                           const std::atomic<bool> *detener)
{
    ResultadoRecordatorios r;
    const bool primero = modo == Modo::Primero;
    const auto detenido = [detener] { return detener && detener->load(); };
    try {
        Ajustes ajustes;
        MailPreferences correo;
        bool completos = false;
        std::vector<DoctosRq::Recordatorio> pendientes;
        QDateTime ahora;
        {
            Transaction lectura(database);
            TransactionGuard guard(lectura); // only reads: rolled back
            PreferenciasModulo preferencias(lectura);
            const auto a = ajustesNivel(preferencias, nivel, &r.error);
            if (!a)
                return r;
            ajustes = *a;
            correo = correoRecordatorios(lectura, preferencias);
            completos = ajustesCompletos(preferencias);
            ahora = FechaHoraServidor(lectura);
            pendientes =
                DoctosRq(lectura).RecordatoriosPendientes(nivel, !primero, ajustes.horas, ahora);
        }
        if (pendientes.empty())
            return r;

        // The mails of this run, each with the requisitions it names.
        std::vector<Correo> correos;
        if (ajustes.consolidar) {
            if (!completos)
                return r;
            correos.push_back({{}, true});
            for (const DoctosRq::Recordatorio &p : pendientes)
                correos.back().recordatorios.push_back(&p);
        } else {
            Correo atrasados{{}, true};
            const QDateTime limite = ahora.addSecs(-60 * kMinutosAtraso);
            for (const DoctosRq::Recordatorio &p : pendientes) {
                const bool atrasado =
                    !primero &&
                    p.ultimoRecordatorio.asDateTime().addSecs(3600LL * ajustes.horas) < limite;
                if (atrasado)
                    atrasados.recordatorios.push_back(&p);
                else
                    correos.push_back({{&p}, false});
            }
            if (atrasados.recordatorios.size() == 1)
                atrasados.consolidado = false;
            if (!atrasados.recordatorios.empty())
                correos.insert(correos.begin(), atrasados);
        }

        for (Correo &c : correos) {
            if (detenido())
                return r;
            const Reclamo reclamo = reclamar(database, nivel, primero, c.recordatorios);
            const std::vector<const DoctosRq::Recordatorio *> &reclamados = reclamo.recordatorios;
            if (reclamados.empty())
                continue;
            QString asunto, cuerpo;
            if (c.consolidado) {
                QStringList folios;
                for (const DoctosRq::Recordatorio *p : reclamados)
                    folios << p->folio;
                asunto = AsuntoConsolidado(nivel);
                cuerpo = CuerpoConsolidado(folios, ajustes.horasTexto, ajustes.mensaje);
            } else {
                asunto = AsuntoRecordatorio(reclamados.front()->folio, nivel);
                cuerpo = CuerpoRecordatorio(reclamados.front()->folio, nivel, ajustes.horasTexto,
                                            ajustes.mensaje);
            }
            // No transaction is open while the server is waited on.
            mail::Mailer::Failure falla = mail::Mailer::Failure::None;
            const bool enviado = EnviarCorreoSinAviso(correo, asunto, cuerpo,
                                                      ajustes.destinatarios, &r.error, detener,
                                                      &falla);
            const QString errorCierre = cerrarReclamo(database, nivel, primero, reclamo, enviado);
            if (!enviado) {
                r.fallaCorreo = falla != mail::Mailer::Failure::Stopped;
                // The claim could not be given back either: said beneath the mail's reason.
                if (!errorCierre.isEmpty())
                    r.error += u'\r' + errorCierre;
                return r;
            }
            ++r.correos;
            r.marcados += static_cast<int>(reclamados.size());
            if (!errorCierre.isEmpty()) {
                r.error = errorCierre;
                return r;
            }
        }
    } catch (const DbError &e) {
        r.error = e.message();
    }
    return r;
}

ResultadoRecordatorios RevisarRecordatorios(Database &database, Modo modo,
                                            const std::atomic<bool> *detener)
{
    int nivel = 0;
    try {
        Transaction tr(database);
        TransactionGuard guard(tr);
        nivel = NivelActivo(tr);
    } catch (const DbError &e) {
        return {0, 0, e.message()};
    }
    if (nivel == 0)
        return {};
    return EnviarRecordatorios(database, nivel, modo, detener);
}

} // namespace rq::recordatorios
