/*
 * The database calls behind the conversion, each run on the transaction m_tr and none of them
 * committing. Listar runs one of three listing procedures and turns each result row into a
 * Renglon. MonedaParaCopia decides whether the supplier's currency and rate matter for the copy.
 * Copiar runs the copy procedure and returns the id of the document it created. ParesDeLineas
 * reads the line pairs of a requisition-to-request link, and BorrarLiga deletes that link.
 */
#include "purchasing/conversion/PartidasConversion.h"

namespace rq::conversion {

namespace {

QString procedimiento(PartidasConversion::Listado listado)
{
    // Agregar, and any value not listed, use the REQACOT procedure.
    switch (listado) {
    case PartidasConversion::Listado::Simple:
        return QStringLiteral("QZRQ_ARTS_XCOT");
    case PartidasConversion::Listado::ControlUnidades:
        return QStringLiteral("QZRQ_ARTS_XREQCOT");
    case PartidasConversion::Listado::Agregar:
        break;
    }
    return QStringLiteral("QZRQ_ARTS_REQACOT");
}

} // namespace

std::vector<Renglon> PartidasConversion::Listar(Listado listado, int doctoRqId,
                                                const QString &proceso)
{
    Query q(m_tr, QStringLiteral("SELECT * FROM %1(:V_DOCTO_RQ_ID, :V_PROVEEDOR_ID, :V_PROCESO)")
                      .arg(procedimiento(listado)));
    // The supplier parameter is always 0, so the listing does not depend on a supplier.
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("V_PROVEEDOR_ID"), 0)
        .bind(QStringLiteral("V_PROCESO"), proceso)
        .execute();
    std::vector<Renglon> renglones;
    // The field names are read once so the loop can tell which optional columns this procedure
    // returns.
    const QStringList campos = q.fieldNames();
    for (; !q.eof(); q.next()) {
        Renglon r;
        r.doctoRqId = q.field(QStringLiteral("DOCTO_RQ_ID")).asInt();
        r.doctoRqDetId = q.field(QStringLiteral("DOCTO_RQ_DET_ID")).asInt();
        r.articuloId = q.field(QStringLiteral("ARTICULO_ID")).asInt();
        r.proveedorId = q.field(QStringLiteral("PROVEEDOR_ID")).asInt();
        r.nombreProveedor = q.field(QStringLiteral("NOMBRE_PROVEEDOR")).asString();
        // The value is trimmed so that a padded value still compares equal to "S" or "N".
        r.seleccionado = q.field(QStringLiteral("SELECCIONADO")).asString().trimmed();
        r.claveArticulo = q.field(QStringLiteral("CLAVE_ARTICULO")).asString();
        r.nombreArticulo = q.field(QStringLiteral("NOMBRE_ARTICULO")).asString();
        r.descripcion = q.field(QStringLiteral("DESCRIPCION_ARTICULO")).asString();
        r.unidadCompra = q.field(QStringLiteral("UNIDAD_COMPRA")).asString();
        r.cantidadCotDev = q.field(QStringLiteral("CANTIDAD_COT_DEV")).asDecimal();
        r.cantidadXCot = q.field(QStringLiteral("CANTIDAD_X_COT")).asDecimal();
        r.cantidadACot = q.field(QStringLiteral("CANTIDAD_A_COT")).asDecimal();
        // CANTIDAD_SURT and NOTAS are read only if the chosen procedure returns them; otherwise
        // the Renglon keeps its defaults.
        if (campos.contains(QStringLiteral("CANTIDAD_SURT")))
            r.cantidadSurt = q.field(QStringLiteral("CANTIDAD_SURT")).asDecimal();
        if (campos.contains(QStringLiteral("NOTAS")))
            r.notas = q.field(QStringLiteral("NOTAS")).asString();
        renglones.push_back(r);
    }
    return renglones;
}

std::vector<PartidasConversion::Proveedor> PartidasConversion::Proveedores()
{
    return ProveedoresHost(m_tr).ListaConClaves();
}

