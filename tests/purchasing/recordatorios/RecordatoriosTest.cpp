#include "purchasing/recordatorios/Recordatorios.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/platform/mail/StrictMime.h"
#include "tests/purchasing/recordatorios/RecordatoriosFixture.h"

#include "platform/mail/Mail.h"
#include "purchasing/documentos/DoctosRq.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace rq;
using namespace rq::recordatorios;
using rq::test::SmtpTestServer;

namespace {

// What arrived at the listener: subject, recipients and body of each message, as a reader
// sees them.
struct Recibido
{
    QString asunto;
    QStringList destinatarios;
    QString cuerpo;
};

std::vector<Recibido> recibidos(SmtpTestServer &servidor, size_t cuantos)
{
    std::vector<Recibido> out;
    for (const SmtpTestServer::Session &s : servidor.sessions(cuantos, cuantos ? 5000 : 300)) {
        if (!s.delivered)
            continue;
        const test::StrictMessage leido = test::readStrictly(s.data);
        EXPECT_TRUE(leido.defects.isEmpty()) << leido.defects.join(u' ').toStdString();
        const auto partes = test::leafParts(s.data);
        out.push_back({leido.subject, s.recipients,
                       partes.empty() ? QString() : QString::fromUtf8(partes[0].body)});
    }
    return out;
}

QStringList asuntos(const std::vector<Recibido> &correos)
{
    QStringList out;
    for (const Recibido &r : correos)
        out << r.asunto;
    return out;
}

} // namespace

// With H = 3, a requisition gets its first reminder when its creation is between 3 hours and 3
// hours 29 minutes old, once; one the program missed by more stays unmailed.
TEST_F(RecordatoriosTest, FirstReminderWithinTheWindowAfterTheHours)
{
    SmtpTestServer servidor;
    configurar(servidor);
    struct Caso
    {
        const char *folio;
        int minutos; // age of the requisition
        bool recordada;
    };
    const Caso casos[] = {
        {"R00000001", 170, false}, {"R00000002", 180, true},  {"R00000003", 190, true},
        {"R00000004", 209, true},  {"R00000005", 210, false}, {"R00000006", 220, false},
        {"R00000007", 179, false}, // a minute before it falls due
    };
    int id = 100;
    for (const Caso &c : casos)
        requisicion(++id, QString::fromLatin1(c.folio), kAhora.addSecs(-60 * c.minutos));

    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.correos, 3);
    EXPECT_EQ(r.marcados, 3);
    const auto correos = recibidos(servidor, 3);
    ASSERT_EQ(correos.size(), 3u);
    EXPECT_EQ(asuntos(correos),
              (QStringList{QStringLiteral("Requisición R00000002 falta autorización Nivel 1"),
                           QStringLiteral("Requisición R00000003 falta autorización Nivel 1"),
                           QStringLiteral("Requisición R00000004 falta autorización Nivel 1")}));
    EXPECT_EQ(correos[0].cuerpo,
              QStringLiteral("La requisición R00000002 falta de autorización Nivel 1\r\n"
                             "Horas transcurridas: 3\r\nFavor de autorizar."));
    EXPECT_EQ(correos[0].destinatarios,
              (QStringList{QStringLiteral("ana@ejemplo.mx"), QStringLiteral("luis@ejemplo.mx")}));
    id = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folio);
        const Marca m = marca(++id, 1);
        EXPECT_EQ(m.bandera, c.recordada ? QStringLiteral("S") : QString());
        EXPECT_EQ(m.momento, c.recordada ? kAhora : QDateTime());
    }

    // Marked: the next tick sends nothing again.
    const ResultadoRecordatorios otra = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_EQ(otra.correos, 0);
}

