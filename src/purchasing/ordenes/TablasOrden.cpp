/*
 * Thin data-access classes, one per host or module table, each holding a Transaction reference and
 * building one Query per method: bind the named parameters, execute, then read the first row, all
 * rows or the affected-row count. Nothing is cached between calls, so every method sees what the
 * same transaction has already written. Lookups report absence with 0 or nullopt.
 * ConsecutivoConBloqueo and ActualizarConsecutivoOC belong in one transaction, in that order. An
 * Actualizar of free fields for a document with no LibresOcoCm::Insertar row updates nothing.
 */
#include "purchasing/ordenes/TablasOrden.h"

#include "db/Transaction.h"

namespace rq::ordenes {

// ---------------------------------------------------------------- DOCTOS_CM

int DoctosCm::IdPorFolio(const QString &folio, const QString &tipoDocto)
{
    // The folio alone does not pick a document: the print window looks up kinds C, R and O with
    // the same folio text.
    Query q(m_tr, QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO =:FOLIO AND "
                                 "TIPO_DOCTO =:TIPO_DOCTO"));
    q.bind(QStringLiteral("FOLIO"), folio).bind(QStringLiteral("TIPO_DOCTO"), tipoDocto).execute();
    // Only the first row read is used, and 0 means "not found", so callers test the result against
    // 0.
    return q.eof() ? 0 : q.field(0).asInt();
}

void DoctosCm::InsertarOrden(const QMap<QString, Value> &valores)
{
    // The fixed columns are literals in the statement: TIPO_DOCTO 'O', SUBTIPO_DOCTO 'N',
    // TIPO_DSCTO 'P' with zero percentage and amount, ESTATUS 'P', the freight, charge, tax,
    // retention and expense totals 0, and SISTEMA_ORIGEN 'CM'.
    Query q(m_tr,
            QStringLiteral(
                "INSERT INTO DOCTOS_CM(DOCTO_CM_ID, TIPO_DOCTO, SUBTIPO_DOCTO, SUCURSAL_ID, FOLIO, "
                "FECHA, DESCRIPCION, CLAVE_PROV, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, TIPO_CAMBIO, "
                "TIPO_DSCTO, DSCTO_PCTJE, DSCTO_IMPORTE, ESTATUS, FECHA_ENTREGA, IMPORTE_NETO, "
                "FLETES, OTROS_CARGOS, TOTAL_IMPUESTOS, TOTAL_RETENCIONES, GASTOS_ADUANALES, "
                "OTROS_GASTOS, SISTEMA_ORIGEN, COND_PAGO_ID, PCTJE_DSCTO_PPAG,VIA_EMBARQUE_ID) "
                "VALUES(:DOCTO_CM_ID, 'O', 'N',:SUCURSAL_ID,:FOLIO, :FECHA, :DESCRIPCION, "
                ":CLAVE_PROV, :PROVEEDOR_ID, :ALMACEN_ID, :MONEDA_ID, :TIPO_CAMBIO, 'P', 0,0,'P', "
                ":FECHA_ENTREGA, :IMPORTE_NETO, 0, 0, 0,0,0,0, 'CM', :COND_PAGO_ID, 0, "
                ":VIA_EMBARQUE_ID);"));
    // Each placeholder is filled from the map by its own name. A name missing from valores binds a
    // default-constructed Value (QMap::value), and extra keys in the map are ignored.
    for (const QString &nombre : q.parameterNames())
        q.bind(nombre, valores.value(nombre));
    q.execute();
}

void DoctosCm::CalcularTotales(int doctoCmId)
{
    // The second argument is fixed at 'N'. Because it runs in the caller's transaction, the
    // procedure sees the lines inserted earlier in the same run even before commit.
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE CALC_TOTALES_DOCTO_CM(:V_DOCTO_CM_ID,'N')"));
    q.bind(QStringLiteral("V_DOCTO_CM_ID"), doctoCmId).execute();
}

