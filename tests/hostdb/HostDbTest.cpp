/*
 * Checks the configuration and company databases the data folder fixture provides, attaching as
 * admin to each. The configuration database must link users to companies. The company database
 * must be at schema version 1169 or later and return positive values from the three listed
 * procedures. It must also list the same users with the same ids as the configuration database and
 * keep domain defaults and checks. The last test reads the system tables for anything the host
 * role lacks, then runs a procedure as a role user to see the host exception's text come back
 * instead of a permission error.
 */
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
    // AUTORIZADOR must be linked to exactly DEMO and SUCURSAL, in NOMBRE_CORTO order.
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
        // field(0) reads the first output, whatever each procedure names it.
        EXPECT_GT(q.field(0).asInt(), 0);
    }
    // Every company user is also a configuration user with the same id.
    Query users(tr,
                QStringLiteral("SELECT LIST(USUARIO_ID || '=' || NOMBRE, ',') AS U FROM "
                               "(SELECT USUARIO_ID, NOMBRE FROM USUARIOS ORDER BY USUARIO_ID)"));
    // LIST joins 'id=name' pairs, sorted by id in the subquery, into one string, so one comparison
    // checks both sets and their order. The emptiness check keeps two empty lists from passing.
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
        // A negative B must be refused; any DbError counts as the refusal.
        Query(tr, QStringLiteral("INSERT INTO X (A, B) VALUES ('S', -1)")).execute();
        FAIL() << "IMPORTE_MONETARIO_0 accepted a negative amount";
    } catch (const DbError &) {
    }
    // Only B is given, so A takes the SI_NO_N default, which must be 'N'.
    Query(tr, QStringLiteral("INSERT INTO X (B) VALUES (1)")).execute();
    Query x(tr, QStringLiteral("SELECT A FROM X"));
    x.execute();
    EXPECT_EQ(x.field("A").asString(), QStringLiteral("N"));
}

// The host's role holds what the host grants it: every right on every host table, EXECUTE on
// every procedure and function, USAGE on every exception and generator; and a procedure that
// raises an exception holds USAGE on it (Firebird checks it when the procedure runs).
TEST_F(HostDbTest, TheHostRoleHoldsEveryHostObject)
{
    Database db;
    db.attach(adminParams(companyPath()));
    Transaction tr(db);
    // Each query gathers its offenders with LIST, which gives NULL over no rows, so a null first
    // field means none; on failure the list itself is printed.
    const struct
    {
        const char *que;
        // The tables query counts the distinct rights among S, I, U, D and R the role holds on
        // each non-system table and flags any with fewer than five. The last query checks the
        // procedure itself, not the role, for USAGE on each exception it depends on.
        const char *sql;
    } casos[] = {
        {"tables without every right",
         "SELECT LIST(TRIM(R.RDB$RELATION_NAME)) FROM RDB$RELATIONS R "
         "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND (SELECT COUNT(DISTINCT P.RDB$PRIVILEGE) "
         "FROM RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND "
         "P.RDB$USER = 'USUARIO_CORVANTA' AND P.RDB$USER_TYPE = 13 AND P.RDB$PRIVILEGE IN "
         "('S', 'I', 'U', 'D', 'R')) < 5"},
        {"procedures without EXECUTE",
         "SELECT LIST(TRIM(X.RDB$PROCEDURE_NAME)) FROM RDB$PROCEDURES X "
         "WHERE COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
         "RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = X.RDB$PROCEDURE_NAME AND "
         "P.RDB$USER = 'USUARIO_CORVANTA' AND P.RDB$PRIVILEGE = 'X')"},
        {"exceptions without USAGE",
         "SELECT LIST(TRIM(X.RDB$EXCEPTION_NAME)) FROM RDB$EXCEPTIONS X "
         "WHERE COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
         "RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = X.RDB$EXCEPTION_NAME AND "
         "P.RDB$USER = 'USUARIO_CORVANTA' AND P.RDB$PRIVILEGE = 'G')"},
        {"generators without USAGE",
         "SELECT LIST(TRIM(X.RDB$GENERATOR_NAME)) FROM RDB$GENERATORS X "
         "WHERE COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
         "RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = X.RDB$GENERATOR_NAME AND "
         "P.RDB$USER = 'USUARIO_CORVANTA' AND P.RDB$PRIVILEGE = 'G')"},
        {"procedures raising an exception without USAGE on it",
         "SELECT LIST(TRIM(D.RDB$DEPENDENT_NAME) || ':' || TRIM(D.RDB$DEPENDED_ON_NAME)) "
         "FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDED_ON_TYPE = 7 AND D.RDB$DEPENDENT_TYPE = 5 "
         "AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$RELATION_NAME = "
         "D.RDB$DEPENDED_ON_NAME AND P.RDB$USER = D.RDB$DEPENDENT_NAME AND P.RDB$PRIVILEGE = 'G')"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        Query q(tr, QString::fromUtf8(c.sql));
        q.execute();
        EXPECT_TRUE(q.field(0).isNull()) << q.field(0).asString().toStdString();
    }
    // What the issue was found with: a user of the role applies a purchase order, whose
    // procedure raises the host's exception; the role reaches the exception's text, not a
    // missing right.
    tr.commit();
    // Admin settings with the user and role swapped, so the call runs under the role.
    ConnectParams p = adminParams(companyPath());
    p.user = QStringLiteral("COMPRADOR");
    p.role = QStringLiteral("USUARIO_CORVANTA");
    Database comoRol;
    comoRol.attach(p);
    Transaction rol(comoRol);
    try {
        // Document -1 must reach the procedure's own exception text; a missing right would show as
        // a permission error instead.
        Query(rol, QStringLiteral("EXECUTE PROCEDURE APLICA_DOCTO_CM(-1)")).execute();
        ADD_FAILURE() << "a document without lines was applied";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.isNoPermission()) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("El documento no tiene renglones.")))
            << e.message().toStdString();
    }
}