// The repeat goes out every H hours after the last reminder while the level is missing, and
// stops once it is authorised.
TEST_F(RecordatoriosTest, RepeatsEveryHoursWhileTheLevelIsMissing)
{
    SmtpTestServer servidor;
    configurar(servidor);
    requisicion(201, QStringLiteral("R00000010"), kAhora.addSecs(-190 * 60));
    ASSERT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 1);

    struct Paso
    {
        int minutos; // since the first reminder
        Modo modo;
        int correos;
        int ultimo; // minutes of the last stamp
    };
    const Paso pasos[] = {
        {179, Modo::Repetido, 0, 0},  {180, Modo::Primero, 0, 0},   {180, Modo::Repetido, 1, 180},
        {181, Modo::Repetido, 0, 180}, {359, Modo::Repetido, 0, 180}, {365, Modo::Repetido, 1, 365},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.minutos);
        reloj(kAhora.addSecs(60 * p.minutos));
        const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, p.modo);
        EXPECT_EQ(r.correos, p.correos) << r.error.toStdString();
        const Marca m = marca(201, 1);
        EXPECT_EQ(m.bandera, QStringLiteral("S"));
        EXPECT_EQ(m.momento, kAhora.addSecs(60 * p.ultimo));
    }
    EXPECT_EQ(asuntos(recibidos(servidor, 3)),
              QStringList(3, QStringLiteral("Requisición R00000010 falta autorización Nivel 1")));

    test::execCommitted(db(), QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = 'S' "
                                             "WHERE DOCTO_RQ_ID = 201"));
    reloj(kAhora.addSecs(60 * 600));
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Repetido).correos, 0);
}

// Closed and cancelled requisitions, one already authorised and a request for quotation get no
// reminder, first or repeated; the open one beside them does.
TEST_F(RecordatoriosTest, NoReminderForClosedCancelledOrAuthorisedDocuments)
{
    SmtpTestServer servidor;
    configurar(servidor);
    struct Caso
    {
        int id;
        const char *folio;
        const char *estatus;
        const char *nivel1;
        const char *tipo;
    };
    const Caso casos[] = {
        {301, "R00000021", "N", "N", "R"}, // the only one reminded
        {302, "R00000022", "A", "N", "R"}, // closed
        {303, "R00000023", "C", "N", "R"}, // cancelled
        {304, "R00000024", "N", "S", "R"}, // authorised
        {305, "C00000025", "N", "N", "C"}, // a request for quotation
    };
    for (const Caso &c : casos)
        requisicion(c.id, QString::fromLatin1(c.folio), kAhora.addSecs(-190 * 60),
                    QString::fromLatin1(c.estatus), QString::fromLatin1(c.nivel1), QStringLiteral("N"),
                    QString::fromLatin1(c.tipo));
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 1);

    // All of them reminded four hours ago: only the open one is repeated.
    test::execCommitted(db(), QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NOTIFICACION_A1 = 'S', "
                                             "FECHA_HORA_NOTIFICACION_A1 = :T"),
                        {{QStringLiteral("T"), kAhora.addSecs(-4 * 3600)}});
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Repetido).correos, 1);
    EXPECT_EQ(asuntos(recibidos(servidor, 2)),
              QStringList(2, QStringLiteral("Requisición R00000021 falta autorización Nivel 1")));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folio);
        EXPECT_EQ(marca(c.id, 1).momento, c.id == 301 ? kAhora : kAhora.addSecs(-4 * 3600));
    }
}

// Consolidated: one mail lists every folio due, and each is marked.
TEST_F(RecordatoriosTest, ConsolidatedMailListsEveryFolio)
{
    SmtpTestServer servidor;
    configurar(servidor);
    preferencia(QStringLiteral("ActNotifAutN1C"), QStringLiteral("S"));
    requisicion(403, QStringLiteral("R00000033"), kAhora.addSecs(-181 * 60));
    requisicion(401, QStringLiteral("R00000031"), kAhora.addSecs(-200 * 60));
    requisicion(402, QStringLiteral("R00000032"), kAhora.addSecs(-190 * 60));
    requisicion(404, QStringLiteral("R00000034"), kAhora.addSecs(-300 * 60)); // missed

    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_EQ(r.correos, 1);
    EXPECT_EQ(r.marcados, 3);
    const auto correos = recibidos(servidor, 1);
    ASSERT_EQ(correos.size(), 1u);
    EXPECT_EQ(correos[0].asunto,
              QStringLiteral("Consolidación de requisiciones faltantes de autorización Nivel 1"));
    EXPECT_EQ(correos[0].cuerpo,
              QStringLiteral("Las requisiciones son: R00000031\r\nR00000032\r\nR00000033\r\n"
                             "Horas transcurridas: 3\r\nFavor de autorizar."));
    for (int id : {401, 402, 403})
        EXPECT_EQ(marca(id, 1).momento, kAhora) << id;
    EXPECT_TRUE(marca(404, 1).bandera.isEmpty());

    // Without a complete mail configuration the consolidated mail is not sent.
    preferencia(QStringLiteral("MAIL_USUARIO"), QString());
    requisicion(405, QStringLiteral("R00000035"), kAhora.addSecs(-190 * 60));
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 0);
    EXPECT_TRUE(marca(405, 1).bandera.isEmpty());
}

