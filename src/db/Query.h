#pragma once

#include "db/Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rq {

class Transaction;

// SQL text with ":NAME" parameters turned into positional ones. Names are case-insensitive;
// a name used twice takes the same value at both places. Text inside string literals, quoted
// identifiers and comments is left alone. In an EXECUTE BLOCK only its input parameter list
// takes values ("EXECUTE BLOCK (N INTEGER = :N) AS ..."): a ":NAME" of its body is one of the
// block's own variables and stays as written.
struct ParsedSql
{
    QString positional;
    QStringList names; // one per "?", upper case, in order
};
ParsedSql parseNamedParameters(const QString &sql);

// When a string literal, a quoted identifier or a comment starts at `at`, the position just past
// its end (the end of the text when it is not closed); otherwise `at`. A doubled quote inside a
// literal or identifier is an escaped one; "--" runs to the end of the line, not including it.
// The one reading of SQL text that both the parameter parser and the script splitter use, so
// they never disagree on where a statement's text is code.
int skipQuotedOrComment(const QString &sql, int at);

// One row of a result, addressable by position or by column name (case-insensitive).
class Row
{
public:
    Row() = default;
    Row(std::shared_ptr<const QHash<QString, int>> index, std::vector<Value> values)
        : m_index(std::move(index))
        , m_values(std::move(values))
    {}
    // Null for an unknown name.
    Value operator[](const QString &name) const;
    const Value &at(int i) const { return m_values.at(static_cast<size_t>(i)); }
    int size() const { return static_cast<int>(m_values.size()); }

private:
    std::shared_ptr<const QHash<QString, int>> m_index;
    std::vector<Value> m_values;
};

// A statement run on a transaction. Every value reaches the server as a bound parameter.
//
//   Query q(tr, "SELECT NOMBRE FROM USUARIOS WHERE USUARIO_ID = :ID");
//   q.bind("ID", 5).execute();
//   QString name = q.field("NOMBRE").asString(); // "" when there was no row
//
// A SELECT (or a selectable procedure) opens a cursor positioned on its first row; EXECUTE
// PROCEDURE and statements with RETURNING give their output as a single row. The transaction is
// started if it is not active. Throws DbError.
class Query
{
public:
    explicit Query(Transaction &transaction);
    Query(Transaction &transaction, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    const QStringList &parameterNames() const { return m_parsed.names; }

    // Throws DbError for a name the statement does not have.
    Query &bind(const QString &name, const Value &value);
    // Clears every bound value (they become null).
    void clearBindings();

    Query &execute();
    bool eof() const { return m_eof; }
    // Moves to the next row; eof() tells when there is none.
    void next();
    void close();

    // The current row's column; null (reads as 0 / "" / invalid date) after the last row.
    // Throws DbError for a column the statement does not return.
    Value field(const QString &name) const;
    Value field(int index) const;
    // The current row's column moved out (it then reads as null): for a reader that keeps every
    // value it reads, such as a list, and would otherwise copy each one.
    Value takeField(int index);
    int fieldCount() const;
    QStringList fieldNames() const;
    Row row() const;

    // Reads every remaining row.
    std::vector<Row> fetchAll();
    // Rows inserted, updated or deleted by the last execute(); 0 before one and for a SELECT.
    // Asked of the server only here: through a server the count is a round trip of its own,
    // which most statements never need (an import's thousands of inserts).
    qint64 rowsAffected() const;

    Transaction &transaction() const { return m_transaction; }

private:
    struct Impl;
    void prepare();
    void fetch();

    Transaction &m_transaction;
    QString m_sql;
    ParsedSql m_parsed;
    // The names of m_parsed, looked up on every bind: a block of many lines binds hundreds.
    QSet<QString> m_names;
    QHash<QString, Value> m_bindings;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<QHash<QString, int>> m_fieldIndex;
    std::vector<Value> m_current;
    bool m_eof = true;
    // Unknown until rowsAffected() asks after a statement other than a SELECT.
    mutable std::optional<qint64> m_rowsAffected = 0;
};

} // namespace rq

namespace rq {
// A name made safe to stand in a statement where a value cannot be bound (GRANT ... TO <user>):
// enclosed in double quotes with inner quotes doubled.
QString quoteIdentifier(const QString &name);
} // namespace rq
