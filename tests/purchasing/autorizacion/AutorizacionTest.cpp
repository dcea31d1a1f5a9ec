/*
 * Tests how a request for quotation is authorised: the header's level 1 and level 2 switches, the
 * per-line authorisation buttons with and without budget control, and line authorisation taken
 * from open orders. Each case builds a committed request with the fixture and opens it in a
 * Cotizacion. It wraps that in an AutorizacionCotizacion whose callbacks record output, then acts
 * through clic, Button1Click, tnaClick or AutorizarOrdenesAbiertas. Level clicks are checked
 * straight from the database afterwards. Line buttons instead return whether the document must be
 * saved, and those tests call GuardarCotizacion before reading the line. Looping tests reset
 * rights or amount rows per case and give each request its own folio.
 */
#include "tests/purchasing/autorizacion/AutorizacionFixture.h"

#include "budget/informacion/ImportesUsuarios.h"
#include "common/correo/SendMail.h"
#include "purchasing/cotizaciones/PreciosRenglon.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "common/errores/MensajeError.h"
#include "purchasing/ordenesabiertas/CatalogoOrdenesAbiertas.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using autorizacion::AutorizacionCotizacion;
using cotizaciones::Cotizacion;

// ---------------------------------------------------------------- amount ranges

TEST(RangoImportesTest, AmbosExtremosPasanYUnCentavoFueraNo)
{
    // Both ends of the range are inclusive: 100 and 500 pass. 99.99 and 500.01, one cent outside,
    // fail, and so does 0.
    const presupuesto::RangoImportes rango{Decimal::parse("100"), Decimal::parse("500")};
    const struct
    {
        const char *total;
        bool dentro;
    } casos[] = {{"100", true},    {"500", true},     {"300.50", true},
                 {"99.99", false}, {"500.01", false}, {"0", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(presupuesto::DentroDeRango(rango, Decimal::parse(c.total)), c.dentro);
    }
}

TEST_F(AutorizacionTest, RangoDelUsuarioDecideElNivel)
{
    // Key 230 and ActPreUsu stay the same for every case; what varies is the range row, the
    // starting level, the total and the budget switch.
    permiso(QStringLiteral("230"));
    preferencia("ActPreUsu", "S");
    // conFila adds the user's 100 to 500 row, nivelPuesto starts level 1 as 'S', habPresupuestos
    // sets modulo.HabPresupuestos, and cambia says whether the click flips the level.
    const struct
    {
        bool conFila;
        bool nivelPuesto; // the level is set before the click (the click takes it away)
        bool habPresupuestos;
        const char *total;
        bool cambia;
    } casos[] = {
        {false, false, false, "99999", true}, // a user without a row is not limited
        {true, false, false, "100", true},
        {true, false, false, "500", true},
        {true, false, false, "500.01", false},
        {true, false, false, "99.99", false},
        {true, true, false, "500.01", false}, // removing is limited too
        {true, true, false, "500", true},
        {true, false, true, "500.01", true}, // not made with government budgets on
    };
    // n numbers the folios RNG000001, RNG000002 and so on, padded to six digits, because every
    // case creates a new request.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.total << (c.nivelPuesto ? " quitar" : " poner")
                                        << (c.conFila ? "" : " sin fila")
                                        << (c.habPresupuestos ? " con presupuestos" : ""));
        // Each case starts with no range row. When conFila is set it adds one for user 2, the
        // acting SOLICITANTE, spanning 100 to 500.
        exec("DELETE FROM QZRQ_IMPORTES_USUARIOS_A1");
        if (c.conFila)
            exec("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
                 "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 2, 100, 500)");
        modulo.HabPresupuestos = c.habPresupuestos;
        const QString antes = c.nivelPuesto ? QStringLiteral("S") : QStringLiteral("N");
        // The request's single line carries the case's total as its net amount, and the level
        // starts as antes.
        const int id = solicitud(QStringLiteral("RNG%1").arg(++n, 6, 10, QLatin1Char('0')),
                                 {{QString::fromLatin1(c.total)}}, antes);
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        clic(a, 1);
        // An accepted click flips the level, from 'N' to 'S' when granting and from 'S' to 'N'
        // when removing. A refused click leaves antes and gives exactly one message. For example,
        // removing at 500.01 keeps 'S' and reports kFueraDeRango.
        const QString esperado =
            c.cambia ? (c.nivelPuesto ? QStringLiteral("N") : QStringLiteral("S")) : antes;
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), esperado);
        if (!c.cambia)
            EXPECT_EQ(mensajes, QStringList{AutorizacionCotizacion::kFueraDeRango});
        else
            EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
        doc.FormClose();
    }
}

