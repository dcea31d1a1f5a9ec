/*
 * Decides what a requisition may undergo: saving, modifying, changing an authorisation level,
 * closing, cancelling and quoting, plus the figures of one line. Each check returns a
 * ResultadoRegla that is either allowed or the first refusal, with a message and, for some, the
 * field it concerns. The document's state arrives as EstadoRequisicion, built from a query row or
 * a header map by one shared reader; the capture period, the levels in use and the user come from
 * m_c.
 */
#include "purchasing/requisiciones/ReglasRequisicion.h"

#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Formats.h"
#include "purchasing/documentos/Documento.h"

namespace rq {
namespace {

// A level counts as set only when its column holds exactly this text; any other value, lower case
// included, reads as unset.
const QString kSiNivel = QStringLiteral("S");

// Takes any callable mapping a column name to a Value, so a query row and a header map share one
// list of columns.
template <typename Fuente>
EstadoRequisicion estadoDe(const Fuente &campo)
{
    EstadoRequisicion e;
    e.estatus = campo(QStringLiteral("ESTATUS")).asString();
    e.nivel1 = campo(QStringLiteral("NIVEL_AUT1")).asString() == kSiNivel;
    e.nivel2 = campo(QStringLiteral("NIVEL_AUT2")).asString() == kSiNivel;
    e.creador = campo(QStringLiteral("USUARIO_CREADOR")).asString();
    e.fecha = campo(QStringLiteral("FECHA")).asDate();
    return e;
}

} // namespace

EstadoRequisicion EstadoRequisicion::De(const Row &fila)
{
    return estadoDe([&](const QString &c) { return fila[c]; });
}

EstadoRequisicion EstadoRequisicion::De(const QMap<QString, Value> &cabecera)
{
    return estadoDe([&](const QString &c) { return cabecera.value(c); });
}

ResultadoRegla ReglasRequisicion::PuedeGuardar(int renglones, const QDate &fecha) const
{
    // An empty requisition is refused first, pointing at the lines; the date is checked only when
    // there is at least one line.
    if (renglones == 0)
        return ResultadoRegla::Rechazo(
            QStringLiteral(
                "Para continuar necesita ingresar los artículos que tendrá la requisición."),
            QStringLiteral("Lineas"));
    // Both ends of the period are inclusive: the period's last day passes, the day after is
    // refused, and the message quotes both ends.
    if (!(m_c.inicioCaptura <= fecha && fecha <= m_c.finCaptura))
        return ResultadoRegla::Rechazo(
            QStringLiteral("La fecha está incorrecta.\rDebe ser una fecha del período de "
                           "captura.\rPeríodo: ") +
                formats::date(m_c.inicioCaptura) + QStringLiteral(" al ") +
                formats::date(m_c.finCaptura) + u'.',
            QStringLiteral("Fecha"));
    return ResultadoRegla::Permitido();
}

ResultadoRegla ReglasRequisicion::PuedeModificar(const EstadoRequisicion &estado) const
{
    // The document's own date, not today, must fall in the capture period; only then are the
    // user's rights checked.
    if (!(m_c.inicioCaptura <= estado.fecha && estado.fecha <= m_c.finCaptura))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "No es posible modificar una requisición de un período distinto al de captura.\r"
            "Para regresar a otros meses, cambie el período al mes correspondiente."));
    return DerechosDeModificacion(estado);
}

ResultadoRegla ReglasRequisicion::DerechosDeModificacion(const EstadoRequisicion &estado) const
{
    // Each rule holds on its own: with both levels set both level permissions are needed; with
    // none, the unauthorised-modification permission.
    if (!estado.nivel1 && !estado.nivel2 &&
        !permiso(permisos::kModificarRequisicionSinAutorizacion))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "Necesita tener permisos para modificar esta requisición sin niveles de autorización."));
    if (estado.nivel1 && !permiso(permisos::kModificarRequisicionAutorizadaNivel1))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "Necesita tener permisos para modificar esta requisición con nivel de autorización a "
            "nivel 1."));
    if (estado.nivel2 && !permiso(permisos::kModificarRequisicionAutorizadaNivel2))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "Necesita tener permisos para modificar esta requisición con nivel de autorización a "
            "nivel 2."));
    // The creator is upper-cased before comparing with m_c.usuario; anyone else needs the
    // permission to modify others' requisitions.
    if (estado.creador.toUpper() != m_c.usuario && !permiso(permisos::kModificarRequisicionDeOtros))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "Necesita tener permisos para modificar esta requisición\rcreada por otro usuario."));
    return ResultadoRegla::Permitido();
}

bool ReglasRequisicion::NivelBloqueado(int nivel, const EstadoRequisicion &estado) const
{
    // Level 1 cannot change once level 2 is in use and set; any other level number is blocked
    // whenever level 2 is not in use.
    if (nivel == 1)
        return m_c.usaNivel2 && estado.nivel2;
    return !m_c.usaNivel2;
}

