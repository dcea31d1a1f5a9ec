#pragma once

#include "common/correo/SendMail.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "purchasing/notificaciones/CuerpoNotificacion.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;

namespace rq {
class Database;
class Modulo;
class ReportRunner;
} // namespace rq

namespace rq::notificaciones {

// What a notification needs beyond the company database: the session values the approval link
// carries, the passphrase setting that enciphers them, the host's configuration database (its
// USUARIOS give a recipient's user id) and the report component that prints the document.
struct EntornoNotificacion
{
    Database *configuracion = nullptr; // null: no recipient gets the approval link
    ReportRunner *reportes = nullptr;  // null: no PDF can be made
    QString contrasenia;               // the session's password
    QString rutaCarpetaDatos;
    QString archivoEmpresa;
    QString claveCifrado; // the approval passphrase setting
};

// What a press of "Enviar" leaves: the messages to show (information, in order) and whether
// the window closes.
struct ResultadoEnvio
{
    QStringList mensajes;
    bool cerrar = false;
    int enviados = 0; // recipients whose mail went out (the copy mail not counted)
};

inline const QString kSinSeleccion =
    QStringLiteral("Debe seleccionar por lo menos un usuario a notificar. ");
inline const QString kSinCorreo =
    QStringLiteral("No es posible enviar notificación, no se tiene el mail.");
inline const QString kNoSeEnvio = QStringLiteral("No se envió correctamente el mail. ");
inline const QString kErrorPdf = QStringLiteral("Ocurrio un error al adjuntar el PDF");
// An HTML notice of a level whose recipients may approve needs the passphrase: links the
// endpoint cannot read are never sent.
inline const QString kSinClaveAprobacion = QStringLiteral(
    "No es posible armar la liga de aprobación: falta la clave de cifrado (ClaveAprobacion) en "
    "la configuración del equipo o no es válida. No se envió ningún mensaje.");

// One opening of the notification window: a sending process with its own number. The rows of
// QZRQ_NOTIFICACIONES (one per requester of each department shown) live in the process's
// transaction until a sending commits them; every other end of the window rolls them back.
// No widgets and no questions: the window shows what these routines return.
//
// A press of "Enviar" mails each ticked requester of the department shown: the plain form
// sends the window's text to each with the copy addresses, the HTML form builds a body per
// recipient with the approval link when the recipient holds the level's key, then one copy
// mail goes to the copy addresses. Each mail carries the document's PDF and the files of the
// process. When a mail fails after others went out, the rows of the mails sent are committed
// (and only those): the record says who got the notice. When it fails before any went out,
// nothing is kept changed and the window stays open.
class Notificacion : public SolicitudNotificacion
{
public:
    Notificacion(Modulo &modulo, EntornoNotificacion entorno);
    ~Notificacion();
    Notificacion(const Notificacion &) = delete;
    Notificacion &operator=(const Notificacion &) = delete;

    Transaction &trTrans() { return m_trTrans; }
    Modulo &modulo() { return m_modulo; }

    // The caller's fields (DoctoId, DepartamentoId, NivelAut, TipoEvento, TipoDocumento, CC,
    // HoraCreacion) are those of the request it hands over.
    void setSolicitud(const SolicitudNotificacion &solicitud)
    {
        static_cast<SolicitudNotificacion &>(*this) = solicitud;
    }

    // ---- Kept by the process ----
    int ProcesoId = 0;
    QString UsuarioNotificado;
    QString Asunto;
    QString Cuerpo;
    QString MensajeRequisicion;
    bool EnvioCorrecto = false;
    QString AutorizacionPorCorreo = QStringLiteral("N");
    QString DireccionAprobacion;
    MailPreferences correo;

    // Opening: a new process with a row per requester of the department, the settings, the
    // requisition message and the body (plain text, or the HTML preview). Throws DbError.
    void PrepararNotificacion();
    // AgregarNotificados: a row per requester of the department that has none in the process.
    void AgregarNotificados(int departamentoId);
    // Another department chosen: its requesters get rows; the rows of the departments visited
    // before stay, unlisted. Throws DbError.
    void CambiarDepartamento(int departamentoId);