TEST_F(AutorizacionTest, UnTotalQueNoSePudoCalcularNoPasaComoCero)
{
    permiso(QStringLiteral("230"));
    preferencia("ActPreUsu", "S");
    exec("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
         "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 2, 0, 500)");
    // The user's range starts at 0. A failed total that was read as zero would therefore pass, so
    // refusing the click shows it is not treated as zero.
    const int id = solicitud(QStringLiteral("TOT000001"), {{QStringLiteral("1")}});
    // Lines whose sum overflows the server's exact arithmetic: the total fails.
    exec(QStringLiteral(
             "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 9400) DO BEGIN "
             "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, POSICION, "
             "DESCRIPCION_ARTICULO, CANTIDAD, PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, NIVEL_AUT1, "
             "VAL_VS_PPTOS) VALUES (GEN_ID(ID_DOCTOS, 1), %1, 2, 'x', 1, "
             "9999999999999.99, 0, 'N', 'N'); I = I + 1; END END")
             .arg(id));
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    // The total is empty rather than a number. The click then reports a single error beginning
    // with kErrorTotal and leaves level 1 at 'N'.
    EXPECT_FALSE(a.TotalDocumento().has_value());
    mensajes.clear();
    clic(a, 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes.front().startsWith(AutorizacionCotizacion::kErrorTotal));
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
    doc.FormClose();
}

TEST_F(AutorizacionTest, FueraDeRangoAvisaPorCorreo)
{
    permiso(QStringLiteral("230"));
    preferencia("ActPreUsu", "S");
    exec("INSERT INTO QZRQ_IMPORTES_USUARIOS_A1 (IMPORTE_USUARIO_A1_ID, USUARIO_ID, "
         "IMPORTE_INICIAL, IMPORTE_FINAL) VALUES (1, 2, 100, 500)");
    // The local SMTP test server receives the mail. The MAIL_ preferences point the sender at its
    // port, with SSL and TLS both off.
    SmtpTestServer server;
    preferencia("MAIL_SERVIDOR", "127.0.0.1");
    preferencia(QStringLiteral("MAIL_PUERTO"), QString::number(server.port()));
    preferencia("MAIL_CORREOEMISOR", "compras@ejemplo.mx");
    preferencia("MAIL_USUARIO", "compras");
    preferencia("MAIL_CONTRASENIA", "secreto");
    preferencia("SSL", "0");
    preferencia("TLS", "0");
    // These three settings drive the level-1 out-of-range mail. The list separated by ';' yields
    // two recipients, and the empty text stops the mail, as the first block shows.
    preferencia("ActNotifIFRN1", "S");
    preferencia("MailsIFRN1", "direccion@ejemplo.mx;finanzas@ejemplo.mx");
    preferencia("MsjIFRN1", "");
    // A total of 800 is above the user's 500, so every click in this test is refused and the level
    // stays 'N'.
    const int id = solicitud(QStringLiteral("MAI000001"), {{QStringLiteral("800")}});
    {
        // Without the text only the short message: no mail.
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        clic(a, 1);
        EXPECT_EQ(mensajes, QStringList{AutorizacionCotizacion::kFueraDeRango});
        doc.FormClose();
    }
    // With a text set, the same refused click sends the mail. The messages become the with-notice
    // variant followed by kMensajesEnviados.
    preferencia("MsjIFRN1", "Favor de revisar el importe.");
    mensajes.clear();
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    clic(a, 1);
    // The mail went, and the user is told so.
    EXPECT_EQ(mensajes,
              (QStringList{AutorizacionCotizacion::kFueraDeRangoConAviso, kMensajesEnviados}));
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
    const auto sesiones = server.sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    EXPECT_TRUE(sesiones[0].delivered);
    EXPECT_EQ(sesiones[0].recipients, (QStringList{QStringLiteral("direccion@ejemplo.mx"),
                                                   QStringLiteral("finanzas@ejemplo.mx")}));
    // The subject names the folio and level 1. The only body part is the fixed sentence, then
    // CRLF, then the configured text.
    const test::MimePart mensaje = test::parseMime(sesiones[0].data);
    EXPECT_EQ(test::decodeHeader(mensaje.header(QStringLiteral("subject"))),
              QStringLiteral("Solicitud de cotización MAI000001 falta autorización Nivel 1"));
    const auto partes = test::leafParts(sesiones[0].data);
    ASSERT_EQ(partes.size(), 1u);
    EXPECT_EQ(QString::fromUtf8(partes[0].body),
              QStringLiteral("La solicitud de cotización MAI000001 falta de autorización Nivel "
                             "1\r\nFavor de revisar el importe."));
    doc.FormClose();

    // A mail that cannot go after the promise is said.
    preferencia("MAIL_SERVIDOR", "");
    mensajes.clear();
    // Sending now fails after kFueraDeRangoConAviso has been shown, so the list ends with
    // kMensajesNoEnviados instead.
    Cotizacion otra(modulo);
    abrir(otra, id);
    AutorizacionCotizacion b(otra);
    conectar(b, otra);
    clic(b, 1);
    EXPECT_EQ(mensajes,
              (QStringList{AutorizacionCotizacion::kFueraDeRangoConAviso, kMensajesNoEnviados}));
    otra.FormClose();
}

// ---------------------------------------------------------------- levels by key and state

