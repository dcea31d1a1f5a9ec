#pragma once

#include <QString>

namespace Firebird {
class ITransaction;
}

namespace rq {

class Database;

// A transaction on one attachment. The default is the module's: read committed, record
// version, read-write, no wait (a statement on a row another transaction holds fails at once
// with a lock conflict instead of waiting).
class Transaction
{
public:
    // SnapshotReadOnly reads every statement from the one state of the database the
    // transaction started on: for work that reads many statements that must agree.
    enum class Mode {
        ReadCommittedWrite,
        ReadCommittedReadOnly,
        SnapshotWrite,
        SnapshotReadOnly
    };

    explicit Transaction(Database &database, Mode mode = Mode::ReadCommittedWrite);
    ~Transaction(); // rolls back if still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    // Starts the transaction unless it is already active.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    bool active() const { return m_transaction != nullptr; }

    // Runs one statement without parameters (DDL, SAVEPOINT ...). Starts the transaction if
    // needed.
    void execute(const QString &sql);

    Database &database() const { return m_database; }
    Firebird::ITransaction *handle() const { return m_transaction; }

private:
    Database &m_database;
    Mode m_mode;
    Firebird::ITransaction *m_transaction = nullptr;
};

// Starts the transaction and rolls it back on scope exit unless commit() ran, so an exception
// never leaves half a change behind. The transaction must not be active: a guard only ends work
// it started (throws DbError otherwise, leaving the transaction as it was). Work inside a
// transaction someone else started goes under a Savepoint instead.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction &transaction);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;
    void commit();

private:
    Transaction &m_transaction;
    bool m_done = false;
};

// A named savepoint of a transaction. Rolls back to it on scope exit unless release() ran,
// keeping what the transaction did before the savepoint.
class Savepoint
{
public:
    // `name` must be a plain identifier (letters, digits, "_"). Starts the transaction if needed.
    Savepoint(Transaction &transaction, const QString &name);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release();
    void rollback();
    const QString &name() const { return m_name; }

private:
    Transaction &m_transaction;
    QString m_name;
    bool m_done = false;
};

} // namespace rq
