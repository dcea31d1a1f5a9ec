/*
 * Reads and writes header rows of QZRQ_DOCTOS_RQ, the table that holds both requisitions
 * (TIPO_DOCTO 'R') and quotations, and follows their links through QZRQ_DOCTOS_RQ_LIGAS and,
 * towards orders in DOCTOS_CM, QZRQ_DOCTOS_COT_LIGAS. Every statement runs in m_tr, so the
 * caller's transaction decides what is seen and when writes commit. Fixed SQL lives in
 * anonymous-namespace constants; statements with variable column names take those names only from
 * the class's own column lists or the per-level table kColumnasNivel. Bloquear or LeerConBloqueo,
 * Diferencias and ActualizarColumnas let a caller lock a row, find which columns changed against
 * its saved copy and write back only the allowed ones. The reminder methods read, recheck and
 * claim the reminder state of each authorisation level.
 */
#include "purchasing/documentos/DoctosRq.h"

#include "db/Transaction.h"

namespace rq {
namespace {

// All joins are left joins, so the header row comes back even when a catalogue row is missing; the
// joined names are then null. Two aliases of QZRQ_DEPARTAMENTOS give both the owning department
// and the notified one.
const QString kSelectCabeceraRequisicion = QStringLiteral(
    "SELECT A.*, B.NOMBRE DEPARTAMENTO, C.NOMBRE REQUISITANTE, D.NOMBRE PRIORIDAD, "
    "E.NOMBRE CLASIF1, BB.NOMBRE NOTIFICADO "
    "FROM QZRQ_DOCTOS_RQ A "
    "LEFT JOIN QZRQ_REQUISITANTES C ON (C.REQUISITANTE_ID = A.REQUISITANTE_ID) "
    "LEFT JOIN QZRQ_DEPARTAMENTOS B ON (B.DEPARTAMENTO_ID = A.DEPARTAMENTO_ID) "
    "LEFT JOIN QZRQ_PRIORIDADES D ON (D.PRIORIDAD_ID = A.PRIORIDAD_ID) "
    "LEFT JOIN QZRQ_CLASIF1_ENC E ON (E.CLASIF1_ENC_ID = A.CLASIF1_ENC_ID) "
    "LEFT JOIN QZRQ_DEPARTAMENTOS BB ON (BB.DEPARTAMENTO_ID = A.DEPARTAMENTO_NOTIFICADO_ID) "
    "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID");

// The quotation header with a name for each of up to three suppliers, each from its own alias of
// PROVEEDORES, plus payment terms, warehouse, currency and the shared catalogues. As above, a
// missing reference gives a null name rather than no row.
const QString kSelectCabeceraCotizacion =
    QStringLiteral("SELECT A.*, B.NOMBRE REQUISITANTE, C.NOMBRE PROVEEDOR, D.NOMBRE COND_PAGO, "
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

// WITH LOCK locks the fetched row for m_tr; the lock is taken by the fetch itself, so nothing is
// locked when no row matches.
const QString kSelectConBloqueo =
    QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID WITH LOCK");

// The authorisation statements, by level and by what they set.
const QString kQuitarNivel1 =
    QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT1 =:FECHA_AUT1, "
                   "DESCRIP_SOLICITADO = :DESCRIP_SOLICITADO, NIVEL_AUT1 = 'N' "
                   "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");
// Level 2 writes FECHA_AUT2 and DESCRIP_AUTORIZADO, level 1 FECHA_AUT1 and DESCRIP_SOLICITADO.
// Removing a level here still stores the date and user it is given, unlike the quotation
// statements further down.
const QString kQuitarNivel2 =
    QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT2 =:FECHA_AUT2, "
                   "DESCRIP_AUTORIZADO = :DESCRIP_AUTORIZADO, NIVEL_AUT2 = 'N' "
                   "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");
const QString kPonerNivel1 =
    QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT1 =:FECHA_AUT1, "
                   "DESCRIP_SOLICITADO = :DESCRIP_SOLICITADO, NIVEL_AUT1 = 'S' "
                   "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");
const QString kPonerNivel2 =
    QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT2 =:FECHA_AUT2, "
                   "DESCRIP_AUTORIZADO = :DESCRIP_AUTORIZADO, NIVEL_AUT2 = 'S' "
                   "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");

// 'A' is what PonerEstatus writes for every status other than 'C'.
const QString kCerrar = QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'A' "
                                       "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");
const QString kCancelar = QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' "
                                         "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID ");

