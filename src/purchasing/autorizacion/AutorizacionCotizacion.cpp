/*
 * Applies the authorisation rules of a request for quotation: the two header levels, the
 * authorisation of single lines and of lines taken from open orders. It works on the Cotizacion it
 * is given and on that document's transaction, and reports refusals and failures through the
 * optional Avisar callback and notifications through MostrarNotificacion. A header click calls
 * PresionarNivel on press and SoltarNivel on release: the press leaves TieneDerechoNivel and the
 * box's read-only flag, and the release tests again against the header as stored before writing.
 * In e-mail mode a granted level's notification waits in NotificacionPendiente until
 * EnviarSolicitud sends it; FormShow resets this state.
 */
#include "purchasing/autorizacion/AutorizacionCotizacion.h"

#include "common/correo/SendMail.h"
#include "common/modulo/Modulo.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "purchasing/ordenesabiertas/TablaOrdenesAbiertas.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/cotizaciones/Cotizacion.h"
#include "purchasing/cotizaciones/CuentasLinea.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "purchasing/documentos/Documento.h"
#include "shell/preferencias/PreferenciasCorreo.h"
#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"

#include <QDateTime>

namespace rq::autorizacion {

using cotizaciones::ControlPresupuestal;
using cotizaciones::TipoMensaje;

const QString AutorizacionCotizacion::kNoDesautorizar =
    QStringLiteral("No es posible desautorizar una cotización.");
const QString AutorizacionCotizacion::kFueraDeRango =
    QStringLiteral("No es posible autorizar, el importe de la solicitud esta fuera del rango de "
                   "importes permitido a autorizar.");
// The range refusal plus a line saying that mail follows, shown only when the level's range notice
// is active.
const QString AutorizacionCotizacion::kFueraDeRangoConAviso =
    kFueraDeRango + QStringLiteral("\rSe enviara notificación a los usuarios correspondientes "
                                   "espere un momento.");
const QString AutorizacionCotizacion::kPresupuestoInsuficiente = QStringLiteral(
    "No es posible generar orden de compra, el presupuesto es insuficiente.\rNo tiene permiso de "
    "generar orden de compra sin presupuesto.");
const QString AutorizacionCotizacion::kGuardeDocumento =
    QStringLiteral("Antes de continuar, guarde el documento.");
const QString AutorizacionCotizacion::kErrorTotal =
    QStringLiteral("Error al obtener total de orden de compra.\r");

QString AutorizacionCotizacion::SinPermisoNivel(int nivel)
{
    // Level 1 has its own text; any other level gets the level 2 wording.
    return nivel == 1
               ? QStringLiteral("Necesita tener permisos para autorizar cotizaciones nivel 1.")
               : QStringLiteral(
                     "Necesita tener permisos para autorizar esta cotización a nivel 2.");
}

namespace {

// The flag values the columns and preferences store for yes and no.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kLineaId = QStringLiteral("DOCTO_RQ_DET_ID");

QString columnaNivel(int nivel)
{
    // Header column with each level's flag; any level other than 1 maps to the second one.
    return nivel == 1 ? QStringLiteral("NIVEL_AUT_COT") : QStringLiteral("NIVEL_AUT_COT2");
}

QString claveNivel(int nivel)
{
    // Permission key needed to move each level, chosen the same way as the column.
    return QString::fromLatin1(nivel == 1 ? permisos::kAutorizarCotizaciones1
                                          : permisos::kAutorizarCotizaciones2);
}

QString notificacionNivel(int nivel)
{
    return nivel == 1 ? QStringLiteral("nC1") : QStringLiteral("nC2");
}

// "Now" as the workstation's clock gives it, to the second the columns keep.
QDateTime ahora()
{
    QDateTime t = QDateTime::currentDateTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QString mensajeDe(const DbError &e)
{
    // Wording for failures after a line is held, where a conflict belongs to a budget account.
    return presupuesto::MensajeRecalculo(e);
}

} // namespace

AutorizacionCotizacion::AutorizacionCotizacion(cotizaciones::Cotizacion &documento)
    : m_documento(documento)
{}

Transaction &AutorizacionCotizacion::tr()
{
    return m_documento.trTrans();
}

QString AutorizacionCotizacion::preferencia(const QString &nombre)
{
    return LeerPreferencia(tr(), nombre);
}

void AutorizacionCotizacion::avisar(const ResultadoReglaCotizacion &r)
{
    // Empty messages never reach the callback, and with no callback every message is dropped.
    if (Avisar && !r.mensaje.isEmpty())
        Avisar(r);
}

void AutorizacionCotizacion::notificar(const QString &clave)
{
    if (MostrarNotificacion)
        MostrarNotificacion(clave);
}

void AutorizacionCotizacion::FormShow()
{
    NotificacionPendiente.clear();
    TieneDerechoNivel = kNo;
    // The send button shows for any mode other than "N", unknown modes included.
    m_enviarVisible = m_documento.AutorizacionPorCorreo != kNo;
    // Both level boxes start writable; a press marks one read-only when the user may not move it.
    m_soloLectura[0] = m_soloLectura[1] = false;
}

bool AutorizacionCotizacion::nivelPuesto(int nivel) const
{
    return m_documento.campo(columnaNivel(nivel)).asString() == kSi;
}

bool AutorizacionCotizacion::cajaHabilitada(int nivel) const
{
    // Level 1 is open only while level 2 is off, so level 1 cannot be moved under a set level 2.
    if (nivel == 1)
        return !nivelPuesto(2);
    // Level 2 follows level 1; when level 1 is not in use, level 2 stands alone.
    return nivelPuesto(1) || !m_documento.pantalla().nivelCot1;
}

bool AutorizacionCotizacion::ExigirGuardado()
{
    // An enabled Actualizar is taken as a saved document; otherwise the user is asked to save
    // first.
    if (m_documento.habilitado(cotizaciones::Cotizacion::Boton::Actualizar))
        return true;
    avisar(ResultadoReglaCotizacion::Rechazo(kGuardeDocumento));
    return false;
}

bool AutorizacionCotizacion::FaltaNivelAnterior(int nivel) const
{
    return nivel == 2 && !cajaHabilitada(2);
}

bool AutorizacionCotizacion::AutorizacionBloqueada(bool activo, int nivel)
{
    // Blocked when a set level would be removed while any line has budget, or, when preference A5
    // is S, for level 1 while level 2 is set.
    if (activo && DoctosRqDet(tr()).ContarConPresupuesto(m_documento.DoctoRqId) > 0)
        return true;
    return nivel == 1 && preferencia(QStringLiteral("A5")) == kSi && nivelPuesto(2);
}

std::optional<presupuesto::RangoImportes> AutorizacionCotizacion::RangoImportesUsuario(int nivel)
{
    // SoltarNivel tests the user's range only when this holds a value.
    return presupuesto::ImportesUsuarios(tr()).Rango(nivel, m_documento.modulo().usuarioId());
}

std::optional<Decimal> AutorizacionCotizacion::total(bool autorizadas)
{
    try {
        // Read under its own savepoint, released on success; a failure is reported with
        // kErrorTotal and nullopt tells callers to stop.
        Savepoint sp(tr(), QStringLiteral("OBTENER_TOTAL_OC"));
        const Decimal t = DoctosRqDet(tr()).Total(m_documento.DoctoRqId, autorizadas);
        sp.release();
        return t;
    } catch (const DbError &e) {
        avisar(ResultadoReglaCotizacion::Falla(kErrorTotal + e.message()));
        return std::nullopt;
    }
}

std::optional<Decimal> AutorizacionCotizacion::TotalDocumento()
{
    return total(false);
}

std::optional<Decimal> AutorizacionCotizacion::TotalAutorizado()
{
    return total(true);
}

// ---------------------------------------------------------------- header levels

bool AutorizacionCotizacion::PresionarNivel(int nivel)
{
    // Reset on every press; only a press by a user with the level's key sets it to S.
    TieneDerechoNivel = kNo;
    const bool activo = nivelPuesto(nivel);
    try {
        if (AutorizacionBloqueada(activo, nivel)) {
            // m_soloLectura is indexed by the level: false (0) for level 1, true (1) for level 2.
            m_soloLectura[nivel == 2] = true;
            avisar(ResultadoReglaCotizacion::Rechazo(kNoDesautorizar));
            return false;
        }
        // Its box is disabled: the click is none, with nothing to say.
        if (!activo && FaltaNivelAnterior(nivel))
            return false;
    } catch (const DbError &e) {
        avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
        return false;
    }
    const QString correo = m_documento.AutorizacionPorCorreo;
    // A mode other than N or S skips the permission test and lets the release go on.
    if (correo != kNo && correo != kSi)
        return true;
    if (m_documento.TienePermiso(claveNivel(nivel))) {
        m_soloLectura[nivel == 2] = false;
        TieneDerechoNivel = kSi;
        return true;
    }
    // Without the key the box turns read-only, and in mode N the press is refused.
    m_soloLectura[nivel == 2] = true;
    if (correo == kNo) {
        avisar(ResultadoReglaCotizacion::Rechazo(SinPermisoNivel(nivel)));
        return false;
    }
    // E-mail mode: the release serves to ask for the authorisation.
    return true;
}

AutorizacionCotizacion::AvisoImporte AutorizacionCotizacion::LeerAvisoImporte(int nivel)
{
    const QString n = QString::number(nivel);
    AvisoImporte aviso;
    // Three preferences per level, named with the level number added: level 2 reads ActNotifIFRN2,
    // MailsIFRN2 and MsjIFRN2. The notice is active only when the switch is S and both addresses
    // and message are filled.
    if (preferencia(QStringLiteral("ActNotifIFRN") + n) == kSi) {
        aviso.Correos = preferencia(QStringLiteral("MailsIFRN") + n);
        aviso.Mensaje = preferencia(QStringLiteral("MsjIFRN") + n);
        if (!aviso.Correos.isEmpty() && !aviso.Mensaje.isEmpty())
            aviso.Activo = kSi;
    }
    return aviso;
}

void AutorizacionCotizacion::EnviarAvisoImporte(int nivel, const QString &correos,
                                                const QString &mensaje)
{
    // The user was just promised a mail: whether it went is said, never passed over.
    const ResultadoReglaCotizacion noEnviado =
        ResultadoReglaCotizacion::Rechazo(kMensajesNoEnviados);
    const QString palabras = QStringLiteral("Nivel ") + QString::number(nivel);
    try {
        const QString folio = DoctosRq(tr()).FolioCotizacion(m_documento.DoctoRqId);
        const QString asunto = QStringLiteral("Solicitud de cotización ") + folio +
                               QStringLiteral(" falta autorización ") + palabras;
        const QString cuerpo = QStringLiteral("La solicitud de cotización ") + folio +
                               QStringLiteral(" falta de autorización ") + palabras + u'\r' +
                               mensaje;
        MailPreferences correo = leerPreferenciasCorreo(tr());
        // An empty ssl or tls setting is sent as "0".
        if (correo.ssl.isEmpty())
            correo.ssl = QStringLiteral("0");
        if (correo.tls.isEmpty())
            correo.tls = QStringLiteral("0");
        const QString usuarioCorreo = preferencia(QStringLiteral("MAIL_USUARIO"));
        // Any empty server setting, user, address list, subject or message stops before sending,
        // with the not-sent notice.
        for (const QString *v : std::initializer_list<const QString *>{
                 &correo.servidor, &usuarioCorreo, &correo.contrasenia, &correo.correoEmisor,
                 &correo.puerto, &correos, &asunto, &mensaje})
            if (v->isEmpty()) {
                avisar(noEnviado);
                return;
            }
        // Off the window thread, under a progress that offers to stop it; the request's
        // transaction holds no row meanwhile (only reads were made in it).
        QString razon;
        // Success reports kMensajesEnviados; a failure adds its reason when one came back.
        if (EnviarCorreoSinAviso(correo, asunto, cuerpo, correos, &razon))
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajesEnviados));
        else
            avisar(razon.isEmpty()
                       ? noEnviado
                       : ResultadoReglaCotizacion::Rechazo(kMensajesNoEnviados + u'\r' + razon));
    } catch (const DbError &e) {
        avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
    }
}

