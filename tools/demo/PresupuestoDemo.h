#pragma once

#include <QDate>

namespace rq {
class Database;
}

namespace rq::demo {

// The demo's budgeted year, written through the budget movements as a budget officer would:
// an initial budget for every budget account on 1 January of `hoy`'s year, a transfer between
// the first two accounts that share a cost centre on 1 February and an increase of the first
// account on `hoy`, each recomputing its accounts over the year (the demo's budget period).
// A company without budget accounts gets nothing. Throws DbError.
void PresupuestarAnio(Database &database, const QDate &hoy);

} // namespace rq::demo
