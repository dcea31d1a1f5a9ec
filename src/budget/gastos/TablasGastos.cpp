/*
 * Holds the SQL for the expense rows of QZRQ_CARGOS_ADICIONALES and for the host charges and
 * purchases they come from, and runs it on the caller's transaction m_tr. CargosAdicionales lists,
 * checks, locks, inserts, updates and deletes expense rows. CargosCp finds the host charge behind
 * an expense, locks it, follows it to the purchase that produced it and to that purchase's
 * request, and lists the charge concepts. An expense and its host charge are matched by folio,
 * concept and supplier together, in the list's join, in Registrado and in Buscar alike. Account,
 * cost centre and fund ids of zero or less are stored as null.
 */
#include "budget/gastos/TablasGastos.h"

#include "common/host/ServiciosHost.h"
#include "db/Transaction.h"

namespace rq::presupuesto::gastos {

namespace {

// The expense list: the row, its budget account's names, its concept and whether the host
// charge's amounts moved since it was added (a missing host row is no difference).
const QString kSqlGastosLista = QStringLiteral(
    "SELECT A.*, B.NOMBRE CENTRO_COSTO, C.NOMBRE FONDO, D.NOMBRE CONCEPTO, "
    "D.DESCRIPCION_POLIZA, H.CUENTA_PT, H.NOMBRE NOMBRE_CUENTA, "
    "CASE WHEN A.IMPORTE <> F.IMPORTE OR A.IMPUESTO <> F.IMPUESTO OR "
    "A.IVA_RETENIDO <> F.IVA_RETENIDO OR A.ISR_RETENIDO <> F.ISR_RETENIDO "
    "THEN 'S' ELSE 'N' END MODIFICADO "
    "FROM QZRQ_CARGOS_ADICIONALES A "
    "LEFT JOIN QZRQ_CUENTAS_CO_AFEC G ON (G.CUENTA_ID = A.CUENTA_ID AND "
    "A.CENTRO_COSTO_ID = G.CENTRO_COSTO_ID) "
    "LEFT JOIN QZRQ_CENTROS_COSTOS B ON (B.CENTRO_COSTO_ID = G.CENTRO_COSTO_ID) "
    "LEFT JOIN QZRQ_FONDOS C ON (C.FONDO_ID = B.FONDO_ID) "
    "LEFT JOIN CONCEPTOS_CP D ON (D.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID) "
    "LEFT JOIN DOCTOS_CP E ON (E.FOLIO = A.FOLIO AND E.CONCEPTO_CP_ID = A.CONCEPTO_CP_ID "
    "AND E.PROVEEDOR_ID = A.PROVEEDOR_ID) "
    "LEFT JOIN IMPORTES_DOCTOS_CP F ON (E.DOCTO_CP_ID = F.DOCTO_CP_ID) "
    "LEFT JOIN CUENTAS_CO H ON (H.CUENTA_ID = G.CUENTA_ID) ");

// One expense row by id, read WITH LOCK so the row stays locked for the rest of the caller's
// transaction while it is edited.
const QString kSqlGastosBloquear = QStringLiteral(
    "SELECT CARGO_ADICIONAL_ID, FECHA, FOLIO, CONCEPTO_CP_ID, IMPORTE, IMPUESTO, IVA_RETENIDO, "
    "ISR_RETENIDO, TOTAL, CUENTA_ID, CENTRO_COSTO_ID, FONDO_ID, AUTORIZADO, PROVEEDOR_ID "
    "FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID WITH LOCK");

// The id is drawn by Insertar before this runs; creation time and user are stamped with the row.
const QString kSqlGastosInsertar = QStringLiteral(
    "INSERT INTO QZRQ_CARGOS_ADICIONALES (CARGO_ADICIONAL_ID, FECHA, FOLIO, CONCEPTO_CP_ID, "
    "IMPORTE, IMPUESTO, IVA_RETENIDO, ISR_RETENIDO, TOTAL, CUENTA_ID, CENTRO_COSTO_ID, "
    "FONDO_ID, AUTORIZADO, FECHA_HORA_CREACION, USUARIO_CREADOR, PROVEEDOR_ID) VALUES "
    "(:CARGO_ADICIONAL_ID, :FECHA, :FOLIO, :CONCEPTO_CP_ID, :IMPORTE, :IMPUESTO, "
    ":IVA_RETENIDO, :ISR_RETENIDO, :TOTAL, :CUENTA_ID, :CENTRO_COSTO_ID, :FONDO_ID, "
    ":AUTORIZADO, :FECHA_HORA_CREACION, :USUARIO_CREADOR, :PROVEEDOR_ID)");

const QString kSqlGastosCargo = QStringLiteral(
    "SELECT A.DOCTO_CP_ID, A.FOLIO, A.NATURALEZA_CONCEPTO, A.FECHA, A.DESCRIPCION, "
    "A.CANCELADO, A.APLICADO, A.CONTABILIZADO, B.IMPORTE, B.IMPUESTO, B.IVA_RETENIDO, "
    "B.ISR_RETENIDO, (COALESCE(B.IMPORTE,0)+COALESCE(B.IMPUESTO,0))-"
    "(COALESCE(B.IVA_RETENIDO,0)+COALESCE(B.ISR_RETENIDO,0)) TOTAL "
    "FROM DOCTOS_CP A INNER JOIN IMPORTES_DOCTOS_CP B ON (A.DOCTO_CP_ID = B.DOCTO_CP_ID) "
    "WHERE A.FOLIO = :FOLIO AND A.CONCEPTO_CP_ID = :CONCEPTO_CP_ID AND "
    "A.PROVEEDOR_ID = :PROVEEDOR_ID");

// The purchase's request for quotation: through the purchase's receipt to its order, or
// straight to its order, then the order's link to a request with a budget-validated line.
const QString kSqlGastosSolicitudCompra = QStringLiteral(
    "SELECT G.FOLIO FOLIO_SC, G.FECHA FECHA_SC, G.DOCTO_RQ_ID, G.DESCRIPCION DESC_SC, "
    "A.FOLIO FOLIO_C, A.FECHA FECHA_C, A.DOCTO_CM_ID COMPRA_ID, A.DESCRIPCION DESC_C, "
    "A.PROVEEDOR_ID, "
    "CASE WHEN C.TIPO_DOCTO = 'R' THEN C.FOLIO ELSE '' END FOLIO_R, "
    "CASE WHEN C.TIPO_DOCTO = 'R' THEN C.DOCTO_CM_ID ELSE 0 END RECEPCION_ID, "
    "CASE WHEN C.TIPO_DOCTO = 'O' THEN C.FOLIO ELSE E.FOLIO END FOLIO_O, "
    "CASE WHEN C.TIPO_DOCTO = 'O' THEN C.DOCTO_CM_ID ELSE E.DOCTO_CM_ID END ORDEN_COMPRA_ID, "
    "COUNT(G.DOCTO_RQ_ID) AUT_PRESUPUESTO "
    "FROM DOCTOS_CM A "
    "INNER JOIN DOCTOS_CM_LIGAS B ON (A.DOCTO_CM_ID = B.DOCTO_CM_DEST_ID) "
    "INNER JOIN DOCTOS_CM C ON (B.DOCTO_CM_FTE_ID = C.DOCTO_CM_ID AND "
    "(C.TIPO_DOCTO = 'R' OR C.TIPO_DOCTO = 'O')) "
    "LEFT JOIN DOCTOS_CM_LIGAS D ON (C.DOCTO_CM_ID = D.DOCTO_CM_DEST_ID) "
    "LEFT JOIN DOCTOS_CM E ON (D.DOCTO_CM_FTE_ID = E.DOCTO_CM_ID AND E.TIPO_DOCTO = 'O') "
    "INNER JOIN QZRQ_DOCTOS_COT_LIGAS F ON (E.FOLIO = F.FOLIO_OCM_DEST OR "
    "(C.TIPO_DOCTO = 'O' AND C.FOLIO = F.FOLIO_OCM_DEST)) "
    "INNER JOIN QZRQ_DOCTOS_RQ G ON (G.FOLIO = F.FOLIO_COT_FTE) "
    "INNER JOIN QZRQ_DOCTOS_RQ_DET H ON (H.DOCTO_RQ_ID = G.DOCTO_RQ_ID) "
    "WHERE A.TIPO_DOCTO = 'C' AND A.ESTATUS<> 'C' AND H.VAL_VS_PPTOS = 'S' AND "
    "A.DOCTO_CM_ID = :DOCTO_CM_ID "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 ORDER BY 5");

// Binds a positive id as itself and zero or less as SQL null, so idONuloGasto(0) leaves the column
// empty rather than pointing at id 0.
Value idONuloGasto(int id)
{
    return id > 0 ? Value(id) : Value();
}

} // namespace

void CargosAdicionales::Listar(rq::catalogos::TablaEditable &destino, const QDate &inicio,
                               const QDate &fin)
{
    Query q(m_tr, kSqlGastosLista + QStringLiteral("WHERE A.FECHA BETWEEN :FECHA_INI AND :FECHA_FIN"));
    // An invalid date binds null, and BETWEEN with a null bound is never true in SQL, so a missing
    // bound lists no rows at all.
    q.bind("FECHA_INI", inicio.isValid() ? Value(inicio) : Value())
        .bind("FECHA_FIN", fin.isValid() ? Value(fin) : Value());
    destino.cargar(q.execute());
}

// Wraps the list query as a derived table for one expense and keeps only rows flagged 'S'. A
// missing host row makes the comparisons unknown, the CASE gives 'N', and the answer is false.
bool CargosAdicionales::Modificado(int cargoAdicionalId)
{
    Query q(m_tr, QStringLiteral("SELECT MODIFICADO FROM (") + kSqlGastosLista +
                      QStringLiteral("WHERE A.CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID) X "
                                     "WHERE X.MODIFICADO = 'S'"));
    q.bind("CARGO_ADICIONAL_ID", cargoAdicionalId).execute();
    return !q.eof();
}

QString CargosAdicionales::Autorizado(int cargoAdicionalId)
{
    Query q(m_tr, QStringLiteral("SELECT AUTORIZADO FROM QZRQ_CARGOS_ADICIONALES "
                                 "WHERE CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID"));
    q.bind("CARGO_ADICIONAL_ID", cargoAdicionalId).execute();
    // An unknown id gives an empty string, which matches neither "S" nor "N".
    return q.eof() ? QString() : q.field("AUTORIZADO").asString();
}

// Gives nullopt for an unknown id. The four amount parts are kept as Value, so a null stays null,
// while TOTAL is read as a Decimal.
std::optional<Gasto> CargosAdicionales::Bloquear(int cargoAdicionalId)
{
    Query q(m_tr, kSqlGastosBloquear);
    q.bind("CARGO_ADICIONAL_ID", cargoAdicionalId).execute();
    if (q.eof())
        return std::nullopt;
    Gasto g;
    g.id = q.field("CARGO_ADICIONAL_ID").asInt();
    g.fecha = q.field("FECHA").asDate();
    g.folio = q.field("FOLIO").asString();
    g.conceptoCpId = q.field("CONCEPTO_CP_ID").asInt();
    g.importe = q.field("IMPORTE");
    g.impuesto = q.field("IMPUESTO");
    g.ivaRetenido = q.field("IVA_RETENIDO");
    g.isrRetenido = q.field("ISR_RETENIDO");
    g.total = q.field("TOTAL").asDecimal();
    g.cuentaId = q.field("CUENTA_ID").asInt();
    g.centroCostoId = q.field("CENTRO_COSTO_ID").asInt();
    g.fondoId = q.field("FONDO_ID").asInt();
    g.autorizado = q.field("AUTORIZADO").asString();
    g.proveedorId = q.field("PROVEEDOR_ID").asInt();
    return g;
}

// Uses the same triple that ties an expense to its host charge, so two suppliers' charges that
// share a folio and concept count as separate expenses.
int CargosAdicionales::Registrado(const QString &folio, int conceptoCpId, int proveedorId)
{
    Query q(m_tr, QStringLiteral("SELECT A.CARGO_ADICIONAL_ID FROM QZRQ_CARGOS_ADICIONALES A "
                                 "WHERE A.FOLIO = :FOLIO AND A.CONCEPTO_CP_ID = :CONCEPTO_CP_ID "
                                 "AND A.PROVEEDOR_ID = :PROVEEDOR_ID"));
    q.bind("FOLIO", folio).bind("CONCEPTO_CP_ID", conceptoCpId).bind("PROVEEDOR_ID", proveedorId);
    return q.execute().field("CARGO_ADICIONAL_ID").asInt();
}

int CargosAdicionales::Insertar(const Gasto &g, const QDateTime &creacion, const QString &usuario)
{
    // The new id comes from NuevoDoctoId on the same transaction, and it is returned so the caller
    // can refer to the row it just added.
    const int id = NuevoDoctoId(m_tr);
    Query q(m_tr, kSqlGastosInsertar);
    q.bind("CARGO_ADICIONAL_ID", id)
        .bind("FECHA", g.fecha)
        .bind("FOLIO", g.folio)
        .bind("CONCEPTO_CP_ID", g.conceptoCpId)
        .bind("IMPORTE", g.importe)
        .bind("IMPUESTO", g.impuesto)
        .bind("IVA_RETENIDO", g.ivaRetenido)
        .bind("ISR_RETENIDO", g.isrRetenido)
        .bind("TOTAL", g.total)
        .bind("CUENTA_ID", idONuloGasto(g.cuentaId))
        .bind("CENTRO_COSTO_ID", idONuloGasto(g.centroCostoId))
        .bind("FONDO_ID", idONuloGasto(g.fondoId))
        .bind("AUTORIZADO", g.autorizado)
        .bind("FECHA_HORA_CREACION", creacion)
        .bind("USUARIO_CREADOR", usuario)
        .bind("PROVEEDOR_ID", g.proveedorId)
        .execute();
    return id;
}

// Passing 0 for any of the three ids clears that column to null through idONuloGasto.
void CargosAdicionales::ActualizarCuenta(int cargoAdicionalId, int cuentaId, int centroCostoId,
                                         int fondoId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET CUENTA_ID = :CUENTA_ID, "
                                 "CENTRO_COSTO_ID = :CENTRO_COSTO_ID, FONDO_ID = :FONDO_ID "
                                 "WHERE CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID"));
    q.bind("CUENTA_ID", idONuloGasto(cuentaId))
        .bind("CENTRO_COSTO_ID", idONuloGasto(centroCostoId))
        .bind("FONDO_ID", idONuloGasto(fondoId))
        .bind("CARGO_ADICIONAL_ID", cargoAdicionalId)
        .execute();
}

