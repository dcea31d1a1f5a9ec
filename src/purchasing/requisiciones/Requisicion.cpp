/*
 * Drives one requisition window. It loads or creates the header and its lines in a transaction of
 * its own, and keeps a working copy of the header (m_cabecera) beside m_base, the header as last
 * read or written. It saves, authorises, closes, cancels and converts the requisition by asking
 * ReglasRequisicion. CargarRequisicion rolls back, starts the transaction, and either reads a
 * stored requisition for viewing or inserts a new header row with defaults. Header edits reach the
 * row through PostCabecera, which writes only the editable columns that differ from m_base. Writes
 * that must see the stored row go through VerificarFila, which rereads it locked under a savepoint
 * and refuses when the rules fail or a watched column moved since m_base.
 */
#include "purchasing/requisiciones/Requisicion.h"

#include "common/impresion/ReportPrinting.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/LimiteTexto.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/HeldMessages.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/ListasDocumento.h"
#include "common/preferencias/ValidacionSeries.h"
#include "purchasing/notificaciones/TablasNotificacion.h"
#include "common/errores/MensajeError.h"
#include "purchasing/documentos/DoctosRq.h"
#include "purchasing/requisiciones/LineasRequisicion.h"
#include "purchasing/requisiciones/ReglasRequisicion.h"
#include "shell/catalogos/DatosParticulares.h"
#include "common/modulo/Modulo.h"
#include "common/preferencias/FoliosModulo.h"
#include "common/preferencias/PreferenciasModulo.h"

#include <QDateTime>

#include <utility>