// Level 1 takes precedence; level 2 is reminded only with level 1 switched off, on the level-2
// columns and with its own texts.
TEST_F(RecordatoriosTest, LevelTwoOnlyWhenLevelOneIsOff)
{
    SmtpTestServer servidor;
    configurar(servidor);
    preferencia(QStringLiteral("ActNotifAutN2"), QStringLiteral("S"));
    preferencia(QStringLiteral("HrN2"), QStringLiteral("5"));
    preferencia(QStringLiteral("MailsN2"), QStringLiteral("direccion@ejemplo.mx"));
    preferencia(QStringLiteral("MsjN2"), QStringLiteral("Nivel dos pendiente."));
    preferencia(QStringLiteral("ActNotifAutN2C"), QStringLiteral("N"));
    // Authorised at level 1, created 5 h 10 min ago.
    requisicion(501, QStringLiteral("R00000041"), kAhora.addSecs(-310 * 60), QStringLiteral("N"),
                QStringLiteral("S"), QStringLiteral("N"));

    struct Caso
    {
        const char *n1;
        const char *n2;
        int nivel;
    };
    for (const Caso c : {Caso{"S", "S", 1}, Caso{"N", "S", 2}, Caso{"N", "N", 0},
                         Caso{"S", "N", 1}, Caso{"", "S", 2}}) {
        SCOPED_TRACE(std::string(c.n1) + c.n2);
        preferencia(QStringLiteral("ActNotifAutN1"), QString::fromLatin1(c.n1));
        preferencia(QStringLiteral("ActNotifAutN2"), QString::fromLatin1(c.n2));
        Transaction tr(db());
        EXPECT_EQ(NivelActivo(tr), c.nivel);
    }

    preferencia(QStringLiteral("ActNotifAutN1"), QStringLiteral("S"));
    EXPECT_EQ(RevisarRecordatorios(db(), Modo::Primero).correos, 0); // level 1 is done
    preferencia(QStringLiteral("ActNotifAutN1"), QStringLiteral("N"));
    EXPECT_EQ(RevisarRecordatorios(db(), Modo::Primero).correos, 1);
    const auto correos = recibidos(servidor, 1);
    ASSERT_EQ(correos.size(), 1u);
    EXPECT_EQ(correos[0].asunto, QStringLiteral("Requisición R00000041 falta autorización Nivel 2"));
    EXPECT_EQ(correos[0].cuerpo,
              QStringLiteral("La requisición R00000041 falta de autorización Nivel 2\r\n"
                             "Horas transcurridas: 5\r\nNivel dos pendiente."));
    EXPECT_EQ(correos[0].destinatarios, QStringList{QStringLiteral("direccion@ejemplo.mx")});
    EXPECT_EQ(marca(501, 2).momento, kAhora);
    EXPECT_TRUE(marca(501, 1).bandera.isEmpty());
}

// A mail the server does not accept leaves the requisition unmarked, for the next tick.
TEST_F(RecordatoriosTest, ARefusedMailLeavesTheRequisitionUnmarked)
{
    SmtpTestServer::Options opciones;
    opciones.refusedRecipient = QStringLiteral("luis@ejemplo.mx");
    SmtpTestServer servidor(opciones);
    configurar(servidor);
    requisicion(601, QStringLiteral("R00000051"), kAhora.addSecs(-190 * 60));
    requisicion(602, QStringLiteral("R00000052"), kAhora.addSecs(-195 * 60));
    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_EQ(r.correos, 0);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(marca(601, 1).bandera.isEmpty());
    EXPECT_TRUE(marca(602, 1).bandera.isEmpty());
    // The first refusal ends the run: the server saw one attempt.
    EXPECT_EQ(servidor.sessions(1).size(), 1u);

    preferencia(QStringLiteral("MailsN1"), QStringLiteral("ana@ejemplo.mx"));
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 2);
    EXPECT_EQ(marca(601, 1).momento, kAhora);
}