// Counts the quotations this document links to as source, through QZRQ_DOCTOS_RQ_LIGAS, whose
// status is not 'C'. COUNT always yields exactly one row, so NOREGS can be read without an eof
// test.
const QString kCotizacionesVivas =
    QStringLiteral("SELECT COUNT(C.DOCTO_RQ_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ A "
                   "INNER JOIN QZRQ_DOCTOS_RQ_LIGAS B ON(A.DOCTO_RQ_ID = B.DOCTO_RQ_FTE_ID) "
                   "INNER JOIN QZRQ_DOCTOS_RQ C ON(B.DOCTO_RQ_DEST_ID = C.DOCTO_RQ_ID) "
                   "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND C.TIPO_DOCTO = 'C' AND C.ESTATUS <> 'C'");

// Touches only the last-modification stamp, apart from any other column change.
const QString kMarcarModificacion =
    QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET USUARIO_ULT_MODIF = :USUARIO_ULT_MODIF, "
                   "FECHA_HORA_ULT_MODIF = :FECHA_HORA_ULT_MODIF  "
                   "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID");

// Goes from quotation to order by folio text, not by id: A.FOLIO must equal FOLIO_COT_FTE and
// FOLIO_OCM_DEST must equal the order's FOLIO. Only orders of type 'O' whose status is not 'C'
// count.
const QString kOrdenesVivas =
    QStringLiteral("SELECT COUNT(C.DOCTO_CM_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ A "
                   "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON(A.FOLIO = B.FOLIO_COT_FTE) "
                   "INNER JOIN DOCTOS_CM C ON(B.FOLIO_OCM_DEST = C.FOLIO) "
                   "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND C.TIPO_DOCTO = 'O' AND C.ESTATUS <> 'C'");
// Same join as kOrdenesVivas, counting the cancelled orders instead.
const QString kOrdenesCanceladas =
    QStringLiteral("SELECT COUNT(C.DOCTO_CM_ID) AS NOREGS FROM QZRQ_DOCTOS_RQ A "
                   "INNER JOIN QZRQ_DOCTOS_COT_LIGAS B ON(A.FOLIO = B.FOLIO_COT_FTE) "
                   "INNER JOIN DOCTOS_CM C ON(B.FOLIO_OCM_DEST = C.FOLIO) "
                   "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND C.TIPO_DOCTO = 'O' AND C.ESTATUS = 'C'");

// Shared by FolioRegistrado and IdDeFolio. The folio is looked up within one TIPO_DOCTO, so a
// requisition and a quotation with the same folio text never match each other.
const QString kFolioRegistrado = QStringLiteral(
    "SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ WHERE FOLIO =:FOLIO AND TIPO_DOCTO =:TIPO_DOCTO ");

} // namespace

// Copies the query's current row into Campos keyed by upper-cased column name, so lookups such as
// "FOLIO" work whatever case the driver reports. The query must be positioned on a row; every
// caller here checks eof first.
Campos campos(const Query &q)
{
    Campos c;
    const QStringList nombres = q.fieldNames();
    for (int i = 0; i < nombres.size(); ++i)
        c.insert(nombres.at(i).toUpper(), q.field(i));
    return c;
}

// Every header column of a requisition, in the order the table lists them; usable as the columnas
// argument of Insertar.
const QStringList DoctosRq::kColumnas{QStringLiteral("DOCTO_RQ_ID"),
                                      QStringLiteral("FOLIO"),
                                      QStringLiteral("FECHA"),
                                      QStringLiteral("FECHA_ENTREGA"),
                                      QStringLiteral("DEPARTAMENTO_ID"),
                                      QStringLiteral("REQUISITANTE_ID"),
                                      QStringLiteral("PROVEEDOR_ID"),
                                      QStringLiteral("COND_PAGO_ID"),
                                      QStringLiteral("ALMACEN_ID"),
                                      QStringLiteral("DESCRIPCION"),
                                      QStringLiteral("TIPO_DOCTO"),
                                      QStringLiteral("FECHA_AUT1"),
                                      QStringLiteral("NIVEL_AUT1"),
                                      QStringLiteral("FECHA_AUT2"),
                                      QStringLiteral("NIVEL_AUT2"),
                                      QStringLiteral("FECHA_AUT3"),
                                      QStringLiteral("NIVEL_AUT3"),
                                      QStringLiteral("DESCRIP_SOLICITADO"),
                                      QStringLiteral("DESCRIP_AUTORIZADO"),
                                      QStringLiteral("TIPO_AUT"),
                                      QStringLiteral("ESTATUS"),
                                      QStringLiteral("USUARIO_CREADOR"),
                                      QStringLiteral("FECHA_Y_HORA_CREACION"),
                                      QStringLiteral("USUARIO_ULT_MODIF"),
                                      QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                      QStringLiteral("NIVEL_AUT_COT"),
                                      QStringLiteral("DESCRIP_AUTORIZADO_COT"),
                                      QStringLiteral("FECHA_AUT_COT"),
                                      QStringLiteral("NIVEL_AUT_COT2"),
                                      QStringLiteral("FECHA_AUT_COT2"),
                                      QStringLiteral("DESCRIP_AUTORIZADO_COT2"),
                                      QStringLiteral("CLAVE_PROV"),
                                      QStringLiteral("PRIORIDAD_ID"),
                                      QStringLiteral("CLASIF1_ENC_ID"),
                                      QStringLiteral("DEPARTAMENTO_NOTIFICADO_ID")};

