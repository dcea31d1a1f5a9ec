#pragma once

#include "db/Value.h"

#include <QString>

#include <optional>

namespace rq {

class Transaction;

// What one preference holds: QZRQ_PREFER_MOD.VALOR, in characters. A value written longer
// fails on the server.
inline constexpr int kLargoValorPreferencia = 100;

// The module's per-company preferences, one row of QZRQ_PREFER_MOD per key (NOMBRE, VALOR),
// kept by a unique index the upgrade program makes. Every statement on that table lives here;
// all run in the caller's transaction (started when needed), so a write commits with whatever
// the caller saves.
class PreferenciasModulo
{
public:
    explicit PreferenciasModulo(Transaction &tr)
        : m_tr(tr)
    {}

    // VALOR of the key's row; nullopt when the key has no row (an empty VALOR is "").
    std::optional<QString> Leer(const QString &nombre);
    // Same, with the row locked without waiting until the transaction ends: a work that relies
    // on the key makes a second workstation doing the same fail at once. nullopt when the key
    // has no row (nothing is then locked).
    std::optional<QString> LeerConBloqueo(const QString &nombre);
    // VALOR as stored, a null VALOR as a null Value; nullopt when the key has no row.
    std::optional<Value> LeerValor(const QString &nombre);
    // Same, with the row locked as LeerConBloqueo locks it.
    std::optional<Value> LeerValorConBloqueo(const QString &nombre);
    // The module's reader: "N" when the key has no row.
    QString LeerONo(const QString &nombre);
    // The key's value, after creating its row with `defecto` when it has none (the value
    // another workstation stored meanwhile, when it did). Throws DbError (a lock conflict while
    // another workstation's new row of the key is not committed).
    QString LeerOCrear(const QString &nombre, const QString &defecto);
    // UPDATE of the key's row, and its INSERT (the table's trigger gives the id) when it has
    // none; a row another workstation stored in between is updated. Throws DbError as Crear.
    void Escribir(const QString &nombre, const Value &valor);
    // UPDATE of the key's row only; false when the key has no row.
    bool Actualizar(const QString &nombre, const Value &valor);
    // INSERT of a new row with the given id; the caller found the key without a row. Another
    // workstation may store the key between that look-up and this insert, and a key has one
    // row: when the other's row is committed nothing is inserted and the answer is false (read
    // it); while the other's transaction still holds it, DbError with a lock conflict.
    [[nodiscard]] bool Crear(const QString &nombre, const Value &valor, int elementoId);

private:
    Transaction &m_tr;
};

// How a budget-transfer permission (PERM_TRASP_CENTROS_COSTOS, PERM_TRASP_TIPO_FONDOS) reads,
// for the preferences window and the movement rule alike: "S" only between different ones,
// "G" without restriction, anything else ("N", an empty value, no row) only between equal ones,
// answered as "N".
QString PermisoTraspaso(const QString &valor);

} // namespace rq
