#pragma once

#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <QStringList>

namespace rq::test {

// A company with the module schema, reached as SYSDBA, with helpers to read and write the
// permission tables from outside the code under test (each in its own committed transaction).
class PermisosDatabaseTest : public ModuleDatabaseTest
{
protected:
    Database &db() { return companyDatabase(); }

    void exec(const QString &sql, const SqlParams &params = {})
    {
        execCommitted(db(), sql, params);
    }
    int contar(const QString &sql, const SqlParams &params = {})
    {
        return firstValue(db(), sql, params).asInt();
    }

    void conceder(int usuarioId, const QString &clave)
    {
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (:U, :C)"),
             {{"U", usuarioId}, {"C", clave}});
    }

    // The user's granted keys, sorted, duplicates kept.
    QStringList derechos(int usuarioId)
    {
        Transaction tr(db());
        Query q(tr, QStringLiteral(
                        "SELECT CLAVE_OBJETO FROM QZRQ_DERECHOS_USUARIOS WHERE USUARIO_ID = :U "
                        "ORDER BY CLAVE_OBJETO"));
        q.bind("U", usuarioId).execute();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
};

} // namespace rq::test
