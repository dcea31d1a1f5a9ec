/*
 * Test helpers for session tests. ScopedProgramFolder points the RQ_PROGRAM_DIR environment
 * variable at a temporary folder while it lives, then restores the earlier value or unsets it.
 * xmlShape turns an XML file into one line, so tests can compare settings files. The remaining
 * helpers read and write raw files and run SQL on a database file as administrator.
 */
#include "tests/session/SessionTestSupport.h"

#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "session/settings/SettingsStore.h"

#include <QDomDocument>
#include <QFile>

namespace rq::test {

// The old value and whether it was set at all are both kept before overwriting. An unset variable
// must be removed again rather than restored as empty.
ScopedProgramFolder::ScopedProgramFolder()
    : m_previous(qgetenv("RQ_PROGRAM_DIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("RQ_PROGRAM_DIR"))
{
    qputenv("RQ_PROGRAM_DIR", m_dir.path().toUtf8());
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    if (m_hadPrevious)
        qputenv("RQ_PROGRAM_DIR", m_previous);
    else
        qunsetenv("RQ_PROGRAM_DIR");
}

// The path comes from parametersFilePath rather than being built from m_dir here.
QString ScopedProgramFolder::settingsFile() const
{
    return parametersFilePath();
}

namespace {

// An element with no element children becomes tag=text; any other becomes tag(...) with its
// children rendered the same way, in document order. Attributes are not shown, and neither is text
// that sits beside child elements. Example: <A><B>1</B><C/></A> gives A(B=1,C=).
QString shapeOf(const QDomElement &element)
{
    if (element.firstChildElement().isNull())
        return element.tagName() + u'=' + element.text();
    QStringList children;
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        children << shapeOf(c);
    return element.tagName() + u'(' + children.join(u',') + u')';
}

} // namespace

QString xmlShape(const QString &path)
{
    QDomDocument doc;
    // A missing or unreadable file gives empty content, which fails to parse and returns the
    // marker instead of an empty string.
    if (!doc.setContent(fileContent(path)))
        return QStringLiteral("<not XML>");
    const QDomElement root = doc.documentElement();
    // A root with no child elements is shown as Name() rather than as Name=text.
    if (root.firstChildElement().isNull())
        return root.tagName() + QStringLiteral("()");
    return shapeOf(root);
}

QByteArray fileContent(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // Throws rather than returning, so a test cannot go on with a stale file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(content);
}

void runAsAdmin(const QString &databasePath, const QString &sql)
{
    Database db;
    db.attach(hostdb::embeddedAdmin(databasePath));
    // The commit makes the change visible to other connections before this returns.
    Transaction tr(db);
    tr.execute(sql);
    tr.commit();
}

} // namespace rq::test