TEST_F(AutorizacionTest, NivelPorClaveYEstado)
{
    // correo is the nR3 setting, clave whether the user holds key 230, and puesto whether level 1
    // starts set. Then come the expected level, message and notices, and whether a notice waits
    // for "Enviar solicitud".
    const struct
    {
        const char *correo;
        bool clave;
        bool puesto;
        const char *nivelDespues;
        QString mensaje;
        QStringList notificaciones;
        bool enviarPendiente;
    } casos[] = {
        {"N", true, false, "S", {}, {QStringLiteral("nC1")}, false},
        {"N", false, false, "N", AutorizacionCotizacion::SinPermisoNivel(1), {}, false},
        {"N", true, true, "N", {}, {}, false},
        {"N", false, true, "S", AutorizacionCotizacion::SinPermisoNivel(1), {}, false},
        // E-mail mode: a user without the key asks by mail and changes nothing...
        {"S", false, false, "N", {}, {QStringLiteral("nC1")}, false},
        // ...and can never take a level away.
        {"S", false, true, "S", AutorizacionCotizacion::SinPermisoNivel(1), {}, false},
        // A user with the key grants, and "Enviar solicitud" sends the notice later.
        {"S", true, false, "S", {}, {}, true},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "correo " << c.correo << (c.clave ? " con" : " sin")
                                        << " clave, " << (c.puesto ? "puesto" : "libre"));
        // Rights are reset in each case, so the user holds key 230 only when clave is set.
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE USUARIO_ID = 2");
        if (c.clave)
            permiso(QStringLiteral("230"));
        preferencia("nR3", c.correo);
        const int id = solicitud(QStringLiteral("NIV%1").arg(++n, 6, 10, QLatin1Char('0')),
                                 {{QStringLiteral("10")}},
                                 c.puesto ? QStringLiteral("S") : QStringLiteral("N"));
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        notificaciones.clear();
        clic(a, 1);
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), QString::fromLatin1(c.nivelDespues));
        EXPECT_EQ(mensajes, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        EXPECT_EQ(notificaciones, c.notificaciones);
        // Granting stamps the acting user's name and a date on the header; taking the level away
        // clears both.
        if (QString::fromLatin1(c.nivelDespues) == QLatin1String("S") && !c.puesto) {
            EXPECT_EQ(columna("DESCRIP_AUTORIZADO_COT", id), QStringLiteral("SOLICITANTE"));
            EXPECT_FALSE(columna("FECHA_AUT_COT", id).isEmpty());
        }
        if (QString::fromLatin1(c.nivelDespues) == QLatin1String("N") && c.puesto) {
            EXPECT_TRUE(columna("DESCRIP_AUTORIZADO_COT", id).isEmpty());
            EXPECT_TRUE(columna("FECHA_AUT_COT", id).isEmpty());
        }
        EXPECT_EQ(a.NotificacionPendiente, c.enviarPendiente ? QStringLiteral("nC1") : QString());
        // In e-mail mode a grant by a user with the key holds notice nC1 in NotificacionPendiente
        // instead of sending it. EnviarSolicitud sends it, hides the button and leaves
        // TieneDerechoNivel at 'N'.
        if (c.enviarPendiente) {
            EXPECT_TRUE(a.enviarSolicitudVisible());
            a.EnviarSolicitud();
            EXPECT_EQ(notificaciones, QStringList{QStringLiteral("nC1")});
            EXPECT_FALSE(a.enviarSolicitudVisible());
            EXPECT_EQ(a.TieneDerechoNivel, QStringLiteral("N"));
        }
        doc.FormClose();
    }
}

TEST_F(AutorizacionTest, NivelBloqueadoPorPresupuestoONivelDos)
{
    // Keys 230 and 234 and A5 'S' are in force, so the refusal below comes from the requests'
    // state, not from missing rights.
    permisos({QStringLiteral("230"), QStringLiteral("234")});
    preferencia("A5", "S");
    // Both requests start with level 1 set. The first has a line whose budget is authorised and
    // which carries the account; the second also has level 2 set.
    const int conPresupuesto =
        solicitud(QStringLiteral("BLQ000001"),
                  {{QStringLiteral("10"), QStringLiteral("S"), QStringLiteral("S"), true}},
                  QStringLiteral("S"));
    const int conNivel2 = solicitud(QStringLiteral("BLQ000002"), {{QStringLiteral("10")}},
                                    QStringLiteral("S"), QStringLiteral("S"));
    for (const int id : {conPresupuesto, conNivel2}) {
        SCOPED_TRACE(id);
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        // The press is refused before any release, box 1 turns read-only, and the level stays 'S'.
        EXPECT_FALSE(a.PresionarNivel(1));
        EXPECT_TRUE(a.cajaSoloLectura(1));
        EXPECT_EQ(mensajes, QStringList{AutorizacionCotizacion::kNoDesautorizar});
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("S"));
        doc.FormClose();
    }
}

TEST_F(AutorizacionTest, LasLineasSiguenAlEncabezadoConDosNiveles)
{
    permisos({QStringLiteral("230"), QStringLiteral("234")});
    preferencia("A4", "N");
    preferencia("A5", "S");
    const int id =
        solicitud(QStringLiteral("SIG000001"), {{QStringLiteral("10")}, {QStringLiteral("20")}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);

    // With A4 'N' and two levels in use, granting level 1 alone still leaves the lines at 'N'.
    clic(a, 1);
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("S"));
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("N"));

    // Granting level 2 sets every line's NIVEL_AUT1 and gives each line the account and centre
    // that the two SetUp rules produce.
    clic(a, 2);
    EXPECT_EQ(columna("NIVEL_AUT_COT2", id), QStringLiteral("S"));
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(linea("NIVEL_AUT1", id, p).asString(), QStringLiteral("S"));
        EXPECT_EQ(linea("CUENTA_ID", id, p).asInt(), kCuenta);
        EXPECT_EQ(linea("CENTRO_COSTO_ID", id, p).asInt(), kCentro);
    }

    // Clearing level 2 returns every line to 'N' and nulls its account again, with no message
    // along the way.
    clic(a, 2);
    EXPECT_EQ(columna("NIVEL_AUT_COT2", id), QStringLiteral("N"));
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(linea("NIVEL_AUT1", id, p).asString(), QStringLiteral("N"));
        EXPECT_TRUE(linea("CUENTA_ID", id, p).isNull());
    }
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    doc.FormClose();
}