bool AutorizacionCotizacion::PresupuestoDeptoSuficiente()
{
    // The department check applies only with module budgets off and ActPreDep at S; otherwise the
    // level passes.
    if (m_documento.modulo().HabPresupuestos || preferencia(QStringLiteral("ActPreDep")) != kSi)
        return true;
    const std::optional<Decimal> importe = TotalAutorizado();
    // An unreadable total was already reported; the level is refused.
    if (!importe)
        return false;
    ConsultaPresupuestoDepto consulta;
    consulta.importe = *importe;
    try {
        consulta.figuras = presupuesto::ConsultarPresupuestoDepto(
            tr(), m_documento.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt(),
            m_documento.campo(QStringLiteral("FECHA")).asDate());
        consulta.leido = true;
    } catch (const DbError &e) {
        // No figures: the variation counts as none, so only key 552 lets the level pass.
        avisar(ResultadoReglaCotizacion::Rechazo(presupuesto::MensajeConsultaDepto(e.message())));
    }
    // The window gets the consultation even when the read failed and leido stays false.
    if (MostrarPresupuestoDepto)
        MostrarPresupuestoDepto(consulta);
    // Enough department budget passes; otherwise only the no-budget purchase order key lets it
    // through.
    if (consulta.leido &&
        presupuesto::PresupuestoDeptoSuficiente(consulta.figuras.variacion, consulta.importe))
        return true;
    if (m_documento.TienePermiso(QString::fromLatin1(permisos::kOrdenCompraSinPresupuesto)))
        return true;
    avisar(ResultadoReglaCotizacion::Rechazo(kPresupuestoInsuficiente));
    return false;
}

