#pragma once

#include "tests/support/Fixtures.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rq::test {

// A private program folder for the scope (where the settings file lives).
class ScopedProgramFolder
{
public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    QString path() const { return m_dir.path(); }
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// The element tree of an XML file in one line: elements with element children as
// "Name(child,child)", the others as "Name=text". Formatting of the file does not show.
QString xmlShape(const QString &path);

QByteArray fileContent(const QString &path);
void writeFile(const QString &path, const QByteArray &content);

// Runs `sql` on the database as SYSDBA through the embedded engine and commits.
void runAsAdmin(const QString &databasePath, const QString &sql);

} // namespace rq::test