// The quotation set: it adds PROVEEDOR_ID2, CLAVE_PROV2, PROVEEDOR_ID3, CLAVE_PROV3, MONEDA_ID and
// TIPO_CAMBIO, and leaves out DEPARTAMENTO_NOTIFICADO_ID.
const QStringList DoctosRq::kColumnasCotizacion{QStringLiteral("DOCTO_RQ_ID"),
                                                QStringLiteral("FOLIO"),
                                                QStringLiteral("FECHA"),
                                                QStringLiteral("FECHA_ENTREGA"),
                                                QStringLiteral("DEPARTAMENTO_ID"),
                                                QStringLiteral("REQUISITANTE_ID"),
                                                QStringLiteral("PROVEEDOR_ID"),
                                                QStringLiteral("COND_PAGO_ID"),
                                                QStringLiteral("ALMACEN_ID"),
                                                QStringLiteral("DESCRIPCION"),
                                                QStringLiteral("TIPO_DOCTO"),
                                                QStringLiteral("FECHA_AUT1"),
                                                QStringLiteral("NIVEL_AUT1"),
                                                QStringLiteral("FECHA_AUT2"),
                                                QStringLiteral("NIVEL_AUT2"),
                                                QStringLiteral("FECHA_AUT3"),
                                                QStringLiteral("NIVEL_AUT3"),
                                                QStringLiteral("DESCRIP_SOLICITADO"),
                                                QStringLiteral("DESCRIP_AUTORIZADO"),
                                                QStringLiteral("TIPO_AUT"),
                                                QStringLiteral("ESTATUS"),
                                                QStringLiteral("USUARIO_CREADOR"),
                                                QStringLiteral("FECHA_Y_HORA_CREACION"),
                                                QStringLiteral("USUARIO_ULT_MODIF"),
                                                QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                                QStringLiteral("NIVEL_AUT_COT"),
                                                QStringLiteral("DESCRIP_AUTORIZADO_COT"),
                                                QStringLiteral("FECHA_AUT_COT"),
                                                QStringLiteral("CLAVE_PROV"),
                                                QStringLiteral("FECHA_AUT_COT2"),
                                                QStringLiteral("NIVEL_AUT_COT2"),
                                                QStringLiteral("DESCRIP_AUTORIZADO_COT2"),
                                                QStringLiteral("PRIORIDAD_ID"),
                                                QStringLiteral("CLASIF1_ENC_ID"),
                                                QStringLiteral("PROVEEDOR_ID2"),
                                                QStringLiteral("CLAVE_PROV2"),
                                                QStringLiteral("PROVEEDOR_ID3"),
                                                QStringLiteral("CLAVE_PROV3"),
                                                QStringLiteral("MONEDA_ID"),
                                                QStringLiteral("TIPO_CAMBIO")};

// The quotation columns ActualizarColumnas may write. Authorisation levels, their dates and users
// and the creator stamps are absent, so they change only through the dedicated statements in this
// file.
const QStringList DoctosRq::kColumnasEditablesCotizacion{QStringLiteral("FOLIO"),
                                                         QStringLiteral("FECHA"),
                                                         QStringLiteral("FECHA_ENTREGA"),
                                                         QStringLiteral("DEPARTAMENTO_ID"),
                                                         QStringLiteral("REQUISITANTE_ID"),
                                                         QStringLiteral("PROVEEDOR_ID"),
                                                         QStringLiteral("COND_PAGO_ID"),
                                                         QStringLiteral("ALMACEN_ID"),
                                                         QStringLiteral("DESCRIPCION"),
                                                         QStringLiteral("TIPO_DOCTO"),
                                                         QStringLiteral("ESTATUS"),
                                                         QStringLiteral("USUARIO_ULT_MODIF"),
                                                         QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                                         QStringLiteral("CLAVE_PROV"),
                                                         QStringLiteral("PRIORIDAD_ID"),
                                                         QStringLiteral("CLASIF1_ENC_ID"),
                                                         QStringLiteral("MONEDA_ID"),
                                                         QStringLiteral("TIPO_CAMBIO"),
                                                         QStringLiteral("PROVEEDOR_ID2"),
                                                         QStringLiteral("CLAVE_PROV2"),
                                                         QStringLiteral("PROVEEDOR_ID3"),
                                                         QStringLiteral("CLAVE_PROV3")};

