/*
 * Handles the authorisation list of expenses and the capture of new expenses from supplier
 * charges. ControlGastos reads the list on m_trTrans, which stays open and holds the rows locked
 * by account edits and deletions until GuardarGastos commits it or a reload rolls it back.
 * Authorising and unauthorising run apart on m_trPresupuestos through enPresupuestos, which
 * commits at once and then rereads the list. CapturaGasto finds a charge with Buscar and
 * ValidarCargo; InsertarGasto then locks it, validates it again and inserts the expense on its own
 * transaction. Guardado set to "N" marks list changes not yet saved and blocks authorising until
 * they are saved.
 */
#include "budget/gastos/Gastos.h"

#include "budget/catalogos/Tablas.h"
#include "budget/motor/MotorPresupuesto.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/textos/TextRoutines.h"
#include "db/DbError.h"
#include "db/Formats.h"
#include "common/host/ProveedoresHost.h"
#include "shell/vistas/AjustesLista.h"

namespace rq::presupuesto::gastos {

const QString kSinPermisoAgregar =
    QStringLiteral("Necesita tener permisos para agregar un nuevo gasto.");
const QString kSinPermisoAutorizar =
    QStringLiteral("Necesita tener permisos para autorizar el documento.");
const QString kSinPermisoDesautorizar =
    QStringLiteral("Necesita tener permisos para desautorizar el documento.");
const QString kSinPermisoEliminar =
    QStringLiteral("Necesita tener permisos para eliminar el documento.");
const QString kFechaInicialFueraDePeriodo =
    QStringLiteral("La fecha inicial no puede ser menor a la fecha inicial del periodo.");
const QString kFechaFinalFueraDePeriodo =
    QStringLiteral("La fecha final no puede ser mayor a la fecha final del periodo.");
const QString kGuardeAntes = QStringLiteral("Guarde antes de continuar");
const QString kImporteModificado =
    QStringLiteral("El importe del documento ha cambiado desde que se agregó, es necesario "
                   "eliminarlo y volver a agregarlo.");
const QString kSinCuenta = QStringLiteral("Antes de autorizar es necesario indicar una cuenta.");
const QString kSinRegistroAutorizar =
    QStringLiteral("No ha seleccionado un registro para autorizar.");
const QString kSinRegistroDesautorizar =
    QStringLiteral("No ha seleccionado un registro para desautorizar.");
const QString kSinRegistroEliminar = QStringLiteral("No ha seleccionado un registro a eliminar.");
const QString kRenglonAutorizado =
    QStringLiteral("El renglón está autorizado, no es posible eliminarlo.");
const QString kSinCentroCostos = QStringLiteral(
    "La cuenta contable no tiene relación con ningún centro de costos, verifiquela ");
const QString kSaldoInsuficiente =
    QStringLiteral("El importe de la partida es mayor al saldo de la cuenta contable indicada: ");
const QString kBuscarCuentaF4 =
    QStringLiteral("Para buscar la cuenta por medio del número oprima la tecla F4.");
const QString kBuscarProveedorF4 =
    QStringLiteral("Para buscar al proveedor por medio del nombre oprima la tecla F4.");
const QString kIndiqueFolio = QStringLiteral("Indique un folio.");
const QString kIndiqueConcepto = QStringLiteral("Indique un concepto.");
const QString kIndiqueProveedor = QStringLiteral("Indique un proveedor.");
const QString kSinCargoBuscado = QStringLiteral("Busque el documento antes de agregarlo.");
const QString kErrorInsertar = QStringLiteral("Ocurrió un error al insertar el gasto.");

namespace {

// "S" is the yes value compared against AUTORIZADO, MODIFICADO, the charge's cancelado and
// aplicado flags, and Guardado.
const QString kSiGastos = QStringLiteral("S");

QString conFolioGasto(const QString &folio, const QString &resto)
{
    return QStringLiteral("El documento con folio ") + folio + resto;
}

// For example, folio "A12" with "eliminará" gives "El documento con folio A12 se eliminará.", then
// a carriage return and "¿Desea continuar?".
QString preguntaGasto(const QString &folio, const QString &accion)
{
    return conFolioGasto(folio, QStringLiteral(" se ") + accion + QStringLiteral(".")) +
           u'\r' + QStringLiteral("¿Desea continuar?");
}

QList<rq::catalogos::Columna> columnasGastos()
{
    using T = rq::catalogos::Columna::Tipo;
    const auto c = [](const char *campo, const char *titulo, int ancho, T tipo = T::Texto) {
        rq::catalogos::Columna col;
        col.campo = QString::fromLatin1(campo);
        col.titulo = QString::fromUtf8(titulo);
        col.ancho = ancho;
        col.tipo = tipo;
        // Only the account and the centre are edited, each in its cell through the window's
        // account box and budget-account list, which put the choice on the row through the
        // rules; nothing is written into the list as typed.
        col.soloLectura = col.campo != QLatin1String("CUENTA_PT") &&
                          col.campo != QLatin1String("CENTRO_COSTO");
        return col;
    };
    return {c("FECHA", "Fecha", 10),
            c("FOLIO", "Folio", 10),
            c("CONCEPTO", "Concepto", 16),
            c("IMPORTE", "Importe", 11),
            c("IMPUESTO", "Impuesto", 10),
            c("IVA_RETENIDO", "IVA\nretenido", 10),
            c("ISR_RETENIDO", "ISR\nretenido", 10),
            c("TOTAL", "Total", 11),
            c("CUENTA_PT", "Número de\ncuenta", 14),
            c("CENTRO_COSTO", "Centro de\ncostos", 16),
            c("FONDO", "Fondo", 14),
            c("AUTORIZADO", "Aut.", 4, T::Casilla)};
}

// The expense re-read under a lock into `fresco`; false when another workstation holds it
// (its unsaved change of account or deletion). Throws any other DbError.
bool bloquearGasto(CargosAdicionales &gastos, int id, std::optional<Gasto> &fresco)
{
    try {
        fresco = gastos.Bloquear(id);
        return true;
    } catch (const DbError &e) {
        if (e.isLockConflict())
            return false;
        throw;
    }
}

} // namespace

// The amount weighed against the account's balance is the expense's total, not its importe.
Decimal ImporteAutorizable(const Gasto &gasto)
{
    return gasto.total;
}

Respuesta AutorizarGasto(Transaction &tr, Modulo &modulo, const Gasto &leido,
                         const QString &cuentaPt)
{
    // Receptions waiting to be carried into the budget first, on their own transaction, so
    // the balance below counts them.
    modulo.RecalcularRecepcionesPend();
    CargosAdicionales gastos(tr);
    std::optional<Gasto> fresco;
    // The lock comes before every check, so the checks below read the stored row. A row held by
    // another workstation gives kMensajeBloqueo instead of waiting.
    if (!bloquearGasto(gastos, leido.id, fresco))
        return Respuesta::Rechazo(kMensajeBloqueo);
    // Comparing with the values the user saw refuses the authorisation when another workstation
    // has since removed the expense or moved it to another account or centre.
    if (!fresco || fresco->cuentaId != leido.cuentaId ||
        fresco->centroCostoId != leido.centroCostoId)
        return Respuesta::Rechazo(kMensajeModificado);
    if (fresco->autorizado == kSiGastos)
        return Respuesta::Rechazo(
            conFolioGasto(fresco->folio, QStringLiteral(" ya está autorizado.")));
    // Modificado is asked of the stored row, beyond the MODIFICADO column that PuedeAutorizar
    // reads from the list.
    if (gastos.Modificado(fresco->id))
        return Respuesta::Rechazo(kImporteModificado);
    if (fresco->cuentaId <= 0)
        return Respuesta::Rechazo(kSinCuenta);
    // ValidarPartidaPresupuesto: the account's row is held before its balance is read.
    if (fresco->centroCostoId <= 0 ||
        !rq::presupuesto::catalogos::CuentasCoAfec(tr).Bloquear(fresco->cuentaId, fresco->centroCostoId))
        return Respuesta::Rechazo(kSinCentroCostos + cuentaPt, Respuesta::Tipo::Error);
    const FigurasCuenta figuras =
        CalcularYGuardarCuenta(tr, fresco->cuentaId, fresco->centroCostoId,
                               modulo.FechaIniPeriodo, modulo.FechaFinPeriodo);
    // The engine counts only authorised expenses, so the balance is what is left without
    // this one; an equal balance passes.
    const Decimal importe = ImporteAutorizable(*fresco);
    // An equal balance passes. For example, a balance of 1000.00 passes an amount of 1000.00 but
    // refuses 1000.01, and the message shows both figures grouped with 2 decimals.
    if (figuras.saldoFinal < importe)
        return Respuesta::Rechazo(kSaldoInsuficiente + cuentaPt + u'\r' +
                                  QStringLiteral("Imp. partida:  ") +
                                  formats::groupedNumber(importe, 2) + u'\r' +
                                  QStringLiteral("Imp. saldo:    ") +
                                  formats::groupedNumber(figuras.saldoFinal, 2));
    // Once the expense is flagged, RecalcularCuenta updates the account's figures to count it; the
    // empty Respuesta lets enPresupuestos commit.
    gastos.PonerAutorizado(fresco->id, true);
    RecalcularCuenta(tr, fresco->cuentaId, fresco->centroCostoId, modulo.FechaIniPeriodo,
                     modulo.FechaFinPeriodo);
    return {};
}

// Unauthorising only needs the row to exist and be authorised; unlike authorising, it does not
// compare the account and centre with the values read.
Respuesta DesautorizarGasto(Transaction &tr, Modulo &modulo, const Gasto &leido)
{
    CargosAdicionales gastos(tr);
    std::optional<Gasto> fresco;
    if (!bloquearGasto(gastos, leido.id, fresco))
        return Respuesta::Rechazo(kMensajeBloqueo);
    if (!fresco)
        return Respuesta::Rechazo(kMensajeModificado);
    if (fresco->autorizado != kSiGastos)
        return Respuesta::Rechazo(
            conFolioGasto(fresco->folio, QStringLiteral(" no está autorizado.")));
    gastos.PonerAutorizado(fresco->id, false);
    // An expense without an account or centre has no account figures to recalculate.
    if (fresco->cuentaId > 0 && fresco->centroCostoId > 0)
        RecalcularCuenta(tr, fresco->cuentaId, fresco->centroCostoId, modulo.FechaIniPeriodo,
                         modulo.FechaFinPeriodo);
    return {};
}

// ---- ControlGastos ----

ControlGastos::ControlGastos(Modulo &modulo, std::function<void(const Respuesta &)> avisar)
    : m_modulo(modulo)
    , m_avisar(std::move(avisar))
    , m_trTrans(modulo.IBDatabase1)
    , m_trPresupuestos(modulo.IBDatabase1)
    , m_gastos(columnasGastos())
{
    // Every row posted from the grid goes through AntesDePost, which can refuse it.
    m_gastos.antesDePost = [this](rq::catalogos::Registro &r, bool) { return AntesDePost(r); };
    // Deleting goes through "Eliminar" only.
    m_gastos.alBorrar = [](const rq::catalogos::Registro &) { return false; };
    // The third field set to true shows the save failure as a DbError message with this text.
    m_gastos.errorGuardar = {QStringLiteral("No fue posible guardar el gasto."), {}, true};
}

// The dates are cleared, so the first list is read with empty bounds until Abrir sets them.
// Returns the server's date.
QDate ControlGastos::FormShow()
{
    IncImpuesto = LeerPreferencia(m_trTrans, QStringLiteral("INC_IMPUESTO"));
    Guardado = kSiGastos;
    FechaIni = {};
    FechaFin = {};
    ReiniciarDatos();
    return FechaHoraServidor(m_trTrans).date();
}

// Each bound is checked only against its own end of the module's period: a start one day before
// FechaIniPeriodo is refused. The two dates are not checked against each other.
Respuesta ControlGastos::Abrir(const QDate &inicio, const QDate &fin)
{
    if (inicio < m_modulo.FechaIniPeriodo)
        return Respuesta::Rechazo(kFechaInicialFueraDePeriodo);
    if (fin > m_modulo.FechaFinPeriodo)
        return Respuesta::Rechazo(kFechaFinalFueraDePeriodo);
    FechaIni = inicio;
    FechaFin = fin;
    ReiniciarDatos();
    Guardado = kSiGastos;
    return {};
}

// The rollback drops unsaved account changes, deletions and the locks they hold before the list is
// read again on a new transaction.
void ControlGastos::ReiniciarDatos()
{
    if (m_trTrans.active())
        m_trTrans.rollback();
    m_trTrans.start();
    AbrirGastos();
}

// The account list is read on m_trPresupuestos and committed at once, so that transaction holds
// nothing afterwards. The expenses are read on m_trTrans so the list shows this window's unsaved
// changes.
void ControlGastos::AbrirGastos()
{
    if (m_trPresupuestos.active())
        m_trPresupuestos.rollback();
    m_cuentas = rq::presupuesto::catalogos::CuentasCoAfec(m_trPresupuestos).CuentasParaGastos();
    m_trPresupuestos.commit();
    CargosAdicionales(m_trTrans).Listar(m_gastos, FechaIni, FechaFin);
    m_leidos.clear();
    // m_leidos keeps, per expense id, the account, centre and fund as read; AntesDePost compares
    // the stored row against it.
    for (int f = 0; f < m_gastos.filas(); ++f) {
        const auto v = [&](const char *campo) { return m_gastos.valor(f, QString::fromLatin1(campo)); };
        m_leidos.insert(v("CARGO_ADICIONAL_ID").asInt(),
                        {v("CUENTA_ID").asInt(), v("CENTRO_COSTO_ID").asInt(),
                         v("FONDO_ID").asInt()});
    }
    // Editing stays off until IrAFila turns it on for an unauthorised row.
    m_gastos.permitir(false, false, false);
}

bool ControlGastos::TerminarEdicion()
{
    return m_gastos.post();
}

void ControlGastos::Cerrar()
{
    m_gastos.cancelar();
    m_gastos.vaciar();
    m_leidos.clear();
    if (m_trTrans.active())
        m_trTrans.rollback();
    if (m_trPresupuestos.active())
        m_trPresupuestos.rollback();
}

// When the post fails, nothing is committed and the current row stays. The id is taken before the
// commit and reload so the same expense can be found again; the result is -1 when it is no longer
// in the list.
int ControlGastos::GuardarGastos(int filaActual)
{
    if (!TerminarEdicion())
        return filaActual;
    const int id = m_gastos.valor(filaActual, QStringLiteral("CARGO_ADICIONAL_ID")).asInt();
    if (m_trTrans.active())
        m_trTrans.commit();
    m_trTrans.start();
    ReiniciarDatos();
    Guardado = kSiGastos;
    return filaDeId(id);
}

void ControlGastos::IrAFila(int fila)
{
    // Authorised rows stay read-only; the same value is passed for both of permitir's last two
    // flags.
    const bool editable = Editable(fila);
    m_gastos.permitir(false, editable, editable);
}

// A row outside the list counts as not editable.
bool ControlGastos::Editable(int fila) const
{
    return fila >= 0 && fila < m_gastos.filas() &&
           m_gastos.valor(fila, QStringLiteral("AUTORIZADO")).asString() != kSiGastos;
}

// The account box's choice waits here until SalirCuenta puts it on a row or a search replaces it.
void ControlGastos::CuentaElegida(int cuentaId, int centroCostoId, int fondoId,
                                  const QString &nombreCentroCostos, const QString &nombreFondo)
{
    CuentaId = cuentaId;
    CentroCostoId = centroCostoId;
    FondoId = fondoId;
    NombreCentroCostos = nombreCentroCostos;
    NombreFondo = nombreFondo;
}

// Rows that cannot be edited, and rows without a stored id, take nothing. Ids of 0 and empty texts
// are written as null. The && chain stops at the first write that ponerValor refuses.
bool ControlGastos::ponerCuenta(int fila, int cuentaId, int centroCostoId, int fondoId,
                                const QString &centro, const QString &fondo,
                                const QString &cuentaPt)
{
    if (!Editable(fila) || m_gastos.valor(fila, QStringLiteral("CARGO_ADICIONAL_ID")).asInt() <= 0)
        return false;
    const auto id = [](int v) { return v > 0 ? Value(v) : Value(); };
    const auto texto = [](const QString &t) { return t.isEmpty() ? Value() : Value(t); };
    return m_gastos.ponerValor(fila, QStringLiteral("CUENTA_ID"), id(cuentaId)) &&
           m_gastos.ponerValor(fila, QStringLiteral("CENTRO_COSTO_ID"), id(centroCostoId)) &&
           m_gastos.ponerValor(fila, QStringLiteral("FONDO_ID"), id(fondoId)) &&
           m_gastos.ponerValor(fila, QStringLiteral("CENTRO_COSTO"), texto(centro)) &&
           m_gastos.ponerValor(fila, QStringLiteral("FONDO"), texto(fondo)) &&
           m_gastos.ponerValor(fila, QStringLiteral("CUENTA_PT"), texto(cuentaPt));
}

// Leaving the account cell has four outcomes: blank text clears the account, centre and fund; a
// pending choice goes onto the row with the typed text as CUENTA_PT; text equal to the current
// CUENTA_PT is accepted as it is; any other text is refused with the F4 hint.
Respuesta ControlGastos::SalirCuenta(int fila, const QString &texto)
{
    if (!Editable(fila))
        return {};
    if (texto.trimmed().isEmpty()) {
        ponerCuenta(fila, 0, 0, 0, {}, {}, {});
        return {};
    }
    if (CuentaId != 0) {
        ponerCuenta(fila, CuentaId, CentroCostoId, FondoId, NombreCentroCostos, NombreFondo,
                    texto);
        // The choice is spent on this row: another row never takes it by leaving the box.
        CuentaElegida(0, 0, 0, {}, {});
        return {};
    }
    if (texto == m_gastos.valor(fila, QStringLiteral("CUENTA_PT")).asString())
        return {};
    return Respuesta::Rechazo(kBuscarCuentaF4);
}

// indice counts into m_cuentas as AbrirGastos last read it; a value outside it changes nothing.
bool ControlGastos::ElegirCentro(int fila, int indice)
{
    if (indice < 0 || indice >= static_cast<int>(m_cuentas.size()))
        return false;
    const Row &c = m_cuentas[static_cast<size_t>(indice)];
    return ponerCuenta(fila, c["CUENTA_ID"].asInt(), c["CENTRO_COSTO_ID"].asInt(),
                       c["FONDO_ID"].asInt(), c["NOMBRE_CENTRO_COSTOS"].asString(),
                       c["NOMBRE_FONDO"].asString(), c["CUENTA_PT"].asString());
}

// Guardado turns "N" before any check, so even a refused post counts as an unsaved change.
bool ControlGastos::AntesDePost(rq::catalogos::Registro &r)
{
    Guardado = QStringLiteral("N");
    const int id = r.value(QStringLiteral("CARGO_ADICIONAL_ID")).asInt();
    const Leido antes = m_leidos.value(id);
    CargosAdicionales gastos(m_trTrans);
    // The row as stored now, held until the save: another workstation's authorisation or
    // change of account since the list was read refuses the change. A refusal lets the row go
    // before the user reads it, as the list's transaction stays open.
    Savepoint paso(m_trTrans, QStringLiteral("CUENTA_GASTO"));
    const std::optional<Gasto> fresco = gastos.Bloquear(id);
    if (!fresco || fresco->autorizado == kSiGastos || fresco->cuentaId != antes.cuentaId ||
        fresco->centroCostoId != antes.centroCostoId || fresco->fondoId != antes.fondoId) {
        paso.rollback();
        if (m_avisar)
            m_avisar(Respuesta::Rechazo(kMensajeModificado));
        return false;
    }
    // The new account, centre and fund are written on m_trTrans; release keeps the lock and the
    // update until the save. m_leidos then holds the new values, so the next edit of this row
    // compares against them.
    const Leido nuevo{r.value(QStringLiteral("CUENTA_ID")).asInt(),
                      r.value(QStringLiteral("CENTRO_COSTO_ID")).asInt(),
                      r.value(QStringLiteral("FONDO_ID")).asInt()};
    gastos.ActualizarCuenta(id, nuevo.cuentaId, nuevo.centroCostoId, nuevo.fondoId);
    paso.release();
    m_leidos.insert(id, nuevo);
    return true;
}

// A row outside the list gives a default Gasto whose id is 0, which the permission checks report
// as no record selected.
Gasto ControlGastos::gastoDeFila(int fila) const
{
    Gasto g;
    if (fila < 0 || fila >= m_gastos.filas())
        return g;
    const auto v = [&](const char *campo) { return m_gastos.valor(fila, QString::fromLatin1(campo)); };
    g.id = v("CARGO_ADICIONAL_ID").asInt();
    g.fecha = v("FECHA").asDate();
    g.folio = v("FOLIO").asString();
    g.conceptoCpId = v("CONCEPTO_CP_ID").asInt();
    g.total = v("TOTAL").asDecimal();
    g.cuentaId = v("CUENTA_ID").asInt();
    g.centroCostoId = v("CENTRO_COSTO_ID").asInt();
    g.fondoId = v("FONDO_ID").asInt();
    g.autorizado = v("AUTORIZADO").asString();
    g.proveedorId = v("PROVEEDOR_ID").asInt();
    return g;
}

int ControlGastos::filaDeId(int id) const
{
    // An id of 0 or less gives -1 without a search.
    return id > 0 ? m_gastos.buscar(QStringLiteral("CARGO_ADICIONAL_ID"), id) : -1;
}

// Any count above 0 from TienePermiso grants the action. A DbError while asking becomes an Error
// response instead of reaching the window.
Respuesta ControlGastos::permiso(const char *clave, const QString &mensaje)
{
    try {
        if (m_modulo.TienePermiso(QString::fromLatin1(clave)) > 0)
            return {};
        return Respuesta::Rechazo(mensaje);
    } catch (const DbError &e) {
        return Respuesta::Rechazo(mensajeError(e), Respuesta::Tipo::Error);
    }
}

Respuesta ControlGastos::PermisoAgregar()
{
    return permiso(permisos::kAgregarGasto, kSinPermisoAgregar);
}

Respuesta ControlGastos::PuedeAutorizar(int fila)
{
    // The checks run in this order: permission, unsaved changes, changed amount, missing account,
    // missing row, already authorised. The question at the end is asked before Autorizar runs.
    if (Respuesta r = permiso(permisos::kAutorizarGasto, kSinPermisoAutorizar); !r.ok)
        return r;
    if (Guardado == QStringLiteral("N"))
        return Respuesta::Rechazo(kGuardeAntes);
    const Gasto g = gastoDeFila(fila);
    if (m_gastos.valor(fila, QStringLiteral("MODIFICADO")).asString() == kSiGastos)
        return Respuesta::Rechazo(kImporteModificado);
    if (g.cuentaId <= 0)
        return Respuesta::Rechazo(kSinCuenta);
    if (g.id == 0)
        return Respuesta::Rechazo(kSinRegistroAutorizar);
    if (g.autorizado == kSiGastos)
        return Respuesta::Rechazo(conFolioGasto(g.folio, QStringLiteral(" ya está autorizado.")));
    return Respuesta::Pregunta(preguntaGasto(g.folio, QStringLiteral("autorizará")));
}

// The list is reread whatever the outcome. A reload error replaces only a successful result, so an
// earlier refusal keeps its own message. fila follows the expense by id and becomes -1 when it is
// gone.
Respuesta ControlGastos::refrescarTras(int id, int &fila, Respuesta r)
{
    try {
        AbrirGastos();
    } catch (const DbError &e) {
        if (r.ok)
            r = Respuesta::Rechazo(mensajeError(e), Respuesta::Tipo::Error);
    }
    fila = filaDeId(id);
    return r;
}

// The row is read from the list before the work starts. m_trPresupuestos is restarted so the work
// runs on a fresh transaction; it is committed only when the work answers ok and rolled back on a
// refusal. A DbError becomes a recalculation message.
Respuesta ControlGastos::enPresupuestos(
    int &fila, const std::function<Respuesta(Transaction &, const Gasto &)> &trabajo)
{
    const Gasto leido = gastoDeFila(fila);
    Respuesta r;
    try {
        if (m_trPresupuestos.active())
            m_trPresupuestos.rollback();
        m_trPresupuestos.start();
        r = trabajo(m_trPresupuestos, leido);
        if (r.ok)
            m_trPresupuestos.commit();
        else
            m_trPresupuestos.rollback();
    } catch (const DbError &e) {
        if (m_trPresupuestos.active())
            m_trPresupuestos.rollback();
        r = Respuesta::Rechazo(MensajeRecalculo(e), Respuesta::Tipo::Error);
    }
    return refrescarTras(leido.id, fila, r);
}

Respuesta ControlGastos::Autorizar(int &fila)
{
    // The account number is read from the list only to appear in the refusal messages.
    const QString cuentaPt = m_gastos.valor(fila, QStringLiteral("CUENTA_PT")).asString();
    return enPresupuestos(fila, [&](Transaction &tr, const Gasto &leido) {
        return AutorizarGasto(tr, m_modulo, leido, cuentaPt);
    });
}

Respuesta ControlGastos::PuedeDesautorizar(int fila)
{
    if (Respuesta r = permiso(permisos::kDesautorizarGasto, kSinPermisoDesautorizar); !r.ok)
        return r;
    // A period is appended to the same text the authorisation check uses.
    if (Guardado == QStringLiteral("N"))
        return Respuesta::Rechazo(kGuardeAntes + u'.');
    const Gasto g = gastoDeFila(fila);
    if (g.id == 0)
        return Respuesta::Rechazo(kSinRegistroDesautorizar);
    if (g.autorizado != kSiGastos)
        return Respuesta::Rechazo(conFolioGasto(g.folio, QStringLiteral(" no está autorizado.")));
    return Respuesta::Pregunta(preguntaGasto(g.folio, QStringLiteral("desautorizará")));
}

Respuesta ControlGastos::Desautorizar(int &fila)
{
    return enPresupuestos(fila, [&](Transaction &tr, const Gasto &leido) {
        return DesautorizarGasto(tr, m_modulo, leido);
    });
}

// An authorised row is refused before the missing-row check, and no saved state is required, since
// the deletion itself stays pending until the save.
Respuesta ControlGastos::PuedeEliminar(int fila)
{
    if (Respuesta r = permiso(permisos::kEliminarGasto, kSinPermisoEliminar); !r.ok)
        return r;
    const Gasto g = gastoDeFila(fila);
    if (g.autorizado == kSiGastos)
        return Respuesta::Rechazo(kRenglonAutorizado);
    if (g.id == 0)
        return Respuesta::Rechazo(kSinRegistroEliminar);
    return Respuesta::Pregunta(preguntaGasto(g.folio, QStringLiteral("eliminará")));
}

Respuesta ControlGastos::Eliminar(int &fila)
{
    const Gasto leido = gastoDeFila(fila);
    Respuesta r;
    try {
        CargosAdicionales gastos(m_trTrans);
        // Held until the save, re-checked on the row as stored now; a refusal lets it go.
        Savepoint paso(m_trTrans, QStringLiteral("ELIMINAR_GASTO"));
        std::optional<Gasto> fresco;
        if (!bloquearGasto(gastos, leido.id, fresco))
            r = Respuesta::Rechazo(kMensajeBloqueo);
        else if (!fresco)
            r = Respuesta::Rechazo(kMensajeModificado);
        else if (fresco->autorizado == kSiGastos)
            r = Respuesta::Rechazo(kRenglonAutorizado);
        else
            gastos.Eliminar(leido.id);
        if (r.ok)
            paso.release();
        else
            paso.rollback();
    } catch (const DbError &e) {
        r = Respuesta::Rechazo(
            mensajeError(e, {QStringLiteral("No fue posible eliminar el registro."), {}, true}),
            Respuesta::Tipo::Error);
    }
    // A success leaves the deletion unsaved, so authorising is blocked until the list is saved.
    if (r.ok)
        Guardado = QStringLiteral("N");
    const int anterior = fila;
    r = refrescarTras(leido.id, fila, r);
    // When the deleted row is gone, the cursor keeps its place, held within the list: deleting row
    // 4 of 5 leaves 4 rows and puts fila at 3.
    if (fila < 0 && m_gastos.filas() > 0)
        fila = std::min(anterior, m_gastos.filas() - 1);
    return r;
}

void ControlGastos::ClickTitulo(int columna)
{
    // Each header click flips TipoOrden between 0 and 1, whichever column was clicked, and stores
    // it with the column under "AutGastos" before sorting.
    TipoOrden = TipoOrden == 0 ? 1 : 0;
    guardarOrden(QStringLiteral("AutGastos"), columna, TipoOrden);
    AplicarOrden(columna);
}

void ControlGastos::AplicarOrden(int columna)
{
    // A column outside the list's columns changes neither CampoOrden nor the order.
    if (columna < 0 || columna >= m_gastos.columnas().size())
        return;
    CampoOrden = m_gastos.columnas().at(columna).campo;
    m_gastos.ordenar(CampoOrden, TipoOrden == 1);
}

// ---- CapturaGasto ----

CapturaGasto::CapturaGasto(Modulo &modulo)
    : m_modulo(modulo)
    , m_tr(modulo.IBDatabase1)
{}

// The capture starts on a new transaction with the charge concepts reread, and forgets the
// supplier and any charge found.
void CapturaGasto::LimpiarCaptura()
{
    if (m_tr.active())
        m_tr.rollback();
    m_tr.start();
    conceptos = CargosCp(m_tr).ConceptosCargo();
    ProveedorId = 0;
    m_cargo.reset();
}

// The name is read again by id, so it comes back as stored rather than as typed. An id of 0 or
// less gives an empty name.
CapturaGasto::Proveedor CapturaGasto::DatosProveedor(const QString &nombre)
{
    const ProveedorHost p = ProveedoresHost(m_tr).PorNombre(nombre);
    return {p.id, p.id > 0 ? NombreProveedor(p.id) : QString()};
}

QString CapturaGasto::NombreProveedor(int proveedorId)
{
    return ProveedoresHost(m_tr).NombrePorId(proveedorId);
}

Respuesta CapturaGasto::SalirProveedor(const QString &texto, QString &nombreGuardado)
{
    // An empty name is accepted without changing the supplier or the charge found.
    if (texto.isEmpty())
        return {};
    const Proveedor p = DatosProveedor(texto);
    if (p.id <= 0)
        return Respuesta::Rechazo(kBuscarProveedorF4);
    // Another supplier drops the charge found, so adding needs a new search.
    if (p.id != ProveedorId)
        m_cargo.reset();
    ProveedorId = p.id;
    nombreGuardado = p.nombre;
    return {};
}

Respuesta CapturaGasto::Buscar(QString &folio, int conceptoCpId, const QString &nombreProveedor)
{
    // The charge is dropped first, so every refusal below leaves nothing to add. The folio is
    // formatted in place, so the caller gets it back normalised.
    m_cargo.reset();
    if (folio.trimmed().isEmpty())
        return Respuesta::Rechazo(kIndiqueFolio);
    if (conceptoCpId <= 0)
        return Respuesta::Rechazo(kIndiqueConcepto);
    if (nombreProveedor.isEmpty())
        return Respuesta::Rechazo(kIndiqueProveedor);
    folio = FormatearFolio(folio);
    // A name typed without leaving its box names its supplier too.
    if (ProveedorId <= 0)
        ProveedorId = DatosProveedor(nombreProveedor).id;
    QString mensaje;
    const int id = ValidarCargo(folio, conceptoCpId, ProveedorId, nombreProveedor, mensaje);
    // An id of 0 with no message is the purchase case and keeps m_cargo, so PuedeAgregar lets it
    // through. A refusal also sets limpiar on the answer.
    if (id == 0 && !mensaje.isEmpty()) {
        m_cargo.reset();
        Respuesta r = Respuesta::Rechazo(mensaje);
        r.limpiar = true;
        return r;
    }
    return {};
}

// The result is the charge's doctoCpId when no purchase lies behind it, or 0, with a message when
// the charge is refused and with none when its purchase has no request. The search values are kept
// so InsertarGasto can repeat it.
int CapturaGasto::ValidarCargo(const QString &folio, int conceptoCpId, int proveedorId,
                               const QString &nombreProveedor, QString &mensaje)
{
    mensaje.clear();
    m_cargo = CargosCp(m_tr).Buscar(folio, conceptoCpId, proveedorId);
    m_conceptoCargo = conceptoCpId;
    m_proveedorCargo = proveedorId;
    m_nombreCargo = nombreProveedor;
    const auto falla = [&](const QString &texto) {
        mensaje = conFolioGasto(folio, texto);
        m_cargo.reset();
        return 0;
    };
    if (!m_cargo)
        return falla(QStringLiteral(" no existe o no es del proveedor ") + nombreProveedor +
                     QStringLiteral("."));
    if (m_cargo->cancelado == kSiGastos)
        return falla(QStringLiteral(" está cancelado."));
    if (m_cargo->aplicado != kSiGastos)
        return falla(QStringLiteral(" no está aplicado."));
    // Both ends of the period are inclusive: a charge dated on FechaFinPeriodo passes.
    if (m_cargo->fecha < m_modulo.FechaIniPeriodo || m_cargo->fecha > m_modulo.FechaFinPeriodo)
        return falla(QStringLiteral(" no se encuentra dentro del periodo actual."));
    if (GastoRegistrado(folio, conceptoCpId, proveedorId) > 0)
        return falla(QStringLiteral(" ya está registrado."));
    const int compra = CompraDelCargo(m_cargo->doctoCpId);
    if (compra == 0)
        return m_cargo->doctoCpId;
    if (!FolioSolicitudCompra(compra).isEmpty())
        return falla(QStringLiteral(" proviene de una solicitud de cotización.") + u'\r' +
                     QStringLiteral("No es posible agregarlo desde esta opción."));
    // Born of a purchase without a budgeted request: addable, without a message.
    return 0;
}

int CapturaGasto::GastoRegistrado(const QString &folio, int conceptoCpId, int proveedorId)
{
    return CargosAdicionales(m_tr).Registrado(folio, conceptoCpId, proveedorId);
}

int CapturaGasto::CompraDelCargo(int doctoCpId)
{
    return CargosCp(m_tr).CompraDelCargo(doctoCpId);
}

QString CapturaGasto::FolioSolicitudCompra(int compraId)
{
    return CargosCp(m_tr).FolioSolicitudCompra(compraId);
}

Respuesta CapturaGasto::PuedeAgregar(const QString &folio)
{
    if (!m_cargo)
        return Respuesta::Rechazo(kSinCargoBuscado);
    return Respuesta::Pregunta(QStringLiteral("¿Está seguro de agregar el documento ") + folio +
                               QStringLiteral("?"));
}

Respuesta CapturaGasto::InsertarGasto(int conceptoCpId, int &id)
{
    id = 0;
    // The concept must still be the one searched; otherwise the charge found does not count.
    if (!m_cargo || conceptoCpId != m_conceptoCargo)
        return Respuesta::Rechazo(kSinCargoBuscado);
    const QString folio = m_cargo->folio;
    try {
        m_tr.ensureStarted();
        // The charge held, then every check again on what is stored now.
        if (!CargosCp(m_tr).Bloquear(m_cargo->doctoCpId)) {
            m_tr.rollback();
            return Respuesta::Rechazo(conFolioGasto(
                folio, QStringLiteral(" no existe o no es del proveedor ") + m_nombreCargo +
                           QStringLiteral(".")));
        }
        QString mensaje;
        // This search runs under the lock and rereads m_cargo, so the expense below copies the
        // charge's figures as stored now.
        if (ValidarCargo(folio, m_conceptoCargo, m_proveedorCargo, m_nombreCargo, mensaje) == 0 &&
            !mensaje.isEmpty()) {
            m_tr.rollback();
            return Respuesta::Rechazo(mensaje);
        }
        Gasto g;
        g.fecha = m_cargo->fecha;
        g.folio = folio;
        g.conceptoCpId = m_conceptoCargo;
        g.importe = m_cargo->importe;
        g.impuesto = m_cargo->impuesto;
        g.ivaRetenido = m_cargo->ivaRetenido;
        g.isrRetenido = m_cargo->isrRetenido;
        g.total = m_cargo->total;
        g.autorizado = QStringLiteral("N");
        g.proveedorId = m_proveedorCargo;
        // The expense is stamped with the server's date and time and the module's user.
        const int nuevo = CargosAdicionales(m_tr).Insertar(g, FechaHoraServidor(m_tr),
                                                           m_modulo.usuarioNombre());
        // The commit ends m_tr; a later InsertarGasto reopens it through ensureStarted.
        m_tr.commit();
        id = nuevo;
        m_cargo.reset();
        return {};
    } catch (const DbError &e) {
        // Any database error rolls back the charge lock and the insert together.
        if (m_tr.active())
            m_tr.rollback();
        return Respuesta::Rechazo(kErrorInsertar + u'\r' + QStringLiteral("Error: ") +
                                  mensajeServidor(e));
    }
}

} // namespace rq::presupuesto::gastos
