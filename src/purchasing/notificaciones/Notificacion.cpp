#include "purchasing/notificaciones/Notificacion.h"

#include "common/cifrado/Encryption.h"
#include "common/errores/MensajeError.h"
#include "common/host/ServiciosHost.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "platform/mail/Mail.h"
#include "platform/report/ReportRenderer.h"
#include "purchasing/notificaciones/TablasNotificacion.h"
#include "shell/catalogos/DatosParticulares.h"
#include "shell/preferencias/PreferenciasCorreo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace rq::notificaciones {

namespace {

const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
// The approval endpoint when the installation names none: this machine's web server.
const QString kDireccionLocal = QStringLiteral("http://localhost/");

QString noVacio(const QString &valor, const QString &defecto)
{
    return valor.isEmpty() ? defecto : valor;
}

} // namespace

Notificacion::Notificacion(Modulo &modulo, EntornoNotificacion entorno)
    : m_modulo(modulo)
    , m_entorno(std::move(entorno))
    , m_trTrans(modulo.IBDatabase1)
{}

Notificacion::~Notificacion() = default;

QString Notificacion::usuario() const
{
    return m_modulo.usuarioNombre().toUpper();
}

QString Notificacion::preferencia(const QString &nombre)
{
    // Here a key without a row reads as empty, not as the module reader's "N".
    return PreferenciasModulo(m_trTrans).Leer(nombre).value_or(QString());
}

// The process's own folder for the PDF and the preview: private to the user who sends, made
// at the opening and removed with the process, so no other user reads a document mailed here
// and two workstations or two openings never write over each other's files.
QString Notificacion::carpetaProceso()
{
    if (!m_carpeta) {
        m_carpeta = std::make_unique<QTemporaryDir>(
            QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
            QStringLiteral("/rq-notificacion-XXXXXX"));
    }
    return m_carpeta->isValid() ? m_carpeta->path() : QString();
}

ContextoCuerpo Notificacion::contexto() const
{
    ContextoCuerpo c;
    c.nivelAut = NivelAut;
    c.horaCreacion = HoraCreacion;
    c.mensajeRequisicion = MensajeRequisicion;
    c.usuarioNotificado = UsuarioNotificado;
    return c;
}

void Notificacion::PrepararNotificacion()
{
    if (m_trTrans.active())
        m_trTrans.rollback();
    m_trTrans.start();
    m_carpeta.reset();
    m_archivoVista.clear();
    UsuarioNotificado.clear();
    // A row made at the opening records no body: the body of a previous sending belongs to
    // another document.
    Cuerpo.clear();
    ProcesoId = NuevoDoctoId(m_trTrans);
    AgregarNotificados(DepartamentoId);

    Query deptos(m_trTrans, QStringLiteral("SELECT DEPARTAMENTO_ID, NOMBRE FROM "
                                           "QZRQ_DEPARTAMENTOS ORDER BY NOMBRE"));
    deptos.execute();
    m_departamentos = deptos.fetchAll();
    AbrirNotificados();
    const QString claveDepartamento =
        QString::fromLatin1(permisos::kCambiarDepartamentoNotificaciones);
    m_departamentoEditable = m_modulo.TienePermiso(claveDepartamento) > 0;

    correo = leerPreferenciasCorreo(m_trTrans, m_entorno.claveCifrado, &m_avisoCorreo);
    correo.ssl = noVacio(preferencia(QStringLiteral("SSL")), QStringLiteral("0"));
    correo.tls = noVacio(preferencia(QStringLiteral("TLS")), QStringLiteral("0"));
    AutorizacionPorCorreo = noVacio(preferencia(QStringLiteral("nR3")), kNo);
    DireccionAprobacion = noVacio(preferencia(QStringLiteral("enR3")), kDireccionLocal);

    MensajeRequisicion.clear();
    if (TipoDocumento == QStringLiteral("Requisición")) {
        MensajeRequisicion = ReemplazarCampos(
            preferencia(QStringLiteral("MensajeNReq")),
            catalogos::DatosParticulares::Valores(m_trTrans, DoctoId, QStringLiteral("R")));
    }

    m_documento = LeerDatosDocumento(m_trTrans, DoctoId);
    Asunto = notificaciones::Asunto(m_documento);
    m_textoMensaje.clear();
    m_vistaHtml.clear();
    if (!formaHtml()) {
        m_textoMensaje = CuerpoTexto(m_documento, contexto());
        if (!MensajeRequisicion.isEmpty())
            m_textoMensaje += u'\r' + MensajeRequisicion;
    } else {
        m_vistaHtml = CuerpoHtml(m_documento, contexto(), nullptr);
        const QString carpeta = carpetaProceso();
        if (!carpeta.isEmpty()) {
            QFile vista(carpeta + QStringLiteral("/tmhtml.html"));
            if (vista.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                vista.write(m_vistaHtml.toUtf8()) >= 0)
                m_archivoVista = vista.fileName();
        }
    }
}

