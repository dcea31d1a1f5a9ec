/*
 * Builds the data folders of module database tests through cachedTemplate(). The per-test template
 * and the demo folder run the same three resource scripts and differ only in the builder lambda,
 * where the demo one also asks for demo rows. companyDatabase() attaches each company lazily and
 * keeps it in m_databases.
 */
#include "tests/support/ModuleFixtures.h"

#include "tools/enlazor/Enlazor.h"

namespace rq::test {

namespace {

const QStringList kModuleScripts{QStringLiteral(":/hostdb"), QStringLiteral(":/schema"),
                                 QStringLiteral(":/enlazor")};

} // namespace

QString ModuleDatabaseTest::templatePath()
{
    return cachedTemplate(QStringLiteral("module"), kModuleScripts,
                          [](const QString &folder) { enlazor::buildModuleDataFolder(folder); });
}

QString demoDataFolder()
{
    return cachedTemplate(QStringLiteral("demo"), kModuleScripts, [](const QString &folder) {
        enlazor::buildModuleDataFolder(folder, {}, enlazor::ModuleDemoRows::Yes);
    });
}

Database &ModuleDatabaseTest::companyDatabase(const QString &company)
{
    // operator[] inserts a null pointer on the first lookup of a company, so a second call for the
    // same name returns the database already attached instead of attaching again.
    auto &database = m_databases[company];
    if (!database) {
        database = std::make_unique<Database>();
        database->attach(adminParams(companyPath(company)));
    }
    return *database;
}

} // namespace rq::test
