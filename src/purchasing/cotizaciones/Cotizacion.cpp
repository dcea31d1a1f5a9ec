/*
 * Drives a quotation request window. It loads the lookup lists and the stored header into one
 * window transaction, holds the header twice (the working copy and the copy as last read), and
 * hands the lines, the budget authorisation and the supplier prices to three grid objects. Header
 * edits are written at once under a savepoint and read back. A save assigns the folio, posts the
 * header and the grids under one savepoint, commits, and then starts a new transaction and
 * reloads. Modify, close and cancel first re-read the stored row under lock and refuse if a
 * watched column changed since it was read. FormShow must run first; FormClose or Salir roll back
 * whatever was not committed.
 */
#include "purchasing/cotizaciones/Cotizacion.h"

#include "common/errores/MensajeError.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/FoliosModulo.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "platform/dialogs/HeldMessages.h"

#include "common/host/ProveedoresHost.h"
#include "common/host/ServiciosHost.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "purchasing/documentos/Documento.h"
#include "purchasing/documentos/ListasDocumento.h"
#include "purchasing/documentos/PiezasDocumento.h"
#include "shell/catalogos/DatosParticulares.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/cotizaciones/CuentasLinea.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/documentos/DoctosRqDet.h"
#include "common/modulo/Modulo.h"
#include "budget/motor/MotorPresupuesto.h"

#include <utility>

