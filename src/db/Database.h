#pragma once

#include <QString>

#include <thread>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace rq {

class Transaction;

struct ConnectParams
{
    // A plain file path opens the database in-process with the embedded engine; "host:path"
    // (or "host/port:path") goes to a Firebird server.
    QString path;
    QString user;
    QString password;
    // Empty for no role. Firebird ignores a role the user was not granted.
    QString role;
    QString charset = QStringLiteral("UTF8");
};

// One attachment to a Firebird database. Several transactions may run on it at once.
//
// One thread: an attachment, its transactions and their queries belong to the thread that
// attached (or created) it, as the module does all its work on the GUI thread; nothing here is
// guarded against another thread, and a statement started from another thread throws DbError
// instead of racing. Background work opens its own Database in its own thread (from a copy of
// params() taken beforehand) and never touches the window's.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws DbError (bad login, I/O error, network...). Values longer than 255 bytes, which a
    // parameter block cannot carry, are refused before anything is sent. The calling thread
    // becomes the attachment's thread.
    void attach(const ConnectParams &params);
    // Creates the file (dialect 3, UTF8 default character set) and stays attached to it.
    void create(const ConnectParams &params, int pageSize = 8192);
    // Rolls back every transaction still active on this attachment, then detaches: like closing
    // every data set of every window before the connection goes.
    void detach();
    bool connected() const { return m_attachment != nullptr; }
    const ConnectParams &params() const { return m_params; }

    // True when `path` names a database on a server rather than a local file.
    static bool isRemotePath(const QString &path);

    Firebird::IAttachment *handle() const { return m_attachment; }

    // Throws DbError when called from a thread other than the attachment's.
    void checkThread() const;

private:
    friend class Transaction;
    std::thread::id m_thread;
    Firebird::IAttachment *m_attachment = nullptr;
    ConnectParams m_params;
    std::vector<Transaction *> m_transactions; // every transaction object made on this database
};

} // namespace rq