    // What the window shows.
    bool formaHtml() const { return AutorizacionPorCorreo == QLatin1String("S"); }
    const QString &textoMensaje() const { return m_textoMensaje; } // plain form
    const QString &vistaHtml() const { return m_vistaHtml; }       // HTML form's preview
    // The preview as a file in the process's own folder ("tmhtml.html"); empty in plain form.
    const QString &archivoVista() const { return m_archivoVista; }
    QString usuario() const; // the session user, upper case
    bool departamentoEditable() const { return m_departamentoEditable; } // key 410
    const std::vector<Row> &Departamentos() const { return m_departamentos; }
    int departamentoActual() const;
    // The rows of the process for the department shown (NOTIFICADO, CORREO_ELECTRONICO,
    // SELECCION, MAIL ...).
    const std::vector<Row> &Notificados() const { return m_notificados; }
    // Reads the rows again. Throws DbError.
    void AbrirNotificados();

    // Ticking (or not) a recipient of the list. A requester without mail cannot be ticked:
    // the answer is then the message to show (empty when the tick was written). Throws DbError.
    QString Marcar(int fila, bool seleccion);

    // "Enviar" with the window's plain text (the user may have edited it) and copy text.
    ResultadoEnvio Enviar(const QString &mensaje, const QString &cc);
    // "Cancelar" and every closing: the process's rows go unless a sending committed them,
    // and its attachment rows are deleted. Throws DbError.
    void Cerrar();

    // DerechoAprobar: "S" when the user named holds the key of the notified level for the
    // document kind, else "N" (no such user, no key for the level, no grant).
    QString DerechoAprobar(const QString &usuario, const QString &tipoDocto);
    // The document printed to PDF with the template, in the process's own folder; empty (with
    // the messages said) when it cannot be made.
    QString GenerarPdfDocumento(const QString &plantilla, QStringList &mensajes);
    // The name the PDF of a document takes: "Requisicion_" or "Cotizacion_", the folio with
    // every character that is not a letter, a digit, "-" or "_" replaced by "_", and ".pdf".
    static QString NombrePdf(const QString &tipoDocto, const QString &folio);

    // lblTotArchivos: "1 Archivo seleccionado" / "n Archivos seleccionados".
    QString TextoArchivos();

private:
    QString preferencia(const QString &nombre);
    QString carpetaProceso();
    bool pasoCorreo(const QString &direccion, const QString &cc, const QString &cuerpo,
                    const QString &tipoDocto, QStringList &mensajes, bool *rechazado);
    Aprobacion aprobacionPara(const QString &usuarioAprob) const;
    ContextoCuerpo contexto() const;

    Modulo &m_modulo;
    EntornoNotificacion m_entorno;
    Transaction m_trTrans;
    std::unique_ptr<QTemporaryDir> m_carpeta;
    DatosDocumento m_documento;
    std::vector<Row> m_departamentos;
    std::vector<Row> m_notificados;
    QString m_textoMensaje;
    QString m_vistaHtml;
    QString m_archivoVista;
    QString m_avisoCorreo;
    QString m_rechazada; // the address the last failed mail step names
    QString m_pdf;
    bool m_pdfHecho = false;
    bool m_departamentoEditable = false;
};

// The event code of the notice after a line authorisation of a request.
inline const QString kEventoAutorizacionRenglon = QStringLiteral("A3");

// MostrarNotificacion of a request for quotation: after level 1 ("nC1"), level 2 ("nC2") or a
// line authorisation ("nRC1"), the notice goes when the preference of the key is "S" and its
// companion ("e" + key) is not empty; nullopt otherwise. The levels are "AC1", "AC2" and none
// for a line; the event codes the same, and kEventoAutorizacionRenglon for a line, so that the
// request's list of notifications shows every one. Throws DbError.
std::optional<SolicitudNotificacion> NotificacionCotizacion(Transaction &tr, const QString &clave,
                                                            int doctoRqId, int departamentoId,
                                                            const QString &horaCreacion);

// The files of one sending process (TfmArchivosAdjuntos), in the dialog's own transaction:
// what is added or deleted is kept only through "Aceptar".
class ArchivosAdjuntos
{
public:
    explicit ArchivosAdjuntos(Database &database);

    // Showing: a fresh transaction and the list of the process. Throws DbError.
    void Abrir(int procesoId);
    const std::vector<Row> &Filas() const { return m_filas; }
    // "Agregar" with the chosen file; refused (with its message) when the path does not fit.
    // Throws DbError.
    QString Agregar(const QString &ruta);
    // "Eliminar" on a row. Throws DbError.
    void Eliminar(int fila);
    // "Aceptar". Throws DbError.
    void Aceptar();
    // Every closing: what was not accepted is dropped.
    void Cerrar();
    // "1 Archivo" / "n Archivos".
    QString Conteo() const;

private:
    void refrescar();

    Transaction m_tr;
    int m_procesoId = 0;
    std::vector<Row> m_filas;
};

} // namespace rq::notificaciones