// A requisition another workstation holds (an authoriser saving it) is left for the next run
// rather than mailed about a level that may be set at this moment.
TEST_F(RecordatoriosTest, ARequisitionHeldElsewhereWaitsForTheNextRun)
{
    SmtpTestServer servidor;
    configurar(servidor);
    requisicion(701, QStringLiteral("R00000061"), kAhora.addSecs(-190 * 60));
    {
        Transaction otra(db());
        Query(otra, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = 'S' WHERE "
                                   "DOCTO_RQ_ID = 701"))
            .execute();
        const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
        EXPECT_EQ(r.correos, 0);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        otra.rollback();
    }
    EXPECT_TRUE(marca(701, 1).bandera.isEmpty());
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 1);
}

// Settings that keep a run from mailing anything.
TEST_F(RecordatoriosTest, SettingsThatStopARun)
{
    SmtpTestServer servidor;
    struct Caso
    {
        const char *nombre;
        const char *valor;
        bool error;
    };
    const Caso casos[] = {
        {"ActNotifAutN1", "N", false}, {"HrN1", "", false},   {"HrN1", "0", false},
        {"HrN1", "tres", true},        {"MailsN1", "", false}, {"MsjN1", "", false},
    };
    requisicion(801, QStringLiteral("R00000071"), kAhora.addSecs(-190 * 60));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + "=" + c.valor);
        configurar(servidor);
        preferencia(QString::fromLatin1(c.nombre), QString::fromLatin1(c.valor));
        const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
        EXPECT_EQ(r.correos, 0);
        EXPECT_EQ(!r.error.isEmpty(), c.error) << r.error.toStdString();
    }
    EXPECT_TRUE(servidor.sessions(0, 300).empty());
    EXPECT_TRUE(marca(801, 1).bandera.isEmpty());
}

// The repeat timer's interval: the hours in milliseconds, 2 hours for a value that is not a
// number, never 0 (it would fire without pause) nor beyond what a timer holds.
TEST_F(RecordatoriosTest, RepeatIntervalFromTheHours)
{
    constexpr int kHora = 3600 * 1000;
    struct Caso
    {
        const char *valor; // null: no row
        int nivel;
        int ms;
    };
    const Caso casos[] = {
        {"1", 1, kHora},
        {"3", 1, 3 * kHora},
        {"3", 2, 3 * kHora},
        {nullptr, 1, 2 * kHora},
        {"", 1, 2 * kHora},
        {"tres", 2, 2 * kHora},
        {"0", 1, kHora},
        {"-4", 1, kHora},
        {"596", 1, 596 * kHora},
        {"597", 1, std::numeric_limits<int>::max()},
        {"100000000000", 1, 2 * kHora},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor ? c.valor : "(none)") + " N" + std::to_string(c.nivel));
        const QString clave = QStringLiteral("HrN%1").arg(c.nivel);
        test::execCommitted(db(), QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"),
                            {{QStringLiteral("N"), clave}});
        if (c.valor)
            preferencia(clave, QString::fromLatin1(c.valor));
        Transaction tr(db());
        EXPECT_EQ(IntervaloRecordatorios(tr, c.nivel), c.ms);
    }
}

// Any value of the consolidation switch but "N" consolidates: a missing row, an empty value
// or another text each send one mail naming both requisitions due.
TEST_F(RecordatoriosTest, AnyConsolidationSwitchButNConsolidates)
{
    struct Caso
    {
        const char *valor; // null: no row
        int correos;
    };
    const Caso casos[] = {{nullptr, 1}, {"", 1}, {"s", 1}, {"N", 2}};
    int id = 1500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(no row)");
        SmtpTestServer servidor;
        configurar(servidor);
        if (c.valor)
            preferencia(QStringLiteral("ActNotifAutN1C"), QString::fromLatin1(c.valor));
        else
            exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'ActNotifAutN1C'"));
        requisicion(++id, QStringLiteral("R%1").arg(id, 8, 10, QLatin1Char('0')),
                    kAhora.addSecs(-190 * 60));
        requisicion(++id, QStringLiteral("R%1").arg(id, 8, 10, QLatin1Char('0')),
                    kAhora.addSecs(-195 * 60));
        const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
        EXPECT_EQ(r.correos, c.correos) << r.error.toStdString();
        EXPECT_EQ(r.marcados, 2);
        const auto correos = recibidos(servidor, size_t(c.correos));
        ASSERT_EQ(correos.size(), size_t(c.correos));
        if (c.correos == 1)
            EXPECT_EQ(correos[0].asunto, AsuntoConsolidado(1));
    }
}

