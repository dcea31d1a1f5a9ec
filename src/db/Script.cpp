#include "db/Script.h"

#include "db/DbError.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace rq {

QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(
        QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    auto flush = [&](const QString &text) {
        const QString statement = text.trimmed();
        if (statement.isEmpty())
            return;
        const auto m = setTerm.match(statement);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << statement;
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            int j = script.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            current += script.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            current += script.mid(i, j - i);
            i = j;
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush(current);
            current.clear();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    flush(current);
    // A statement made only of comments is not a statement.
    static const QRegularExpression onlyComments(
        QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*$"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList result;
    for (const QString &s : statements) {
        if (!onlyComments.match(s).hasMatch())
            result << s;
    }
    return result;
}

void ScriptRunner::run(const QString &script)
{
    runStatements(splitScript(script));
}

void ScriptRunner::runStatements(const QStringList &statements)
{
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    int number = 0;
    for (const QString &statement : statements) {
        ++number;
        try {
            if (commit.match(statement).hasMatch()) {
                if (!m_allowCommit)
                    throw DbError(QStringLiteral("COMMIT is not allowed inside this script"));
                m_transaction.commit();
                m_transaction.start();
                continue;
            }
            m_transaction.execute(statement);
        } catch (const DbError &e) {
            throw ScriptError(e, number, statement);
        }
    }
}

} // namespace rq
