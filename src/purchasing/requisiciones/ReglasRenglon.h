#pragma once

#include "db/Value.h"
#include "purchasing/articulos/ArticulosHost.h"
#include "purchasing/requisiciones/ReglasRequisicion.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace rq {

class Query;
class Transaction;

// The checks every requisition line passes before it is stored, whether typed in the grid,
// imported from a workbook or copied from another requisition: an article or a description;
// units its column holds and never negative; a date required of a year documents live in;
// with an article, taxes on it and, with units, a date required. Runs on the caller's
// transaction; what an article has is read once per object.
class ReglasRenglon
{
public:
    // Inline, so that other constants may be made from them at start-up.
    static inline const QString kFaltaArticulo = QStringLiteral(
        "Para continuar es necesario ingresar un artículo ó una descripción de este.");
    static inline const QString kSinImpuestos = QStringLiteral(
        "El artículo no cuenta con impuestos gravables.\rIndique datos y vuelva a continuar.");
    static inline const QString kFechaIncorrecta =
        QStringLiteral("La fecha requerida es incorrecta.\rIndique dato y vuelva a continuar.");

    explicit ReglasRenglon(Transaction &tr);
    ~ReglasRenglon();

    // The first refusal, or allowed. Throws DbError.
    ResultadoRegla Revisar(int articuloId, const QString &descripcion, const Value &cantidad,
                           const Value &fechaSolicitada);
    // Whether each of `articulos` has taxes, read for those not known yet many to a statement,
    // before work that checks many articles (an import): Revisar then asks nothing of them.
    // Throws DbError.
    void ConocerImpuestos(const QList<int> &articulos);

private:
    ArticulosHost m_articulos;
    QHash<int, bool> m_conImpuestos;
};

} // namespace rq