// A server that accepts and never answers ends the run once its reply is overdue: nothing is
// left stamped (the requisitions stay due for the next tick) and the run says why, as a failure
// of the mail; the first silence ends the run, so the server saw one connection.
TEST_F(RecordatoriosTest, ASilentServerEndsTheRunAndLeavesTheRequisitionsDue)
{
    test::ScopedMailTimeouts tiempos(1);
    SmtpTestServer mudo({.silent = true});
    configurar(mudo);
    requisicion(1301, QStringLiteral("R00000131"), kAhora.addSecs(-190 * 60));
    requisicion(1302, QStringLiteral("R00000132"), kAhora.addSecs(-195 * 60));
    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_EQ(r.correos, 0);
    EXPECT_TRUE(r.fallaCorreo);
    EXPECT_EQ(r.error, QStringLiteral("El servidor de correo 127.0.0.1:%1 no envió su saludo en "
                                      "1 segundo.")
                           .arg(mudo.port()));
    EXPECT_EQ(mudo.accepted(), 1);
    for (int id : {1301, 1302}) {
        const Marca m = marca(id, 1);
        EXPECT_TRUE(m.bandera.isEmpty()) << id;
        EXPECT_FALSE(m.momento.isValid()) << id;
    }

    // A repeat claimed and not sent gets its last stamp back.
    test::execCommitted(db(), QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NOTIFICACION_A1 = 'S', "
                                             "FECHA_HORA_NOTIFICACION_A1 = :T WHERE DOCTO_RQ_ID = "
                                             "1302"),
                        {{QStringLiteral("T"), kAhora.addSecs(-4 * 3600)}});
    EXPECT_TRUE(EnviarRecordatorios(db(), 1, Modo::Repetido).fallaCorreo);
    EXPECT_EQ(marca(1302, 1).momento, kAhora.addSecs(-4 * 3600));

    SmtpTestServer bueno;
    configurar(bueno);
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 1);
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Repetido).correos, 1);
    EXPECT_EQ(marca(1301, 1).momento, kAhora);
    EXPECT_EQ(marca(1302, 1).momento, kAhora);
}

// A mail that did not go and a claim that cannot be given back (the database refuses it): the
// run says both, the mail's reason first, and the requisition keeps the claim's stamp, so its
// reminder comes again with the repeats rather than never.
TEST_F(RecordatoriosTest, AClaimThatCannotBeGivenBackIsSaid)
{
    test::ScopedMailTimeouts tiempos(1);
    SmtpTestServer mudo({.silent = true});
    configurar(mudo);
    requisicion(1601, QStringLiteral("R00000161"), kAhora.addSecs(-190 * 60));
    exec(QStringLiteral("CREATE EXCEPTION PRUEBA_SIN_DEVOLVER 'no se devuelve'"));
    exec(QStringLiteral("GRANT USAGE ON EXCEPTION PRUEBA_SIN_DEVOLVER TO PUBLIC"));
    exec(QStringLiteral("CREATE TRIGGER PRUEBA_SIN_DEVOLVER_BU FOR QZRQ_DOCTOS_RQ BEFORE UPDATE "
                        "AS BEGIN IF (OLD.NOTIFICACION_A1 = 'S' AND NEW.NOTIFICACION_A1 IS NULL) "
                        "THEN EXCEPTION PRUEBA_SIN_DEVOLVER; END"));
    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Primero);
    EXPECT_TRUE(r.fallaCorreo);
    const QString razonCorreo =
        QStringLiteral("El servidor de correo 127.0.0.1:%1 no envió su saludo en 1 segundo.")
            .arg(mudo.port());
    EXPECT_TRUE(r.error.startsWith(razonCorreo + u'\r')) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("no se devuelve"))) << r.error.toStdString();
    EXPECT_EQ(marca(1601, 1).bandera, QStringLiteral("S"));
}

