#include "tests/support/Fixtures.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <mutex>

namespace rq::test {
namespace {

// Every .sql resource linked into the program (host stand-in and module scripts): when any of
// them changes, the template is built again.
QByteArray scriptsHash()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.sql")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString &name : files) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result().toHex().left(16);
}

} // namespace

QString cachedTemplate(const QString &kind, const std::function<void(const QString &folder)> &build)
{
    static std::mutex mutex;
    static QHash<QString, QString> built;
    const std::lock_guard<std::mutex> lock(mutex);
    if (built.contains(kind))
        return built.value(kind);
    const QString root = QDir(QDir::tempPath()).filePath(QStringLiteral("rq-test-templates"));
    QDir().mkpath(root);
    QString name = QString::fromLatin1(scriptsHash());
    if (!kind.isEmpty())
        name += u'-' + kind;
    const QString target = QDir(root).filePath(name);
    if (!QFileInfo::exists(target + QStringLiteral("/System/Config.fdb"))) {
        // Built in a private folder (removed if the build fails) and renamed into place.
        QTemporaryDir building(root + QStringLiteral("/building-XXXXXX"));
        build(building.path());
        building.setAutoRemove(false);
        if (!QDir().rename(building.path(), target))
            QDir(building.path()).removeRecursively(); // another program won the race
    }
    built.insert(kind, target);
    return target;
}

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo &info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir())
            copyTree(info.filePath(), target);
        else if (!QFile::copy(info.filePath(), target))
            throw std::runtime_error("cannot copy " + info.filePath().toStdString());
    }
}

} // namespace

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    copyTree(templatePath(), m_dir.path());
}

QString DataFolderTest::templatePath()
{
    return cachedTemplate({}, [](const QString &folder) { hostdb::buildDataFolder(folder); });
}

QString DataFolderTest::folder() const
{
    return m_dir.path() + u'/';
}

QString DataFolderTest::configPath() const
{
    return folder() + QStringLiteral("System/Config.fdb");
}

QString DataFolderTest::companyPath(const QString &company) const
{
    return folder() + company + QStringLiteral(".fdb");
}

ConnectParams DataFolderTest::adminParams(const QString &path) const
{
    return hostdb::embeddedAdmin(path);
}

TestServer testServer()
{
    TestServer s;
    s.host = qEnvironmentVariable("RQ_TEST_FB_SERVER");
    s.sysdbaPassword = qEnvironmentVariable("RQ_TEST_FB_PASSWORD");
    return s;
}

void ensureServerUser(const TestServer &server, const QString &name, const QString &password)
{
    // The security database is reached through any database on the server; use a scratch one.
    static QTemporaryDir scratchDir;
    const QString scratch = scratchDir.filePath(QStringLiteral("users.fdb"));
    ConnectParams params;
    params.user = QStringLiteral("SYSDBA");
    params.password = server.sysdbaPassword;
    params.path = server.remotePath(scratch);
    Database db;
    if (QFile::exists(scratch))
        db.attach(params);
    else
        db.create(params);
    Transaction tr(db);
    QString quotedPassword = password;
    quotedPassword.replace(u'\'', QStringLiteral("''"));
    tr.execute(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp")
                   .arg(quoteIdentifier(name), quotedPassword));
    tr.commit();
}

} // namespace rq::test
