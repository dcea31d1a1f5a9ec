#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A received mail message as a strict standard reader sees it: Python's email package (Debian's
// python3) parses it with its current policy, which checks every header against the standards.
namespace rq::test {

struct StrictPart
{
    QString type;        // "application/pdf"
    QString disposition; // "attachment", or empty
    QString fileName;    // as the reader names the file; empty when it finds none
    qint64 size = 0;     // decoded bytes
};

struct StrictMessage
{
    bool parsed = false;
    QStringList defects; // what the reader found wrong; empty for a sound message
    QString subject;
    QString from;
    QString to;
    QString cc;
    std::vector<StrictPart> parts; // leaf parts, in order
    int longestHeaderLine = 0;     // bytes, without the line break
};

// Parses `message` (as received, CR LF line ends). A reader that cannot be run fails the test.
StrictMessage readStrictly(const QByteArray &message);

} // namespace rq::test
