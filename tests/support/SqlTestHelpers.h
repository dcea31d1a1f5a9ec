#pragma once

#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"

#include <QList>
#include <QPair>

// Statements a test runs around the code under test, each in a transaction of its own.
namespace rq::test {

using SqlParams = QList<QPair<QString, Value>>;

inline void execCommitted(Database &database, const QString &sql, const SqlParams &params = {})
{
    Transaction tr(database);
    Query q(tr, sql);
    for (const auto &p : params)
        q.bind(p.first, p.second);
    q.execute();
    tr.commit();
}

// A script of several statements, run and committed as one.
inline void execScriptCommitted(Database &database, const QString &script)
{
    Transaction tr(database);
    for (const QString &statement : splitScript(script))
        tr.execute(statement);
    tr.commit();
}

// The first column of the first row (null when there is none).
inline Value firstValue(Database &database, const QString &sql, const SqlParams &params = {})
{
    Transaction tr(database);
    Query q(tr, sql);
    for (const auto &p : params)
        q.bind(p.first, p.second);
    q.execute();
    return q.field(0);
}

} // namespace rq::test