void DoctosCm::Aplicar(int doctoCmId)
{
    // Only the id is passed; the applying itself is done by the host procedure, inside the same
    // transaction as the insertions.
    Query q(m_tr, QStringLiteral("EXECUTE PROCEDURE APLICA_DOCTO_CM(:V_DOCTO_CM_ID)"));
    q.bind(QStringLiteral("V_DOCTO_CM_ID"), doctoCmId).execute();
}

std::optional<Row> DoctosCm::OrdenPorFolio(const QString &folio)
{
    // Only purchase orders (TIPO_DOCTO 'O') match, and the row carries ESTATUS so the status can
    // be checked before Cancelar.
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_CM_ID,ESTATUS FROM DOCTOS_CM A WHERE A.FOLIO = "
                                 ":FOLIO AND A.TIPO_DOCTO = 'O' "));
    q.bind(QStringLiteral("FOLIO"), folio).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

bool DoctosCm::Cancelar(int doctoCmId)
{
    // The status guard is in the WHERE clause, so the check and the change happen in one
    // statement. COALESCE makes a NULL status count as neither 'C' nor 'R', so such an order is
    // cancelled.
    Query q(m_tr, QStringLiteral("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE (DOCTO_CM_ID = "
                                 ":DOCTO_CM_ID) AND COALESCE(ESTATUS, '') NOT IN ('C', 'R')"));
    q.bind(QStringLiteral("DOCTO_CM_ID"), doctoCmId).execute();
    // The affected-row count says whether this statement changed the order: 1 for a live order, 0
    // when it was already 'C' or 'R' or the id does not exist.
    return q.rowsAffected() > 0;
}

// ---------------------------------------------------------------- DOCTOS_CM_DET

void DoctosCmDet::Insertar(const QMap<QString, Value> &valores)
{
    // DOCTO_CM_DET_ID and POSICION go in as -1, and PCTJE_DSCTO_PRO, PCTJE_DSCTO_VOL,
    // PCTJE_DSCTO_PROMO and PCTJE_ARANCEL as 0; only the named placeholders come from valores.
    Query q(m_tr,
            QStringLiteral(
                "INSERT INTO DOCTOS_CM_DET(DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, "
                "ARTICULO_ID, UNIDADES, PRECIO_UNITARIO,  PCTJE_DSCTO, PCTJE_DSCTO_PRO, "
                "PCTJE_DSCTO_VOL, PCTJE_DSCTO_PROMO, PRECIO_TOTAL_NETO, PCTJE_ARANCEL, NOTAS, "
                "POSICION, UMED, CONTENIDO_UMED) VALUES(-1, :DOCTO_CM_ID, :CLAVE_ARTICULO,"
                ":ARTICULO_ID,:UNIDADES, :PRECIO_UNITARIO,:PCTJE_DSCTO,0,0,0,:PRECIO_TOTAL_NETO,0, "
                ":NOTAS,-1, :UMED, :CONTENIDO_UMED)"));
    // As in InsertarOrden, each placeholder is looked up by name in valores.
    for (const QString &nombre : q.parameterNames())
        q.bind(nombre, valores.value(nombre));
    q.execute();
}

int DoctosCmDet::UltimaPosicion(int doctoCmId)
{
    // MAX always yields exactly one row, even for a document with no lines, so eof is not checked;
    // for such a document the value in that row is NULL.
    Query q(m_tr, QStringLiteral("SELECT MAX(POSICION) POSICION FROM DOCTOS_CM_DET WHERE "
                                 "DOCTO_CM_ID = :DOCTO_CM_ID"));
    q.bind(QStringLiteral("DOCTO_CM_ID"), doctoCmId).execute();
    return q.field(0).asInt();
}

std::vector<Row> DoctosCmDet::Renglones(int doctoCmId)
{
    // With no ORDER BY, the rows come in whatever order the server returns them.
    Query q(m_tr, QStringLiteral("SELECT * FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :DOCTO_CM_ID "));
    q.bind(QStringLiteral("DOCTO_CM_ID"), doctoCmId).execute();
    return q.fetchAll();
}

// ---------------------------------------------------------------- FOLIOS_COMPRAS