namespace rq::cotizaciones {

using documento::elegirFila;
using documento::idDe;
using documento::indicePorId;
using documento::primeraFila;

namespace {

// The "S"/"N" flags used in the header's level columns and in the preferences read here.
const QString kSi = QStringLiteral("S");
const QString kNo = QStringLiteral("N");

// What the window relied on when it read the header: when any of these changed in the stored
// row, another workstation got there first.
const QStringList kColumnasVigilancia{
    QStringLiteral("ESTATUS"), QStringLiteral("NIVEL_AUT_COT"), QStringLiteral("NIVEL_AUT_COT2"),
    QStringLiteral("USUARIO_ULT_MODIF"), QStringLiteral("FECHA_HORA_ULT_MODIF")};

// Turns a database error into a failure whose text is the server's message.
ResultadoReglaCotizacion desdeError(const DbError &e)
{
    return ResultadoReglaCotizacion::Falla(mensajeServidor(e));
}

// The stored row under lock, judged against what the caller read. Passed, the row stays
// locked until the transaction ends; refused, it is let go at once: the window's transaction
// stays open while its user reads why.
ResultadoReglaCotizacion FilaVigenteCotizacion(Transaction &tr, int doctoRqId, const Campos &leida,
                                               const QStringList &vigiladas, bool exigirAbierta)
{
    // The savepoint frames only the locking re-read. An early return leaves it unreleased, and
    // that is what lets go of the row on a refusal.
    Savepoint relectura(tr, QStringLiteral("COTIZACION_VIGENTE"));
    // No stored row (empty optional) counts as a change made by someone else.
    const std::optional<Campos> fila = DoctosRq(tr).Bloquear(doctoRqId);
    // Only the watched columns are compared. For example, another workstation that set
    // NIVEL_AUT_COT from "N" to "S" makes the difference list non-empty, and the caller is
    // refused.
    if (!fila || !DoctosRq::Diferencias(*fila, leida, vigiladas).isEmpty())
        return ResultadoReglaCotizacion::Rechazo(kMensajeModificado);
    // When the row must be open, a closed or cancelled status gets the same "modified" refusal as
    // a changed column.
    if (exigirAbierta && fila->value(QStringLiteral("ESTATUS")).asString() != documento::kNormal)
        return ResultadoReglaCotizacion::Rechazo(kMensajeModificado);
    // Released, the lock taken by Bloquear stays with the transaction until it commits or rolls
    // back.
    relectura.release();
    return ResultadoReglaCotizacion::Bien();
}

} // namespace

// Both transactions are on the module's database. The three grids are built on this window but
// hold no request until CargarCotizacion opens them.
Cotizacion::Cotizacion(Modulo &modulo)
    : m_modulo(modulo)
    , m_trTrans(modulo.IBDatabase1)
    , m_trTrans2(modulo.IBDatabase1)
    , m_lineas(std::make_unique<DetalleCotizacion>(*this))
    , m_presupuesto(std::make_unique<ControlPresupuestal>(*this))
    , m_precios(std::make_unique<PreciosProveedores>(*this))
{}

Cotizacion::~Cotizacion() = default;

QString Cotizacion::usuario() const
{
    // Upper case, because it is compared with the creator column in upper case and with "SYSDBA".
    return m_modulo.usuarioNombre().toUpper();
}

bool Cotizacion::TienePermiso(const QString &clave) const
{
    // The module answers with a number; any value above zero counts as holding the key.
    return m_modulo.TienePermiso(clave) > 0;
}

bool Cotizacion::permiso(const QString &clave)
{
    return TienePermiso(clave);
}

QString Cotizacion::preferencia(const QString &nombre)
{
    // Read through the window transaction, so the value matches what that transaction sees.
    return rq::LeerPreferencia(m_trTrans, nombre);
}

std::vector<Row> Cotizacion::leer(const QString &sql)
{
    // Runs a fixed statement and returns every row; a DbError goes to the caller.
    Query q(m_trTrans, sql);
    q.execute();
    return q.fetchAll();
}

bool Cotizacion::fechaEnCaptura(const QDate &fecha) const
{
    // Inclusive at both ends: a date equal to the first or the last day of the capture period
    // passes.
    return m_modulo.FechaIniCaptura <= fecha && fecha <= m_modulo.FechaFinCaptura;
}

// ---------------------------------------------------------------- opening and loading

void Cotizacion::FormShow()
{
    // Both flags describe this showing only, so they start false every time.
    RequisicionAgregada = false;
    DocumentoGuardado = false;
    m_tabPrecios = permiso(QString::fromLatin1(permisos::kVerCotizacionTresProveedores));
    // The budget tab needs the budget module enabled and the viewing key; either one missing hides
    // it.
    m_tabPresupuesto =
        m_modulo.HabPresupuestos && permiso(QString::fromLatin1(permisos::kVerControlPresupuestal));
    // The request is loaded before the variation settings are read, and on the same transaction.
    CargarCotizacion();

    // The variation test is off when the host does not say how: a host without these settings
    // (or with a percentage that is not a number) simply does not ask, as its own windows do.
    try {
        Query rechazar(
            m_trTrans,
            QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'RECHAZAR_VAR_COSTO'"));
        rechazar.execute();
        m_rechazarVarCosto = rechazar.field(0).asString();
        rechazar.close();
        Query pctje(m_trTrans,
                    QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'PCTJE_VAR_COSTO'"));
        pctje.execute();
        // An unparsable percentage is thrown as a DbError, so the one catch below handles it. For
        // example, "abc" turns the whole test off, not only the percentage.
        if (!Decimal::tryParse(pctje.field(0).asString().trimmed(), &m_pctjeVarCosto))
            throw DbError(QStringLiteral("PCTJE_VAR_COSTO"));
    } catch (const DbError &) {
        // Rejection and percentage are reset together, so a readable rejection flag with a bad
        // percentage still ends in "N" and 0.
        m_rechazarVarCosto = kNo;
        m_pctjeVarCosto = Decimal(0);
    }

    // Automatic closing stays off while the window is open; FormClose turns it back on.
    m_modulo.HabilitarCierreAut(false);
    IncImpuesto = preferencia(QStringLiteral("INC_IMPUESTO"));
    // A missing or empty "nR3" preference is stored as "N", so later code never sees an empty
    // value.
    AutorizacionPorCorreo =
        PreferenciasModulo(m_trTrans).Leer(QStringLiteral("nR3")).value_or(QString());
    if (AutorizacionPorCorreo.isEmpty())
        AutorizacionPorCorreo = kNo;
}

void Cotizacion::CargarListas()
{
    // Only requisitioners of active departments are listed. A stored requisitioner outside the
    // list cannot be positioned and keeps the default index.
    m_requisitantes = leer(QStringLiteral(
        "SELECT A.REQUISITANTE_ID,A.DEPARTAMENTO_ID,A.NOMBRE FROM QZRQ_REQUISITANTES A "
        "INNER JOIN QZRQ_DEPARTAMENTOS B ON ( A.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID ) "
        "WHERE B.ACTIVO = 'S' ORDER BY NOMBRE"));
    PreferenciasModulo preferencias(m_trTrans);
    m_descripcionDefault = preferencias.Leer(QStringLiteral("DESC_SC")).value_or(QString());
    // COSTO_COMPRA defaults to "U" when the preference is missing.
    m_fuenteCosto = FuenteCostoDe(
        preferencias.Leer(QStringLiteral("COSTO_COMPRA")).value_or(QStringLiteral("U")));
    m_series = FoliosModulo(m_trTrans).SeriesDe(documento::kCotizacion);
    m_condPago = leer(QStringLiteral("SELECT COND_PAGO_ID,NOMBRE FROM CONDICIONES_PAGO_CP "
                                     "WHERE OCULTO <> 'S' ORDER BY NOMBRE"));
    m_almacenes = leer(QStringLiteral("SELECT ALMACEN_ID,NOMBRE FROM ALMACENES "
                                      "WHERE OCULTO <> 'S' ORDER BY ES_PPAL DESC,NOMBRE"));
    m_monedas = leer(QStringLiteral("SELECT MONEDA_ID,NOMBRE FROM MONEDAS"));
    m_prioridades =
        leer(QStringLiteral("SELECT PRIORIDAD_ID, NOMBRE FROM QZRQ_PRIORIDADES ORDER BY NOMBRE"));
    m_clasificaciones = leer(QStringLiteral("SELECT CLASIF1_ENC_ID, NOMBRE FROM QZRQ_CLASIF1_ENC "
                                            "WHERE ACTIVO = 'S' ORDER BY NOMBRE"));
    // Every lookup starts on its first row; posicionarListas later moves them to a stored
    // request's values.
    m_requisitante = primeraFila(m_requisitantes);
    m_serie = primeraFila(m_series);
    m_condPago_i = primeraFila(m_condPago);
    m_almacen = primeraFila(m_almacenes);
    m_prioridad = primeraFila(m_prioridades);
    m_clasificacion = primeraFila(m_clasificaciones);
    // "S" means each line carries its own supplier. This shows the supplier column and stops the
    // header's suppliers from being copied to the lines.
    m_provDetalle = preferencia(QStringLiteral("PROV_DETALLE")) == kSi;
}

void Cotizacion::posicionarListas()
{
    // Moves a lookup index to the header's id. An id of 0, or one the list does not contain,
    // leaves the index where it was.
    const auto posicionar = [this](const std::vector<Row> &filas, const char *columna,
                                   int *indice) {
        const int id = campo(QString::fromLatin1(columna)).asInt();
        const int i = indicePorId(filas, QString::fromLatin1(columna), id);
        if (id > 0 && i >= 0)
            *indice = i;
    };
    posicionar(m_requisitantes, "REQUISITANTE_ID", &m_requisitante);
    posicionar(m_condPago, "COND_PAGO_ID", &m_condPago_i);
    posicionar(m_almacenes, "ALMACEN_ID", &m_almacen);
    posicionar(m_prioridades, "PRIORIDAD_ID", &m_prioridad);
    posicionar(m_clasificaciones, "CLASIF1_ENC_ID", &m_clasificacion);
    // The currency is kept by name. AplicarDefaultsCabecera turns the name back into an id and an
    // exchange rate.
    m_monedaTexto = campo(QStringLiteral("MONEDA")).asString();
}

void Cotizacion::CargarCotizacion()
{
    // Each load reads committed data, unless the caller's uncommitted request is in trTrans.
    if (!DesdeRequisicion) {
        // Anything uncommitted from the previous load or edit is discarded, so the new load reads
        // committed data.
        if (m_trTrans.active())
            m_trTrans.rollback();
        m_trTrans.start();
    }
    // Also covers the requisition case, where the caller's transaction is kept and only started if
    // it is not active.
    m_trTrans.ensureStarted();
    // A supplier currency remembered for the previous document must not reach this one.
    m_monedaRecordada = 0;
    CargarListas();

    // A stored request opens read-only; MostrarEstatus or "Modificar" (Actualizar) decides whether
    // it becomes editable.
    if (DoctoRqId != 0) {
        SoloLectura(true);
        // Sets the baseline copy that later diffs and the stale-row checks compare against.
        LeerCabecera();
        m_lineas->Abrir(DoctoRqId);
        m_presupuesto->Abrir(DoctoRqId);
        m_precios->Abrir(DoctoRqId);
        // Runs after the header is read, because it positions from the header's ids.
        posicionarListas();
        if (m_datos)
            m_datos->Recrear(DoctoRqId, false);
        if (m_archivos)
            m_archivos->Abrir(DoctoRqId, false);
        MostrarEstatus();
        m_folioVisible = true;
        m_serieVisible = false;
        ModoDocumento = Modo::Existente;
    } else {
        SoloLectura(false);
        // A new request gets its id first, and its header row is inserted uncommitted in trTrans
        // further down. Leaving without saving rolls that row back with everything else.
        DoctoRqId = NuevoDoctoId(m_trTrans);
        m_cabecera.clear();
        m_leida.clear();
        m_cabecera.insert(QStringLiteral("DESCRIPCION"), m_descripcionDefault);
        int requisitanteId = 0;
        // SYSDBA gets the first requisitioner by name. Any other user gets the one whose stored
        // user matches theirs in upper case.
        if (usuario() == QLatin1String("SYSDBA")) {
            const std::vector<Row> r = leer(
                QStringLiteral("SELECT REQUISITANTE_ID FROM QZRQ_REQUISITANTES ORDER BY NOMBRE "));
            requisitanteId = r.empty() ? 0 : r.front()[QStringLiteral("REQUISITANTE_ID")].asInt();
        } else {
            Query propio(m_trTrans,
                         QStringLiteral("SELECT A.REQUISITANTE_ID FROM QZRQ_REQUISITANTES A "
                                        "WHERE UPPER(A.USUARIO) = :USUARIO "));
            propio.bind(QStringLiteral("USUARIO"), usuario()).execute();
            requisitanteId = propio.field(0).asInt();
        }
        const int i =
            indicePorId(m_requisitantes, QStringLiteral("REQUISITANTE_ID"), requisitanteId);
        // Stays -1 when no id above zero was found, or when that requisitioner is not in the
        // active-department list.
        m_requisitante = requisitanteId > 0 ? i : -1;
        if (m_requisitante >= 0) {
            m_cabecera.insert(QStringLiteral("REQUISITANTE_ID"), requisitanteId);
            // The department follows the requisitioner, found by the list entry's name.
            m_cabecera.insert(QStringLiteral("DEPARTAMENTO_ID"), DepartamentoRequisitante());
        }
        // The default currency is the first one flagged ES_PREDET = 'S'; without one, no currency
        // is set.
        const std::vector<Row> moneda = leer(
            QStringLiteral("SELECT FIRST 1 A.MONEDA_ID FROM MONEDAS A WHERE A.ES_PREDET = 'S' "));
        if (!moneda.empty()) {
            const int monedaId = moneda.front()[QStringLiteral("MONEDA_ID")].asInt();
            m_cabecera.insert(QStringLiteral("MONEDA_ID"), monedaId);
            const int m = indicePorId(m_monedas, QStringLiteral("MONEDA_ID"), monedaId);
            m_monedaTexto = idDe(m_monedas, m, QStringLiteral("NOMBRE")).asString();
        }
        // All five authorisation levels of a new request start at "N".
        for (const char *nivel :
             {"NIVEL_AUT1", "NIVEL_AUT2", "NIVEL_AUT3", "NIVEL_AUT_COT", "NIVEL_AUT_COT2"})
            m_cabecera.insert(QString::fromLatin1(nivel), kNo);
        m_cabecera.insert(QStringLiteral("USUARIO_CREADOR"), usuario());
        m_cabecera.insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario());
        // Server time, so the creation and modification stamps do not depend on the workstation's
        // clock.
        const QDateTime ahora = FechaHoraServidor(m_trTrans);
        m_cabecera.insert(QStringLiteral("FECHA_Y_HORA_CREACION"), ahora);
        m_cabecera.insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
        m_cabecera.insert(QStringLiteral("FECHA"), ahora.date());
        // A typed request is delivered on its date until the user says otherwise: its purchase
        // orders take this date, and a host order without one is incomplete.
        m_cabecera.insert(QStringLiteral("FECHA_ENTREGA"), ahora.date());
        // Applies the defaults (status, temporary folio, list ids) and inserts the row. Reading it
        // back makes the header mirror what was stored.
        PostCabecera(true);
        LeerCabecera();
        m_lineas->Abrir(DoctoRqId);
        m_presupuesto->Abrir(DoctoRqId);
        m_precios->Abrir(DoctoRqId);
        m_lblEstado = QStringLiteral("Normal");
        // A new request can be saved, sent or closed, but not "modified".
        m_habilitados[int(Boton::Guardar)] = true;
        m_habilitados[int(Boton::ToolButton1)] = true;
        m_habilitados[int(Boton::Cerrar)] = true;
        m_habilitados[int(Boton::Actualizar)] = false;
        m_activSerieDepto = preferencia(QStringLiteral("ActivSerieDepto"));
        // With series by department the folio comes from the requisitioner's department, so the
        // series picker is hidden.
        m_serieVisible = m_activSerieDepto != kSi;
        m_folioVisible = false;
        ModoDocumento = Modo::Nuevo;
        if (m_datos)
            m_datos->Recrear(DoctoRqId, true);
        if (m_archivos)
            m_archivos->Abrir(DoctoRqId, true);
    }

    // A request just built from requisitions is always editable, whatever its status, and starts
    // on the first series again.
    if (DesdeRequisicion) {
        m_habilitados[int(Boton::Actualizar)] = false;
        SoloLectura(false);
        if (m_datos)
            m_datos->Recrear(DoctoRqId, true);
        if (m_archivos)
            m_archivos->Abrir(DoctoRqId, true);
        m_activSerieDepto = preferencia(QStringLiteral("ActivSerieDepto"));
        m_serieVisible = m_activSerieDepto != kSi;
        m_serie = primeraFila(m_series);
        m_folioVisible = false;
    }
    // The date can be edited exactly when the window can be edited; EntrarFecha may still take
    // that away for a user without the key.
    m_fechaEditable = !m_soloLectura;
    ConfigurarPantalla();
}

void Cotizacion::LeerCabecera()
{
    // A missing row leaves an empty header. The baseline copy is set to the same values, so
    // nothing counts as changed.
    std::optional<Campos> fila = DoctosRq(m_trTrans).LeerCabeceraCotizacion(DoctoRqId);
    m_cabecera = fila.value_or(Campos());
    m_leida = m_cabecera;
}

void Cotizacion::ConfigurarPantalla()
{
    const auto valor = [this](const char *nombre) {
        return preferencia(QString::fromLatin1(nombre));
    };
    Pantalla p;
    // CL1 and CL2 are on only when set to "S", while A1 to A5 are on unless set to "N". An empty
    // A4 therefore shows line authorisation but without the double click.
    p.clasificacionCabecera = valor("CL1") == kSi;
    p.columnaClasificacion = valor("CL2") == kSi;
    p.nivelesRequisicion = valor("A1") != kNo;
    p.nivel2Requisicion = valor("A2") != kNo;
    p.nivelCot1 = valor("A3") != kNo;
    p.nivelCot2 = valor("A5") != kNo;
    if (p.nivelCot1)
        p.UltimoNivelCot = QStringLiteral("Cot");
    // When both quotation levels are on, "Cot2" overrides "Cot" as the last level.
    if (p.nivelCot2)
        p.UltimoNivelCot = QStringLiteral("Cot2");
    p.nivelesCotizacion = p.nivelCot1 || p.nivelCot2;
    const QString a4 = valor("A4");
    p.autorizacionRenglon = a4 != kNo;
    p.dobleClicAutorizacion = a4 == kSi;
    p.proveedorPorLinea = m_provDetalle;
    m_pantalla = p;
}

std::vector<bool> Cotizacion::ColumnasVisibles() const
{
    // Every column is visible except the three that follow the screen settings.
    std::vector<bool> v(DetalleCotizacion::kColumnas, true);
    v[DetalleCotizacion::colAutorizado] = m_pantalla.autorizacionRenglon;
    v[DetalleCotizacion::colProveedor] = m_pantalla.proveedorPorLinea;
    v[DetalleCotizacion::colClasificacion] = m_pantalla.columnaClasificacion;
    return v;
}

void Cotizacion::SoloLectura(bool activo)
{
    // Besides the flag, the line grid's editability and the other two grids' rights follow the new
    // state.
    m_soloLectura = activo;
    m_lineas->setEditable(!activo);
    m_presupuesto->SeguirVentana();
    m_precios->SeguirVentana();
    m_folioOcmVisible = preferencia(QStringLiteral("TIPO_FOLIO")) != QLatin1String("A");
    // This only clears the requisitioner flag; nothing here sets it back to true.
    if (!permiso(QString::fromLatin1(permisos::kCambiarRequisitanteCotizacion)))
        m_requisitanteHabilitado = false;
}

void Cotizacion::MostrarEstatus()
{
    const QString estatus = Estatus();
    // An open request says so too, with the word the document lists use.
    m_lblEstado = estatus == documento::kNormal ? QStringLiteral("Normal")
                                                : documento::TextoEstatus(estatus);
    bool habilitar = false;
    // Closed or cancelled requests are read-only with every button off. An open request is
    // read-only unless it comes from a requisition, and its buttons are on. Any other status is
    // editable with the buttons off.
    if (estatus == documento::kCancelado || estatus == documento::kCerrado) {
        SoloLectura(true);
    } else if (estatus == documento::kNormal) {
        SoloLectura(!DesdeRequisicion);
        habilitar = true;
    } else {
        SoloLectura(false);
    }
    for (Boton b : {Boton::Guardar, Boton::ToolButton1, Boton::Actualizar, Boton::Cerrar})
        m_habilitados[int(b)] = habilitar;
    // No status at all (no stored row) still allows saving.
    if (estatus.isEmpty())
        m_habilitados[int(Boton::Guardar)] = true;
}

// ---------------------------------------------------------------- header

int Cotizacion::DepartamentoRequisitante()
{
    // The department is found by the requisitioner's name, not by its id.
    Query q(m_trTrans, QStringLiteral("SELECT A.DEPARTAMENTO_ID FROM QZRQ_REQUISITANTES A "
                                      "WHERE A.NOMBRE = :NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"),
           idDe(m_requisitantes, m_requisitante, QStringLiteral("NOMBRE")))
        .execute();
    return q.field(0).asInt();
}

bool Cotizacion::setFecha(const QDate &fecha)
{
    // The key is tested on the change itself too: a date that reached the header some other
    // way than through the picker's entry check is still refused without it.
    if (m_soloLectura || !m_fechaEditable || !fecha.isValid() ||
        !permiso(QString::fromLatin1(permisos::kEditarFechaCotizacion)))
        return false;
    // Only kept in memory; it is written with the next header post.
    m_cabecera.insert(QStringLiteral("FECHA"), fecha);
    return true;
}

ResultadoReglaCotizacion Cotizacion::setFechaEntrega(const QDate &fecha)
{
    // A read-only window refuses with no text to show.
    if (m_soloLectura)
        return ResultadoReglaCotizacion::Rechazo(QString());
    // The purchase orders copy it: a typing slip must not reach them.
    if (!fechaCapturable(fecha))
        return ResultadoReglaCotizacion::Rechazo(
            mensajeFechaNoValida(QStringLiteral("La fecha de entrega")),
            QStringLiteral("dbFechaEntrega"));
    m_cabecera.insert(QStringLiteral("FECHA_ENTREGA"), fecha);
    return ResultadoReglaCotizacion::Bien();
}

void Cotizacion::setDescripcion(const QString &texto)
{
    // The description is cut to 200 characters before it is kept.
    if (!m_soloLectura)
        m_cabecera.insert(QStringLiteral("DESCRIPCION"), recortarCaracteres(texto, 200));
}

void Cotizacion::setAlmacen(int i)
{
    // Only the index changes; AplicarDefaultsCabecera copies its id into the header at the next
    // post.
    if (!m_soloLectura)
        elegirFila(m_almacen, m_almacenes, i);
}

void Cotizacion::setCondPago(int i)
{
    if (!m_soloLectura)
        elegirFila(m_condPago_i, m_condPago, i);
}

void Cotizacion::setPrioridad(int i)
{
    if (!m_soloLectura)
        elegirFila(m_prioridad, m_prioridades, i);
}

void Cotizacion::setClasificacion(int i)
{
    if (!m_soloLectura)
        elegirFila(m_clasificacion, m_clasificaciones, i);
}

void Cotizacion::setSerie(int i)
{
    // Allowed even when read-only: the series only matters at the first save.
    elegirFila(m_serie, m_series, i);
}

ResultadoReglaCotizacion Cotizacion::SalirMoneda(const QString &nombre)
{
    if (m_soloLectura)
        return ResultadoReglaCotizacion::Bien();
    // The name is resolved to an id and an exchange rate while GuardarCabecera posts the header.
    m_monedaTexto = nombre;
    return GuardarCabecera();
}

ResultadoReglaCotizacion Cotizacion::SalirRequisitante(int indice)
{
    // An index outside the list or a disabled picker changes nothing and reports success.
    if (m_soloLectura || !m_requisitanteHabilitado || indice < 0 ||
        indice >= int(m_requisitantes.size()))
        return ResultadoReglaCotizacion::Bien();
    // The requisitioner is fixed once a typed request was saved, except for one coming from a
    // requisition.
    if (ModoDocumento != Modo::Nuevo && !DesdeRequisicion)
        return ResultadoReglaCotizacion::Bien();
    m_requisitante = indice;
    try {
        m_cabecera.insert(QStringLiteral("DEPARTAMENTO_ID"), DepartamentoRequisitante());
        m_cabecera.insert(QStringLiteral("REQUISITANTE_ID"),
                          idDe(m_requisitantes, indice, QStringLiteral("REQUISITANTE_ID")));
        if (m_activSerieDepto == kSi) {
            // A preview of the series; the real folio replaces it on the first save.
            m_cabecera.insert(QStringLiteral("FOLIO"),
                              FoliosDocumento(m_trTrans, documento::kCotizacion)
                                  .SerieDepto(campo(QStringLiteral("DEPARTAMENTO_ID")).asInt()));
        }
        // Written and read back, so the list positions follow what was stored.
        PostCabecera();
        LeerCabecera();
    } catch (const DbError &e) {
        return desdeError(e);
    }
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::EntrarFecha()
{
    // Once refused the picker stays read-only until the next load or "Modificar": entering it
    // again says nothing more.
    if (m_soloLectura || !m_fechaEditable)
        return ResultadoReglaCotizacion::Bien();
    if (permiso(QString::fromLatin1(permisos::kEditarFechaCotizacion))) {
        m_fechaEditable = true;
        return ResultadoReglaCotizacion::Bien();
    }
    // The refusal sends focus to the requisitioner picker.
    m_fechaEditable = false;
    return ResultadoReglaCotizacion::Rechazo(
        QStringLiteral("Necesita tener permisos para modificar la fecha."),
        QStringLiteral("dblcRequisitante"));
}

ResultadoReglaCotizacion Cotizacion::dbClaveProvExit(const QString &clave, const QString &nombre)
{
    if (m_soloLectura)
        return ResultadoReglaCotizacion::Bien();
    try {
        // An empty key with a name falls back to the search by name. With both empty, the supplier
        // is removed from the header.
        if (clave.trimmed().isEmpty()) {
            if (!nombre.trimmed().isEmpty())
                return dbNombreProvExit(nombre);
            m_cabecera.insert(QStringLiteral("PROVEEDOR_ID"), Value());
            m_cabecera.insert(QStringLiteral("CLAVE_PROV"), Value());
            return GuardarCabecera();
        }
        ProveedoresHost proveedores(m_trTrans);
        const int proveedorId = proveedores.IdPorClave(clave);
        // An unknown key refuses and sends focus back to the key field with the F4 hint.
        if (proveedorId <= 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para buscar al proveedor por medio de la "
                               "clave oprima la tecla F4."),
                QStringLiteral("dbClaveProv"));
        const ProveedorHost datos = proveedores.DatosPorId(proveedorId);
        const int monedaId = datos.monedaId;
        const int condPagoId = datos.condPagoId;
        m_cabecera.insert(QStringLiteral("PROVEEDOR_ID"), proveedorId);
        m_cabecera.insert(QStringLiteral("CLAVE_PROV"), clave);
        // The supplier's currency is only remembered here; AplicarDefaultsCabecera applies it when
        // the header is saved.
        if (monedaId > 0)
            m_monedaRecordada = monedaId;
        // The payment condition follows the supplier only when the supplier changes. Leaving the
        // field again with the same supplier keeps a condition the user picked.
        if (proveedorId != m_proveedorRecordado && condPagoId != 0) {
            const int i = indicePorId(m_condPago, QStringLiteral("COND_PAGO_ID"), condPagoId);
            if (i >= 0)
                m_condPago_i = i;
        }
        // Stored for the comparison above the next time the field is left.
        m_proveedorRecordado = proveedorId;
        return GuardarCabecera();
    } catch (const DbError &e) {
        return desdeError(e);
    }
}

ResultadoReglaCotizacion Cotizacion::dbNombreProvExit(const QString &nombre)
{
    if (m_soloLectura)
        return ResultadoReglaCotizacion::Bien();
    try {
        if (nombre.trimmed().isEmpty()) {
            m_cabecera.insert(QStringLiteral("PROVEEDOR_ID"), Value());
            m_cabecera.insert(QStringLiteral("CLAVE_PROV"), Value());
            return GuardarCabecera();
        }
        ProveedoresHost proveedores(m_trTrans);
        // The name decides the supplier; the key stored beside it is the host's main key for that
        // id.
        const ProveedorHost datos = proveedores.DatosPorNombre(nombre);
        const int proveedorId = datos.id;
        const int monedaId = datos.monedaId;
        const int condPagoId = datos.condPagoId;
        if (proveedorId <= 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para buscar al proveedor por medio del "
                               "nombre oprima la tecla F4."),
                QStringLiteral("dbNombreProv"));
        m_cabecera.insert(QStringLiteral("PROVEEDOR_ID"), proveedorId);
        // The key as the host gives it: null for a supplier without one.
        m_cabecera.insert(QStringLiteral("CLAVE_PROV"), proveedores.ClavePrincipal(proveedorId));
        if (monedaId > 0)
            m_monedaRecordada = monedaId;
        // Same rule as for the key: the supplier's payment condition is taken only when the
        // supplier differs from the last one set.
        if (proveedorId != m_proveedorRecordado && condPagoId != 0) {
            const int i = indicePorId(m_condPago, QStringLiteral("COND_PAGO_ID"), condPagoId);
            if (i >= 0)
                m_condPago_i = i;
        }
        m_proveedorRecordado = proveedorId;
        return GuardarCabecera();
    } catch (const DbError &e) {
        return desdeError(e);
    }
}

ResultadoReglaCotizacion Cotizacion::PonerProveedorPrecios(int n, const Value &id,
                                                           const Value &clave)
{
    // Only suppliers 1 to 3 exist. Number 1 uses the bare column names; for example, 2 writes
    // PROVEEDOR_ID2 and CLAVE_PROV2.
    if (m_soloLectura || n < 1 || n > 3)
        return ResultadoReglaCotizacion::Bien();
    const QString sufijo = n == 1 ? QString() : QString::number(n);
    m_cabecera.insert(QStringLiteral("PROVEEDOR_ID") + sufijo, id);
    m_cabecera.insert(QStringLiteral("CLAVE_PROV") + sufijo, clave);
    return GuardarCabecera();
}

ResultadoReglaCotizacion Cotizacion::MonedaDeProveedorLinea(int monedaId)
{
    if (m_soloLectura || monedaId <= 0)
        return ResultadoReglaCotizacion::Bien();
    // A line supplier's currency becomes the header's at this save; an id of 0 or below is
    // ignored.
    m_monedaRecordada = monedaId;
    return GuardarCabecera();
}

void Cotizacion::AplicarDefaultsCabecera()
{
    // An empty status becomes open, so a new row is never stored without one.
    if (campo(QStringLiteral("ESTATUS")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("ESTATUS"), documento::kNormal);
    m_cabecera.insert(QStringLiteral("DOCTO_RQ_ID"), DoctoRqId);
    // The lookups' current entries become the header's ids; the user's picks reach the row only
    // here.
    m_cabecera.insert(QStringLiteral("ALMACEN_ID"),
                      idDe(m_almacenes, m_almacen, QStringLiteral("ALMACEN_ID")));
    m_cabecera.insert(QStringLiteral("COND_PAGO_ID"),
                      idDe(m_condPago, m_condPago_i, QStringLiteral("COND_PAGO_ID")));
    m_cabecera.insert(QStringLiteral("PRIORIDAD_ID"),
                      idDe(m_prioridades, m_prioridad, QStringLiteral("PRIORIDAD_ID")));
    m_cabecera.insert(QStringLiteral("CLASIF1_ENC_ID"),
                      idDe(m_clasificaciones, m_clasificacion, QStringLiteral("CLASIF1_ENC_ID")));
    // A request without a folio gets a temporary one; the real one replaces it on the first save.
    if (campo(QStringLiteral("FOLIO")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("FOLIO"), documento::NuevoFolioTemporal(m_trTrans));
    if (campo(QStringLiteral("FECHA")).isNull())
        m_cabecera.insert(QStringLiteral("FECHA"), FechaHoraServidor(m_trTrans).date());
    if (campo(QStringLiteral("TIPO_DOCTO")).asString().isEmpty())
        m_cabecera.insert(QStringLiteral("TIPO_DOCTO"), documento::kCotizacion);
    // Without per-line suppliers, the header's three suppliers are copied onto the request's
    // lines.
    if (!m_provDetalle)
        DoctosRqDet(m_trTrans).CopiarProveedor(DoctoRqId, campo(QStringLiteral("PROVEEDOR_ID")),
                                               campo(QStringLiteral("PROVEEDOR_ID2")).asInt(),
                                               campo(QStringLiteral("PROVEEDOR_ID3")).asInt());

    // A remembered currency is used once and then cleared. Its id is turned into a name, and the
    // name lookup below gives the id back. For example, currency 2 yields its name, then MONEDA_ID
    // 2 and that currency's rate on the header's date.
    if (m_monedaRecordada > 0) {
        Query nombre(
            m_trTrans,
            QStringLiteral("SELECT A.NOMBRE FROM MONEDAS A WHERE A.MONEDA_ID = :MONEDA_ID"));
        nombre.bind(QStringLiteral("MONEDA_ID"), m_monedaRecordada).execute();
        m_monedaTexto = nombre.field(0).asString();
        m_monedaRecordada = 0;
    }
    // With no currency name, MONEDA_ID and TIPO_CAMBIO keep whatever the header had.
    if (m_monedaTexto.isEmpty())
        return;
    Query moneda(m_trTrans,
                 QStringLiteral("SELECT A.MONEDA_ID FROM MONEDAS A WHERE A.NOMBRE = :NOMBRE"));
    moneda.bind(QStringLiteral("NOMBRE"), m_monedaTexto).execute();
    const Value monedaId = moneda.field(0);
    moneda.close();
    m_cabecera.insert(QStringLiteral("MONEDA_ID"), monedaId);
    // The rate is taken for the header's date, so changing the date and saving can change the
    // rate.
    Query cambio(m_trTrans,
                 QStringLiteral("SELECT TIPO_CAMBIO FROM GET_TIPO_CAMBIO_S(:MONEDA_ID, :FECHA)"));
    cambio.bind(QStringLiteral("MONEDA_ID"), monedaId)
        .bind(QStringLiteral("FECHA"), campo(QStringLiteral("FECHA")).asDate())
        .execute();
    m_cabecera.insert(QStringLiteral("TIPO_CAMBIO"), cambio.field(0));
}

void Cotizacion::PostCabecera(bool insertar)
{
    AplicarDefaultsCabecera();
    DoctosRq tabla(m_trTrans);
    // An insert writes the cotización columns and makes the written header the new baseline.
    if (insertar) {
        tabla.Insertar(m_cabecera, DoctosRq::kColumnasCotizacion);
        m_leida = m_cabecera;
        return;
    }
    // Only what the window changed: a stale copy of the other columns never goes back.
    Campos cambios;
    // Only editable columns whose value differs from the baseline are sent. For example, a changed
    // description alone updates that one column.
    for (const QString &c : DoctosRq::kColumnasEditablesCotizacion) {
        if (m_cabecera.contains(c) && !DoctosRq::Iguales(m_cabecera.value(c), m_leida.value(c)))
            cambios.insert(c, m_cabecera.value(c));
    }
    tabla.ActualizarColumnas(DoctoRqId, cambios, DoctosRq::kColumnasEditablesCotizacion);
    // The baseline takes the sent values, so an immediate second post sends nothing.
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it)
        m_leida.insert(it.key(), it.value());
}

ResultadoReglaCotizacion Cotizacion::GuardarCabecera()
{
    if (m_soloLectura)
        return ResultadoReglaCotizacion::Bien();
    try {
        // A failed update rolls back to this savepoint and leaves the rest of trTrans as it was.
        Savepoint sp(m_trTrans, QStringLiteral("CABECERA"));
        PostCabecera();
        sp.release();
        // Read back and repositioned, so the window shows what the server stored.
        LeerCabecera();
        posicionarListas();
    } catch (const DbError &e) {
        return desdeError(e);
    }
    return ResultadoReglaCotizacion::Bien();
}

// ---------------------------------------------------------------- saving

ResultadoReglaCotizacion Cotizacion::VerificarFilaVigente(bool exigirAbierta)
{
    // Passes the baseline and the watched columns. If it passes, the row stays locked in trTrans
    // until commit or rollback.
    return FilaVigenteCotizacion(m_trTrans, DoctoRqId, m_leida, kColumnasVigilancia,
                                 exigirAbierta);
}

ResultadoReglaCotizacion Cotizacion::GuardarCotizacion()
{
    // A series change offered by an earlier failed save is forgotten until this save offers one
    // again.
    m_serieCambiada.reset();
    // Copies of both headers, restored on any refusal or error so a retry starts from what the
    // user had typed.
    const Campos antes = m_cabecera;
    const Campos leidaAntes = m_leida;
    try {
        // A request with no lines cannot be saved.
        if (m_lineas->Renglones() == 0)
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("Para continuar necesita ingresar los artículos "
                               "que tendrá la solicitud de cotización."));
        const QDate fecha = campo(QStringLiteral("FECHA")).asDate();
        // The date must fall inside the module's capture period; the message names both ends and
        // sends focus to the date field.
        if (!fechaEnCaptura(fecha))
            return ResultadoReglaCotizacion::Rechazo(
                QStringLiteral("La fecha está incorrecta.\rDebe ser una fecha del "
                               "período de captura.\rPeríodo: ") +
                    formats::date(m_modulo.FechaIniCaptura) + QStringLiteral(" al ") +
                    formats::date(m_modulo.FechaFinCaptura) + u'.',
                QStringLiteral("dbFecha"));
        // A delivery date that reached the header some other way than through its picker.
        const Value entrega = campo(QStringLiteral("FECHA_ENTREGA"));
        if (!entrega.isNull() && !fechaCapturable(entrega.asDate()))
            return ResultadoReglaCotizacion::Rechazo(
                mensajeFechaNoValida(QStringLiteral("La fecha de entrega")),
                QStringLiteral("dbFechaEntrega"));
        // An empty row left at the end of the line grid is dropped, not saved.
        m_lineas->DescartarRenglonVacio();
        // The custom-field values are written before the save, like a posted line: in the
        // request's transaction they are committed with the request (a refused save keeps them
        // for the next one; leaving rolls them back). A value the server refuses refuses the
        // save.
        if (m_datos && !m_datos->PublicarPendiente())
            return ResultadoReglaCotizacion::Rechazo(QString()); // the frame told the user why
        // The line being typed is posted here, as leaving its row posts it: its post may ask
        // (a price far from the last purchase), and a question waits on its user, which it
        // must never do while the save below holds the row its folio comes from (the series'
        // or the department's), which every other request of that series needs.
        if (!m_lineas->post())
            return ResultadoReglaCotizacion::Rechazo(
                QString()); // the line's own check told the user why

        // Everything from the folio on is undone together when a later step refuses or fails:
        // no consecutive is spent and the request keeps its temporary folio.
        ResultadoReglaCotizacion r;
        {
            // The grids' posts say why they refuse from inside the save: the user reads it
            // once the savepoint was undone, with nothing of the save (the series' row above
            // all, which every request of the series needs) held meanwhile.
            HeldMessages mensajes;
            // The folio, consecutive and every post below are undone together unless all of them
            // pass.
            Savepoint guardar(m_trTrans, QStringLiteral("GUARDAR"));
            r = this->guardar();
            if (r.ok) {
                guardar.release();
                // Committing ends trTrans, so a new transaction is started once the save is
                // reported.
                m_trTrans.commit();
            }
        }
        if (!r.ok) {
            // The savepoint was undone, so both in-memory copies go back to match the database.
            m_cabecera = antes;
            m_leida = leidaAntes;
            return r;
        }
    } catch (const DbError &e) {
        m_cabecera = antes;
        m_leida = leidaAntes;
        return desdeError(e);
    }
    // Set and announced only after the commit.
    DocumentoGuardado = true;
    if (AlGuardar)
        AlGuardar();
    // From here on, loads roll back and start fresh instead of keeping the caller's transaction.
    DesdeRequisicion = false;
    // The commit ended the transaction; every reload below needs a new one.
    m_trTrans.start();
    LeerCabecera();
    m_lineas->Abrir(DoctoRqId);
    m_presupuesto->Abrir(DoctoRqId);
    m_precios->Abrir(DoctoRqId);
    if (m_archivos)
        m_archivos->Abrir(DoctoRqId, !m_soloLectura);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::guardar()
{
    // The folio is assigned only for a new request or one from a requisition; a stored request
    // keeps its folio.
    if (ModoDocumento == Modo::Nuevo || DesdeRequisicion) {
        FoliosDocumento folios(m_trTrans, documento::kCotizacion);
        if (m_activSerieDepto == kSi) {
            AplicarDefaultsCabecera();
            const int depto = DepartamentoRequisitante();
            // A department without a configured series refuses before any folio is formed.
            if (folios.SerieDepto(depto).isEmpty())
                return ResultadoReglaCotizacion::Rechazo(
                    QStringLiteral("No ha configurado la serie en el departamento, "
                                   "debe indicarlos antes de continuar."));
            const ResultadoReglaCotizacion r =
                AsignarFolio(folios.FolioDepto(depto),
                             QStringLiteral("No es posible formar un folio de nueve "
                                            "caracteres con la serie y el consecutivo "
                                            "del departamento."),
                             true);
            if (!r.ok)
                return r;
            // The department's consecutive moves only after the folio was accepted and posted.
            folios.IncrementarConsecDepto(depto);
        } else {
            // A blank series leaves the folio empty, and AsignarFolio refuses it.
            const SerieDocumento elegida{
                idDe(m_series, m_serie, QStringLiteral("FOLIO_ID")).asInt(),
                idDe(m_series, m_serie, QStringLiteral("SERIE")).asString()};
            FolioDeSerie folio;
            if (!elegida.serie.trimmed().isEmpty())
                folio = folios.FolioSerie(elegida);
            // A non-empty change text means the chosen series was not used as chosen. It is kept
            // so the window can offer the alternative (PreguntaSerieOfrecida,
            // ElegirSerieOfrecida).
            if (!folio.cambio.isEmpty()) {
                m_serieCambiada = folio;
                return ResultadoReglaCotizacion::Rechazo(folio.cambio);
            }
            const ResultadoReglaCotizacion r =
                AsignarFolio(folio.folio,
                             QStringLiteral("No es posible formar un folio de nueve "
                                            "caracteres con la serie y el consecutivo "
                                            "elegidos."),
                             false);
            if (!r.ok)
                return r;
            // The consecutive moves only after the folio was stored.
            folios.IncrementarConsecutivo(folio.folioId);
        }
    } else {
        // A stored request must not have changed since it was read, and must still be open when
        // the window is editable.
        const ResultadoReglaCotizacion vigente = VerificarFilaVigente(!m_soloLectura);
        if (!vigente.ok)
            return vigente;
        const QDateTime ahora = FechaHoraServidor(m_trTrans);
        DoctosRq(m_trTrans).MarcarModificacion(DoctoRqId, usuario(), ahora);
        // Both copies take the new stamp. The stamp columns are watched, so without this the next
        // check would see this save as someone else's change.
        for (Campos *c : {&m_cabecera, &m_leida}) {
            c->insert(QStringLiteral("USUARIO_ULT_MODIF"), usuario());
            c->insert(QStringLiteral("FECHA_HORA_ULT_MODIF"), ahora);
        }
    }

    // A required custom field that is still empty refuses with its own message.
    if (const auto falta = catalogos::DatosParticulares::RequeridoFaltante(
            m_trTrans, DoctoRqId, documento::kCotizacion))
        return ResultadoReglaCotizacion::Rechazo(falta->mensaje);

    // A read-only window writes nothing to the header.
    if (!m_soloLectura)
        PostCabecera();
    // The grids post in this order: lines, budget, prices. An empty refusal text means the grid
    // already told the user why.
    if (!m_lineas->post())
        return ResultadoReglaCotizacion::Rechazo(
            QString()); // the line's own check told the user why
    // An account chosen in the budget grid and not yet posted goes with the save, not lost
    // with the reload that follows it.
    if (!m_presupuesto->post())
        return ResultadoReglaCotizacion::Rechazo(QString());
    if (!m_precios->post())
        return ResultadoReglaCotizacion::Rechazo(QString());
    // Last, so that no later refusal undoes a linked file the grid then shows as stored.
    if (m_archivos && !m_archivos->PublicarPendiente())
        return ResultadoReglaCotizacion::Rechazo(
            QString()); // the row's own check told the user why
    return ResultadoReglaCotizacion::Bien();
}

QString Cotizacion::PreguntaSerieOfrecida() const
{
    // Empty unless a failed save offered another series.
    return m_serieCambiada && m_serieCambiada->ofrecida ? m_serieCambiada->pregunta() : QString();
}

ResultadoReglaCotizacion Cotizacion::ElegirSerieOfrecida()
{
    // Taken out as it is read, so answering twice does nothing the second time.
    const std::optional<FolioDeSerie> cambio = std::exchange(m_serieCambiada, {});
    if (!cambio || !cambio->ofrecida)
        return ResultadoReglaCotizacion::Bien();
    try {
        // Moves the series picker to the offered series; a DbError reports the server's message.
        elegirFila(m_serie, m_series,
                   FoliosDocumento(m_trTrans, documento::kCotizacion)
                       .ElegirSerie(m_series, *cambio->ofrecida));
    } catch (const DbError &e) {
        return desdeError(e);
    }
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::AsignarFolio(const QString &candidato, const QString &sinFolio,
                                                  bool depto)
{
    // A series and number that do not fit in nine characters give no folio: never store an
    // empty one.
    if (candidato.isEmpty())
        return ResultadoReglaCotizacion::Rechazo(sinFolio, {}, TipoMensaje::Error);
    // A folio already stored on another quotation request refuses as an error. The wording depends
    // on whether it came from the department's series.
    if (DoctosRq(m_trTrans).FolioRegistrado(candidato, documento::kCotizacion))
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("El folio ") + candidato +
                (depto ? QStringLiteral(
                             " ya se encuentra registrado en otro documento de cotización.")
                       : QStringLiteral(
                             " ya se encuentra registrado en otra solicitud de cotización.")),
            {}, TipoMensaje::Error);
    // The folio is written to the row at once, inside the caller's save savepoint.
    m_cabecera.insert(QStringLiteral("FOLIO"), candidato);
    PostCabecera();
    return ResultadoReglaCotizacion::Bien();
}

// ---------------------------------------------------------------- modify, close, cancel

ResultadoReglaCotizacion Cotizacion::Actualizar()
{
    // Only a stored request can be modified; in any other mode this does nothing and reports
    // success.
    if (ModoDocumento != Modo::Existente)
        return ResultadoReglaCotizacion::Bien();
    try {
        if (!fechaEnCaptura(campo(QStringLiteral("FECHA")).asDate()))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "No es posible modificar una cotización de un período distinto al de captura.\r"
                "Para regresar a otros meses, cambie el período al mes correspondiente."));
        // Counts the purchase orders of the request; cancelled and live orders each ask for their
        // own key.
        const DoctosRq::Ordenes ordenes = DoctosRq(m_trTrans).ContarOrdenes(DoctoRqId);
        if (ordenes.canceladas > 0 &&
            !permiso(QString::fromLatin1(permisos::kModificarCotizacionOrdenCancelada)))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "Necesita tener permisos para modificar esta solicitud de cotización\rrelacionada "
                "con orden(es) de compra Corvanta en estatus cancelada. "));
        // A live order asks for its key even beside cancelled ones.
        if (ordenes.vivas > 0 &&
            !permiso(QString::fromLatin1(permisos::kModificarCotizacionConOrden)))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "Necesita tener permisos para modificar esta solicitud de cotización\rrelacionada "
                "con orden(es) de compra Corvanta. "));
        if (ordenes.canceladas == 0 && ordenes.vivas == 0 &&
            !permiso(QString::fromLatin1(permisos::kModificarCotizacionSinOrden)))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "Necesita tener permisos para modificar esta solicitud de cotización\rsin tener "
                "relacionada orden(es) de compra Corvanta. "));
        // Level 2 is checked first. When it is "S", only the level-2 key is asked, and the level-1
        // key is not.
        if (campo(QStringLiteral("NIVEL_AUT_COT2")).asString() == kSi) {
            if (!permiso(QString::fromLatin1(permisos::kModificarCotizacionAutorizada2)))
                return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                    "Necesita tener permisos para modificar esta solicitud con nivel de "
                    "autorización a nivel 2."));
        } else if (campo(QStringLiteral("NIVEL_AUT_COT")).asString() == kSi &&
                   !permiso(QString::fromLatin1(permisos::kModificarCotizacionAutorizada1))) {
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "Necesita tener permisos para modificar esta solicitud con nivel de autorización "
                "a nivel 1."));
        }
        // A request created by another user needs its own key; the names are compared in upper
        // case.
        if (campo(QStringLiteral("USUARIO_CREADOR")).asString().toUpper() != usuario() &&
            !permiso(QString::fromLatin1(permisos::kModificarCotizacionDeOtros)))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "Necesita tener permisos para modificar esta solicitud de cotización\rcreado por "
                "otro usuario. "));
        // A request whose lines are fully supplied cannot be modified, whatever keys the user
        // holds.
        if (DoctosRqDet(m_trTrans).SurtidaTotal(DoctoRqId))
            return ResultadoReglaCotizacion::Rechazo(QStringLiteral(
                "No es posible modificar una solicitud de cotización ya surtida en su totalidad."));
        // Held until the save or the window's rollback: a second workstation gets the lock
        // message here instead of overwriting this one's work.
        const ResultadoReglaCotizacion vigente = VerificarFilaVigente();
        if (!vigente.ok)
            return vigente;
    } catch (const DbError &e) {
        return desdeError(e);
    }
    // Passing every check makes the window editable and the date editable again, even if
    // EntrarFecha had refused it before.
    m_habilitados[int(Boton::Actualizar)] = false;
    m_habilitados[int(Boton::Cerrar)] = false;
    SoloLectura(false);
    m_fechaEditable = true;
    if (m_datos)
        m_datos->Recrear(DoctoRqId, true);
    if (m_archivos)
        m_archivos->Abrir(DoctoRqId, true);
    // Success with the focus on the requisitioner picker.
    return ResultadoReglaCotizacion{
        true, {}, TipoMensaje::Informacion, QStringLiteral("dblcRequisitante")};
}

