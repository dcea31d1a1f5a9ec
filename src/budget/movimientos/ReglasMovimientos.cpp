/*
 * Validates and stores budget account movements: plain ones on one account, and transfers between
 * an origin and a destination pair, which have a two-character sign. GuardarMovimiento,
 * ModificarMovimiento and CancelarMovimiento each open a savepoint on the caller's transaction and
 * lock the account rows without waiting. They check the rules against balances computed at that
 * moment, write the movement, record an audit row and recalculate the affected accounts, releasing
 * the savepoint only on success. A rule failure comes back as a result with a message and the
 * field to focus. A DbError propagates, and DescartarIntento lets the caller start over.
 */
#include "budget/movimientos/ReglasMovimientos.h"

#include "budget/catalogos/Tablas.h"
#include "budget/motor/MotorPresupuesto.h"
#include "common/host/ServiciosHost.h"
#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "common/textos/LimiteTexto.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <algorithm>

namespace rq::presupuesto::movimientos {

const QString kSinTiposMovtos = QStringLiteral("No fue posible insertar los tipos de movimientos.");
const QString kSinPermisoNuevo = QStringLiteral(
    "Necesita tener permisos para generar un nuevo movimiento de cuentas contables.");
const QString kSinPermisoInicial = QStringLiteral(
    "Necesita tener permisos para generar un nuevo movimiento de tipo presupuesto inicial.");
const QString kSinPermisoModificar = QStringLiteral(
    "Necesita tener permisos para modificar un movimiento de cuentas contables.");
const QString kSinPermisoCancelar = QStringLiteral(
    "Necesita tener permisos para cancelar un movimiento de cuentas contables.");
const QString kFechaFueraDePeriodo = QStringLiteral(
    "No se pueden crear movimientos con fechas que no están dentro del periodo.");
const QString kModificarFueraDePeriodo = QStringLiteral(
    "No se permite modificar movimientos que no están dentro del periodo en curso.");
const QString kDistintosCentros = QStringLiteral(
    "No se pueden registrar movimientos de cuentas con distintos centros de costos.");
const QString kMismoCentro = QStringLiteral(
    "No se pueden registrar movimientos de cuentas del mismo centro de costos.");
const QString kDistintosFondos =
    QStringLiteral("No se pueden registrar movimientos de cuentas en donde los centros de costos "
                   "tengan distintos tipos de fondos.");
const QString kMismoFondo =
    QStringLiteral("No se pueden registrar movimientos de cuentas en donde los centros de costos "
                   "tengan el mismo tipo de fondo.");
const QString kImporteTraspasoCero =
    QStringLiteral("El importe a traspasar es menor ó igual a cero.");
const QString kImporteCero = QStringLiteral("El importe del movimiento es menor ó igual a cero.");
const QString kSaldoInsuficiente = QStringLiteral("El importe a traspasar es menor al saldo.");
const QString kIndiqueCuenta = QStringLiteral("Indique una cuenta contable.");
const QString kDescripcionLarga =
    QStringLiteral("La descripción del movimiento admite a lo más %1 caracteres.")
        .arg(kLargoDescripcionMovimiento);
const QString kCampoImporte = QStringLiteral("El importe");
const QString kImporteNoNumero = mensajeNumeroNoValido(kCampoImporte);

// The error place for movement saves: a generic prefix and kMensajeCuentaBloqueada for a held
// account row.
LugarError ErrorMovimiento()
{
    return {QStringLiteral("Ocurrio el siguiente error: \r\r"), kMensajeCuentaBloqueada, true};
}

// These types are seeded into an empty catalogue. Their sign strings drive ImportesPorSigno and
// ConDestino, and a two-character sign marks a transfer.
const QList<TipoMovimiento> &TiposFijos()
{
    static const QList<TipoMovimiento> tipos{
        {3118, QStringLiteral("Presupuesto inicial"), QStringLiteral("PI"), QStringLiteral("+")},
        {3119, QStringLiteral("Aumento"), QStringLiteral("AU"), QStringLiteral("+")},
        {3120, QStringLiteral("Disminución"), QStringLiteral("DI"), QStringLiteral("-")},
        {3121, QStringLiteral("Traspaso de mas"), QStringLiteral("TA"), QStringLiteral("+-")},
        {3122, QStringLiteral("Traspaso de menos"), QStringLiteral("TD"), QStringLiteral("-+")},
    };
    return tipos;
}

ResultadoReglaMovimientos AsegurarTiposMovtos(Database &database)
{
    try {
        Transaction tr(database);
        TransactionGuard guard(tr);
        TiposMovtos tipos(tr);
        // Seeding happens only when the catalogue has no rows at all, so a partly filled catalogue
        // is left as it is. A DbError anywhere gives kSinTiposMovtos and never reaches the commit.
        if (tipos.Contar() == 0) {
            for (const TipoMovimiento &t : TiposFijos())
                tipos.Insertar(t);
        }
        guard.commit();
        return {};
    } catch (const DbError &) {
        return ResultadoReglaMovimientos::Falla(kSinTiposMovtos);
    }
}

bool ConDestino(const QString &signo)
{
    // Only "+-" and "-+" have a destination account. "+", "-" and any other string are
    // single-account movements.
    return signo == QLatin1String("+-") || signo == QLatin1String("-+");
}

// The amount is rounded to 2 places, then signed. For example, 125.5 with "-+" gives origin
// -125.50 and destination 125.50, and with "-" gives origin -125.50 and destination 0. Any sign
// not listed, "+" included, gives origin +a.
Importes ImportesPorSigno(const QString &signo, const Decimal &importe)
{
    const Decimal a = importe.rounded(2);
    if (signo == QLatin1String("-"))
        return {-a, Decimal(0)};
    if (signo == QLatin1String("+-"))
        return {a, -a};
    if (signo == QLatin1String("-+"))
        return {-a, a};
    return {a, Decimal(0)};
}

// PermisoTraspaso turns each preference into a code. The centre code decides whether the fund rule
// runs at all, and every failure focuses DESTINO.
ResultadoReglaMovimientos ValidarCentrosYFondos(const QString &permisoCentros,
                                                const QString &permisoFondos, int centroOrigen,
                                                int fondoOrigen, int centroDestino,
                                                int fondoDestino)
{
    const QString centros = PermisoTraspaso(permisoCentros);
    const QString fondos = PermisoTraspaso(permisoFondos);
    const bool centrosS = centros == QLatin1String("S");
    const bool centrosG = centros == QLatin1String("G");
    // With neither code, the centres must be equal and the funds are never compared. For example,
    // centres 4 and 4 pass even with funds 1 and 2.
    if (!centrosS && !centrosG) {
        if (centroOrigen != centroDestino)
            return ResultadoReglaMovimientos::Falla(kDistintosCentros, QStringLiteral("DESTINO"));
        return {};
    }
    // "S" demands different centres and "G" accepts any. Both go on to the fund rule.
    if (centrosS && centroOrigen == centroDestino)
        return ResultadoReglaMovimientos::Falla(kMismoCentro, QStringLiteral("DESTINO"));
    if (fondos == QLatin1String("G"))
        return {};
    if (fondos == QLatin1String("S")) {
        if (fondoOrigen == fondoDestino)
            return ResultadoReglaMovimientos::Falla(kMismoFondo, QStringLiteral("DESTINO"));
        return {};
    }
    // A fund code other than "G" or "S" demands equal funds.
    if (fondoOrigen != fondoDestino)
        return ResultadoReglaMovimientos::Falla(kDistintosFondos, QStringLiteral("DESTINO"));
    return {};
}

ResultadoReglaMovimientos ValidarCaptura(Modulo &modulo, const CapturaMovimiento &captura,
                                         const Periodo &periodo)
{
    // The checks run in this order, and only the first failure is returned. TienePermiso below 1
    // counts as no permission.
    if (modulo.TienePermiso(QString::fromLatin1(permisos::kNuevoMovimientoCuentas)) < 1)
        return ResultadoReglaMovimientos::Falla(kSinPermisoNuevo);
    if (captura.tipo.clave == QLatin1String("PI") &&
        modulo.TienePermiso(QString::fromLatin1(permisos::kMovimientoPresupuestoInicial)) < 1)
        return ResultadoReglaMovimientos::Falla(kSinPermisoInicial);
    if (!periodo.contiene(captura.fecha))
        return ResultadoReglaMovimientos::Falla(kFechaFueraDePeriodo, QStringLiteral("FECHA"));
    // The length is counted by contarCaracteres against kLargoDescripcionMovimiento.
    if (contarCaracteres(captura.descripcion) > kLargoDescripcionMovimiento)
        return ResultadoReglaMovimientos::Falla(kDescripcionLarga, QStringLiteral("DESCRIPCION"));
    return {};
}

namespace {

// The budget-account rows of the pairs locked (no wait) until the transaction ends, always in
// the pairs' order, so that nothing another workstation is moving can pass under a check made
// here. False when a pair is no longer a budget account.
bool bloquearCuentas(Transaction &tr, std::vector<ParCuenta> pares)
{
    // Sorting and dropping duplicates makes every caller take the rows in the same order and never
    // lock one row twice. For example, a transfer whose origin equals its destination locks once.
    std::sort(pares.begin(), pares.end());
    pares.erase(std::unique(pares.begin(), pares.end()), pares.end());
    catalogos::CuentasCoAfec cuentas(tr);
    for (const ParCuenta &p : pares) {
        // Invalid pairs, such as the empty destination of a plain movement, are skipped. The first
        // pair Bloquear refuses ends the loop with false.
        if (p.valido() && !cuentas.Bloquear(p.cuentaId, p.centroCostoId))
            return false;
    }
    return true;
}

// The pair a transfer takes budget from: the origin of "-+", the destination of "+-".
ParCuenta cuentaQuePierde(const QString &signo, const ParCuenta &origen, const ParCuenta &destino)
{
    // Any sign other than "+-" picks the origin. The callers pass only transfer signs.
    return signo == QLatin1String("+-") ? destino : origen;
}

// The final balance of the pair over the period, computed now (the caller holds its row).
Decimal saldoActual(Transaction &tr, const ParCuenta &par, const Periodo &periodo)
{
    return CalcularCuenta(tr, par.cuentaId, par.centroCostoId, periodo.inicio, periodo.fin)
        .saldoFinal;
}

// The cost-centre and fund rules of a transfer between two pairs.
ResultadoReglaMovimientos reglaCentrosYFondos(Transaction &tr, const ParCuenta &origen,
                                              const ParCuenta &destino)
{
    catalogos::CuentasCoAfec cuentas(tr);
    const std::optional<Row> o = cuentas.CentroYFondo(origen.cuentaId, origen.centroCostoId);
    const std::optional<Row> d = cuentas.CentroYFondo(destino.cuentaId, destino.centroCostoId);
    // Either pair without a row gives kMensajeModificado.
    if (!o || !d)
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    PreferenciasModulo preferencias(tr);
    return ValidarCentrosYFondos(
        preferencias.LeerONo(QStringLiteral("PERM_TRASP_CENTROS_COSTOS")),
        preferencias.LeerONo(QStringLiteral("PERM_TRASP_TIPO_FONDOS")),
        (*o)["CENTRO_COSTO_ID"].asInt(), (*o)["FONDO_ID"].asInt(),
        (*d)["CENTRO_COSTO_ID"].asInt(), (*d)["FONDO_ID"].asInt());
}

// The amount rules: above 0, and for a transfer not above `saldo` (the losing account's
// balance, with what the movement took before given back). A transfer of 0 from an account
// whose balance is below 0 fails with both messages, as the transfer rule always gave them.
ResultadoReglaMovimientos reglaImporte(const QString &signo, const Decimal &importe,
                                       const std::optional<Decimal> &saldo)
{
    ResultadoReglaMovimientos r;
    const bool traspaso = ConDestino(signo);
    // Both checks run, so messages can pile up, and the focus ends on IMPORTE either way. For
    // example, a transfer of 150 against a balance of 100 gives only kSaldoInsuficiente. A nullopt
    // saldo, as for plain movements, skips the balance check.
    if (importe <= Decimal(0)) {
        r.ok = false;
        r.mensajes << (traspaso ? kImporteTraspasoCero : kImporteCero);
        r.foco = QStringLiteral("IMPORTE");
    }
    if (traspaso && saldo && importe > *saldo) {
        r.ok = false;
        r.mensajes << kSaldoInsuficiente;
        r.foco = QStringLiteral("IMPORTE");
    }
    return r;
}

// What a stored transfer takes from the balance of its losing account as the engine computes
// it: a "-+" transfer is a decrease of its origin; a "+-" transfer enters neither account's
// modified budget, so it has taken nothing from the balance.
Decimal tomadoDelSaldo(const QString &signo, const Movimiento &m)
{
    // For example, a stored "-+" of 200 gives back 200. A "+-" gives back nothing.
    if (signo == QLatin1String("-+"))
        return m.importeOrigen.abs();
    return Decimal(0);
}

// Audit row and the figures of the movement's accounts, stored for the period.
void registrarYRecalcular(Transaction &tr, int movimientoId, QChar accion, const Periodo &periodo)
{
    // The audit row is written first, then the movement's accounts are recalculated as document
    // type 'M'.
    BitacoraMovimientos(tr).Registrar(movimientoId, accion);
    RecalcularDocumento(tr, movimientoId, u'M', periodo.inicio, periodo.fin);
}

} // namespace

ResultadoReglaMovimientos GuardarMovimiento(Transaction &tr, const CapturaMovimiento &captura,
                                            const Periodo &periodo, int *movimientoId)
{
    const QString &signo = captura.tipo.signo;
    const bool traspaso = ConDestino(signo);
    // These checks run before any savepoint or lock, so their failures touch the database not at
    // all.
    if (!captura.origen.valido())
        return ResultadoReglaMovimientos::Falla(kIndiqueCuenta, QStringLiteral("ORIGEN"));
    if (traspaso && !captura.destino.valido())
        return ResultadoReglaMovimientos::Falla(kIndiqueCuenta, QStringLiteral("DESTINO"));

    // Only release marks success. Every early return below and every exception leave the savepoint
    // unreleased.
    Savepoint guardar(tr, QStringLiteral("GUARDAR"));
    // A plain movement stores an empty destination even when the capture carries one.
    const ParCuenta destino = traspaso ? captura.destino : ParCuenta{};
    // The rows are locked before the balance is read, so the balance checked is the one the insert
    // lands on.
    if (!bloquearCuentas(tr, {captura.origen, destino}))
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    std::optional<Decimal> saldo;
    if (traspaso) {
        const ResultadoReglaMovimientos centros = reglaCentrosYFondos(tr, captura.origen, destino);
        if (!centros.ok)
            return centros;
        // Only a transfer gets a balance: the final balance of the pair it takes from limits the
        // amount.
        saldo = saldoActual(tr, cuentaQuePierde(signo, captura.origen, destino), periodo);
    }
    const ResultadoReglaMovimientos importe = reglaImporte(signo, captura.importe, saldo);
    if (!importe.ok)
        return importe;

    Movimiento m;
    m.id = NuevoDoctoId(tr);
    m.tipoMovtoId = captura.tipo.id;
    m.fecha = captura.fecha;
    m.origen = captura.origen;
    m.destino = destino;
    // The checks above used the amount as captured, while the stored amounts are the rounded ones.
    const Importes importes = ImportesPorSigno(signo, captura.importe);
    m.importeOrigen = importes.origen;
    m.importeDestino = importes.destino;
    m.descripcion = captura.descripcion;
    Movimientos(tr).Insertar(m);
    registrarYRecalcular(tr, m.id, u'I', periodo);
    guardar.release();
    // movimientoId may be null. It is written only after a successful save.
    if (movimientoId)
        *movimientoId = m.id;
    return {};
}

ResultadoReglaMovimientos ModificarMovimiento(Transaction &tr, const Movimiento &leido,
                                              const TipoMovimiento &tipo, const QDate &fecha,
                                              const Decimal &importe, const Periodo &periodo)
{
    // The date check needs no database, so it runs before the savepoint.
    if (!periodo.contiene(fecha))
        return ResultadoReglaMovimientos::Falla(kModificarFueraDePeriodo, QStringLiteral("FECHA"));
    Savepoint modificar(tr, QStringLiteral("MODIFICAR"));
    Movimientos movimientos(tr);
    const std::optional<Movimiento> fresco = movimientos.Bloquear(leido.id);
    // The locked row is compared with what the window read, apart from the description. A vanished
    // row, a cancellation or any other difference means another save came first.
    if (!fresco || fresco->cancelado != QLatin1String("N") || fresco->fecha != leido.fecha ||
        fresco->importeOrigen != leido.importeOrigen ||
        fresco->importeDestino != leido.importeDestino || fresco->origen != leido.origen ||
        fresco->destino != leido.destino || fresco->tipoMovtoId != leido.tipoMovtoId)
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    // The stored pairs are locked. This path changes only the date and the amounts, never the
    // pairs.
    if (!bloquearCuentas(tr, {fresco->origen, fresco->destino}))
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    std::optional<Decimal> saldo;
    if (ConDestino(tipo.signo)) {
        // The losing account's balance gets back what this movement took. For example, a stored
        // "-+" of 200 whose origin now shows 50 is checked against 250.
        saldo = saldoActual(tr, cuentaQuePierde(tipo.signo, fresco->origen, fresco->destino),
                            periodo) +
                tomadoDelSaldo(tipo.signo, *fresco);
    }
    const ResultadoReglaMovimientos regla = reglaImporte(tipo.signo, importe, saldo);
    if (!regla.ok)
        return regla;
    const Importes importes = ImportesPorSigno(tipo.signo, importe);
    // Pairs, type and description stay as stored, and a non-transfer type stores 0 on the
    // destination.
    movimientos.ActualizarImportes(leido.id, fecha, importes.origen,
                                   ConDestino(tipo.signo) ? importes.destino : Decimal(0));
    // The audit action is 'E' here, against 'I' for a new movement and 'C' for a cancellation.
    registrarYRecalcular(tr, leido.id, u'E', periodo);
    modificar.release();
    return {};
}

ResultadoReglaMovimientos CancelarMovimiento(Transaction &tr, int movimientoId,
                                             const Periodo &periodo)
{
    Savepoint cancelar(tr, QStringLiteral("CANCELAR"));
    Movimientos movimientos(tr);
    const std::optional<Movimiento> fresco = movimientos.Bloquear(movimientoId);
    if (!fresco || fresco->cancelado != QLatin1String("N"))
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    if (!bloquearCuentas(tr, {fresco->origen, fresco->destino}))
        return ResultadoReglaMovimientos::Falla(kMensajeModificado);
    // The movement is cancelled before the recalculation so the engine no longer counts it live.
    // Here the audit row comes after the recalculation.
    movimientos.Cancelar(movimientoId);
    RecalcularDocumento(tr, movimientoId, u'M', periodo.inicio, periodo.fin);
    BitacoraMovimientos(tr).Registrar(movimientoId, u'C');
    cancelar.release();
    return {};
}

void DescartarIntento(Transaction &tr)
{
    // Whatever a failed attempt left on tr is thrown away, and a new transaction starts on the
    // same object. This works whether or not tr was active.
    if (tr.active())
        tr.rollback();
    tr.start();
}

Movimiento MovimientoDeFila(const Row &fila)
{
    Movimiento m;
    // The description column is not read, so descripcion keeps its default.
    m.id = fila["MOVIMIENTO_ID"].asInt();
    m.tipoMovtoId = fila["TIPO_MOVTO_ID"].asInt();
    m.fecha = fila["FECHA"].asDate();
    m.origen = {fila["CUENTA_FTE_ID"].asInt(), fila["CENTRO_COSTO_FTE_ID"].asInt()};
    m.importeOrigen = fila["IMPORTE_CUENTA_FTE"].asDecimal();
    m.destino = {fila["CUENTA_DEST_ID"].asInt(), fila["CENTRO_COSTO_DEST_ID"].asInt()};
    m.importeDestino = fila["IMPORTE_CUENTA_DEST"].asDecimal();
    m.cancelado = fila["CANCELADO"].asString();
    return m;
}

TipoMovimiento TipoDeFila(const Row &fila)
{
    return {fila["TIPO_MOVTO_ID"].asInt(), fila["NOMBRE_TIPO_MOVTO"].asString(),
            fila["CLAVE_TIPO"].asString(), fila["SIGNO"].asString()};
}

std::vector<Row> ListarMovimientosPeriodo(Transaction &tr, const ParCuenta &par,
                                          const Periodo &periodo)
{
    // This is the query of MostrarMovimientosCuenta with type 0 and an empty last argument, over
    // the whole period.
    return Movimientos(tr).Obtener(0, par, 0, periodo.inicio, periodo.fin, QString());
}

TotalesConsulta CalcularTotalesConsulta(const std::vector<Row> &filas)
{
    TotalesConsulta t;
    for (const Row &f : filas) {
        // 'F' adds the row's origin amount, 'D' its destination amount, and any other value
        // neither. IMPORTE_CUENTA goes into the total for every row. For example, rows F 100 and D
        // 40 give origin 100 and destination 40.
        const QString lado = f["TIPO_CUENTA"].asString();
        if (lado == QLatin1String("F"))
            t.origen += f["IMPORTE_CUENTA_FTE"].asDecimal();
        else if (lado == QLatin1String("D"))
            t.destino += f["IMPORTE_CUENTA_DEST"].asDecimal();
        t.total += f["IMPORTE_CUENTA"].asDecimal();
    }
    return t;
}

ConsultaCuenta MostrarMovimientosCuenta(Transaction &tr, const ParCuenta &par, QDate inicio,
                                        const QDate &fin, int tipoMovtoId,
                                        const Periodo &periodo)
{
    ConsultaCuenta c;
    // An invalid start or one before the period becomes the period start. fin is not clamped.
    if (!inicio.isValid() || inicio < periodo.inicio)
        inicio = periodo.inicio;
    c.inicio = inicio;
    c.filas = Movimientos(tr).Obtener(0, par, tipoMovtoId, inicio, fin, QStringLiteral("C"));
    c.totales = CalcularTotalesConsulta(c.filas);
    // These are the figures stored on the pair's row, as last recalculated, not computed now.
    c.figuras = catalogos::CuentasCoAfec(tr).Figuras(par.cuentaId, par.centroCostoId);
    return c;
}

} // namespace rq::presupuesto::movimientos