// The requisition columns an edit may write: header data and the last-modification stamp. ESTATUS,
// FECHA_ENTREGA and every authorisation column are not included.
const QStringList DoctosRq::kColumnasEditables{QStringLiteral("FOLIO"),
                                               QStringLiteral("FECHA"),
                                               QStringLiteral("DEPARTAMENTO_ID"),
                                               QStringLiteral("REQUISITANTE_ID"),
                                               QStringLiteral("DESCRIPCION"),
                                               QStringLiteral("TIPO_DOCTO"),
                                               QStringLiteral("USUARIO_ULT_MODIF"),
                                               QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                               QStringLiteral("PRIORIDAD_ID"),
                                               QStringLiteral("CLASIF1_ENC_ID")};

// A superset of kColumnasEditables, so a Diferencias over it also reports status and authorisation
// changes. It must stay defined after kColumnasEditables: statics within one file initialise in
// order of definition, and an earlier position would copy a list not yet built.
const QStringList DoctosRq::kColumnasVigiladas =
    DoctosRq::kColumnasEditables +
    QStringList{QStringLiteral("ESTATUS"), QStringLiteral("NIVEL_AUT1"),
                QStringLiteral("NIVEL_AUT2"), QStringLiteral("NIVEL_AUT_COT"),
                QStringLiteral("NIVEL_AUT_COT2")};

// An empty map means no such document. Otherwise the keys are upper-cased column names, as campos
// builds them, returned as a plain QMap.
QMap<QString, Value> DoctosRq::LeerCabeceraRequisicion(int doctoRqId)
{
    Query q(m_tr, kSelectCabeceraRequisicion);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    QMap<QString, Value> cabecera;
    if (q.eof())
        return cabecera;
    const QStringList nombres = q.fieldNames();
    for (int i = 0; i < nombres.size(); ++i)
        cabecera.insert(nombres.at(i).toUpper(), q.field(i));
    return cabecera;
}

// nullopt when the id does not exist. A present result may still hold null names, e.g. MONEDA when
// MONEDA_ID points at no currency.
std::optional<Campos> DoctosRq::LeerCabeceraCotizacion(int doctoRqId)
{
    Query q(m_tr, kSelectCabeceraCotizacion);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

// Runs the locking select and hands back the open query, so each caller reads the row in the form
// it needs. The lock belongs to m_tr, not to the returned query.
std::unique_ptr<Query> DoctosRq::filaBloqueada(int doctoRqId)
{
    auto q = std::make_unique<Query>(m_tr, kSelectConBloqueo);
    q->bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q;
}

// Locks the row and returns its values keyed by upper-cased name; nullopt when the document is
// gone, in which case no lock was taken.
std::optional<Campos> DoctosRq::Bloquear(int doctoRqId)
{
    const std::unique_ptr<Query> q = filaBloqueada(doctoRqId);
    if (q->eof())
        return std::nullopt;
    return campos(*q);
}

// Same lock as Bloquear, but returns the query's Row instead of a name map.
std::optional<Row> DoctosRq::LeerConBloqueo(int doctoRqId)
{
    const std::unique_ptr<Query> q = filaBloqueada(doctoRqId);
    if (q->eof())
        return std::nullopt;
    return q->row();
}

// Builds the statement from columnas: {FOLIO, FECHA} gives INSERT INTO QZRQ_DOCTOS_RQ
// (FOLIO,FECHA) VALUES (:FOLIO,:FECHA). Names go into the SQL text verbatim, so columnas must come
// from the class lists. A column missing from valores is bound to a default-constructed Value.
void DoctosRq::Insertar(const QMap<QString, Value> &valores, const QStringList &columnas)
{
    QStringList parametros;
    for (const QString &c : columnas)
        parametros << u':' + c;
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (") + columnas.join(u',') +
                      QStringLiteral(") VALUES (") + parametros.join(u',') + u')');
    for (const QString &c : columnas)
        q.bind(c, valores.value(c));
    q.execute();
}

// Writes only columns that are both in permitidas and in cambios, in the order of permitidas;
// other keys of cambios are ignored. E.g. cambios {FOLIO, ESTATUS} with kColumnasEditables gives
// SET FOLIO = :FOLIO, since ESTATUS is not editable for requisitions.
void DoctosRq::ActualizarColumnas(int doctoRqId, const QMap<QString, Value> &cambios,
                                  const QStringList &permitidas)
{
    // Column names come from our own lists, never from the caller's keys as such.
    Q_ASSERT(permitidas == kColumnasEditables || permitidas == kColumnasEditablesCotizacion);
    QStringList asignaciones;
    for (const QString &c : permitidas)
        if (cambios.contains(c))
            asignaciones << c + QStringLiteral(" = :") + c;
    // With nothing to set, no statement is issued at all, rather than an UPDATE with an empty SET.
    if (asignaciones.isEmpty())
        return;
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET ") + asignaciones.join(u',') +
                      QStringLiteral(" WHERE DOCTO_RQ_ID = :OLD_DOCTO_RQ_ID"));
    // This pass must test the same condition as the first, so that each placeholder in the text
    // receives exactly one bound value.
    for (const QString &c : permitidas)
        if (cambios.contains(c))
            q.bind(c, cambios.value(c));
    q.bind(QStringLiteral("OLD_DOCTO_RQ_ID"), doctoRqId).execute();
}