void Notificacion::AgregarNotificados(int departamentoId)
{
    Query q(m_trTrans,
            // By name: the list, which follows the order the rows are made in, reads the same
            // at every opening.
            QStringLiteral("SELECT * FROM QZRQ_REQUISITANTES WHERE DEPARTAMENTO_ID = :DEPTO_ID "
                           "ORDER BY NOMBRE"));
    q.bind(QStringLiteral("DEPTO_ID"), departamentoId).execute();
    const std::vector<Row> requisitantes = q.fetchAll();
    NotificacionesRq tabla(m_trTrans);
    for (const Row &r : requisitantes) {
        NotificacionesRq::Nueva n;
        n.doctoId = DoctoId;
        n.requisitanteId = r[QStringLiteral("REQUISITANTE_ID")].asInt();
        n.correo = r[QStringLiteral("MAIL")].asString();
        n.cc = CC;
        n.mensaje = Cuerpo;
        n.tipoEvento = TipoEvento;
        n.procesoId = ProcesoId;
        tabla.Insertar(n);
    }
}

void Notificacion::CambiarDepartamento(int departamentoId)
{
    DepartamentoId = departamentoId;
    AgregarNotificados(departamentoId);
    AbrirNotificados();
}

void Notificacion::AbrirNotificados()
{
    m_notificados = NotificacionesRq(m_trTrans).DelProceso(DoctoId, DepartamentoId, ProcesoId);
}

int Notificacion::departamentoActual() const
{
    for (size_t i = 0; i < m_departamentos.size(); ++i)
        if (m_departamentos[i][QStringLiteral("DEPARTAMENTO_ID")].asInt() == DepartamentoId)
            return int(i);
    return -1;
}

QString Notificacion::Marcar(int fila, bool seleccion)
{
    if (fila < 0 || fila >= int(m_notificados.size()))
        return {};
    const Row &r = m_notificados[size_t(fila)];
    if (seleccion && r[QStringLiteral("MAIL")].asString().trimmed().isEmpty())
        return kSinCorreo;
    NotificacionesRq(m_trTrans).PonerSeleccion(r[QStringLiteral("NOTIFICACION_ID")].asInt(),
                                               seleccion);
    AbrirNotificados();
    return {};
}

QString Notificacion::DerechoAprobar(const QString &usuario, const QString &tipoDocto)
{
    const QString clave = nivelNotificado(NivelAut, tipoDocto).clave;
    // Key "0" is granted to nobody, and a name that is no host user has no grants: neither
    // gets the link, whatever rows a user id 0 may have.
    if (clave == QLatin1String(permisos::kAdministrador) || !m_entorno.configuracion ||
        !m_entorno.configuracion->connected())
        return kNo;
    int usuarioId = 0;
    {
        Transaction config(*m_entorno.configuracion, Transaction::Mode::ReadCommittedReadOnly);
        Query q(config,
                QStringLiteral("SELECT USUARIO_ID,NOMBRE FROM USUARIOS WHERE NOMBRE =:NOMBRE"));
        q.bind(QStringLiteral("NOMBRE"), usuario.toUpper()).execute();
        usuarioId = q.eof() ? 0 : q.field(QStringLiteral("USUARIO_ID")).asInt();
    }
    if (usuarioId == 0)
        return kNo;
    // The recipient's own grant rows decide, without the administrator rule of the session's
    // permission test: SYSDBA gets the link only with a grant of the level.
    return Modulo::DerechosUsuario(m_trTrans, usuarioId, clave) > 0 ? kSi : kNo;
}

QString Notificacion::NombrePdf(const QString &tipoDocto, const QString &folio)
{
    QString nombre = folio.trimmed();
    for (QChar &c : nombre)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            c = u'_';
    return (tipoDocto == QLatin1String("R") ? QStringLiteral("Requisicion_")
                                            : QStringLiteral("Cotizacion_")) +
           nombre + QStringLiteral(".pdf");
}

