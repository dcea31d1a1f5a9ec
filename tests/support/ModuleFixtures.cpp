#include "tests/support/ModuleFixtures.h"

#include "tools/enlazor/Enlazor.h"

namespace rq::test {

QString ModuleDatabaseTest::templatePath()
{
    return cachedTemplate(QStringLiteral("module"),
                          [](const QString &folder) { enlazor::buildModuleDataFolder(folder); });
}

Database &ModuleDatabaseTest::companyDatabase(const QString &company)
{
    auto &database = m_databases[company];
    if (!database) {
        database = std::make_unique<Database>();
        database->attach(adminParams(companyPath(company)));
    }
    return *database;
}

} // namespace rq::test
