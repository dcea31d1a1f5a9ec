#include "tests/support/Fixtures.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <mutex>

namespace rq::test {
namespace {

// The .sql resources linked into the program under `folders` (":/hostdb", ...): when one of
// them changes, the templates made from them are built again.
QByteArray scriptsHash(const QStringList &folders)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.sql")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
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

// The libraries whose code builds the templates (given by the build, separated by "|"): a rebuilt
// library gives another key, so a template never outlives the code that made it. Their size
// and time are enough, and cheap enough for every test process to read.
QByteArray buildersKey()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &path : QStringLiteral(RQ_TEST_TEMPLATE_BUILDERS).split(u'|')) {
        const QFileInfo info(path);
        hash.addData(path.toUtf8());
        hash.addData(QByteArray::number(info.size()));
        hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return hash.result().toHex().left(16);
}

void copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo &info :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir())
            copyTree(info.filePath(), target);
        else if (!QFile::copy(info.filePath(), target))
            throw std::runtime_error("cannot copy " + info.filePath().toStdString());
    }
}

} // namespace

QString templatesRoot()
{
    return QStringLiteral(RQ_TEST_TEMPLATE_ROOT);
}

QString cachedTemplate(const QString &kind, const QStringList &scriptFolders,
                       const std::function<void(const QString &folder)> &build)
{
    static std::mutex mutex;
    static QHash<QString, QString> built;
    const std::lock_guard<std::mutex> lock(mutex);
    if (built.contains(kind))
        return built.value(kind);
    const QString root = QDir(templatesRoot()).filePath(kind);
    if (!QDir().mkpath(root))
        throw std::runtime_error("cannot make " + root.toStdString());
    const QString key = QString::fromLatin1(scriptsHash(scriptFolders) + '-' + buildersKey());
    const QString target = QDir(root).filePath(key);
    if (!QFileInfo::exists(target)) {
        // One program of the run builds it while the others wait; a lock left by a program
        // that died is taken over (its process is gone), however long a build takes.
        QLockFile fileLock(QDir(root).filePath(QStringLiteral("building.lock")));
        fileLock.setStaleLockTime(0);
        if (!fileLock.lock())
            throw std::runtime_error("cannot lock " + root.toStdString());
        if (!QFileInfo::exists(target)) {
            // Built in a private folder (removed if the build fails) and renamed into place,
            // so a folder under its key is always whole.
            QTemporaryDir building(QDir(root).filePath(QStringLiteral("building-XXXXXX")));
            if (!building.isValid())
                throw std::runtime_error("cannot make a folder in " + root.toStdString());
            build(building.path());
            if (!QDir().rename(building.path(), target))
                throw std::runtime_error("cannot rename into " + target.toStdString());
            building.setAutoRemove(false);
            // Templates of earlier builds are of no further use.
            for (const QFileInfo &old :
                 QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (old.fileName() != key &&
                    !old.fileName().startsWith(QStringLiteral("building-")))
                    QDir(old.filePath()).removeRecursively();
            }
        }
    }
    built.insert(kind, target);
    return target;
}

void copyDataFolder(const QString &from, const QString &to)
{
    copyTree(from, to);
}

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    copyDataFolder(templatePath(), m_dir.path());
}

QString DataFolderTest::templatePath()
{
    return cachedTemplate(QStringLiteral("host"), {QStringLiteral(":/hostdb")},
                          [](const QString &folder) { hostdb::buildDataFolder(folder); });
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

QString serverUserPassword(const QString &name)
{
    return QStringLiteral("clave-") + name.toLower();
}

QString ensureServerUser(const TestServer &server, const QString &name)
{
    const QString password = serverUserPassword(name);
    // The security database is reached through any database on the server; use a scratch one.
    static QTemporaryDir scratchDir;
    const QString scratch = scratchDir.filePath(QStringLiteral("users.fdb"));
    ConnectParams admin;
    admin.user = QStringLiteral("SYSDBA");
    admin.password = server.sysdbaPassword;
    admin.path = server.remotePath(scratch);
    Database db;
    if (QFile::exists(scratch))
        db.attach(admin);
    else
        db.create(admin);

    const auto alreadyThere = [&] {
        ConnectParams user = admin;
        user.user = name;
        user.password = password;
        try {
            Database probe;
            probe.attach(user);
            return true;
        } catch (const DbError &) {
            return false;
        }
    };
    if (alreadyThere())
        return password;
    // Programs of one run make each user once, one at a time: the security database refuses
    // two concurrent changes of one user.
    QString host = server.host;
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    QLockFile lock(
        QDir(QDir::tempPath()).filePath(QStringLiteral("rq-test-users-%1.lock").arg(host)));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the test server's users");
    if (alreadyThere())
        return password;
    Transaction tr(db);
    QString quotedPassword = password;
    quotedPassword.replace(u'\'', QStringLiteral("''"));
    tr.execute(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp")
                   .arg(quoteIdentifier(name), quotedPassword));
    tr.commit();
    return password;
}

} // namespace rq::test
