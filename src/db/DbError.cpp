/*
 * Stores a Firebird failure's text and every status code from its chain, and tells what kind of
 * failure it was by looking for known codes among them. Each predicate is true when any of its
 * codes appears anywhere in the list, so one error can be several kinds at once: isc_net_read_err
 * makes it both a network error and a lost connection. ScriptError wraps such an error together
 * with the statement that failed.
 */
#include "db/DbError.h"

#include <algorithm>
#include <ibase.h>

namespace rq {

DbError::DbError(const QString &message, std::vector<long> codes)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_codes(std::move(codes))
{}

bool DbError::hasCode(long code) const
{
    // A linear search; an error built without codes matches no predicate.
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool DbError::isLockConflict() const
{
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict) ||
           hasCode(isc_lock_timeout);
}

bool DbError::isNetworkError() const
{
    return hasCode(isc_network_error) || hasCode(isc_net_connect_err) ||
           hasCode(isc_net_connect_listen_err) || hasCode(isc_net_read_err) ||
           hasCode(isc_net_write_err) || hasCode(isc_net_lookup_err) || hasCode(isc_unavailable);
}

bool DbError::isConnectionLost() const
{
    // Not isc_network_error alone: a server that cannot be reached at login says that too.
    return hasCode(isc_net_read_err) || hasCode(isc_net_write_err) ||
           hasCode(isc_att_shutdown) || hasCode(isc_shutdown) ||
           hasCode(isc_lost_db_connection) || hasCode(isc_conn_lost) ||
           hasCode(isc_bad_db_handle);
}

bool DbError::isBadLogin() const
{
    return hasCode(isc_login);
}

bool DbError::isIoError() const
{
    return hasCode(isc_io_error) || hasCode(isc_io_open_err);
}

bool DbError::isNoPermission() const
{
    return hasCode(isc_no_priv);
}

bool DbError::isUnknownObject() const
{
    return hasCode(isc_dsql_relation_err) || hasCode(isc_dsql_procedure_err);
}

bool DbError::isUniqueViolation() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool DbError::isForeignKeyViolation() const
{
    return hasCode(isc_foreign_key);
}

// The message shows at most the first 200 characters of the statement, while statement() keeps it
// whole. The cause's codes are copied, so every predicate still works on the wrapped error.
ScriptError::ScriptError(const DbError &cause, int statementNumber, const QString &statement)
    : DbError(QStringLiteral("%1\n(statement %2: %3)")
                  .arg(cause.message())
                  .arg(statementNumber)
                  .arg(statement.left(200)),
              cause.codes())
    , m_statementNumber(statementNumber)
    , m_statement(statement)
{}

} // namespace rq
