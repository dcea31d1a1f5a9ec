#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace rq::test {

// A fresh host data folder for each test: System/Config.fdb plus the demo companies, copied
// from a template built once per test run (building takes seconds; copying, milliseconds).
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString folder() const; // with a trailing "/"
    QString configPath() const;
    QString companyPath(const QString &company = QStringLiteral("DEMO")) const;
    // SYSDBA through the embedded engine.
    ConnectParams adminParams(const QString &path) const;

    // The template data folder each test starts from (the host stand-in only); a derived
    // fixture may start from another (see cachedTemplate()).
    virtual QString templatePath();

private:
    QTemporaryDir m_dir;
};

// A template data folder, built once by `build` (given an empty folder) for a whole test run:
// the first program that needs it builds it while any other waits on a file lock, and the
// others copy it. Kept under the build tree, in a folder of `kind`, keyed by the .sql resources
// under `scriptFolders` (":/hostdb", ...) and by the libraries that build templates, so it is
// built again whenever a script or that code changes, and never shared between builds.
QString cachedTemplate(const QString &kind, const QStringList &scriptFolders,
                       const std::function<void(const QString &folder)> &build);
// The folder under which every template lives.
QString templatesRoot();
// Copies a data folder (a template) with everything under it into `to`.
void copyDataFolder(const QString &from, const QString &to);

// The Firebird server started by the test command, for what only a server checks (passwords,
// role grants). RQ_TEST_FB_SERVER names it ("localhost/3057") and RQ_TEST_FB_PASSWORD gives
// SYSDBA's password.
struct TestServer
{
    QString host;
    QString sysdbaPassword;
    bool configured() const { return !host.isEmpty(); }
    // "host:path"
    QString remotePath(const QString &localPath) const { return host + u':' + localPath; }
};
TestServer testServer();

// The one password a server user has in tests. Every test program of a run shares the server,
// so a user never gets two passwords that would race each other.
QString serverUserPassword(const QString &name);
// Makes sure the user exists in the server's security database with its password, and gives
// that password. The user is created once per run, whatever programs ask at the same time.
QString ensureServerUser(const TestServer &server, const QString &name);

} // namespace rq::test

// Skips a server test on a developer's machine with no server configured; when the test
// command or CI runs (RQ_REQUIRE_SERVER or CI set), a missing server is a failure.
#define RQ_REQUIRE_SERVER(server)                                                                  \
    do {                                                                                           \
        if (!(server).configured()) {                                                              \
            if (qEnvironmentVariableIsSet("RQ_REQUIRE_SERVER") || qEnvironmentVariableIsSet("CI")) \
                FAIL() << "RQ_TEST_FB_SERVER is not set: the Firebird test server is missing";     \
            GTEST_SKIP() << "no Firebird test server configured";                                  \
        }                                                                                          \
    } while (0)
