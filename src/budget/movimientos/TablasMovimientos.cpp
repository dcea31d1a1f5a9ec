/*
 * Runs the statements of the three movement tables, each class holding the caller's transaction
 * and building its Query on that transaction. Type rows are mapped by one shared helper. Movement
 * inserts reuse one statement kept by the object, so an object is used only while its transaction
 * lives. The audit insert copies the movement row as it stands, so it has to follow, in the same
 * transaction, the write it records.
 */
#include "budget/movimientos/TablasMovimientos.h"

#include "db/Transaction.h"

namespace rq::presupuesto::movimientos {
namespace {

// Ids of 0 or below become a null parameter. For example, a destination pair {0, 0} binds two
// nulls instead of two zeros.
Value idONulo(int id)
{
    return id > 0 ? Value(id) : Value();
}

// Reads the current row by column name, so the caller must have checked eof first.
TipoMovimiento tipoDe(const Query &q)
{
    return {q.field("TIPO_MOVTO_ID").asInt(), q.field("NOMBRE").asString(),
            q.field("CLAVE").asString(), q.field("SIGNO").asString()};
}

} // namespace

// ---- QZRQ_TIPOS_MOVTOS ----

int TiposMovtos::Contar()
{
    // COUNT(*) returns exactly one row, so field 0 is read without an eof test.
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_TIPOS_MOVTOS"));
    return q.execute().field(0).asInt();
}

void TiposMovtos::Insertar(const TipoMovimiento &tipo)
{
    // The id is taken from the caller, not from a generator.
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_TIPOS_MOVTOS (TIPO_MOVTO_ID, NOMBRE, CLAVE, "
                                 "SIGNO) VALUES (:TIPO_MOVTO_ID, :NOMBRE, :CLAVE, :SIGNO)"));
    q.bind("TIPO_MOVTO_ID", tipo.id)
        .bind("NOMBRE", tipo.nombre)
        .bind("CLAVE", tipo.clave)
        .bind("SIGNO", tipo.signo)
        .execute();
}

QList<TipoMovimiento> TiposMovtos::Lista()
{
    // The initial-budget type is left out by comparing its name, not its id or its key.
    Query q(m_tr, QStringLiteral("SELECT TIPO_MOVTO_ID,NOMBRE,CLAVE,SIGNO FROM QZRQ_TIPOS_MOVTOS "
                                 "WHERE NOMBRE <> 'Presupuesto inicial' ORDER BY NOMBRE"));
    QList<TipoMovimiento> tipos;
    // The query runs in the loop's init clause, and the loop reads rows until eof. An empty table
    // gives an empty list.
    for (q.execute(); !q.eof(); q.next())
        tipos << tipoDe(q);
    return tipos;
}

std::optional<TipoMovimiento> TiposMovtos::Leer(int tipoMovtoId)
{
    Query q(m_tr, QStringLiteral("SELECT TIPO_MOVTO_ID,NOMBRE,CLAVE,SIGNO FROM QZRQ_TIPOS_MOVTOS "
                                 "WHERE TIPO_MOVTO_ID = :TIPO_MOVTO_ID"));
    q.bind("TIPO_MOVTO_ID", tipoMovtoId).execute();
    // An unknown id gives nullopt, not a default type.
    if (q.eof())
        return std::nullopt;
    return tipoDe(q);
}

std::optional<TipoMovimiento> TiposMovtos::PresupuestoInicial()
{
    // Only the first row is read. The ordering by id means that when several rows carry the name,
    // the lowest id wins.
    Query q(m_tr, QStringLiteral("SELECT TIPO_MOVTO_ID,NOMBRE,CLAVE,SIGNO FROM QZRQ_TIPOS_MOVTOS "
                                 "WHERE NOMBRE = 'Presupuesto inicial' ORDER BY TIPO_MOVTO_ID"));
    q.execute();
    if (q.eof())
        return std::nullopt;
    return tipoDe(q);
}

// ---- QZRQ_MOVIMIENTOS ----

Movimientos::Movimientos(Transaction &tr)
    : m_tr(tr)
{}

Movimientos::~Movimientos() = default;

