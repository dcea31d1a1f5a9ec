/*
 * Drives a Firebird transaction handle through start, commit and rollback, and builds two scoped
 * helpers on top of it. A Transaction enters its Database's list of transactions when built and
 * leaves it when destroyed. active() means m_transaction is non-null, so commit and rollback clear
 * it. TransactionGuard starts a transaction and rolls it back unless committed. Savepoint sends
 * SAVEPOINT statements through Transaction::execute and rolls back to its savepoint unless
 * released.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/FbApi.h"

#include <QRegularExpression>
#include <algorithm>
#include <ibase.h>
#include <vector>

namespace rq {

using namespace Firebird;

Transaction::Transaction(Database &database, Mode mode)
    : m_database(database)
    , m_mode(mode)
{
    m_database.m_transactions.push_back(this);
}

Transaction::~Transaction()
{
    // A destructor must not throw, so a failed rollback is dropped here; the transaction is still
    // removed from the database's list below.
    try {
        if (active())
            rollback();
    } catch (...) {
    }
    auto &list = m_database.m_transactions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Transaction::start()
{
    if (active())
        throw DbError(QStringLiteral("Transaction already active"));
    if (!m_database.connected())
        throw DbError(QStringLiteral("Database not connected"));
    m_database.checkThread();
    // The parameter buffer is the version byte followed by the mode's flags. Every mode adds
    // nowait, so a lock conflict fails at once.
    std::vector<unsigned char> tpb{isc_tpb_version3};
    switch (m_mode) {
    case Mode::ReadCommittedWrite:
        tpb.insert(tpb.end(),
                   {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait});
        break;
    case Mode::ReadCommittedReadOnly:
        tpb.insert(tpb.end(),
                   {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait});
        break;
    case Mode::SnapshotWrite:
        tpb.insert(tpb.end(), {isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait});
        break;
    case Mode::SnapshotReadOnly:
        tpb.insert(tpb.end(), {isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait});
        break;
    }
    m_transaction = fb::call([&](ThrowStatusWrapper *st) {
        return m_database.handle()->startTransaction(st, static_cast<unsigned>(tpb.size()),
                                                     tpb.data());
    });
}

void Transaction::ensureStarted()
{
    if (!active())
        start();
}

void Transaction::commit()
{
    if (!active())
        return;
    m_database.checkThread();
    fb::call([&](ThrowStatusWrapper *st) { m_transaction->commit(st); });
    // Cleared only after the commit succeeded: if the commit throws, the transaction stays active
    // and can still be rolled back.
    m_transaction = nullptr;
}

void Transaction::commitRetaining()
{
    if (!active())
        return;
    m_database.checkThread();
    // The handle is kept and stays active: the work so far is committed and later work goes on
    // under the same handle.
    fb::call([&](ThrowStatusWrapper *st) { m_transaction->commitRetaining(st); });
}

void Transaction::rollback()
{
    if (!active())
        return;
    m_database.checkThread();
    ITransaction *t = m_transaction;
    // Cleared before the call, so the transaction reads as inactive even when the rollback fails,
    // and neither a later rollback() nor the destructor tries again.
    m_transaction = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper *st) { t->rollback(st); });
    } catch (const DbError &e) {
        t->release();
        // A lost connection cannot roll back, and need not: the server discards the work of
        // an attachment that is gone. Closing a window after the server went away must work.
        if (!e.isConnectionLost())
            throw;
    }
}

void Transaction::execute(const QString &sql)
{
    ensureStarted();
    m_database.checkThread();
    const QByteArray text = sql.toUtf8();
    fb::call([&](ThrowStatusWrapper *st) {
        // A length of 0 makes the server read the text up to its terminating zero, and 3 is the
        // SQL dialect. There are no input or output messages, so the statement can neither take
        // parameters nor return rows.
        m_database.handle()->execute(st, m_transaction, 0, text.constData(), 3, nullptr, nullptr,
                                     nullptr, nullptr);
    });
}

TransactionGuard::TransactionGuard(Transaction &transaction)
    : m_transaction(transaction)
{
    // Committing or rolling back a transaction someone else started would end their work too.
    if (m_transaction.active())
        throw DbError(QStringLiteral("A transaction guard needs a transaction that is not "
                                     "active; it only ends work it started"));
    m_transaction.start();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done) {
        try {
            m_transaction.rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::commit()
{
    m_transaction.commit();
    // Set only after a successful commit, so a commit that throws still leaves the guard to roll
    // back on exit.
    m_done = true;
}

Savepoint::Savepoint(Transaction &transaction, const QString &name)
    : m_transaction(transaction)
    , m_name(name)
{
    // The name is pasted into the statement text, so only a plain identifier gets through. "SP1"
    // passes, while "SP 1" or "SP;X" throws before any SQL runs.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid savepoint name: %1").arg(name));
    m_transaction.execute(QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    // Once the transaction has ended, execute would start a new one in which the savepoint does
    // not exist, so nothing is tried.
    if (!m_done && m_transaction.active()) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    m_transaction.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    m_done = true;
}

void Savepoint::rollback()
{
    if (m_done)
        return;
    // Set before the statement runs, so a failed ROLLBACK TO SAVEPOINT is not retried by the
    // destructor.
    m_done = true;
    m_transaction.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
}

} // namespace rq