// Without key 230 and with nR3 'S', the click only sends notice nC1. Neither header nor line
// changes, even though A4 'N' would make the lines follow a granted level.
TEST_F(AutorizacionTest, SinClaveEnModoCorreoLasLineasNoSiguen)
{
    preferencia("A4", "N");
    preferencia("nR3", "S");
    const int id = solicitud(QStringLiteral("SIG000002"), {{QStringLiteral("10")}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    clic(a, 1);
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("N"));
    EXPECT_EQ(notificaciones, QStringList{QStringLiteral("nC1")});
    doc.FormClose();
}

TEST_F(AutorizacionTest, OtraEstacionYaCambioElNivel)
{
    permiso(QStringLiteral("230"));
    // A second Modulo on its own attachment acts as another workstation, working as the same user
    // 2 with the same capture dates.
    Modulo segundo;
    segundo.IBDatabase1.attach(adminParams(companyPath()));
    segundo.setUsuario(2, QStringLiteral("SOLICITANTE"));
    segundo.FechaIniCaptura = modulo.FechaIniCaptura;
    segundo.FechaFinCaptura = modulo.FechaFinCaptura;
    const int id = solicitud(QStringLiteral("EST000001"), {{QStringLiteral("10")}});
    Cotizacion a(modulo);
    Cotizacion b(segundo);
    abrir(a, id);
    abrir(b, id);
    AutorizacionCotizacion autA(a);
    AutorizacionCotizacion autB(b);
    conectar(autA, a);
    conectar(autB, b);
    clic(autA, 1);
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("S"));
    mensajes.clear();
    // The second window still shows the level clear: its click would grant it again.
    clic(autB, 1);
    // The stale window gets kMensajeModificado, and the first window's grant, with its user name,
    // stands.
    EXPECT_EQ(mensajes, QStringList{kMensajeModificado});
    EXPECT_EQ(columna("DESCRIP_AUTORIZADO_COT", id), QStringLiteral("SOLICITANTE"));
    // Nothing stays held: the first window takes the level away at once.
    mensajes.clear();
    clic(autA, 1);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
    a.FormClose();
    b.FormClose();
}

// A row another workstation holds while this one authorises: the request's header or line
// reads as the document's lock message, a budget account's row as the account's. Each case
// holds its row in a second attachment's open transaction.
TEST_F(AutorizacionTest, FilasRetenidasPorOtraEstacionDuranteLaAutorizacion)
{
    // Keys 230, 231 and 343 cover the header level, the line button and the line's budget, so a
    // refusal can only come from the held row.
    permisos({"230", "231", "343"});
    const struct
    {
        const char *que;
        const char *retener; // %1: the request's id
        bool renglon;        // the line's authorisation (else the header's level 1)
        bool lineasSiguen;   // A4 "N": the lines follow the header level
        bool presupuesto;    // the line's budget is checked at once
        QString mensaje;
    } casos[] = {
        {"the header", "UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = 'B' WHERE DOCTO_RQ_ID = %1", false,
         false, false, kMensajeBloqueo},
        {"a line following the header",
         "UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'B' WHERE DOCTO_RQ_ID = %1", false, true, false,
         kMensajeBloqueo},
        {"the line authorised", "UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'B' WHERE DOCTO_RQ_ID = %1",
         true, false, false, kMensajeBloqueo},
        {"the line's budget account",
         "UPDATE QZRQ_CUENTAS_CO_AFEC SET CUENTA_ID = CUENTA_ID WHERE CUENTA_CO_AFEC_ID = 9101",
         true, false, true, kMensajeCuentaBloqueada},
    };
    // One second attachment serves all cases; each case opens its own transaction on it and rolls
    // it back.
    Modulo segundo;
    segundo.IBDatabase1.attach(adminParams(companyPath()));
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        // A4 and the budget switches are set per case: lineasSiguen decides whether a header grant
        // touches the lines, and presupuesto whether the line's account row is touched at once.
        preferencia("A4", c.lineasSiguen ? "N" : "S");
        modulo.HabPresupuestos = c.presupuesto;
        preferencia("ACTIVAR_AUT_PRESUP_AUTOM", c.presupuesto ? "S" : "N");
        const int id =
            solicitud(QStringLiteral("RET%1").arg(++n, 6, 10, QLatin1Char('0')), {{"400"}});
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();

        // The UPDATE stays uncommitted, so the row stays locked until rollback and the
        // authorisation's write runs into it.
        Transaction otra(segundo.IBDatabase1);
        Query(otra, QString::fromLatin1(c.retener).arg(id)).execute();
        // A line case goes through Button1Click on row 0 and must refuse saving; a header case
        // clicks level 1.
        if (c.renglon)
            EXPECT_FALSE(a.Button1Click(0).guardar);
        else
            clic(a, 1);
        EXPECT_EQ(mensajes, QStringList{c.mensaje});
        // Rolling back releases the row before the checks below, and before the next case reuses
        // the same account row 9101.
        otra.rollback();

        // Nothing was written: the level and the line stay as they were.
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("N"));
        doc.FormClose();
    }
}

