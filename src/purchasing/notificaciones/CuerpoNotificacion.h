#pragma once

#include "common/permisos/ClavesPermiso.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace rq {
class Transaction;
}

namespace rq::notificaciones {

// What the level that caused a notification means for a document kind: the line the bodies
// show, the permission key a recipient needs for the approval link, and the link's level
// column.
//
//   NivelAut   line                    requisition ("R")        request (other kinds)
//   "A1"       Autorización nivel 1    115, NIVEL_AUT1          0, none
//   "A2"       Autorización nivel 2    116, NIVEL_AUT2          0, none
//   "AC1"      Autorización nivel 1    0, none                  230, NIVEL_AUT_COT
//   "AC2"      Autorización nivel 2    0, none                  234, NIVEL_AUT_COT2
//   other      none                    0, none                  0, none
struct NivelNotificado
{
    QString linea;
    QString clave = QString::fromLatin1(permisos::kAdministrador); // no recipient gets the link
    QString columna;
};
NivelNotificado nivelNotificado(const QString &nivelAut, const QString &tipoDocto);

// The document as the bodies show it: its header and one entry per line. A document without
// lines reads with every header value empty (the bodies then show empty values).
struct DatosDocumento
{
    struct Linea
    {
        QString clave;
        QString articulo;
        QString cantidad; // as text, without trailing zeros
        QString descripcion;
    };

    QString tipo; // "Requisición" or "Solicitud de cotización"
    QString folio;
    QString prioridad;
    QString descripcion;
    QString departamento; // the department of the document's requester
    QString usuarioCreador;
    QString estatus;
    QString tipoDocumento; // "R" or "C"
    std::vector<Linea> lineas;
};
// Throws DbError.
DatosDocumento LeerDatosDocumento(Transaction &tr, int doctoId);

// The subject of every mail of a notification: the kind, " Folio: " and the folio.
QString Asunto(const DatosDocumento &documento);

// What a body says beyond the document.
struct ContextoCuerpo
{
    QString nivelAut;
    QString horaCreacion;       // the document's creation time, as text
    QString mensajeRequisicion; // the requisition message (HTML form; empty for requests)
    QString usuarioNotificado;  // HTML form: the recipient; empty leaves the line out
};

// The plain body: one line per header value and per document line, each ended by CR LF.
QString CuerpoTexto(const DatosDocumento &documento, const ContextoCuerpo &contexto);

// What the approval link carries. The endpoint outside the program decrypts the user names,
// the data folder, the company file and the sender's password with the shared passphrase.
struct Aprobacion
{
    QString direccion;      // the endpoint's base address, used as stored (ends with "/")
    QString usuario;        // who sends
    QString usuarioAprob;   // the recipient who may approve
    QString carpetaDatos;   // the session's data folder
    QString archivoEmpresa; // the company file
    QString contrasenia;    // the sender's database password
    QString clave;          // the passphrase shared with the endpoint
};

// The HTML body. Every value of the document, the context and the link is escaped, so no text
// stored by a user can add markup or scripts to the mail. With `aprobacion` the body ends with
// the approval link; without it, with the note that the approval section is left out.
QString CuerpoHtml(const DatosDocumento &documento, const ContextoCuerpo &contexto,
                   const Aprobacion *aprobacion);

// The link line: "<a href=\"" + base + "QrlNotificaciones/getvar.php?Decision=Aprobado&folio="
// + folio, then TipoDocto, NivelAut, usuario, usuarioAprob, Estatus, cadconexion, basedatos and
// password as "&name=value", and "\" >Autorizar </a>". usuario, usuarioAprob, cadconexion,
// basedatos and password are enciphered (ParametroCifrado); the others go plain,
// percent-encoded where a character could break the address.
QString EnlaceAprobacion(const DatosDocumento &documento, const QString &columnaNivel,
                         const Aprobacion &aprobacion);

// One enciphered value of the link as the endpoint reads it: the cipher's base64 text without
// backspace, line feed, carriage return and NUL characters, and every "+" written "MAS".
QString ParametroCifrado(const QString &valor, const QString &clave);
// The inverse, as the endpoint reads a value; nullopt when it is not one ParametroCifrado made
// with that passphrase.
std::optional<QString> DescifrarParametro(const QString &parametro, const QString &clave);

// The requisition message: every "[NOMBRE]" of a custom field whose exact form occurs in the
// text is replaced, in every letter case, by the field's value; fields are taken in order.
QString ReemplazarCampos(const QString &mensaje,
                         const std::vector<std::pair<QString, QString>> &campos);

} // namespace rq::notificaciones
