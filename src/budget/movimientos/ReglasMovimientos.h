#pragma once

#include "budget/movimientos/TablasMovimientos.h"
#include "common/errores/MensajeError.h"

#include <QStringList>

namespace rq {
class Database;
class Modulo;
} // namespace rq

// Budget movements: the only way the approved budget of a budget account changes. Every save,
// edit and cancellation is one savepoint of the caller's transaction that locks the budget
// accounts it touches (no wait), writes the movement, its audit row and the accounts'
// recalculated figures; the caller commits. Rules answer with a ResultadoReglaMovimientos and
// never ask.
namespace rq::presupuesto::movimientos {

extern const QString kSinTiposMovtos;
extern const QString kSinPermisoNuevo;
extern const QString kSinPermisoInicial;
extern const QString kSinPermisoModificar;
extern const QString kSinPermisoCancelar;
extern const QString kFechaFueraDePeriodo;
extern const QString kModificarFueraDePeriodo;
extern const QString kDistintosCentros;
extern const QString kMismoCentro;
extern const QString kDistintosFondos;
extern const QString kMismoFondo;
extern const QString kImporteTraspasoCero;
extern const QString kImporteCero;
extern const QString kSaldoInsuficiente;
extern const QString kIndiqueCuenta;
extern const QString kDescripcionLarga;
// What the amount edits are called in their refusals ("El importe").
extern const QString kCampoImporte;
// A typed amount that is not a number ("1,5", "12a").
extern const QString kImporteNoNumero;
// Database failures of a save, an edit or a cancellation: a lock conflict reads as the
// account-in-use message, anything else as "Ocurrio el siguiente error: " with the server's
// text after it.
LugarError ErrorMovimiento();

// The working budget period of the module window.
struct Periodo
{
    QDate inicio;
    QDate fin;
    bool contiene(const QDate &fecha) const
    {
        return fecha.isValid() && fecha >= inicio && fecha <= fin;
    }
};

// What a movement rule answers: done, or refused with its messages and the control to focus.
struct ResultadoReglaMovimientos
{
    bool ok = true;
    // Shown in order (a transfer of 0 may fail with two).
    QStringList mensajes;
    // The control to focus: "FECHA", "IMPORTE", "ORIGEN", "DESTINO"; empty for none.
    QString foco;

    static ResultadoReglaMovimientos Falla(const QString &mensaje, const QString &foco = {})
    {
        return {false, {mensaje}, foco};
    }
};

// The five fixed movement types, in their order.
const QList<TipoMovimiento> &TiposFijos();
// Seeds the five types when the table is empty, in a transaction of its own, committed. A
// failure (another workstation seeding at the same moment) rolls back and gives
// kSinTiposMovtos: the movements window does not open.
ResultadoReglaMovimientos AsegurarTiposMovtos(Database &database);

// Whether a type with this sign has a destination account ("+-" and "-+").
bool ConDestino(const QString &signo);
// The stored amounts of a typed (positive) amount by the type's sign: "+" {+a, 0}, "-" {-a, 0},
// "+-" {+a, -a}, "-+" {-a, +a}.
struct Importes
{
    Decimal origen;
    Decimal destino;
};
Importes ImportesPorSigno(const QString &signo, const Decimal &importe);

// The cost-centre and fund tests of a transfer by the preferences PERM_TRASP_CENTROS_COSTOS
// and PERM_TRASP_TIPO_FONDOS, each read by PermisoTraspaso ("S", "G", anything else "N").
ResultadoReglaMovimientos ValidarCentrosYFondos(const QString &permisoCentros,
                                                const QString &permisoFondos, int centroOrigen,
                                                int fondoOrigen, int centroDestino,
                                                int fondoDestino);

// What the "Nuevo" tab captured.
struct CapturaMovimiento
{
    TipoMovimiento tipo;
    QDate fecha;
    ParCuenta origen;
    ParCuenta destino; // only for transfers
    Decimal importe;   // as typed, positive
    QString descripcion;
};

// The keys (418; 175 for an initial budget), the date and the description's length
// (kLargoDescripcionMovimiento characters), before the user is asked to save.
ResultadoReglaMovimientos ValidarCaptura(Modulo &modulo, const CapturaMovimiento &captura,
                                         const Periodo &periodo);

// Saves a new movement under the savepoint "GUARDAR": locks its accounts, checks the amount
// and, for a transfer, the cost-centre and fund rules and the balance of the account that
// loses budget (computed afresh under the lock, so two workstations moving budget out of one
// account cannot both pass), inserts it with a new id, writes its audit row ("I") and stores
// the recalculated figures of its accounts for the period. A refusal leaves nothing. Throws
// DbError (rolled back to the savepoint; the transaction stays usable).
ResultadoReglaMovimientos GuardarMovimiento(Transaction &tr, const CapturaMovimiento &captura,
                                            const Periodo &periodo, int *movimientoId = nullptr);

// Changes the date and the amount of `leido` (the movement as the window read it) under the
// savepoint "MODIFICAR": the new date must lie in the period and the amount be above 0; a
// transfer may not take more from its losing account than that account's balance (with what
// the movement took before given back); the row is re-read under a lock and refused with
// kMensajeModificado when another workstation changed or cancelled it. Writes the audit row
// ("E") and the recalculated figures. Throws DbError.
ResultadoReglaMovimientos ModificarMovimiento(Transaction &tr, const Movimiento &leido,
                                              const TipoMovimiento &tipo, const QDate &fecha,
                                              const Decimal &importe, const Periodo &periodo);

// Cancels a movement under the savepoint "CANCELAR" (kMensajeModificado when it is gone or
// already cancelled), writes the audit row ("C") and the recalculated figures. Throws DbError.
ResultadoReglaMovimientos CancelarMovimiento(Transaction &tr, int movimientoId,
                                             const Periodo &periodo);

// Ends whatever a failed save, edit or cancellation left in a window's transaction (also what
// a savepoint had already released before a later step or the commit failed) and starts it
// again, so that the next attempt commits only itself. Throws DbError.
void DescartarIntento(Transaction &tr);

// The movement of a QZRQ_OBT_MOVIMIENTOS row.
Movimiento MovimientoDeFila(const Row &fila);
TipoMovimiento TipoDeFila(const Row &fila);

// The live movements of the period in which the pair is the origin ("Modificar" and
// "Cancelar" tabs).
std::vector<Row> ListarMovimientosPeriodo(Transaction &tr, const ParCuenta &par,
                                          const Periodo &periodo);

// The footers of the account consultation: origin amounts of the rows where the pair is the
// origin, destination amounts of those where it is the destination, and the signed amount of
// every row.
struct TotalesConsulta
{
    Decimal origen;
    Decimal destino;
    Decimal total;
};
TotalesConsulta CalcularTotalesConsulta(const std::vector<Row> &filas);

// "Mostrar" of the account consultation: the pair's live movements on both sides between the
// dates (a start before the period's is moved up to it), of one type or of all (0), with the
// totals and the pair's stored figures.
struct ConsultaCuenta
{
    QDate inicio; // the start actually used
    std::vector<Row> filas;
    TotalesConsulta totales;
    std::optional<Row> figuras;
};
ConsultaCuenta MostrarMovimientosCuenta(Transaction &tr, const ParCuenta &par, QDate inicio,
                                        const QDate &fin, int tipoMovtoId,
                                        const Periodo &periodo);

} // namespace rq::presupuesto::movimientos