void AutorizacionCotizacion::AutorizarPartidasEncabezado(int nivel, bool activo)
{
    // Lines change only when preference A4 is N and A3 is S.
    if (preferencia(QStringLiteral("A4")) != kNo || preferencia(QStringLiteral("A3")) != kSi)
        return;
    const bool dosNiveles = preferencia(QStringLiteral("A5")) == kSi;
    enum class Lineas {
        Nada,
        Quitar,
        Poner
    } accion = Lineas::Nada;
    // Level 1 with one level, and level 2 with two, remove line authorisations on removal and
    // authorise them on grant; level 1 with two levels only removes; level 2 with one level leaves
    // the lines. Example: with A5 at S, granting level 1 leaves the lines and granting level 2
    // authorises them.
    if (nivel == 1 && !dosNiveles)
        accion = activo ? Lineas::Quitar : Lineas::Poner;
    else if (nivel == 1)
        accion = activo ? Lineas::Quitar : Lineas::Nada;
    else if (dosNiveles)
        accion = activo ? Lineas::Quitar : Lineas::Poner;
    DoctosRqDet lineas(tr());
    const int id = m_documento.DoctoRqId;
    if (accion == Lineas::Quitar) {
        // A removal clears every line's authorisation and accounts; a grant authorises every line
        // and assigns the accounts.
        lineas.QuitarAutorizacionLineas(id);
        lineas.QuitarCuentas(id);
    } else if (accion == Lineas::Poner) {
        lineas.AutorizarLineas(id);
        cotizaciones::AsignarCuentasDocumento(tr(), id, true);
    }
}

