#pragma once

#include "platform/mail/Mail.h"

#include <QString>

#include <curl/curl.h>

// What the SMTP conversation knows when it ends without the message accepted, and the Spanish
// text that tells the user why. The texts are made from facts the conversation followed itself
// (the step it stood in, the codes of the server's replies, the result of the certificate's
// verification, the system's error of a refused connection), never from the library's English
// texts nor from the words of the server's replies.
namespace rq::mail::detail {

// What the conversation waits on, followed from the commands sent and the replies read.
enum class Paso {
    Conexion,     // the connection itself (no command yet; the greeting answers it)
    Cifrado,      // the TLS handshake, from the first byte or after STARTTLS
    Saludo,       // the server's greeting
    Ehlo,         // the reply to EHLO (or HELO)
    StartTls,     // the reply to STARTTLS
    Acceso,       // the replies of the login (AUTH)
    Remitente,    // the reply to MAIL FROM
    Destinatario, // the reply to RCPT TO
    Datos,        // the reply to DATA
    Mensaje,      // the message's bytes, then the reply to its end
    Despedida     // the message accepted; only the goodbye is left
};

// A reply of the server by its codes alone: the basic one (550) and the enhanced one ("5.1.1")
// when it gives one. Its words are not kept: they are the server's own English, and those of
// a login carry secrets.
struct Respuesta
{
    int codigo = 0;
    QString ampliado;
    Paso paso = Paso::Conexion; // the step it answered

    bool esRechazo() const { return codigo >= 400; }
};

// The facts of a conversation that ended without the message accepted.
struct Desenlace
{
    CURLcode resultado = CURLE_OK;
    Paso paso = Paso::Conexion; // where the conversation stood
    QByteArray comando;         // the verb of the command awaiting its reply ("EHLO" ...)
    Respuesta ultima;           // the server's last reply, when it gave one

    QString remitente; // the sender's address
    QString rechazado; // the recipient the server refused
    Respuesta rechazo; // its reply

    bool socketAbierto = false; // a connection was tried: the server's name was found
    bool conectado = false;     // the TCP connection was made
    bool cifradoInicial = true; // TLS from the first byte done, or not asked for
    long verificacion = 0;      // the verification of the server's certificate (OpenSSL's)
    long errorSistema = 0;      // the system's error of the last connection attempt
    qint64 enviados = 0;        // the message's bytes written
    qint64 tamanio = 0;         // and its size

    qint64 transcurridoMs = 0; // since the conversation began
    long connectSeconds = 0;   // the bounds in force
    long replySeconds = 0;
};

// The Spanish text of a failure and its kind. `settings` give the server's name, the
// encryption asked for and the file of trusted authorities, which the advice names.
struct TextoFalla
{
    Mailer::Failure falla;
    QString texto;
};
TextoFalla describirFalla(const Desenlace &desenlace, const SmtpSettings &settings);

// Why a server that fell silent ended the sending: the step it left unanswered and the bound
// that really ran out.
QString sinRespuesta(const Desenlace &desenlace, const SmtpSettings &settings);

} // namespace rq::mail::detail
