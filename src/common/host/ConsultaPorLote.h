#pragma once

// Many lookups of one kind in one statement, for work that looks up a workbook's worth of keys,
// names or ids: through a server one round trip (and a fetch) for the lot instead of two or
// three for each. The statement is one branch per key, joined by UNION ALL, each branch
// numbered in its first column N and taking its own parameter, so the server still compares
// each key with its column exactly as the single lookup does (collation, trailing blanks), and
// each key gets the first row its own branch gives, as the single lookup takes its first row.

#include "db/Query.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace rq::lotes {

// Keys to a statement.
inline constexpr int kPorConsulta = 50;

// `rama` is one SELECT whose first column is "%1 AS N" and whose parameter is ":NAME_%1"; %1
// becomes the branch's number, 1 to kPorConsulta.
inline QString ramas(const QString &rama)
{
    QStringList todas;
    for (int n = 1; n <= kPorConsulta; ++n)
        todas << rama.arg(n);
    return todas.join(QStringLiteral(" UNION ALL "));
}

// Each of `claves` (texts or ids) bound to `parametro` + "_" + its branch's number in the
// statement of ramas(rama) (prepared once in `q`), kPorConsulta at a time; the first row each
// key's branch gave, by the key. A key that found nothing is absent. Throws DbError.
template <class Clave>
QHash<Clave, Row> buscar(Transaction &tr, std::unique_ptr<Query> &q, const QString &rama,
                         const QString &parametro, const QList<Clave> &claves)
{
    QHash<Clave, Row> encontrados;
    if (claves.isEmpty())
        return encontrados;
    if (!q)
        q = std::make_unique<Query>(tr, ramas(rama));
    for (qsizetype desde = 0; desde < claves.size(); desde += kPorConsulta) {
        const QList<Clave> lote = claves.mid(desde, kPorConsulta);
        q->clearBindings(); // the branches past the lot compare with null: no row
        for (qsizetype i = 0; i < lote.size(); ++i)
            q->bind(parametro + u'_' + QString::number(i + 1), lote.at(i));
        for (q->execute(); !q->eof(); q->next()) {
            const qsizetype n = q->field(0).asInt() - 1;
            if (n >= 0 && n < lote.size() && !encontrados.contains(lote.at(n)))
                encontrados.insert(lote.at(n), q->row());
        }
    }
    return encontrados;
}

} // namespace rq::lotes