QString Notificacion::GenerarPdfDocumento(const QString &plantilla, QStringList &mensajes)
{
    try {
        Query q(m_trTrans, QStringLiteral("SELECT FOLIO, TIPO_DOCTO FROM QZRQ_DOCTOS_RQ WHERE "
                                          "DOCTO_RQ_ID = :DOCTO_RQ_ID"));
        q.bind(QStringLiteral("DOCTO_RQ_ID"), DoctoId).execute();
        const QString folio = q.field(0).asString();
        const QString tipo = q.field(1).asString();
        q.close();
        ReportRunner *reportes = m_entorno.reportes;
        const QString ruta =
            reportes ? reportes->templatePath(plantilla, ReportCall::Folder::Reports) : QString();
        if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) {
            mensajes << QStringLiteral("No existe la forma de impresión: ") + plantilla +
                            QStringLiteral(" verifique la Ruta de reportes en preferencias del "
                                           "módulo.");
            return {};
        }
        report::Report &reporte = reportes->report();
        reporte.load(ruta);
        reporte.setVariable(QStringLiteral("DOCTORQID"), DoctoId);
        reporte.prepare(m_trTrans);
        const QString carpeta = carpetaProceso();
        if (carpeta.isEmpty()) {
            mensajes << kErrorPdf;
            return {};
        }
        const QString archivo = carpeta + u'/' + NombrePdf(tipo, folio);
        report::exportPdf(reporte.document(), archivo);
        return archivo;
    } catch (const DbError &e) {
        // The server's reason (a held row, a lost connection) beneath the PDF's own message.
        mensajes << kErrorPdf + u'\r' + mensajeServidor(e);
        return {};
    } catch (const std::exception &) {
        mensajes << kErrorPdf;
        return {};
    }
}

Aprobacion Notificacion::aprobacionPara(const QString &usuarioAprob) const
{
    Aprobacion a;
    a.direccion = DireccionAprobacion;
    a.usuario = usuario();
    a.usuarioAprob = usuarioAprob;
    a.carpetaDatos = m_entorno.rutaCarpetaDatos;
    a.archivoEmpresa = m_entorno.archivoEmpresa;
    a.contrasenia = m_entorno.contrasenia;
    a.clave = m_entorno.claveCifrado;
    return a;
}

// One mail (the mail step): the address (with the copy addresses), the subject, the body in
// the window's form, the document's PDF and the files of the process. False with the messages
// said; `rechazado` tells a mail the server refused from one that could not be put together.
bool Notificacion::pasoCorreo(const QString &direccion, const QString &cc, const QString &cuerpo,
                              const QString &tipoDocto, QStringList &mensajes, bool *rechazado)
{
    *rechazado = false;
    QString error;
    const std::optional<mail::SmtpSettings> ajustes = smtpSettings(correo, &error);
    if (!ajustes) {
        mensajes << error;
        return false;
    }
    mail::Message m;
    m.setFrom(correo.correoEmisor);
    m.setSubject(Asunto);
    if (formaHtml())
        m.setHtmlBody(cuerpo);
    else
        m.setBody(cuerpo);
    const QString destinatarios = cc.isEmpty() ? direccion : direccion + u';' + cc;
    for (const mail::Address &d : direccionesCorreo(destinatarios))
        m.addTo(d.name.isEmpty() ? d.address : d.name, d.address);

    if (!m_pdfHecho) {
        m_pdf = GenerarPdfDocumento(tipoDocto == QLatin1String("R") ? QStringLiteral("Requisicion")
                                                                    : QStringLiteral("Cotizacion"),
                                    mensajes);
        m_pdfHecho = true;
    }
    if (m.addFileAttachment(m_pdf).isEmpty()) {
        mensajes << m.lastErrorText();
        return false;
    }
    for (const QString &ruta : AdjuntosCorreo(m_trTrans).Rutas(ProcesoId)) {
        if (m.addFileAttachment(ruta).isEmpty()) {
            mensajes << m.lastErrorText();
            return false;
        }
    }
    // Off the window thread, under the sending's one progress.
    mail::Mailer mailer(*ajustes);
    EnvioCorrecto = EnviarSinBloquear(mailer, m);
    if (!EnvioCorrecto) {
        mensajes << mailer.lastErrorText();
        if (!m_avisoCorreo.isEmpty())
            mensajes << m_avisoCorreo;
        *rechazado = true;
        // The address to name: the one refused (a copy address, maybe), else the mail's own.
        m_rechazada = mailer.refusedAddress().isEmpty() ? direccion : mailer.refusedAddress();
    }
    return EnvioCorrecto;
}

