/*
 * Holds the SQL of the inventory movements. It is a set of wrappers, each bound to the transaction
 * m_tr, that read and write the host's inventory tables (documents, their lines, lot breakdowns,
 * lots, folio series, concepts, warehouses, cost centres, stock and articles) and the module's own
 * QZRQ tables (lot assignments, links from requisitions and supply records). Each method runs a
 * single statement in that transaction and commits nothing, so the caller's commit or rollback
 * decides what stays. Most single-value reads answer 0, an empty string or a null Value when no
 * row matches. The two helpers below bind a whole map by parameter name and fetch every row.
 */
#include "purchasing/inventarios/TablasInventario.h"

#include "db/Transaction.h"

namespace rq::inventarios {

namespace {

// Binds each parameter the statement names from the map; a name the map lacks gets a default
// Value, and keys the statement does not name are ignored. This is how one map serves both
// variants of each Insertar, since CENTRO_COSTO_ID is read only by the variant that names it.
void bindAll(Query &q, const QMap<QString, Value> &valores)
{
    for (const QString &nombre : q.parameterNames())
        q.bind(nombre, valores.value(nombre));
}

// Runs the statement and returns every row, for the reads that list rows.
std::vector<Row> filas(Query &q)
{
    q.execute();
    return q.fetchAll();
}

} // namespace

// ---------------------------------------------------------------- DOCTOS_IN

void DoctosIn::Insertar(const QMap<QString, Value> &valores, bool conCentroCosto)
{
    // The two statements differ only in CENTRO_COSTO_ID, which is left out of the insert rather
    // than bound when there is no cost centre. The nature 'S', the origin system 'IN', CANCELADO
    // 'N' and APLICADO 'S' are fixed in the text, so the map carries only the keyed values.
    Query q(m_tr,
            conCentroCosto
                ? QStringLiteral(
                      "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, SUCURSAL_ID, "
                      "FOLIO, NATURALEZA_CONCEPTO, FECHA, SISTEMA_ORIGEN, ALMACEN_DESTINO_ID, "
                      "DESCRIPCION, CENTRO_COSTO_ID, CANCELADO, APLICADO) VALUES (:DOCTO_IN_ID, "
                      ":ALMACEN_ID, :CONCEPTO_IN_ID, :SUCURSAL_ID, :FOLIO, 'S', :FECHA, 'IN', "
                      ":ALMACEN_DESTINO_ID, :DESCRIPCION, :CENTRO_COSTO_ID, 'N', 'S')")
                : QStringLiteral(
                      "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, SUCURSAL_ID, "
                      "FOLIO, NATURALEZA_CONCEPTO, FECHA, SISTEMA_ORIGEN, ALMACEN_DESTINO_ID, "
                      "DESCRIPCION, CANCELADO, APLICADO) VALUES (:DOCTO_IN_ID, :ALMACEN_ID, "
                      ":CONCEPTO_IN_ID, :SUCURSAL_ID, :FOLIO, 'S', :FECHA, 'IN', "
                      ":ALMACEN_DESTINO_ID, :DESCRIPCION, 'N', 'S')"));
    bindAll(q, valores);
    q.execute();
}

// The folio is matched together with its concept. With no match an empty Documento comes back;
// otherwise the first row read gives the id and its CANCELADO flag trimmed.
DoctosIn::Documento DoctosIn::PorFolio(const QString &folio, int conceptoInId)
{
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_IN_ID,CANCELADO FROM DOCTOS_IN A WHERE A.FOLIO = "
                                 ":FOLIO AND A.CONCEPTO_IN_ID = :CONCEPTO_IN_ID "));
    q.bind(QStringLiteral("FOLIO"), folio)
        .bind(QStringLiteral("CONCEPTO_IN_ID"), conceptoInId)
        .execute();
    if (q.eof())
        return {};
    return {q.field(0).asInt(), q.field(1).asString().trimmed()};
}