// After reminders were off for days, the repeats that fell due meanwhile go in one mail rather
// than one each, beside the repeat that is due just now; then nothing until H hours later.
TEST_F(RecordatoriosTest, AfterALongPauseTheLateRepeatsGoInOneMail)
{
    SmtpTestServer servidor;
    configurar(servidor); // one mail per requisition, H = 3
    struct Caso
    {
        int id;
        const char *folio;
        int minutos; // since its last reminder
    };
    // Late: more than 29 minutes past falling due (H = 3 hours after the last reminder).
    const Caso casos[] = {{1401, "R00000141", 2 * 24 * 60}, {1402, "R00000142", 3 * 24 * 60},
                          {1403, "R00000143", 4 * 60},      {1405, "R00000145", 3 * 60 + 30},
                          {1404, "R00000144", 3 * 60 + 5},  {1406, "R00000146", 3 * 60 + 29}};
    for (const Caso &c : casos) {
        requisicion(c.id, QString::fromLatin1(c.folio), kAhora.addDays(-5));
        test::execCommitted(db(),
                            QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NOTIFICACION_A1 = 'S', "
                                           "FECHA_HORA_NOTIFICACION_A1 = :T WHERE DOCTO_RQ_ID = :ID"),
                            {{QStringLiteral("T"), kAhora.addSecs(-60 * c.minutos)},
                             {QStringLiteral("ID"), c.id}});
    }
    const ResultadoRecordatorios r = EnviarRecordatorios(db(), 1, Modo::Repetido);
    EXPECT_EQ(r.correos, 3) << r.error.toStdString();
    EXPECT_EQ(r.marcados, 6);
    const auto correos = recibidos(servidor, 3);
    ASSERT_EQ(correos.size(), 3u);
    EXPECT_EQ(correos[0].asunto, AsuntoConsolidado(1));
    EXPECT_EQ(correos[0].cuerpo,
              QStringLiteral("Las requisiciones son: R00000141\r\nR00000142\r\nR00000143\r\n"
                             "R00000145\r\nHoras transcurridas: 3\r\nFavor de autorizar."));
    EXPECT_EQ(correos[1].asunto, AsuntoRecordatorio(QStringLiteral("R00000144"), 1));
    EXPECT_EQ(correos[2].asunto, AsuntoRecordatorio(QStringLiteral("R00000146"), 1));
    for (const Caso &c : casos)
        EXPECT_EQ(marca(c.id, 1).momento, kAhora) << c.folio;

    // Once per H hours, whatever tick comes.
    reloj(kAhora.addSecs(2 * 3600));
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Repetido).correos, 0);
    EXPECT_EQ(EnviarRecordatorios(db(), 1, Modo::Primero).correos, 0);
}

namespace {

// The company through the test server: reminders run under whoever is logged in, so here as
// the authoriser under the host role.
class RecordatoriosServidorTest : public RecordatoriosTest
{
protected:
    CompaniaEnServidor servidor;

    void SetUp() override
    {
        if (servidor.server.configured())
            RecordatoriosTest::SetUp();
        else
            test::ModuleDatabaseTest::SetUp();
    }

    Database &db() override { return servidor.administrador(companyPath()); }
};

} // namespace

TEST_F(RecordatoriosServidorTest, RemindersRunUnderTheHostRole)
{
    RQ_REQUIRE_SERVER(servidor.server);
    SmtpTestServer correo;
    configurar(correo);
    requisicion(1001, QStringLiteral("R00000101"), kAhora.addSecs(-190 * 60));
    Database estacion;
    estacion.attach(servidor.usuario(companyPath(), QStringLiteral("AUTORIZADOR")));
    const ResultadoRecordatorios r = EnviarRecordatorios(estacion, 1, Modo::Primero);
    EXPECT_EQ(r.correos, 1) << r.error.toStdString();
    // Stamped with the server's clock, read through the role.
    EXPECT_EQ(marca(1001, 1).momento, kAhora);
    EXPECT_EQ(recibidos(correo, 1).size(), 1u);
}

namespace {

// A run of another workstation, on a thread of its own, given back whatever happens to the
// test: the gate of the slow server is opened and the thread joined.
class EstacionEnCurso
{
public:
    EstacionEnCurso(SmtpTestServer &servidor, const ConnectParams &conexion, Modo modo)
        : m_servidor(servidor)
        , m_hilo([this, conexion, modo] {
            try {
                Database estacion;
                estacion.attach(conexion);
                m_resultado = EnviarRecordatorios(estacion, 1, modo);
            } catch (const DbError &e) {
                m_resultado.error = e.message();
            }
        })
    {}
    ~EstacionEnCurso() { terminar(); }

    const ResultadoRecordatorios &terminar()
    {
        m_servidor.openGate();
        if (m_hilo.joinable())
            m_hilo.join();
        return m_resultado;
    }

private:
    SmtpTestServer &m_servidor;
    ResultadoRecordatorios m_resultado;
    std::thread m_hilo;
};

} // namespace

