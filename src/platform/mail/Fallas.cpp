/*
 * Turns the outcome of a failed mail send, as libcurl and the SMTP conversation left it, into a
 * failure kind and a Spanish text for the user. describirFalla tests the outcome in a fixed order:
 * a refused address first, then libcurl's result code, then any refusal the server gave to the
 * step it was in, and last broken or unexpected conversations. The texts name the server as
 * host:port and quote the server's reply codes. Where a setting may be at fault, they point to the
 * preferences fields by their labels. sinRespuesta and certificado read the step, timing and
 * certificate verification to say where and why the send stopped.
 */
#include "platform/mail/Fallas.h"

#include <openssl/x509_vfy.h>

#include <cerrno>
#include <initializer_list>

namespace rq::mail::detail {
namespace {

// Uses the singular only for exactly one: segundos(1) gives "1 segundo", and segundos(30) gives
// "30 segundos".
QString segundos(long n)
{
    return n == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(n);
}

// Advice naming the fields of the preferences window (tab "Notificaciones") every sender takes
// its settings from: "Revise "Servidor SMTP" y "Número de puerto" en las preferencias ...".
QString revise(std::initializer_list<const char *> campos)
{
    QStringList nombres;
    for (const char *campo : campos)
        nombres << u'"' + QString::fromUtf8(campo) + u'"';
    // The last name is taken off so that the rest join with commas and the last with "y".
    // {kServidor, kPuerto} gives "\"Servidor SMTP\" y \"Número de puerto\"", three names give
    // "\"a\", \"b\" y \"c\"", and a single name stands alone.
    QString lista = nombres.takeLast();
    if (!nombres.isEmpty())
        lista = nombres.join(QStringLiteral(", ")) + QStringLiteral(" y ") + lista;
    return QStringLiteral("Revise %1 en las preferencias del módulo (pestaña \"Notificaciones\").")
        .arg(lista);
}

// Labels of the preferences fields as the window shows them. revise quotes them and some texts
// insert them with arg, so they must match the window's wording.
const char *const kServidor = "Servidor SMTP";
const char *const kCorreo = "Correo";
const char *const kContrasenia = "Contraseña";
const char *const kPuerto = "Número de puerto";
const char *const kSsl = "Activar SSL";
const char *const kStartTls = "Activar StartTLS";

// The reply's codes as the user may pass them on to whoever runs the server.
QString codigos(const Respuesta &r)
{
    // A reply 550 with enhanced code 5.1.1 gives "550 5.1.1"; a reply without an enhanced code
    // gives only "550".
    return r.ampliado.isEmpty() ? QString::number(r.codigo)
                                : QStringLiteral("%1 %2").arg(r.codigo).arg(r.ampliado);
}

// What a refusal means, from its codes (the enhanced one first, the basic one after it); empty
// when the codes say no more than "refused".
QString significado(const Respuesta &r)
{
    const QString detalle = r.ampliado.section(u'.', 1); // "1.1" of "5.1.1"
    // Details are compared without their class digit, so 4.2.2 and 5.2.2 both read as a full
    // mailbox. A reply with no enhanced code leaves detalle empty, and then only the tests on the
    // basic code can match.
    if (detalle == QLatin1String("1.1"))
        return QStringLiteral("ese buzón no existe");
    if (detalle == QLatin1String("1.2"))
        return QStringLiteral("el dominio de la dirección no existe o no recibe correo");
    if (detalle == QLatin1String("1.3") || detalle == QLatin1String("1.7"))
        return QStringLiteral("la dirección no está bien escrita");
    if (detalle == QLatin1String("2.1"))
        return QStringLiteral("el buzón está deshabilitado");
    if (detalle == QLatin1String("2.2"))
        return QStringLiteral("el buzón está lleno");
    // The tests run in order and the first match wins: a 552 with enhanced 5.2.2 is reported as a
    // full mailbox, not as an oversized message.
    if (detalle == QLatin1String("3.4") || r.codigo == 552)
        return QStringLiteral("el mensaje excede el tamaño que el servidor acepta");
    if (detalle == QLatin1String("7.8") || r.codigo == 535)
        return QStringLiteral("el usuario o la contraseña no son correctos");
    if (r.codigo == 530)
        return QStringLiteral("el servidor pide iniciar sesión antes");
    if (detalle == QLatin1String("7.9") || r.codigo == 534)
        return QStringLiteral("el servidor exige un método de inicio de sesión más seguro");
    if (detalle == QLatin1String("7.1"))
        return QStringLiteral("el servidor no autoriza ese envío");
    if (r.codigo == 421)
        return QStringLiteral("el servicio no está disponible por ahora");
    // Any other 4xx is temporary. A 5xx this list does not know returns empty, and the caller then
    // states only the refusal and its codes.
    if (r.codigo >= 400 && r.codigo < 500)
        return QStringLiteral("es una falla temporal del servidor; puede intentarse más tarde");
    return {};
}

// "<what was refused>: <why> (respuesta 550 5.1.1)."; `conSignificado` false leaves the why
// out, for a text that says it already.
QString conMotivo(const QString &frase, const Respuesta &r, bool conSignificado = true)
{
    // With frase "X" and reply 550 5.1.1 the result is "X: ese buzón no existe (respuesta 550
    // 5.1.1).". A bare 554 has no meaning here and gives "X (respuesta 554).".
    const QString motivo = conSignificado ? significado(r) : QString();
    return (motivo.isEmpty() ? frase : frase + QStringLiteral(": ") + motivo) +
           QStringLiteral(" (respuesta %1).").arg(codigos(r));
}

QString servidorDe(const SmtpSettings &s)
{
    // The host is trimmed so stray spaces do not show: host " smtp " with port 25 gives "smtp:25".
    return QStringLiteral("%1:%2").arg(s.host.trimmed()).arg(s.port);
}

// The command a step awaits the reply of, as the conversation sent it.
QString comandoDe(const Desenlace &d)
{
    // When the conversation recorded no command for the step, it is named in general words instead
    // of showing an empty command.
    return d.comando.isEmpty() ? QStringLiteral("su último comando")
                               : QString::fromLatin1(d.comando);
}

// Whether OpenSSL's verification of the certificate (its chain and dates) failed. libcurl
// starts from X509_V_ERR_UNSPECIFIED ("not verified yet") and sets the result only once the
// handshake verified the chain: after a handshake that failed otherwise, and after its own
// check of the name (which follows the chain's), it stays so.
bool verificacionFallida(long verificacion)
{
    return verificacion != X509_V_OK && verificacion != X509_V_ERR_UNSPECIFIED;
}

// The server's certificate failed its verification: why, as OpenSSL's verification tells it
// (the chain and the dates), or, when the chain passed, the name it was made for: libcurl
// checks that one itself once the handshake verified the chain.
QString certificado(const Desenlace &d, const SmtpSettings &s)
{
    const QString servidor = servidorDe(s);
    // The advice depends on whether a CA file is configured: when one is, that file is named as
    // the set of authorities that did not back the certificate.
    const QString confianza =
        s.caFile.isEmpty()
            ? QStringLiteral("ninguna autoridad de certificación en la que confía este equipo lo "
                             "respalda")
            : QStringLiteral("ninguna de las autoridades de certificación del archivo %1 lo "
                             "respalda")
                  .arg(s.caFile);
    const QString comoConfiar = QStringLiteral(
        "Si el servidor es el correcto, indique en la configuración del equipo "
        "(CertificadosCorreo) un archivo con el certificado de la autoridad que lo emitió.");
    // OK and UNSPECIFIED share the name-mismatch text. Reaching here with either value means the
    // refusal came from libcurl's own name check, which leaves the value at one of those two.
    switch (d.verificacion) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("El certificado del servidor de correo %1 es de otro nombre: no "
                              "corresponde a \"%2\". ")
                   .arg(servidor, s.host.trimmed()) +
               revise({kServidor}) +
               QStringLiteral(" Debe ser el nombre que el certificado del servidor incluye.");
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return QStringLiteral("El servidor de correo %1 presentó un certificado autofirmado que "
                              "no es de confianza: %2. ")
                   .arg(servidor, confianza) +
               comoConfiar;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return QStringLiteral("El servidor de correo %1 presentó un certificado que no es de "
                              "confianza: %2. ")
                   .arg(servidor, confianza) +
               comoConfiar;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CRL_HAS_EXPIRED:
        return QStringLiteral("El certificado del servidor de correo %1 ya venció (o la fecha de "
                              "este equipo está adelantada). Quien administra el servidor debe "
                              "renovarlo.")
            .arg(servidor);
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("El certificado del servidor de correo %1 aún no es válido (o la "
                              "fecha de este equipo está atrasada).")
            .arg(servidor);
    case X509_V_ERR_CERT_REVOKED:
        return QStringLiteral("El certificado del servidor de correo %1 fue revocado por la "
                              "autoridad que lo emitió.")
            .arg(servidor);
    // Any other verification error is shown with OpenSSL's raw code so it can still be looked up.
    default:
        return QStringLiteral("El certificado del servidor de correo %1 no pasó la verificación "
                              "(código de verificación %2).")
            .arg(servidor)
            .arg(d.verificacion);
    }
}

// The connection broke (the server closed it, or the network cut it): where it stood.
QString cortada(const Desenlace &d, const SmtpSettings &s)
{
    QString donde;
    // Conexion and Saludo split on whether the connection stood while cifradoInicial was unset: if
    // so, the cut is told as happening during encryption.
    switch (d.paso) {
    case Paso::Conexion:
    case Paso::Saludo:
        donde = d.conectado && !d.cifradoInicial ? QStringLiteral("mientras se cifraba (TLS)")
                                                 : QStringLiteral("antes de que enviara su saludo");
        break;
    case Paso::Cifrado:
        donde = QStringLiteral("mientras se cifraba (TLS)");
        break;
    case Paso::Mensaje:
        // Mensaje splits on bytes sent. Fewer than the message's size means the upload was cut;
        // all of them means the cut came while the final confirmation was awaited.
        donde = d.enviados < d.tamanio
                    ? QStringLiteral("mientras se le enviaba el mensaje")
                    : QStringLiteral("mientras se esperaba que confirmara la recepción del "
                                     "mensaje");
        break;
    case Paso::Despedida:
        donde = QStringLiteral("después de recibir el mensaje");
        break;
    default:
        // The remaining steps (EHLO, STARTTLS, AUTH and the envelope commands) name the command
        // whose reply was awaited.
        donde = QStringLiteral("mientras se esperaba su respuesta a ") + comandoDe(d);
        break;
    }
    return QStringLiteral("La conexión con el servidor de correo %1 se cortó %2.")
        .arg(servidorDe(s), donde);
}

// The server answered the step it was in with a refusal.
QString rechazoDelPaso(const Desenlace &d, const SmtpSettings &s)
{
    const QString servidor = servidorDe(s);
    const Respuesta &r = d.ultima;
    // The switch follows the step of the refusing reply (d.ultima.paso), not the step the
    // conversation reached, so each refusal is told for the command that drew it.
    switch (r.paso) {
    case Paso::Conexion:
    case Paso::Saludo:
        return conMotivo(QStringLiteral("El servidor de correo %1 no aceptó la sesión al conectar")
                             .arg(servidor),
                         r);
    case Paso::Ehlo:
        return conMotivo(
            QStringLiteral("El servidor de correo %1 rechazó el saludo de este equipo (EHLO)")
                .arg(servidor),
            r);
    case Paso::StartTls:
        return conMotivo(QStringLiteral("El servidor de correo %1 no aceptó cifrar la conexión "
                                        "con StartTLS, y sin cifrar no se le envían la "
                                        "contraseña ni el mensaje")
                             .arg(servidor),
                         r);
    case Paso::Acceso:
        // A 535 or an enhanced x.7.8 is a wrong user or password. The meaning is left out because
        // the sentence already says it, and the advice points to the mail and password fields.
        if (r.codigo == 535 || r.ampliado.endsWith(QLatin1String(".7.8")))
            return conMotivo(QStringLiteral("El servidor de correo %1 no aceptó el usuario y la "
                                            "contraseña")
                                 .arg(servidor),
                             r, false) +
                   u' ' + revise({kCorreo, kContrasenia}) +
                   QStringLiteral(" El usuario es la dirección de \"Correo\".");
        // Other permanent (5xx) refusals of AUTH keep their meaning and get the same advice. A 4xx
        // falls to the last text, where significado adds its meaning.
        if (r.codigo >= 500)
            return conMotivo(QStringLiteral("El servidor de correo %1 rechazó el inicio de sesión")
                                 .arg(servidor),
                             r) +
                   u' ' + revise({kCorreo, kContrasenia}) +
                   QStringLiteral(" El usuario es la dirección de \"Correo\".");
        return conMotivo(QStringLiteral("El servidor de correo %1 no pudo validar el usuario y "
                                        "la contraseña")
                             .arg(servidor),
                         r);
    case Paso::Remitente: {
        // An empty sender gets its own wording because there is no address to quote. Only a
        // permanent (5xx) refusal adds the advice to check the mail field.
        const QString texto =
            conMotivo(d.remitente.isEmpty()
                          ? QStringLiteral("El servidor de correo %1 rechazó el remitente vacío")
                                .arg(servidor)
                          : QStringLiteral("El servidor de correo %1 rechazó al remitente %2")
                                .arg(servidor, d.remitente),
                      r);
        return r.codigo >= 500 ? texto + u' ' + revise({kCorreo}) : texto;
    }
    case Paso::Destinatario:
        return conMotivo(
            QStringLiteral("El servidor de correo %1 rechazó un destinatario").arg(servidor), r);
    case Paso::Datos:
        return conMotivo(
            QStringLiteral("El servidor de correo %1 no aceptó recibir el mensaje").arg(servidor),
            r);
    case Paso::Mensaje:
    case Paso::Despedida:
        return conMotivo(
            QStringLiteral("El servidor de correo %1 rechazó el mensaje").arg(servidor), r);
    // A reply tagged Cifrado gets the generic refusal text below.
    case Paso::Cifrado:
        break;
    }
    return conMotivo(QStringLiteral("El servidor de correo %1 rechazó el envío").arg(servidor), r);
}

} // namespace