// Any nivel other than 1 is treated as level 2. The date and user are stored whether the level is
// being set or removed.
void DoctosRq::PonerNivelRequisicion(int doctoRqId, int nivel, bool autorizado, const Value &fecha,
                                     const Value &usuario)
{
    const bool uno = nivel == 1;
    Query q(m_tr, uno ? (autorizado ? kPonerNivel1 : kQuitarNivel1)
                      : (autorizado ? kPonerNivel2 : kQuitarNivel2));
    q.bind(uno ? QStringLiteral("FECHA_AUT1") : QStringLiteral("FECHA_AUT2"), fecha)
        .bind(uno ? QStringLiteral("DESCRIP_SOLICITADO") : QStringLiteral("DESCRIP_AUTORIZADO"),
              usuario)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .execute();
}

// Only 'C' cancels; any other value closes the document with 'A'.
void DoctosRq::PonerEstatus(int doctoRqId, const QString &estatus)
{
    Query q(m_tr, estatus == QLatin1String("C") ? kCancelar : kCerrar);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

// Number of live quotations linked from this document, read from the single row COUNT always
// returns.
int DoctosRq::CotizacionesVivas(int doctoRqId)
{
    Query q(m_tr, kCotizacionesVivas);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(QStringLiteral("NOREGS")).asInt();
}

// Stamps who changed the document and when, in its own statement; both columns are also in the
// editable lists.
void DoctosRq::MarcarModificacion(int doctoRqId, const QString &usuario, const QDateTime &momento)
{
    Query q(m_tr, kMarcarModificacion);
    q.bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .execute();
}

// Counts the quotation's live and cancelled orders with two queries; the first is closed before
// the second is opened on the same transaction.
DoctosRq::Ordenes DoctosRq::ContarOrdenes(int doctoRqId)
{
    Ordenes r;
    Query vivas(m_tr, kOrdenesVivas);
    vivas.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    r.vivas = vivas.field(QStringLiteral("NOREGS")).asInt();
    vivas.close();
    Query canceladas(m_tr, kOrdenesCanceladas);
    canceladas.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    r.canceladas = canceladas.field(QStringLiteral("NOREGS")).asInt();
    return r;
}

// True when a document of that type already uses the folio; only the existence of a first row
// matters.
bool DoctosRq::FolioRegistrado(const QString &folio, const QString &tipoDocto)
{
    Query q(m_tr, kFolioRegistrado);
    q.bind(QStringLiteral("FOLIO"), folio).bind(QStringLiteral("TIPO_DOCTO"), tipoDocto).execute();
    return !q.eof();
}

// Same lookup as FolioRegistrado, returning the id from the first matching row.
int DoctosRq::IdDeFolio(const QString &folio, const QString &tipoDocto)
{
    Query q(m_tr, kFolioRegistrado);
    q.bind(QStringLiteral("FOLIO"), folio).bind(QStringLiteral("TIPO_DOCTO"), tipoDocto).execute();
    return q.field(QStringLiteral("DOCTO_RQ_ID")).asInt();
}

// Null equals only null. Two timestamps compare as QDateTime; every other pair, including a
// timestamp against another type, compares by asString text.
bool DoctosRq::Iguales(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // A stamp is compared to the fraction of a second the server keeps: two saves of one user
    // within one second still differ, which their texts (to the second) would not tell.
    const auto *x = std::get_if<QDateTime>(&a.data());
    const auto *y = std::get_if<QDateTime>(&b.data());
    if (x && y)
        return *x == *y;
    return a.asString() == b.asString();
}

// Lists, in the order of columnas, each column whose fresh value differs from the saved copy by
// Iguales. A column missing from base compares against a default-constructed Value.
QStringList DoctosRq::Diferencias(const Row &fresca, const QMap<QString, Value> &base,
                                  const QStringList &columnas)
{
    QStringList distintas;
    for (const QString &c : columnas)
        if (!Iguales(fresca[c], base.value(c)))
            distintas << c;
    return distintas;
}

namespace {

// Quotation authorisation levels: level 1 uses the _COT columns, level 2 the _COT2 columns.
const QString kPonerNivelCot1 = QStringLiteral(
    "UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT_COT =:FECHA_AUT_COT, DESCRIP_AUTORIZADO_COT = "
    ":DESCRIP_AUTORIZADO_COT, NIVEL_AUT_COT = 'S' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID");
const QString kQuitarNivelCot1 = QStringLiteral(
    "UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT_COT =:FECHA_AUT_COT, DESCRIP_AUTORIZADO_COT = "
    ":DESCRIP_AUTORIZADO_COT, NIVEL_AUT_COT = 'N' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID");
const QString kPonerNivelCot2 = QStringLiteral(
    "UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT_COT2 =:FECHA_AUT_COT2, DESCRIP_AUTORIZADO_COT2 = "
    ":DESCRIP_AUTORIZADO_COT2, NIVEL_AUT_COT2 = 'S' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID");
const QString kQuitarNivelCot2 = QStringLiteral(
    "UPDATE QZRQ_DOCTOS_RQ SET FECHA_AUT_COT2 =:FECHA_AUT_COT2, DESCRIP_AUTORIZADO_COT2 = "
    ":DESCRIP_AUTORIZADO_COT2, NIVEL_AUT_COT2 = 'N' WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID");

} // namespace

// Any nivel other than 1 means level 2. When autorizado is false, the date and user are bound as
// empty Values, so the fecha and usuario passed in are ignored and the stamp is cleared; this
// differs from PonerNivelRequisicion.
void DoctosRq::PonerNivelCotizacion(int doctoRqId, int nivel, bool autorizado, const Value &fecha,
                                    const Value &usuario)
{
    const bool uno = nivel == 1;
    Query q(m_tr, uno ? (autorizado ? kPonerNivelCot1 : kQuitarNivelCot1)
                      : (autorizado ? kPonerNivelCot2 : kQuitarNivelCot2));
    q.bind(uno ? QStringLiteral("FECHA_AUT_COT") : QStringLiteral("FECHA_AUT_COT2"),
           autorizado ? fecha : Value())
        .bind(uno ? QStringLiteral("DESCRIP_AUTORIZADO_COT")
                  : QStringLiteral("DESCRIP_AUTORIZADO_COT2"),
              autorizado ? usuario : Value())
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .execute();
}

// Reads the first selected column, FOLIO, of the document.
QString DoctosRq::FolioCotizacion(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT A.FOLIO FROM QZRQ_DOCTOS_RQ A  WHERE A.DOCTO_RQ_ID = "
                                 ":DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(0).asString();
}

// Counts uncancelled orders of type 'O' linked from a quotation folio, the same test as
// kOrdenesVivas but starting from the folio, so no document id is needed.
int DoctosRq::OrdenesVivasDeFolio(const QString &folio)
{
    Query q(m_tr,
            QStringLiteral(
                "SELECT COUNT(A.FOLIO_COT_FTE) REGISTROS FROM QZRQ_DOCTOS_COT_LIGAS A "
                "INNER JOIN DOCTOS_CM B ON ( A.FOLIO_OCM_DEST = B.FOLIO ) "
                "WHERE A.FOLIO_COT_FTE = :FOLIO AND B.TIPO_DOCTO = 'O' AND B.ESTATUS <> 'C' "));
    q.bind(QStringLiteral("FOLIO"), folio).execute();
    return q.field(QStringLiteral("REGISTROS")).asInt();
}

// The status as stored in the database within m_tr, not as held by any form.
QString DoctosRq::EstatusGuardado(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(0).asString();
}

// QZRQ_GET_FOLIO_REQ is selected from like a table, taking the document id; its REQ_FOLIO is
// matched to a requisition ('R') by folio to reach that requisition's notified department. Only
// the first row is read; with no row both fields stay empty strings.
DoctosRq::OrigenCotizacion DoctosRq::Origen(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT E.*, RQ.DEPARTAMENTO_NOTIFICADO_ID, D.NOMBRE "
                                 "FROM QZRQ_GET_FOLIO_REQ(:V_DOCTO_RQ_ID) E "
                                 "LEFT JOIN QZRQ_DOCTOS_RQ RQ ON (E.REQ_FOLIO = RQ.FOLIO AND "
                                 "RQ.TIPO_DOCTO = 'R') "
                                 "LEFT JOIN QZRQ_DEPARTAMENTOS D ON "
                                 "(RQ.DEPARTAMENTO_NOTIFICADO_ID = D.DEPARTAMENTO_ID)"));
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), doctoRqId).execute();
    OrigenCotizacion origen;
    if (!q.eof()) {
        origen.folioRequisicion = q.field(QStringLiteral("REQ_FOLIO")).asString().trimmed();
        origen.departamentoNotificado = q.field(QStringLiteral("NOMBRE")).asString().trimmed();
    }
    return origen;
}

