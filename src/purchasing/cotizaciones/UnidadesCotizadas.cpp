#include "purchasing/cotizaciones/UnidadesCotizadas.h"

#include "db/Formats.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRqDet.h"

namespace rq::cotizaciones {

QString MensajeUnidadesExcedidas(int renglon, const Decimal &maximo, const Decimal &libres)
{
    return QStringLiteral("La cantidad del renglón %1 no puede ser mayor a %2: la requisición de "
                          "la que sale sólo tiene %3 unidades más por cotizar.")
        .arg(renglon)
        .arg(formats::groupedNumber(maximo, 2), formats::groupedNumber(libres, 2));
}

ResultadoReglaCotizacion SeguirUnidadesRequisicion(Transaction &tr, int cotizacionDetId,
                                                   const Decimal &antes, const Decimal &despues,
                                                   bool controlUnidades, int renglon)
{
    const Decimal diferencia = despues - antes;
    if (diferencia.isZero())
        return ResultadoReglaCotizacion::Bien();
    DoctosRqDet lineas(tr);
    // A refusal lets the requisition's line go again: the request's transaction stays open
    // while its user reads why, and the requisition's other documents go on meanwhile.
    Savepoint paso(tr, QStringLiteral("UNIDADES_REQUISICION"));
    const std::optional<DoctosRqDet::Origen> origen = lineas.OrigenConBloqueo(cotizacionDetId);
    if (!origen) {
        paso.release();
        return ResultadoReglaCotizacion::Bien();
    }
    const Decimal libres = origen->cantidad - origen->cotizadas;
    if (controlUnidades && diferencia > Decimal(0) && diferencia > libres) {
        const Decimal disponibles = libres.isNegative() ? Decimal(0) : libres;
        return ResultadoReglaCotizacion::Rechazo(
            MensajeUnidadesExcedidas(renglon, antes + disponibles, disponibles),
            QStringLiteral("CANTIDAD"));
    }
    Decimal cotizadas = origen->cotizadas + diferencia;
    // Units quoted before this bookkeeping was kept may be fewer than a line gives back.
    if (cotizadas.isNegative())
        cotizadas = Decimal(0);
    lineas.PonerCotizadasDeRequisicion(origen->doctoRqDetId, cotizadas);
    paso.release();
    return ResultadoReglaCotizacion::Bien();
}

} // namespace rq::cotizaciones