void AutorizacionCotizacion::SoltarNivel(int nivel)
{
    cotizaciones::Cotizacion &d = m_documento;
    // Only a document in normal status, and saved, can change a level.
    if (d.Estatus() != documento::kNormal) {
        avisar(ResultadoReglaCotizacion::Rechazo(ControlPresupuestal::kDocumentoNoAbierto));
        return;
    }
    if (!ExigirGuardado())
        return;
    const bool activo = nivelPuesto(nivel);
    try {
        // Before any range notice, budget window or request by mail: a grant out of order is
        // none (the window's box is disabled), whoever calls.
        if (!activo && FaltaNivelAnterior(nivel))
            return;
        // User range test: with budgets off and ActPreUsu at S, a total outside the user's range
        // is refused, or, with the notice active, refused with a notice that mail is sent; in both
        // cases the level is not changed.
        if (!d.modulo().HabPresupuestos && preferencia(QStringLiteral("ActPreUsu")) == kSi) {
            const std::optional<Decimal> t = TotalDocumento();
            if (!t)
                return;
            const std::optional<presupuesto::RangoImportes> rango = RangoImportesUsuario(nivel);
            if (rango && !presupuesto::DentroDeRango(*rango, *t)) {
                AvisoImporte aviso;
                try {
                    aviso = LeerAvisoImporte(nivel);
                } catch (const DbError &e) {
                    // The range refusal is shown before the error that stopped reading the notice
                    // settings.
                    avisar(ResultadoReglaCotizacion::Rechazo(kFueraDeRango));
                    avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
                    return;
                }
                if (aviso.Activo != kSi) {
                    avisar(ResultadoReglaCotizacion::Rechazo(kFueraDeRango));
                    return;
                }
                avisar(ResultadoReglaCotizacion::Rechazo(kFueraDeRangoConAviso));
                EnviarAvisoImporte(nivel, aviso.Correos, aviso.Mensaje);
                return;
            }
        }
    } catch (const DbError &e) {
        avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
        return;
    }

    // The key is tested again here, whatever the press found: in e-mail mode a user without it
    // only asks for the authorisation and never changes the level or the lines.
    const bool derecho = d.TienePermiso(claveNivel(nivel));
    // Without the key a removal, or any click outside mode S, is refused; a grant in mode S sends
    // the request notification instead.
    if (!derecho) {
        if (activo || d.AutorizacionPorCorreo != kSi)
            avisar(ResultadoReglaCotizacion::Rechazo(SinPermisoNivel(nivel)));
        else
            notificar(notificacionNivel(nivel));
        return;
    }

    // Department budget applies to the last level: level 2 always, level 1 when the window's last
    // level is "Cot".
    const bool ultimo = nivel == 2 || d.pantalla().UltimoNivelCot == QLatin1String("Cot");
    const QDateTime momento = ahora();
    // Only a saved document shown read-only gets here (ExigirGuardado): its transaction holds
    // nothing else, so the click is committed on its own, and a refused click ends it too,
    // leaving the header row free for other workstations.
    const auto liberar = [this] {
        if (tr().active()) {
            try {
                tr().rollback();
            } catch (const DbError &e) {
                avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
            }
        }
    };
    try {
        Savepoint sp(tr(), QStringLiteral("NIVEL_COT"));
        // The header as stored now, held until the commit: status, both levels (so level 1
        // taken away meanwhile refuses level 2) and the lock are checked on it, not on what
        // this window loaded.
        const std::optional<Campos> fresca = DoctosRq(tr()).Bloquear(d.DoctoRqId);
        // Refused when the header row is gone, its status is no longer normal, or either level
        // flag differs from what the window loaded.
        if (!fresca || fresca->value(QStringLiteral("ESTATUS")).asString() != documento::kNormal ||
            (fresca->value(columnaNivel(nivel)).asString() == kSi) != activo ||
            (fresca->value(columnaNivel(2)).asString() == kSi) != nivelPuesto(2) ||
            (fresca->value(columnaNivel(1)).asString() == kSi) != nivelPuesto(1)) {
            sp.rollback();
            liberar();
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
            return;
        }
        // The block test runs again on the held row's data.
        if (AutorizacionBloqueada(activo, nivel)) {
            sp.rollback();
            liberar();
            avisar(ResultadoReglaCotizacion::Rechazo(kNoDesautorizar));
            return;
        }
        // The lines follow inside the same scope; the department test then sees them and a
        // refusal takes them back with the level.
        AutorizarPartidasEncabezado(nivel, activo);
        // Only a grant on the last level needs department budget; a refusal also takes back the
        // line changes written above.
        if (!activo && ultimo && !PresupuestoDeptoSuficiente()) {
            sp.rollback();
            liberar();
            return;
        }
        // Flips the level flag and stores moment and user, commits, then reloads the document so
        // the window shows the stored state.
        DoctosRq(tr()).PonerNivelCotizacion(d.DoctoRqId, nivel, !activo, momento, d.usuario());
        sp.release();
        tr().commit();
        d.CargarCotizacion();
    } catch (const DbError &e) {
        liberar();
        // The header and its lines are all this writes: a row held elsewhere is the
        // document's, never a budget account's.
        avisar(ResultadoReglaCotizacion::Falla(mensajeServidor(e)));
        return;
    }
    // A removal ends here; a grant in mode N notifies at once, and in mode S with the key it waits
    // for EnviarSolicitud and shows the send button.
    if (activo)
        return;
    if (d.AutorizacionPorCorreo == kNo) {
        notificar(notificacionNivel(nivel));
    } else if (d.AutorizacionPorCorreo == kSi && TieneDerechoNivel == kSi) {
        m_enviarVisible = true;
        NotificacionPendiente = notificacionNivel(nivel);
    }
}