PartidasConversion::Moneda PartidasConversion::MonedaParaCopia(int doctoRqId, int proveedorId,
                                                               bool soloSeleccionados)
{
    Moneda moneda;
    // The currency matters only when some line to quote has no price. With no such lines the
    // default Moneda (not needed) is returned, whatever the supplier.
    if (DoctosRqDet(m_tr).PorCotizarSinPrecio(doctoRqId, soloSeleccionados) == 0)
        return moneda;
    const std::optional<ProveedoresHost::MonedaDelDia> delProveedor =
        ProveedoresHost(m_tr).MonedaConTipoCambio(proveedorId);
    // A missing supplier or a null currency id also leaves the Moneda as not needed.
    if (!delProveedor || delProveedor->monedaId.isNull())
        return moneda; // no supplier or no currency: local currency
    moneda.necesaria = true;
    // When the currency has no name, its id is shown instead, so the refusal can still name it.
    moneda.nombre = delProveedor->nombre.isNull() ? delProveedor->monedaId.asString()
                                                  : delProveedor->nombre.asString();
    moneda.tipoCambio = delProveedor->tipoCambio;
    return moneda;
}

int PartidasConversion::Copiar(bool controlUnidades, int doctoRqId, int proveedorId, int doctoCotId,
                               const QString &proceso)
{
    // The two copy procedures take the same four parameters; controlUnidades only chooses between
    // them.
    Query q(m_tr,
            controlUnidades
                ? QStringLiteral("EXECUTE PROCEDURE QZRQ_COPIA_FTE_DEST_REQ "
                                 "(:V_DOCTO_RQ_ID,:V_PROVEEDOR_ID,:V_DOCTO_COT_ID,:V_PROCESO)")
                : QStringLiteral("EXECUTE PROCEDURE QZRQ_COPIA_FTE_DEST "
                                 "(:V_DOCTO_RQ_ID,:V_PROVEEDOR_ID,:V_DOCTO_COT_ID,:V_PROCESO)"));
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("V_PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("V_DOCTO_COT_ID"), doctoCotId)
        .bind(QStringLiteral("V_PROCESO"), proceso)
        .execute();
    // When the procedure returns no row, the result is 0, which callers can take to mean that no
    // document was created.
    return q.eof() ? 0 : q.field(QStringLiteral("NUEVO_DOCTO_ID")).asInt();
}

std::vector<std::pair<int, int>> PartidasConversion::ParesDeLineas(int doctoRqId, int doctoCotId)
{
    // Each pair is (destination line id, source line id), in that order, taken from the link whose
    // source is the requisition and whose destination is the request.
    Query q(
        m_tr,
        QStringLiteral(
            "SELECT B.DOCTO_RQ_DET_DEST_ID, B.DOCTO_RQ_DET_FTE_ID "
            "FROM QZRQ_DOCTOS_RQ_LIGAS A "
            "INNER JOIN QZRQ_DOCTOS_RQ_LIGAS_DET B ON(A.DOCTO_RQ_LIGA_ID = B.DOCTO_RQ_LIGA_ID) "
            "WHERE A.DOCTO_RQ_FTE_ID =:DOCTO_RQ_FTE_ID AND A.DOCTO_RQ_DEST_ID =:DOCTO_RQ_DEST_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_FTE_ID"), doctoRqId)
        .bind(QStringLiteral("DOCTO_RQ_DEST_ID"), doctoCotId)
        .execute();
    std::vector<std::pair<int, int>> pares;
    for (; !q.eof(); q.next())
        pares.emplace_back(q.field(0).asInt(), q.field(1).asInt());
    return pares;
}

void PartidasConversion::BorrarLiga(int doctoRqId, int doctoCotId)
{
    // Only the link between this requisition and this request is deleted; other links of either
    // document are not touched.
    Query q(m_tr, QStringLiteral(
                      "DELETE FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_FTE_ID =:DOCTO_RQ_FTE_ID "
                      "AND DOCTO_RQ_DEST_ID =:DOCTO_RQ_DEST_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_FTE_ID"), doctoRqId)
        .bind(QStringLiteral("DOCTO_RQ_DEST_ID"), doctoCotId)
        .execute();
}

} // namespace rq::conversion
