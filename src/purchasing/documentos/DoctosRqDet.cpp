/*
 * Reads and writes the lines of requisitions and requests for quotation (QZRQ_DOCTOS_RQ_DET) for
 * DoctosRqDet, every statement running in the Transaction `m_tr` the gateway was built with. Lines
 * are inserted one at a time (Insertar, or InsertarLineaRequisicion with its statement prepared
 * once) or in blocks: AgregarLineaRequisicion gathers lines in `m_bloque`, and
 * InsertarLineasPendientes writes them through one generated EXECUTE BLOCK, so an import must call
 * it once more after its last line. Updates write only the columns of a fixed list
 * (ColumnasEditables, ColumnasPrecios) that the caller's map carries. Safe rewrites lock the
 * stored line first (Bloquear, Vigente, the WITH LOCK reads) and compare it with what the window
 * loaded. The rest moves the quoted, ordered and supplied quantities, the level-1 and budget flags
 * and the three suppliers' prices.
 */
#include "purchasing/documentos/DoctosRqDet.h"

#include "db/Transaction.h"

#include <stdexcept>

namespace rq {

namespace {

// The lines with the names of their supplier, article and classification, plus the article's
// purchase unit and its content. It has no WHERE, so AbrirLineas and LeerLinea each append their
// own, beginning with a space after the last join.
const QString kSelectLineas = QStringLiteral(
    "SELECT A.*, B.NOMBRE AS NOMBRE_PROVEEDOR, C.NOMBRE AS NOMBRE_ARTICULO, C.UNIDAD_COMPRA, "
    "C.CONTENIDO_UNIDAD_COMPRA, D.NOMBRE CLASIF_DET, A.POSICION "
    "FROM QZRQ_DOCTOS_RQ_DET A "
    "LEFT JOIN PROVEEDORES B ON (B.PROVEEDOR_ID = A.PROVEEDOR_ID) "
    "LEFT JOIN ARTICULOS C ON (C.ARTICULO_ID = A.ARTICULO_ID) "
    "LEFT JOIN QZRQ_CLASIF1_DET D ON (D.CLASIF1_DET_ID = A.CLASIF1_DET_ID) ");

// The requisition window's line query, which also carries the article's last purchase cost from
// GET_ULTCOM_ART. Each clause ends in a newline, so a WHERE that is appended starts on a line of
// its own.
const QString kSelectLineasRequisicionBase = QStringLiteral(
    "SELECT A.*, B.NOMBRE NOMBRE_PROVEEDOR,\n"
    "C.NOMBRE NOMBRE_ARTICULO,C.UNIDAD_COMPRA, D.NOMBRE CLASIF_DET, F.COSTO_ULTIMA_COMPRA\n"
    "FROM QZRQ_DOCTOS_RQ_DET A\n"
    "LEFT JOIN PROVEEDORES B ON (A.PROVEEDOR_ID = B.PROVEEDOR_ID)\n"
    "LEFT JOIN ARTICULOS C ON (A.ARTICULO_ID = C.ARTICULO_ID)\n"
    "LEFT JOIN QZRQ_CLASIF1_DET D ON (A.CLASIF1_DET_ID = D.CLASIF1_DET_ID)\n"
    "LEFT JOIN GET_ULTCOM_ART(A.ARTICULO_ID) F ON (F.ARTICULO_ID = A.ARTICULO_ID)\n");

// Each parameter bears its column's name, and two other places depend on that:
// InsertarLineaRequisicion binds the parameters by looking those names up in the line, and
// ColumnasComunesBloque takes the block's columns from this statement's parameter list.
const QString kInsertLineaRequisicion = QStringLiteral(
    "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, PROVEEDOR_ID, FECHA_SOLICITADA, "
    "FECHA_ENTREGA, ARTICULO_ID, CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, CANTIDAD_COT_DEV, "
    "CANTIDAD_A_COT, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, FECHA_AUT1, "
    "NIVEL_AUT1, FECHA_AUT2, NIVEL_AUT2, FECHA_AUT3, NIVEL_AUT3, USUARIO_CREADOR, "
    "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF, DESCRIP_AUT1, CLASIF1_DET_ID, NOTAS, "
    "POSICION) "
    "VALUES (:DOCTO_RQ_DET_ID, :DOCTO_RQ_ID, :PROVEEDOR_ID, :FECHA_SOLICITADA, :FECHA_ENTREGA, "
    ":ARTICULO_ID, :CLAVE_ARTICULO, :DESCRIPCION_ARTICULO, :CANTIDAD, :CANTIDAD_COT_DEV, "
    ":CANTIDAD_A_COT, :PRECIO_UNITARIO, :PCTJE_DSCTO, :PRECIO_TOTAL_NETO, :IMPORTE_IMPUESTO, "
    ":FECHA_AUT1, :NIVEL_AUT1, :FECHA_AUT2, :NIVEL_AUT2, :FECHA_AUT3, :NIVEL_AUT3, "
    ":USUARIO_CREADOR, :FECHA_HORA_CREACION, :USUARIO_ULT_MODIF, :FECHA_HORA_ULT_MODIF, "
    ":DESCRIP_AUT1, :CLASIF1_DET_ID, :NOTAS, :POSICION)");

// The quoted units a requisition line change sets from the stored line, never from the window.
const QStringList kColumnasCotizadas{QStringLiteral("CANTIDAD_COT_DEV"),
                                     QStringLiteral("CANTIDAD_A_COT")};

} // namespace

// All of one requisition's lines, oldest id first, as the grid and FilasRequisicion read them.
const QString DoctosRqDet::kSelectLineasRequisicion =
    kSelectLineasRequisicionBase +
    QStringLiteral("WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID\nORDER BY A.DOCTO_RQ_DET_ID");

// Assigning to `m_lineas` destroys the cursor an earlier call returned, so the pointer handed back
// is good only until the next AbrirLineasRequisicion or AbrirLineas call, or until the gateway
// itself goes. The gateway owns it; callers must not delete it.
Query *DoctosRqDet::AbrirLineasRequisicion(int doctoRqId)
{
    m_lineas = std::make_unique<Query>(m_tr, kSelectLineasRequisicion);
    m_lineas->bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return m_lineas.get();
}

// The same statement as AbrirLineasRequisicion, run on a local query and read to the end, so
// nothing stays open in the gateway and `m_lineas` is left untouched.
std::vector<Row> DoctosRqDet::FilasRequisicion(int doctoRqId)
{
    Query q(m_tr, kSelectLineasRequisicion);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

// The one line by id with the same joins as the grid, last purchase cost included; nullopt when no
// line has that id.
std::optional<Campos> DoctosRqDet::LeerLineaRequisicion(int doctoRqDetId)
{
    Query q(m_tr, kSelectLineasRequisicionBase +
                      QStringLiteral("WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

// Every parameter is bound from the key of the same name. A column missing from `linea` therefore
// gets the default Value that QMap::value returns, which this file binds elsewhere as a null.
void DoctosRqDet::InsertarLineaRequisicion(const Campos &linea)
{
    // Prepared once per gateway: an import inserts thousands of lines through one.
    if (!m_insertarLinea)
        m_insertarLinea = std::make_unique<Query>(m_tr, kInsertLineaRequisicion);
    Query &q = *m_insertarLinea;
    // Each call rebinds every parameter, so nothing left over from the previous line reaches this
    // one.
    for (const QString &nombre : q.parameterNames())
        q.bind(nombre, linea.value(nombre));
    q.execute();
}

namespace {

// The columns each line of a block brings of its own; those of ColumnasComunesBloque are bound
// once for the block.
const QStringList kColumnasPorLinea{
    QStringLiteral("PROVEEDOR_ID"),         QStringLiteral("FECHA_SOLICITADA"),
    QStringLiteral("ARTICULO_ID"),          QStringLiteral("CLAVE_ARTICULO"),
    QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("CANTIDAD"),
    QStringLiteral("CLASIF1_DET_ID"),       QStringLiteral("POSICION")};

// The name under which line `linea` of a block carries a per-line column: ("CANTIDAD", 3) gives
// "CANTIDAD_3".
QString parametroDeLinea(const QString &columna, int linea)
{
    return columna + u'_' + QString::number(linea);
}

// One statement for up to kLineasPorBloque lines; LINEAS says how many of them the run takes.
// Every value reaches the block as one of its input parameters, typed as its column is, so a
// value converts (or fails) exactly as it would in the plain insert.
QString sqlBloque()
{
    // The common columns are declared once and shared by every insert in the block. Each per-line
    // column is declared once for every slot n, with the suffix from parametroDeLinea.
    const QStringList &comunes = DoctosRqDet::ColumnasComunesBloque();
    // Declares input `nombre` with the type of column `columna` and takes its value from the
    // statement parameter of the same name, e.g. "CANTIDAD_2 TYPE OF COLUMN
    // QZRQ_DOCTOS_RQ_DET.CANTIDAD = :CANTIDAD_2".
    const auto declarar = [](const QString &nombre, const QString &columna) {
        return nombre + QStringLiteral(" TYPE OF COLUMN QZRQ_DOCTOS_RQ_DET.") + columna +
               QStringLiteral(" = :") + nombre;
    };
    // LINEAS is bound to the number of lines actually pending. Every slot above that count is left
    // unbound and is never reached.
    QStringList entrada{QStringLiteral("LINEAS INTEGER = :LINEAS")};
    for (const QString &c : comunes)
        entrada << declarar(c, c);
    // The column order here has to follow the value order built below: the generated id first,
    // then the common columns, then the per-line ones.
    QStringList columnas{QStringLiteral("DOCTO_RQ_DET_ID")};
    columnas << comunes << kColumnasPorLinea;
    QString cuerpo;
    // Slot n inserts the nth line. For the first slot no test is emitted, because a flush always
    // has at least one line.
    for (int n = 1; n <= DoctosRqDet::kLineasPorBloque; ++n) {
        QStringList valores{QStringLiteral(":ID")};
        for (const QString &c : comunes)
            valores << u':' + c;
        for (const QString &c : kColumnasPorLinea) {
            entrada << declarar(parametroDeLinea(c, n), c);
            valores << u':' + parametroDeLinea(c, n);
        }
        // With LINEAS = 2 the block runs slots 1 and 2 and leaves at the test "LINEAS < 3", so the
        // later slots, whose inputs were never bound, insert nothing.
        if (n > 1)
            cuerpo += QStringLiteral("IF (LINEAS < %1) THEN EXIT;\n").arg(n);
        // Each line gets its id from the GEN_DOCTO_ID procedure inside the block, so the client
        // never sees the ids of lines it inserted this way.
        cuerpo += QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID RETURNING_VALUES :ID;\n"
                                 "INSERT INTO QZRQ_DOCTOS_RQ_DET (") +
                  columnas.join(u',') + QStringLiteral(") VALUES (") + valores.join(u',') +
                  QStringLiteral(");\n");
    }
    // The local ID variable is reused by every slot, and it is reassigned before each insert.
    return QStringLiteral("EXECUTE BLOCK (") + entrada.join(QStringLiteral(",\n")) +
           QStringLiteral(")\nAS\nDECLARE ID INTEGER;\nBEGIN\n") + cuerpo + QStringLiteral("END");
}

} // namespace

// Built once, on the first call, and shared by every gateway afterwards.
const QStringList &DoctosRqDet::ColumnasComunesBloque()
{
    // These are the columns a block binds from its first line alone, which is why
    // AgregarLineaRequisicion flushes as soon as an incoming line differs from that first line in
    // any of them.
    static const QStringList columnas = [] {
        QStringList c;
        // The plain insert's columns (each parameter named as its column), so a column it
        // leaves to the table's default is left to it here too.
        for (const QString &columna : parseNamedParameters(kInsertLineaRequisicion).names)
            if (!kColumnasPorLinea.contains(columna) &&
                columna != QLatin1String("DOCTO_RQ_DET_ID") && columna != QLatin1String("NOTAS"))
                c << columna;
        // NOTAS belongs to neither list, so a line written by a block leaves that column to the
        // table's default; a line that brings notes has to be inserted on its own or given them
        // later with PonerNotas.
        return c;
    }();
    return columnas;
}

// Lines of one block must agree on every common column, because only the first line's values for
// them are bound. Three pending lines of one document followed by a line of another: the three are
// written first, and the new line starts the next block.
void DoctosRqDet::AgregarLineaRequisicion(const Campos &linea)
{
    // An empty block has no first line to compare with, so the incoming line simply becomes the
    // first one.
    if (!m_bloque.empty()) {
        const Campos &primera = m_bloque.front();
        for (const QString &c : ColumnasComunesBloque())
            if (!(primera.value(c) == linea.value(c))) {
                InsertarLineasPendientes();
                break;
            }
    }
    m_bloque.push_back(linea);
    // A full block goes out at once. The remainder, which is fewer than kLineasPorBloque lines,
    // stays pending until the next flush.
    if (static_cast<int>(m_bloque.size()) == kLineasPorBloque)
        InsertarLineasPendientes();
}

// Writes all pending lines with a single execute. An empty block is a no-op, so a caller can
// always flush at the end without first checking whether anything is pending.
void DoctosRqDet::InsertarLineasPendientes()
{
    if (m_bloque.empty())
        return;
    // The block's SQL never varies, so it is generated and prepared once per gateway and reused by
    // every later flush.
    if (!m_insertarBloque)
        m_insertarBloque = std::make_unique<Query>(m_tr, sqlBloque());
    Query &q = *m_insertarBloque;
    // Clearing drops the per-line values of a larger earlier block, so slots beyond LINEAS hold
    // nothing stale.
    q.clearBindings();
    q.bind(QStringLiteral("LINEAS"), static_cast<int>(m_bloque.size()));
    const Campos &primera = m_bloque.front();
    for (const QString &c : ColumnasComunesBloque())
        q.bind(c, primera.value(c));
    // Line n of the vector goes to slot n + 1, because the suffixes start at 1.
    for (int n = 0; n < static_cast<int>(m_bloque.size()); ++n)
        for (const QString &c : kColumnasPorLinea)
            q.bind(parametroDeLinea(c, n + 1), m_bloque[static_cast<size_t>(n)].value(c));
    // The pending lines are cleared before the execute runs. If the execute throws, those lines
    // are not kept to be sent again.
    m_bloque.clear();
    q.execute();
}

// One more than the document's highest POSICION. A document with no lines, or with every position
// null, gets 1.
int DoctosRqDet::SiguientePosicion(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT COALESCE(MAX(POSICION), 0) + 1 FROM QZRQ_DOCTOS_RQ_DET "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(0).asInt();
}

// True when any link row names this line as its source (DOCTO_RQ_DET_FTE_ID).
bool DoctosRqDet::LigadaACotizacion(int doctoRqDetId)
{
    Query ligas(m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DOCTOS_RQ_LIGAS_DET "
                                     "WHERE DOCTO_RQ_DET_FTE_ID = :DOCTO_RQ_DET_ID"));
    ligas.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    return ligas.field(QStringLiteral("NREG")).asInt() > 0;
}

// Other steps rewrite these three columns on a stored line (PonerCotizadas, PonerPorOrdenar and
// others stamp the last change; CANTIDAD_COT_DEV moves with quotations). Vigente compares them
// whatever the caller asks for.
const QStringList &DoctosRqDet::ColumnasVigiladas()
{
    static const QStringList columnas{QStringLiteral("USUARIO_ULT_MODIF"),
                                      QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                      QStringLiteral("CANTIDAD_COT_DEV")};
    return columnas;
}

// Locks the stored line and returns it only when it still agrees with `leido`, both in
// ColumnasVigiladas and in the caller's `columnas`. It returns nullopt when the line is gone or
// differs in any of them.
std::optional<Campos> DoctosRqDet::Vigente(int doctoRqDetId, const Campos &leido,
                                           const QStringList &columnas)
{
    // The lock is taken inside the savepoint LINEA_VIGENTE, which is released only when the line
    // matches. On every nullopt return the savepoint object is left to its destructor.
    Savepoint relectura(m_tr, QStringLiteral("LINEA_VIGENTE"));
    std::optional<Campos> fresca = Bloquear(doctoRqDetId);
    if (!fresca)
        return std::nullopt;
    // The watched columns are compared first, then the caller's. The first list that shows any
    // difference ends the check.
    for (const QStringList *lista : {&ColumnasVigiladas(), &columnas})
        if (!DoctosRq::Diferencias(*fresca, leido, *lista).isEmpty())
            return std::nullopt;
    relectura.release();
    return fresca;
}

// Locks every line of the document, in id order, and reads only what redistributing quoted units
// needs. The locks hold until the transaction ends.
std::vector<DoctosRqDet::CantidadesCotizadas> DoctosRqDet::CotizadasConBloqueo(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT DOCTO_RQ_DET_ID, CANTIDAD_COT_DEV, CANTIDAD_A_COT, "
                                 "SELECCIONADO FROM QZRQ_DOCTOS_RQ_DET "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID ORDER BY DOCTO_RQ_DET_ID "
                                 "WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    std::vector<CantidadesCotizadas> lineas;
    for (; !q.eof(); q.next())
        lineas.push_back({q.field(0).asInt(), q.field(1).asDecimal(), q.field(2).asDecimal(),
                          q.field(3).asString()});
    return lineas;
}

// Sets the quoted and still-to-quote units and stamps the change with the server's
// CURRENT_TIMESTAMP. An empty `seleccionado` leaves SELECCIONADO as it is, because that statement
// does not name the column.
void DoctosRqDet::PonerCotizadas(int doctoRqDetId, const Decimal &cotDev, const Decimal &aCot,
                                 const QString &seleccionado, const QString &usuario)
{
    Query q(
        m_tr,
        seleccionado.isEmpty()
            ? QStringLiteral(
                  "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV =:CANTIDAD_COT_DEV,"
                  "CANTIDAD_A_COT =:CANTIDAD_A_COT, "
                  "FECHA_HORA_ULT_MODIF =CURRENT_TIMESTAMP,USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                  "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID")
            : QStringLiteral(
                  "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV =:CANTIDAD_COT_DEV,"
                  "SELECCIONADO = :SELECCIONADO, CANTIDAD_A_COT =:CANTIDAD_A_COT, "
                  "FECHA_HORA_ULT_MODIF =CURRENT_TIMESTAMP,USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                  "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    // The stamp changes USUARIO_ULT_MODIF and FECHA_HORA_ULT_MODIF. A window that loaded the line
    // before this write will therefore be refused by Vigente.
    q.bind(QStringLiteral("CANTIDAD_COT_DEV"), cotDev)
        .bind(QStringLiteral("CANTIDAD_A_COT"), aCot)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId);
    if (!seleccionado.isEmpty())
        q.bind(QStringLiteral("SELECCIONADO"), seleccionado);
    q.execute();
}

void DoctosRqDet::NadaPorCotizar(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_COT = 0 "
                                 "WHERE DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

void DoctosRqDet::Deseleccionar(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET  SET SELECCIONADO = 'N' "
                                 "WHERE DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

void DoctosRqDet::PonerNotas(int doctoRqDetId, const QString &notas)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = :NOTAS "
                                 "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    // An empty text is stored as null, not as an empty string.
    q.bind(QStringLiteral("NOTAS"), notas.isEmpty() ? Value() : Value(notas))
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Lines still to be quoted (CANTIDAD_A_COT > 0) whose price is null or zero. With
// `soloSeleccionadas` a line also has to be marked 'S' and carry a non-zero CANTIDAD_COT_DEV; a
// null there fails the test as well.
int DoctosRqDet::PorCotizarSinPrecio(int doctoRqId, bool soloSeleccionadas)
{
    Query q(m_tr, soloSeleccionadas
                      ? QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET D "
                                       "WHERE D.DOCTO_RQ_ID = :DOCTO_RQ_ID AND D.CANTIDAD_A_COT > 0 "
                                       "AND D.CANTIDAD_COT_DEV <> 0 AND D.SELECCIONADO = 'S' "
                                       "AND COALESCE(D.PRECIO_UNITARIO, 0) = 0")
                      : QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET D "
                                       "WHERE D.DOCTO_RQ_ID = :DOCTO_RQ_ID AND D.CANTIDAD_A_COT > 0 "
                                       "AND COALESCE(D.PRECIO_UNITARIO, 0) = 0"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(0).asInt();
}

// Gives back `unidades` quoted units on a requisition line, after locking it. With 10 stored,
// returning 4 leaves 6; returning 12 would go below zero, so the line is set to 0. In both cases
// nothing is left to quote.
void DoctosRqDet::DevolverACotizar(int doctoRqDetId, const Decimal &unidades)
{
    if (CotizadaConBloqueo(doctoRqDetId) - unidades >= Decimal(0))
        DevolverCotizadas(doctoRqDetId, unidades);
    else
        AnularCotizadas(doctoRqDetId);
}

// The requisition line a request line was made from, found through the link table by its
// destination id; nullopt when the request line has no link.
std::optional<int> DoctosRqDet::LineaDeRequisicion(int cotizacionDetId)
{
    Query liga(m_tr, QStringLiteral("SELECT L.DOCTO_RQ_DET_FTE_ID FROM QZRQ_DOCTOS_RQ_LIGAS_DET L "
                                    "WHERE L.DOCTO_RQ_DET_DEST_ID = :DOCTO_RQ_DET_DEST_ID"));
    liga.bind(QStringLiteral("DOCTO_RQ_DET_DEST_ID"), cotizacionDetId).execute();
    if (liga.eof())
        return std::nullopt;
    return liga.field(0).asInt();
}

// The source line of a request line, locked, with its id, CANTIDAD and CANTIDAD_COT_DEV. It
// returns nullopt both when there is no link and when the linked line no longer exists.
std::optional<DoctosRqDet::Origen> DoctosRqDet::OrigenConBloqueo(int cotizacionDetId)
{
    const std::optional<int> linea = LineaDeRequisicion(cotizacionDetId);
    if (!linea)
        return std::nullopt;
    const int origenId = *linea;
    Query q(m_tr, QStringLiteral("SELECT L.CANTIDAD, L.CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET L "
                                 "WHERE L.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), origenId).execute();
    if (q.eof())
        return std::nullopt;
    return Origen{origenId, q.field(0).asDecimal(), q.field(1).asDecimal()};
}

// Writes the quoted units exactly as given. Any arithmetic is the caller's, done on the values
// OrigenConBloqueo read under lock.
void DoctosRqDet::PonerCotizadasDeRequisicion(int doctoRqDetId, const Decimal &cotizadas)
{
    Query u(m_tr,
            QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET L SET L.CANTIDAD_COT_DEV = :CANTIDAD_COT_DEV "
                           "WHERE L.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    u.bind(QStringLiteral("CANTIDAD_COT_DEV"), cotizadas)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Locks the line and returns its stored CANTIDAD_COT_DEV, so the subtraction in DevolverACotizar
// works on a value no other transaction can change before the update.
Decimal DoctosRqDet::CotizadaConBloqueo(int doctoRqDetId)
{
    Query cotizada(m_tr, QStringLiteral("SELECT L.CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET L "
                                        "WHERE L.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID WITH LOCK"));
    cotizada.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    return cotizada.field(0).asDecimal();
}

// The subtraction happens in the statement, from the stored value, not from the number read.
void DoctosRqDet::DevolverCotizadas(int doctoRqDetId, const Decimal &unidades)
{
    Query u(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET L SET L.CANTIDAD_COT_DEV = "
                                 "L.CANTIDAD_COT_DEV - :UNIDADES, L.CANTIDAD_A_COT = 0 "
                                 "WHERE L.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    u.bind(QStringLiteral("UNIDADES"), unidades)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

void DoctosRqDet::AnularCotizadas(int doctoRqDetId)
{
    Query u(m_tr,
            QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET L SET L.CANTIDAD_COT_DEV = 0, "
                           "L.CANTIDAD_A_COT = 0 WHERE L.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    u.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

// The columns Insertar writes, in order. VAL_VS_PPTOS is here, but Insertar always writes "N" into
// it.
const QStringList &DoctosRqDet::ColumnasInsert()
{
    static const QStringList columnas{QStringLiteral("DOCTO_RQ_DET_ID"),
                                      QStringLiteral("DOCTO_RQ_ID"),
                                      QStringLiteral("PROVEEDOR_ID"),
                                      QStringLiteral("FECHA_SOLICITADA"),
                                      QStringLiteral("FECHA_ENTREGA"),
                                      QStringLiteral("ARTICULO_ID"),
                                      QStringLiteral("CLAVE_ARTICULO"),
                                      QStringLiteral("DESCRIPCION_ARTICULO"),
                                      QStringLiteral("CANTIDAD"),
                                      QStringLiteral("CANTIDAD_COT_DEV"),
                                      QStringLiteral("CANTIDAD_A_COT"),
                                      QStringLiteral("PRECIO_UNITARIO"),
                                      QStringLiteral("PCTJE_DSCTO"),
                                      QStringLiteral("PRECIO_TOTAL_NETO"),
                                      QStringLiteral("IMPORTE_IMPUESTO"),
                                      QStringLiteral("FECHA_AUT1"),
                                      QStringLiteral("NIVEL_AUT1"),
                                      QStringLiteral("FECHA_AUT2"),
                                      QStringLiteral("NIVEL_AUT2"),
                                      QStringLiteral("FECHA_AUT3"),
                                      QStringLiteral("NIVEL_AUT3"),
                                      QStringLiteral("USUARIO_CREADOR"),
                                      QStringLiteral("FECHA_HORA_CREACION"),
                                      QStringLiteral("USUARIO_ULT_MODIF"),
                                      QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                      QStringLiteral("DESCRIP_AUT1"),
                                      QStringLiteral("CLASIF1_DET_ID"),
                                      QStringLiteral("VAL_VS_PPTOS"),
                                      QStringLiteral("IMPORTE_RETENCION"),
                                      QStringLiteral("NOTAS")};
    return columnas;
}

// The columns a line window may write back. Levels, SELECCIONADO, accounts and the quoted units
// are absent, so Cambios never carries them.
const QStringList &DoctosRqDet::ColumnasEditables()
{
    static const QStringList columnas{QStringLiteral("PROVEEDOR_ID"),
                                      QStringLiteral("FECHA_SOLICITADA"),
                                      QStringLiteral("FECHA_ENTREGA"),
                                      QStringLiteral("ARTICULO_ID"),
                                      QStringLiteral("CLAVE_ARTICULO"),
                                      QStringLiteral("DESCRIPCION_ARTICULO"),
                                      QStringLiteral("CANTIDAD"),
                                      QStringLiteral("PRECIO_UNITARIO"),
                                      QStringLiteral("PCTJE_DSCTO"),
                                      QStringLiteral("PRECIO_TOTAL_NETO"),
                                      QStringLiteral("IMPORTE_IMPUESTO"),
                                      QStringLiteral("USUARIO_ULT_MODIF"),
                                      QStringLiteral("FECHA_HORA_ULT_MODIF"),
                                      QStringLiteral("CLASIF1_DET_ID"),
                                      QStringLiteral("VAL_VS_PPTOS"),
                                      QStringLiteral("IMPORTE_RETENCION"),
                                      QStringLiteral("NOTAS")};
    return columnas;
}

// Copies a record into a Campos map. The keys come out in QMap order, not in the hash's order.
Campos DoctosRqDet::ComoCampos(const QHash<QString, Value> &registro)
{
    Campos c;
    for (auto it = registro.cbegin(); it != registro.cend(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// The editable columns the record both carries and holds differently from `leido`, compared with
// DoctosRq::Iguales: two nulls, the same instant or the same text count as equal. A column missing
// from the record is left out, not cleared.
Campos DoctosRqDet::Cambios(const QHash<QString, Value> &registro, const Campos &leido)
{
    Campos cambios;
    for (const QString &c : ColumnasEditables())
        if (registro.contains(c) && !DoctosRq::Iguales(registro.value(c), leido.value(c)))
            cambios.insert(c, registro.value(c));
    return cambios;
}

// Same ownership as AbrirLineasRequisicion: the new cursor replaces, and destroys, the previous
// one in `m_lineas`.
Query *DoctosRqDet::AbrirLineas(int doctoRqId)
{
    m_lineas = std::make_unique<Query>(
        m_tr, kSelectLineas +
                  QStringLiteral("WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID ORDER BY A.DOCTO_RQ_DET_ID"));
    m_lineas->bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return m_lineas.get();
}

// The line with supplier and article names, without the last purchase cost; nullopt when no line
// has that id.
std::optional<Campos> DoctosRqDet::LeerLinea(int doctoRqDetId)
{
    Query q(m_tr, kSelectLineas + QStringLiteral("WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

// Builds and prepares the statement on every call, unlike InsertarLineaRequisicion. Columns
// missing from `linea` are bound from a default Value.
void DoctosRqDet::Insertar(const Campos &linea)
{
    QStringList parametros;
    for (const QString &c : ColumnasInsert())
        parametros << u':' + c;
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (") + ColumnasInsert().join(u',') +
                      QStringLiteral(") VALUES (") + parametros.join(u',') + u')');
    for (const QString &c : ColumnasInsert())
        q.bind(c, c == QLatin1String("VAL_VS_PPTOS") ? Value(QStringLiteral("N")) : linea.value(c));
    q.execute();
}

// Writes only those columns of ColumnasEditables plus the two quoted-unit columns that `cambios`
// carries; every other key is ignored. When none is present, no statement runs.
void DoctosRqDet::Actualizar(int doctoRqDetId, const Campos &cambios)
{
    QStringList asignaciones;
    QStringList usadas;
    for (const QString &c : ColumnasEditables() + kColumnasCotizadas) {
        if (cambios.contains(c)) {
            asignaciones << c + QStringLiteral(" = :") + c;
            usadas << c;
        }
    }
    if (asignaciones.isEmpty())
        return;
    // The SET list is built only from the columns actually present, so a column absent from
    // `cambios` keeps its stored value instead of being overwritten with null.
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET ") + asignaciones.join(u',') +
                      QStringLiteral(" WHERE DOCTO_RQ_DET_ID = :OLD_DOCTO_RQ_DET_ID"));
    for (const QString &c : usadas)
        q.bind(c, cambios.value(c));
    q.bind(QStringLiteral("OLD_DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

void DoctosRqDet::Borrar(int doctoRqDetId)
{
    Query q(m_tr,
            QStringLiteral(
                "DELETE FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :OLD_DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("OLD_DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

// The stored line, bare, locked until the transaction ends; nullopt when it was deleted. Vigente
// builds on it.
std::optional<Campos> DoctosRqDet::Bloquear(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("SELECT A.* FROM QZRQ_DOCTOS_RQ_DET A "
                                 "WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    if (q.eof())
        return std::nullopt;
    return campos(q);
}

int DoctosRqDet::Contar(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_DOCTOS_RQ_DET A "
                                 "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(QStringLiteral("NREG")).asInt();
}

// Gives every line of the document supplier `proveedorId`, except those whose current supplier is
// supplier 2 or 3 of the request and whose price and discount still equal that supplier's offer.
// Nulls count as 0 on both sides of these comparisons.
void DoctosRqDet::CopiarProveedor(int doctoRqId, const Value &proveedorId, int proveedor2,
                                  int proveedor3)
{
    // An absent supplier matches no line (ids are positive).
    Query q(m_tr, QStringLiteral(
                      "UPDATE QZRQ_DOCTOS_RQ_DET D SET D.PROVEEDOR_ID = :PROVEEDOR_ID "
                      "WHERE D.DOCTO_RQ_ID = :DOCTO_RQ_ID AND NOT ("
                      "(COALESCE(D.PROVEEDOR_ID, 0) = :PROVEEDOR_ID2 "
                      " AND COALESCE(D.PRECIO_UNITARIO, 0) = COALESCE(D.PRECIO_UNITARIO_P2, 0) "
                      " AND COALESCE(D.PCTJE_DSCTO, 0) = COALESCE(D.PCTJE_DSCTO2, 0)) OR "
                      "(COALESCE(D.PROVEEDOR_ID, 0) = :PROVEEDOR_ID3 "
                      " AND COALESCE(D.PRECIO_UNITARIO, 0) = COALESCE(D.PRECIO_UNITARIO_P3, 0) "
                      " AND COALESCE(D.PCTJE_DSCTO, 0) = COALESCE(D.PCTJE_DSCTO3, 0)))"));
    // A missing supplier 2 or 3 (0 or less) is bound as -1, which COALESCE(PROVEEDOR_ID, 0) never
    // equals, so no line is kept for it.
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("PROVEEDOR_ID2"), proveedor2 > 0 ? proveedor2 : -1)
        .bind(QStringLiteral("PROVEEDOR_ID3"), proveedor3 > 0 ? proveedor3 : -1)
        .execute();
}

// The same test as CopiarProveedor's exception, made on one line held in memory: the line's
// supplier is supplier 2 or 3, and its price and discount match that supplier's columns. A line
// without a positive supplier is never counted.
bool DoctosRqDet::TomoPrecioDeProveedor(const QHash<QString, Value> &linea, int proveedor2,
                                        int proveedor3)
{
    const int proveedor = linea.value(QStringLiteral("PROVEEDOR_ID")).asInt();
    if (proveedor <= 0)
        return false;
    const auto oferta = [&](const char *precio, const char *descuento) {
        return linea.value(QStringLiteral("PRECIO_UNITARIO")).asDecimal() ==
                   linea.value(QString::fromLatin1(precio)).asDecimal() &&
               linea.value(QStringLiteral("PCTJE_DSCTO")).asDecimal() ==
                   linea.value(QString::fromLatin1(descuento)).asDecimal();
    };
    return (proveedor == proveedor2 && oferta("PRECIO_UNITARIO_P2", "PCTJE_DSCTO2")) ||
           (proveedor == proveedor3 && oferta("PRECIO_UNITARIO_P3", "PCTJE_DSCTO3"));
}

// False at the first group whose quoted units fall short of its quantity. True when none does,
// which includes a document with no lines.
bool DoctosRqDet::SurtidaTotal(int doctoRqId)
{
    // Rows are grouped by article and by CANTIDAD together, so two lines of one article with
    // different quantities are compared separately.
    Query q(
        m_tr,
        QStringLiteral(
            "SELECT A.ARTICULO_ID,SUM( A.CANTIDAD) CANTIDAD,SUM(A.CANTIDAD_COT_DEV) CANTIDAD_COT_DEV "
            "FROM QZRQ_DOCTOS_RQ_DET A WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "
            "GROUP BY A.ARTICULO_ID,A.CANTIDAD "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    for (; !q.eof(); q.next()) {
        if (q.field(QStringLiteral("CANTIDAD_COT_DEV")).asDecimal() <
            q.field(QStringLiteral("CANTIDAD")).asDecimal())
            return false;
    }
    return true;
}

void DoctosRqDet::PonerCuenta(int doctoRqDetId, const Value &cuentaId, const Value &centroCostoId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = :CUENTA_ID, "
                                 "CENTRO_COSTO_ID = :CENTRO_COSTO_ID "
                                 "WHERE (DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID ); "));
    q.bind(QStringLiteral("CUENTA_ID"), cuentaId)
        .bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

void DoctosRqDet::QuitarCuentas(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = :CUENTA_ID, "
                                 "CENTRO_COSTO_ID = :CENTRO_COSTO_ID "
                                 "WHERE (DOCTO_RQ_ID = :DOCTO_RQ_ID ); "));
    q.bind(QStringLiteral("CUENTA_ID"), Value())
        .bind(QStringLiteral("CENTRO_COSTO_ID"), Value())
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .execute();
}

// One entry per line, holding the line id, its article and the department of the header's
// requester. REQUISITANTE_ID is selected but not kept. Lines whose header or requester has no
// match drop out because of the inner joins.
std::vector<DoctosRqDet::LineaCuenta> DoctosRqDet::LineasParaCuentas(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral(
                "SELECT A.DOCTO_RQ_DET_ID,A.ARTICULO_ID,C.REQUISITANTE_ID,C.DEPARTAMENTO_ID "
                "FROM QZRQ_DOCTOS_RQ_DET A "
                "INNER JOIN QZRQ_DOCTOS_RQ B ON ( A.DOCTO_RQ_ID = B.DOCTO_RQ_ID ) "
                "INNER JOIN QZRQ_REQUISITANTES C ON ( C.REQUISITANTE_ID = B.REQUISITANTE_ID ) "
                "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    std::vector<LineaCuenta> r;
    for (; !q.eof(); q.next())
        r.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(3).asInt()});
    return r;
}

// Each line's id and quantity. There is no ORDER BY, so the order is the database's.
std::vector<std::pair<int, Decimal>> DoctosRqDet::Cantidades(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    std::vector<std::pair<int, Decimal>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.field(QStringLiteral("DOCTO_RQ_DET_ID")).asInt(),
                       q.field(QStringLiteral("CANTIDAD")).asDecimal());
    return r;
}

// Lines already marked as validated against the budget ('S').
int DoctosRqDet::ContarConPresupuesto(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral("SELECT COUNT(A.DOCTO_RQ_DET_ID) REGISTROS FROM QZRQ_DOCTOS_RQ_DET A "
                           "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND VAL_VS_PPTOS = 'S'"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(QStringLiteral("REGISTROS")).asInt();
}

// The stored flag; an empty text when no line has that id.
QString DoctosRqDet::ValVsPptos(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("SELECT A.VAL_VS_PPTOS FROM QZRQ_DOCTOS_RQ_DET A "
                                 "WHERE A.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    return q.eof() ? QString() : q.field(0).asString();
}

void DoctosRqDet::PonerValVsPptos(int doctoRqDetId, bool autorizado)
{
    Query q(m_tr, autorizado ? QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET VAL_VS_PPTOS = 'S' "
                                              "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID ")
                             : QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET VAL_VS_PPTOS = 'N' "
                                              "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

// Sets level 1 on one line: the user goes into DESCRIP_AUT1, and `tipoAut` into TIPO_AUT.
void DoctosRqDet::AutorizarLinea(int doctoRqDetId, const Value &fecha, const Value &usuario,
                                 const QString &tipoAut)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET FECHA_AUT1 =:FECHA_AUT1, "
                                 "DESCRIP_AUT1 = :DESCRIP_AUT1, NIVEL_AUT1 = 'S', TIPO_AUT = "
                                 ":TIPO_AUT WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("FECHA_AUT1"), fecha)
        .bind(QStringLiteral("DESCRIP_AUT1"), usuario)
        .bind(QStringLiteral("TIPO_AUT"), tipoAut)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Removes level 1 from the line, nulling its date, user and TIPO_AUT.
void DoctosRqDet::QuitarAutorizacionLinea(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET FECHA_AUT1 =:FECHA_AUT1, "
                                 "DESCRIP_AUT1 = :DESCRIP_AUT1, NIVEL_AUT1 = 'N' ,TIPO_AUT = "
                                 ":TIPO_AUT WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("FECHA_AUT1"), Value())
        .bind(QStringLiteral("DESCRIP_AUT1"), Value())
        .bind(QStringLiteral("TIPO_AUT"), Value())
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Sets only the flag on every line. The date, user and type of each line are left as stored.
void DoctosRqDet::AutorizarLineas(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S' "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

// Removing level 1 from the whole document also clears every line's budget validation.
void DoctosRqDet::QuitarAutorizacionLineas(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N', VAL_VS_PPTOS = "
                                 "'N' WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

// Net price plus tax minus retention, each null taken as 0, summed over lines with CANTIDAD > 0:
// net 100, tax 16, retention 4 adds 112. With `soloAutorizadas`, only lines at level 1 'S' count.
Decimal DoctosRqDet::Total(int doctoRqId, bool soloAutorizadas)
{
    QString sql = QStringLiteral(
        "SELECT SUM(IIF(A.PRECIO_TOTAL_NETO IS NULL, 0, A.PRECIO_TOTAL_NETO) + "
        "(IIF(A.IMPORTE_IMPUESTO IS NULL, 0, A.IMPORTE_IMPUESTO) - IIF(A.IMPORTE_RETENCION IS "
        "NULL, 0, A.IMPORTE_RETENCION))) PRECIO_TOTAL FROM QZRQ_DOCTOS_RQ_DET A WHERE "
        "A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND A.CANTIDAD>0");
    if (soloAutorizadas)
        sql += QStringLiteral(" AND A.NIVEL_AUT1='S'");
    Query q(m_tr, sql);
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(QStringLiteral("PRECIO_TOTAL")).asDecimal();
}

// The fields the open-order steps need for every line of the document, in the database's order.
std::vector<Row> DoctosRqDet::LineasOrdenesAbiertas(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral("SELECT A.DOCTO_RQ_DET_ID, A.NIVEL_AUT1,A.VAL_VS_PPTOS,A.ARTICULO_ID,"
                           "A.PROVEEDOR_ID,A.CUENTA_ID, A.POSICION FROM QZRQ_DOCTOS_RQ_DET A "
                           "WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

// TIPO_AUT is always written as 'A' here, whatever it held before.
void DoctosRqDet::AutorizarDesdeOrdenAbierta(int doctoRqDetId, const Value &nivel,
                                             const Value &fecha, const Value &usuario)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = :NIVEL_AUT1, "
                                 "FECHA_AUT1 = :FECHA_AUT1, TIPO_AUT = 'A',DESCRIP_AUT1 = "
                                 ":DESCRIP_AUT1 WHERE (DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID); "));
    q.bind(QStringLiteral("NIVEL_AUT1"), nivel)
        .bind(QStringLiteral("FECHA_AUT1"), fecha)
        .bind(QStringLiteral("DESCRIP_AUT1"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Also writes TIPO_AUT as 'A' alongside the budget flag.
void DoctosRqDet::PresupuestoDesdeOrdenAbierta(int doctoRqDetId, const Value &valVsPptos)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET  VAL_VS_PPTOS = :VAL_VS_PPTOS, "
                                 "TIPO_AUT = 'A' WHERE (DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID); "));
    q.bind(QStringLiteral("VAL_VS_PPTOS"), valVsPptos)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

int DoctosRqDet::CuentaLinea(int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("SELECT CUENTA_ID FROM QZRQ_DOCTOS_RQ_DET "
                                 "WHERE DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
    return q.field(0).asInt();
}

// The lines at level 1 'S', with their account and cost-centre names and the fund of the cost
// centre. The account's name and key come through QZRQ_CUENTAS_CO_AFEC, so they are filled only
// when that table holds the line's account and cost-centre pair.
const QString DoctosRqDet::kSelectControlPresupuestal = QStringLiteral(
    "SELECT A.*,B.NOMBRE AS NOMBRE_PROVEEDOR, C.NOMBRE AS NOMBRE_ARTICULO,C.UNIDAD_COMPRA,"
    "C.CONTENIDO_UNIDAD_COMPRA, DD.NOMBRE CLASIF_DET, G.CUENTA_PT,G.NOMBRE NOMBRE_CUENTA,"
    "E.NOMBRE NOMBRE_CENTRO_COSTOS, F.NOMBRE NOMBRE_FONDO FROM QZRQ_DOCTOS_RQ_DET A "
    "LEFT JOIN PROVEEDORES B ON(A.PROVEEDOR_ID = B.PROVEEDOR_ID) "
    "LEFT JOIN ARTICULOS C ON(A.ARTICULO_ID = C.ARTICULO_ID) "
    "LEFT JOIN QZRQ_CLASIF1_DET DD ON(A.CLASIF1_DET_ID = DD.CLASIF1_DET_ID) "
    "LEFT JOIN QZRQ_CUENTAS_CO_AFEC D ON(A.CUENTA_ID = D.CUENTA_ID AND A.CENTRO_COSTO_ID = "
    "D.CENTRO_COSTO_ID) "
    "LEFT JOIN QZRQ_CENTROS_COSTOS E ON(A.CENTRO_COSTO_ID = E.CENTRO_COSTO_ID) "
    "LEFT JOIN QZRQ_FONDOS F ON(E.FONDO_ID = F.FONDO_ID) "
    "LEFT JOIN CUENTAS_CO G ON(D.CUENTA_ID = G.CUENTA_ID) "
    "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID AND A.NIVEL_AUT1 = 'S' "
    "ORDER BY A.DOCTO_RQ_DET_ID");

// Rewrites the four budget columns of one line, nulls included, as given.
void DoctosRqDet::ActualizarControlPresupuestal(int doctoRqDetId, const Value &cuentaId,
                                                const Value &centroCostoId, const Value &posicion,
                                                const Value &valVsPptos)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CUENTA_ID = :CUENTA_ID, "
                                 "CENTRO_COSTO_ID = :CENTRO_COSTO_ID, POSICION = :POSICION, "
                                 "VAL_VS_PPTOS = :VAL_VS_PPTOS WHERE DOCTO_RQ_DET_ID = "
                                 ":OLD_DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CUENTA_ID"), cuentaId)
        .bind(QStringLiteral("CENTRO_COSTO_ID"), centroCostoId)
        .bind(QStringLiteral("POSICION"), posicion)
        .bind(QStringLiteral("VAL_VS_PPTOS"), valVsPptos)
        .bind(QStringLiteral("OLD_DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// ---------------------------------------------------------------- three suppliers' prices

const QString DoctosRqDet::kSelectPrecios = QStringLiteral(
    "SELECT A.*,B.NOMBRE AS NOMBRE_PROVEEDOR, C.NOMBRE AS NOMBRE_ARTICULO,C.UNIDAD_COMPRA,"
    "C.CONTENIDO_UNIDAD_COMPRA, D.NOMBRE CLASIF_DET, A.POSICION, F.COSTO_ULTIMA_COMPRA, "
    "PP.PRECIO_UVEN FROM QZRQ_DOCTOS_RQ_DET A "
    "LEFT JOIN PROVEEDORES B ON (A.PROVEEDOR_ID = B.PROVEEDOR_ID) "
    "LEFT JOIN ARTICULOS C ON (A.ARTICULO_ID = C.ARTICULO_ID) "
    "LEFT JOIN QZRQ_CLASIF1_DET D ON (A.CLASIF1_DET_ID = D.CLASIF1_DET_ID) "
    "LEFT JOIN GET_PRECIO_ULTCOM(A.ARTICULO_ID,A.PROVEEDOR_ID) PP ON (A.ARTICULO_ID = "
    "PP.ARTICULO_ID) "
    "LEFT JOIN GET_ULTCOM_ART(A.ARTICULO_ID) F ON (F.ARTICULO_ID = A.ARTICULO_ID) "
    "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID ORDER BY A.DOCTO_RQ_DET_ID");

// The columns ActualizarPrecios may write: the chosen supplier and price, the three suppliers'
// prices and discounts, the totals and the budget flag.
const QStringList &DoctosRqDet::ColumnasPrecios()
{
    static const QStringList columnas{
        QStringLiteral("PROVEEDOR_ID"),       QStringLiteral("PRECIO_UNITARIO"),
        QStringLiteral("PRECIO_UNITARIO_P1"), QStringLiteral("PRECIO_UNITARIO_P2"),
        QStringLiteral("PRECIO_UNITARIO_P3"), QStringLiteral("PRECIO_TOTAL_NETO"),
        QStringLiteral("IMPORTE_IMPUESTO"),   QStringLiteral("IMPORTE_RETENCION"),
        QStringLiteral("PCTJE_DSCTO"),        QStringLiteral("PCTJE_DSCTO1"),
        QStringLiteral("PCTJE_DSCTO2"),       QStringLiteral("PCTJE_DSCTO3"),
        QStringLiteral("VAL_VS_PPTOS")};
    return columnas;
}

// Same rule as Actualizar, restricted to ColumnasPrecios. Keys outside that list are ignored, and
// nothing runs when none of the listed columns is present.
void DoctosRqDet::ActualizarPrecios(int doctoRqDetId, const Campos &cambios)
{
    QStringList usadas;
    for (const QString &c : ColumnasPrecios())
        if (cambios.contains(c))
            usadas << c;
    if (usadas.isEmpty())
        return;
    QStringList asignaciones;
    for (const QString &c : usadas)
        asignaciones << c + QStringLiteral(" = :") + c;
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET ") + asignaciones.join(u',') +
                      QStringLiteral(" WHERE DOCTO_RQ_DET_ID = :OLD_DOCTO_RQ_DET_ID"));
    for (const QString &c : usadas)
        q.bind(c, cambios.value(c));
    q.bind(QStringLiteral("OLD_DOCTO_RQ_DET_ID"), doctoRqDetId).execute();
}

// Id, article key and name, and description of every line, oldest first, read row by row.
std::vector<Row> DoctosRqDet::LineasParaLibroPrecios(int doctoRqId)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT D.DOCTO_RQ_DET_ID, D.CLAVE_ARTICULO, A.NOMBRE, "
                      "D.DESCRIPCION_ARTICULO FROM QZRQ_DOCTOS_RQ_DET D LEFT JOIN ARTICULOS A "
                      "ON (D.ARTICULO_ID=A.ARTICULO_ID) WHERE D.DOCTO_RQ_ID = :DOCTO_RQ_ID "
                      "ORDER BY D.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    std::vector<Row> lineas;
    for (; !q.eof(); q.next())
        lineas.push_back(q.row());
    return lineas;
}

// Supplier 1, 2 or 3 selects the pair of columns it writes: 2 writes PRECIO_UNITARIO_P2 and
// PCTJE_DSCTO2.
void DoctosRqDet::PonerPrecioProveedor(int proveedor, int doctoRqDetId, const Decimal &precio,
                                       const Decimal &descuento)
{
    static const char *const sentencias[] = {
        "UPDATE QZRQ_DOCTOS_RQ_DET D SET D.PRECIO_UNITARIO_P1 = :PRECIO_UNITARIO_P1, "
        "D.PCTJE_DSCTO1 = :PCTJE_DSCTO1 WHERE D.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID",
        "UPDATE QZRQ_DOCTOS_RQ_DET D SET D.PRECIO_UNITARIO_P2 = :PRECIO_UNITARIO_P2, "
        "D.PCTJE_DSCTO2 = :PCTJE_DSCTO2 WHERE D.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID",
        "UPDATE QZRQ_DOCTOS_RQ_DET D SET D.PRECIO_UNITARIO_P3 = :PRECIO_UNITARIO_P3, "
        "D.PCTJE_DSCTO3 = :PCTJE_DSCTO3 WHERE D.DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"};
    // Any other supplier number throws before a statement is built, so nothing is written.
    if (proveedor < 1 || proveedor > 3)
        throw std::invalid_argument("a request has suppliers 1 to 3");
    const QString n = QString::number(proveedor);
    Query q(m_tr, QString::fromLatin1(sentencias[proveedor - 1]));
    q.bind(QStringLiteral("PRECIO_UNITARIO_P") + n, precio)
        .bind(QStringLiteral("PCTJE_DSCTO") + n, descuento)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// ---------------------------------------------------------------- purchase orders

std::vector<Row> DoctosRqDet::LineasPorOrdenar(int doctoRqId)
{
    // Ordered by POSICION and then by id, the same order LineasParaOrden uses.
    Query q(m_tr, QStringLiteral("SELECT DOCTO_RQ_DET_ID, ARTICULO_ID, PROVEEDOR_ID, CANTIDAD, "
                                 "CANTIDAD_COT_DEV, CANTIDAD_A_COT, NIVEL_AUT1 "
                                 "FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID "
                                 "ORDER BY POSICION, DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

// Sets the units still to order and the ordered units, stamped with the caller's user and moment.
// The document id in the WHERE leaves untouched a line that belongs to another document.
void DoctosRqDet::PonerPorOrdenar(int doctoRqId, int doctoRqDetId, const Decimal &aOrdenar,
                                  const Decimal &ordenadas, const QString &usuario,
                                  const QDateTime &momento)
{
    Query q(m_tr, QStringLiteral(
                      "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_COT =:CANTIDAD_A_COT, "
                      "CANTIDAD_COT_DEV = :CANTIDAD_COT_DEV, "
                      "FECHA_HORA_ULT_MODIF =:FECHA_HORA_ULT_MODIF,"
                      "USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                      "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID AND DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_A_COT"), aOrdenar)
        .bind(QStringLiteral("CANTIDAD_COT_DEV"), ordenadas)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Zeroes only what remains to order; the ordered units stay as they were.
void DoctosRqDet::NadaPorOrdenar(int doctoRqId, int doctoRqDetId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_COT =:CANTIDAD_A_COT "
                                 "WHERE DOCTO_RQ_ID =:DOCTO_RQ_ID AND "
                                 "DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_A_COT"), Decimal(0))
        .bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Leaves CANTIDAD_COT_DEV as stored. The overload below writes it too.
void DoctosRqDet::PonerPorOrdenarParcial(int doctoRqDetId, const Decimal &aOrdenar,
                                         const QString &usuario, const QDateTime &momento)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_COT =:CANTIDAD_A_COT, "
                                 "FECHA_HORA_ULT_MODIF =:FECHA_HORA_ULT_MODIF,"
                                 "USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                                 "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_A_COT"), aOrdenar)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

void DoctosRqDet::PonerPorOrdenarParcial(int doctoRqDetId, const Decimal &aOrdenar,
                                         const Decimal &ordenadas, const QString &usuario,
                                         const QDateTime &momento)
{
    Query q(m_tr,
            QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV =:CANTIDAD_COT_DEV,"
                           "CANTIDAD_A_COT =:CANTIDAD_A_COT,"
                           "FECHA_HORA_ULT_MODIF =:FECHA_HORA_ULT_MODIF,"
                           "USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                           "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_COT_DEV"), ordenadas)
        .bind(QStringLiteral("CANTIDAD_A_COT"), aOrdenar)
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// Each article of the document once, in id order. Lines whose article is null or missing from
// ARTICULOS are left out by the inner join.
std::vector<int> DoctosRqDet::ArticulosDelDocumento(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT A.ARTICULO_ID FROM QZRQ_DOCTOS_RQ_DET A "
                                 "INNER JOIN ARTICULOS C ON(A.ARTICULO_ID = C.ARTICULO_ID) "
                                 "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID GROUP BY A.ARTICULO_ID "
                                 "ORDER BY A.ARTICULO_ID "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    std::vector<int> articulos;
    for (; !q.eof(); q.next())
        articulos.push_back(q.field(0).asInt());
    return articulos;
}

// Lines at level 1 'S' whose budget flag is set but is not 'S'. A null flag satisfies neither the
// comparison nor COUNT.
int DoctosRqDet::PartidasSinPresupuesto(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT COUNT(VAL_VS_PPTOS) FROM QZRQ_DOCTOS_RQ_DET A "
                                 "WHERE A.DOCTO_RQ_ID =:DOCTO_RQ_ID "
                                 "AND VAL_VS_PPTOS <> 'S' AND NIVEL_AUT1 = 'S' "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.field(0).asInt();
}

std::vector<Row> DoctosRqDet::ProveedoresPorOrdenar(int doctoRqId)
{
    // The suppliers with units still to order, each once with its key. The WHERE on the line's
    // columns discards the rows the outer join would have kept.
    Query q(m_tr,
            QStringLiteral(
                "SELECT D.PROVEEDOR_ID, CP.CLAVE_PROV FROM QZRQ_DOCTOS_RQ E "
                "LEFT JOIN QZRQ_DOCTOS_RQ_DET D ON (E.DOCTO_RQ_ID = D.DOCTO_RQ_ID) "
                "LEFT JOIN GET_CLAVE_PROV(D.PROVEEDOR_ID) CP ON (CP.PROVEEDOR_ID=D.PROVEEDOR_ID) "
                "WHERE D.DOCTO_RQ_ID = :DOCTO_RQ_ID AND D.CANTIDAD_A_COT > 0  "
                "AND D.PROVEEDOR_ID > 0 GROUP BY D.PROVEEDOR_ID, CP.CLAVE_PROV "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

std::vector<Row> DoctosRqDet::LineasParaOrden(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT DOCTO_RQ_DET_ID, ARTICULO_ID, PROVEEDOR_ID, "
                                 "CLAVE_ARTICULO, DESCRIPCION_ARTICULO, NOTAS, PRECIO_UNITARIO, "
                                 "PCTJE_DSCTO, POSICION, CANTIDAD_A_COT, CANTIDAD_COT_DEV, "
                                 "NIVEL_AUT1 FROM QZRQ_DOCTOS_RQ_DET "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID "
                                 "ORDER BY POSICION, DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

// The supplier of the lowest-id line that has a positive supplier; nullopt when no line has one.
std::optional<Row> DoctosRqDet::PrimerProveedor(int doctoRqId)
{
    Query q(m_tr,
            QStringLiteral("SELECT FIRST 1 A.PROVEEDOR_ID, B.CLAVE_PROV FROM QZRQ_DOCTOS_RQ_DET A "
                           "LEFT JOIN GET_CLAVE_PROV(A.PROVEEDOR_ID)B "
                           "ON (B.PROVEEDOR_ID = A.PROVEEDOR_ID) "
                           "WHERE A.DOCTO_RQ_ID = :V_DOCTO_RQ_ID AND A.PROVEEDOR_ID>0 "
                           "ORDER BY A.DOCTO_RQ_DET_ID "));
    q.bind(QStringLiteral("V_DOCTO_RQ_ID"), doctoRqId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

// ---------------------------------------------------------------- inventory documents

void DoctosRqDet::DesmarcarParaSurtir(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET SELECCIONADO = 'N' WHERE "
                                 "(DOCTO_RQ_ID = :DOCTO_RQ_ID ); "));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
}

// Marks the line 'S' and sets the units to supply, stamped with the caller's user and moment.
void DoctosRqDet::PonerPorSurtir(int doctoRqDetId, const Decimal &aSurtir, const QString &usuario,
                                 const QDateTime &momento)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET "
                                 "CANTIDAD_A_SURT =:CANTIDAD_A_SURT, SELECCIONADO = :SELECCIONADO, "
                                 "FECHA_HORA_ULT_MODIF =:FECHA_HORA_ULT_MODIF,USUARIO_ULT_MODIF "
                                 "=:USUARIO_ULT_MODIF WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_A_SURT"), aSurtir)
        .bind(QStringLiteral("SELECCIONADO"), QStringLiteral("S"))
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

void DoctosRqDet::NadaPorSurtir(int doctoRqDetId, const QString &usuario, const QDateTime &momento)
{
    // The parameter named CANTIDAD_A_COT carries the zero written to CANTIDAD_A_SURT.
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_SURT =:CANTIDAD_A_COT, "
                                 "SELECCIONADO = :SELECCIONADO, FECHA_HORA_ULT_MODIF "
                                 "=:FECHA_HORA_ULT_MODIF,USUARIO_ULT_MODIF =:USUARIO_ULT_MODIF "
                                 "WHERE DOCTO_RQ_DET_ID =:DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("CANTIDAD_A_COT"), Decimal(0))
        .bind(QStringLiteral("SELECCIONADO"), QStringLiteral("N"))
        .bind(QStringLiteral("FECHA_HORA_ULT_MODIF"), momento)
        .bind(QStringLiteral("USUARIO_ULT_MODIF"), usuario)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

void DoctosRqDet::PonerSeleccionParaSurtir(int doctoRqDetId, bool seleccionado)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET SELECCIONADO = :SELECCIONADO "
                                 "WHERE DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("SELECCIONADO"), seleccionado ? QStringLiteral("S") : QStringLiteral("N"))
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// What the supply window needs for every line, with the article's name and unit content, oldest
// first.
std::vector<Row> DoctosRqDet::LineasPorSurtir(int doctoRqId)
{
    Query q(m_tr, QStringLiteral("SELECT D.DOCTO_RQ_DET_ID, D.ARTICULO_ID, D.SELECCIONADO, "
                                 "D.CANTIDAD_A_SURT, D.NIVEL_AUT1, D.CANTIDAD, D.CANTIDAD_SURT, "
                                 "A.NOMBRE AS NOMBRE_ARTICULO, A.CONTENIDO_UNIDAD_COMPRA "
                                 "FROM QZRQ_DOCTOS_RQ_DET D LEFT JOIN ARTICULOS A ON "
                                 "(A.ARTICULO_ID = D.ARTICULO_ID) WHERE D.DOCTO_RQ_ID = "
                                 ":DOCTO_RQ_ID ORDER BY D.DOCTO_RQ_DET_ID"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId).execute();
    return q.fetchAll();
}

// All columns of the document's lines of one article, locked until the transaction ends.
std::vector<Row> DoctosRqDet::LineasDeArticulo(int doctoRqId, int articuloId)
{
    Query q(m_tr, QStringLiteral("SELECT * FROM QZRQ_DOCTOS_RQ_DET A WHERE A.DOCTO_RQ_ID = "
                                 ":DOCTO_RQ_ID AND A.ARTICULO_ID = :ARTICULO_ID WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
    return q.fetchAll();
}

void DoctosRqDet::PonerSurtidas(int doctoRqDetId, const Decimal &surtidas)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = :CANTIDAD_SURT "
                                 "WHERE ( DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID ); "));
    q.bind(QStringLiteral("CANTIDAD_SURT"), surtidas)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

// The line at `posicion` in the document, locked, with its quantity and ordered units; nullopt
// when no line has that position.
std::optional<Row> DoctosRqDet::LineaEnPosicion(int doctoRqId, int posicion)
{
    Query q(m_tr, QStringLiteral("SELECT A.DOCTO_RQ_DET_ID, A.CANTIDAD, A.CANTIDAD_COT_DEV FROM "
                                 "QZRQ_DOCTOS_RQ_DET A WHERE A.DOCTO_RQ_ID = :DOCTO_RQ_ID AND "
                                 "A.POSICION = :POSICION WITH LOCK"));
    q.bind(QStringLiteral("DOCTO_RQ_ID"), doctoRqId)
        .bind(QStringLiteral("POSICION"), posicion)
        .execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

// Writes the ordered units exactly as given, without touching the last-change stamp.
void DoctosRqDet::PonerOrdenadas(int doctoRqDetId, const Decimal &ordenadas)
{
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = "
                                 ":CANTIDAD_COT_DEV WHERE ( DOCTO_RQ_DET_ID = :DOCTO_RQ_DET_ID ); "));
    q.bind(QStringLiteral("CANTIDAD_COT_DEV"), ordenadas)
        .bind(QStringLiteral("DOCTO_RQ_DET_ID"), doctoRqDetId)
        .execute();
}

} // namespace rq
