// A notification as its window runs it: the rows of the process, the mails the real SMTP
// listener receives (read back as a mail reader would), what stays recorded, and each failure.
#include "purchasing/notificaciones/TablasNotificacion.h"
#include "tests/platform/mail/StrictMime.h"
#include "tests/purchasing/notificaciones/NotificacionFixture.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::notificaciones;
using rq::test::MimePart;
using rq::test::SmtpTestServer;

namespace {

// Adds readers for what a send leaves behind: the recorded rows of a document, the body part of a
// mail and the names of its attachments, so each test checks the same outcome a mail reader or
// another workstation would see.
class NotificacionEnvioTest : public test::NotificacionTest
{
protected:
    // The rows of QZRQ_NOTIFICACIONES of the document as another workstation reads them:
    // "requester|address|selection|copy", by requester.
    QStringList registradas(int doctoId)
    {
        // A separate read-committed, read-only transaction sees only what the notification
        // committed, not work still pending in modulo.trTrans.
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        // ORDER BY 1 sorts by requester id, so the expected lists put 20 before 22 whatever order
        // the mails went out in.
        Query q(tr,
                QStringLiteral("SELECT USUARIO_NOTIFICADO_ID, CORREO_ELECTRONICO, SELECCION, CC "
                               "FROM QZRQ_NOTIFICACIONES WHERE DOCTO_ID = :D ORDER BY 1"));
        q.bind("D", doctoId).execute();
        QStringList filas;
        for (; !q.eof(); q.next())
            filas << QStringLiteral("%1|%2|%3|%4")
                         .arg(q.field(0).asInt())
                         .arg(q.field(1).asString(), q.field(2).asString(), q.field(3).asString());
        return filas;
    }

    // Only parts of the asked type with no Content-Disposition header count, so an attached
    // text/plain file such as "plano.txt" is skipped and the typed body is found. It returns the
    // first such part, or an empty string when none exists.
    static QString cuerpo(const std::vector<MimePart> &partes, const QString &tipo)
    {
        for (const MimePart &p : partes)
            if (p.contentType() == tipo &&
                p.header(QStringLiteral("content-disposition")).isEmpty())
                return QString::fromUtf8(p.body);
        return {};
    }

    // Reads the message with the strict parser and lists each attachment as "name|type", in the
    // order the parts appear.
    static QStringList adjuntos(const QByteArray &mensaje)
    {
        QStringList nombres;
        for (const test::StrictPart &p : test::readStrictly(mensaje).parts)
            if (p.disposition == QLatin1String("attachment"))
                nombres << p.fileName + u'|' + p.type;
        return nombres;
    }
};

// Plain form: a requisition message with a placeholder, two ticked requesters, a copy address and
// two files; it checks the mails, the records and the cleanup.
TEST_F(NotificacionEnvioTest, PlainNoticeMailsEachTickedRequesterWithThePdfAndTheFiles)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000050"));
    // "[Lugar]" is filled from the document's value row for the free field "Lugar";
    // ReemplazarCampos only replaces a placeholder whose exact case occurs.
    preferencia("MensajeNReq", "Entregar en [Lugar] antes del viernes.");
    exec("INSERT INTO QZRQ_LIBRES_REQ (LIBRE_REQ_ID, NOMBRE) VALUES (-1, 'Lugar')");
    Transaction dp(modulo.IBDatabase1);
    Query(dp, QStringLiteral("INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE, VALOR) "
                             "VALUES (-1, :D, 'Lugar', 'Almacén 2')"))
        .bind("D", id)
        .execute();
    // The value row is committed before abrir, so preparing the notification finds "Almacén 2".
    dp.commit();

    // No level and event NOTI_RQ, without the nR3 preference: the notice takes the plain-text
    // form.
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    EXPECT_FALSE(n.formaHtml());
    EXPECT_EQ(n.Asunto, QStringLiteral("Requisición Folio: REQ000050"));
    EXPECT_EQ(n.MensajeRequisicion, QStringLiteral("Entregar en Almacén 2 antes del viernes."));
    EXPECT_TRUE(
        n.textoMensaje().startsWith(QStringLiteral("Requisición\r\nFolio: REQ000050\r\n"
                                                   "Fecha de Creación : 01/03/2026 "
                                                   "10:15:00\r\nDepartamento: Compras\r\n")));
    // The body ends with a lone CR before the requisition message; the mail check below shows how
    // such a CR goes out on the wire.
    EXPECT_TRUE(n.textoMensaje().endsWith(
        QStringLiteral("\r\n\r\n\rEntregar en Almacén 2 antes del viernes.")));
    // One row per requester of the department, none ticked.
    ASSERT_EQ(n.Notificados().size(), 3u);
    // A new process has no attachment rows yet.
    EXPECT_EQ(n.TextoArchivos(), QStringLiteral("0 Archivos seleccionados"));