// While a workstation's reminder waits on a slow mail server, an authoriser at another one
// sets the level of that very requisition: no lock is met, the write is committed, and the
// reminder still goes and is stamped.
TEST_F(RecordatoriosServidorTest, AnAuthoriserWritesTheRequisitionWhileItsReminderIsMailed)
{
    RQ_REQUIRE_SERVER(servidor.server);
    SmtpTestServer correo({.gated = true});
    configurar(correo);
    requisicion(1101, QStringLiteral("R00000111"), kAhora.addSecs(-190 * 60));
    EstacionEnCurso comprador(correo, servidor.usuario(companyPath(), QStringLiteral("COMPRADOR")),
                              Modo::Primero);
    ASSERT_TRUE(correo.awaitGate());
    try {
        Database autorizador;
        autorizador.attach(servidor.usuario(companyPath(), QStringLiteral("AUTORIZADOR")));
        Transaction tr(autorizador);
        DoctosRq doctos(tr);
        ASSERT_TRUE(doctos.LeerConBloqueo(1101).has_value());
        doctos.PonerNivelRequisicion(1101, 1, true, Value(kAhora), Value(QStringLiteral("ANA")));
        tr.commit();
    } catch (const DbError &e) {
        ADD_FAILURE() << "the authoriser met: " << e.message().toStdString();
    }
    const ResultadoRecordatorios r = comprador.terminar();
    EXPECT_EQ(r.correos, 1) << r.error.toStdString();
    EXPECT_EQ(marca(1101, 1).momento, kAhora);
    EXPECT_EQ(test::firstValue(db(), QStringLiteral("SELECT NIVEL_AUT1 FROM QZRQ_DOCTOS_RQ "
                                                    "WHERE DOCTO_RQ_ID = 1101"))
                  .asString(),
              QStringLiteral("S"));
    EXPECT_EQ(recibidos(correo, 1).size(), 1u);
}

// Two workstations reminding at the same moment mail a requisition once: what one has claimed
// the other leaves, whether it looks for first reminders or for repeats.
TEST_F(RecordatoriosServidorTest, TwoWorkstationsRemindingAtOnceMailOnce)
{
    RQ_REQUIRE_SERVER(servidor.server);
    SmtpTestServer correo({.gated = true});
    configurar(correo);
    requisicion(1201, QStringLiteral("R00000121"), kAhora.addSecs(-190 * 60));
    EstacionEnCurso primera(correo, servidor.usuario(companyPath(), QStringLiteral("COMPRADOR")),
                            Modo::Primero);
    ASSERT_TRUE(correo.awaitGate());
    {
        Database segunda;
        segunda.attach(servidor.usuario(companyPath(), QStringLiteral("AUTORIZADOR")));
        for (Modo modo : {Modo::Primero, Modo::Repetido}) {
            const ResultadoRecordatorios r = EnviarRecordatorios(segunda, 1, modo);
            EXPECT_EQ(r.correos, 0);
            EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        }
    }
    EXPECT_EQ(primera.terminar().correos, 1);
    EXPECT_EQ(correo.accepted(0, 0), 1);
    EXPECT_EQ(recibidos(correo, 1).size(), 1u);
    EXPECT_EQ(marca(1201, 1).momento, kAhora);
}