bool DoctosIn::Cancelar(int doctoInId)
{
    // A null CANCELADO counts as not cancelled. The condition makes a document that is already
    // cancelled, or an unknown id, change no row, so the answer is true only when this call
    // cancelled it.
    Query q(m_tr, QStringLiteral("UPDATE DOCTOS_IN SET CANCELADO = 'S' WHERE (DOCTO_IN_ID = "
                                 ":DOCTO_IN_ID) AND COALESCE(CANCELADO, 'N') <> 'S'"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId).execute();
    return q.rowsAffected() > 0;
}

void DoctosIn::CuadrarTraspaso(int doctoInId)
{
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE CUADRA_TRASPASO_IN( :DOCTO_IN_ID )"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId).execute();
}

void DoctosIn::Aplicar(int doctoInId)
{
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE APLICA_DOCTO_IN( :DOCTO_IN_ID )"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId).execute();
}

// Only exit lines ('S') are summed, and COALESCE turns a document without them into 0 instead of
// null. DoctosInDet::Insertar writes COSTO_TOTAL as 0, so the sum holds only what has since been
// written to that column.
Decimal DoctosIn::Importe(int doctoInId)
{
    Query q(m_tr, QStringLiteral("SELECT COALESCE(SUM(D.COSTO_TOTAL), 0) FROM DOCTOS_IN_DET D "
                                 "WHERE D.DOCTO_IN_ID = :DOCTO_IN_ID AND D.TIPO_MOVTO = 'S'"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId).execute();
    return q.field(0).asDecimal();
}

// ---------------------------------------------------------------- DOCTOS_IN_DET

void DoctosInDet::Insertar(const QMap<QString, Value> &valores, bool conCentroCosto)
{
    // Like the header, the cost-centre column appears only in the first variant. Each line is an
    // exit ('S') with unit and total cost 0, APLICADO 'S' and ROL 'N'; the caller's map supplies
    // the rest.
    Query q(m_tr,
            conCentroCosto
                ? QStringLiteral(
                      "INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, "
                      "CONCEPTO_IN_ID, CLAVE_ARTICULO, ARTICULO_ID, TIPO_MOVTO, UNIDADES, "
                      "COSTO_UNITARIO, COSTO_TOTAL, METODO_COSTEO, CANCELADO, APLICADO, ROL, FECHA, "
                      "CENTRO_COSTO_ID) VALUES (:DOCTO_IN_DET_ID, :DOCTO_IN_ID, :ALMACEN_ID, "
                      ":CONCEPTO_IN_ID, :CLAVE_ARTICULO, :ARTICULO_ID, 'S', :UNIDADES, 0, 0, "
                      ":METODO_COSTEO, 'N', 'S', 'N', :FECHA, :CENTRO_COSTO_ID)")
                : QStringLiteral(
                      "INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, "
                      "CONCEPTO_IN_ID, CLAVE_ARTICULO, ARTICULO_ID, TIPO_MOVTO, UNIDADES, "
                      "COSTO_UNITARIO, COSTO_TOTAL, METODO_COSTEO, CANCELADO, APLICADO, ROL, FECHA) "
                      "VALUES (:DOCTO_IN_DET_ID, :DOCTO_IN_ID, :ALMACEN_ID, :CONCEPTO_IN_ID, "
                      ":CLAVE_ARTICULO, :ARTICULO_ID, 'S', :UNIDADES, 0, 0, :METODO_COSTEO, 'N', "
                      "'S', 'N', :FECHA)"));
    bindAll(q, valores);
    q.execute();
}

std::vector<Row> DoctosInDet::Entradas(int doctoInId)
{
    // Reads the entry lines ('E') of a document with their APLICADO flag; this file's inserts
    // write only exit lines.
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_IN_DET_ID, A.APLICADO FROM DOCTOS_IN_DET A WHERE "
                                 "A.DOCTO_IN_ID = :DOCTO_IN_ID AND A.TIPO_MOVTO = 'E'"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId);
    return filas(q);
}

void DoctosInDet::AplicarEntrada(int doctoInDetId)
{
    // Marks one line applied whatever its flag was before.
    Query q(m_tr, QStringLiteral("UPDATE DOCTOS_IN_DET SET APLICADO = 'S' WHERE "
                                 "DOCTO_IN_DET_ID = :DOCTO_IN_DET_ID"));
    q.bind(QStringLiteral("DOCTO_IN_DET_ID"), doctoInDetId).execute();
}

std::vector<Row> DoctosInDet::Salidas(int doctoInId)
{
    Query q(m_tr, QStringLiteral("SELECT * FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = :DOCTO_IN_ID "
                                 "AND TIPO_MOVTO = 'S' "));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId);
    return filas(q);
}

