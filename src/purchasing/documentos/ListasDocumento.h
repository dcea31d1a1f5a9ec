#pragma once

#include "db/Query.h"

#include <vector>

namespace rq::documento {

// The pick lists of a document header (series, requisitioners, priorities, ...) are rows read
// once at load; the window keeps the index of the chosen row, -1 for none.

// The index of the row whose `columna` is `id`; -1 when none is.
inline int indicePorId(const std::vector<Row> &filas, const QString &columna, int id)
{
    for (size_t i = 0; i < filas.size(); ++i)
        if (filas[i][columna].asInt() == id)
            return int(i);
    return -1;
}

// `columna` of the row at `indice`; null when the index names no row.
inline Value idDe(const std::vector<Row> &filas, int indice, const QString &columna)
{
    if (indice < 0 || indice >= int(filas.size()))
        return {};
    return filas[size_t(indice)][columna];
}

inline int primeraFila(const std::vector<Row> &filas)
{
    return filas.empty() ? -1 : 0;
}

// Chooses the row at `nuevo` when it names one; otherwise the choice stays.
inline void elegirFila(int &indice, const std::vector<Row> &filas, int nuevo)
{
    if (nuevo >= 0 && nuevo < int(filas.size()))
        indice = nuevo;
}

} // namespace rq::documento
