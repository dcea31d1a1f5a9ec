/*
 * Runs the statements of the request header table QZRQ_DOCTOS_RQ, each on the transaction the
 * object was built with, so they commit or roll back together with the rest of the caller's work.
 * Reads return the current row as Campos keyed by upper-cased column names. Writes build their SQL
 * from the two fixed column lists and bind each value as a parameter named after its column. Leer
 * returns the header with the names of its lookups, and Bloquear re-reads the bare row under a
 * lock. The other methods are single updates, two order counts and a folio check.
 */
#include "purchasing/cotizaciones/DoctosRq.h"

#include "db/Transaction.h"

namespace rq::cotizaciones {

namespace {

// Every join is LEFT, so a header whose lookup id is null or points at no row still comes back,
// with a null name. PROVEEDORES is joined three times, as C, C2 and C3, so the three suppliers'
// names arrive as separate columns PROVEEDOR, PROVEEDOR2 and PROVEEDOR3.
const QString kSelectCabecera = QStringLiteral(
    "SELECT A.*, B.NOMBRE REQUISITANTE, C.NOMBRE PROVEEDOR, D.NOMBRE COND_PAGO, "
    "E.NOMBRE ALMACEN, F.NOMBRE DEPARTAMENTO, G.NOMBRE PRIORIDAD, H.NOMBRE CLASIF1, "
    "C2.NOMBRE PROVEEDOR2, C3.NOMBRE PROVEEDOR3, M.NOMBRE MONEDA "
    "FROM QZRQ_DOCTOS_RQ A "
    "LEFT JOIN QZRQ_REQUISITANTES B ON (B.REQUISITANTE_ID = A.REQUISITANTE_ID) "
    "LEFT JOIN PROVEEDORES C ON (C.PROVEEDOR_ID = A.PROVEEDOR_ID) "
    "LEFT JOIN CONDICIONES_PAGO_CP D ON (D.COND_PAGO_ID = A.COND_PAGO_ID) "
    "LEFT JOIN ALMACENES E ON (E.ALMACEN_ID = A.ALMACEN_ID) "
    "LEFT JOIN QZRQ_DEPARTAMENTOS F ON (F.DEPARTAMENTO_ID = A.DEPARTAMENTO_ID) "
    "LEFT JOIN QZRQ_PRIORIDADES G ON (G.PRIORIDAD_ID = A.PRIORIDAD_ID) "
    "LEFT JOIN QZRQ_CLASIF1_ENC H ON (H.CLASIF1_ENC_ID = A.CLASIF1_ENC_ID) "
    "LEFT JOIN PROVEEDORES C2 ON (C2.PROVEEDOR_ID = A.PROVEEDOR_ID2) "
    "LEFT JOIN PROVEEDORES C3 ON (C3.PROVEEDOR_ID = A.PROVEEDOR_ID3) "
    "LEFT JOIN MONEDAS M ON (M.MONEDA_ID = A.MONEDA_ID) "
    "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID");

Campos campos(const Query &q)
{
    // Copies only the row the query currently stands on. Names are upper-cased so that lookups
    // such as "PROVEEDOR_ID" find them whatever case the driver reports; when two fields end up
    // with the same name, QMap::insert keeps the later one.
    Campos c;
    const QStringList nombres = q.fieldNames();
    for (int i = 0; i < nombres.size(); ++i)
        c.insert(nombres.at(i).toUpper(), q.field(i));
    return c;
}

} // namespace

const QStringList &DoctosRq::ColumnasInsert()
{
    // Built once, on first use. Insertar takes both its column list and its parameter list from
    // this one list, so their positions always line up.
    static const QStringList columnas{
        QStringLiteral("DOCTO_RQ_ID"), QStringLiteral("FOLIO"), QStringLiteral("FECHA"),
        QStringLiteral("FECHA_ENTREGA"), QStringLiteral("DEPARTAMENTO_ID"),
        QStringLiteral("REQUISITANTE_ID"), QStringLiteral("PROVEEDOR_ID"),
        QStringLiteral("COND_PAGO_ID"), QStringLiteral("ALMACEN_ID"), QStringLiteral("DESCRIPCION"),
        QStringLiteral("TIPO_DOCTO"), QStringLiteral("FECHA_AUT1"), QStringLiteral("NIVEL_AUT1"),
        QStringLiteral("FECHA_AUT2"), QStringLiteral("NIVEL_AUT2"), QStringLiteral("FECHA_AUT3"),
        QStringLiteral("NIVEL_AUT3"), QStringLiteral("DESCRIP_SOLICITADO"),
        QStringLiteral("DESCRIP_AUTORIZADO"), QStringLiteral("TIPO_AUT"), QStringLiteral("ESTATUS"),
        QStringLiteral("USUARIO_CREADOR"), QStringLiteral("FECHA_Y_HORA_CREACION"),
        QStringLiteral("USUARIO_ULT_MODIF"), QStringLiteral("FECHA_HORA_ULT_MODIF"),
        QStringLiteral("NIVEL_AUT_COT"), QStringLiteral("DESCRIP_AUTORIZADO_COT"),
        QStringLiteral("FECHA_AUT_COT"), QStringLiteral("CLAVE_PROV"),
        QStringLiteral("FECHA_AUT_COT2"), QStringLiteral("NIVEL_AUT_COT2"),
        QStringLiteral("DESCRIP_AUTORIZADO_COT2"), QStringLiteral("PRIORIDAD_ID"),
        QStringLiteral("CLASIF1_ENC_ID"), QStringLiteral("PROVEEDOR_ID2"),
        QStringLiteral("CLAVE_PROV2"), QStringLiteral("PROVEEDOR_ID3"),
        QStringLiteral("CLAVE_PROV3"), QStringLiteral("MONEDA_ID"), QStringLiteral("TIPO_CAMBIO")};
    return columnas;
}

const QStringList &DoctosRq::ColumnasEditables()
{
    static const QStringList columnas{
        QStringLiteral("FOLIO"), QStringLiteral("FECHA"), QStringLiteral("FECHA_ENTREGA"),
        QStringLiteral("DEPARTAMENTO_ID"), QStringLiteral("REQUISITANTE_ID"),
        QStringLiteral("PROVEEDOR_ID"), QStringLiteral("COND_PAGO_ID"), QStringLiteral("ALMACEN_ID"),
        QStringLiteral("DESCRIPCION"), QStringLiteral("TIPO_DOCTO"), QStringLiteral("ESTATUS"),
        QStringLiteral("USUARIO_ULT_MODIF"), QStringLiteral("FECHA_HORA_ULT_MODIF"),
        QStringLiteral("CLAVE_PROV"), QStringLiteral("PRIORIDAD_ID"),
        QStringLiteral("CLASIF1_ENC_ID"), QStringLiteral("MONEDA_ID"), QStringLiteral("TIPO_CAMBIO")};
    return columnas;
}

std::optional<Campos> DoctosRq::Leer(int doctoRqId)
{
    Query q(m_tr, kSelectCabecera);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    // eof straight after execute means no row has that id.
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

void DoctosRq::Insertar(const Campos &cabecera)
{
    QStringList parametros;
    // Each parameter is the column's own name with a colon (FOLIO becomes :FOLIO), giving "INSERT
    // INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID,FOLIO,...) VALUES (:DOCTO_RQ_ID,:FOLIO,...)".
    for (const QString &c : ColumnasInsert())
        parametros << u':' + c;
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (") + ColumnasInsert().join(u',')
                      + QStringLiteral(") VALUES (") + parametros.join(u',') + u')');
    // A column missing from cabecera is still bound, with the default-constructed Value that
    // QMap::value returns.
    for (const QString &c : ColumnasInsert())
        q.bind(c, cabecera.value(c));
    q.execute();
}

void DoctosRq::Actualizar(int doctoRqId, const Campos &cambios)
{
    QStringList asignaciones;
    QStringList usadas;
    // The loop walks the editable list, not cambios, so the SET order follows that list and any
    // key outside it is dropped. For example, cambios {ESTATUS, FOLIO, NIVEL_AUT1} gives "SET
    // FOLIO = :FOLIO,ESTATUS = :ESTATUS".
    for (const QString &c : ColumnasEditables()) {
        if (cambios.contains(c)) {
            asignaciones << c + QStringLiteral(" = :") + c;
            usadas << c;
        }
    }
    if (asignaciones.isEmpty())
        return;
    // The key's parameter is OLD_DOCTO_RQ_ID, a name kept apart from the parameters of the columns
    // being set.
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ") + asignaciones.join(u',')
                      + QStringLiteral(" WHERE DOCTO_RQ_ID = :OLD_DOCTO_RQ_ID"));
    for (const QString &c : usadas)
        q.bind(c, cambios.value(c));
    q.bind(QStringLiteral("OLD_DOCTO_RQ_ID"), doctoRqId).execute();
}

std::optional<Campos> DoctosRq::Bloquear(int doctoRqId)
{
    // Returns only the table's own columns, without the lookup names that Leer adds, so the keys
    // differ from Leer's.
    Query q(m_tr, QStringLiteral("SELECT A.* FROM QZRQ_DOCTOS_RQ A "
                                 "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

void DoctosRq::PonerEstatus(int doctoRqId, const QString &estatus)
{
    // The status is never bound. "A" picks the statement that writes 'A', and any other text, the
    // empty one included, writes 'C'.
    Query q(m_tr, estatus == QLatin1String("A")
                      ? QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'A' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ")
                      : QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

void DoctosRq::MarcarModificacion(int doctoRqId, const QString &usuario, const QDateTime &momento)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET USUARIO_ULT_MODIF = :USUARIO_ULT_MODIF, "
                                 "FECHA_HORA_ULT_MODIF = :FECHA_HORA_ULT_MODIF  "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .execute();
}

DoctosRq::Ordenes DoctosRq::ContarOrdenes(int doctoRqId)
{
    Ordenes r;
    // Orders are reached through folios. The request's FOLIO is a source folio in
    // QZRQ_DOCTOS_COT_LIGAS, whose destination folio names a DOCTOS_CM document of type 'O'. COUNT
    // yields one row even when nothing matches, so the field is read without an eof check and
    // gives 0.
    Query vivas(m_tr, QStringLiteral(
        "SELECT COUNT(C.DOCTO_CM_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ A "
        "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON(A.FOLIO = B.FOLIO_COT_FTE) "
        "INNER JOIN DOCTOS_CM C ON(B.FOLIO_OCM_DEST = C.FOLIO) "
        "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND C.TIPO_DOCTO = 'O' AND C.ESTATUS <> 'C'"));
    vivas.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    r.vivas = vivas.field(QStringLiteral("NOREGS")).asInt();
    vivas.close();
    // Same join with the opposite status test, so an order is counted in at most one of the two
    // fields.
    Query canceladas(m_tr, QStringLiteral(
        "SELECT COUNT(C.DOCTO_CM_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ A "
        "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON(A.FOLIO = B.FOLIO_COT_FTE) "
        "INNER JOIN DOCTOS_CM C ON(B.FOLIO_OCM_DEST = C.FOLIO) "
        "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND C.TIPO_DOCTO = 'O' AND C.ESTATUS = 'C'"));
    canceladas.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    r.canceladas = canceladas.field(QStringLiteral("NOREGS")).asInt();
    return r;
}

bool DoctosRq::FolioRegistrado(const QString &folio)
{
    // Any stored row of type 'C' with that folio counts, the request's own row included once it is
    // stored. Only whether a row exists is read.
    Query q(m_tr, QStringLiteral("SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ "
                                 "WHERE FOLIO =:FOLIO AND TIPO_DOCTO ='C'"));
    q.bind(QStringLiteral("FOLIO"), folio).execute();
    return !q.eof();
}

} // namespace rq::cotizaciones
