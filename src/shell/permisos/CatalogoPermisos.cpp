/*
 * Keeps the permission catalogue table in step with catalogoPermisos(). catalogoCompleto compares
 * the number of rows per key in the table with one row per catalogue key. When they differ,
 * ActualizarCatalogoPermisos replaces the whole table with the catalogue inside the caller's
 * transaction.
 */
#include "shell/permisos/CatalogoPermisos.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>

namespace rq::permisos {
bool catalogoCompleto(Transaction &transaction)
{
    QHash<QString, int> esperadas;
    for (const PermisoCatalogo &fila : catalogoPermisos())
        esperadas.insert(QString::fromUtf8(fila.clave), 1);

    Query q(transaction, QStringLiteral("SELECT CLAVE_OBJETO, COUNT(*) AS NREGS "
                                        "FROM QZRQ_PERMISOS_USUARIOS GROUP BY CLAVE_OBJETO"));
    q.execute();
    QHash<QString, int> halladas;
    for (; !q.eof(); q.next())
        halladas.insert(q.field(QStringLiteral("CLAVE_OBJETO")).asString().trimmed(),
                        q.field(QStringLiteral("NREGS")).asInt());
    // Example: a table with A once and B twice, and no C, gives {A:1, B:2}. Compared with {A:1,
    // B:1, C:1} this is unequal, so the table is rebuilt.
    return halladas == esperadas;
}

bool ActualizarCatalogoPermisos(Transaction &transaction)
{
    transaction.ensureStarted();
    if (catalogoCompleto(transaction))
        return false;
    // All rows are deleted before inserting, so no key missing from the catalogue survives.
    Query(transaction, QStringLiteral("DELETE FROM QZRQ_PERMISOS_USUARIOS")).execute();
    Query insert(
        transaction,
        QStringLiteral(
            "INSERT INTO QZRQ_PERMISOS_USUARIOS (CLAVE_OBJETO, NOMBRE, POSICION, TIENE_HIJOS, "
            "AUTORIZABLE, CLAVE_PADRE) VALUES (:CLAVE_OBJETO, :NOMBRE, :POSICION, :TIENE_HIJOS, "
            ":AUTORIZABLE, :CLAVE_PADRE)"));
    for (const PermisoCatalogo &fila : catalogoPermisos()) {
        insert.bind(QStringLiteral("CLAVE_OBJETO"), QString::fromUtf8(fila.clave))
            .bind(QStringLiteral("NOMBRE"), QString::fromUtf8(fila.nombre))
            .bind(QStringLiteral("POSICION"), fila.posicion)
            .bind(QStringLiteral("TIENE_HIJOS"), QString::fromUtf8(fila.tieneHijos))
            .bind(QStringLiteral("AUTORIZABLE"), QString::fromUtf8(fila.autorizable))
            .bind(QStringLiteral("CLAVE_PADRE"), QString::fromUtf8(fila.clavePadre))
            .execute();
    }
    // The commit comes only after every insert; a DbError thrown earlier leaves nothing committed.
    transaction.commit();
    return true;
}

} // namespace rq::permisos
