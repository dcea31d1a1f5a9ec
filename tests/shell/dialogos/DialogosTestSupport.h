#pragma once

#include "db/Database.h"
#include "db/Value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>

namespace rq::test {

// Runs one statement on its own transaction and commits.
void ejecutar(Database &database, const QString &sql,
              const QList<QPair<QString, Value>> &params = {});
int contar(Database &database, const QString &tabla);

// The tables "Inicializar módulo" empties.
QStringList tablasDocumentos();
// Catalogues and settings that must survive it.
QStringList tablasConservadas();
// Rows per table, for every table of both lists.
std::map<QString, int> contarTodo(Database &database);

// Two departments, a requester, a priority, a preference, and one requisition turned into a
// request for quotation: headers, lines, a lot, links of every kind and custom-field values,
// so that every table of the initialisation holds rows.
void sembrarDocumentos(Database &database);

} // namespace rq::test