void AutorizacionCotizacion::EnviarSolicitud()
{
    // The pending notification goes only in mode S with the key; the state is cleared either way.
    if (m_documento.AutorizacionPorCorreo == kSi && TieneDerechoNivel == kSi)
        notificar(NotificacionPendiente);
    NotificacionPendiente.clear();
    TieneDerechoNivel = kNo;
    m_enviarVisible = false;
}

// ---------------------------------------------------------------- lines

AutorizacionCotizacion::Paso AutorizacionCotizacion::Button1Click(int filaLinea)
{
    // The default Paso, with no save asked, is what every refusal returns.
    Paso paso;
    cotizaciones::Cotizacion &d = m_documento;
    cotizaciones::DetalleCotizacion &lineas = d.lineas();
    if (!ExigirGuardado())
        return paso;
    if (d.Estatus() != documento::kNormal) {
        avisar(ResultadoReglaCotizacion::Rechazo(ControlPresupuestal::kDocumentoNoAbierto));
        return paso;
    }
    if (!d.TienePermiso(QString::fromLatin1(permisos::kAutorizarCotizacionRenglon))) {
        avisar(ResultadoReglaCotizacion::Rechazo(ControlPresupuestal::kSinPermisoRenglon));
        return paso;
    }
    // A row out of range or a line without a stored id is ignored without a message.
    if (filaLinea < 0 || filaLinea >= lineas.filas())
        return paso;
    const int lineaId = lineas.valor(filaLinea, kLineaId).asInt();
    if (lineaId <= 0)
        return paso;
    // Any NIVEL_AUT1 other than N counts as authorised, so the click removes it.
    const bool autorizada = lineas.valor(filaLinea, QStringLiteral("NIVEL_AUT1")).asString() != kNo;
    ControlPresupuestal &presupuesto = d.presupuesto();
    QString notificacion;
    bool lineaTomada = false;
    try {
        if (autorizada) {
            // A line whose budget was validated cannot lose its authorisation.
            if (DoctosRqDet(tr()).ValVsPptos(lineaId) == kSi) {
                avisar(ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                    "No es posible desautorizar un renglón, que tiene presupuesto autorizado.")));
                return paso;
            }
            // With no Confirmar callback nothing is changed.
            if (!Confirmar ||
                !Confirmar(QStringLiteral("¿Esta seguro de desautorizar este renglón?")))
                return paso;
        } else {
            // The supplier comes from the line when suppliers go by line, else from the header; 0
            // refuses the grant.
            const int proveedor =
                d.ProvDetalle() ? lineas.valor(filaLinea, QStringLiteral("PROVEEDOR_ID")).asInt()
                                : d.proveedorCabecera();
            if (proveedor == 0) {
                avisar(ResultadoReglaCotizacion::Rechazo(
                    cotizaciones::DetalleCotizacion::kFaltaProveedor));
                return paso;
            }
            if (!Confirmar || !Confirmar(QStringLiteral("¿Está seguro de autorizar este renglón?")))
                return paso;
        }

        Savepoint sp(tr(), QStringLiteral("AUTORIZAR_PRINCIPAL"));
        DoctosRqDet tabla(tr());
        const std::optional<Campos> fresca = tabla.Bloquear(lineaId);
        // The line is held from here on: a later conflict is a budget account's.
        lineaTomada = true;
        // Refused when the line is gone, its authorised state changed, or its budget was validated
        // meanwhile.
        if (!fresca ||
            (fresca->value(QStringLiteral("NIVEL_AUT1")).asString() != kNo) != autorizada ||
            (autorizada && fresca->value(QStringLiteral("VAL_VS_PPTOS")).asString() == kSi)) {
            sp.rollback();
            avisar(ResultadoReglaCotizacion::Rechazo(kMensajeModificado));
            return paso;
        }
        const Value cuentaId = fresca->value(QStringLiteral("CUENTA_ID"));
        const Value centroId = fresca->value(QStringLiteral("CENTRO_COSTO_ID"));
        if (autorizada) {
            tabla.QuitarAutorizacionLinea(lineaId);
            // The budget grid is reopened without the line, and the account it kept is
            // recalculated when both account and cost centre are set.
            presupuesto.Abrir(d.DoctoRqId);
            // The account the line keeps, although the line leaves the budget grid.
            if (!cuentaId.isNull() && !centroId.isNull())
                presupuesto.RecalcularSaldosCuenta(cuentaId.asInt(), centroId.asInt());
        } else {
            const bool habPresupuestos = d.modulo().HabPresupuestos;
            // A grant authorises the line with budget flag N; with budgets on it assigns the
            // line's account, and with automatic budget on and the key it validates the line's
            // budget and stores the result.
            tabla.AutorizarLinea(lineaId, ahora(), d.usuario(), kNo);
            if (habPresupuestos)
                cotizaciones::AsignarCuentaLinea(
                    tr(), fresca->value(QStringLiteral("ARTICULO_ID")).asInt(), lineaId,
                    d.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt(), true);
            if (habPresupuestos && preferencia(QStringLiteral("ACTIVAR_AUT_PRESUP_AUTOM")) == kSi) {
                if (!d.TienePermiso(QString::fromLatin1(permisos::kAutorizarPartidaPresupuestal))) {
                    avisar(
                        ResultadoReglaCotizacion::Rechazo(ControlPresupuestal::kSinPermisoValidar));
                } else {
                    presupuesto.Abrir(d.DoctoRqId);
                    const int fila = presupuesto.FilaDeLinea(lineaId);
                    const bool valida = presupuesto.ValidarPartidaPresupuesto(fila);
                    tabla.PonerValVsPptos(lineaId, valida);
                    // Reopened so the grid shows the stored flag and account; the line's row is
                    // looked up again in it.
                    presupuesto.Abrir(d.DoctoRqId);
                    const int cuenta = tabla.CuentaLinea(lineaId);
                    const int filaNueva = presupuesto.FilaDeLinea(lineaId);
                    if (valida && cuenta != 0)
                        presupuesto.RecalcularSaldosCuenta(
                            cuenta, presupuesto.valor(filaNueva, QStringLiteral("CENTRO_COSTO_ID"))
                                        .asInt());
                }
            }
            // Only grants send a notification.
            notificacion = QStringLiteral("nRC1");
        }
        sp.release();
    } catch (const DbError &e) {
        // After a failure the budget grid reloads from stored data; the message depends on whether
        // the line was already held.
        presupuesto.Abrir(d.DoctoRqId);
        avisar(ResultadoReglaCotizacion::Falla(lineaTomada ? mensajeDe(e) : mensajeServidor(e)));
        return paso;
    }
    if (!notificacion.isEmpty())
        notificar(notificacion);
    // On success the caller is asked to save, and told which line changed.
    paso.guardar = true;
    paso.doctoRqDetId = lineaId;
    return paso;
}