std::vector<Row> FoliosCompras::SeriesOrden()
{
    // With no ORDER BY, the series come in the server's order. The dialog's combo is filled in
    // this same order, so a combo index matches a row index of this list.
    Query q(m_tr, QStringLiteral("SELECT A.* FROM FOLIOS_COMPRAS A WHERE A.TIPO_DOCTO = 'O'"));
    q.execute();
    return q.fetchAll();
}

bool FoliosCompras::ExisteSerie(const QString &serie)
{
    Query q(m_tr, QStringLiteral("SELECT FOLIO_COMPRAS_ID FROM FOLIOS_COMPRAS WHERE "
                                 "TIPO_DOCTO = 'O' AND SERIE =:SERIE"));
    // Only whether a row exists matters; the id that is read is not used.
    q.bind(QStringLiteral("SERIE"), serie).execute();
    return !q.eof();
}

std::optional<qint64> FoliosCompras::ConsecutivoConBloqueo(const QString &serie)
{
    // WITH LOCK keeps the selected row locked until the transaction ends. ActualizarConsecutivoOC
    // must therefore run in the same transaction, writing the next number before commit or
    // rollback releases the lock.
    Query q(m_tr, QStringLiteral("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE SERIE = :SERIE "
                                 "AND TIPO_DOCTO = 'O' WITH LOCK"));
    q.bind(QStringLiteral("SERIE"), serie).execute();
    if (q.eof())
        return std::nullopt;
    // Read as 64-bit to match the qint64 that ActualizarConsecutivoOC writes back.
    return q.field(0).asInt64();
}

void FoliosCompras::ActualizarConsecutivoOC(const QString &serie, qint64 nuevoConsecutivo)
{
    // The affected-row count is not checked, so an unknown series updates nothing. A missing
    // series shows up earlier, as nullopt from ConsecutivoConBloqueo.
    Query q(m_tr, QStringLiteral("UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = :NUEVOCONSEC WHERE "
                                 "TIPO_DOCTO = 'O' AND SERIE =:SERIE"));
    q.bind(QStringLiteral("NUEVOCONSEC"), nuevoConsecutivo)
        .bind(QStringLiteral("SERIE"), serie)
        .execute();
}

// ---------------------------------------------------------------- SUCURSALES

