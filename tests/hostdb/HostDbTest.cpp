#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using namespace rq;

class HostDbTest : public test::DataFolderTest
{};

TEST_F(HostDbTest, ConfigurationDatabaseListsUsersAndCompanies)
{
    Database db;
    db.attach(adminParams(configPath()));
    Transaction tr(db);
    Query q(
        tr,
        QStringLiteral(
            "SELECT C.NOMBRE_CORTO FROM USUARIOS A INNER JOIN EMPRESAS_USUARIOS B ON "
            "(A.USUARIO_ID = B.USUARIO_ID) INNER JOIN EMPRESAS C ON (B.EMPRESA_ID = C.EMPRESA_ID) "
            "WHERE A.NOMBRE = :NOM ORDER BY NOMBRE_CORTO"));
    q.bind("NOM", "AUTORIZADOR").execute();
    QStringList companies;
    for (; !q.eof(); q.next())
        companies << q.field("NOMBRE_CORTO").asString();
    EXPECT_EQ(companies, (QStringList{QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")}));
}

TEST_F(HostDbTest, CompanyDatabaseHasTheHostServices)
{
    Database db;
    db.attach(adminParams(companyPath()));
    Transaction tr(db);
    Query version(tr, QStringLiteral("SELECT MAX(VERSION_DB) VERSION FROM VERSIONES_DB"));
    version.execute();
    EXPECT_GE(version.field("VERSION").asInt(), 1169);
    for (const char *proc : {"GEN_DOCTO_ID", "GEN_CATALOGO_ID", "GEN_FOLIO_TEMP"}) {
        SCOPED_TRACE(proc);
        Query q(tr, QStringLiteral("EXECUTE PROCEDURE ") + QString::fromUtf8(proc));
        q.execute();
        EXPECT_GT(q.field(0).asInt(), 0);
    }
    // Every company user is also a configuration user with the same id.
    Query users(tr,
                QStringLiteral("SELECT LIST(USUARIO_ID || '=' || NOMBRE, ',') AS U FROM "
                               "(SELECT USUARIO_ID, NOMBRE FROM USUARIOS ORDER BY USUARIO_ID)"));
    users.execute();
    Database config;
    config.attach(adminParams(configPath()));
    Transaction ctr(config);
    Query cusers(ctr,
                 QStringLiteral("SELECT LIST(USUARIO_ID || '=' || NOMBRE, ',') AS U FROM "
                                "(SELECT USUARIO_ID, NOMBRE FROM USUARIOS ORDER BY USUARIO_ID)"));
    cusers.execute();
    EXPECT_EQ(users.field("U").asString(), cusers.field("U").asString());
    EXPECT_FALSE(users.field("U").asString().isEmpty());
    // Domains keep their defaults and checks.
    tr.execute(QStringLiteral("CREATE TABLE X (A SI_NO_N, B IMPORTE_MONETARIO_0)"));
    tr.commit();
    try {
        Query(tr, QStringLiteral("INSERT INTO X (A, B) VALUES ('S', -1)")).execute();
        FAIL() << "IMPORTE_MONETARIO_0 accepted a negative amount";
    } catch (const DbError &) {
    }
    Query(tr, QStringLiteral("INSERT INTO X (B) VALUES (1)")).execute();
    Query x(tr, QStringLiteral("SELECT A FROM X"));
    x.execute();
    EXPECT_EQ(x.field("A").asString(), QStringLiteral("N"));
}