// Sums an article's exit units over the inventory documents linked to the source document that are
// not cancelled and have no row in QZRQ_SURTIDO_INVENTARIO, that is, documents whose supply was
// never recorded. A link joins a document by folio and concept together; the answer is 0 when
// there are none.
Decimal DoctosInDet::SalidasSinRegistro(bool requisicion, int doctoRqId, int articuloId)
{
    // Each document once, however many links name it.
    Query q(m_tr, QStringLiteral("SELECT COALESCE(SUM(D.UNIDADES), 0) FROM (SELECT DISTINCT "
                                 "I.DOCTO_IN_ID FROM QZRQ_DOCTOS_RQ R INNER JOIN ") +
                      (requisicion ? QStringLiteral("QZRQ_DOCTOS_REQ_LIGAS L ON "
                                                    "(L.FOLIO_REQ_FTE = R.FOLIO) ")
                                   : QStringLiteral("QZRQ_DOCTOS_COT_LIGAS L ON "
                                                    "(L.FOLIO_COT_FTE = R.FOLIO) ")) +
                      QStringLiteral("INNER JOIN DOCTOS_IN I ON (I.FOLIO = L.FOLIO_IN_DEST AND "
                                     "I.CONCEPTO_IN_ID = L.CONCEPTO_IN_DEST) WHERE "
                                     "R.DOCTO_RQ_ID = :DOCTO_RQ_ID AND R.TIPO_DOCTO = "
                                     ":TIPO_DOCTO AND COALESCE(I.CANCELADO, 'N') <> 'S' AND NOT "
                                     "EXISTS (SELECT 1 FROM QZRQ_SURTIDO_INVENTARIO S WHERE "
                                     "S.DOCTO_IN_ID = I.DOCTO_IN_ID)) X INNER JOIN DOCTOS_IN_DET "
                                     "D ON (D.DOCTO_IN_ID = X.DOCTO_IN_ID) WHERE D.ARTICULO_ID = "
                                     ":ARTICULO_ID AND D.TIPO_MOVTO = 'S'"));
    // 'R' pairs the requisition link table with requisitions and 'C' pairs the request link table
    // with requests, so the type bound matches the link table chosen above.
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("TIPO_DOCTO"), requisicion ? QStringLiteral("R") : QStringLiteral("C"))
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
    return q.field(0).asDecimal();
}

// ---------------------------------------------------------------- lots

void DesgloseEnDiscretos::Insertar(int desgloseId, int doctoInDetId, int artDiscretoId,
                                   const Decimal &unidades)
{
    // Writes one lot row of an exit line's breakdown; the caller supplies the breakdown id.
    Query q(m_tr, QStringLiteral("INSERT INTO DESGLOSE_EN_DISCRETOS (DESGLOSE_DISCRETO_ID, "
                                 "DOCTO_IN_DET_ID, ART_DISCRETO_ID, UNIDADES) VALUES "
                                 "(:DESGLOSE_DISCRETO_ID, :DOCTO_IN_DET_ID, :ART_DISCRETO_ID, "
                                 ":UNIDADES)"));
    q.bind(QStringLiteral("DESGLOSE_DISCRETO_ID"), desgloseId)
        .bind(QStringLiteral("DOCTO_IN_DET_ID"), doctoInDetId)
        .bind(QStringLiteral("ART_DISCRETO_ID"), artDiscretoId)
        .bind(QStringLiteral("UNIDADES"), unidades)
        .execute();
}

