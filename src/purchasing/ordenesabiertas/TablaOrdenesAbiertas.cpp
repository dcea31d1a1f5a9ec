/*
 * Runs every SQL statement on QZRQ_ORDENES_ABIERTAS, always inside the transaction the caller
 * passes in; nothing here commits or rolls back. One table holds both the open orders and a
 * general settings row with the id kIdGeneral. The SQL excludes that row from the list, the copy
 * and deletes by the literal id 1, and the by-id query with WITH LOCK reads it or any single order
 * under a row lock. Writes stamp the acting user and a caller-supplied time. Uniqueness and lock
 * conflicts surface as the query's exceptions, which the catalogue catches.
 */
#include "purchasing/ordenesabiertas/TablaOrdenesAbiertas.h"

#include "db/Transaction.h"

namespace rq::ordenesabiertas {

namespace {

// The inner joins leave out any order whose provider or article no longer exists, and the rows
// come ordered by folio.
const QString kSqlOrdenesAbiertasLista = QStringLiteral(
    "SELECT A.ORDEN_ABIERTA_ID, A.FOLIO, A.PROVEEDOR_ID, A.ARTICULO_ID, A.FECHA_HORA_CREACION, "
    "A.USUARIO_CREADOR, A.FECHA_HORA_ULT_MODIF, A.USUARIO_ULT_MODIF, B.NOMBRE PROVEEDOR, "
    "C.NOMBRE ARTICULO FROM QZRQ_ORDENES_ABIERTAS A "
    "INNER JOIN PROVEEDORES B ON (B.PROVEEDOR_ID = A.PROVEEDOR_ID) "
    "INNER JOIN ARTICULOS C ON (C.ARTICULO_ID = A.ARTICULO_ID) "
    "WHERE A.ORDEN_ABIERTA_ID <> 1 ORDER BY A.FOLIO");

// Selects every column of one row by id. It serves both the general row and, through
// OrdenConBloqueo, any single order.
const QString kSqlOrdenesAbiertasGeneral = QStringLiteral(
    "SELECT A.* FROM QZRQ_ORDENES_ABIERTAS A WHERE A.ORDEN_ABIERTA_ID = :ORDEN_ABIERTA_ID");

// The switch's own three columns.
struct ColumnasAutorizacion
{
    const char *bandera;
    const char *usuario;
    const char *momento;
};

// The flag, the authorising user and the time column of each switch. Only these fixed names are
// substituted into the SQL text.
ColumnasAutorizacion columnasDe(Autorizacion cual)
{
    if (cual == Autorizacion::Detalle)
        return {"AUT_NIVEL_DET", "USUARIO_AUTORIZO_DET", "FECHA_HORA_AUT_DET"};
    return {"AUT_NIVEL_DET_PRES", "USUARIO_AUTORIZO_PRES", "FECHA_HORA_AUT_PRES"};
}

} // namespace

TablaOrdenesAbiertas::TablaOrdenesAbiertas(Transaction &tr)
    : m_tr(tr)
{}

TablaOrdenesAbiertas::~TablaOrdenesAbiertas() = default;

Query &TablaOrdenesAbiertas::AbrirOrdenes()
{
    // The query is owned here, so the returned reference stays valid only until the next call or
    // until this object is destroyed; the caller must read it before then.
    m_ordenes = std::make_unique<Query>(m_tr, kSqlOrdenesAbiertasLista);
    m_ordenes->execute();
    return *m_ordenes;
}

std::optional<Row> TablaOrdenesAbiertas::General(bool bloquear)
{
    // With bloquear, the row stays locked until the caller's transaction ends, and another
    // transaction holding it makes this read fail.
    Query q(m_tr, bloquear ? kSqlOrdenesAbiertasGeneral + QStringLiteral(" WITH LOCK")
                           : kSqlOrdenesAbiertasGeneral);
    q.bind(QStringLiteral("ORDEN_ABIERTA_ID"), kIdGeneral).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

void TablaOrdenesAbiertas::PonerAutorizacion(Autorizacion cual, bool marcar,
                                             const QString &usuario, const QDateTime &momento)
{
    const ColumnasAutorizacion c = columnasDe(cual);
    const QString bandera = QString::fromLatin1(c.bandera);
    const QString quien = QString::fromLatin1(c.usuario);
    const QString cuando = QString::fromLatin1(c.momento);
    // The first switch turned on creates the general row with its creation stamps; turning a
    // switch off without a row updates nothing. The unlocked check lets two transactions both find
    // no row, and the second insert then fails on the unique key.
    if (marcar && !General()) {
        Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, %1, %2, "
                                     "%3, FECHA_HORA_CREACION, USUARIO_CREADOR, "
                                     "FECHA_HORA_ULT_MODIF, USUARIO_ULT_MODIF) VALUES "
                                     "(:ORDEN_ABIERTA_ID, 'S', :USUARIO, :MOMENTO, :MOMENTO, "
                                     ":USUARIO, :MOMENTO, :USUARIO)")
                          .arg(bandera, quien, cuando));
        q.bind(QStringLiteral("ORDEN_ABIERTA_ID"), kIdGeneral)
            .bind(QStringLiteral("USUARIO"), usuario)
            .bind(QStringLiteral("MOMENTO"), momento)
            .execute();
        return;
    }
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_ORDENES_ABIERTAS SET %1 = :BANDERA, %2 = :QUIEN, "
                                 "%3 = :CUANDO, FECHA_HORA_ULT_MODIF = :MOMENTO, "
                                 "USUARIO_ULT_MODIF = :USUARIO "
                                 "WHERE ORDEN_ABIERTA_ID = :ORDEN_ABIERTA_ID")
                      .arg(bandera, quien, cuando));
    // Turning a switch off clears its user and time to null; the modification stamps are set
    // either way.
    q.bind(QStringLiteral("BANDERA"), marcar ? QStringLiteral("S") : QStringLiteral("N"))
        .bind(QStringLiteral("QUIEN"), marcar ? Value(usuario) : Value())
        .bind(QStringLiteral("CUANDO"), marcar ? Value(momento) : Value())
        .bind(QStringLiteral("MOMENTO"), momento)
        .bind(QStringLiteral("USUARIO"), usuario)
        .bind(QStringLiteral("ORDEN_ABIERTA_ID"), kIdGeneral)
        .execute();
}