    // A requester without mail cannot be ticked.
    EXPECT_EQ(marcar(kPedro), notificaciones::kSinCorreo);
    EXPECT_EQ(marcar(kSolicitante), QString());
    EXPECT_EQ(marcar(kAna), QString());

    // Two files chosen in the attachment dialog, kept by its "Aceptar".
    ArchivosAdjuntos dialogo(modulo.IBDatabase1);
    // The dialog works on the notification's process id; that is what links the files to this
    // send.
    dialogo.Abrir(n.ProcesoId);
    EXPECT_EQ(dialogo.Agregar(archivo(QStringLiteral("cotización.txt"), "precios")), QString());
    EXPECT_EQ(dialogo.Agregar(archivo(QStringLiteral("plano.txt"), "plano")), QString());
    EXPECT_EQ(dialogo.Conteo(), QStringLiteral("2 Archivos"));
    // Only after Aceptar does the notification's count include the files; Cerrar alone would drop
    // them, as the dialog test shows.
    dialogo.Aceptar();
    dialogo.Cerrar();
    EXPECT_EQ(n.TextoArchivos(), QStringLiteral("2 Archivos seleccionados"));

    const QString texto = n.textoMensaje() + QStringLiteral("\r\nGracias.");
    // enviados counts requester mails only: two here, although the copy address also gets a mail
    // of its own.
    const ResultadoEnvio r = n.Enviar(texto, QStringLiteral("jefe@ejemplo.mx"));
    EXPECT_EQ(r.mensajes, QStringList{kMensajesEnviados});
    EXPECT_TRUE(r.cerrar);
    EXPECT_EQ(r.enviados, 2);

    // Each requester's mail carries the copy address; one more mail goes to the copy alone.
    const auto sesiones = servidor->sessions(3);
    // Three sessions: one per ticked requester, each with the copy address as an extra recipient,
    // and one addressed to the copy alone.
    ASSERT_EQ(sesiones.size(), 3u);
    QList<QStringList> destinos;
    for (const SmtpTestServer::Session &s : sesiones) {
        EXPECT_TRUE(s.delivered);
        destinos << s.recipients;
        // The strict reader reports MIME defects; every mail must parse without one.
        const test::StrictMessage leido = test::readStrictly(s.data);
        EXPECT_TRUE(leido.defects.isEmpty()) << leido.defects.join(u',').toStdString();
        EXPECT_EQ(leido.subject, QStringLiteral("Requisición Folio: REQ000050"));
        EXPECT_EQ(leido.from, QStringLiteral("compras@ejemplo.mx"));
        // The PDF comes first, named by NombrePdf without the accent; the files follow in the
        // order they were added, keeping their own names.
        EXPECT_EQ(adjuntos(s.data), (QStringList{"Requisicion_REQ000050.pdf|application/pdf",
                                                 QStringLiteral("cotización.txt|text/plain"),
                                                 "plano.txt|text/plain"}));
        // The regex "\r(?!\n)" matches a CR not followed by LF, so the text's "\r\n\r\n\r" ending
        // must arrive as "\r\n\r\n\r\n"; CR LF pairs are left alone.
        const QString plano = cuerpo(test::leafParts(s.data), QStringLiteral("text/plain"));
        // The text as the user left it, every line break sent as CR LF.
        EXPECT_EQ(plano, QString(texto).replace(QRegularExpression(QStringLiteral("\r(?!\n)")),
                                                QStringLiteral("\r\n")));
    }
    // The requesters in the order of their names.
    EXPECT_EQ(destinos, (QList<QStringList>{{"ana@ejemplo.mx", "jefe@ejemplo.mx"},
                                            {"mario@ejemplo.mx", "jefe@ejemplo.mx"},
                                            {"jefe@ejemplo.mx"}}));
    // The PDF is the document printed by the shipped template.
    const auto partes = test::leafParts(sesiones[0].data);
    // The flag takes the answer of the last application/pdf part; there is one, and a rendered PDF
    // starts with "%PDF".
    bool pdf = false;
    for (const MimePart &p : partes)
        if (p.contentType() == QLatin1String("application/pdf"))
            pdf = p.body.startsWith("%PDF");
    EXPECT_TRUE(pdf);