void CargosAdicionales::PonerAutorizado(int cargoAdicionalId, bool autorizado)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_CARGOS_ADICIONALES SET AUTORIZADO = :AUTORIZADO "
                                 "WHERE CARGO_ADICIONAL_ID = :CARGO_ADICIONAL_ID"));
    // Stores "S" or "N". These are the values the list shows and the journal reads when it keeps
    // only authorised rows.
    q.bind("AUTORIZADO", autorizado ? QStringLiteral("S") : QStringLiteral("N"))
        .bind("CARGO_ADICIONAL_ID", cargoAdicionalId)
        .execute();
}

void CargosAdicionales::Eliminar(int cargoAdicionalId)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID "
                                 "= :CARGO_ADICIONAL_ID"));
    q.bind("CARGO_ADICIONAL_ID", cargoAdicionalId).execute();
}

// Gives nullopt when no charge matches or its DOCTO_CP_ID reads 0. The folio is trimmed of
// surrounding blanks before it is kept.
std::optional<CargoCp> CargosCp::Buscar(const QString &folio, int conceptoCpId, int proveedorId)
{
    Query q(m_tr, kSqlGastosCargo);
    q.bind("FOLIO", folio).bind("CONCEPTO_CP_ID", conceptoCpId).bind("PROVEEDOR_ID", proveedorId);
    q.execute();
    if (q.eof() || q.field("DOCTO_CP_ID").asInt() == 0)
        return std::nullopt;
    CargoCp c;
    c.doctoCpId = q.field("DOCTO_CP_ID").asInt();
    c.folio = q.field("FOLIO").asString().trimmed();
    c.fecha = q.field("FECHA").asDate();
    c.descripcion = q.field("DESCRIPCION").asString();
    c.cancelado = q.field("CANCELADO").asString();
    c.aplicado = q.field("APLICADO").asString();
    c.importe = q.field("IMPORTE");
    c.impuesto = q.field("IMPUESTO");
    c.ivaRetenido = q.field("IVA_RETENIDO");
    c.isrRetenido = q.field("ISR_RETENIDO");
    c.total = q.field("TOTAL").asDecimal();
    return c;
}