// ---------------------------------------------------------------- department budget

TEST_F(AutorizacionTest, PresupuestoDelDepartamentoInsuficiente)
{
    permiso(QStringLiteral("230"));
    // A4 'N' makes the lines follow a granted level, so this test also shows whether a refused
    // level leaves them alone.
    preferencia("A4", "N");
    preferencia("ActPreDep", "S");
    const QDate hoy = QDate::currentDate();
    // The budget goes into the column named PPTO plus the two-digit current month, for example
    // PPTO03 in March, for this year and department 10.
    exec(QStringLiteral("INSERT INTO QZRQ_DEPTOS_PRESUPUESTOS (DEPTO_PRESUPUESTO_ID, EJERCICIO, "
                        "DEPARTAMENTO_ID, PPTO%1) VALUES (1, %2, 10, 100)")
             .arg(hoy.month(), 2, 10, QLatin1Char('0'))
             .arg(hoy.year()));
    // A request of 500 is above the month's 100.
    const int id = solicitud(QStringLiteral("DEP000001"), {{QStringLiteral("500")}});
    {
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        clic(a, 1);
        // The refusal reports kPresupuestoInsuficiente and passes one ConsultaPresupuestoDepto,
        // carrying budget 100 and amount 500, to MostrarPresupuestoDepto.
        EXPECT_EQ(mensajes, QStringList{AutorizacionCotizacion::kPresupuestoInsuficiente});
        ASSERT_EQ(consultas.size(), 1u);
        EXPECT_EQ(consultas[0].figuras.presupuesto, Decimal::parse("100"));
        EXPECT_EQ(consultas[0].importe, Decimal::parse("500"));
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("N"));
        // The lines did not follow a level that was refused.
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("N"));
        EXPECT_TRUE(linea("CUENTA_ID", id).isNull());
        doc.FormClose();
    }
    // With key 552 added, the same click passes despite the shortfall, and the line follows the
    // granted level.
    permiso(QStringLiteral("552"));
    mensajes.clear();
    {
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        clic(a, 1);
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
        EXPECT_EQ(columna("NIVEL_AUT_COT", id), QStringLiteral("S"));
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
        doc.FormClose();
    }
}

// ---------------------------------------------------------------- line authorisation

TEST_F(AutorizacionTest, AutorizacionDeRenglonConYSinPresupuesto)
{
    modulo.HabPresupuestos = true;
    preferencia("ACTIVAR_AUT_PRESUP_AUTOM", "S");
    // Every case authorises the line with key 231. 400 with key 343 also validates the budget and
    // commits 400. 1200 is above the 1,000.00 balance, so the line is authorised but its budget
    // stays 'N' with the balance message. Without key 343 the budget is refused with
    // kSinPermisoValidar.
    const struct
    {
        const char *neto;
        bool clave343;
        const char *presupuesto;
        Decimal comprometido;
        QString mensaje;
    } casos[] = {
        {"400", true, "S", Decimal::parse("400"), {}},
        {"1200", true, "N", Decimal(0),
         QStringLiteral("El importe de la partida es mayor al saldo de la cuenta contable "
                        "indicada: 5999-91\rImp. partida:  1,200.00\rImp. saldo:    1,000.00")},
        {"400", false, "N", Decimal(0), cotizaciones::ControlPresupuestal::kSinPermisoValidar},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.neto << (c.clave343 ? " con 343" : " sin 343"));
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE USUARIO_ID = 2");
        permiso(QStringLiteral("231"));
        if (c.clave343)
            permiso(QStringLiteral("343"));
        exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE FOLIO STARTING WITH 'REN'");
        const int id = solicitud(QStringLiteral("REN%1").arg(++n, 6, 10, QLatin1Char('0')),
                                 {{QString::fromLatin1(c.neto)}});
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        notificaciones.clear();
        // Button1Click acts on the first row and returns whether the document must be saved. The
        // line's columns are read only after GuardarCotizacion succeeds.
        const AutorizacionCotizacion::Paso paso = a.Button1Click(0);
        ASSERT_TRUE(paso.guardar);
        const cotizaciones::ResultadoReglaCotizacion r = doc.GuardarCotizacion();
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
        EXPECT_EQ(linea("TIPO_AUT", id).asString(), QStringLiteral("N"));
        EXPECT_EQ(linea("DESCRIP_AUT1", id).asString(), QStringLiteral("SOLICITANTE"));
        EXPECT_EQ(linea("CUENTA_ID", id).asInt(), kCuenta);
        EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QString::fromLatin1(c.presupuesto));
        EXPECT_EQ(comprometido(), c.comprometido);
        EXPECT_EQ(mensajes, c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        // Notice nRC1 goes out in every case, whatever happened to the budget.
        EXPECT_EQ(notificaciones, QStringList{QStringLiteral("nRC1")});
        doc.FormClose();
    }
}

