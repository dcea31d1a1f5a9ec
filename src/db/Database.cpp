/*
 * Opens, creates and closes one Firebird attachment through the shared provider, and tells server
 * paths from local files. attach and create both build a parameter block with buildDpb and pass it
 * to the provider. They dispose of the block whether or not the call succeeds, and only on success
 * record the parameters and the calling thread. checkThread guards against use from other threads,
 * and detach rolls back the transactions listed in m_transactions before it drops the attachment.
 */
#include "db/Database.h"

#include "db/FbApi.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <ibase.h>

namespace rq {
namespace {

using namespace Firebird;

IXpbBuilder *buildDpb(const ConnectParams &params, bool forCreate, int pageSize)
{
    // Checked before the builder is made, so a refusal leaves nothing to dispose.
    auto checkLength = [](const QString &what, const QByteArray &value) {
        if (value.size() > 255)
            throw DbError(QStringLiteral("%1 is too long").arg(what));
    };
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray role = params.role.toUtf8();
    const QByteArray charset = params.charset.toUtf8();
    checkLength(QStringLiteral("User name"), user);
    checkLength(QStringLiteral("Password"), password);
    checkLength(QStringLiteral("Role"), role);
    checkLength(QStringLiteral("Character set"), charset);

    return fb::call([&](ThrowStatusWrapper *st) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        // An empty user, password or role is left out of the block rather than sent empty; the
        // character set is always sent.
        if (!user.isEmpty())
            dpb->insertString(st, isc_dpb_user_name, user.constData());
        if (!password.isEmpty())
            dpb->insertString(st, isc_dpb_password, password.constData());
        if (!role.isEmpty())
            dpb->insertString(st, isc_dpb_sql_role_name, role.constData());
        dpb->insertString(st, isc_dpb_lc_ctype, charset.constData());
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        // Page size and the database's default character set matter only when the file is made, so
        // attach leaves them out.
        if (forCreate) {
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertString(st, isc_dpb_set_db_charset, "UTF8");
        }
        return dpb;
    });
}

} // namespace

Database::~Database()
{
    // A destructor must not throw, so any failure of detach here is swallowed, including a call
    // from the wrong thread.
    try {
        detach();
    } catch (...) {
    }
}

void Database::attach(const ConnectParams &params)
{
    // Any earlier attachment goes first. If the new attach then fails, the object stays
    // disconnected, because m_attachment is set only from a successful call.
    detach();
    IXpbBuilder *dpb = buildDpb(params, false, 0);
    const QByteArray path = params.path.toUtf8();
    try {
        m_attachment = fb::call([&](ThrowStatusWrapper *st) {
            return fb::provider()->attachDatabase(st, path.constData(), dpb->getBufferLength(st),
                                                  dpb->getBuffer(st));
        });
    } catch (...) {
        dpb->dispose();
        throw;
    }
    dpb->dispose();
    m_params = params;
    m_thread = std::this_thread::get_id();
}

void Database::create(const ConnectParams &params, int pageSize)
{
    detach();
    IXpbBuilder *dpb = buildDpb(params, true, pageSize);
    const QByteArray path = params.path.toUtf8();
    try {
        m_attachment = fb::call([&](ThrowStatusWrapper *st) {
            return fb::provider()->createDatabase(st, path.constData(), dpb->getBufferLength(st),
                                                  dpb->getBuffer(st));
        });
    } catch (...) {
        dpb->dispose();
        throw;
    }
    dpb->dispose();
    m_params = params;
    m_thread = std::this_thread::get_id();
}

void Database::checkThread() const
{
    // An unattached database passes from any thread, since m_thread means nothing then.
    if (m_attachment && std::this_thread::get_id() != m_thread)
        throw DbError(QStringLiteral("Database %1 used from a thread that did not attach it; "
                                     "background work needs an attachment of its own")
                          .arg(m_params.path));
}

void Database::detach()
{
    if (!m_attachment)
        return;
    // Checked before anything is touched: from a wrong thread, detach throws and leaves the
    // attachment and its transactions as they were.
    checkThread();
    for (Transaction *transaction : m_transactions) {
        if (transaction->active()) {
            // A failed rollback is ignored so that the attachment is still released.
            try {
                transaction->rollback();
            } catch (const DbError &) {
            }
        }
    }
    IAttachment *attachment = m_attachment;
    // Cleared before the call, so a failed detach cannot be tried again, for instance by the
    // destructor, on a handle already released.
    m_attachment = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper *st) { attachment->detach(st); });
    } catch (const DbError &e) {
        // A lost connection cannot be detached cleanly; release what we hold anyway. Leaving
        // (or changing company) after the server went away is not an error.
        attachment->release();
        if (!e.isConnectionLost())
            throw;
    }
}

bool Database::isRemotePath(const QString &path)
{
    // "C:\..." is a local Windows path, not a server named "C".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // "srv:/data/a.fdb" has its colon at 3 and is remote. "C:\data\a.fdb" matches the drive
    // pattern and is local. "a.fdb" has no colon and ":a" has it at 0, so both are local.
    const int colon = path.indexOf(u':');
    return colon > 0 && !drive.match(path).hasMatch();
}

} // namespace rq
