#pragma once

#include "budget/polizas/PolizasContables.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

// What the builders of the journal-entry files share among themselves: how they read a value
// of a row, and the index of the rows a run read by the document they belong to. For the
// files of this folder only.
namespace rq::presupuesto::polizas::detalle {

inline const QString kMensajeProcesoCancela = QStringLiteral("Se cancela el proceso.");

// Folios are fixed-width columns: the file and the messages carry them without the padding.
inline QString folioPol(const Value &valor)
{
    QString texto = valor.asString();
    while (!texto.isEmpty() && texto.back() == u' ')
        texto.chop(1);
    return texto;
}

inline QString textoPol(const Value &valor)
{
    return valor.isNull() ? QString() : valor.asString();
}

inline Decimal decimalPol(const Value &valor)
{
    return valor.isNull() ? Decimal() : valor.asDecimal();
}

inline int enteroPol(const Value &valor)
{
    return valor.isNull() ? 0 : valor.asInt();
}

inline QString cotizacionPol(const QString &folio)
{
    return QStringLiteral("Cotización: ") + folio + u'.' + u'\r';
}

// The purchases account of a tax row; a tax without one stops the run (`origen` tells the
// purchase's taxes from the payment's).
inline QString cuentaImpuestoPol(const Row &fila, const QString &folio, const QString &origen)
{
    const QString cuenta = textoPol(fila[QStringLiteral("CUENTA_EN_COMPRAS")]);
    if (cuenta.isEmpty())
        throw DetencionPolizas(QStringLiteral("No se ha asignado cuenta para el impuesto.\r") +
                               cotizacionPol(folio) + QStringLiteral("Se cancela el proceso (") +
                               origen + QStringLiteral(")."));
    return cuenta;
}

// The settings of a run that an empty or failed read turns into a default.
inline std::optional<QString> leerPreferenciaPol(Transaction &tr, const QString &nombre)
{
    try {
        return PreferenciasModulo(tr).Leer(nombre);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

inline QString primerTexto(Transaction &tr, const QString &sql)
{
    Query q(tr, sql);
    q.execute();
    return q.eof() ? QString() : textoPol(q.field(0));
}

// The rows of one document row, by the ids that lead their columns.
struct ClaveFilasPol
{
    std::array<int, 5> ids{};
    bool operator==(const ClaveFilasPol &otra) const { return ids == otra.ids; }
};

struct HashClavePol
{
    size_t operator()(const ClaveFilasPol &clave) const
    {
        size_t h = 0;
        for (int id : clave.ids)
            h = h * 1000003u ^ std::hash<int>()(id);
        return h;
    }
};

using IndiceFilasPol = std::unordered_map<ClaveFilasPol, std::vector<size_t>, HashClavePol>;

// Where each key's rows are in `filas`; the key is the first `columnas` columns (the rest of
// the key 0). A key's rows keep the order they came in, or go by column `orden` when it is
// given (rows with equal values keeping theirs).
inline IndiceFilasPol indexarPol(const std::vector<Row> &filas, int columnas, int orden = -1)
{
    IndiceFilasPol indice;
    for (size_t i = 0; i < filas.size(); ++i) {
        ClaveFilasPol clave;
        for (int c = 0; c < columnas; ++c)
            clave.ids[static_cast<size_t>(c)] = enteroPol(filas[i].at(c));
        indice[clave].push_back(i);
    }
    if (orden >= 0)
        for (auto &[clave, posiciones] : indice)
            std::stable_sort(posiciones.begin(), posiciones.end(), [&](size_t a, size_t b) {
                return enteroPol(filas[a].at(orden)) < enteroPol(filas[b].at(orden));
            });
    return indice;
}

inline const std::vector<size_t> &filasDePol(const IndiceFilasPol &indice, const ClaveFilasPol &clave)
{
    static const std::vector<size_t> ninguna;
    const auto encontrada = indice.find(clave);
    return encontrada == indice.end() ? ninguna : encontrada->second;
}

} // namespace rq::presupuesto::polizas::detalle

namespace rq::presupuesto::polizas {

// The ranges of each document's rows in what a run read.
struct PolizasContables::Indices
{
    std::array<detalle::IndiceFilasPol, 5> lineas;
    detalle::IndiceFilasPol fiscalesPorOrden;
    detalle::IndiceFilasPol fiscalesPorRecepcion;
};

} // namespace rq::presupuesto::polizas