void TablaOrdenesAbiertas::CopiarAutorizaciones()
{
    // Held until the copy commits: another workstation's switch committed after this read
    // would otherwise be undone on every order by the switches read here.
    const std::optional<Row> general = General(true);
    const auto encendida = [&](const char *bandera) {
        return general && (*general)[QString::fromLatin1(bandera)].asString() == QLatin1String("S");
    };
    const bool detalle = encendida("AUT_NIVEL_DET");
    const bool presupuesto = encendida("AUT_NIVEL_DET_PRES");
    const auto de = [&](bool encendido, const char *columna) {
        return encendido ? (*general)[QString::fromLatin1(columna)] : Value();
    };
    // Rows other than the general one take both switches and their authorisers at once; a row
    // locked by another transaction makes the whole update fail.
    Query q(m_tr,
            QStringLiteral(
                "UPDATE QZRQ_ORDENES_ABIERTAS SET AUT_NIVEL_DET = :AUT_NIVEL_DET, "
                "USUARIO_AUTORIZO_DET = :USUARIO_AUTORIZO_DET, "
                "FECHA_HORA_AUT_DET = :FECHA_HORA_AUT_DET, "
                "AUT_NIVEL_DET_PRES = :AUT_NIVEL_DET_PRES, "
                "USUARIO_AUTORIZO_PRES = :USUARIO_AUTORIZO_PRES, "
                "FECHA_HORA_AUT_PRES = :FECHA_HORA_AUT_PRES WHERE ORDEN_ABIERTA_ID <> 1"));
    q.bind(QStringLiteral("AUT_NIVEL_DET"), detalle ? QStringLiteral("S") : QStringLiteral("N"))
        .bind(QStringLiteral("USUARIO_AUTORIZO_DET"), de(detalle, "USUARIO_AUTORIZO_DET"))
        .bind(QStringLiteral("FECHA_HORA_AUT_DET"), de(detalle, "FECHA_HORA_AUT_DET"))
        .bind(QStringLiteral("AUT_NIVEL_DET_PRES"),
              presupuesto ? QStringLiteral("S") : QStringLiteral("N"))
        .bind(QStringLiteral("USUARIO_AUTORIZO_PRES"), de(presupuesto, "USUARIO_AUTORIZO_PRES"))
        .bind(QStringLiteral("FECHA_HORA_AUT_PRES"), de(presupuesto, "FECHA_HORA_AUT_PRES"))
        .execute();
}

