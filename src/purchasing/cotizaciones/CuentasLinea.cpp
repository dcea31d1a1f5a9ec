/*
 * Gives request lines their budget account and cost centre from the account-per-line rules, either
 * for one line or for every line of a request, and gives a request's units back to the requisition
 * lines they came from. AsignarCuentasDocumento walks the request's lines and calls
 * AsignarCuentaLinea for each with that line's article and department. AsignarCuentaLinea makes
 * three lookups: the article's line, the department's cost centre and the account of that article
 * line. It then checks that the cost centre and account form a budget account before writing them.
 * Every read and write runs on the transactions the caller passes in.
 */
#include "purchasing/cotizaciones/CuentasLinea.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "purchasing/documentos/DoctosRqDet.h"

namespace rq::cotizaciones {

void AsignarCuentaLinea(Transaction &tr, int articuloId, int doctoRqDetId, int departamentoId,
                        bool asignar)
{
    // A false flag leaves this one line untouched; AsignarCuentasDocumento instead clears every
    // line's account when its flag is false.
    if (!asignar)
        return;
    Query linea(tr, QStringLiteral("SELECT A.LINEA_ARTICULO_ID FROM ARTICULOS A "
                                   "WHERE A.ARTICULO_ID = :ARTICULO_ID "));
    linea.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    // The 0 tests below treat a 0 read here and in the next two lookups as "no rule", so a lookup
    // that finds nothing ends up leaving the line's account as it is.
    const int lineaArticuloId = linea.field(0).asInt();
    linea.close();

    Query centro(tr,
                 QStringLiteral("SELECT A.CENTRO_COSTO_ID FROM QZRQ_CUENTAS_LINEAS A "
                                "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID AND A.TIPO = '1' "));
    centro.bind(QStringLiteral("DEPARTAMENTO_ID"), departamentoId).execute();
    // Only the first row the department's TIPO '1' rules return is read; the cost centre comes
    // from the department, not from the article.
    const int centroCostoId = centro.field(0).asInt();
    centro.close();

    Query cuenta(
        tr, QStringLiteral(
                "SELECT A.CUENTA_ID FROM QZRQ_CUENTAS_LINEAS A "
                "INNER JOIN LINEAS_ARTICULOS B ON ( A.LINEA_ARTICULO_ID = B.LINEA_ARTICULO_ID ) "
                "WHERE B.LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID AND A.TIPO = '2' "));
    cuenta.bind(QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId).execute();
    const int cuentaId = cuenta.field(0).asInt();
    cuenta.close();

    // Without a rule for the department or for the article's line there is nothing to assign:
    // the account the line already carries (chosen in the budget grid, or copied) stays.
    if (centroCostoId == 0 || cuentaId == 0)
        return;

    // Only whether the pair exists matters here; the three columns selected are not read.
    Query afectable(
        tr,
        QStringLiteral(
            "SELECT A.CUENTA_CO_AFEC_ID,A.CUENTA_ID,A.CENTRO_COSTO_ID FROM QZRQ_CUENTAS_CO_AFEC A "
            "WHERE A.CUENTA_ID = :CUENTA_ID AND A.CENTRO_COSTO_ID = :CENTRO_COSTO_ID "));
    afectable.bind(QStringLiteral("CUENTA_ID"), cuentaId)
        .bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId)
        .execute();
    const bool existe = !afectable.eof();
    afectable.close();

    DoctosRqDet lineas(tr);
    // A pair with both rules but no budget-account row clears the line's account and cost centre
    // (null values), rather than keeping the old ones.
    if (existe)
        lineas.PonerCuenta(doctoRqDetId, cuentaId, centroCostoId);
    else
        lineas.PonerCuenta(doctoRqDetId, Value(), Value());
}

void AsignarCuentasDocumento(Transaction &tr, int doctoRqId, bool asignar)
{
    DoctosRqDet lineas(tr);
    if (!asignar) {
        lineas.QuitarCuentas(doctoRqId);
        return;
    }
    // Each line is assigned with its own department, so lines of one request can get different
    // cost centres.
    for (const DoctosRqDet::LineaCuenta &l : lineas.LineasParaCuentas(doctoRqId))
        AsignarCuentaLinea(tr, l.articuloId, l.doctoRqDetId, l.departamentoId, true);
}

void DevolverCantidadesRequisicion(Transaction &lectura, Transaction &tr, int doctoRqId)
{
    DoctosRqDet leidas(lectura);
    // Lines that did not come from a requisition line (no origin) are skipped; each returned
    // quantity is written through `tr`, not through `lectura`.
    for (const auto &[lineaId, cantidad] : leidas.Cantidades(doctoRqId))
        if (const std::optional<int> origenId = leidas.LineaDeRequisicion(lineaId))
            DoctosRqDet(tr).DevolverACotizar(*origenId, cantidad);
}

} // namespace rq::cotizaciones