ResultadoEnvio Notificacion::Enviar(const QString &mensaje, const QString &cc)
{
    ResultadoEnvio r;
    m_pdf.clear();
    m_pdfHecho = false;
    NotificacionesRq tabla(m_trTrans);
    std::vector<int> enviados;
    std::unique_ptr<Savepoint> envio;
    try {
        if (tabla.Seleccionadas(DoctoId, ProcesoId) == 0) {
            r.mensajes << kSinSeleccion;
            return r;
        }
        const std::vector<Row> filas = tabla.DelProceso(DoctoId, DepartamentoId, ProcesoId);
        const auto seleccionada = [](const Row &f) {
            return f[QStringLiteral("SELECCION")].asString() == kSi;
        };
        // Who may approve is known before any mail goes: a link that cannot be enciphered
        // stops the sending whole, never halfway.
        std::vector<bool> conEnlace(filas.size(), false);
        if (formaHtml()) {
            for (size_t i = 0; i < filas.size(); ++i)
                conEnlace[i] =
                    seleccionada(filas[i]) &&
                    DerechoAprobar(filas[i][QStringLiteral("NOTIFICADO")].asString(),
                                   filas[i][QStringLiteral("TIPO_DOCTO")].asString()) == kSi;
            if (std::find(conEnlace.begin(), conEnlace.end(), true) != conEnlace.end() &&
                !crypto::isPassphraseWellFormed(m_entorno.claveCifrado)) {
                r.mensajes << kSinClaveAprobacion;
                return r;
            }
        }

        envio = std::make_unique<Savepoint>(m_trTrans, QStringLiteral("ENVIAR"));
        // Every mail of this press under one progress: "Cancelar" stops the rest.
        ProgresoCorreo progreso(QStringLiteral("Enviando notificaciones"));
        QString tipo = m_documento.tipoDocumento;
        bool fallo = false;
        for (size_t i = 0; i < filas.size() && !fallo; ++i) {
            const Row &f = filas[i];
            const int id = f[QStringLiteral("NOTIFICACION_ID")].asInt();
            if (!seleccionada(f)) {
                tabla.Borrar(id);
                continue;
            }
            const QString direccion = f[QStringLiteral("CORREO_ELECTRONICO")].asString();
            tipo = f[QStringLiteral("TIPO_DOCTO")].asString();
            QString copia;
            if (formaHtml()) {
                UsuarioNotificado = f[QStringLiteral("NOTIFICADO")].asString();
                const Aprobacion a = aprobacionPara(UsuarioNotificado);
                Cuerpo = CuerpoHtml(m_documento, contexto(), conEnlace[i] ? &a : nullptr);
            } else {
                copia = cc;
                Cuerpo = mensaje;
            }
            bool rechazado = false;
            if (!pasoCorreo(direccion, copia, Cuerpo, tipo, r.mensajes, &rechazado)) {
                if (rechazado)
                    r.mensajes << kNoSeEnvio + m_rechazada;
                fallo = true;
                break;
            }
            NotificacionesRq::Envio e;
            e.notificacionId = id;
            e.doctoId = DoctoId;
            e.requisitanteId = f[QStringLiteral("USUARIO_NOTIFICADO_ID")].asInt();
            e.correo = direccion;
            e.cc = copia;
            e.mensaje = formaHtml() ? QString() : mensaje;
            tabla.MarcarEnviada(e);
            enviados.push_back(id);
        }

        if (fallo) {
            r.enviados = int(enviados.size());
            if (enviados.empty()) {
                // Nothing went out: everything stays as it was, the window with it.
                envio->rollback();
                AbrirNotificados();
                return r;
            }
            // The mails that went out stay recorded; the rows of those that did not go.
            for (int id : tabla.IdsDelProceso(ProcesoId))
                if (std::find(enviados.begin(), enviados.end(), id) == enviados.end())
                    tabla.Borrar(id);
            AdjuntosCorreo(m_trTrans).BorrarDelProceso(ProcesoId);
            envio->release();
            m_trTrans.commit();
            r.cerrar = true;
            return r;
        }

        bool copiaEnviada = true;
        QStringList mensajesCopia;
        if (!cc.trimmed().isEmpty()) {
            // The mail step reads the copy addresses as every mail does (each once, a line
            // break parting two).
            const QString cuerpo =
                formaHtml() ? CuerpoHtml(m_documento, contexto(), nullptr) : mensaje;
            bool rechazado = false;
            copiaEnviada = pasoCorreo(cc, {}, cuerpo, tipo, mensajesCopia, &rechazado);
        }
        AdjuntosCorreo(m_trTrans).BorrarDelProceso(ProcesoId);
        envio->release();
        m_trTrans.commit();
        r.enviados = int(enviados.size());
        r.cerrar = true;
        r.mensajes << mensajesCopia;
        // A copy that did not go is said as such, never passed over as sent.
        r.mensajes << (copiaEnviada ? kMensajesEnviados
                                    : QStringLiteral("Se enviaron los mensajes a los usuarios "
                                                     "notificados, pero no se envió la copia a: ") +
                                          cc.trimmed());
        return r;
    } catch (const DbError &e) {
        r.mensajes << mensajeServidor(e);
        r.enviados = int(enviados.size());
        if (enviados.empty()) {
            envio.reset();
            return r;
        }
        // Mails went out before the failure: their rows are kept when the database still
        // takes them.
        try {
            for (int id : tabla.IdsDelProceso(ProcesoId))
                if (std::find(enviados.begin(), enviados.end(), id) == enviados.end())
                    tabla.Borrar(id);
            envio->release();
            m_trTrans.commit();
        } catch (const DbError &otro) {
            r.mensajes << mensajeServidor(otro);
        }
        r.cerrar = true;
        return r;
    }
}