std::optional<Row> TablaOrdenesAbiertas::OrdenConBloqueo(int ordenAbiertaId)
{
    // Same lock as General(true) but for any id; an absent row returns nullopt rather than
    // failing.
    Query q(m_tr, kSqlOrdenesAbiertasGeneral + QStringLiteral(" WITH LOCK"));
    q.bind(QStringLiteral("ORDEN_ABIERTA_ID"), ordenAbiertaId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

void TablaOrdenesAbiertas::Insertar(int ordenAbiertaId, const QString &folio, int proveedorId,
                                   int articuloId, const QString &usuario,
                                   const QDateTime &momento)
{
    // The creation and modification stamps take the same time and user on insert.
    Escribir(QStringLiteral("INSERT INTO QZRQ_ORDENES_ABIERTAS (ORDEN_ABIERTA_ID, FOLIO, "
                            "PROVEEDOR_ID, ARTICULO_ID, FECHA_HORA_CREACION, USUARIO_CREADOR, "
                            "FECHA_HORA_ULT_MODIF, USUARIO_ULT_MODIF) VALUES "
                            "(:ORDEN_ABIERTA_ID, :FOLIO, :PROVEEDOR_ID, :ARTICULO_ID, "
                            ":MOMENTO, :USUARIO, :MOMENTO, :USUARIO)"),
             ordenAbiertaId, folio, proveedorId, articuloId, usuario, momento);
}

void TablaOrdenesAbiertas::Actualizar(int ordenAbiertaId, const QString &folio, int proveedorId,
                                     int articuloId, const QString &usuario,
                                     const QDateTime &momento)
{
    // Creation stamps and the switch columns are left untouched; only the data and modification
    // stamps change.
    Escribir(QStringLiteral("UPDATE QZRQ_ORDENES_ABIERTAS SET FOLIO = :FOLIO, "
                            "PROVEEDOR_ID = :PROVEEDOR_ID, ARTICULO_ID = :ARTICULO_ID, "
                            "FECHA_HORA_ULT_MODIF = :MOMENTO, USUARIO_ULT_MODIF = :USUARIO "
                            "WHERE ORDEN_ABIERTA_ID = :ORDEN_ABIERTA_ID"),
             ordenAbiertaId, folio, proveedorId, articuloId, usuario, momento);
}

void TablaOrdenesAbiertas::Escribir(const QString &sql, int ordenAbiertaId, const QString &folio,
                                   int proveedorId, int articuloId, const QString &usuario,
                                   const QDateTime &momento)
{
    // All six parameters are bound for both statements. Each of them uses every name, the insert
    // using MOMENTO and USUARIO twice.
    Query q(m_tr, sql);
    q.bind(QStringLiteral("ORDEN_ABIERTA_ID"), ordenAbiertaId)
        .bind(QStringLiteral("FOLIO"), folio)
        .bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("MOMENTO"), momento)
        .bind(QStringLiteral("USUARIO"), usuario)
        .execute();
}

void TablaOrdenesAbiertas::Borrar(int ordenAbiertaId)
{
    Query q(m_tr, QStringLiteral(
                      "DELETE FROM QZRQ_ORDENES_ABIERTAS WHERE ORDEN_ABIERTA_ID = :ORDEN_ABIERTA_ID "
                      "AND ORDEN_ABIERTA_ID <> 1"));
    q.bind(QStringLiteral("ORDEN_ABIERTA_ID"), ordenAbiertaId).execute();
}

bool TablaOrdenesAbiertas::FolioRepetido(const QString &folio, int ordenAbiertaId)
{
    // Counts rows with the same folio other than ordenAbiertaId. A new row passes its freshly
    // drawn id, so it never matches itself.
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_ORDENES_ABIERTAS A "
                                 "WHERE A.FOLIO = :FOLIO AND A.ORDEN_ABIERTA_ID <> :ORDEN_ABIERTA_ID"));
    q.bind(QStringLiteral("FOLIO"), folio)
        .bind(QStringLiteral("ORDEN_ABIERTA_ID"), ordenAbiertaId)
        .execute();
    return q.field(0).asInt() > 0;
}

bool TablaOrdenesAbiertas::ParRepetido(int proveedorId, int articuloId, int ordenAbiertaId)
{
    // Same pattern for the provider-article pair. Another transaction's rows not yet committed are
    // not counted here, so the unique index can still refuse the write.
    Query q(m_tr, QStringLiteral("SELECT COUNT(*) NREG FROM QZRQ_ORDENES_ABIERTAS A "
                                 "WHERE A.ARTICULO_ID = :ARTICULO_ID AND "
                                 "A.PROVEEDOR_ID = :PROVEEDOR_ID AND "
                                 "A.ORDEN_ABIERTA_ID <> :ORDEN_ABIERTA_ID"));
    q.bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("ORDEN_ABIERTA_ID"), ordenAbiertaId)
        .execute();
    return q.field(0).asInt() > 0;
}

std::optional<Row> TablaOrdenesAbiertas::DeProveedorArticulo(int proveedorId, int articuloId)
{
    // Returns the first matching row's switch columns, or nullopt when the pair has no open order.
    Query q(m_tr,
            QStringLiteral("SELECT A.AUT_NIVEL_DET,A.AUT_NIVEL_DET_PRES,USUARIO_AUTORIZO_PRES,"
                           "USUARIO_AUTORIZO_DET, FECHA_HORA_AUT_DET,FECHA_HORA_AUT_PRES FROM "
                           "QZRQ_ORDENES_ABIERTAS A WHERE A.PROVEEDOR_ID = :PROVEEDOR_ID AND "
                           "A.ARTICULO_ID = :ARTICULO_ID "));
    q.bind(QStringLiteral("PROVEEDOR_ID"), proveedorId)
        .bind(QStringLiteral("ARTICULO_ID"), articuloId)
        .execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

} // namespace rq::ordenesabiertas
