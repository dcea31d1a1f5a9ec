#pragma once

#include "db/Decimal.h"
#include "db/Query.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace rq {
class Transaction;
}

// The statements of the budget movements' tables, one class per table, on the caller's
// transaction. Every value reaches the server as a bound parameter. Throw DbError.
namespace rq::presupuesto::movimientos {

// A budget account: a host account with a cost centre. {0, 0} is none.
struct ParCuenta
{
    int cuentaId = 0;
    int centroCostoId = 0;
    bool valido() const { return cuentaId > 0 && centroCostoId > 0; }
    bool operator==(const ParCuenta &) const = default;
    auto operator<=>(const ParCuenta &) const = default;
};

struct TipoMovimiento
{
    int id = 0;
    QString nombre;
    QString clave; // "PI", "AU", "DI", "TA", "TD"
    QString signo; // "+", "-", "+-", "-+": first character the origin's, second the destination's
};

// Characters QZRQ_MOVIMIENTOS.DESCRIPCION holds.
inline constexpr int kLargoDescripcionMovimiento = 200;

// A movement row. The amounts carry the type's signs; a movement without destination has the
// pair {0, 0} (stored as nulls) and destination amount 0.
struct Movimiento
{
    int id = 0;
    int tipoMovtoId = 0;
    QDate fecha;
    ParCuenta origen;
    Decimal importeOrigen;
    ParCuenta destino;
    Decimal importeDestino;
    QString cancelado = QStringLiteral("N");
    QString descripcion; // empty is stored as null
};

// QZRQ_TIPOS_MOVTOS.
class TiposMovtos
{
public:
    explicit TiposMovtos(Transaction &tr)
        : m_tr(tr)
    {}
    int Contar();
    // A row with its own id.
    void Insertar(const TipoMovimiento &tipo);
    // The types a user may choose (every one but "Presupuesto inicial"), by name.
    QList<TipoMovimiento> Lista();
    std::optional<TipoMovimiento> Leer(int tipoMovtoId);
    // The initial-budget type, found by its name as the period start finds it.
    std::optional<TipoMovimiento> PresupuestoInicial();

private:
    Transaction &m_tr;
};

// QZRQ_MOVIMIENTOS.
class Movimientos
{
public:
    explicit Movimientos(Transaction &tr);
    ~Movimientos();

    // A new live row; creator, modifier and both times are the server's (CURRENT_USER,
    // CURRENT_TIMESTAMP). The statement stays prepared for the next row.
    void Insertar(const Movimiento &movimiento);
    // The row re-read under a no-wait lock held until the transaction ends; nullopt when gone.
    std::optional<Movimiento> Bloquear(int movimientoId);
    // Date and both amounts (type, pairs and status stay), with the modifier and the time.
    void ActualizarImportes(int movimientoId, const QDate &fecha, const Decimal &importeOrigen,
                            const Decimal &importeDestino);
    void Cancelar(int movimientoId);
    // The movement of a type on a date with the pair as origin, cancelled or not (the period
    // start creates each initial budget once); nullopt when none.
    std::optional<int> DeTipoEnFecha(int tipoMovtoId, const QDate &fecha, const ParCuenta &par);
    // QZRQ_OBT_MOVIMIENTOS (0 is "any" for the movement, the pair's parts and the type),
    // ordered by date and type name. `proceso` "C" adds the rows where the pair is the
    // destination.
    std::vector<Row> Obtener(int movimientoId, const ParCuenta &par, int tipoMovtoId,
                             const QDate &inicio, const QDate &fin, const QString &proceso);

private:
    Transaction &m_tr;
    std::unique_ptr<Query> m_insertar;
};

// QZRQ_BITACORA_MOVIMIENTOS.
class BitacoraMovimientos
{
public:
    explicit BitacoraMovimientos(Transaction &tr)
        : m_tr(tr)
    {}
    // One audit row copied from the movement as it stands now: `accion` "I" inserted, "E"
    // edited, "C" cancelled; the user and the time are the server's.
    void Registrar(int movimientoId, QChar accion);

private:
    Transaction &m_tr;
};

} // namespace rq::presupuesto::movimientos