ResultadoReglaCotizacion Cotizacion::PermitirCerrar()
{
    // Closing needs only its key; status and staleness are checked by CerrarCotizacionEn.
    if (!permiso(QString::fromLatin1(permisos::kCerrarCotizacion)))
        return ResultadoReglaCotizacion::Rechazo(kMensajeSinPermisoCerrar);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::CerrarCotizacion()
{
    if (ModoDocumento != Modo::Existente)
        return ResultadoReglaCotizacion::Bien();
    try {
        // The close is committed at once, independently of the save.
        const ResultadoReglaCotizacion r =
            CerrarCotizacionEn(m_trTrans, DoctoRqId, m_leida, kColumnasVigilancia, true);
        if (!r.ok)
            return r;
        m_trTrans.commit();
    } catch (const DbError &e) {
        return desdeError(e);
    }
    // Reloads on a new transaction; the closed status then makes the window read-only.
    CargarCotizacion();
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::PermitirCancelar()
{
    // A cancelled request is refused before the key is checked.
    if (Estatus() == documento::kCancelado)
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("El documento ya se encuentra cancelado."));
    if (!permiso(QString::fromLatin1(permisos::kCancelarCotizacion)))
        return ResultadoReglaCotizacion::Rechazo(kMensajeSinPermisoCancelar);
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion Cotizacion::CancelarCotizacion()
{
    if (ModoDocumento != Modo::Existente)
        return ResultadoReglaCotizacion::Bien();
    try {
        // Passes false, so a request that is no longer open can still be cancelled if its watched
        // columns are unchanged.
        const ResultadoReglaCotizacion r = CancelarCotizacionEn(
            m_trTrans, m_modulo, DoctoRqId, m_leida, kColumnasVigilancia, false);
        if (!r.ok)
            return r;
        m_trTrans.commit();
    } catch (const DbError &e) {
        // The whole window transaction is rolled back on a database error, so any uncommitted
        // edits are lost too.
        if (m_trTrans.active())
            m_trTrans.rollback();
        return desdeError(e);
    }
    // Reloads on a new transaction and shows the cancelled status read-only.
    CargarCotizacion();
    return ResultadoReglaCotizacion::Bien();
}

// ---------------------------------------------------------------- close and cancel of one request

ResultadoReglaCotizacion CerrarCotizacionEn(Transaction &tr, int doctoRqId, const Campos &leida,
                                            const QStringList &vigiladas, bool exigirAbierta)
{
    // A refusal returns without releasing, which undoes the lock re-read along with everything
    // else in this step.
    Savepoint sp(tr, QStringLiteral("CERRAR"));
    const ResultadoReglaCotizacion vigente =
        FilaVigenteCotizacion(tr, doctoRqId, leida, vigiladas, exigirAbierta);
    if (!vigente.ok)
        return vigente;
    // Only the status changes; the header's other columns are left as stored.
    DoctosRq(tr).PonerEstatus(doctoRqId, documento::kCerrado);
    sp.release();
    return ResultadoReglaCotizacion::Bien();
}

ResultadoReglaCotizacion CancelarCotizacionEn(Transaction &tr, const Modulo &modulo, int doctoRqId,
                                              const Campos &leida, const QStringList &vigiladas,
                                              bool exigirAbierta)
{
    // The cancel, the units given back to the requisitions and the budget figures are one step.
    Savepoint sp(tr, QStringLiteral("CANCELAR"));
    const ResultadoReglaCotizacion vigente =
        FilaVigenteCotizacion(tr, doctoRqId, leida, vigiladas, exigirAbierta);
    if (!vigente.ok)
        return vigente;
    // Only live orders block a cancel; cancelled orders do not.
    if (DoctosRq(tr).ContarOrdenes(doctoRqId).vivas != 0)
        return ResultadoReglaCotizacion::Rechazo(
            QStringLiteral("No es posible cancelar una solicitud de cotización que forma parte de "
                           "una orden de compra."));
    DoctosRq(tr).PonerEstatus(doctoRqId, documento::kCancelado);
    // Units the request took from requisitions are given back inside the same savepoint.
    DevolverCantidadesRequisicion(tr, tr, doctoRqId);
    // What the request committed of its accounts' budget is freed with it.
    if (modulo.HabPresupuestos)
        presupuesto::RecalcularDocumento(tr, doctoRqId, u'R', modulo.FechaIniPeriodo,
                                         modulo.FechaFinPeriodo);
    sp.release();
    return ResultadoReglaCotizacion::Bien();
}

// ---------------------------------------------------------------- leaving

void Cotizacion::Salir()
{
    // Whatever this opening took from requisitions lives in trTrans with the request: the
    // requisitions added or removed here, and for a request a conversion has just created
    // (DesdeRequisicion), the units that conversion took. The rollback below undoes exactly
    // that, and nothing of what earlier openings linked.
    m_lineas->cancelar();
    // Grid edits are cancelled before the rollback, so no pending row posts after it.
    m_precios->cancelar();
    if (m_datos)
        m_datos->Descartar();
    if (m_archivos)
        m_archivos->Cerrar();
    // Rolls back the requisitions linked in this opening and, for a new request, its inserted
    // header row.
    if (m_trTrans.active())
        m_trTrans.rollback();
}

void Cotizacion::RefrescarDatos()
{
    // Only the header and the line grid are refreshed; the budget and price grids keep what they
    // read before.
    LeerCabecera();
    m_lineas->Abrir(DoctoRqId);
    posicionarListas();
}

ResultadoReglaCotizacion Cotizacion::ProveedorDeLineas()
{
    // A header that already has a supplier keeps it; otherwise the first line's supplier, if any,
    // is copied to the header.
    if (proveedorCabecera() > 0)
        return ResultadoReglaCotizacion::Bien();
    try {
        const std::optional<Row> proveedor = DoctosRqDet(m_trTrans).PrimerProveedor(DoctoRqId);
        if (!proveedor)
            return ResultadoReglaCotizacion::Bien();
        m_cabecera.insert(QStringLiteral("PROVEEDOR_ID"),
                          (*proveedor)[QStringLiteral("PROVEEDOR_ID")]);
        m_cabecera.insert(QStringLiteral("CLAVE_PROV"), (*proveedor)[QStringLiteral("CLAVE_PROV")]);
    } catch (const DbError &e) {
        return desdeError(e);
    }
    return GuardarCabecera();
}

ResultadoReglaCotizacion Cotizacion::CambiarRequisitante(int requisitanteId)
{
    // The id is set in memory even when read-only; GuardarCabecera then writes nothing.
    m_cabecera.insert(QStringLiteral("REQUISITANTE_ID"), requisitanteId);
    return GuardarCabecera();
}

void Cotizacion::FormClose()
{
    // Cleared first, so a later load in the same session does not reuse the caller's transaction.
    DesdeRequisicion = false;
    // The pending line is cancelled before the grids close, so nothing is posted into the
    // transaction being rolled back.
    m_lineas->cancelar();
    m_lineas->Cerrar();
    m_presupuesto->Cerrar();
    m_precios->Cerrar();
    if (m_archivos)
        m_archivos->Cerrar();
    if (m_trTrans.active())
        m_trTrans.rollback();
    // Re-enables the automatic closing that FormShow turned off.
    m_modulo.HabilitarCierreAut(true);
}

} // namespace rq::cotizaciones