// The line's two authorisation buttons ("General": key 231; "Control Presupuestal": key 343)
// refuse a user without their key and a document that is not open, and change nothing. A
// closed request cannot be put in edit, so the line button asks to save it first.
TEST_F(AutorizacionTest, LosBotonesDelRenglonPidenSuClaveYUnDocumentoAbierto)
{
    modulo.HabPresupuestos = true;
    const QString sinClave = cotizaciones::ControlPresupuestal::kSinPermisoRenglon;
    const QString noAbierto = cotizaciones::ControlPresupuestal::kDocumentoNoAbierto;
    // The line button with only key 343 is refused for lack of its key. With key 231 on status 'A'
    // it asks to save first. The budget button with only key 231 is refused. With key 343 on
    // status 'C' or 'A' it finds no open document.
    const struct
    {
        bool presupuesto; // the budget tab's button, else the line's
        const char *clave;
        const char *estatus;
        QString mensaje;
    } casos[] = {
        {false, "343", "N", sinClave},
        {false, "231", "A", AutorizacionCotizacion::kGuardeDocumento},
        {true, "231", "N", sinClave},
        {true, "343", "C", noAbierto},
        {true, "343", "A", noAbierto},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << (c.presupuesto ? "presupuesto" : "renglón") << " con "
                                        << c.clave << ", estatus " << c.estatus);
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE USUARIO_ID = 2");
        permiso(QString::fromLatin1(c.clave));
        // The line starts authorised, without budget and with the account, so the checks after
        // closing show that nothing changed.
        const int id =
            solicitud(QStringLiteral("BOT%1").arg(++n, 6, 10, QLatin1Char('0')),
                      {{QStringLiteral("10"), QStringLiteral("S"), QStringLiteral("N"), true}});
        exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = '%1' WHERE DOCTO_RQ_ID = %2")
                 .arg(QString::fromLatin1(c.estatus))
                 .arg(id));
        Cotizacion doc(modulo);
        abrir(doc, id);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        mensajes.clear();
        preguntas.clear();
        const bool guardar =
            c.presupuesto ? doc.presupuesto().tnaClick(0).guardar : a.Button1Click(0).guardar;
        EXPECT_FALSE(guardar);
        EXPECT_EQ(mensajes, QStringList{c.mensaje});
        // Each refusal comes before any confirmation question.
        EXPECT_TRUE(preguntas.isEmpty());
        doc.FormClose();
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
        EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("N"));
    }
}

TEST_F(AutorizacionTest, QuitarAutorizacionDeRenglon)
{
    permiso(QStringLiteral("231"));
    const int conPresupuesto =
        solicitud(QStringLiteral("QUI000001"),
                  {{QStringLiteral("10"), QStringLiteral("S"), QStringLiteral("S"), true}});
    {
        Cotizacion doc(modulo);
        abrir(doc, conPresupuesto);
        AutorizacionCotizacion a(doc);
        conectar(a, doc);
        // A line whose budget is authorised cannot lose its authorisation, and the refusal asks
        // nothing first.
        EXPECT_FALSE(a.Button1Click(0).guardar);
        EXPECT_EQ(mensajes, QStringList{QStringLiteral(
                                "No es posible desautorizar un renglón, que tiene presupuesto "
                                "autorizado.")});
        EXPECT_TRUE(preguntas.isEmpty());
        doc.FormClose();
    }
    const int sinPresupuesto =
        solicitud(QStringLiteral("QUI000002"),
                  {{QStringLiteral("10"), QStringLiteral("S"), QStringLiteral("N"), true}});
    Cotizacion doc(modulo);
    abrir(doc, sinPresupuesto);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    // A line without budget asks for confirmation, which the recorder grants. Saving then sets
    // NIVEL_AUT1 to 'N' and nulls TIPO_AUT and DESCRIP_AUT1.
    ASSERT_TRUE(a.Button1Click(0).guardar);
    ASSERT_TRUE(doc.GuardarCotizacion().ok);
    EXPECT_EQ(preguntas.last(), QStringLiteral("¿Esta seguro de desautorizar este renglón?"));
    EXPECT_EQ(linea("NIVEL_AUT1", sinPresupuesto).asString(), QStringLiteral("N"));
    EXPECT_TRUE(linea("TIPO_AUT", sinPresupuesto).isNull());
    EXPECT_TRUE(linea("DESCRIP_AUT1", sinPresupuesto).isNull());
    doc.FormClose();
}