    // The mailed rows are recorded with what was sent; the unticked one is gone, and so are
    // the process's attachment rows.
    EXPECT_EQ(registradas(id), (QStringList{"20|mario@ejemplo.mx|S|jefe@ejemplo.mx",
                                            "22|ana@ejemplo.mx|S|jefe@ejemplo.mx"}));
    // After a send the process's attachment rows are deleted, not just hidden.
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ADJUNTOS").asInt(), 0);
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    // Two rows, for the two mailed requesters. MENSAJE holds the text exactly as given, lone CR
    // included, since CR LF conversion happens only in the mail; USUARIO is the connected user, as
    // the host-user test confirms with SOLICITANTE.
    const std::vector<Row> lista = NotificacionesRq(tr).DelDocumento(id);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0][QStringLiteral("NOTIFICACION")].asString(),
              QStringLiteral("Notificación de requisición"));
    EXPECT_EQ(lista[0][QStringLiteral("MENSAJE")].asString(), texto);
    EXPECT_EQ(lista[0][QStringLiteral("USUARIO")].asString(), QStringLiteral("SYSDBA"));
}

// HTML form with an approval link: only the recipient holding the level's key gets the link, and
// every stored value reaches the mail escaped.
TEST_F(NotificacionEnvioTest, HtmlNoticeCarriesTheApprovalLinkOnlyToWhoHoldsTheLevelKey)
{
    // nR3 set to S turns on the HTML form; enR3 gives the base address the link is built on.
    preferencia("nR3", "S");
    preferencia("enR3", "https://aprobar.ejemplo.mx/");
    permiso(QStringLiteral("115"), 3); // AUTORIZADOR authorises requisitions at level 1
    const int id = requisicionGuardada(QStringLiteral("REQ000051"));
    // A description and an article name that would be markup and script if not escaped.
    exec("UPDATE QZRQ_DOCTOS_RQ SET DESCRIPCION = '<script>alert(\"x\")</script> & <b>listo</b>'");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET DESCRIPCION_ARTICULO = '<img src=x onerror=alert(1)>'");

    // Level A1 on a requisition maps to key 115 and column NIVEL_AUT1 in the level table.
    Notificacion &n =
        abrir(id, QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("Requisición"));
    // Everything after this relies on the HTML form, so the test stops here if it is missing.
    ASSERT_TRUE(n.formaHtml());
    // In the HTML form the editable text is empty; the body is built per recipient when mails are
    // sent.
    EXPECT_TRUE(n.textoMensaje().isEmpty());
    // The preview has no user line and no approval section; its file is the user's own.
    EXPECT_FALSE(n.vistaHtml().contains(QStringLiteral("Usuario: ")));
    EXPECT_TRUE(
        n.vistaHtml().contains(QStringLiteral("<p>Se omite la sección de aprobación.</p>")));
    ASSERT_FALSE(n.archivoVista().isEmpty());
    EXPECT_TRUE(n.archivoVista().endsWith(QStringLiteral("/tmhtml.html")));
    // The preview file lies in a folder that neither group nor others may read.
    EXPECT_EQ(QFileInfo(QFileInfo(n.archivoVista()).path()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    marcar(kSolicitante);
    marcar(kAna);
    // Empty text and copy: the HTML form builds its bodies itself and sends no copy mail.
    const ResultadoEnvio r = n.Enviar({}, {});
    EXPECT_EQ(r.mensajes, QStringList{kMensajesEnviados});

    const auto sesiones = servidor->sessions(2);
    ASSERT_EQ(sesiones.size(), 2u);
    // Mails go out in name order, so AUTORIZADOR comes before SOLICITANTE.
    EXPECT_EQ(sesiones[0].recipients, QStringList{"ana@ejemplo.mx"});
    EXPECT_EQ(sesiones[1].recipients, QStringList{"mario@ejemplo.mx"});
    const QString paraAna = cuerpo(test::leafParts(sesiones[0].data), QStringLiteral("text/html"));
    const QString paraMario =
        cuerpo(test::leafParts(sesiones[1].data), QStringLiteral("text/html"));
    // SOLICITANTE holds no key 115: his mail names him and the level but carries the omission note
    // and no href at all.
    EXPECT_TRUE(paraMario.contains(QStringLiteral("<tr><td>Usuario: solicitante</td></tr>")));
    EXPECT_TRUE(paraMario.contains(QStringLiteral("<tr><td>Autorización nivel 1</td></tr>")));
    EXPECT_TRUE(
        paraMario.endsWith(QStringLiteral("<p>Se omite la sección de aprobación.</p> \r\n")));
    EXPECT_FALSE(paraMario.contains(QStringLiteral("href")));

    // Nothing a user stored reaches the mail as markup.
    for (const QString &html : {paraMario, paraAna}) {
        // The same escaping applies in both mails: &, <, > and " become entities, so no tag from a
        // stored value survives.
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
        EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
        EXPECT_TRUE(html.contains(
            QStringLiteral("Descripción: &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; "
                           "&lt;b&gt;listo&lt;/b&gt;")));
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    }

    // Ana holds key 115: her mail ends with the link, which the endpoint reads back.
    QString base;
    // The base is everything before "?"; the rest is split on "&" and each pair at its first "=".
    const auto p = parametrosEnlace(paraAna, &base);
    // The base is the enR3 address followed by the endpoint path "QrlNotificaciones/getvar.php".
    EXPECT_EQ(base, QStringLiteral("https://aprobar.ejemplo.mx/QrlNotificaciones/getvar.php"));
    QStringList nombres;
    for (const auto &par : p)
        nombres << par.first;
    // The parameters come in a fixed order, which the endpoint receives as written.
    EXPECT_EQ(nombres,
              (QStringList{"Decision", "folio", "TipoDocto", "NivelAut", "usuario", "usuarioAprob",
                           "Estatus", "cadconexion", "basedatos", "password"}));
    // Gives the value of the first parameter with that name, or an empty string if there is none.
    const auto valor = [&p](const char *nombre) {
        for (const auto &par : p)
            if (par.first == QLatin1String(nombre))
                return par.second;
        return QString();
    };
    EXPECT_EQ(valor("Decision"), QStringLiteral("Aprobado"));
    EXPECT_EQ(valor("folio"), QStringLiteral("REQ000051"));
    EXPECT_EQ(valor("TipoDocto"), QStringLiteral("R"));
    EXPECT_EQ(valor("NivelAut"), QStringLiteral("NIVEL_AUT1"));
    EXPECT_EQ(valor("Estatus"), QStringLiteral("N"));
    // Each enciphered value must contain only letters, digits, "/" and "=", then decipher with
    // kClave. "<ilegible>" replaces a failed decipher, so the expectation fails with a readable
    // value and value() is never called on an empty optional.
    const auto descifrado = [&](const char *nombre) {
        const QString cifrado = valor(nombre);
        // Only the base64 alphabet with "+" written "MAS": nothing an address would mangle.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Za-z0-9/=]+$")).match(cifrado).hasMatch())
            << nombre;
        return DescifrarParametro(cifrado, kClave).value_or(QStringLiteral("<ilegible>"));
    };
    EXPECT_EQ(descifrado("usuario"), QStringLiteral("SOLICITANTE"));
    EXPECT_EQ(descifrado("usuarioAprob"), QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(descifrado("cadconexion"), QStringLiteral("servidor:/datos/corvanta/"));
    // The company file given as "demo.fdb" comes back upper-cased.
    EXPECT_EQ(descifrado("basedatos"), QStringLiteral("DEMO.FDB"));
    // The plain password contains "+", "/" and "=", yet it round-trips; only the cipher text is
    // constrained.
    EXPECT_EQ(descifrado("password"), QStringLiteral("masterkey+/="));
    // Another passphrase reads nothing sensible.
    EXPECT_NE(DescifrarParametro(valor("password"), QStringLiteral("ZXCVBNMA1357")),
              std::optional<QString>(QStringLiteral("masterkey+/=")));

    // The HTML form records no message body.
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    // In the HTML form each recorded row keeps an empty MENSAJE.
    for (const Row &f : NotificacionesRq(tr).DelDocumento(id))
        EXPECT_TRUE(f[QStringLiteral("MENSAJE")].asString().isEmpty());
}

// An empty, a five-character and a ten-character passphrase must each stop the send; the accepted
// keys in these tests have twelve characters.
TEST_F(NotificacionEnvioTest, AnHtmlLinkIsNeverSentWithoutAWellFormedPassphrase)
{
    preferencia("nR3", "S");
    permiso(QStringLiteral("115"), 3);
    const int id = requisicionGuardada(QStringLiteral("REQ000052"));
    auto e = entorno();
    for (const QString &clave :
         {QString(), QStringLiteral("corta"), QStringLiteral("ABCDEFGH12")}) {
        SCOPED_TRACE(clave.toStdString());
        e.claveCifrado = clave;
        // Each passphrase gets a new Notificacion built on the changed environment; the request's
        // last two members stay empty.
        notificacion = std::make_unique<Notificacion>(modulo, e);
        SolicitudNotificacion s{
            id, kCompras, QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("Requisición"),
            {}, {}};
        notificacion->setSolicitud(s);
        notificacion->PrepararNotificacion();
        marcar(kSolicitante);
        marcar(kAna);
        const ResultadoEnvio r = notificacion->Enviar({}, {});
        // The send stops with kSinClaveAprobacion and cerrar is false, so the window stays open.
        EXPECT_EQ(r.mensajes, QStringList{kSinClaveAprobacion});
        EXPECT_FALSE(r.cerrar);
        // Cerrar discards this process before the next passphrase opens another one.
        notificacion->Cerrar();
    }
    // No attempt reached the listener: the check happens before any mail is made.
    EXPECT_TRUE(servidor->sessions(0, 0).empty());
    // Without a recipient who may approve, no link is made and the passphrase is not needed.
    abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    EXPECT_EQ(notificacion->Enviar({}, {}).mensajes, QStringList{kMensajesEnviados});
}

TEST_F(NotificacionEnvioTest, AMailRefusedMidwayKeepsTheRecordOfTheMailsAlreadySent)
{
    // The replacement listener accepts every recipient except SOLICITANTE's address.
    servidorQueRechaza(QStringLiteral("mario@ejemplo.mx"));
    const int id = requisicionGuardada(QStringLiteral("REQ000053"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    marcar(kAna);
    // A row of another department visited in this opening, not mailed.
    n.CambiarDepartamento(kSistemas);
    marcar(kComprador);
    n.CambiarDepartamento(kCompras);

    const ResultadoEnvio r = n.Enviar(n.textoMensaje(), {});
    // One message per outcome: the failure text first, then kNoSeEnvio followed by the refused
    // address.
    ASSERT_EQ(r.mensajes.size(), 2);
    EXPECT_FALSE(r.mensajes[0].isEmpty());
    EXPECT_EQ(r.mensajes[1], notificaciones::kNoSeEnvio + QStringLiteral("mario@ejemplo.mx"));
    EXPECT_TRUE(r.cerrar);
    // AUTORIZADOR comes first in name order, so that mail went out before the refusal and is the
    // only one counted.
    EXPECT_EQ(r.enviados, 1);
    // Ana's mail went out and stays recorded; nothing else of the process does.
    EXPECT_EQ(registradas(id), QStringList{"22|ana@ejemplo.mx|S|"});
    ASSERT_GE(servidor->sessions(1).size(), 1u);
    EXPECT_TRUE(servidor->sessions(1)[0].delivered);
}

TEST_F(NotificacionEnvioTest, AFailureBeforeAnyMailLeavesTheProcessAsItWas)
{
    // An empty report folder means the template cannot be found, so no PDF can be made.
    QTemporaryDir vacia;
    reportes.carpeta = vacia.path();
    const int id = requisicionGuardada(QStringLiteral("REQ000054"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    const ResultadoEnvio r = n.Enviar(n.textoMensaje(), {});
    // The missing template is reported, then the missing attachment that follows from it.
    EXPECT_EQ(r.mensajes,
              (QStringList{QStringLiteral("No existe la forma de impresión: Requisicion verifique "
                                          "la Ruta de reportes en preferencias del módulo."),
                           QStringLiteral("No se indicó el archivo que se adjuntará.")}));
    // Nothing was sent, so the window stays open.
    EXPECT_FALSE(r.cerrar);
    EXPECT_TRUE(servidor->sessions(0, 0).empty());
    // The window keeps its list: the unticked rows were not deleted, the tick stays.
    ASSERT_EQ(n.Notificados().size(), 3u);
    // With the template back, the same process sends.
    reportes.carpeta = QStringLiteral(RQ_SOURCE_DIR "/reportes");
    // reportFolder returns the field's current value at each call, so restoring it lets the same
    // process send on the next try.
    EXPECT_EQ(n.Enviar(n.textoMensaje(), {}).mensajes, QStringList{kMensajesEnviados});
    // The tick made before the failed send is still in place.
    EXPECT_EQ(registradas(id), QStringList{"20|mario@ejemplo.mx|S|"});
}

TEST_F(NotificacionEnvioTest, AFailedCopyMailIsSaidAndTheSentMailsStayRecorded)
{
    // The listener refuses the copy address; with nR3 on, the HTML form sends no copy on the
    // requester's mail, so only the separate copy mail fails.
    servidorQueRechaza(QStringLiteral("jefe@ejemplo.mx"));
    preferencia("nR3", "S");
    const int id = requisicionGuardada(QStringLiteral("REQ000055"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    // Both addresses differ only in letter case and end up in a single copy mail; the failure
    // message quotes the field as it was typed.
    const ResultadoEnvio r = n.Enviar({}, QStringLiteral("jefe@ejemplo.mx; JEFE@ejemplo.mx"));
    ASSERT_EQ(r.mensajes.size(), 2);
    // kMensajesEnviados is replaced by the partial-success message, yet cerrar stays true.
    EXPECT_FALSE(r.mensajes.contains(kMensajesEnviados));
    EXPECT_EQ(r.mensajes[1], QStringLiteral("Se enviaron los mensajes a los usuarios notificados, "
                                            "pero no se envió la copia a: jefe@ejemplo.mx; "
                                            "JEFE@ejemplo.mx"));
    EXPECT_TRUE(r.cerrar);
    // The requester's mail was delivered, so its row is kept in spite of the failed copy.
    EXPECT_EQ(registradas(id), QStringList{"20|mario@ejemplo.mx|S|"});
    const auto sesiones = servidor->sessions(2);
    ASSERT_EQ(sesiones.size(), 2u);
    EXPECT_TRUE(sesiones[0].delivered);
    EXPECT_FALSE(sesiones[1].delivered);
}

// A copy field of addresses parted by blanks reaches every one of them; when the server refuses
// one, the message names that address, not the requester whose mail carried it.
TEST_F(NotificacionEnvioTest, CopyAddressesPartedByBlanksAndTheRefusedOneNamed)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000060"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    const QString copia = QStringLiteral("jefe@ejemplo.mx otro@ejemplo.mx");
    // Each blank-separated address becomes its own recipient, on the requester's mail and on the
    // copy mail.
    EXPECT_EQ(n.Enviar(n.textoMensaje(), copia).mensajes, QStringList{kMensajesEnviados});
    const auto sesiones = servidor->sessions(2);
    ASSERT_EQ(sesiones.size(), 2u);
    EXPECT_EQ(sesiones[0].recipients,
              (QStringList{"mario@ejemplo.mx", "jefe@ejemplo.mx", "otro@ejemplo.mx"}));
    EXPECT_EQ(sesiones[1].recipients, (QStringList{"jefe@ejemplo.mx", "otro@ejemplo.mx"}));

    servidorQueRechaza(QStringLiteral("otro@ejemplo.mx"));
    const int otra = requisicionGuardada(QStringLiteral("REQ000061"));
    Notificacion &m = abrir(otra, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    const ResultadoEnvio r = m.Enviar(m.textoMensaje(), copia);
    ASSERT_EQ(r.mensajes.size(), 2);
    // The refusal of a copy address on the requester's mail makes that whole mail fail; the
    // message names the copy address, not the requester.
    EXPECT_TRUE(r.mensajes[0].contains(QStringLiteral("otro@ejemplo.mx")))
        << r.mensajes[0].toStdString();
    EXPECT_EQ(r.mensajes[1], notificaciones::kNoSeEnvio + QStringLiteral("otro@ejemplo.mx"));
    // That failed requester mail is not counted and leaves no row.
    EXPECT_EQ(r.enviados, 0);
    EXPECT_TRUE(registradas(otra).isEmpty());
}

// Copy addresses on two lines (pasted from a list): the copy mail reaches each of them, once,
// as the requester's mail does; the line break never glues two into one.
TEST_F(NotificacionEnvioTest, CopyAddressesOnSeveralLinesReachEachOne)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000062"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    marcar(kSolicitante);
    // CR LF, ";" followed by LF, and a case-only duplicate: three entries give two recipients.
    const QString copia = QStringLiteral("jefe@ejemplo.mx\r\notro@ejemplo.mx;\nJEFE@ejemplo.mx");
    EXPECT_EQ(n.Enviar(n.textoMensaje(), copia).mensajes, QStringList{kMensajesEnviados});
    const auto sesiones = servidor->sessions(2);
    ASSERT_EQ(sesiones.size(), 2u);
    EXPECT_EQ(sesiones[0].recipients,
              (QStringList{"mario@ejemplo.mx", "jefe@ejemplo.mx", "otro@ejemplo.mx"}));
    EXPECT_EQ(sesiones[1].recipients, (QStringList{"jefe@ejemplo.mx", "otro@ejemplo.mx"}));
}

TEST_F(NotificacionEnvioTest, SelectionAndClosingRules)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000056"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    const int proceso = n.ProcesoId;
    // Sending with nothing ticked returns kSinSeleccion.
    EXPECT_EQ(n.Enviar(n.textoMensaje(), {}).mensajes, QStringList{notificaciones::kSinSeleccion});
    // Switching departments and back shows the first department's rows with their ticks.
    marcar(kAna);
    n.CambiarDepartamento(kSistemas);
    // Sistemas lists only its one requester.
    ASSERT_EQ(n.Notificados().size(), 1u);
    n.CambiarDepartamento(kCompras);
    ASSERT_EQ(n.Notificados().size(), 3u);
    // Back in Compras, the rows come again in name order with the tick made before switching.
    EXPECT_EQ(n.Notificados()[0][QStringLiteral("NOTIFICADO")].asString(),
              QStringLiteral("AUTORIZADOR"));
    EXPECT_EQ(n.Notificados()[0][QStringLiteral("SELECCION")].asString(), QStringLiteral("S"));
    EXPECT_EQ(n.Notificados()[1][QStringLiteral("SELECCION")].asString(), QStringLiteral("N"));
    // Closing without sending keeps nothing of the process.
    ArchivosAdjuntos dialogo(modulo.IBDatabase1);
    dialogo.Abrir(proceso);
    dialogo.Agregar(archivo(QStringLiteral("a.txt"), "a"));
    dialogo.Aceptar();
    // Cerrar without sending deletes the process's accepted attachment rows as well as its
    // notification rows.
    n.Cerrar();
    EXPECT_TRUE(registradas(id).isEmpty());
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ADJUNTOS").asInt(), 0);
    // A new opening is a new process.
    abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    // Each opening creates a new process id, so nothing of the closed one can be reused.
    EXPECT_NE(notificacion->ProcesoId, proceso);
}

TEST_F(NotificacionEnvioTest, TheAttachmentDialogKeepsOnlyWhatItAccepted)
{
    ArchivosAdjuntos dialogo(modulo.IBDatabase1);
    // The dialog also works on any process id, with no notification open.
    dialogo.Abrir(777);
    EXPECT_EQ(dialogo.Agregar(archivo(QStringLiteral("uno.txt"), "1")), QString());
    EXPECT_EQ(dialogo.Agregar(archivo(QStringLiteral("dos.txt"), "2")), QString());
    // Each file of the process has its own id.
    ASSERT_EQ(dialogo.Filas().size(), 2u);
    // Each added file gets its own ADJUNTO_ID even within one process.
    EXPECT_NE(dialogo.Filas()[0][QStringLiteral("ADJUNTO_ID")].asInt(),
              dialogo.Filas()[1][QStringLiteral("ADJUNTO_ID")].asInt());
    // A path of 301 characters is rejected with the length message; the limit is 300.
    EXPECT_EQ(dialogo.Agregar(QString(301, u'x')),
              QStringLiteral("La ruta del archivo no debe ser mayor a 300 caracteres."));
    dialogo.Aceptar();
    dialogo.Cerrar();
    dialogo.Abrir(777);
    // The deletion is seen in the count before being confirmed.
    dialogo.Eliminar(0);
    EXPECT_EQ(dialogo.Conteo(), QStringLiteral("1 Archivo"));
    dialogo.Cerrar(); // "Cancelar": the deletion is not kept
    dialogo.Abrir(777);
    EXPECT_EQ(dialogo.Conteo(), QStringLiteral("2 Archivos"));
    dialogo.Cerrar();
}

TEST_F(NotificacionEnvioTest, WhoMayApproveFromTheLevelTable)
{
    // Grants of the keys behind levels A1, AC1 and AC2, each to a different user.
    permiso(QStringLiteral("115"), 3);
    permiso(QStringLiteral("230"), 3);
    permiso(QStringLiteral("234"), 1);
    const int id = requisicionGuardada(QStringLiteral("REQ000057"));
    Notificacion &n = abrir(id, {}, QStringLiteral("NOTI_RQ"), QStringLiteral("Requisición"));
    struct Caso
    {
        const char *nivel;
        const char *tipo;
        const char *usuario;
        const char *derecho;
    };
    // The user name matches in any letter case; a level whose key is not granted, a level that
    // does not fit the document type, an empty level or an unknown user each yield "N".
    const Caso casos[] = {
        {"A1", "R", "autorizador", "S"},  {"A1", "C", "AUTORIZADOR", "N"},
        {"AC1", "C", "AUTORIZADOR", "S"}, {"AC1", "R", "AUTORIZADOR", "N"},
        {"AC2", "C", "COMPRADOR", "S"},   {"AC2", "C", "AUTORIZADOR", "N"},
        {"A2", "R", "AUTORIZADOR", "N"},  {"", "R", "AUTORIZADOR", "N"},
        {"A1", "R", "SYSDBA", "N"},       {"A1", "R", "NADIE", "N"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.nivel) + " " + c.tipo + " " + c.usuario);
        // NivelAut is a public field read at each call, so the cases change it without opening
        // again.
        n.NivelAut = QString::fromLatin1(c.nivel);
        EXPECT_EQ(n.DerechoAprobar(QString::fromLatin1(c.usuario), QString::fromLatin1(c.tipo)),
                  QString::fromLatin1(c.derecho));
    }
}

// NotificacionCotizacion returns a request only when the preference is "S" and its companion "e"
// plus the key is not empty.
TEST_F(NotificacionEnvioTest, TheRequestNoticeOpensOnlyWithItsPreferenceAndCompanion)
{
    Transaction &tr = modulo.trTrans;
    struct Caso
    {
        const char *clave;
        const char *valor;
        const char *companero;
        const char *evento; // "-": no notice
        const char *nivel;
    };
    const Caso casos[] = {{"nC1", "S", "jefe@ejemplo.mx", "AC1", "AC1"},
                          {"nC1", "S", "", "-", ""},
                          {"nC1", "N", "jefe@ejemplo.mx", "-", ""},
                          {"nC2", "S", "x", "AC2", "AC2"},
                          // A line notice names no level but has an event the list shows.
                          {"nRC1", "S", "x", "A3", ""}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.clave) + "=" + c.valor + " e=" + c.companero);
        preferencia(QString::fromLatin1(c.clave), QString::fromLatin1(c.valor));
        // Example: for key "nC1" the companion is "enC1".
        preferencia(u'e' + QString::fromLatin1(c.clave), QString::fromLatin1(c.companero));
        const auto s = NotificacionCotizacion(tr, QString::fromLatin1(c.clave), 99, kCompras,
                                              QStringLiteral("01/03/2026 10:15:00"));
        // "-" marks the cases that must return no request.
        if (QByteArray(c.evento) == "-") {
            EXPECT_FALSE(s.has_value());
            continue;
        }
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->TipoEvento, QString::fromLatin1(c.evento));
        // nRC1 gives event A3 but an empty level.
        EXPECT_EQ(s->NivelAut, QString::fromLatin1(c.nivel));
        EXPECT_EQ(s->TipoDocumento, QStringLiteral("Solicitud de cotización"));
        EXPECT_EQ(s->DoctoId, 99);
        EXPECT_EQ(s->DepartamentoId, kCompras);
        // The request never carries a copy address.
        EXPECT_TRUE(s->CC.isEmpty());
    }
}

// The notice after a line authorisation is listed among the document's notifications with the
// name of its event, as the level notices are.
TEST_F(NotificacionEnvioTest, ALineNoticeIsListedWithTheOthers)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000059"));
    preferencia("nRC1", "S");
    preferencia("enRC1", "x");
    const auto s = NotificacionCotizacion(modulo.trTrans, QStringLiteral("nRC1"), id, kCompras,
                                          QStringLiteral("01/03/2026 10:15:00"));
    ASSERT_TRUE(s.has_value());
    // The request from NotificacionCotizacion opens the notice exactly as the window would.
    Notificacion &n = abrir(id, s->NivelAut, s->TipoEvento, s->TipoDocumento);
    marcar(kAna);
    EXPECT_EQ(n.Enviar(n.textoMensaje(), {}).mensajes, QStringList{kMensajesEnviados});
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    const std::vector<Row> lista = NotificacionesRq(tr).DelDocumento(id);
    ASSERT_EQ(lista.size(), 1u);
    // The line notice's event A3 appears in the list as "Autorización 3".
    EXPECT_EQ(lista[0][QStringLiteral("NOTIFICACION")].asString(),
              QStringLiteral("Autorización 3"));
}

// The requester sends from a workstation logged in as a host user with the host's role, on
// the server: the process's tables, the id generator, the grants and the configuration
// database's users are all within what that role may do.
TEST_F(NotificacionEnvioTest, ARequesterSendsAsAHostUserOnTheServer)
{
    const test::TestServer server = test::testServer();
    RQ_REQUIRE_SERVER(server);
    // Makes sure the host user exists on the server and gets its password back.
    const QString clave = test::ensureServerUser(server, QStringLiteral("SOLICITANTE"));
    preferencia("nR3", "S");
    permiso(QStringLiteral("115"), 3);
    const int id = requisicionGuardada(QStringLiteral("REQ000058"));
    // Both connections are dropped and opened again as SOLICITANTE with the host role, so
    // everything after this runs with that role's rights.
    modulo.IBDatabase1.detach();
    configuracion.detach();
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("SOLICITANTE");
    p.password = clave;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    modulo.IBDatabase1.attach(p);
    ConnectParams c = p;
    c.path = server.remotePath(configPath());
    configuracion.attach(c);

    Notificacion &n =
        abrir(id, QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("Requisición"));
    // Key 410 is not granted: the department stays as the caller gave it.
    EXPECT_FALSE(n.departamentoEditable());
    marcar(kAna);
    ArchivosAdjuntos dialogo(modulo.IBDatabase1);
    dialogo.Abrir(n.ProcesoId);
    dialogo.Agregar(archivo(QStringLiteral("anexo.txt"), "anexo"));
    dialogo.Aceptar();
    dialogo.Cerrar();
    const ResultadoEnvio r = n.Enviar({}, {});
    EXPECT_EQ(r.mensajes, QStringList{kMensajesEnviados});
    const auto sesiones = servidor->sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    const QString html = cuerpo(test::leafParts(sesiones[0].data), QStringLiteral("text/html"));
    // A link in the mail shows that reading the grants and the configuration database's users
    // worked under the host role.
    EXPECT_FALSE(parametrosEnlace(html).isEmpty());
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    const std::vector<Row> lista = NotificacionesRq(tr).DelDocumento(id);
    ASSERT_EQ(lista.size(), 1u);
    // The recorded user follows the connection, here SOLICITANTE rather than SYSDBA.
    EXPECT_EQ(lista[0][QStringLiteral("USUARIO")].asString(), QStringLiteral("SOLICITANTE"));
    tr.commit();
    notificacion.reset();
}

} // namespace