// Same comparison as the Row overload, for two Campos; a column missing from either side compares
// as a default Value.
QStringList DoctosRq::Diferencias(const Campos &fresca, const Campos &base,
                                  const QStringList &columnas)
{
    QStringList distintas;
    for (const QString &c : columnas)
        if (!Iguales(fresca.value(c), base.value(c)))
            distintas << c;
    return distintas;
}

namespace {

// The reminder statements by level; column names never come from a caller.
struct ColumnasNivel
{
    const char *nivel;
    const char *notificacion;
    const char *fechaHora;
};
// Index 0 holds level 1's columns, index 1 level 2's.
const ColumnasNivel kColumnasNivel[] = {
    {"NIVEL_AUT1", "NOTIFICACION_A1", "FECHA_HORA_NOTIFICACION_A1"},
    {"NIVEL_AUT2", "NOTIFICACION_A2", "FECHA_HORA_NOTIFICACION_A2"},
};

// Any level other than 2, including 0 or 3, maps to level 1, so the index never leaves the table.
const ColumnasNivel &columnasNivel(int nivel)
{
    return kColumnasNivel[nivel == 2 ? 1 : 0];
}

} // namespace

// Returns the open requisitions whose reminder for this level is due, ordered by folio, each with
// its current last-reminder stamp; SigueSinRecordar and CambiarReclamoRecordatorio later compare
// against that stamp.
std::vector<DoctosRq::Recordatorio> DoctosRq::RecordatoriosPendientes(int nivel, bool repetido,
                                                                      int horas,
                                                                      const QDateTime &ahora)
{
    const ColumnasNivel &c = columnasNivel(nivel);
    // These names are placed into SQL text with arg; only the fixed names of kColumnasNivel ever
    // reach it.
    const QString nivelAut = QString::fromLatin1(c.nivel);
    const QString notificacion = QString::fromLatin1(c.notificacion);
    const QString fechaHora = QString::fromLatin1(c.fechaHora);
    // Closed and cancelled requisitions need no authorisation any more. A first reminder goes
    // out within 29 minutes of falling due, so switching reminders on does not mail every old
    // requisition at once; a repeat goes out whenever the last one is that many hours old.
    QString sql =
        QStringLiteral("SELECT DATEADD(HOUR,:HORAS, A.FECHA_Y_HORA_CREACION),"
                       "A.FECHA_Y_HORA_CREACION, A.DOCTO_RQ_ID,A.FOLIO,A.REQUISITANTE_ID,"
                       "B.NOMBRE REQUISITANTE, C.NOMBRE DEPARTAMENTO, A.%1 "
                       "FROM QZRQ_DOCTOS_RQ A "
                       "LEFT JOIN QZRQ_REQUISITANTES B ON (A.REQUISITANTE_ID = B.REQUISITANTE_ID) "
                       "LEFT JOIN QZRQ_DEPARTAMENTOS C ON ( C.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID ) "
                       "WHERE TIPO_DOCTO = 'R' AND A.ESTATUS = 'N' ")
            .arg(fechaHora);
    // Repeat: the last reminder plus horas has passed, the level is still 'N' and the first
    // reminder was flagged 'S'. E.g. horas 24 and a last stamp of Monday 08:00: due from Tuesday
    // 08:00 on, at any later run.
    if (repetido) {
        sql += QStringLiteral("AND DATEADD(HOUR,:HORAS,A.%1) <= :AHORA "
                              "AND %2 = 'N' AND %3 = 'S' ")
                   .arg(fechaHora, nivelAut, notificacion);
    } else {
        // First reminder: creation plus horas must fall within the 29 minutes up to ahora, and no
        // reminder flag is set. E.g. horas 24, ahora 10:00: a requisition created yesterday at
        // 09:40 is due; one created yesterday at 09:00 is not picked up by this branch.
        sql += QStringLiteral("AND DATEADD(HOUR,:HORAS,A.FECHA_Y_HORA_CREACION) BETWEEN :DESDE "
                              "AND :AHORA AND %1 = 'N' AND %2 IS NULL ")
                   .arg(nivelAut, notificacion);
    }
    sql += QStringLiteral("ORDER BY A.FOLIO");
    Query q(m_tr, sql);
    // HORAS is named in both the select list and the filter, and is bound once by name.
    q.bind(QStringLiteral("HORAS"), horas).bind(QStringLiteral("AHORA"), ahora);
    // DESDE appears only in the first-reminder text, so it is bound only there.
    if (!repetido)
        q.bind(QStringLiteral("DESDE"), ahora.addSecs(-29 * 60));
    q.execute();
    std::vector<Recordatorio> filas;
    // The stamp is kept as the raw Value so Iguales can compare it later, null included.
    for (; !q.eof(); q.next())
        filas.push_back({q.field(QStringLiteral("DOCTO_RQ_ID")).asInt(),
                         q.field(QStringLiteral("FOLIO")).asString().trimmed(),
                         q.field(fechaHora)});
    return filas;
}

