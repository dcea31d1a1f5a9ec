/*
 * Runs against a real server, each test first handing the fixture's server to RQ_REQUIRE_SERVER. A
 * wrong password must fail as a bad login, while the right one attaches under the requested role.
 * A user without the role grant attaches but is refused on reading, and a path naming a port with
 * no listener fails as a network error.
 */
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using namespace rq;

// What only a real server checks: passwords and role grants.
class ServerTest : public test::DataFolderTest
{
protected:
    test::TestServer server = test::testServer();
};

TEST_F(ServerTest, WrongPasswordIsRefused)
{
    RQ_REQUIRE_SERVER(server);
    // ensureServerUser hands back the password the test logs in with; a suffix on it makes a sure
    // mismatch.
    const QString clave = test::ensureServerUser(server, QStringLiteral("COMPRADOR"));
    Database db;
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("COMPRADOR");
    p.role = QStringLiteral("USUARIO_CORVANTA");
    p.password = clave + QStringLiteral("-mala");
    try {
        db.attach(p);
        FAIL() << "a wrong password was accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isBadLogin()) << e.message().toStdString();
    }
    p.password = clave;
    db.attach(p);
    Transaction tr(db);
    Query q(tr, QStringLiteral("SELECT CURRENT_ROLE AS R, FECHA FROM FECHA_SERVIDOR"));
    q.execute();
    EXPECT_EQ(q.field("R").asString(), QStringLiteral("USUARIO_CORVANTA"));
    EXPECT_TRUE(q.field("FECHA").asDate().isValid());
    // A positive DOCTO_ID shows the role can execute the id procedure.
    Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
    id.execute();
    EXPECT_GT(id.field("DOCTO_ID").asInt(), 0);
}

TEST_F(ServerTest, UserWithoutTheRoleGrantCannotRead)
{
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, QStringLiteral("INTRUSO"));
    Database db;
    ConnectParams p;
    p.path = server.remotePath(companyPath());
    p.user = QStringLiteral("INTRUSO");
    p.password = clave;
    p.role = QStringLiteral("USUARIO_CORVANTA");
    // Attaching with a role not granted succeeds; the refusal only comes at the first read.
    db.attach(p);
    Transaction tr(db);
    try {
        Query(tr, QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).execute();
        FAIL() << "a user without the role grant could read";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isNoPermission()) << e.message().toStdString();
    }
}

TEST_F(ServerTest, MissingServerIsANetworkError)
{
    RQ_REQUIRE_SERVER(server);
    Database db;
    ConnectParams p;
    p.path = QStringLiteral("127.0.0.1/1:") + companyPath(); // nothing listens on port 1
    p.user = QStringLiteral("SYSDBA");
    p.password = server.sysdbaPassword;
    try {
        db.attach(p);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isNetworkError()) << e.message().toStdString();
    }
}