std::optional<int> Sucursales::Matriz()
{
    // The branch is found by the literal name 'Matriz'; if several branches carry it, only the
    // first row read is used.
    Query q(m_tr,
            QStringLiteral("SELECT A.SUCURSAL_ID FROM SUCURSALES A WHERE A.NOMBRE='Matriz' "));
    q.execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

// ---------------------------------------------------------------- host catalogues

std::pair<Value, Value> CatalogosHost::UnidadCompra(int articuloId)
{
    // The pair holds the raw field values. When the article does not exist, both are
    // default-constructed Values.
    Query q(m_tr, QStringLiteral("SELECT UNIDAD_COMPRA, CONTENIDO_UNIDAD_COMPRA FROM ARTICULOS "
                                 "WHERE ARTICULO_ID = :ARTICULO_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId).execute();
    if (q.eof())
        return {};
    return {q.field(0), q.field(1)};
}

Decimal CatalogosHost::TipoCambio(int monedaId, const QDate &fecha)
{
    Query q(m_tr, QStringLiteral("SELECT TIPO_CAMBIO FROM GET_TIPO_CAMBIO_S(:MONEDA_ID, :FECHA)"));
    q.bind(QStringLiteral("MONEDA_ID"), monedaId).bind(QStringLiteral("FECHA"), fecha).execute();
    // No row and a NULL rate both give 0, so a missing rate cannot be told apart from a zero one.
    if (q.eof() || q.field(0).isNull())
        return Decimal(0);
    // The host gives a binary double; kept with the six decimals the order header stores.
    Decimal tipo;
    // For example, a rate of 17.12345678 becomes the text "17.123457" and then that Decimal; text
    // that fails to parse also gives 0.
    if (!Decimal::tryParse(QString::number(q.field(0).asDouble(), 'f', 6), &tipo))
        return Decimal(0);
    return tipo;
}

// ---------------------------------------------------------------- LIBRES_OCO_CM

void LibresOcoCm::Insertar(int doctoCmId)
{
    // Creates the free-field row with only its key; Actualizar then fills the other columns one at
    // a time.
    Query q(m_tr, QStringLiteral("INSERT INTO LIBRES_OCO_CM(DOCTO_CM_ID) VALUES(:DOCTO_CM_ID)"));
    q.bind(QStringLiteral("DOCTO_CM_ID"), doctoCmId).execute();
}

QStringList LibresOcoCm::Columnas()
{
    // Reads the column list from the Firebird system table. RDB$FIELD_NAME is blank-padded, hence
    // TRIM, so the names compare equal to plain strings.
    Query q(m_tr, QStringLiteral("SELECT TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS F "
                                 "WHERE F.RDB$RELATION_NAME = 'LIBRES_OCO_CM' "
                                 "AND F.RDB$FIELD_NAME <> 'DOCTO_CM_ID'"));
    q.execute();
    QStringList columnas;
    // The names are collected in server order; if the table is unknown the list is empty, and then
    // no column can be written.
    for (; !q.eof(); q.next())
        columnas << q.field(0).asString();
    return columnas;
}

void LibresOcoCm::Actualizar(const QString &columna, const Value &valor, int doctoCmId)
{
    // A column name cannot be bound: only a name Columnas() gave reaches here, and it is
    // quoted, so no text of the host's attribute rows is ever read as SQL.
    Query q(m_tr, QStringLiteral("UPDATE LIBRES_OCO_CM  SET ") + quoteIdentifier(columna) +
                      QStringLiteral(" = :VALOR WHERE DOCTO_CM_ID = :DOCTO_CM_ID"));
    q.bind(QStringLiteral("VALOR"), valor).bind(QStringLiteral("DOCTO_CM_ID"), doctoCmId).execute();
}

std::optional<Row> LibresOcoCm::Atributo(const QString &nombre)
{
    // Scoped to purchase-order attributes by CLAVE_OBJETO 'OCO_CM'; if a name repeats, only the
    // first row read is returned.
    Query q(m_tr, QStringLiteral("SELECT A.ATRIBUTO_ID, A.NOMBRE_COLUMNA, A.TIPO,LONGITUD,"
                                 "VALOR_DEFAULT_NUMERICO FROM ATRIBUTOS A  WHERE "
                                 "A.CLAVE_OBJETO ='OCO_CM' AND NOMBRE = :NOMBRE"));
    q.bind(QStringLiteral("NOMBRE"), nombre).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

int LibresOcoCm::EntradaLista(const QString &valorDesplegado, int atributoId)
{
    // An entry is matched by its shown text and its attribute together; only the first match is
    // used.
    Query q(m_tr, QStringLiteral("SELECT L.LISTA_ATRIB_ID FROM LISTAS_ATRIBUTOS L WHERE "
                                 "L.VALOR_DESPLEGADO = :VALOR_DESPLEGADO AND "
                                 "L.ATRIBUTO_ID = :ATRIBUTO_ID"));
    q.bind(QStringLiteral("VALOR_DESPLEGADO"), valorDesplegado)
        .bind(QStringLiteral("ATRIBUTO_ID"), atributoId)
        .execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

// ---------------------------------------------------------------- module links

void DoctosCotLigas::LigarOrdenCompra(const QString &folioCot, const QString &folioOcm)
{
    // DOCTO_COT_LIGA_ID goes in as -1. Each call adds a row, with no check for a pair that is
    // already linked.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS(DOCTO_COT_LIGA_ID,"
                                 "FOLIO_COT_FTE,FOLIO_OCM_DEST) VALUES(-1,:FOLIO_COT_FTE,"
                                 ":FOLIO_OCM_DEST)"));
    q.bind(QStringLiteral("FOLIO_COT_FTE"), folioCot)
        .bind(QStringLiteral("FOLIO_OCM_DEST"), folioOcm)
        .execute();
}

void DoctosCotLigas::LigarInventario(const QString &folioCot, const QString &folioIn,
                                     int conceptoInId)
{
    // Same table as LigarOrdenCompra, but this fills the inventory folio and concept columns
    // instead of FOLIO_OCM_DEST.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, "
                                 "FOLIO_COT_FTE, FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, "
                                 ":FOLIO_COT_FTE, :FOLIO_IN_DEST, :CONCEPTO_IN_DEST)"));
    q.bind(QStringLiteral("FOLIO_COT_FTE"), folioCot)
        .bind(QStringLiteral("FOLIO_IN_DEST"), folioIn)
        .bind(QStringLiteral("CONCEPTO_IN_DEST"), conceptoInId)
        .execute();
}

int DoctosCotLigas::CotizacionDeInventario(const QString &folioIn, int conceptoInId)
{
    // Joins the link to the module document by folio and keeps only TIPO_DOCTO 'C'. FIRST 1 with
    // no ORDER BY returns one of possibly several matches, and which one is not specified.
    Query q(m_tr, QStringLiteral("SELECT FIRST 1 B.DOCTO_RQ_ID FROM QZRQ_DOCTOS_COT_LIGAS A "
                                 "INNER JOIN QZRQ_DOCTOS_RQ B ON (A.FOLIO_COT_FTE = B.FOLIO) "
                                 "WHERE A.FOLIO_IN_DEST = :FOLIO AND A.CONCEPTO_IN_DEST = "
                                 ":CONCEPTO_IN_ID AND B.TIPO_DOCTO = 'C'"));
    q.bind(QStringLiteral("FOLIO"), folioIn)
        .bind(QStringLiteral("CONCEPTO_IN_ID"), conceptoInId)
        .execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

int DoctosCotLigas::CotizacionDeOrden(const QString &folioOcm)
{
    // Same as CotizacionDeInventario, for an order folio; 0 when no 'C' document links to it.
    Query q(m_tr, QStringLiteral("SELECT FIRST 1 B.DOCTO_RQ_ID FROM QZRQ_DOCTOS_COT_LIGAS A "
                                 "INNER JOIN QZRQ_DOCTOS_RQ B ON (A.FOLIO_COT_FTE = B.FOLIO) "
                                 "WHERE A.FOLIO_OCM_DEST = :FOLIO AND B.TIPO_DOCTO = 'C'"));
    q.bind(QStringLiteral("FOLIO"), folioOcm).execute();
    return q.eof() ? 0 : q.field(0).asInt();
}

std::optional<int> DoctosCotLigasDet::PosicionCotizacion(const QString &folioOcm, int posicionOcm)
{
    // Matched by order folio and line position. With no FIRST 1, if the same pair was linked more
    // than once, the first row read is returned.
    Query q(m_tr, QStringLiteral("SELECT A.POSICION_COT_FTE FROM QZRQ_DOCTOS_COT_LIGAS_DET A "
                                 "WHERE A.FOLIO_OCM = :FOLIO_OCM AND A.POSICION_OCM_DEST = "
                                 ":POSICION_OCM_DEST"));
    q.bind(QStringLiteral("FOLIO_OCM"), folioOcm)
        .bind(QStringLiteral("POSICION_OCM_DEST"), posicionOcm)
        .execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

void DoctosCotLigasDet::LigarRenglon(const QString &folioOcm, const QString &folioCot,
                                     int posicionCot, int posicionOcm)
{
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET(DOCTO_COT_LIGA_DET_ID, "
                                 "FOLIO_OCM, POSICION_COT_FTE, POSICION_OCM_DEST, FOLIO_COT) "
                                 "VALUES(:DOCTO_COT_LIGA_DET_ID, :FOLIO_OCM, :POSICION_COT_FTE, "
                                 ":POSICION_OCM_DEST, :FOLIO_COT)"));
    // Lines are linked by position, not by id: posicionOcm is the order line's POSICION and
    // posicionCot is the request line's.
    q.bind(QStringLiteral("DOCTO_COT_LIGA_DET_ID"), -1)
        .bind(QStringLiteral("FOLIO_OCM"), folioOcm)
        .bind(QStringLiteral("POSICION_COT_FTE"), posicionCot)
        .bind(QStringLiteral("POSICION_OCM_DEST"), posicionOcm)
        .bind(QStringLiteral("FOLIO_COT"), folioCot)
        .execute();
}

} // namespace rq::ordenes