// True when the charge exists. Its row is then locked for the rest of the caller's transaction.
bool CargosCp::Bloquear(int doctoCpId)
{
    Query q(m_tr, QStringLiteral("SELECT DOCTO_CP_ID FROM DOCTOS_CP WHERE DOCTO_CP_ID = "
                                 ":DOCTO_CP_ID WITH LOCK"));
    q.bind("DOCTO_CP_ID", doctoCpId).execute();
    return !q.eof();
}

// Follows the inter-system link from a purchase document (type 'C', source system CM) to this
// charge (destination CP) and returns the purchase's id.
int CargosCp::CompraDelCargo(int doctoCpId)
{
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_FTE_ID FROM DOCTOS_ENTRE_SIS A WHERE "
                                 "A.DOCTO_DEST_ID = :DOCTO_DEST_ID AND A.CLAVE_SIS_FTE = 'CM' AND "
                                 "A.CLAVE_SIS_DEST = 'CP' AND A.TIPO_DOCTO = 'C'"));
    q.bind("DOCTO_DEST_ID", doctoCpId).execute();
    return q.field("DOCTO_FTE_ID").asInt();
}

// Runs the request query for one purchase and returns the request folio of the first row, trimmed.
QString CargosCp::FolioSolicitudCompra(int compraId)
{
    Query q(m_tr, kSqlGastosSolicitudCompra);
    q.bind("DOCTO_CM_ID", compraId).execute();
    return q.field("FOLIO_SC").asString().trimmed();
}

// Lists the concepts of nature 'C', sorted by name, as id and name options.
QList<rq::catalogos::Opcion> CargosCp::ConceptosCargo()
{
    Query q(m_tr, QStringLiteral(
                      "SELECT  * FROM CONCEPTOS_CP WHERE NATURALEZA = 'C' ORDER BY NOMBRE"));
    q.execute();
    QList<rq::catalogos::Opcion> conceptos;
    for (; !q.eof(); q.next())
        conceptos << rq::catalogos::Opcion{q.field("CONCEPTO_CP_ID").asInt(),
                                       q.field("NOMBRE").asString()};
    return conceptos;
}

} // namespace rq::presupuesto::gastos