ResultadoRegla ReglasRequisicion::PuedeCambiarNivel(int nivel,
                                                    const EstadoRequisicion &estado) const
{
    // Only a requisition whose status equals documento::kNormal may have its levels changed; this
    // is tested before the level rules.
    if (estado.estatus != documento::kNormal)
        return ResultadoRegla::Rechazo(
            QStringLiteral("No es posible autorizar un documento cancelado o cerrado. "));
    if (NivelBloqueado(nivel, estado))
        return ResultadoRegla::Rechazo(
            QStringLiteral("No es posible desautorizar una requisición."));
    // This refusal carries an empty message. Example: level 1 in use but unset and level 2 unset,
    // so setting level 2 is refused here.
    if (FaltaNivelAnterior(nivel, estado))
        return ResultadoRegla::Rechazo(QString());
    return ResultadoRegla::Permitido();
}

bool ReglasRequisicion::NivelHabilitado(int nivel, const EstadoRequisicion &estado) const
{
    if (nivel == 1)
        return !estado.nivel2;
    // Level 2 follows level 1; when level 1 is not in use, level 2 stands alone.
    return estado.nivel1 || !m_c.usaNivel1;
}

bool ReglasRequisicion::FaltaNivelAnterior(int nivel, const EstadoRequisicion &estado) const
{
    // Level 2 already set is being taken away, which needs no level 1.
    return nivel == 2 && !estado.nivel2 && !NivelHabilitado(2, estado);
}

bool ReglasRequisicion::TieneDerechoNivel(int nivel) const
{
    return permiso(nivel == 1 ? permisos::kAutorizarRequisicionNivel1
                              : permisos::kAutorizarRequisicionNivel2);
}

ResultadoRegla ReglasRequisicion::PuedeCerrar(const EstadoRequisicion &) const
{
    if (!permiso(permisos::kCerrarRequisicion))
        return ResultadoRegla::Rechazo(
            QStringLiteral("Necesita tener permisos para cerrar una requisición."));
    return ResultadoRegla::Permitido();
}

ResultadoRegla ReglasRequisicion::PuedeCancelar(const EstadoRequisicion &,
                                                int cotizacionesVivas) const
{
    if (!permiso(permisos::kCancelarRequisicion))
        return ResultadoRegla::Rechazo(
            QStringLiteral("Necesita tener permisos para cancelar una requisición."));
    // Any live quotation blocks cancellation, checked after the permission, so a user without it
    // sees the permission message.
    if (cotizacionesVivas > 0)
        return ResultadoRegla::Rechazo(QStringLiteral(
            "No es posible cancelar una requisición que forma parte de solicitudes de cotización."));
    return ResultadoRegla::Permitido();
}

bool ReglasRequisicion::Autorizada(const EstadoRequisicion &e) const
{
    // Authorised means the set levels match those in use: both in use and set; only level 1 in use
    // and set; neither in use nor set.
    return (m_c.usaNivel1 && m_c.usaNivel2 && e.nivel1 && e.nivel2) ||
           (m_c.usaNivel1 && !m_c.usaNivel2 && e.nivel1 && !e.nivel2) ||
           (!m_c.usaNivel1 && !m_c.usaNivel2 && !e.nivel1 && !e.nivel2);
}

ResultadoRegla ReglasRequisicion::PuedeCotizarse(const EstadoRequisicion &estado) const
{
    if (!permiso(permisos::kGenerarCotizacion))
        return ResultadoRegla::Rechazo(
            QStringLiteral("Necesita tener permisos para generar una solitud de cotización."));
    if (!Autorizada(estado))
        return ResultadoRegla::Rechazo(QStringLiteral(
            "El documento de requisición necesita estar autorizado para crear una cotización a "
            "partir de una requisición."));
    return ResultadoRegla::Permitido();
}

ResultadoRegla ReglasRequisicion::CifrasRenglon(const Value &cantidad,
                                                const std::optional<QDate> &fechaSolicitada)
{
    const QString campoCantidad = QStringLiteral("CANTIDAD");
    const Decimal unidades = cantidad.asDecimal();
    // The fit to the quantity column is checked before the sign, so an oversized negative quantity
    // gets the column message.
    if (!cabeEnColumna(unidades, kNumUnidades))
        return ResultadoRegla::Rechazo(
            mensajeExcedeColumna(QStringLiteral("la cantidad"), kNumUnidades), campoCantidad);
    if (unidades.isNegative())
        return ResultadoRegla::Rechazo(QStringLiteral("La cantidad no puede ser menor a cero."),
                                       campoCantidad);
    // An absent date passes; a given one must be one fechaCapturable accepts.
    if (fechaSolicitada && !fechaCapturable(*fechaSolicitada))
        return ResultadoRegla::Rechazo(mensajeFechaNoValida(QStringLiteral("La fecha requerida")),
                                       QStringLiteral("FECHA_SOLICITADA"));
    return ResultadoRegla::Permitido();
}

} // namespace rq