// Tells a timeout by the step that stalled and by which bound ran out, the connection's
// (connectSeconds) or the reply's (replySeconds).
QString sinRespuesta(const Desenlace &d, const SmtpSettings &s)
{
    const QString servidor = servidorDe(s);
    // A connection that opened and then stalled is told by what it still awaited: with
    // cifradoInicial set it awaited the greeting, otherwise it is treated as the TLS step.
    Paso paso = d.paso;
    if (paso == Paso::Conexion && d.conectado)
        paso = d.cifradoInicial ? Paso::Saludo : Paso::Cifrado;
    QString falta;
    switch (paso) {
    case Paso::Conexion:
        // No socket was ever opened: the name's lookup itself did not end, so no connection
        // was tried.
        if (!d.socketAbierto)
            return QStringLiteral("No se encontró a tiempo la dirección del servidor de correo "
                                  "%1: la búsqueda de su nombre no terminó en %2.")
                .arg(s.host.trimmed(), segundos(d.connectSeconds));
        return QStringLiteral("El servidor de correo %1 no aceptó la conexión en %2.")
            .arg(servidor, segundos(d.connectSeconds));
    case Paso::Cifrado:
        falta = QStringLiteral("no terminó de cifrar la conexión (TLS)");
        break;
    case Paso::Saludo:
        falta = QStringLiteral("no envió su saludo");
        break;
    case Paso::Acceso:
        falta = QStringLiteral("no respondió al inicio de sesión (AUTH)");
        break;
    case Paso::Mensaje:
        // Bytes still unsent mean the server stopped taking the message, and the text counts that
        // against the reply bound; with all bytes sent, the server never confirmed.
        if (d.enviados < d.tamanio)
            return QStringLiteral("El servidor de correo %1 dejó de recibir el mensaje: no tomó "
                                  "más bytes del mensaje en %2.")
                .arg(servidor, segundos(d.replySeconds));
        falta = QStringLiteral("no confirmó la recepción del mensaje");
        break;
    case Paso::Despedida:
        falta = QStringLiteral("no respondió");
        break;
    default:
        falta = QStringLiteral("no respondió a ") + comandoDe(d);
        break;
    }
    // Steps up to AUTH run under both the connection bound and the reply bound, so the text must
    // say which of the two ran out.
    const bool antesDelMensaje = paso == Paso::Cifrado || paso == Paso::Saludo ||
                                 paso == Paso::Ehlo || paso == Paso::StartTls ||
                                 paso == Paso::Acceso;
    // A connection's bound no longer than a reply's always runs out first (every reply before
    // the message waits within it); only a shorter reply bound needs the clock, which libcurl
    // reads at its own moments, so a few hundredths early is still the connection's.
    const bool conexionAgotada =
        d.connectSeconds <= d.replySeconds || d.transcurridoMs + 100 >= d.connectSeconds * 1000LL;
    // With connect 30 s and reply 10 s, a stall in Saludo after 29 950 ms counts as the
    // connection's (29 950 + 100 ≥ 30 000) and reads "no completó la conexión en 30 segundos: no
    // envió su saludo". After 15 000 ms it reads "no envió su saludo en 10 segundos". Cifrado
    // always uses the connection bound.
    if (antesDelMensaje && (paso == Paso::Cifrado || conexionAgotada))
        return QStringLiteral("El servidor de correo %1 no completó la conexión en %2: %3.")
            .arg(servidor, segundos(d.connectSeconds), falta);
    // Every later step, and any earlier step whose connection bound had not run out, is told with
    // the reply bound.
    return QStringLiteral("El servidor de correo %1 %2 en %3.")
        .arg(servidor, falta, segundos(d.replySeconds));
}

