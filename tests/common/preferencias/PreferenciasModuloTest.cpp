#include "common/preferencias/PreferenciasModulo.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/ModuleFixtures.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

class PreferenciasModuloTest : public test::ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        database.attach(adminParams(companyPath()));
        Transaction tr(database);
        Query borrar(
            tr, QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE STARTING WITH 'PRUEBA'"));
        borrar.execute();
        tr.commit();
    }

    // Rows of the key and the id of the last one, as another reader sees them after commit.
    std::pair<int, int> filas(const QString &nombre)
    {
        Transaction tr(database);
        Query q(tr, QStringLiteral("SELECT ELEMENTO_ID FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"));
        q.bind("N", nombre).execute();
        int n = 0;
        int id = 0;
        while (!q.eof()) {
            ++n;
            id = q.field("ELEMENTO_ID").asInt();
            q.next();
        }
        return {n, id};
    }

    Database database;
};

TEST_F(PreferenciasModuloTest, WritesUpdateTheKeysRowOrCreateIt)
{
    {
        Transaction tr(database);
        PreferenciasModulo preferencias(tr);
        EXPECT_FALSE(preferencias.Leer(QStringLiteral("PRUEBA_A")));
        EXPECT_FALSE(preferencias.Actualizar(QStringLiteral("PRUEBA_A"), QStringLiteral("x")));
        preferencias.Crear(QStringLiteral("PRUEBA_A"), QStringLiteral(""), 987654);
        EXPECT_EQ(preferencias.Leer(QStringLiteral("PRUEBA_A")), QString());
        EXPECT_TRUE(preferencias.Actualizar(QStringLiteral("PRUEBA_A"), QStringLiteral("uno")));
        preferencias.Escribir(QStringLiteral("PRUEBA_B"), QStringLiteral("dos"));
        preferencias.Escribir(QStringLiteral("PRUEBA_B"), QStringLiteral("tres"));
        tr.commit();
    }
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_A")), std::make_pair(1, 987654));
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_B")).first, 1);
    Transaction tr(database);
    PreferenciasModulo preferencias(tr);
    EXPECT_EQ(preferencias.Leer(QStringLiteral("PRUEBA_A")), QStringLiteral("uno"));
    EXPECT_EQ(preferencias.LeerONo(QStringLiteral("PRUEBA_B")), QStringLiteral("tres"));
    EXPECT_EQ(preferencias.LeerONo(QStringLiteral("PRUEBA_C")), QStringLiteral("N"));
}

TEST_F(PreferenciasModuloTest, NothingIsKeptWhenTheCallersTransactionRollsBack)
{
    {
        Transaction tr(database);
        PreferenciasModulo preferencias(tr);
        EXPECT_EQ(preferencias.LeerOCrear(QStringLiteral("PRUEBA_D"), QStringLiteral("S")),
                  QStringLiteral("S"));
        preferencias.Escribir(QStringLiteral("PRUEBA_E"), QStringLiteral("S"));
        tr.rollback();
    }
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_D")).first, 0);
    EXPECT_EQ(filas(QStringLiteral("PRUEBA_E")).first, 0);
}

} // namespace