// Another workstation acts on a requisition after a run has read what is due and before it
// claims that requisition. The run's claim of the first requisition (its stamp) sets off a
// trigger that commits the other workstation's change to the second one in a transaction of
// its own, so the claim of the second one comes after that commit, as an authoriser's save or
// another workstation's reminder landing in that instant would. The changed requisition gets
// no mail; the ones beside it still do.
TEST_F(RecordatoriosServidorTest, AChangeCommittedBetweenTheReadAndTheClaimGetsNoMail)
{
    RQ_REQUIRE_SERVER(servidor.server);
    struct Caso
    {
        const char *que;
        Modo modo;
        const char *consolidar; // ActNotifAutN1C
        const char *cambio;     // what the other workstation commits on the second requisition
    };
    const QString recordadaAhora = QStringLiteral(
        "NOTIFICACION_A1 = 'S', FECHA_HORA_NOTIFICACION_A1 = (SELECT FIRST 1 AHORA FROM "
        "RELOJ_SERVIDOR)");
    const Caso casos[] = {
        {"authorised", Modo::Primero, "N", "NIVEL_AUT1 = 'S'"},
        {"cancelled", Modo::Primero, "N", "ESTATUS = 'C'"},
        {"closed", Modo::Primero, "N", "ESTATUS = 'A'"},
        {"reminded elsewhere", Modo::Primero, "N", nullptr},
        {"authorised, repeat", Modo::Repetido, "N", "NIVEL_AUT1 = 'S'"},
        {"reminded elsewhere, repeat", Modo::Repetido, "N", nullptr},
        {"authorised, consolidated", Modo::Primero, "S", "NIVEL_AUT1 = 'S'"},
        {"reminded elsewhere, consolidated", Modo::Primero, "S", nullptr},
    };
    int id = 1700;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        SmtpTestServer correo;
        configurar(correo);
        preferencia(QStringLiteral("ActNotifAutN1C"), QString::fromLatin1(c.consolidar));
        const bool repetido = c.modo == Modo::Repetido;
        const QDateTime anterior = kAhora.addSecs(-3 * 3600 - 60); // a repeat's last reminder
        int ids[3];
        QString folios[3];
        for (int i = 0; i < 3; ++i) {
            ids[i] = ++id;
            folios[i] = QStringLiteral("R%1").arg(id, 8, 10, QLatin1Char('0'));
            requisicion(ids[i], folios[i], kAhora.addSecs(-190 * 60));
            if (repetido)
                exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NOTIFICACION_A1 = 'S', "
                                    "FECHA_HORA_NOTIFICACION_A1 = :T WHERE DOCTO_RQ_ID = :ID"),
                     {{QStringLiteral("T"), anterior}, {QStringLiteral("ID"), ids[i]}});
        }
        // Fires once: on the stamp that claims the first requisition (the stamp the mail's
        // close writes is the same instant under the fixed clock).
        exec(QStringLiteral("CREATE OR ALTER TRIGGER PRUEBA_ENTRE_LECTURA_Y_RECLAMO FOR "
                            "QZRQ_DOCTOS_RQ AFTER UPDATE AS BEGIN IF (NEW.DOCTO_RQ_ID = %1 AND "
                            "OLD.FECHA_HORA_NOTIFICACION_A1 IS DISTINCT FROM "
                            "NEW.FECHA_HORA_NOTIFICACION_A1) THEN IN AUTONOMOUS TRANSACTION DO "
                            "UPDATE QZRQ_DOCTOS_RQ SET %2 WHERE DOCTO_RQ_ID = %3; END")
                 .arg(ids[0])
                 .arg(c.cambio ? QString::fromLatin1(c.cambio) : recordadaAhora)
                 .arg(ids[1]));

        ResultadoRecordatorios r;
        {
            Database estacion; // attached after the trigger, as a workstation starting now
            estacion.attach(servidor.usuario(companyPath(), QStringLiteral("COMPRADOR")));
            r = EnviarRecordatorios(estacion, 1, c.modo);
        }
        exec(QStringLiteral("DROP TRIGGER PRUEBA_ENTRE_LECTURA_Y_RECLAMO"));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.marcados, 2);
        const bool consolidado = c.consolidar != std::string("N");
        const auto correos = recibidos(correo, consolidado ? 1 : 2);
        if (consolidado) {
            ASSERT_EQ(correos.size(), 1u);
            EXPECT_EQ(correos[0].cuerpo,
                      CuerpoConsolidado({folios[0], folios[2]}, QStringLiteral("3"),
                                        QStringLiteral("Favor de autorizar."))
                          .replace(u'\r', QStringLiteral("\r\n")));
        } else {
            EXPECT_EQ(asuntos(correos), (QStringList{AsuntoRecordatorio(folios[0], 1),
                                                     AsuntoRecordatorio(folios[2], 1)}));
        }
        EXPECT_EQ(marca(ids[0], 1).momento, kAhora);
        EXPECT_EQ(marca(ids[2], 1).momento, kAhora);
        // The second one holds what the other workstation wrote, and nothing of this run.
        const Marca segunda = marca(ids[1], 1);
        if (c.cambio) {
            EXPECT_EQ(segunda.bandera, repetido ? QStringLiteral("S") : QString());
            EXPECT_EQ(segunda.momento, repetido ? anterior : QDateTime());
            EXPECT_EQ(test::firstValue(db(),
                                       QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE "
                                                      "DOCTO_RQ_ID = :ID AND %1")
                                           .arg(QString::fromLatin1(c.cambio)),
                                       {{QStringLiteral("ID"), ids[1]}})
                          .asInt(),
                      1);
        } else {
            EXPECT_EQ(segunda.bandera, QStringLiteral("S"));
            EXPECT_EQ(segunda.momento, kAhora);
        }
    }
}
