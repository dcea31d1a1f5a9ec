/*
 * Decides whether the folio series configuration lets a requisition or a request for quotation be
 * made, and turns a refusal into a dialog. ValidarSeriesFolios checks in order: any document
 * series, then, for a request, the purchase-order folio kind and series, returning the first thing
 * missing; MostrarAvisoSeries shows it.
 */
#include "common/preferencias/ValidacionSeries.h"

#include "common/preferencias/FoliosModulo.h"
#include "common/preferencias/PreferenciasModulo.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace rq::documento {

AvisoSeries ValidarSeriesFolios(Transaction &transaction, const QString &tipo)
{
    // Any tipo other than "R" is worded as a request for quotation.
    const QString palabra = tipo == QStringLiteral("R") ? QStringLiteral("requisición")
                                                        : QStringLiteral("solicitud de cotización");
    const QString inicio = QStringLiteral("Para ingresar ó generar un documento de ") + palabra +
                           QStringLiteral(" es necesario\r");

    FoliosModulo folios(transaction);
    if (folios.ContarSeriesDocumentos() == 0)
        return {false,
                inicio + QStringLiteral("configurar series de documentos en preferencias del "
                                        "módulo."),
                true};
    // A requisition needs nothing more; only a request goes on to the purchase-order checks.
    if (tipo == QStringLiteral("R"))
        return {};

    const auto tipoFolio = PreferenciasModulo(transaction).Leer(QStringLiteral("TIPO_FOLIO"));
    if (!tipoFolio)
        return {false,
                inicio + QStringLiteral("configurar si se utilizará folio manual ó automático "
                                        "para ordenes de compra."),
                false};
    // Manual purchase-order folios need no series; any other TIPO_FOLIO value, an empty one
    // included, requires one.
    if (*tipoFolio == QStringLiteral("M"))
        return {};
    if (folios.ContarSeriesOrdenCompra() > 0)
        return {};
    return {false,
            inicio + QStringLiteral("configurar una serie de orden de compra en preferencias del "
                                    "módulo."),
            true};
}

bool MostrarAvisoSeries(const AvisoSeries &aviso)
{
    if (aviso.ok)
        return true;
    if (aviso.advertencia)
        dialogs().warning(aviso.mensaje);
    else
        dialogs().information(aviso.mensaje);
    return false;
}

} // namespace rq::documento
