/*
 * Cuts a script into statements and runs them. splitScript walks the text once, letting
 * skipQuotedOrComment carry literals, quoted identifiers and comments over whole, and hands each
 * piece ended by the current terminator to flush. flush drops leading comments, turns a SET TERM
 * into the new terminator and keeps the rest. ScriptRunner runs those statements in order on its
 * one transaction and handles a bare COMMIT itself instead of sending it to the server.
 */
#include "db/Script.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace rq {

QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = script.size();
    // Comments before a statement are not part of it: a commented COMMIT or SET TERM is still
    // one (sent to the server as text, a COMMIT would end the script's transaction under it),
    // and a statement made only of comments is not a statement.
    static const QRegularExpression leadingComments(
        QStringLiteral("^(\\s|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
        QRegularExpression::DotMatchesEverythingOption);
    // Called for each terminated piece and once more for the tail. SET TERM is matched against the
    // whole trimmed piece: with ";" in force, "SET TERM ^ ;" arrives as "SET TERM ^" and sets "^".
    // A later "SET TERM ; ^" arrives as "SET TERM ;" and sets ";" back.
    auto flush = [&](const QString &text) {
        QString statement = text;
        statement.remove(leadingComments);
        statement = statement.trimmed();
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
        // Checked before the terminator, so the ";" in 'a;b' or inside a comment is copied along
        // and never splits the statement.
        const int skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            current += QStringView(script).mid(i, skipped - i);
            i = skipped;
        } else if (QStringView(script).mid(i, terminator.size()) == terminator) {
            flush(current);
            current.clear();
            i += terminator.size();
        } else {
            current += script[i];
            ++i;
        }
    }
    // Text after the last terminator still counts as a statement.
    flush(current);
    return statements;
}

void ScriptRunner::run(const QString &script)
{
    runStatements(splitScript(script));
}

void ScriptRunner::runStatements(const QStringList &statements)
{
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The 1-based position of the failing statement, given to ScriptError.
    int number = 0;
    for (const QString &statement : statements) {
        ++number;
        try {
            if (commit.match(statement).hasMatch()) {
                if (!m_allowCommit)
                    throw DbError(QStringLiteral("COMMIT is not allowed inside this script"));
                m_transaction.commit();
                // Started again at once so that the statements after the COMMIT still have an
                // active transaction.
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
