#pragma once

#include "db/Database.h"
#include "tests/support/Fixtures.h"

#include <map>
#include <memory>

namespace rq::test {

// A fresh host data folder for each test whose companies (DEMO, SUCURSAL) carry the module
// schema as the module creates it, converted to the version the module requires: the module
// opens on them. Copied from a template built once per run (see cachedTemplate()); link
// rq_testsupport_module, which also links the schema scripts into the program so that a change
// to them rebuilds the template.
class ModuleDatabaseTest : public DataFolderTest
{
protected:
    QString templatePath() override;

    // The company database, attached as SYSDBA through the embedded engine on first use and
    // detached when the test ends.
    Database &companyDatabase(const QString &company = QStringLiteral("DEMO"));

private:
    std::map<QString, std::unique_ptr<Database>> m_databases;
};

} // namespace rq::test
