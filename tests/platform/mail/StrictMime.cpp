/*
 * Writes the received message to a temporary file, runs a Python reader script on it with python3
 * (Debian's path first, then whatever PATH finds) and turns the JSON that script prints into a
 * StrictMessage. A reader that cannot start, takes over a minute or exits with an error adds a
 * test failure and yields a default StrictMessage with `parsed` false.
 */
#include "tests/platform/mail/StrictMime.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace rq::test {

StrictMessage readStrictly(const QByteArray &message)
{
    StrictMessage out;
    QTemporaryFile file;
    if (!file.open()) {
        ADD_FAILURE() << "cannot write the message for the reader";
        return out;
    }
    file.write(message);
    // Flushed so the child process sees every byte; the file stays open and on disk until this
    // function returns, after the reader has finished.
    file.flush();

    const QString debian = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3"),
                 {QStringLiteral(RQ_STRICT_MIME_SCRIPT), file.fileName()});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "the mail reader (python3) failed: "
                      << python.readAllStandardError().toStdString()
                      << python.errorString().toStdString();
        return out;
    }
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // Output that is not a JSON object, or an empty one, leaves `parsed` false and every other
    // field empty.
    out.parsed = !o.isEmpty();
    for (const QJsonValue &d : o.value(QStringLiteral("defects")).toArray())
        out.defects << d.toString();
    out.subject = o.value(QStringLiteral("subject")).toString();
    out.from = o.value(QStringLiteral("from")).toString();
    out.to = o.value(QStringLiteral("to")).toString();
    out.cc = o.value(QStringLiteral("cc")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject p = v.toObject();
        out.parts.push_back({p.value(QStringLiteral("type")).toString(),
                             p.value(QStringLiteral("disposition")).toString(),
                             p.value(QStringLiteral("filename")).toString(),
                             static_cast<qint64>(p.value(QStringLiteral("size")).toDouble())});
    }
    out.longestHeaderLine = o.value(QStringLiteral("longest_header_line")).toInt();
    return out;
}

} // namespace rq::test