// "Cambiar Autorización del renglón" by the authoriser (AUTORIZADOR under the host role,
// through the server) with budget control on: a line whose article's line has no
// account-per-line rule keeps the budget account it carries; a line both rules cover takes
// their account.
TEST_F(AutorizacionTest, ElAutorizadorAutorizaElRenglonSinBorrarSuCuenta)
{
    const TestServer server = testServer();
    RQ_REQUIRE_SERVER(server);
    // The value returned is the password the AUTORIZADOR login uses below.
    const QString clave = ensureServerUser(server, QStringLiteral("AUTORIZADOR"));
    ConnectParams admin;
    admin.path = server.remotePath(companyPath());
    admin.user = QStringLiteral("SYSDBA");
    admin.password = server.sysdbaPassword;
    // The server opens the company now; the embedded engine cannot share the file.
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(admin);
    // The authoriser logs in with the same path under role USUARIO_CORVANTA. In the company it is
    // user 4, holding key 231.
    ConnectParams autorizador = admin;
    autorizador.user = QStringLiteral("AUTORIZADOR");
    autorizador.password = clave;
    autorizador.role = QStringLiteral("USUARIO_CORVANTA");
    constexpr int kAutorizador = 4;
    permiso(QStringLiteral("231"), kAutorizador);

    // The first line stores kCuenta and kCentro itself, and its article kSinImpuestos lies outside
    // the rules. The second line has no account, and its article kHojas is covered by both rules.
    // Both must end with kCuenta and kCentro.
    const struct
    {
        const char *nombre;
        int articuloId;
        bool conCuenta;
    } casos[] = {
        {"no rule for the article's line: the line keeps its account", kSinImpuestos, true},
        {"both rules: the line takes their account", kHojas, false},
    };
    int n = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Linea l{QStringLiteral("10")};
        l.conCuenta = caso.conCuenta;
        l.articuloId = caso.articuloId;
        const int id = solicitud(QStringLiteral("AUT%1").arg(++n, 6, 10, QLatin1Char('0')), {l});
        // Each case opens a fresh station as the authoriser, with the capture and period dates
        // copied and budget control on.
        Modulo estacion;
        estacion.IBDatabase1.attach(autorizador);
        estacion.setUsuario(kAutorizador, QStringLiteral("AUTORIZADOR"));
        estacion.FechaIniCaptura = modulo.FechaIniCaptura;
        estacion.FechaFinCaptura = modulo.FechaFinCaptura;
        estacion.FechaIniPeriodo = modulo.FechaIniPeriodo;
        estacion.FechaFinPeriodo = modulo.FechaFinPeriodo;
        estacion.HabPresupuestos = true;
        {
            Cotizacion doc(estacion);
            abrir(doc, id);
            AutorizacionCotizacion a(doc);
            conectar(a, doc);
            mensajes.clear();
            ASSERT_TRUE(a.Button1Click(0).guardar) << mensajes.join(u'|').toStdString();
            const cotizaciones::ResultadoReglaCotizacion r = doc.GuardarCotizacion();
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            doc.FormClose();
        }
        EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
        EXPECT_EQ(linea("DESCRIP_AUT1", id).asString(), QStringLiteral("AUTORIZADOR"));
        EXPECT_EQ(linea("CUENTA_ID", id).asInt(), kCuenta);
        EXPECT_EQ(linea("CENTRO_COSTO_ID", id).asInt(), kCentro);
    }
}

TEST_F(AutorizacionTest, RenglonSinProveedorYDocumentoEnEdicion)
{
    permisos({QStringLiteral("231"), QStringLiteral("126")});
    const int id = solicitud(QStringLiteral("PRV000001"), {{QStringLiteral("10")}});
    // With the header's supplier removed, the line button reports kFaltaProveedor and does not ask
    // to save.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET PROVEEDOR_ID = NULL WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    EXPECT_FALSE(a.Button1Click(0).guardar);
    EXPECT_EQ(mensajes, QStringList{cotizaciones::DetalleCotizacion::kFaltaProveedor});
    // Once Actualizar puts the document in edit, the line button only asks to save first.
    ASSERT_TRUE(doc.Actualizar().ok);
    mensajes.clear();
    EXPECT_FALSE(a.Button1Click(0).guardar);
    EXPECT_EQ(mensajes, QStringList{AutorizacionCotizacion::kGuardeDocumento});
    doc.Salir();
}

// ---------------------------------------------------------------- open orders