TextoFalla describirFalla(const Desenlace &d, const SmtpSettings &s)
{
    const QString servidor = servidorDe(s);
    const QString host = s.host.trimmed();

    // A refused address is told first, whatever libcurl's result code, using that refusal's own
    // reply (d.rechazo) rather than the last reply.
    if (!d.rechazado.isEmpty())
        return {
            Mailer::Failure::Refused,
            conMotivo(
                QStringLiteral("El servidor de correo rechazó la dirección %1").arg(d.rechazado),
                d.rechazo)};

    switch (d.resultado) {
    case CURLE_OPERATION_TIMEDOUT:
        // A timeout is blamed on the overall send bound only when one is set (above zero) and the
        // elapsed time reached it. With 60 s set and 60 000 ms elapsed, the text says the send did
        // not finish in 60 seconds; otherwise sinRespuesta finds the stalled step.
        if (s.timeoutSeconds > 0 && d.transcurridoMs >= s.timeoutSeconds * 1000LL)
            return {Mailer::Failure::NoAnswer,
                    QStringLiteral("El servidor de correo %1 no terminó el envío en %2.")
                        .arg(servidor, segundos(s.timeoutSeconds))};
        return {Mailer::Failure::NoAnswer, sinRespuesta(d, s)};

    case CURLE_URL_MALFORMAT:
        return {Mailer::Failure::Message,
                QStringLiteral("El nombre del servidor de correo \"%1\" no es válido. ").arg(host) +
                    revise({kServidor})};

    case CURLE_COULDNT_RESOLVE_HOST:
        return {Mailer::Failure::Connection,
                QStringLiteral("No se encontró la dirección del servidor de correo %1: su nombre "
                               "no se pudo resolver desde este equipo. ")
                        .arg(host) +
                    revise({kServidor})};

    case CURLE_COULDNT_CONNECT:
        // The system error behind a failed connect separates a closed port (ECONNREFUSED), which
        // points to the server and port fields, from a network with no route to the server.
        if (d.errorSistema == ECONNREFUSED)
            return {Mailer::Failure::Connection,
                    QStringLiteral("El equipo %1 no atiende conexiones en el puerto %2: el "
                                   "servidor de correo no está en ese puerto o no está en "
                                   "marcha. ")
                            .arg(host)
                            .arg(s.port) +
                        revise({kServidor, kPuerto})};
        if (d.errorSistema == ENETUNREACH || d.errorSistema == EHOSTUNREACH)
            return {Mailer::Failure::Connection,
                    QStringLiteral("El servidor de correo %1 no se puede alcanzar desde este "
                                   "equipo: la red no tiene ruta hacia él.")
                        .arg(servidor)};
        return {
            Mailer::Failure::Connection,
            QStringLiteral("No fue posible conectar con el servidor de correo %1.").arg(servidor)};

    case CURLE_SSL_CACERT_BADFILE:
        return {Mailer::Failure::Message,
                s.caFile.isEmpty()
                    ? QStringLiteral("No fue posible leer las autoridades de certificación de este "
                                     "equipo, con las que se verifica el certificado del servidor "
                                     "de correo.")
                    : QStringLiteral("No fue posible leer el archivo de autoridades de "
                                     "certificación %1 que indica la configuración del equipo "
                                     "(CertificadosCorreo).")
                          .arg(s.caFile)};

    case CURLE_PEER_FAILED_VERIFICATION:
        return {Mailer::Failure::Refused, certificado(d, s)};

    case CURLE_SSL_CONNECT_ERROR:
        // A failed verification may come back as a failed handshake as well.
        if (verificacionFallida(d.verificacion))
            return {Mailer::Failure::Refused, certificado(d, s)};
        // With SSL on and the initial encryption unfinished, the text suggests switching from SSL
        // to StartTLS, because the port may expect that instead.
        if (s.ssl && !d.cifradoInicial)
            return {Mailer::Failure::Connection,
                    QStringLiteral("No fue posible cifrar desde el inicio la conexión con el "
                                   "servidor de correo %1: el servidor no respondió al cifrado "
                                   "(TLS). Si ese puerto cifra con StartTLS (como suelen el 587 "
                                   "y el 25), desmarque \"%2\" y marque \"%3\"; si no, revise "
                                   "\"%4\". Están en las preferencias del módulo (pestaña "
                                   "\"Notificaciones\").")
                        .arg(servidor, QString::fromUtf8(kSsl), QString::fromUtf8(kStartTls),
                             QString::fromUtf8(kPuerto))};
        return {Mailer::Failure::Connection,
                QStringLiteral("No fue posible cifrar la conexión con el servidor de correo %1: "
                               "el servidor no completó el cifrado (TLS).")
                    .arg(servidor)};

    case CURLE_USE_SSL_FAILED:
        // A STARTTLS that the server answered with a refusal is told with that reply; without such
        // a reply, the text says the server does not offer STARTTLS.
        if (d.ultima.paso == Paso::StartTls && d.ultima.esRechazo())
            return {Mailer::Failure::Refused, rechazoDelPaso(d, s)};
        return {Mailer::Failure::Refused,
                QStringLiteral("El servidor de correo %1 no ofrece cifrar la conexión con "
                               "StartTLS, y sin cifrar no se le envían la contraseña ni el "
                               "mensaje. Si el servidor cifra desde el inicio de la conexión "
                               "(como suele el puerto 465), marque \"%2\" en lugar de \"%3\"; "
                               "si no, revise \"%4\". Están en las preferencias del módulo "
                               "(pestaña \"Notificaciones\").")
                    .arg(servidor, QString::fromUtf8(kSsl), QString::fromUtf8(kStartTls),
                         QString::fromUtf8(kPuerto))};

    case CURLE_LOGIN_DENIED:
        // An AUTH refusal is likewise told with its reply. Without one, the text says the server
        // offers no usable login method, and names the configured method when there is one.
        if (d.ultima.paso == Paso::Acceso && d.ultima.esRechazo())
            return {Mailer::Failure::Refused, rechazoDelPaso(d, s)};
        return {Mailer::Failure::Refused,
                s.authMethod.isEmpty()
                    ? QStringLiteral("El servidor de correo %1 no ofrece ningún método de inicio "
                                     "de sesión que este programa sepa usar.")
                          .arg(servidor)
                    : QStringLiteral("El servidor de correo %1 no ofrece el inicio de sesión por "
                                     "el método %2.")
                          .arg(servidor, s.authMethod)};

    default:
        break;
    }

    // Whatever libcurl calls it, a refusal the server gave to the step it was in is told as
    // such: the greeting, EHLO, MAIL FROM, DATA, the message's end.
    if (d.ultima.esRechazo())
        return {Mailer::Failure::Refused, rechazoDelPaso(d, s)};

    // Reached only when no step refusal was recorded: cut connections are told by where they
    // stood, and unexpected replies by their codes.
    switch (d.resultado) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return {Mailer::Failure::Connection, cortada(d, s)};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
        // A code above zero is quoted with its enhanced part; zero means no reply code was read,
        // so the reply is only called unreadable.
        return {Mailer::Failure::Refused,
                d.ultima.codigo > 0
                    ? QStringLiteral("El servidor de correo %1 dio una respuesta que no se "
                                     "esperaba (respuesta %2).")
                          .arg(servidor, codigos(d.ultima))
                    : QStringLiteral("El servidor de correo %1 dio una respuesta que no se "
                                     "entiende.")
                          .arg(servidor)};
    default:
        // Any other libcurl result is shown with its numeric code so the failure can still be
        // traced.
        return {Mailer::Failure::Refused,
                QStringLiteral("No fue posible enviar el correo por %1 (falla %2 del componente de "
                               "correo).")
                    .arg(servidor)
                    .arg(static_cast<int>(d.resultado))};
    }
}

} // namespace rq::mail::detail