namespace rq {

using documento::elegirFila;
using documento::idDe;
using documento::indicePorId;
using documento::primeraFila;

namespace {

// The flag values compared against the level columns and the preferences read here.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

} // namespace

// The lines default to an SQL-backed set bound to this window's own transaction, so header and
// lines are committed or rolled back together.
Requisicion::Requisicion(Modulo &modulo)
    : m_modulo(modulo)
    , m_trTrans(modulo.IBDatabase1)
    , m_lineasPropias(std::make_unique<LineasRequisicionSql>(m_trTrans))
{
    // Every other method works through m_lineas, which starts on the owned lines.
    m_lineas = m_lineasPropias.get();
}

void Requisicion::setLineas(LineasDocumento *lineas)
{
    // A null pointer returns to the owned lines, so this setter never leaves m_lineas null. A
    // supplied set is not owned here.
    m_lineas = lineas ? lineas : m_lineasPropias.get();
}

Requisicion::~Requisicion() = default;

QString Requisicion::usuario() const
{
    // Upper-cased so it matches the requester lookup, which upper-cases USUARIO too, and is stored
    // as the creator of new rows.
    return m_modulo.usuarioNombre().toUpper();
}

bool Requisicion::permiso(const QString &clave) const
{
    // Any positive answer of TienePermiso grants the key; zero or below refuses it.
    return m_modulo.TienePermiso(clave) > 0;
}

QString Requisicion::preferencia(const QString &nombre)
{
    // Preferences are read through this window's transaction, so they see the same data as its
    // other reads.
    return rq::LeerPreferencia(m_trTrans, nombre);
}

// Runs a one-off query in the window's transaction and returns every row. The parameter is bound
// only when a name is given, so queries without parameters pass none.
std::vector<Row> Requisicion::leer(const QString &sql, const QString &parametro, const Value &valor)
{
    Query q(m_trTrans, sql);
    if (!parametro.isEmpty())
        q.bind(parametro, valor);
    q.execute();
    return q.fetchAll();
}

// A level counts as set only when its column holds exactly "S"; null, "N" or any other text reads
// as unset. Any number other than 1 reads level 2.
bool Requisicion::Nivel(int nivel) const
{
    return campo(nivel == 1 ? QStringLiteral("NIVEL_AUT1") : QStringLiteral("NIVEL_AUT2"))
               .asString() == kSi;
}

// ---------------------------------------------------------------- opening and loading

void Requisicion::FormShow()
{
    // Reset before loading, so a close asked for during an earlier conversion is not carried into
    // this showing.
    CerrarAlConvertir = false;
    CargarRequisicion();
    // The module's automatic close stays off while this window is shown; FormClose turns it back
    // on.
    m_modulo.HabilitarCierreAut(false);

    // The mail-authorisation preference nR3 falls back to "N" when unset, and "N" hides the
    // send-request control. Any other value leaves its visibility as it was; SoltarNivel shows it
    // when a request is pending.
    AutorizacionPorCorreo =
        PreferenciasModulo(m_trTrans).Leer(QStringLiteral("nR3")).value_or(QString());
    if (AutorizacionPorCorreo.isEmpty())
        AutorizacionPorCorreo = kNo;
    if (AutorizacionPorCorreo == kNo)
        m_enviarSolicitudVisible = false;
    // No mail request from an earlier showing stays pending.
    NotificacionPendiente.clear();

    // Read once per showing; only "S" turns it on.
    m_generarTraspaso = preferencia(QStringLiteral("MOV_INV_TRASPASO")) == kSi;
}

void Requisicion::CargarListas()
{
    // Only requesters of active departments are offered. Each row carries its department's name,
    // which becomes the department text when that requester is chosen.
    m_requisitantes = leer(
        QStringLiteral("SELECT A.REQUISITANTE_ID,A.DEPARTAMENTO_ID,A.NOMBRE, B.NOMBRE DEPARTAMENTO "
                       "FROM QZRQ_REQUISITANTES A "
                       "INNER JOIN QZRQ_DEPARTAMENTOS B ON (A.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID) "
                       "WHERE B.ACTIVO = 'S' "
                       "ORDER BY NOMBRE"));

    // Default description for new requisitions; it is empty when the preference is unset.
    m_descripcionDefault =
        PreferenciasModulo(m_trTrans).Leer(QStringLiteral("DESC_RQ")).value_or(QString());

    // The session user's own requester is preselected when it is among the offered rows. If none
    // is found, or that requester's department is inactive and so not listed, primeraFila's choice
    // is used instead.
    Query propio(m_trTrans, QStringLiteral("SELECT A.REQUISITANTE_ID FROM QZRQ_REQUISITANTES A "
                                           "WHERE UPPER(A.USUARIO) = :USUARIO "));
    propio.bind(QStringLiteral("USUARIO"), usuario()).execute();
    m_requisitante = propio.eof() ? -1
                                  : indicePorId(m_requisitantes, QStringLiteral("REQUISITANTE_ID"),
                                                propio.field(0).asInt());
    if (m_requisitante < 0)
        m_requisitante = primeraFila(m_requisitantes);

    // The requisition series; the first one is preselected.
    m_series = FoliosModulo(m_trTrans).SeriesDe(documento::kRequisicion);
    m_serie = primeraFila(m_series);
    m_prioridades = leer(QStringLiteral("SELECT PRIORIDAD_ID, NOMBRE FROM QZRQ_PRIORIDADES "
                                        "ORDER BY NOMBRE"));
    m_prioridad = primeraFila(m_prioridades);
    // Header and detail classifications, active ones only, each ordered by name.
    m_clasificaciones = leer(QStringLiteral("SELECT CLASIF1_ENC_ID, NOMBRE FROM QZRQ_CLASIF1_ENC "
                                            "WHERE ACTIVO = 'S' ORDER BY NOMBRE"));
    m_clasificacion = primeraFila(m_clasificaciones);
    m_clasificacionesDet =
        leer(QStringLiteral("SELECT CLASIF1_DET_ID, NOMBRE FROM QZRQ_CLASIF1_DET "
                            "WHERE ACTIVO = 'S' ORDER BY NOMBRE"));
}

// Reloads everything from the database. It reads the lists and the notifications, then either the
// stored requisition (nonzero DoctoRqId) or a freshly inserted header for a new one, and finally
// restores the selections and screen settings from the header. The writes here call it again, so
// the window shows the row as stored after them.
void Requisicion::CargarRequisicion()
{
    // Every load discards what the window had not committed.
    if (m_trTrans.active())
        m_trTrans.rollback();
    // The new transaction holds a new requisition's header insert until a save commits it or
    // leaving rolls it back.
    m_trTrans.start();

    CargarListas();
    AbrirNotificaciones();

    // A nonzero id is a stored requisition opened for viewing: it stays read-only until
    // Actualizar, its folio is shown and the series choice hidden.
    if (DoctoRqId != 0) {
        DocumentoGuardado = true;
        SoloLectura(true);
        LeerCabecera();
        // The department shown comes from the stored header, not from the requester's current
        // department.
        m_departamentoTexto = campo(QStringLiteral("DEPARTAMENTO")).asString();
        if (m_lineas)
            m_lineas->Abrir(DoctoRqId);
        MostrarEstatus();
        m_folioVisible = true;
        m_serieVisible = false;
        ModoDocumento = Modo::Consulta;
        // The flag follows whether the header may be edited: false when viewing, true for a new
        // requisition and when Actualizar starts a modification.
        if (m_datos)
            m_datos->Recrear(DoctoRqId, false);
    } else {
        DocumentoGuardado = false;
        SoloLectura(false);
        // A new requisition takes its id at once, and its header row is inserted inside the open
        // transaction, so the lines and custom fields open against an existing id.
        DoctoRqId = NuevoDoctoId(m_trTrans);
        // Cleared so nothing of the previously shown document survives in the working copy.
        m_cabecera.clear();
        m_cabecera.insert(QStringLiteral("DOCTO_RQ_ID"), DoctoRqId);
        m_cabecera.insert(QStringLiteral("DESCRIPCION"), m_descripcionDefault);
        // Levels start unset, as their columns' default says; the creator is the session's user.
        for (const char *nivel :
             {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3", "NIVEL_AUT_COT", "NIVEL_AUT_COT2"})
            m_cabecera.insert(QString::fromLatin1(nivel), kNo);
        m_cabecera.insert(QStringLiteral("USUARIO_CREADOR"), usuario());
        // The server's clock, which the authorisation reminders count their hours by.
        m_cabecera.insert(QStringLiteral("FECHA_Y_HORA_CREACION"), FechaHoraServidor(m_trTrans));
        // The department text starts from the preselected requester; AplicarDefaultsCabecera turns
        // this name back into DEPARTAMENTO_ID when the header is posted.
        m_departamentoTexto =
            idDe(m_requisitantes, m_requisitante, QStringLiteral("DEPARTAMENTO")).asString();
        // Insert path: defaults are applied, the row is inserted and m_base is set to it.
        // Rereading then gives the values as stored, including any defaults set by the database.
        PostCabecera(true);
        LeerCabecera();
        if (m_lineas)
            m_lineas->Abrir(DoctoRqId);

        m_lblEstado.clear();
        // A new requisition may be saved, closed and converted from the start, but not modified,
        // since it is already being edited.
        m_habilitados[int(Boton::Guardar)] = true;
        m_habilitados[int(Boton::ToolButton1)] = true;
        m_habilitados[int(Boton::Cerrar)] = true;
        m_habilitados[int(Boton::Convertir)] = true;
        m_habilitados[int(Boton::Actualizar)] = false;
        // With series by department ("S"), the series choice is hidden because the folio comes
        // from the department; any other value shows it.
        m_activSerieDepto = preferencia(QStringLiteral("ActivSerieDepto"));
        m_serieVisible = m_activSerieDepto != kSi;
        m_folioVisible = false;
        if (m_datos)
            m_datos->Recrear(DoctoRqId, true);
        ModoDocumento = Modo::Nuevo;
    }

    // Computed after MostrarEstatus, which reopens editing when the stored status is empty.
    m_fechaEditable = !m_soloLectura;
    // The selections are restored from the header's ids. An id of zero, or one no longer in its
    // list, keeps the earlier selection (the user's own requester or the first row).
    const int requisitante = campo(QStringLiteral("REQUISITANTE_ID")).asInt();
    if (requisitante > 0) {
        const int i = indicePorId(m_requisitantes, QStringLiteral("REQUISITANTE_ID"), requisitante);
        if (i >= 0)
            m_requisitante = i;
    }
    const int prioridad = campo(QStringLiteral("PRIORIDAD_ID")).asInt();
    if (prioridad > 0) {
        const int i = indicePorId(m_prioridades, QStringLiteral("PRIORIDAD_ID"), prioridad);
        if (i >= 0)
            m_prioridad = i;
    }
    const int clasificacion = campo(QStringLiteral("CLASIF1_ENC_ID")).asInt();
    if (clasificacion > 0) {
        const int i =
            indicePorId(m_clasificaciones, QStringLiteral("CLASIF1_ENC_ID"), clasificacion);
        if (i >= 0)
            m_clasificacion = i;
    }
    // The related documents and the screen settings are read on every load; the department key and
    // the department names are read again too.
    MostrarDocumentosRelacionados();
    ConfigurarPantalla();
    m_departamentoEditable =
        permiso(QString::fromLatin1(permisos::kModificarDepartamentoRequisicion));
    m_departamentos = leer(QStringLiteral("SELECT DEPARTAMENTO_ID,NOMBRE FROM QZRQ_DEPARTAMENTOS"));
}

void Requisicion::LeerCabecera()
{
    // Replaces the whole working copy, so every edit not yet posted is lost.
    m_cabecera = DoctosRq(m_trTrans).LeerCabeceraRequisicion(DoctoRqId);
    // What this window shows is what it relies on when it writes the row again.
    m_base = m_cabecera;
}

void Requisicion::ConfigurarPantalla()
{
    // A1 and A2 say whether levels 1 and 2 are in use. reglas() builds its context from these two,
    // so they must be read before any rule is asked.
    m_a1 = preferencia(QStringLiteral("A1"));
    m_a2 = preferencia(QStringLiteral("A2"));
    if (m_lineas)
        m_lineas->ConfigurarPantalla();
}

void Requisicion::SoloLectura(bool activo)
{
    // Read-only also applies to the lines.
    m_soloLectura = activo;
    if (m_lineas)
        m_lineas->SoloLectura(activo);
    // Once taken away, the requester choice stays off for the rest of the run.
    if (!permiso(QString::fromLatin1(permisos::kCambiarRequisitanteRequisicion)))
        m_requisitanteHabilitado = false;
}

void Requisicion::MostrarEstatus()
{
    // An open (Normal) requisition enables its editing, closing and converting buttons, and any
    // other status disables them. For example, a closed one turns all of them off. An empty status
    // is treated as editable again and keeps Guardar on.
    const QString estatus = Estatus();
    m_lblEstado = documento::TextoEstatus(estatus);
    const bool abierta = estatus == documento::kNormal;
    const bool vacia = estatus.isEmpty();
    if (vacia)
        SoloLectura(false);
    for (Boton b : {Boton::Guardar, Boton::ToolButton1, Boton::CancelarMods, Boton::Actualizar,
                    Boton::Cerrar})
        m_habilitados[int(b)] = abierta;
    if (vacia)
        m_habilitados[int(Boton::Guardar)] = true;
    m_habilitados[int(Boton::Convertir)] = abierta;
    m_habilitados[int(Boton::CotizarParcial)] = abierta;
}

// ---------------------------------------------------------------- header edits

int Requisicion::departamentoDelRequisitante() const
{
    // The department of the selected requester, not the header's; the notifications are addressed
    // with it.
    return idDe(m_requisitantes, m_requisitante, QStringLiteral("DEPARTAMENTO_ID")).asInt();
}

int Requisicion::departamentoCabecera() const
{
    // The header's department, resolved by AplicarDefaultsCabecera from the department text; the
    // department series and consecutive are keyed by it.
    return campo(QStringLiteral("DEPARTAMENTO_ID")).asInt();
}

void Requisicion::setFecha(const QDate &fecha)
{
    // Ignored unless the date is editable; it reaches the row on the next PostCabecera.
    if (!m_soloLectura && m_fechaEditable)
        m_cabecera.insert(QStringLiteral("FECHA"), fecha);
}

void Requisicion::setDescripcion(const QString &descripcion)
{
    // Kept only after recortarCaracteres limits it to 200.
    if (!m_soloLectura)
        m_cabecera.insert(QStringLiteral("DESCRIPCION"), recortarCaracteres(descripcion, 200));
}

void Requisicion::setDepartamentoTexto(const QString &nombre)
{
    // Only a user holding the department key may type it. The name is matched to an id only when
    // the header is posted.
    if (!m_soloLectura && m_departamentoEditable)
        m_departamentoTexto = nombre;
}

// Leaving the requester choice writes the header at once: the requester's department name replaces
// the typed one and the header is posted. An index outside the list, or a read-only or disabled
// choice, changes nothing.
void Requisicion::SalirRequisitante(int indice)
{
    if (m_soloLectura || !m_requisitanteHabilitado || indice < 0 ||
        indice >= int(m_requisitantes.size()))
        return;
    m_requisitante = indice;
    m_departamentoTexto =
        m_requisitantes[size_t(indice)][QStringLiteral("DEPARTAMENTO")].asString();
    try {
        if (!Mostrar(PostCabecera()))
            return;
        // The department series preview is posted as a second write, after the requester's post
        // was allowed.
        if (ModoDocumento == Modo::Nuevo && m_activSerieDepto == kSi) {
            // A preview of the series; the real folio replaces it on the first save.
            m_cabecera.insert(QStringLiteral("FOLIO"),
                              FoliosDocumento(m_trTrans, documento::kRequisicion)
                                  .SerieDepto(departamentoCabecera()));
            PostCabecera();
        }
        // Rereads so m_cabecera and m_base hold the stored values.
        LeerCabecera();
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
    }
}

void Requisicion::setPrioridad(int indice)
{
    // elegirFila moves the selection index; the id reaches m_cabecera only in
    // AplicarDefaultsCabecera.
    if (!m_soloLectura)
        elegirFila(m_prioridad, m_prioridades, indice);
}

void Requisicion::setClasificacion(int indice)
{
    if (!m_soloLectura)
        elegirFila(m_clasificacion, m_clasificaciones, indice);
}

void Requisicion::setSerie(int indice)
{
    // Not guarded by read-only: the series matters only when AsignarFolioSerie forms a new
    // requisition's folio.
    elegirFila(m_serie, m_series, indice);
}

// Copies the current selections into the header and fills status, folio, date and type when they
// are empty, so every post carries complete values. Each PostCabecera starts with it.
void Requisicion::AplicarDefaultsCabecera()
{
    m_cabecera.insert(QStringLiteral("DOCTO_RQ_ID"), DoctoRqId);
    m_cabecera.insert(QStringLiteral("REQUISITANTE_ID"),
                      idDe(m_requisitantes, m_requisitante, QStringLiteral("REQUISITANTE_ID")));
    m_cabecera.insert(QStringLiteral("PRIORIDAD_ID"),
                      idDe(m_prioridades, m_prioridad, QStringLiteral("PRIORIDAD_ID")));
    m_cabecera.insert(QStringLiteral("CLASIF1_ENC_ID"),
                      idDe(m_clasificaciones, m_clasificacion, QStringLiteral("CLASIF1_ENC_ID")));

    // The department id is looked up by the exact name in the department text.
    Query depto(m_trTrans, QStringLiteral("SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                                          "WHERE A.NOMBRE = :NOMBRE "));
    depto.bind(QStringLiteral("NOMBRE"), m_departamentoTexto).execute();
    m_cabecera.insert(QStringLiteral("DEPARTAMENTO_ID"), depto.field(0).asInt());

    if (campo(QStringLiteral("ESTATUS")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("ESTATUS"), documento::kNormal);
    // An empty folio gets a temporary one; saving a new requisition replaces it with the real
    // folio.
    if (campo(QStringLiteral("FOLIO")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("FOLIO"), documento::NuevoFolioTemporal(m_trTrans));
    // A null date becomes today's date on the workstation.
    if (campo(QStringLiteral("FECHA")).isNull())
        m_cabecera.insert(QStringLiteral("FECHA"), QDate::currentDate());
    if (campo(QStringLiteral("TIPO_DOCTO")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("TIPO_DOCTO"), documento::kRequisicion);
}

// Writes m_cabecera. A new row is inserted whole; otherwise only the editable columns whose values
// differ from m_base are updated, and m_base absorbs them. For example, if only DESCRIPCION
// changed, cambios holds that one column.
ResultadoRegla Requisicion::PostCabecera(bool insertar)
{
    AplicarDefaultsCabecera();
    DoctosRq doctos(m_trTrans);
    if (insertar) {
        doctos.Insertar(m_cabecera);
        m_base = m_cabecera;
        return ResultadoRegla::Permitido();
    }
    // A row being modified may have been changed by another workstation since it was shown.
    if (ModoDocumento == Modo::Modificacion) {
        // The rights to modify are asked of the locked fresh row, and any watched change since
        // m_base refuses the post.
        const ResultadoRegla fresca = VerificarFila(
            [this](const EstadoRequisicion &e) { return reglas().DerechosDeModificacion(e); });
        if (!fresca)
            return fresca;
    }
    QMap<QString, Value> cambios;
    for (const QString &c : DoctosRq::kColumnasEditables)
        if (!DoctosRq::Iguales(campo(c), m_base.value(c)))
            cambios.insert(c, campo(c));
    doctos.ActualizarColumnas(DoctoRqId, cambios);
    // m_base follows the row as now written, so the next post and the next check compare against
    // what this window wrote.
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it)
        m_base.insert(it.key(), it.value());
    return ResultadoRegla::Permitido();
}

ResultadoRegla Requisicion::VerificarFila(const ReglaFila &regla)
{
    // Taken without waiting: another workstation's uncommitted change fails here with a lock
    // conflict, and the row stays ours until this transaction ends, unless it is refused: the
    // window stays open on the refusal, and holds nothing meanwhile.
    Savepoint relectura(m_trTrans, QStringLiteral("REQUISICION_VIGENTE"));
    // A missing row is refused with the modified message.
    const std::optional<Row> fresca = DoctosRq(m_trTrans).LeerConBloqueo(DoctoRqId);
    if (!fresca)
        return ResultadoRegla::Rechazo(kMensajeModificado);
    const ResultadoRegla r = ComprobarFila(*fresca, m_base, regla);
    if (r)
        relectura.release();
    return r;
}

// The check shared by VerificarFila and the conversion. The fresh row is first judged by the rule,
// then compared with base on the watched columns. A rule's own message wins; a silent refusal or a
// watched difference becomes kMensajeModificado. For example, a silent level refusal on a row that
// differs from base returns the modified message, while on an unchanged row it stays silent.
ResultadoRegla Requisicion::ComprobarFila(const Row &fresca, const QMap<QString, Value> &base,
                                          const ReglaFila &regla)
{
    const bool cambiada =
        !DoctosRq::Diferencias(fresca, base, DoctosRq::kColumnasVigiladas).isEmpty();
    if (regla) {
        const ResultadoRegla r = regla(EstadoRequisicion::De(fresca));
        // A refusal without a word is one the window never offers: met on the fresh row, it
        // means another workstation changed the row, and that is what the user is told.
        if (!r && r.mensaje.isEmpty() && cambiada)
            return ResultadoRegla::Rechazo(kMensajeModificado);
        if (!r)
            return r;
    }
    // Even with the rule passed, a change on a watched column refuses.
    if (cambiada)
        return ResultadoRegla::Rechazo(kMensajeModificado);
    return ResultadoRegla::Permitido();
}

// Shows a refusal's message when it has one and returns whether it was allowed; silent refusals
// show nothing.
bool Requisicion::Mostrar(const ResultadoRegla &resultado)
{
    if (!resultado && !resultado.mensaje.isEmpty())
        dialogs().information(resultado.mensaje);
    return resultado.ok;
}

// Builds the rules from the session and from A1 and A2 as last read. The permission callback
// captures this, so the rules must not outlive the window.
ReglasRequisicion Requisicion::reglas() const
{
    ReglasRequisicion::Contexto c;
    c.permiso = [this](const QString &clave) { return permiso(clave); };
    c.usuario = usuario();
    c.inicioCaptura = m_modulo.FechaIniCaptura;
    c.finCaptura = m_modulo.FechaFinCaptura;
    c.usaNivel1 = m_a1 == kSi;
    c.usaNivel2 = m_a2 == kSi;
    return ReglasRequisicion(c);
}

EstadoRequisicion Requisicion::estado() const
{
    // The window's copy, not the stored row; writes check the stored row again through
    // VerificarFila.
    return EstadoRequisicion::De(m_cabecera);
}

// ---------------------------------------------------------------- saving

bool Requisicion::GuardarRequisicion()
{
    // Clears the previous refusal's missing field and series offer.
    m_datoParticularFaltante.clear();
    m_serieCambiada.reset();
    // Lines and the capture period are checked before anything is written.
    if (!Mostrar(
            reglas().PuedeGuardar(m_lineas->Renglones(), campo(QStringLiteral("FECHA")).asDate())))
        return false;
    m_lineas->CancelarRenglonVacio();
    // The custom-field values are written before the save, in the requisition's transaction:
    // they are committed with it (a refused save keeps them for the next one; leaving rolls
    // them back). A value the server refuses refuses the save; the user was told why.
    if (m_datos && !m_datos->PublicarPendiente())
        return false;

    // Everything from the folio on is undone together when a later step refuses or fails:
    // no consecutive is spent and the document keeps its temporary folio.
    const QMap<QString, Value> antes = m_cabecera;
    // Copies kept to restore the window's header once the savepoint is undone.
    const QMap<QString, Value> baseAntes = m_base;
    bool guardado = false;
    try {
        // The save's steps say why they refuse as they go (a folio taken, a line changed
        // elsewhere): the user reads it once the savepoint was undone, with nothing of the save
        // (the series' row above all, which every requisition of the series needs) held.
        HeldMessages mensajes;
        Savepoint guardar(m_trTrans, QStringLiteral("GUARDAR"));
        // The member function is named through this because the savepoint variable is also called
        // guardar.
        guardado = this->guardar();
        if (guardado) {
            guardar.release();
            m_trTrans.commit();
        }
    } catch (const DbError &e) {
        // A database error counts as a refused save and is restored below like one.
        dialogs().error(mensajeServidor(e));
        guardado = false;
    }
    if (!guardado) {
        // The savepoint took back what this save wrote, so the row is again as before it.
        m_cabecera = antes;
        m_base = baseAntes;
        // With no series to offer the refusal is told now; a series to offer is left for the
        // caller to ask about (PreguntaSerieOfrecida), with nothing of the save held meanwhile.
        if (m_serieCambiada && !m_serieCambiada->ofrecida) {
            // exchange empties m_serieCambiada, so the refusal is told only once.
            const QString cambio = std::exchange(m_serieCambiada, {})->cambio;
            dialogs().information(cambio);
        }
        return false;
    }

    // Marks the document saved, so leaving no longer asks.
    DocumentoGuardado = true;
    return true;
}

// The question to put to the user after a save refused with a series on offer; it is empty
// otherwise.
QString Requisicion::PreguntaSerieOfrecida() const
{
    return m_serieCambiada && m_serieCambiada->ofrecida ? m_serieCambiada->pregunta() : QString();
}

// Consumes the pending offer, because exchange leaves none. With no offer it does nothing and
// returns true; otherwise it selects the offered series, and the save is not retried here.
bool Requisicion::ElegirSerieOfrecida()
{
    const std::optional<FolioDeSerie> cambio = std::exchange(m_serieCambiada, {});
    if (!cambio || !cambio->ofrecida)
        return true;
    try {
        elegirFila(m_serie, m_series,
                   FoliosDocumento(m_trTrans, documento::kRequisicion)
                       .ElegirSerie(m_series, *cambio->ofrecida));
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        return false;
    }
    return true;
}

// The steps of a save, all under GuardarRequisicion's savepoint. A new requisition first takes its
// folio and increments its consecutive. Then come the modification stamps, the required custom
// fields, the header post and the pending lines. Any false return undoes all of them.
bool Requisicion::guardar()
{
    if (ModoDocumento == Modo::Nuevo) {
        if (m_activSerieDepto == kSi) {
            // Defaults come first so DEPARTAMENTO_ID is resolved before the department's series is
            // looked up.
            AplicarDefaultsCabecera();
            if (FoliosDocumento(m_trTrans, documento::kRequisicion)
                    .SerieDepto(departamentoCabecera())
                    .isEmpty()) {
                dialogs().information(
                    QStringLiteral("No ha configurado la serie en el departamento, "
                                   "debe indicarlos antes de continuar."));
                return false;
            }
            if (!AsignarFolioDepto())
                return false;
            // The consecutive is increased only after the folio was assigned and posted; a later
            // refusal undoes both with the savepoint.
            FoliosDocumento(m_trTrans, documento::kRequisicion)
                .IncrementarConsecDepto(departamentoCabecera());
        } else {
            int folioId = 0;
            // folioId receives the series row to increment; a refused series returns before it is
            // used.
            if (!AsignarFolioSerie(&folioId))
                return false;
            FoliosDocumento(m_trTrans, documento::kRequisicion).IncrementarConsecutivo(folioId);
        }
    }
    if (ModoDocumento == Modo::Modificacion) {
        // The modification is stamped with the workstation's clock, while creation used the
        // server's.
        m_cabecera.insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario());
        m_cabecera.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), QDateTime::currentDateTime());
    }

    // The custom-field values were posted before the save: the check sees what the user typed.
    if (const auto falta = catalogos::DatosParticulares::RequeridoFaltante(
            m_trTrans, DoctoRqId, documento::kRequisicion)) {
        m_datoParticularFaltante = falta->campo;
        dialogs().information(falta->mensaje);
        return false;
    }

    // A new requisition's header was already posted by AsignarFolio; this post writes only what
    // changed since.
    if ((ModoDocumento == Modo::Nuevo || ModoDocumento == Modo::Modificacion) &&
        !Mostrar(PostCabecera()))
        return false;
    // The lines' answer is the save's answer.
    return m_lineas->PublicarPendientes();
}

// The department's folio; the candidate is empty when series and consecutive do not fit nine
// characters.
bool Requisicion::AsignarFolioDepto()
{
    FoliosDocumento folios(m_trTrans, documento::kRequisicion);
    return AsignarFolio(folios, folios.FolioDepto(departamentoCabecera()),
                        QStringLiteral("No es posible formar un folio de nueve caracteres con la "
                                       "serie y el consecutivo del departamento."));
}

bool Requisicion::AsignarFolioSerie(int *folioId)
{
    // The selected series row gives both the folio row id and the series text.
    const SerieDocumento elegida{idDe(m_series, m_serie, QStringLiteral("FOLIO_ID")).asInt(),
                                 idDe(m_series, m_serie, QStringLiteral("SERIE")).asString()};
    FoliosDocumento folios(m_trTrans, documento::kRequisicion);
    FolioDeSerie folio;
    if (!elegida.serie.trimmed().isEmpty())
        folio = folios.FolioSerie(elegida);
    // A non-empty change means the series cannot be used as chosen. It is kept for
    // GuardarRequisicion to tell or offer, and the save stops.
    if (!folio.cambio.isEmpty()) {
        m_serieCambiada = folio;
        return false;
    }
    *folioId = folio.folioId;
    return AsignarFolio(folios, folio.folio,
                        QStringLiteral("No es posible formar un folio de nueve caracteres con la "
                                       "serie y el consecutivo elegidos."));
}

// Refuses an empty or already used candidate with its own message; otherwise stores it as the
// folio and posts the header.
bool Requisicion::AsignarFolio(FoliosDocumento &folios, const QString &candidato,
                               const QString &sinFolio)
{
    // A series and number that do not fit in nine characters give no folio: never store an
    // empty one.
    if (candidato.isEmpty()) {
        dialogs().error(sinFolio);
        return false;
    }
    if (!folios.FolioDisponible(candidato)) {
        dialogs().error(folios.MensajeFolioRepetido(candidato));
        return false;
    }
    m_cabecera.insert(QStringLiteral("FOLIO"), candidato);
    return Mostrar(PostCabecera());
}

// Posts the header and lines and commits without the save's folio steps; the conversion uses it
// after its dialog was accepted.
bool Requisicion::ConfirmarRequisicion()
{
    if ((ModoDocumento == Modo::Nuevo || ModoDocumento == Modo::Modificacion) &&
        !Mostrar(PostCabecera()))
        return false;
    if (m_lineas && !m_lineas->PublicarPendientes())
        return false;
    m_trTrans.commit();
    DocumentoGuardado = true;
    return true;
}

// ---------------------------------------------------------------- leaving

bool Requisicion::FormCloseQuery()
{
    // Only an unsaved new document asks, and answering no keeps the window open. Otherwise pending
    // lines and custom fields are discarded and the transaction is rolled back, which undoes a new
    // requisition's header insert when no save committed it.
    if (!DocumentoGuardado &&
        !dialogs().question(QStringLiteral("¿Desea ignorar el nuevo documento?")))
        return false;
    if (m_lineas) {
        m_lineas->CancelarPendientes();
        m_lineas->Cerrar();
    }
    if (m_datos)
        m_datos->Descartar();
    if (m_trTrans.active())
        m_trTrans.rollback();
    return true;
}

void Requisicion::FormClose()
{
    // Re-enables the module's automatic close, discards pending lines and rolls back before
    // telling AlCerrar.
    m_modulo.HabilitarCierreAut(true);
    if (m_lineas) {
        m_lineas->CancelarPendientes();
        m_lineas->Cerrar();
    }
    if (m_trTrans.active())
        m_trTrans.rollback();
    // AlCerrar receives the id even for a new requisition that was never saved.
    if (AlCerrar)
        AlCerrar(DoctoRqId);
}

void Requisicion::CancelarCambios()
{
    if (m_lineas)
        m_lineas->CancelarPendientes();
    if (m_datos)
        m_datos->Descartar();
    if (m_trTrans.active())
        m_trTrans.rollback();
    // Nothing of a new requisition is left to discard.
    DocumentoGuardado = true;
}

// ---------------------------------------------------------------- modify, date

bool Requisicion::Actualizar()
{
    // Allowed only from viewing with its button enabled. The rules check the window's copy here,
    // and the locked fresh row again when the header is posted.
    if (!habilitado(Boton::Actualizar) || ModoDocumento != Modo::Consulta)
        return false;
    if (!Mostrar(reglas().PuedeModificar(estado())))
        return false;
    m_habilitados[int(Boton::Actualizar)] = false;
    m_habilitados[int(Boton::Cerrar)] = false;
    SoloLectura(false);
    // The date becomes editable now; EntrarFecha asks for the date key when the field is entered.
    m_fechaEditable = true;
    if (m_datos)
        m_datos->Recrear(DoctoRqId, true);
    ModoDocumento = Modo::Modificacion;
    return true;
}

bool Requisicion::EntrarFecha()
{
    // Without the date key the field is locked and the user is told.
    if (m_soloLectura)
        return false;
    if (permiso(QString::fromLatin1(permisos::kEditarFechaRequisicion))) {
        m_fechaEditable = true;
        return true;
    }
    m_fechaEditable = false;
    dialogs().information(QStringLiteral("Necesita tener permisos para modificar la fecha."));
    return false;
}

// ---------------------------------------------------------------- authorisation levels

bool Requisicion::nivelHabilitado(int nivel) const
{
    // Rules on the window's copy; the window uses the answer for the level boxes.
    return reglas().NivelHabilitado(nivel, estado());
}

void Requisicion::ClicNivel(int nivel)
{
    // A click is a press and then, if the press lets it go on, a release that writes or requests
    // the level.
    if (PresionarNivel(nivel))
        SoltarNivel(nivel);
}

bool Requisicion::PresionarNivel(int nivel)
{
    // Reset on each press; SoltarNivel and EnviarSolicitud read it.
    TieneDerechoNivel = false;
    const ReglasRequisicion r = reglas();
    if (r.NivelBloqueado(nivel, estado())) {
        dialogs().information(QStringLiteral("No es posible desautorizar una requisición."));
        return false;
    }
    // Level 2's box is disabled while level 1 is not set: a press on it is none.
    if (r.FaltaNivelAnterior(nivel, estado()))
        return false;
    // With the key the press goes on to write.
    if (r.TieneDerechoNivel(nivel)) {
        TieneDerechoNivel = true;
        return true;
    }
    // Without the key and without mail authorisation the press ends here. With mail authorisation
    // it goes on, and the level is requested by mail.
    if (AutorizacionPorCorreo == kNo) {
        dialogs().information(nivel == 1
                                  ? QStringLiteral("Necesita tener permisos para autorizar esta "
                                                   "requisición a nivel 1.")
                                  : QStringLiteral("Necesita tener permisos para autorizar esta "
                                                   "requisición a nivel 2."));
        return false;
    }
    return true;
}

bool Requisicion::ExigirGuardado()
{
    // The Actualizar button is enabled by MostrarEstatus for an open stored requisition and turned
    // off for a new one and during modification, so it stands for a saved, viewed document.
    if (!habilitado(Boton::Actualizar)) {
        dialogs().information(QStringLiteral("Antes de continuar, guarde el documento."));
        return false;
    }
    return true;
}

// One checked write, committed at once. It starts the transaction if needed, rechecks the locked
// row with the rule under a savepoint, runs escribir and commits. A refusal or database error
// rolls back the whole transaction, so the window's uncommitted edits go too.
bool Requisicion::EscribirDirecto(
    const QString &savepoint, const std::function<ResultadoRegla(const EstadoRequisicion &)> &regla,
    const std::function<void(DoctosRq &)> &escribir)
{
    try {
        m_trTrans.ensureStarted();
        Savepoint paso(m_trTrans, savepoint);
        const ResultadoRegla fresca = VerificarFila(regla);
        if (!fresca) {
            // The savepoint is undone before the transaction, then the reason is shown.
            paso.rollback();
            m_trTrans.rollback();
            Mostrar(fresca);
            return false;
        }
        DoctosRq doctos(m_trTrans);
        escribir(doctos);
        paso.release();
        m_trTrans.commit();
        return true;
    } catch (const DbError &e) {
        if (m_trTrans.active())
            m_trTrans.rollback();
        dialogs().error(mensajeServidor(e));
        return false;
    }
}

// Writes or requests a level after a press. It refuses for any status other than Normal, for an
// unsaved document and for level 2 out of order. A set level is removed only by a user with the
// key. An unset one is written when mail authorisation is off or the user holds the key; otherwise
// it is left to a mail request.
void Requisicion::SoltarNivel(int nivel)
{
    if (Estatus() != documento::kNormal) {
        dialogs().information(
            QStringLiteral("No es posible autorizar un documento cancelado o cerrado. "));
        return;
    }
    if (!ExigirGuardado())
        return;
    // Before any write or request by mail: level 2 out of order is no click at all, whoever
    // calls (the window's box is disabled).
    if (reglas().FaltaNivelAnterior(nivel, estado()))
        return;

    // The key names the preferences read for the notification and the request left pending.
    const QString clave = nivel == 1 ? QStringLiteral("nR1") : QStringLiteral("nR2");
    // The level rules and the key are asked again of the row as it is now. Only a user with
    // the key writes a level, whatever the press found.
    const bool conDerecho = TieneDerechoNivel;
    const auto regla = [this, nivel](const EstadoRequisicion &e) {
        const ReglasRequisicion r = reglas();
        ResultadoRegla resultado = r.PuedeCambiarNivel(nivel, e);
        if (resultado && !r.TieneDerechoNivel(nivel))
            resultado = ResultadoRegla::Rechazo(
                nivel == 1 ? QStringLiteral("Necesita tener permisos para autorizar esta "
                                            "requisición a nivel 1.")
                           : QStringLiteral("Necesita tener permisos para autorizar esta "
                                            "requisición a nivel 2."));
        return resultado;
    };
    // Setting a level stamps the workstation time and the session user; removing it clears both to
    // null values.
    const auto poner = [this, nivel](bool autorizado) {
        return [this, nivel, autorizado](DoctosRq &doctos) {
            doctos.PonerNivelRequisicion(DoctoRqId, nivel, autorizado,
                                         autorizado ? Value(QDateTime::currentDateTime()) : Value(),
                                         autorizado ? Value(usuario()) : Value());
        };
    };

    // A set level is removed; without the key nothing is written and no message is shown.
    if (Nivel(nivel)) {
        if (conDerecho && EscribirDirecto(QStringLiteral("AUTORIZAR"), regla, poner(false)))
            CargarRequisicion();
        return;
    }

    bool escrito = true;
    // With mail authorisation off, the write is tried and the fresh row's rule decides. With it on
    // and no key, the open transaction is committed, keeping edits already posted, and no level is
    // written.
    if (AutorizacionPorCorreo == kNo || conDerecho)
        escrito = EscribirDirecto(QStringLiteral("AUTORIZAR"), regla, poner(true));
    else if (m_trTrans.active())
        m_trTrans.commit();
    // Reloaded whether or not the write went through.
    CargarRequisicion();
    if (!escrito)
        return;

    // The notification is shown at once when mail authorisation is off or the user lacks the key.
    // Under mail authorisation with the key, it waits for EnviarSolicitud.
    if (AutorizacionPorCorreo == kNo || !TieneDerechoNivel) {
        MostrarNotificacion(clave);
    } else {
        NotificacionPendiente = clave;
        m_enviarSolicitudVisible = true;
    }
}

void Requisicion::MostrarNotificacion(const QString &clave)
{
    // Goes on only when the preference named by the key is "S", the one named by "e" plus the key
    // is set, and a handler is attached. For nR1, the preferences nR1 and enR1 are read and the
    // event is A1.
    if (preferencia(clave) != kSi || preferencia(QStringLiteral("e") + clave).isEmpty() ||
        !AbrirNotificacion)
        return;
    SolicitudNotificacion s;
    s.DoctoId = DoctoRqId;
    s.DepartamentoId = departamentoDelRequisitante();
    s.NivelAut = s.TipoEvento =
        clave == QLatin1String("nR1") ? QStringLiteral("A1") : QStringLiteral("A2");
    s.TipoDocumento = QStringLiteral("Requisición");
    // The creation time is sent as text.
    s.HoraCreacion = campo(QStringLiteral("FECHA_Y_HORA_CREACION")).asString();
    AbrirNotificacion(s);
    // The list is read again after the handler returns.
    AbrirNotificaciones();
}

void Requisicion::EnviarSolicitud()
{
    // Sends the pending notification only under mail authorisation with the key found by the last
    // press. In every case the pending state is cleared and the control hidden.
    if (AutorizacionPorCorreo == kSi && TieneDerechoNivel)
        MostrarNotificacion(NotificacionPendiente);
    NotificacionPendiente.clear();
    TieneDerechoNivel = false;
    m_enviarSolicitudVisible = false;
}

void Requisicion::EnviarNotificacion()
{
    // A general notification (NOTI_RQ); the question comes before the check that the document was
    // saved.
    if (!dialogs().question(QStringLiteral("¿Desea enviar la notificación?")))
        return;
    if (ModoDocumento == Modo::Nuevo) {
        dialogs().information(QStringLiteral("Es necesario guardar el documento."));
        return;
    }
    if (!AbrirNotificacion)
        return;
    SolicitudNotificacion s;
    s.DoctoId = DoctoRqId;
    s.DepartamentoId = departamentoDelRequisitante();
    s.TipoEvento = QStringLiteral("NOTI_RQ");
    s.TipoDocumento = QStringLiteral("Requisición");
    s.HoraCreacion = campo(QStringLiteral("FECHA_Y_HORA_CREACION")).asString();
    AbrirNotificacion(s);
    AbrirNotificaciones();
}

// ---------------------------------------------------------------- close, cancel, convert

void Requisicion::CerrarRequisicion()
{
    // Rules on the window's copy first, then the question; EscribirEstatus checks the fresh row
    // again. Closing is allowed only while viewing.
    if (!Mostrar(reglas().PuedeCerrar(estado())))
        return;
    if (ModoDocumento != Modo::Consulta ||
        !dialogs().question(QStringLiteral("¿Desea cerrar permanentemente esta requisición?")))
        return;
    if (EscribirEstatus(documento::kCerrado))
        CargarRequisicion();
}

void Requisicion::CancelarRequisicion()
{
    if (!permiso(QString::fromLatin1(permisos::kCancelarRequisicion))) {
        // Without the cancel key, the rules are asked only to show their refusal; no live
        // quotations are counted for it.
        Mostrar(reglas().PuedeCancelar(estado(), 0));
        return;
    }
    if (ModoDocumento != Modo::Consulta ||
        !dialogs().question(QStringLiteral("¿Desea cancelar esta requisición?")))
        return;
    if (EscribirEstatus(documento::kCancelado))
        CargarRequisicion();
}

bool Requisicion::EscribirEstatus(const QString &estatus)
{
    // The live quotations are counted inside the transaction when the rule runs on the fresh row.
    // Any status other than cancelled is checked as a close.
    const auto regla = [this, estatus](const EstadoRequisicion &e) {
        if (estatus == documento::kCancelado)
            return reglas().PuedeCancelar(e, DoctosRq(m_trTrans).CotizacionesVivas(DoctoRqId));
        return reglas().PuedeCerrar(e);
    };
    // Closing and cancelling share the savepoint name CANCELAR.
    return EscribirDirecto(QStringLiteral("CANCELAR"), regla, [this, estatus](DoctosRq &doctos) {
        doctos.PonerEstatus(DoctoRqId, estatus);
    });
}

// Turns a stored requisition into a request for quotation through m_conversion. Preferences and
// rules are checked first, then an optional close is asked. The dialog rechecks the locked row,
// the requisition is committed and the request created, and the requisition is closed only if that
// was asked and the request was created.
bool Requisicion::ConvertirACotizacion(bool parcial)
{
    if (ModoDocumento == Modo::Nuevo || ModoDocumento == Modo::Modificacion) {
        dialogs().information(QStringLiteral("Es necesario guardar el documento."));
        return false;
    }
    // An unset OC3 counts as "N"; any other value means with control, which passes no partial or
    // total choice ("P" or "T").
    QString oc3 = preferencia(QStringLiteral("OC3"));
    if (oc3.isEmpty())
        oc3 = kNo;
    // An unset TIPO_FOLIO preference stops the conversion.
    if (!PreferenciasModulo(m_trTrans).Leer(QStringLiteral("TIPO_FOLIO"))) {
        dialogs().information(QStringLiteral(
            "Para generar un documento de solicitud de cotización es necesario\rconfigurar si se "
            "utilizará folio manual ó automático para ordenes de compra."));
        return false;
    }
    const bool conControl = oc3 != kNo;
    if (!Mostrar(reglas().PuedeCotizarse(estado())))
        return false;
    // Closing is only asked for; without the close key the conversion goes on without closing.
    CerrarAlConvertir = false;
    if (dialogs().question(QStringLiteral("¿Desea cerrar documento de requisición? "))) {
        if (permiso(QString::fromLatin1(permisos::kCerrarRequisicion)))
            CerrarAlConvertir = true;
        else
            dialogs().information(
                QStringLiteral("Necesita tener permisos para cerrar una requisición.\r"
                               "No es posible cerrar el documento de requisición."));
    }
    if (!m_conversion)
        return false;
    // What this window showed may be stale: the conversion asks the header as stored, locked
    // in the new request's transaction, before it writes anything. The rules first (their own
    // message), then whether another workstation changed what this window relied on.
    const QMap<QString, Value> base = m_base;
    const VerificacionRequisicion verificar = [this, base](const Row &fresca) -> QString {
        const ResultadoRegla r = ComprobarFila(fresca, base, [this](const EstadoRequisicion &e) {
            if (const ResultadoRegla cotizable = reglas().PuedeCotizarse(e); !cotizable)
                return cotizable;
            // Beyond the rules, a status other than Normal on the fresh row is reported as
            // modified.
            if (e.estatus != documento::kNormal)
                return ResultadoRegla::Rechazo(kMensajeModificado);
            return ResultadoRegla::Permitido();
        });
        // An empty answer lets the conversion go on: a refusal always says why.
        if (!r)
            return r.mensaje.isEmpty() ? kMensajeModificado : r.mensaje;
        return {};
    };
    int proveedorId = 0;
    // The dialog runs the check and fills proveedorId; a false answer leaves the requisition
    // untouched.
    if (!m_conversion->MostrarDialogo(
            conControl,
            conControl ? QString() : (parcial ? QStringLiteral("P") : QStringLiteral("T")),
            campo(QStringLiteral("DOCTO_RQ_ID")).asInt(), verificar, &proveedorId))
        return false;
    try {
        // The requisition's own pending edits are committed before the request is created; a
        // refusal or error discards the prepared conversion.
        if (!ConfirmarRequisicion()) {
            m_conversion->Descartar();
            return false;
        }
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e));
        m_conversion->Descartar();
        return false;
    }
    CargarRequisicion();
    // Set to "S" only when the request was created.
    CotizacionGuardada = kNo;
    if (m_conversion->CrearCotizacion(conControl, DoctoRqId, proveedorId))
        CotizacionGuardada = kSi;
    // Closed only if the request was created; the requisition is reloaded either way.
    if (CerrarAlConvertir) {
        if (CotizacionGuardada == kSi)
            EscribirEstatus(documento::kCerrado);
        CargarRequisicion();
    }
    return true;
}

// ---------------------------------------------------------------- lists

void Requisicion::MostrarDocumentosRelacionados()
{
    // Requests for quotation made from this requisition, found through the links whose source is
    // this id. The documents list holds the inventory documents and purchase orders linked to this
    // requisition's folio. Its CANCELADO column reads SI, NO or NORMAL for inventory documents, SI
    // or NO for orders, and null when the linked document is not found.
    m_cotizaciones =
        leer(QStringLiteral(
                 "SELECT 'Solicitud de cotización' AS DOCUMENTO,B.DOCTO_RQ_ID,B.FOLIO,B.FECHA "
                 "FROM QZRQ_DOCTOS_RQ_LIGAS A "
                 "INNER JOIN QZRQ_DOCTOS_RQ B ON(B.DOCTO_RQ_ID = A.DOCTO_RQ_DEST_ID) "
                 "WHERE DOCTO_RQ_FTE_ID =:DOCTO_RQ_FTE_ID"),
             QStringLiteral("DOCTO_RQ_FTE_ID"), campo(QStringLiteral("DOCTO_RQ_ID")));
    // Inventory documents by folio and concept; purchase orders by folio among the orders. A
    // host document that no longer exists shows nothing but its link.
    m_documentos = leer(
        QStringLiteral(
            "SELECT B.DOCTO_REQ_LIGA_ID, "
            "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN I.FOLIO ELSE O.FOLIO END AS FOLIO, "
            "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN CAST(I.FECHA AS DATE) ELSE O.FECHA END AS FECHA, "
            "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN CI.NOMBRE "
            "     WHEN O.DOCTO_CM_ID IS NULL THEN NULL "
            "     ELSE 'Orden de compra' END AS DOCUMENTO, "
            "CASE WHEN B.FOLIO_OCM_DEST IS NULL THEN "
            "       CASE WHEN I.DOCTO_IN_ID IS NULL THEN NULL "
            "            WHEN UPPER(I.CANCELADO) = 'S' THEN 'SI' "
            "            WHEN I.CANCELADO IS NULL OR TRIM(I.CANCELADO) = '' "
            "                 OR UPPER(I.CANCELADO) = 'N' THEN 'NO' "
            "            ELSE 'NORMAL' END "
            "     WHEN O.DOCTO_CM_ID IS NULL THEN NULL "
            "     ELSE CASE WHEN UPPER(O.ESTATUS) = 'C' THEN 'SI' ELSE 'NO' END "
            "END AS CANCELADO "
            "FROM QZRQ_DOCTOS_RQ A "
            "INNER JOIN QZRQ_DOCTOS_REQ_LIGAS B ON (B.FOLIO_REQ_FTE = A.FOLIO) "
            "LEFT JOIN DOCTOS_IN I ON (B.FOLIO_OCM_DEST IS NULL "
            "     AND I.FOLIO = B.FOLIO_IN_DEST AND I.CONCEPTO_IN_ID = B.CONCEPTO_IN_DEST) "
            "LEFT JOIN CONCEPTOS_IN CI ON (CI.CONCEPTO_IN_ID = I.CONCEPTO_IN_ID) "
            "LEFT JOIN DOCTOS_CM O ON (B.FOLIO_OCM_DEST IS NOT NULL "
            "     AND O.FOLIO = B.FOLIO_OCM_DEST AND O.TIPO_DOCTO = 'O') "
            "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID "
            "ORDER BY B.DOCTO_REQ_LIGA_ID"),
        QStringLiteral("DOCTO_RQ_ID"), DoctoRqId);
}

QString Requisicion::TituloCotizaciones() const
{
    // Counts the requests for quotation only; for example, three rows give "3 documentos".
    return QString::number(m_cotizaciones.size()) + QStringLiteral(" documentos");
}

void Requisicion::AbrirNotificaciones()
{
    // The notifications of this requisition, read in the window's transaction.
    m_notificaciones = notificaciones::NotificacionesRq(m_trTrans).DelDocumento(DoctoRqId);
}

void Requisicion::VerNotificacion(int indice)
{
    // An index outside the list is ignored. The message goes to MostrarMensaje when one is
    // attached, otherwise to a dialog.
    if (indice < 0 || indice >= int(m_notificaciones.size()))
        return;
    const QString mensaje = m_notificaciones[size_t(indice)][QStringLiteral("MENSAJE")].asString();
    if (MostrarMensaje)
        MostrarMensaje(mensaje);
    else
        dialogs().information(mensaje);
}

// ---------------------------------------------------------------- printing

void Requisicion::Imprimir(const QString &modo)
{
    // Printing saves first; a refused save prints nothing.
    if (GuardarRequisicion())
        ImprimirGuardada(modo);
}

void Requisicion::ImprimirGuardada(const QString &modo)
{
    // Reloads the stored header, which also restarts the transaction, before the id and folio are
    // read for the report.
    CargarRequisicion();
    if (!m_runner) {
        dialogs().information(kMensajeImpresora);
        return;
    }
    ReportCall call;
    call.folder = ReportCall::Folder::Reports;
    call.onError = ReportCall::OnError::PrinterMessage;
    // The report receives the id as DOCTORQID and the stored folio.
    call.variables = {{QStringLiteral("DOCTORQID"), campo(QStringLiteral("DOCTO_RQ_ID"))}};
    call.folio = campo(QStringLiteral("FOLIO")).asString();
    m_runner->ImprimirReporte(QStringLiteral("Requisicion"), modo, call);
}

// ---------------------------------------------------------------- opening from the list

bool Requisicion::PermitirAbrir(Modulo &modulo)
{
    // Checked through the module before any window exists.
    if (modulo.TienePermiso(QString::fromLatin1(permisos::kAbrirRequisicion)) > 0)
        return true;
    dialogs().information(QStringLiteral(
        "Necesita tener permisos para abrir/visualizar un documento de requisición."));
    return false;
}

bool Requisicion::PermitirNueva(Modulo &modulo)
{
    // Any ActivSerieDepto value other than "N" skips the series check. With "N", the requisition
    // series are validated in a read-only transaction, and MostrarAvisoSeries's answer decides.
    if (modulo.TienePermiso(QString::fromLatin1(permisos::kNuevaRequisicion)) <= 0) {
        dialogs().information(QStringLiteral(
            "Necesita tener permisos para generar un nuevo documento de requisición."));
        return false;
    }
    if (modulo.LeerPreferencia(QStringLiteral("ActivSerieDepto")) != kNo)
        return true;
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    return documento::MostrarAvisoSeries(
        documento::ValidarSeriesFolios(tr, documento::kRequisicion));
}

} // namespace rq