void Notificacion::Cerrar()
{
    EnvioCorrecto = false;
    if (m_trTrans.active())
        m_trTrans.rollback();
    m_trTrans.start();
    AdjuntosCorreo(m_trTrans).BorrarDelProceso(ProcesoId);
    m_trTrans.commit();
    m_carpeta.reset();
    m_archivoVista.clear();
}

QString Notificacion::TextoArchivos()
{
    const int n = AdjuntosCorreo(m_trTrans).Contar(ProcesoId);
    return QString::number(n) + (n == 1 ? QStringLiteral(" Archivo seleccionado")
                                        : QStringLiteral(" Archivos seleccionados"));
}

std::optional<SolicitudNotificacion> NotificacionCotizacion(Transaction &tr, const QString &clave,
                                                            int doctoRqId, int departamentoId,
                                                            const QString &horaCreacion)
{
    PreferenciasModulo preferencias(tr);
    if (preferencias.Leer(clave).value_or(QString()) != kSi ||
        preferencias.Leer(u'e' + clave).value_or(QString()).isEmpty())
        return std::nullopt;
    SolicitudNotificacion s;
    s.DoctoId = doctoRqId;
    s.DepartamentoId = departamentoId;
    if (clave == QLatin1String("nC1"))
        s.NivelAut = QStringLiteral("AC1");
    else if (clave == QLatin1String("nC2"))
        s.NivelAut = QStringLiteral("AC2");
    // A line authorisation names no level (no level line, no approval link), but its rows need
    // an event code the request's "Notificaciones" list knows: the seeded "A3" ("Autorización
    // 3"), which no other notice uses.
    s.TipoEvento = s.NivelAut.isEmpty() ? kEventoAutorizacionRenglon : s.NivelAut;
    s.TipoDocumento = QStringLiteral("Solicitud de cotización");
    s.HoraCreacion = horaCreacion;
    return s;
}

// ---------------------------------------------------------------- the attachment dialog

ArchivosAdjuntos::ArchivosAdjuntos(Database &database)
    : m_tr(database)
{}

void ArchivosAdjuntos::Abrir(int procesoId)
{
    m_procesoId = procesoId;
    if (m_tr.active())
        m_tr.rollback();
    m_tr.start();
    refrescar();
}

void ArchivosAdjuntos::refrescar()
{
    m_filas = AdjuntosCorreo(m_tr).DelProceso(m_procesoId);
}

QString ArchivosAdjuntos::Agregar(const QString &ruta)
{
    if (ruta.isEmpty())
        return {};
    // RUTA holds 300 characters: a longer path would be cut and name another file.
    if (ruta.size() > 300)
        return QStringLiteral("La ruta del archivo no debe ser mayor a 300 caracteres.");
    AdjuntosCorreo(m_tr).Insertar(ruta, m_procesoId);
    refrescar();
    return {};
}

void ArchivosAdjuntos::Eliminar(int fila)
{
    if (fila < 0 || fila >= int(m_filas.size()))
        return;
    AdjuntosCorreo(m_tr).Borrar(m_filas[size_t(fila)][QStringLiteral("ADJUNTO_ID")].asInt());
    refrescar();
}

void ArchivosAdjuntos::Aceptar()
{
    if (m_tr.active())
        m_tr.commit();
}

void ArchivosAdjuntos::Cerrar()
{
    m_filas.clear();
    if (m_tr.active())
        m_tr.rollback();
}

QString ArchivosAdjuntos::Conteo() const
{
    const int n = int(m_filas.size());
    return QString::number(n) + (n == 1 ? QStringLiteral(" Archivo") : QStringLiteral(" Archivos"));
}

} // namespace rq::notificaciones
