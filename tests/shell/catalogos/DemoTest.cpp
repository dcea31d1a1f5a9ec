/*
 * Copies the demo data folder into a temporary directory and, for each company the default
 * data-folder options list, attaches to that copy's database and checks minimum row counts in host
 * and module catalogue tables, plus two rules: every user has a requester, and no department id
 * reaches 100000.
 */
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tests/support/ModuleFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rq;

// The demo data folder shows real catalogues: host articles, lines and warehouses, and the
// module's departments, requesters of the demo users, priorities and classifications.
TEST(DemoData, CompaniesCarryCatalogues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::copyDataFolder(test::demoDataFolder(), dir.path());
    // Default options give the company list; each company's file is its name plus ".fdb" in the
    // copied folder.
    const hostdb::DataFolderOptions options;
    for (const QString &company : options.companies) {
        SCOPED_TRACE(company.toStdString());
        Database db;
        db.attach(
            hostdb::embeddedAdmin(QDir(dir.path()).filePath(company + QStringLiteral(".fdb"))));
        Transaction tr(db);
        // Runs a one-row count on this company's transaction and returns its first column.
        const auto contar = [&](const char *sql) {
            Query q(tr, QString::fromUtf8(sql));
            q.execute();
            return q.field(0).asInt();
        };
        EXPECT_GE(contar("SELECT COUNT(*) FROM ARTICULOS"), 5);
        // The comparison with 'S' also leaves out rows whose OCULTO is null.
        EXPECT_GE(contar("SELECT COUNT(*) FROM LINEAS_ARTICULOS WHERE OCULTO <> 'S'"), 2);
        EXPECT_GE(contar("SELECT COUNT(*) FROM ALMACENES WHERE OCULTO <> 'S'"), 2);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS WHERE ACTIVO = 'S'"), 2);
        // Must be zero: a single user with no requester row makes this fail.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM USUARIOS U WHERE NOT EXISTS "
                         "(SELECT 1 FROM QZRQ_REQUISITANTES R WHERE R.USUARIO = U.NOMBRE)"),
                  0);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_PRIORIDADES"), 3);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_CLASIF1_ENC"), 1);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_CLASIF1_DET"), 1);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_LIBRES_REQ"), 1);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_LIBRES_COT"), 1);
        EXPECT_GE(contar("SELECT COUNT(*) FROM QZRQ_DEPTOS_PRESUPUESTOS"), 1);
        // Ids given by hand stay below the generators, so new rows never collide with them.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID >= 100000"),
                  0);
    }
}