// True while the freshly read row still needs this reminder: a requisition with status 'N', this
// level still 'N', and the last-reminder stamp unchanged since RecordatoriosPendientes read it.
// Any changed stamp makes it false.
bool DoctosRq::SigueSinRecordar(const Row &fila, int nivel, const Recordatorio &recordatorio)
{
    const ColumnasNivel &c = columnasNivel(nivel);
    return fila[QStringLiteral("TIPO_DOCTO")].asString() == QStringLiteral("R") &&
           fila[QStringLiteral("ESTATUS")].asString() == QStringLiteral("N") &&
           fila[QString::fromLatin1(c.nivel)].asString() == QStringLiteral("N") &&
           Iguales(fila[QString::fromLatin1(c.fechaHora)], recordatorio.ultimoRecordatorio);
}

// A first reminder sets the notification flag to 'S' and the stamp; a repeat moves only the stamp.
// In both forms the stamp's placeholder is named after its column, e.g.
// :FECHA_HORA_NOTIFICACION_A1, which is why fechaHora is the bind name.
void DoctosRq::MarcarRecordatorio(int doctoRqId, int nivel, bool primero, const QDateTime &momento)
{
    const ColumnasNivel &c = columnasNivel(nivel);
    const QString fechaHora = QString::fromLatin1(c.fechaHora);
    const QString sql =
        primero ? QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET %1 = 'S', %2 = :%2 "
                                 "WHERE (DOCTO_RQ_ID = :DOCTO_RQ_ID)")
                      .arg(QString::fromLatin1(c.notificacion), fechaHora)
                : QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET %1 = :%1 "
                                 "WHERE (DOCTO_RQ_ID = :DOCTO_RQ_ID)")
                      .arg(fechaHora);
    Query q(m_tr, sql);
    q.bind(fechaHora, momento).bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

// Sets flag and stamp only where the stamp still equals reclamo, so of two runs holding the same
// old stamp only one matches. E.g. both read 08:00; the first sets 09:00 and gets true, the
// second's condition no longer matches and it gets false.
bool DoctosRq::CambiarReclamoRecordatorio(int doctoRqId, int nivel, const QDateTime &reclamo,
                                          const Value &bandera, const Value &momento)
{
    const ColumnasNivel &c = columnasNivel(nivel);
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET %1 = :BANDERA, %2 = :MOMENTO "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID AND %2 = :RECLAMO")
                      .arg(QString::fromLatin1(c.notificacion), QString::fromLatin1(c.fechaHora)));
    q.bind(QStringLiteral("BANDERA"), bandera)
        .bind(QStringLiteral("MOMENTO"), momento)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("RECLAMO"), reclamo)
        .execute();
    // Zero rows, and so false, also results when the id does not exist.
    return q.rowsAffected() > 0;
}

} // namespace rq
