/*
 * Reads and writes the module's key/value preferences in the caller's transaction, each method
 * preparing one statement on QZRQ_PREFER_MOD. The string readers are built on the Value readers.
 * LeerOCrear and Escribir pair a read or an update with Crear so that two workstations creating
 * the same key end with one row: the losing insert either reads the committed row or reports a
 * lock conflict.
 */
#include "common/preferencias/PreferenciasModulo.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <ibase.h>

namespace rq {

std::optional<Value> PreferenciasModulo::LeerValor(const QString &nombre)
{
    // The transaction is started here when needed, so a caller may pass one that has not begun.
    m_tr.ensureStarted();
    Query q(m_tr, QStringLiteral("SELECT ELEMENTO_ID,NOMBRE,VALOR FROM QZRQ_PREFER_MOD "
                                 "WHERE NOMBRE =:NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(QStringLiteral("VALOR"));
}

std::optional<Value> PreferenciasModulo::LeerValorConBloqueo(const QString &nombre)
{
    m_tr.ensureStarted();
    Query q(m_tr, QStringLiteral("SELECT ELEMENTO_ID,NOMBRE,VALOR FROM QZRQ_PREFER_MOD "
                                 "WHERE NOMBRE =:NOMBRE WITH LOCK"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(QStringLiteral("VALOR"));
}

std::optional<QString> PreferenciasModulo::Leer(const QString &nombre)
{
    if (const auto valor = LeerValor(nombre))
        return valor->asString();
    return std::nullopt;
}

std::optional<QString> PreferenciasModulo::LeerConBloqueo(const QString &nombre)
{
    if (const auto valor = LeerValorConBloqueo(nombre))
        return valor->asString();
    return std::nullopt;
}

QString PreferenciasModulo::LeerONo(const QString &nombre)
{
    // Only a missing row reads as "N"; a row with an empty VALOR still gives "".
    return Leer(nombre).value_or(QStringLiteral("N"));
}

QString PreferenciasModulo::LeerOCrear(const QString &nombre, const QString &defecto)
{
    if (const auto valor = Leer(nombre))
        return *valor;
    // Crear returns false when another workstation committed the key between the two reads, so its
    // value is read back; defecto is used only if that read finds no row either.
    if (Crear(nombre, defecto, -1))
        return defecto;
    return Leer(nombre).value_or(defecto);
}

bool PreferenciasModulo::Crear(const QString &nombre, const Value &valor, int elementoId)
{
    m_tr.ensureStarted();
    Query insert(m_tr, QStringLiteral("INSERT INTO QZRQ_PREFER_MOD(ELEMENTO_ID,NOMBRE,VALOR)\n"
                                      "VALUES(:ELEMENTO_ID,:NOMBRE,:VALOR)"));
    try {
        insert.bind(QStringLiteral("ELEMENTO_ID"), elementoId)
            .bind(QStringLiteral("NOMBRE"), nombre)
            .bind(QStringLiteral("VALOR"), valor)
            .execute();
    } catch (const DbError &e) {
        // Only a duplicate key is handled here; any other server error propagates unchanged.
        if (!e.isUniqueViolation())
            throw;
        // The failed insert left nothing. A row committed meanwhile is read now; one the
        // other workstation has not committed stays invisible here: that work holds the key.
        if (LeerValor(nombre))
            return false;
        // The server's codes are kept and isc_lock_conflict is added, so callers that test for a
        // lock conflict treat an uncommitted rival row like a row they cannot lock.
        std::vector<long> codigos = e.codes();
        codigos.push_back(isc_lock_conflict);
        throw DbError(e.message(), std::move(codigos));
    }
    return true;
}

bool PreferenciasModulo::Actualizar(const QString &nombre, const Value &valor)
{
    m_tr.ensureStarted();
    Query update(m_tr,
                 QStringLiteral("UPDATE QZRQ_PREFER_MOD SET VALOR =:VALOR WHERE NOMBRE = :NOMBRE"));
    update.bind(QStringLiteral("VALOR"), valor).bind(QStringLiteral("NOMBRE"), nombre).execute();
    return update.rowsAffected() > 0;
}

// Update first, insert when no row exists, and update again when the insert lost to a row
// committed in between, so this value is the one left stored.
void PreferenciasModulo::Escribir(const QString &nombre, const Value &valor)
{
    // -1: the table's trigger gives the row its id.
    if (!Actualizar(nombre, valor) && !Crear(nombre, valor, -1))
        Actualizar(nombre, valor);
}

QString PermisoTraspaso(const QString &valor)
{
    // Blanks are trimmed before comparing, so " S" counts as "S"; a lowercase "s" reads as "N".
    const QString v = valor.trimmed();
    if (v == QLatin1String("S") || v == QLatin1String("G"))
        return v;
    return QStringLiteral("N");
}

} // namespace rq