int AutorizacionCotizacion::AutorizarOrdenesAbiertas()
{
    cotizaciones::Cotizacion &d = m_documento;
    // Needs edit mode, a header that saves and both grids posted; any refusal stops before a line
    // is read.
    if (d.soloLectura()) {
        avisar(ResultadoReglaCotizacion::Rechazo(QStringLiteral(
            "Para utilizar estar opción, es necesario que el documento esté en edición.")));
        return 0;
    }
    // The grids say why a post of theirs is refused; the header's save answers with it.
    if (const ResultadoReglaCotizacion cabecera = d.GuardarCabecera(); !cabecera.ok) {
        avisar(cabecera);
        return 0;
    }
    if (!d.lineas().post() || !d.presupuesto().post())
        return 0;
    if (d.lineas().Renglones() == 0) {
        avisar(ResultadoReglaCotizacion::Rechazo(QStringLiteral("Debe indicar los artículos.")));
        return 0;
    }
    ControlPresupuestal &presupuesto = d.presupuesto();
    const int id = d.DoctoRqId;
    bool lineaTomada = false;
    try {
        DoctosRqDet tabla(tr());
        // Per line: supplier from the line or else the header; lines with no open order for
        // supplier and article, or with budget validated, are skipped.
        for (const Row &linea : tabla.LineasOrdenesAbiertas(id)) {
            const int lineaId = linea[kLineaId].asInt();
            const QString posicion = linea[QStringLiteral("POSICION")].asString();
            int proveedor = linea[QStringLiteral("PROVEEDOR_ID")].asInt();
            if (proveedor == 0)
                proveedor = d.proveedorCabecera();
            if (proveedor == 0) {
                avisar(ResultadoReglaCotizacion::Rechazo(
                    QStringLiteral("Debe indicar un proveedor.\rRenglón: ") + posicion));
                continue;
            }
            const std::optional<Row> orden =
                ordenesabiertas::TablaOrdenesAbiertas(tr()).DeProveedorArticulo(
                    proveedor, linea[QStringLiteral("ARTICULO_ID")].asInt());
            if (!orden)
                continue;
            if (linea[QStringLiteral("VAL_VS_PPTOS")].asString() == kSi)
                continue;
            // Each line is one step: all of its changes or none.
            Savepoint sp(tr(), QStringLiteral("ORDEN_ABIERTA"));
            // Held first, so that a conflict on the line reads as the document's and a later
            // one as a budget account's.
            lineaTomada = false;
            // A line that cannot be held is skipped.
            if (!tabla.Bloquear(lineaId)) {
                sp.rollback();
                continue;
            }
            lineaTomada = true;
            bool autorizada = linea[QStringLiteral("NIVEL_AUT1")].asString() == kSi;
            bool escrita = false;
            // An unauthorised line whose order has AUT_NIVEL_DET at S takes the order's
            // authorisation values and gets its account.
            if (!autorizada && (*orden)[QStringLiteral("AUT_NIVEL_DET")].asString() == kSi) {
                tabla.AutorizarDesdeOrdenAbierta(lineaId, (*orden)[QStringLiteral("AUT_NIVEL_DET")],
                                                 (*orden)[QStringLiteral("FECHA_HORA_AUT_DET")],
                                                 (*orden)[QStringLiteral("USUARIO_AUTORIZO_DET")]);
                cotizaciones::AsignarCuentaLinea(
                    tr(), linea[QStringLiteral("ARTICULO_ID")].asInt(), lineaId,
                    d.campo(QStringLiteral("DEPARTAMENTO_ID")).asInt(), true);
                autorizada = true;
                escrita = true;
            }
            // The step ends here for this line: what it wrote stays with the request, and a
            // line it left as it was goes back unlocked (the request stays open in edit).
            const auto terminar = [&sp, &escrita] {
                if (escrita)
                    sp.release();
                else
                    sp.rollback();
            };
            // The budget step runs only for authorised lines whose order has AUT_NIVEL_DET_PRES at
            // S.
            if (!autorizada || (*orden)[QStringLiteral("AUT_NIVEL_DET_PRES")].asString() != kSi) {
                terminar();
                continue;
            }
            // A line without an account is reported and the loop goes on.
            if (tabla.CuentaLinea(lineaId) == 0) {
                terminar();
                avisar(ResultadoReglaCotizacion::Rechazo(
                    QStringLiteral(
                        "No es posible autorizar presupuesto, si no tiene cuenta.\rRenglón: ") +
                    posicion));
                continue;
            }
            presupuesto.Abrir(id);
            const int fila = presupuesto.FilaDeLinea(lineaId);
            // A valid budget takes the order's budget authorisation and recalculates the account
            // balances; otherwise the budget flag is set false. Both end by releasing the
            // savepoint.
            if (presupuesto.ValidarPartidaPresupuesto(fila)) {
                tabla.PresupuestoDesdeOrdenAbierta(lineaId,
                                                   (*orden)[QStringLiteral("AUT_NIVEL_DET_PRES")]);
                presupuesto.RecalcularSaldosCuenta(
                    presupuesto.valor(fila, QStringLiteral("CUENTA_ID")).asInt(),
                    presupuesto.valor(fila, QStringLiteral("CENTRO_COSTO_ID")).asInt());
            } else {
                tabla.PonerValVsPptos(lineaId, false);
            }
            sp.release();
            // Reopened after each line so the next line's row lookup sees the balances just
            // written.
            presupuesto.Abrir(id);
        }
    } catch (const DbError &e) {
        // On failure both grids reload from stored data and the remaining lines are left
        // unchecked.
        d.lineas().Abrir(id);
        presupuesto.Abrir(id);
        avisar(ResultadoReglaCotizacion::Falla(
            QStringLiteral("Se detuvo la verificación de las partidas.\rMensaje: ") +
            (lineaTomada ? mensajeDe(e) : mensajeServidor(e))));
        return 0;
    }
    d.lineas().Abrir(id);
    presupuesto.Abrir(id);
    // A full pass reloads both grids and ends with the completion notice through the same
    // callback.
    avisar(ResultadoReglaCotizacion::Rechazo(QStringLiteral("Proceso concluido.")));
    return 0;
}

} // namespace rq::autorizacion
