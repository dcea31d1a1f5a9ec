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

// The demo data folder as rq-demo makes it (DEMO and SUCURSAL with the module schema and the
// demo's catalogue rows), built once per run like the templates. Read-only: copy it with
// copyDataFolder() before opening a database in it.
QString demoDataFolder();

} // namespace rq::test
