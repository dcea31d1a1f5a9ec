/*
 * Fixture for the reminder tests: SetUp fixes the server clock at kAhora, and helpers write
 * committed rows to the preferences table QZRQ_PREFER_MOD and the requisitions table
 * QZRQ_DOCTOS_RQ. marca reads back the per-level notification flag and stamp. Every helper goes
 * through the virtual db(), so a subclass can move all of them to another connection at once.
 * configurar takes a running SmtpTestServer and points the mail preferences at its port, so it
 * must be called before reminders are sent.
 */
#pragma once

#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/support/CompaniaEnServidor.h"
#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <QDateTime>

namespace rq {

// A company whose server clock stands at kAhora (the host stand-in's RELOJ_SERVIDOR), with
// level-1 reminders on every 3 hours to two recipients through a test listener, and
// requisitions made at will.
class RecordatoriosTest : public test::ModuleDatabaseTest
{
protected:
    // Ages in the tests are offsets from this instant; for example, kAhora.addSecs(-190 * 60) is a
    // requisition 3 hours 10 minutes old.
    inline static const QDateTime kAhora{QDate(2025, 6, 10), QTime(12, 0)};

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        reloj(kAhora);
    }

    // exec, reloj, preferencia, requisicion and marca all use this connection.
    virtual Database &db() { return companyDatabase(); }

    void exec(const QString &sql, const test::SqlParams &params = {})
    {
        // Each write is committed, so it is visible to the transactions that the code under test
        // opens on its own.
        test::execCommitted(db(), sql, params);
    }

    // "Now" for the server from here on.
    void reloj(const QDateTime &ahora)
    {
        // Emptying the table first leaves a single row, so whoever reads the clock gets this
        // value.
        exec(QStringLiteral("DELETE FROM RELOJ_SERVIDOR"));
        exec(QStringLiteral("INSERT INTO RELOJ_SERVIDOR (AHORA) VALUES (:AHORA)"),
             {{QStringLiteral("AHORA"), ahora}});
    }

    void preferencia(const QString &nombre, const QString &valor)
    {
        // Delete-then-insert makes each call replace any earlier value of the same name, so a test
        // can override one setting after configurar.
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :NOMBRE"),
             {{QStringLiteral("NOMBRE"), nombre}});
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :NOMBRE, :VALOR)"),
             {{QStringLiteral("NOMBRE"), nombre}, {QStringLiteral("VALOR"), valor}});
    }

    void configurar(const test::SmtpTestServer &servidor)
    {
        // HrN1 "3" sets the three-hour window, MailsN1 names two recipients separated by ";\r\n",
        // and ActNotifAutN1C "N" means one mail per requisition.
        const QList<QPair<const char *, QString>> valores{
            {"MAIL_SERVIDOR", QStringLiteral("127.0.0.1")},
            {"MAIL_PUERTO", QString::number(servidor.port())},
            {"MAIL_USUARIO", QStringLiteral("recordatorios")},
            {"MAIL_CORREOEMISOR", QStringLiteral("recordatorios@ejemplo.mx")},
            {"MAIL_CONTRASENIA", QStringLiteral("clave")},
            {"SSL", QStringLiteral("0")},
            {"TLS", QString()}, // empty reads as "0"
            {"ActNotifAutN1", QStringLiteral("S")},
            {"HrN1", QStringLiteral("3")},
            {"MailsN1", QStringLiteral("ana@ejemplo.mx;\r\nluis@ejemplo.mx;")},
            {"MsjN1", QStringLiteral("Favor de autorizar.")},
            {"ActNotifAutN1C", QStringLiteral("N")},
        };
        // The values are written one by one through preferencia, so each keeps the replace
        // behaviour.
        for (const auto &[nombre, valor] : valores)
            preferencia(QString::fromLatin1(nombre), valor);
    }

    // The defaults give an open requisition of type R that is unauthorised at both levels; FECHA
    // keeps only the date part of creada.
    void requisicion(int id, const QString &folio, const QDateTime &creada,
                     const QString &estatus = QStringLiteral("N"),
                     const QString &nivel1 = QStringLiteral("N"),
                     const QString &nivel2 = QStringLiteral("N"),
                     const QString &tipo = QStringLiteral("R"))
    {
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, "
                            "ESTATUS, NIVEL_AUT1, NIVEL_AUT2, FECHA_Y_HORA_CREACION) VALUES (:ID, "
                            ":FOLIO, :FECHA, :TIPO, :ESTATUS, :N1, :N2, :CREADA)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("FOLIO"), folio},
              {QStringLiteral("FECHA"), creada.date()},
              {QStringLiteral("TIPO"), tipo},
              {QStringLiteral("ESTATUS"), estatus},
              {QStringLiteral("N1"), nivel1},
              {QStringLiteral("N2"), nivel2},
              {QStringLiteral("CREADA"), creada}});
    }

    // The reminder flag and the last reminder's time of a level.
    struct Marca
    {
        QString bandera;
        QDateTime momento;
    };
    // Level 1 reads the A1 columns and any other level reads the A2 columns. A null stamp comes
    // back as an invalid QDateTime, so the tests compare it with QDateTime().
    Marca marca(int id, int nivel)
    {
        Transaction tr(db());
        Query q(tr, nivel == 1 ? QStringLiteral("SELECT NOTIFICACION_A1, FECHA_HORA_NOTIFICACION_A1 "
                                               "FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID")
                               : QStringLiteral("SELECT NOTIFICACION_A2, FECHA_HORA_NOTIFICACION_A2 "
                                               "FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID"));
        q.bind(QStringLiteral("ID"), id).execute();
        return {q.field(0).asString(),
                q.field(1).isNull() ? QDateTime() : q.field(1).asDateTime()};
    }
};

} // namespace rq
