/*
 * Checks, before a requisition or request for quotation is entered or generated, that the module's
 * series configuration allows it, returning an empty notice when it does or a refusal whose
 * message begins with a shared sentence naming the document kind. Any tipo other than "R" is
 * treated as a request for quotation and goes through the further folio checks.
 */
#include "purchasing/documentos/SeriesFolios.h"

#include "common/preferencias/PreferenciasModulo.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::documento {
namespace {

// Runs a count statement and returns its NOREGS column, so each statement passed here must alias
// its count by that name.
int contarSeries(Transaction &transaction, const QString &sql)
{
    Query q(transaction, sql);
    q.execute();
    return q.field(QStringLiteral("NOREGS")).asInt();
}

} // namespace

AvisoSeries ValidarSeriesFolios(Transaction &transaction, const QString &tipo)
{
    const QString palabra = tipo == QStringLiteral("R") ? QStringLiteral("requisición")
                                                        : QStringLiteral("solicitud de cotización");
    const QString inicio = QStringLiteral("Para ingresar ó generar un documento de ") + palabra +
                           QStringLiteral(" es necesario\r");

    // Both document kinds need at least one series whose type is not 'O'.
    if (contarSeries(transaction, QStringLiteral("SELECT COUNT(FOLIO_ID) AS NOREGS"
                                                 " FROM QZRQ_FOLIOS"
                                                 " WHERE TIPO_DOCTO <> 'O'")) == 0)
        return {false,
                inicio + QStringLiteral("configurar series de documentos en preferencias del "
                                        "módulo."),
                true};
    if (tipo == QStringLiteral("R"))
        return {};

    const auto tipoFolio = PreferenciasModulo(transaction).Leer(QStringLiteral("TIPO_FOLIO"));
    if (!tipoFolio)
        return {false,
                inicio + QStringLiteral("configurar si se utilizará folio manual ó automático "
                                        "para ordenes de compra."),
                false};
    // With "M" no 'O' series is needed; any other stored value requires at least one.
    if (*tipoFolio == QStringLiteral("M"))
        return {};
    if (contarSeries(transaction, QStringLiteral("SELECT COUNT(FOLIO_ID) AS NOREGS"
                                                 " FROM QZRQ_FOLIOS"
                                                 " WHERE TIPO_DOCTO = 'O'")) > 0)
        return {};
    return {false,
            inicio + QStringLiteral("configurar una serie de orden de compra en preferencias del "
                                    "módulo."),
            true};
}

} // namespace rq::documento