int ArticulosDiscretos::SinLote(int articuloId)
{
    // Looks up the article's placeholder lot, the type 'L' row with key 'SIN LOTE'; 0 when the
    // article has none yet.
    Query q(m_tr, QStringLiteral("SELECT A.ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS A WHERE "
                                 "A.ARTICULO_ID = :ARTICULO_ID AND A.CLAVE = 'SIN LOTE' AND "
                                 "A.TIPO = 'L'"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

void ArticulosDiscretos::CrearSinLote(int artDiscretoId, int articuloId)
{
    // Writes that placeholder under the id the caller gives; SinLote finds it afterwards.
    Query q(m_tr, QStringLiteral("INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, CLAVE, "
                                 "ARTICULO_ID, TIPO) VALUES (:ART_DISCRETO_ID, 'SIN LOTE', "
                                 ":ARTICULO_ID, 'L')"));
    q.bind(QStringLiteral("ART_DISCRETO_ID"), artDiscretoId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
}

int ArticulosDiscretos::PorClave(int articuloId, const QString &clave)
{
    // The key must match exactly, so callers pass it trimmed; only rows of type 'L' count.
    Query q(m_tr, QStringLiteral("SELECT A.ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS A WHERE "
                                 "A.ARTICULO_ID = :ARTICULO_ID AND A.CLAVE = :CLAVE AND "
                                 "A.TIPO = 'L'"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).bind(QStringLiteral("CLAVE"), clave).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

// ---------------------------------------------------------------- folios

QString FoliosConceptos::SerieConBloqueo(int conceptoId, std::optional<int> sucursalId)
{
    // WITH LOCK locks the series row it reads until the transaction ends, so another transaction
    // that writes the same row waits for this one. Without a branch, any row of the concept may be
    // read. No row gives an empty series.
    Query q(m_tr, sucursalId ? QStringLiteral("SELECT A.SERIE FROM FOLIOS_CONCEPTOS A WHERE "
                                              "A.CONCEPTO_ID = :CONCEPTO_ID AND A.SISTEMA = 'IN' "
                                              "AND SUCURSAL_ID = :SUCURSAL_ID WITH LOCK")
                             : QStringLiteral("SELECT A.SERIE FROM FOLIOS_CONCEPTOS A WHERE "
                                              "A.CONCEPTO_ID = :CONCEPTO_ID AND A.SISTEMA = 'IN' "
                                              "WITH LOCK"));
    q.bind(QStringLiteral("CONCEPTO_ID"), conceptoId);
    if (sucursalId)
        q.bind(QStringLiteral("SUCURSAL_ID"), *sucursalId);
    q.execute();
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

qint64 FoliosConceptos::SiguienteFolio(int conceptoId, const QString &serie, qint64 siguiente)
{
    // The host's procedure is given the system 'IN', the concept, the series and the caller's
    // number, and its CONSEC output is read by name.
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE GET_SIGFOL_CONCEPTO('IN', :CONCEPTO_IN_ID, "
                                 ":SERIE, :SIGUIENTE)"));
    q.bind(QStringLiteral("CONCEPTO_IN_ID"), conceptoId)
        .bind(QStringLiteral("SERIE"), serie)
        .bind(QStringLiteral("SIGUIENTE"), siguiente)
        .execute();
    return q.field(QStringLiteral("CONSEC")).asInt64();
}

// ---------------------------------------------------------------- catalogues

std::vector<Row> ConceptosIn::ParaMovimiento(int traspaso, bool conCentros)
{
    // Offers the concepts with automatic folio and exit nature that are not hidden, leaving out
    // the transfer concept passed in and ids 39 and 40. CENTROS_COSTO is added to the columns only
    // when asked. A null OCULTO also fails `<> 'S'` in SQL, so such rows are left out too.
    Query q(m_tr, QStringLiteral("SELECT NOMBRE, CONCEPTO_IN_ID") +
                      (conCentros ? QStringLiteral(", CENTROS_COSTO") : QString()) +
                      QStringLiteral(" FROM CONCEPTOS_IN WHERE FOLIO_AUTOM = 'S' AND "
                                     "NATURALEZA = 'S' AND CONCEPTO_IN_ID <> :TRASPASO AND "
                                     "CONCEPTO_IN_ID <> 39 AND CONCEPTO_IN_ID <> 40 AND "
                                     "OCULTO <> 'S' ORDER BY NOMBRE"));
    q.bind(QStringLiteral("TRASPASO"), traspaso);
    return filas(q);
}

int ConceptosIn::IdPorNombre(const QString &nombre)
{
    // Exact name match; 0 when no concept has that name.
    Query q(m_tr, QStringLiteral("SELECT A.CONCEPTO_IN_ID FROM CONCEPTOS_IN A WHERE A.NOMBRE = "
                                 ":NOMBRE "));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

std::vector<Row> ConceptosIn::Todos()
{
    // Lists every concept, hidden ones included, by nature and then by name.
    Query q(m_tr, QStringLiteral(
                      "SELECT NOMBRE, CONCEPTO_IN_ID FROM CONCEPTOS_IN ORDER BY NATURALEZA, NOMBRE"));
    return filas(q);
}

std::vector<Row> Almacenes::Visibles()
{
    // As with the concepts, a warehouse whose OCULTO is null is left out, because the comparison
    // is not true for null.
    Query q(m_tr, QStringLiteral("SELECT ALMACEN_ID, NOMBRE FROM ALMACENES WHERE OCULTO <> 'S' "
                                 "ORDER BY NOMBRE"));
    return filas(q);
}

int Almacenes::IdPorNombre(const QString &nombre)
{
    // 0 when no warehouse has that exact name.
    Query q(m_tr, QStringLiteral("SELECT ALMACEN_ID FROM ALMACENES WHERE NOMBRE=:NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

std::vector<Row> Almacenes::CentrosCosto()
{
    // Reads every column of the visible cost centres, by name.
    Query q(m_tr, QStringLiteral("SELECT * FROM CENTROS_COSTO WHERE OCULTO <> 'S' ORDER BY NOMBRE"));
    return filas(q);
}

// ---------------------------------------------------------------- stock

Decimal ExistenciasHost::Disponible(int articuloId, int almacenId)
{
    // Reads the units available (EXIS_DISP) from a selectable procedure; 0 when it returns no row.
    // Requisitions check their stock against this figure.
    Query q(m_tr, QStringLiteral("SELECT EXIS_DISP FROM CALC_DISP_ARTALM_S(:ARTICULO_ID, "
                                 ":ALMACEN_ID)"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("ALMACEN_ID"), almacenId)
        .execute();
    return q.eof() ? Decimal(0) : q.field(0).asDecimal();
}

Decimal ExistenciasHost::Existencia(int articuloId, int almacenId)
{
    // Reads the stock (EXIS_UNID) as of 'NOW' from an executable procedure, by output name;
    // requests check their stock against this figure.
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE CALC_EXIS_ARTALM( :ARTICULO_ID , :ALMACEN_ID "
                                 ", 'NOW')"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("ALMACEN_ID"), almacenId)
        .execute();
    return q.field(QStringLiteral("EXIS_UNID")).asDecimal();
}

Decimal ExistenciasHost::ExistenciaLote(int almacenId, int artDiscretoId)
{
    // A lot with no stock row in the warehouse has 0.
    Query q(m_tr, QStringLiteral("SELECT A.EXISTENCIA FROM EXIS_DISCRETOS A WHERE "
                                 "A.ALMACEN_ID = :ALMACEN_ID AND A.ART_DISCRETO_ID = "
                                 ":ART_DISCRETO_ID"));
    q.bind(QStringLiteral("ALMACEN_ID"), almacenId)
        .bind(QStringLiteral("ART_DISCRETO_ID"), artDiscretoId)
        .execute();
    return q.eof() ? Decimal(0) : q.field(0).asDecimal();
}

std::vector<Row> ExistenciasHost::LotesDisponibles(int articuloId, int almacenId)
{
    // Only lots with positive stock are listed, so an exhausted lot is absent, and
    // LotesComp::Aceptar then treats it as having none. The LEFT JOIN keeps a lot whose catalogue
    // row is missing, with a null key.
    Query q(m_tr, QStringLiteral("SELECT AR.CLAVE, A.EXISTENCIA, AR.ARTICULO_ID, A.ART_DISCRETO_ID "
                                 "FROM LISTA_DISCRETOS(:ARTICULO_ID, :ALMACEN_ID, 'NOW') A "
                                 "LEFT JOIN ARTICULOS_DISCRETOS AR ON (AR.ART_DISCRETO_ID = "
                                 "A.ART_DISCRETO_ID) WHERE A.EXISTENCIA > 0"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).bind(QStringLiteral("ALMACEN_ID"), almacenId);
    return filas(q);
}

// ---------------------------------------------------------------- articles

Decimal ArticulosInventario::ContenidoUnidadCompra(int articuloId)
{
    // 0 when the article is not found; in the unit conversions, 0 means one unit is the other.
    Query q(m_tr, QStringLiteral("SELECT CONTENIDO_UNIDAD_COMPRA FROM ARTICULOS WHERE "
                                 "ARTICULO_ID = :ARTICULO_ID "));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.eof() ? Decimal(0) : q.field(0).asDecimal();
}

QString ArticulosInventario::Seguimiento(int articuloId)
{
    // Trimmed; empty when the article is not found.
    Query q(m_tr, QStringLiteral(
                      "SELECT SEGUIMIENTO FROM ARTICULOS A WHERE A.ARTICULO_ID = :ARTICULO_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

Value ArticulosInventario::PrimeraClave(int articuloId)
{
    // Without ORDER BY, an article with several keys returns whichever row the database reads
    // first; with none, a null Value.
    Query q(m_tr, QStringLiteral("SELECT A.CLAVE_ARTICULO FROM CLAVES_ARTICULOS A WHERE "
                                 "A.ARTICULO_ID = :ARTICULO_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    return q.eof() ? Value() : q.field(0);
}

void ArticulosInventario::Bloquear(int articuloId)
{
    // Reads the article row WITH LOCK only to hold its lock until the transaction ends; the row
    // itself is discarded.
    Query q(m_tr, QStringLiteral("SELECT A.ARTICULO_ID FROM ARTICULOS A WHERE A.ARTICULO_ID = "
                                 ":ARTICULO_ID WITH LOCK"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
}

Value ArticulosInventario::MetodoCosteo()
{
    // The costing method from the host's REGISTRY; a null Value when the entry is missing.
    Query q(m_tr, QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'METODO_COSTEO'"));
    q.execute();
    return q.eof() ? Value() : q.field(0);
}

// ---------------------------------------------------------------- module tables

std::vector<Row> DoctosRqDetLotes::DelRenglon(int doctoRqDetId)
{
    // Ordered by the assignment id, so rows keep their posting order and the dialog's indexes stay
    // stable between rereads.
    Query q(m_tr, QStringLiteral("SELECT A.*,AD.CLAVE FROM QZRQ_DOCTOS_RQ_DET_LOTES A LEFT JOIN "
                                 "ARTICULOS_DISCRETOS AD ON (AD.ART_DISCRETO_ID = "
                                 "A.ART_DISCRETO_ID) WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID "
                                 "ORDER BY A.DOCTO_RQ_DET_LOTE_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId);
    return filas(q);
}

void DoctosRqDetLotes::Insertar(int id, int doctoRqDetId, int artDiscretoId,
                                const Decimal &unidades, const QString &claveLote)
{
    // The caller supplies the id; LotesComp passes a new catalogue id.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET_LOTES (DOCTO_RQ_DET_LOTE_ID, "
                                 "DOCTO_RQ_DET_ID, ART_DISCRETO_ID, UNIDADES, CLAVE_LOTE) VALUES "
                                 "(:DOCTO_RQ_DET_LOTE_ID, :DOCTO_RQ_DET_ID, :ART_DISCRETO_ID, "
                                 ":UNIDADES, :CLAVE_LOTE)"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_LOTE_ID"), id)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .bind(QStringLiteral("ART_DISCRETO_ID"), artDiscretoId)
        .bind(QStringLiteral("UNIDADES"), unidades)
        .bind(QStringLiteral("CLAVE_LOTE"), claveLote)
        .execute();
}

void DoctosRqDetLotes::Actualizar(int id, int artDiscretoId, const Decimal &unidades,
                                  const QString &claveLote)
{
    // The line an assignment belongs to is never changed; only its lot, units and key are updated.
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET_LOTES SET ART_DISCRETO_ID = "
                                 ":ART_DISCRETO_ID, UNIDADES = :UNIDADES, CLAVE_LOTE = :CLAVE_LOTE "
                                 "WHERE DOCTO_RQ_DET_LOTE_ID = :DOCTO_RQ_DET_LOTE_ID"));
    q.bind(QStringLiteral("ART_DISCRETO_ID"), artDiscretoId)
        .bind(QStringLiteral("UNIDADES"), unidades)
        .bind(QStringLiteral("CLAVE_LOTE"), claveLote)
        .bind(QStringLiteral("DOCTO_RQ_DET_LOTE_ID"), id)
        .execute();
}

void DoctosRqDetLotes::Borrar(int id)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET_LOTES WHERE "
                                 "DOCTO_RQ_DET_LOTE_ID = :DOCTO_RQ_DET_LOTE_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_LOTE_ID"), id).execute();
}

void DoctosRqDetLotes::BorrarDelRenglon(int doctoRqDetId)
{
    // Deletes every assignment of the line at once.
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_DOCTOS_RQ_DET_LOTES WHERE DOCTO_RQ_DET_ID = "
                                 ":DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

int DoctosRqDetLotes::Duplicados(int doctoRqDetId)
{
    // Counts the repeated lots, not the extra rows: lot A on three rows and lot B on two give 2.
    Query q(m_tr, QStringLiteral("SELECT COUNT(A.ART_DISCRETO_ID) FROM QZRQ_DOCTOS_RQ_DET_LOTES A "
                                 "WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID GROUP BY "
                                 "A.ART_DISCRETO_ID HAVING COUNT(A.ART_DISCRETO_ID) > 1"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId);
    return int(filas(q).size());
}

void DoctosReqLigas::LigarInventario(const QString &folioReq, const QString &folioIn,
                                     int conceptoInId)
{
    // Ties a requisition's folio to an inventory document's folio and concept;
    // RequisicionDeInventario reads the link back through the same pair.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, "
                                 "FOLIO_REQ_FTE, FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, "
                                 ":FOLIO_REQ_FTE, :FOLIO_IN_DEST, :CONCEPTO_IN_DEST)"));
    q.bind(QStringLiteral("FOLIO_REQ_FTE"), folioReq)
        .bind(QStringLiteral("FOLIO_IN_DEST"), folioIn)
        .bind(QStringLiteral("CONCEPTO_IN_DEST"), conceptoInId)
        .execute();
}

int DoctosReqLigas::RequisicionDeInventario(const QString &folioIn, int conceptoInId)
{
    // Only requisitions ('R') are matched, and FIRST 1 picks one when several link to the same
    // document; 0 when none does.
    Query q(m_tr, QStringLiteral("SELECT FIRST 1 B.DOCTO_RQ_ID FROM QZRQ_DOCTOS_REQ_LIGAS A "
                                 "INNER JOIN QZRQ_DOCTOS_RQ B ON (A.FOLIO_REQ_FTE = B.FOLIO) "
                                 "WHERE A.FOLIO_IN_DEST = :FOLIO AND A.CONCEPTO_IN_DEST = "
                                 ":CONCEPTO_IN_ID AND B.TIPO_DOCTO = 'R'"));
    q.bind(QStringLiteral("FOLIO"), folioIn)
        .bind(QStringLiteral("CONCEPTO_IN_ID"), conceptoInId)
        .execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

void SurtidoInventario::Registrar(int doctoInId, int doctoRqDetId, const Decimal &unidades,
                                  const Decimal &unidadesAlmacen)
{
    // Keeps both figures of a line's supply in a document: UNIDADES in the line's unit and
    // UNIDADES_ALMACEN in the units that left the warehouse.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_SURTIDO_INVENTARIO (DOCTO_IN_ID, "
                                 "DOCTO_RQ_DET_ID, UNIDADES, UNIDADES_ALMACEN) VALUES "
                                 "(:DOCTO_IN_ID, :DOCTO_RQ_DET_ID, :UNIDADES, :UNIDADES_ALMACEN)"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .bind(QStringLiteral("UNIDADES"), unidades)
        .bind(QStringLiteral("UNIDADES_ALMACEN"), unidadesAlmacen)
        .execute();
}

std::vector<SurtidoInventario::Surtido> SurtidoInventario::DelDocumento(int doctoInId)
{
    // A null UNIDADES_ALMACEN becomes nullopt, so a caller can tell a record without warehouse
    // units from one that records 0.
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_RQ_DET_ID, A.UNIDADES, A.UNIDADES_ALMACEN FROM "
                                 "QZRQ_SURTIDO_INVENTARIO A WHERE A.DOCTO_IN_ID = :DOCTO_IN_ID "
                                 "ORDER BY A.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_IN_ID"), doctoInId);
    std::vector<Surtido> r;
    for (const Row &f : filas(q)) {
        const Value almacen = f[QStringLiteral("UNIDADES_ALMACEN")];
        r.push_back({f[QStringLiteral("DOCTO_RQ_DET_ID")].asInt(),
                     f[QStringLiteral("UNIDADES")].asDecimal(),
                     almacen.isNull() ? std::nullopt : std::optional(almacen.asDecimal())});
    }
    return r;
}

namespace {

// Records with warehouse units add into `almacen`. Records without them keep their line figure,
// each as its own entry in `anteriores`: rows (0.33333, 4) and (0.33333, null) give almacen 4 and
// anteriores {0.33333}.
void anotarEmitido(SurtidoInventario::Emitido &e, const Row &fila)
{
    const Value almacen = fila[QStringLiteral("UNIDADES_ALMACEN")];
    if (almacen.isNull())
        e.anteriores.push_back(fila[QStringLiteral("UNIDADES")].asDecimal());
    else
        e.almacen += almacen.asDecimal();
}

} // namespace

SurtidoInventario::Emitido SurtidoInventario::DelRenglon(int doctoRqDetId)
{
    // The LEFT JOIN with COALESCE excludes only records whose document is cancelled; a record
    // whose document row is missing still counts.
    Query q(m_tr, QStringLiteral("SELECT A.UNIDADES, A.UNIDADES_ALMACEN FROM "
                                 "QZRQ_SURTIDO_INVENTARIO A LEFT JOIN DOCTOS_IN B ON "
                                 "(B.DOCTO_IN_ID = A.DOCTO_IN_ID) WHERE A.DOCTO_RQ_DET_ID = "
                                 ":DOCTO_RQ_DET_ID AND COALESCE(B.CANCELADO, 'N') <> 'S' "
                                 "ORDER BY A.DOCTO_IN_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId);
    Emitido e;
    for (const Row &f : filas(q))
        anotarEmitido(e, f);
    return e;
}

std::map<int, SurtidoInventario::Emitido> SurtidoInventario::DelDocumentoRq(int doctoRqId)
{
    // The same reading for every line of a source document, keyed by line; a line with no record
    // does not appear in the map.
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_RQ_DET_ID, A.UNIDADES, A.UNIDADES_ALMACEN FROM "
                                 "QZRQ_DOCTOS_RQ_DET D INNER JOIN QZRQ_SURTIDO_INVENTARIO A ON "
                                 "(A.DOCTO_RQ_DET_ID = D.DOCTO_RQ_DET_ID) LEFT JOIN DOCTOS_IN B "
                                 "ON (B.DOCTO_IN_ID = A.DOCTO_IN_ID) WHERE D.DOCTO_RQ_ID = "
                                 ":DOCTO_RQ_ID AND COALESCE(B.CANCELADO, 'N') <> 'S' ORDER BY "
                                 "A.DOCTO_RQ_DET_ID, A.DOCTO_IN_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId);
    std::map<int, Emitido> r;
    for (const Row &f : filas(q))
        anotarEmitido(r[f[QStringLiteral("DOCTO_RQ_DET_ID")].asInt()], f);
    return r;
}

std::vector<Row> ArticulosPorSurtir(Transaction &tr, bool requisicion, int doctoRqId)
{
    // The requisition side lists only storable articles ('S'), with flags for storable and kit.
    // The request side lists its procedure's rows without that filter and with supplier 0. Both
    // add the purchase-unit content, sale unit and tracking, and order the rows by line.
    Query q(tr, requisicion
                    ? QStringLiteral("SELECT A.*, B.CONTENIDO_UNIDAD_COMPRA, B.UNIDAD_VENTA, "
                                     "B.SEGUIMIENTO, B.ES_ALMACENABLE, B.ES_JUEGO FROM "
                                     "QZRQ_ARTS_XSURT_REQ(:V_DOCTO_RQ_ID) A INNER JOIN ARTICULOS "
                                     "B ON (A.ARTICULO_ID = B.ARTICULO_ID) WHERE "
                                     "B.ES_ALMACENABLE = 'S' ORDER BY A.DOCTO_RQ_DET_ID")
                    : QStringLiteral("SELECT A.*, B.CONTENIDO_UNIDAD_COMPRA, B.UNIDAD_VENTA, "
                                     "B.SEGUIMIENTO FROM "
                                     "QZRQ_ARTS_INV_XORD(:V_DOCTO_RQ_ID, :V_PROVEEDOR_ID) A "
                                     "INNER JOIN ARTICULOS B ON (A.ARTICULO_ID = B.ARTICULO_ID) "
                                     "ORDER BY A.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), doctoRqId);
    if (!requisicion)
        q.bind(QStringLiteral("V_PROVEEDOR_ID"), 0);
    return filas(q);
}

} // namespace rq::inventarios
