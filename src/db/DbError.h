#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace rq {

// A failure reported by Firebird (or by this layer around it). Carries the server's text and
// its status codes so callers classify the failure by code, not by fragments of the text:
// Firebird 3 says "deadlock" in lower case, and texts change between versions.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, std::vector<long> codes = {});

    const QString &message() const { return m_message; }
    const std::vector<long> &codes() const { return m_codes; }
    bool hasCode(long code) const;

    // Another transaction holds the row (deadlock, update conflict, lock conflict): our
    // transactions do not wait, so this comes at once.
    bool isLockConflict() const;
    bool isNetworkError() const;  // the server could not be reached or the link broke
    // The attachment is gone: the link to the server broke, the server or the embedded engine
    // shut down, or an administrator ended the attachment. Nothing more can run on it; what
    // was not committed is discarded by the server.
    bool isConnectionLost() const;
    bool isBadLogin() const;      // user name and password not defined
    bool isIoError() const;       // the database file could not be opened, read or written
    bool isNoPermission() const;  // no privilege on a table, procedure or operation
    bool isUnknownObject() const; // table, view or procedure unknown
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;

private:
    QString m_message;
    std::vector<long> m_codes;
};

// A script statement failed: which one (1-based) and its text.
class ScriptError : public DbError
{
public:
    ScriptError(const DbError &cause, int statementNumber, const QString &statement);
    int statementNumber() const { return m_statementNumber; }
    const QString &statement() const { return m_statement; }

private:
    int m_statementNumber;
    QString m_statement;
};

} // namespace rq