void Movimientos::Insertar(const Movimiento &m)
{
    // The statement is prepared on the first insert and kept. Later inserts through the same
    // object bind new values to it and run it again.
    if (!m_insertar) {
        m_insertar = std::make_unique<Query>(
            m_tr, QStringLiteral(
                      "INSERT INTO QZRQ_MOVIMIENTOS (MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, "
                      "CUENTA_FTE_ID, CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, CUENTA_DEST_ID, "
                      "CENTRO_COSTO_DEST_ID, IMPORTE_CUENTA_DEST, CANCELADO, USUARIO_CREADOR, "
                      "USUARIO_ULT_MODIF, FECHA_HORA_CREACION, FECHA_HORA_ULT_MODIF, DESCRIPCION) "
                      "VALUES (:MOVIMIENTO_ID, :TIPO_MOVTO_ID, :FECHA, :CUENTA_FTE_ID, "
                      ":CENTRO_COSTO_FTE_ID, :IMPORTE_CUENTA_FTE, :CUENTA_DEST_ID, "
                      ":CENTRO_COSTO_DEST_ID, :IMPORTE_CUENTA_DEST, 'N', CURRENT_USER, "
                      "CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :DESCRIPCION)"));
    }
    // Every parameter is bound again on each call, so nothing carries over from the previous row.
    // A description made only of blanks is stored as null, while any other description is stored
    // untrimmed.
    m_insertar->bind("MOVIMIENTO_ID", m.id)
        .bind("TIPO_MOVTO_ID", m.tipoMovtoId)
        .bind("FECHA", m.fecha)
        .bind("CUENTA_FTE_ID", m.origen.cuentaId)
        .bind("CENTRO_COSTO_FTE_ID", m.origen.centroCostoId)
        .bind("IMPORTE_CUENTA_FTE", m.importeOrigen)
        .bind("CUENTA_DEST_ID", idONulo(m.destino.cuentaId))
        .bind("CENTRO_COSTO_DEST_ID", idONulo(m.destino.centroCostoId))
        .bind("IMPORTE_CUENTA_DEST", m.importeDestino)
        .bind("DESCRIPCION",
              m.descripcion.trimmed().isEmpty() ? Value() : Value(m.descripcion))
        .execute();
}

std::optional<Movimiento> Movimientos::Bloquear(int movimientoId)
{
    // The row is read by the same statement that takes the lock, so the values returned are the
    // ones the lock protects.
    Query q(m_tr, QStringLiteral(
                      "SELECT MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, "
                      "CENTRO_COSTO_FTE_ID, IMPORTE_CUENTA_FTE, CUENTA_DEST_ID, "
                      "CENTRO_COSTO_DEST_ID, IMPORTE_CUENTA_DEST, CANCELADO, DESCRIPCION FROM "
                      "QZRQ_MOVIMIENTOS WHERE MOVIMIENTO_ID = :MOVIMIENTO_ID WITH LOCK"));
    q.bind("MOVIMIENTO_ID", movimientoId).execute();
    // A missing id gives nullopt. A cancelled row is still returned, with cancelado 'S', and
    // judging it is left to the caller.
    if (q.eof())
        return std::nullopt;
    Movimiento m;
    m.id = q.field("MOVIMIENTO_ID").asInt();
    m.tipoMovtoId = q.field("TIPO_MOVTO_ID").asInt();
    m.fecha = q.field("FECHA").asDate();
    m.origen = {q.field("CUENTA_FTE_ID").asInt(), q.field("CENTRO_COSTO_FTE_ID").asInt()};
    m.importeOrigen = q.field("IMPORTE_CUENTA_FTE").asDecimal();
    m.destino = {q.field("CUENTA_DEST_ID").asInt(), q.field("CENTRO_COSTO_DEST_ID").asInt()};
    m.importeDestino = q.field("IMPORTE_CUENTA_DEST").asDecimal();
    m.cancelado = q.field("CANCELADO").asString();
    m.descripcion = q.field("DESCRIPCION").asString();
    return m;
}

void Movimientos::ActualizarImportes(int movimientoId, const QDate &fecha,
                                     const Decimal &importeOrigen, const Decimal &importeDestino)
{
    // Only FECHA, the two amounts and the modifier columns change. An id with no row updates
    // nothing and raises no error.
    Query q(m_tr, QStringLiteral(
                      "UPDATE QZRQ_MOVIMIENTOS SET FECHA = :FECHA, IMPORTE_CUENTA_FTE = "
                      ":IMPORTE_CUENTA_FTE, IMPORTE_CUENTA_DEST = :IMPORTE_CUENTA_DEST, "
                      "USUARIO_ULT_MODIF = CURRENT_USER, FECHA_HORA_ULT_MODIF = "
                      "CURRENT_TIMESTAMP WHERE MOVIMIENTO_ID = :MOVIMIENTO_ID"));
    q.bind("FECHA", fecha)
        .bind("IMPORTE_CUENTA_FTE", importeOrigen)
        .bind("IMPORTE_CUENTA_DEST", importeDestino)
        .bind("MOVIMIENTO_ID", movimientoId)
        .execute();
}