TEST_F(AutorizacionTest, AutorizacionDesdeOrdenesAbiertas)
{
    modulo.HabPresupuestos = true;
    permiso(QStringLiteral("126"));
    // The open order is for supplier 911 and article 951, with both its line and budget
    // authorisations 'S' and a named authoriser and time.
    exec("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, PROVEEDOR_ID, ARTICULO_ID, "
         "AUT_NIVEL_DET, AUT_NIVEL_DET_PRES, USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET, "
         "USUARIO_AUTORIZO_PRES, FECHA_HORA_AUT_PRES) VALUES (1, 'OA0000001', 911, 951, 'S', 'S', "
         "'AUTORIZADOR', '2025-01-02 10:00:00', 'PRESUPUESTO', '2025-01-02 11:00:00')");
    // The first line, 300 of the default article, is authorised from the order; the second, 100 of
    // kSinImpuestos, stays 'N'.
    const int id = solicitud(
        QStringLiteral("ABI000001"),
        {{QStringLiteral("300")},
         {QStringLiteral("100"), QStringLiteral("N"), QStringLiteral("N"), false, kSinImpuestos}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    // Outside edit the process returns 0 and asks for edit mode. After Actualizar it returns 0
    // again and reports completion.
    EXPECT_EQ(a.AutorizarOrdenesAbiertas(), 0);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral(
                            "Para utilizar estar opción, es necesario que el documento esté en "
                            "edición.")});
    ASSERT_TRUE(doc.Actualizar().ok);
    mensajes.clear();
    EXPECT_EQ(a.AutorizarOrdenesAbiertas(), 0);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Proceso concluido.")});
    cotizaciones::ControlPresupuestal &p = doc.presupuesto();
    // The budget grid holds a single row, shown in bold.
    ASSERT_EQ(p.filas(), 1);
    EXPECT_TRUE(p.Negrita(0));
    const cotizaciones::ResultadoReglaCotizacion r = doc.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(linea("TIPO_AUT", id).asString(), QStringLiteral("A"));
    EXPECT_EQ(linea("DESCRIP_AUT1", id).asString(), QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(linea("FECHA_AUT1", id).asDateTime(), QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
    EXPECT_EQ(linea("CUENTA_ID", id).asInt(), kCuenta);
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(linea("NIVEL_AUT1", id, 2).asString(), QStringLiteral("N"));
    EXPECT_EQ(comprometido(), Decimal::parse("300"));
    doc.FormClose();
}

// The open orders as their window keeps them: an order of the supplier and article, the two
// switches turned on and stored when the window closes; the request's button then authorises
// the line and its budget from that order.
TEST_F(AutorizacionTest, LasOrdenesAbiertasDeSuVentanaAutorizanLaLinea)
{
    modulo.HabPresupuestos = true;
    permisos({QStringLiteral("126"), QStringLiteral("0")});
    {
        // The catalog window inserts the order for supplier 911 and kHojas, saves it and reloads
        // it. It then turns on the detail and budget switches, which Cerrar stores.
        ordenesabiertas::CatalogoOrdenesAbiertas ventana(modulo);
        ASSERT_TRUE(ventana.CargarOrdenesAbiertas());
        ASSERT_TRUE(ventana.Modificar());
        catalogos::TablaEditable &t = ventana.tabla();
        const int fila = t.insertar();
        t.ponerValor(fila, QStringLiteral("FOLIO"), QStringLiteral("OA0000001"));
        t.ponerValor(fila, QStringLiteral("PROVEEDOR_ID"), 911);
        t.ponerValor(fila, QStringLiteral("ARTICULO_ID"), kHojas);
        ASSERT_TRUE(ventana.GuardarOrdenesAbiertas());
        ASSERT_TRUE(ventana.CargarOrdenesAbiertas());
        ASSERT_TRUE(ventana.Cambiar(ordenesabiertas::Autorizacion::Detalle, true));
        ASSERT_TRUE(ventana.Cambiar(ordenesabiertas::Autorizacion::Presupuesto, true));
        ventana.Cerrar();
    }
    const int id = solicitud(QStringLiteral("ABI000002"), {{QStringLiteral("300")}});
    Cotizacion doc(modulo);
    abrir(doc, id);
    AutorizacionCotizacion a(doc);
    conectar(a, doc);
    // The document must be in edit before AutorizarOrdenesAbiertas, or it only asks for edit mode.
    ASSERT_TRUE(doc.Actualizar().ok);
    EXPECT_EQ(a.AutorizarOrdenesAbiertas(), 0);
    EXPECT_EQ(mensajes, QStringList{QStringLiteral("Proceso concluido.")});
    const cotizaciones::ResultadoReglaCotizacion r = doc.GuardarCotizacion();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(linea("NIVEL_AUT1", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(linea("TIPO_AUT", id).asString(), QStringLiteral("A"));
    // The name recorded on the line is SOLICITANTE, the user of this Modulo.
    EXPECT_EQ(linea("DESCRIP_AUT1", id).asString(), QStringLiteral("SOLICITANTE"));
    EXPECT_EQ(linea("VAL_VS_PPTOS", id).asString(), QStringLiteral("S"));
    EXPECT_EQ(comprometido(), Decimal::parse("300"));
    doc.FormClose();
}

// ---------------------------------------------------------------- helpers

TEST_F(AutorizacionTest, DecimalesDelPrecioUnitario)
{
    const int id = solicitud(QStringLiteral("DEC000001"), {{QStringLiteral("1234.5")}});
    // DecimalesUsar sets the unit price's decimals: an empty or non-numeric value gives 3, and a
    // number gives itself. The format carries that many zeros, and 1234.5 is shown rounded to it;
    // for example, 0 decimals shows 1,235.
    const struct
    {
        const char *valor;
        int decimales;
        const char *formato;
        const char *mostrado;
    } casos[] = {
        {"", 3, "#,##0.000", "1,234.500"},
        {"abc", 3, "#,##0.000", "1,234.500"},
        {"4", 4, "#,##0.0000", "1,234.5000"},
        {"0", 0, "#,##0", "1,235"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        preferencia("DecimalesUsar", c.valor);
        Cotizacion doc(modulo);
        abrir(doc, id);
        cotizaciones::DetalleCotizacion &l = doc.lineas();
        EXPECT_EQ(l.decimalesPrecio(), c.decimales);
        EXPECT_EQ(cotizaciones::FormatoDecimales(l.decimalesPrecio()),
                  QString::fromLatin1(c.formato));
        // The first line's price cell shows the stored 1234.5 in the chosen format.
        EXPECT_EQ(l.index(0, cotizaciones::DetalleCotizacion::colPrecio).data().toString(),
                  QString::fromLatin1(c.mostrado));
        doc.FormClose();
    }
}

} // namespace
} // namespace rq::test
