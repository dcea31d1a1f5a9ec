#pragma once

#include "tests/support/ModuleFixtures.h"
#include "tests/support/SqlTestHelpers.h"

#include <QStringList>

#include <optional>

namespace rq::test {

// A passphrase of the form the setting must have; made up for the tests.
inline const QString kClavePrueba = QStringLiteral("PRUEBASX2024");

// A company with the module schema, with helpers that read and write QZRQ_PREFER_MOD from
// outside the code under test (each in its own committed transaction).
class PreferenciasDatabaseTest : public ModuleDatabaseTest
{
protected:
    Database &db() { return companyDatabase(); }

    void exec(const QString &sql, const SqlParams &params = {})
    {
        execCommitted(db(), sql, params);
    }
    int contar(const QString &sql) { return firstValue(db(), sql).asInt(); }

    void fijar(const QString &nombre, const QString &valor)
    {
        exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"), {{"N", nombre}});
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"),
             {{"N", nombre}, {"V", valor}});
    }

    // The stored value; nullopt when the key has no row, "<null>" for a null value.
    std::optional<QString> valor(const QString &nombre)
    {
        Transaction tr(db());
        Query q(tr, QStringLiteral("SELECT VALOR FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"));
        q.bind("N", nombre).execute();
        if (q.eof())
            return std::nullopt;
        return q.field("VALOR").isNull() ? QStringLiteral("<null>") : q.field("VALOR").asString();
    }

    int filas() { return contar(QStringLiteral("SELECT COUNT(*) FROM QZRQ_PREFER_MOD")); }
};

} // namespace rq::test