void Movimientos::Cancelar(int movimientoId)
{
    // Only the flag changes and the row stays in the table, so a later audit copy still finds it.
    Query q(m_tr, QStringLiteral(
                      "UPDATE QZRQ_MOVIMIENTOS SET CANCELADO = 'S' WHERE MOVIMIENTO_ID "
                      "=:MOVIMIENTO_ID"));
    q.bind("MOVIMIENTO_ID", movimientoId).execute();
}

std::optional<int> Movimientos::DeTipoEnFecha(int tipoMovtoId, const QDate &fecha,
                                              const ParCuenta &par)
{
    // There is no CANCELADO test, so a cancelled movement still matches. When several rows match,
    // the id of the first row read is returned.
    Query q(m_tr, QStringLiteral(
                      "SELECT A.MOVIMIENTO_ID FROM QZRQ_MOVIMIENTOS A WHERE A.TIPO_MOVTO_ID = "
                      ":TIPO_MOVTO_ID AND FECHA = :FECHA AND A.CUENTA_FTE_ID = :CUENTA_ID AND "
                      "A.CENTRO_COSTO_FTE_ID = :CENTRO_COSTO_ID"));
    q.bind("TIPO_MOVTO_ID", tipoMovtoId)
        .bind("FECHA", fecha)
        .bind("CUENTA_ID", par.cuentaId)
        .bind("CENTRO_COSTO_ID", par.centroCostoId)
        .execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

std::vector<Row> Movimientos::Obtener(int movimientoId, const ParCuenta &par, int tipoMovtoId,
                                      const QDate &inicio, const QDate &fin,
                                      const QString &proceso)
{
    // The stored procedure does the filtering. The ordering by date and type name is applied here
    // to its output.
    Query q(m_tr, QStringLiteral(
                      "SELECT * FROM QZRQ_OBT_MOVIMIENTOS(:MOVIMIENTO_ID, :CUENTA_ID, "
                      ":CENTRO_COSTO_ID, :TIPO_MOVTO_ID, :FECHA_INI, :FECHA_FIN, :PROCESO) "
                      "ORDER BY FECHA, NOMBRE_TIPO_MOVTO"));
    q.bind("MOVIMIENTO_ID", movimientoId)
        .bind("CUENTA_ID", par.cuentaId)
        .bind("CENTRO_COSTO_ID", par.centroCostoId)
        .bind("TIPO_MOVTO_ID", tipoMovtoId)
        .bind("FECHA_INI", inicio)
        .bind("FECHA_FIN", fin)
        .bind("PROCESO", proceso)
        .execute();
    // All rows are fetched into memory at once.
    return q.fetchAll();
}

// ---- QZRQ_BITACORA_MOVIMIENTOS ----

void BitacoraMovimientos::Registrar(int movimientoId, QChar accion)
{
    // The audit row is an INSERT ... SELECT of the movement, so an id with no movement inserts
    // nothing. The cost-centre and description columns are not copied.
    Query q(m_tr, QStringLiteral(
                      "INSERT INTO QZRQ_BITACORA_MOVIMIENTOS (BITACORA_MOVIMIENTO_ID, "
                      "MOVIMIENTO_ID, TIPO_MOVTO_ID, FECHA, CUENTA_FTE_ID, IMPORTE_CUENTA_FTE, "
                      "CUENTA_DEST_ID, IMPORTE_CUENTA_DEST, CANCELADO, ACCION, USUARIO, "
                      "FECHA_HORA) SELECT -1, A.MOVIMIENTO_ID, A.TIPO_MOVTO_ID, A.FECHA, "
                      "A.CUENTA_FTE_ID, A.IMPORTE_CUENTA_FTE, A.CUENTA_DEST_ID, "
                      "A.IMPORTE_CUENTA_DEST, A.CANCELADO, :ACCION, CURRENT_USER, "
                      "CURRENT_TIMESTAMP FROM QZRQ_MOVIMIENTOS A WHERE A.MOVIMIENTO_ID = "
                      ":MOVIMIENTO_ID"));
    // The QChar is bound as a one-character string.
    q.bind("ACCION", QString(accion)).bind("MOVIMIENTO_ID", movimientoId).execute();
}

} // namespace rq::presupuesto::movimientos
