#pragma once

#include <QString>
#include <QStringList>

namespace rq {

class Transaction;

// Splits a script into statements: ";" ends a statement until "SET TERM <t> ;" changes the
// terminator (so PSQL bodies stay whole); text in literals, quoted identifiers and comments
// never ends one. SET TERM lines themselves are not returned.
QStringList splitScript(const QString &script);

// Runs a script's statements in order on one transaction, as written (no parameter
// substitution: ":NEW.X" in a trigger body stays as it is). Stops at the first failure with a
// ScriptError that names the statement. Nothing is committed here unless `allowCommit` is set,
// in which case a "COMMIT" statement commits and starts the transaction again (DDL must be
// committed before later statements can use the objects it made).
class ScriptRunner
{
public:
    explicit ScriptRunner(Transaction &transaction)
        : m_transaction(transaction)
    {}
    void setAllowCommit(bool allow) { m_allowCommit = allow; }
    void run(const QString &script);
    void runStatements(const QStringList &statements);

private:
    Transaction &m_transaction;
    bool m_allowCommit = false;
};

} // namespace rq
