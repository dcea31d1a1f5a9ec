/*
 * Gateways for the budget ledger's tables: account types, funds, cost centres, the
 * account-to-cost-centre pairs, movements, host accounts and departments. Each gateway runs
 * parameterized statements through `Query` on the transaction it holds in `m_tr`, so its reads and
 * writes share that transaction's locks and savepoints. Read methods turn a result row into a
 * struct through the field-by-name helpers below. `Bloquear` re-reads a row under a row lock, and
 * the `Contar*` methods count duplicates or references. Updates go through one helper that writes
 * only the listed changes, and the pair gateway keeps its insert and stage update prepared across
 * calls.
 */
#include "budget/catalogos/Tablas.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

namespace rq::presupuesto::catalogos {

namespace {

// A text that is blank after trimming is bound as null; any other text is stored untrimmed, so "
// " becomes null while " A1 " is stored as " A1 ".
Value textoONulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? Value() : Value(texto);
}

// Ids of 0 or below mean none and are bound as null; for example 0 gives null and 7 gives 7.
Value idONulo(int id)
{
    return id > 0 ? Value(id) : Value();
}

// Counts the rows matching `valor` in one column, skipping the row whose id is `id`. Callers pass
// -1 for a row not yet saved, so the `<>` test is made against every stored id.
int contar(Transaction &tr, const QString &sql, const QString &campo, const Value &valor,
           const QString &campoId, int id)
{
    Query q(tr, sql);
    q.bind(campo, valor).bind(campoId, id).execute();
    // A COUNT query always yields exactly one row, so column 0 is read without an end-of-result
    // check.
    return q.field(0).asInt();
}

// The single-parameter count used by the reference checks that run before a delete.
int contarPor(Transaction &tr, const QString &sql, const QString &campo, int id)
{
    Query q(tr, sql);
    q.bind(campo, id).execute();
    return q.field(0).asInt();
}

// "UPDATE <tabla> SET C = :C, ... <extra> WHERE <condicion>": the column names come from the
// caller's fixed list (`permitidas`), never from input; a name outside it is a programming
// error. Nothing runs when there is nothing to write.
void actualizar(Transaction &tr, const QString &tabla, const QStringList &permitidas,
                const Cambios &cambios, const QString &extra, const QString &condicion,
                const Cambios &claves)
{
    // Returning here also skips `extra`, so the modification stamp is written only when at least
    // one column changed.
    if (cambios.isEmpty())
        return;
    QStringList asignaciones;
    for (const auto &c : cambios) {
        // Column names have to be spliced into the SQL text because placeholders cannot name
        // columns. The whitelist check runs before any statement is built, so a throw here leaves
        // nothing executed.
        if (!permitidas.contains(c.first))
            throw std::logic_error("column not writable here: " + c.first.toStdString());
        // Each column is bound under a placeholder with its own name; for example NOMBRE gives
        // "NOMBRE = :NOMBRE".
        asignaciones << c.first + QStringLiteral(" = :") + c.first;
    }
    // `extra` is raw SQL appended after the changed columns, such as `kSelloModificacion`.
    if (!extra.isEmpty())
        asignaciones << extra;
    Query q(tr, QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                    asignaciones.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                    condicion);
    // The key placeholders in `claves` (ID_FILA, ID_CUENTA, ID_CENTRO) use names that no writable
    // column has, so binding a changed column never overwrites a key.
    for (const auto &c : cambios)
        q.bind(c.first, c.second);
    for (const auto &c : claves)
        q.bind(c.first, c.second);
    q.execute();
}

// The stamp takes the user and date from the server. In this file, only the fund and cost-centre
// updates pass it.
const QString kSelloModificacion =
    QStringLiteral("USUARIO_ULT_MODIF = CURRENT_USER, FECHA_HORA_ULT_MODIF = CURRENT_DATE");

// Fields are read by name, so this works both on a `SELECT *` row and on the shorter column list
// of a locking read.
TipoCuenta tipoDe(const Query &q)
{
    return {q.field("TIPO_CUENTA_ID").asInt(), q.field("NOMBRE").asString(),
            q.field("CLAVE_TIPO_CUENTA").asString()};
}

Fondo fondoDe(const Query &q)
{
    return {q.field("FONDO_ID").asInt(), q.field("NOMBRE").asString(),
            q.field("CLAVE_FONDO").asString()};
}

// The brace order must follow CentroCosto's member order: id, fund, name, key, department.
CentroCosto centroDe(const Query &q)
{
    return {q.field("CENTRO_COSTO_ID").asInt(), q.field("FONDO_ID").asInt(),
            q.field("NOMBRE").asString(), q.field("CLAVE_CENTRO").asString(),
            q.field("DEPTO_CO_ID").asInt()};
}

// The brace order follows CuentasEtapa's member order, not the column names: CTA_PRESAPROBADO sits
// sixth and CTA_PRESMODIFICADO seventh. Reordering either side would swap those two stage
// accounts.
CuentasEtapa etapasDe(const Query &q)
{
    return {q.field("CTA_POREJERCER").asString(),    q.field("CTA_COMPROMETIDO").asString(),
            q.field("CTA_DEVENGADO").asString(),     q.field("CTA_EJERCIDO").asString(),
            q.field("CTA_PAGADO").asString(),        q.field("CTA_PRESAPROBADO").asString(),
            q.field("CTA_PRESMODIFICADO").asString()};
}

} // namespace

// ---- QZRQ_TIPOS_CUENTAS ----

std::optional<TipoCuenta> TiposCuentas::Leer(int id)
{
    // Selects every column, but `tipoDe` keeps only the id, name and key.
    Query q(m_tr, QStringLiteral("SELECT * FROM QZRQ_TIPOS_CUENTAS WHERE TIPO_CUENTA_ID = "
                                 ":TIPO_CUENTA_ID"));
    q.bind("TIPO_CUENTA_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(tipoDe(q));
}

// WITH LOCK takes a row lock inside this transaction, so no other transaction can change the row
// until it ends. Only the columns an editor compares are selected. A missing row gives nullopt,
// and callers read that as removed by another workstation.
std::optional<TipoCuenta> TiposCuentas::Bloquear(int id)
{
    Query q(m_tr, QStringLiteral("SELECT TIPO_CUENTA_ID, NOMBRE, CLAVE_TIPO_CUENTA FROM "
                                 "QZRQ_TIPOS_CUENTAS WHERE TIPO_CUENTA_ID = :TIPO_CUENTA_ID "
                                 "WITH LOCK"));
    q.bind("TIPO_CUENTA_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(tipoDe(q));
}

// The row being saved is excluded through `id`, so saving a type under its own unchanged name
// counts 0.
int TiposCuentas::ContarNombre(const QString &nombre, int id)
{
    return contar(
        m_tr,
        QStringLiteral(
            "SELECT COUNT(A.TIPO_CUENTA_ID) REGISTROS FROM QZRQ_TIPOS_CUENTAS A WHERE A.NOMBRE = "
            ":NOMBRE AND A.TIPO_CUENTA_ID <> :TIPO_CUENTA_ID"),
        QStringLiteral("NOMBRE"), nombre, QStringLiteral("TIPO_CUENTA_ID"), id);
}

int TiposCuentas::ContarClave(const QString &clave, int id)
{
    return contar(
        m_tr,
        QStringLiteral(
            "SELECT COUNT(A.TIPO_CUENTA_ID) REGISTROS FROM QZRQ_TIPOS_CUENTAS A WHERE "
            "A.CLAVE_TIPO_CUENTA = :CLAVE_TIPO_CUENTA AND A.TIPO_CUENTA_ID <> :TIPO_CUENTA_ID"),
        QStringLiteral("CLAVE_TIPO_CUENTA"), clave, QStringLiteral("TIPO_CUENTA_ID"), id);
}

// The statement writes -1 as the id, and nothing reads the stored id back, so the caller does not
// learn it.
void TiposCuentas::Insertar(const TipoCuenta &tipo)
{
    Query q(m_tr, QStringLiteral("INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE, "
                                 "CLAVE_TIPO_CUENTA) VALUES (-1, :NOMBRE, :CLAVE_TIPO_CUENTA)"));
    q.bind("NOMBRE", tipo.nombre).bind("CLAVE_TIPO_CUENTA", tipo.clave).execute();
}

// Only the name and key may be written. No `extra` clause is passed, so this table gets no
// modification stamp.
void TiposCuentas::Actualizar(int id, const Cambios &cambios)
{
    actualizar(m_tr, QStringLiteral("QZRQ_TIPOS_CUENTAS"),
               {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE_TIPO_CUENTA")}, cambios, {},
               QStringLiteral("TIPO_CUENTA_ID = :ID_FILA"), {{QStringLiteral("ID_FILA"), id}});
}

// Deletes unconditionally. In the shown callers, the row is first locked and its references
// counted by CuentasCoAfec::ContarDeTipo.
void TiposCuentas::Eliminar(int id)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_TIPOS_CUENTAS WHERE TIPO_CUENTA_ID = "
                                 ":TIPO_CUENTA_ID"));
    q.bind("TIPO_CUENTA_ID", id).execute();
}

// Selects the id first and then the name, sorted by name, and hands the executed query to
// `leerOpciones`.
QList<Opcion> TiposCuentas::Lista()
{
    Query q(m_tr, QStringLiteral("SELECT TIPO_CUENTA_ID, NOMBRE FROM QZRQ_TIPOS_CUENTAS "
                                 "ORDER BY NOMBRE"));
    return rq::catalogos::leerOpciones(q.execute());
}

// ---- QZRQ_FONDOS ----

std::optional<Fondo> Fondos::Leer(int id)
{
    Query q(m_tr, QStringLiteral("SELECT * FROM QZRQ_FONDOS WHERE FONDO_ID = :FONDO_ID"));
    q.bind("FONDO_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(fondoDe(q));
}

// A locking read like TiposCuentas::Bloquear, limited to the columns GuardarFondo compares.
std::optional<Fondo> Fondos::Bloquear(int id)
{
    Query q(m_tr, QStringLiteral("SELECT FONDO_ID, NOMBRE, CLAVE_FONDO FROM QZRQ_FONDOS WHERE "
                                 "FONDO_ID = :FONDO_ID WITH LOCK"));
    q.bind("FONDO_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(fondoDe(q));
}

int Fondos::ContarNombre(const QString &nombre, int id)
{
    return contar(
        m_tr,
        QStringLiteral(
            "SELECT COUNT(A.FONDO_ID) REGISTROS FROM QZRQ_FONDOS A WHERE ((A.NOMBRE = :NOMBRE) "
            "AND (A.FONDO_ID <> :FONDO_ID))"),
        QStringLiteral("NOMBRE"), nombre, QStringLiteral("FONDO_ID"), id);
}

int Fondos::ContarClave(const QString &clave, int id)
{
    return contar(
        m_tr,
        QStringLiteral(
            "SELECT COUNT(A.FONDO_ID) REGISTROS FROM QZRQ_FONDOS A WHERE ((A.CLAVE_FONDO = "
            ":CLAVE_FONDO) AND (A.FONDO_ID <> :FONDO_ID))"),
        QStringLiteral("CLAVE_FONDO"), clave, QStringLiteral("FONDO_ID"), id);
}

// Sets both the creator and the last modifier from the server's CURRENT_USER and CURRENT_DATE,
// with -1 as the id.
void Fondos::Insertar(const Fondo &fondo)
{
    Query q(
        m_tr,
        QStringLiteral(
            "INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO, USUARIO_CREADOR, "
            "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) VALUES (-1, :NOMBRE, "
            ":CLAVE_FONDO, CURRENT_USER, CURRENT_DATE, CURRENT_USER, CURRENT_DATE)"));
    q.bind("NOMBRE", fondo.nombre).bind("CLAVE_FONDO", fondo.clave).execute();
}

void Fondos::Actualizar(int id, const Cambios &cambios)
{
    // The stamp is written along with the changes, but only when some column actually changed (see
    // `actualizar`).
    actualizar(m_tr, QStringLiteral("QZRQ_FONDOS"),
               {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE_FONDO")}, cambios,
               kSelloModificacion, QStringLiteral("FONDO_ID = :ID_FILA"),
               {{QStringLiteral("ID_FILA"), id}});
}

void Fondos::Eliminar(int id)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_FONDOS WHERE FONDO_ID = :FONDO_ID"));
    q.bind("FONDO_ID", id).execute();
}

QList<Opcion> Fondos::Lista()
{
    Query q(m_tr, QStringLiteral("SELECT FONDO_ID,NOMBRE FROM QZRQ_FONDOS ORDER BY NOMBRE"));
    return rq::catalogos::leerOpciones(q.execute());
}

// Returns the id from the first row the query yields, or nullopt when no fund has this key.
std::optional<int> Fondos::PorClave(const QString &claveFondo)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT A.FONDO_ID FROM QZRQ_FONDOS A WHERE A.CLAVE_FONDO = :CLAVE_FONDO"));
    q.bind("CLAVE_FONDO", claveFondo).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

// ---- QZRQ_CENTROS_COSTOS ----

std::optional<CentroCosto> CentrosCostos::Leer(int id)
{
    Query q(m_tr, QStringLiteral("SELECT * FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = "
                                 ":CENTRO_COSTO_ID"));
    q.bind("CENTRO_COSTO_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(centroDe(q));
}

std::optional<CentroCosto> CentrosCostos::Bloquear(int id)
{
    // Locks the cost-centre row and reads the four columns that `mismosDatos` compares for a
    // centre.
    Query q(m_tr, QStringLiteral("SELECT CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO, "
                                 "DEPTO_CO_ID FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = "
                                 ":CENTRO_COSTO_ID WITH LOCK"));
    q.bind("CENTRO_COSTO_ID", id).execute();
    return q.eof() ? std::nullopt : std::optional(centroDe(q));
}

int CentrosCostos::ContarNombre(const QString &nombre, int id)
{
    return contar(
        m_tr,
        QStringLiteral("SELECT COUNT(A.CENTRO_COSTO_ID) REGISTROS FROM QZRQ_CENTROS_COSTOS A WHERE "
                       "((A.NOMBRE = :NOMBRE) AND (A.CENTRO_COSTO_ID <> :CENTRO_COSTO_ID))"),
        QStringLiteral("NOMBRE"), nombre, QStringLiteral("CENTRO_COSTO_ID"), id);
}

int CentrosCostos::ContarClave(const QString &clave, int id)
{
    // A blank key is bound as null, and `CLAVE_CENTRO = NULL` matches no row in SQL. Blank keys
    // therefore never count as duplicates, and GuardarCentroCosto also skips this check when the
    // key is blank.
    return contar(
        m_tr,
        QStringLiteral(
            "SELECT COUNT(A.CENTRO_COSTO_ID) REGISTROS FROM QZRQ_CENTROS_COSTOS A WHERE "
            "((A.CLAVE_CENTRO = :CLAVE_CENTRO) AND (A.CENTRO_COSTO_ID <> :CENTRO_COSTO_ID))"),
        QStringLiteral("CLAVE_CENTRO"), textoONulo(clave), QStringLiteral("CENTRO_COSTO_ID"), id);
}

void CentrosCostos::Insertar(const CentroCosto &centro)
{
    Query q(
        m_tr,
        QStringLiteral(
            "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, CLAVE_CENTRO, "
            "DEPTO_CO_ID, USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, "
            "FECHA_HORA_ULT_MODIF) VALUES (-1, :FONDO_ID, :NOMBRE, :CLAVE_CENTRO, :DEPTO_CO_ID, "
            "CURRENT_USER, CURRENT_DATE, CURRENT_USER, CURRENT_DATE)"));
    // An empty key and a department id of 0 or below are stored as null. FONDO_ID is bound exactly
    // as given.
    q.bind("FONDO_ID", centro.fondoId)
        .bind("NOMBRE", centro.nombre)
        .bind("CLAVE_CENTRO", textoONulo(centro.clave))
        .bind("DEPTO_CO_ID", idONulo(centro.deptoCoId))
        .execute();
}

void CentrosCostos::Actualizar(int id, const Cambios &cambios)
{
    // These four columns are exactly the ones GuardarCentroCosto's change list can name, so any
    // other name throws in `actualizar`.
    actualizar(m_tr, QStringLiteral("QZRQ_CENTROS_COSTOS"),
               {QStringLiteral("FONDO_ID"), QStringLiteral("NOMBRE"),
                QStringLiteral("CLAVE_CENTRO"), QStringLiteral("DEPTO_CO_ID")},
               cambios, kSelloModificacion, QStringLiteral("CENTRO_COSTO_ID = :ID_FILA"),
               {{QStringLiteral("ID_FILA"), id}});
}

void CentrosCostos::Eliminar(int id)
{
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_CENTROS_COSTOS WHERE CENTRO_COSTO_ID = "
                                 ":CENTRO_COSTO_ID"));
    q.bind("CENTRO_COSTO_ID", id).execute();
}

QList<Opcion> CentrosCostos::DeFondo(int fondoId)
{
    // FONDO_ID is selected as a third column after the id and name.
    Query q(m_tr, QStringLiteral("SELECT CENTRO_COSTO_ID,NOMBRE,FONDO_ID FROM "
                                 "QZRQ_CENTROS_COSTOS WHERE FONDO_ID = :FONDO_ID ORDER BY NOMBRE"));
    q.bind("FONDO_ID", fondoId);
    return rq::catalogos::leerOpciones(q.execute());
}

// A key is looked up within one fund, so the same key under another fund does not match.
std::optional<int> CentrosCostos::PorClave(const QString &claveCentro, int fondoId)
{
    Query q(m_tr, QStringLiteral("SELECT A.CENTRO_COSTO_ID FROM QZRQ_CENTROS_COSTOS A WHERE "
                                 "A.CLAVE_CENTRO = :CLAVE_CENTRO AND A.FONDO_ID = :FONDO_ID"));
    q.bind("CLAVE_CENTRO", claveCentro).bind("FONDO_ID", fondoId).execute();
    if (q.eof())
        return std::nullopt;
    return q.field(0).asInt();
}

int CentrosCostos::ContarDeFondo(int fondoId)
{
    // The number of centres under a fund. EliminarFondo refuses the delete while this is not 0.
    return contarPor(m_tr,
                     QStringLiteral("SELECT COUNT(CENTRO_COSTO_ID) AS NOREGS FROM "
                                    "QZRQ_CENTROS_COSTOS WHERE FONDO_ID =:FONDO_ID"),
                     QStringLiteral("FONDO_ID"), fondoId);
}

// ---- QZRQ_CUENTAS_CO_AFEC ----

namespace {

// What the binding window edits of a pair, as the statements below read it.
const QString kColumnasAsignacion = QStringLiteral(
    "CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, TIPO_CUENTA_ID, CTA_POREJERCER, "
    "CTA_COMPROMETIDO, CTA_DEVENGADO, CTA_EJERCIDO, CTA_PAGADO, CTA_PRESAPROBADO, "
    "CTA_PRESMODIFICADO");

// A pair as the binding window edits it, from a row of these statements.
CuentaPresupuesto asignacionDe(const Query &q)
{
    // Fills only the pair, type and stage fields that `sinCambios` compares. The display fields
    // keep their defaults.
    CuentaPresupuesto c;
    c.cuentaCoAfecId = q.field("CUENTA_CO_AFEC_ID").asInt();
    c.cuentaId = q.field("CUENTA_ID").asInt();
    c.centroCostoId = q.field("CENTRO_COSTO_ID").asInt();
    c.tipoCuentaId = q.field("TIPO_CUENTA_ID").asInt();
    c.etapas = etapasDe(q);
    return c;
}

} // namespace

std::optional<CuentaPresupuesto> CuentasCoAfec::Leer(int cuentaCoAfecId)
{
    // The inner joins mean a pair whose host account, centre or fund row is missing is not found.
    // The left join on types keeps a pair that has no type, with an empty type name.
    Query q(m_tr,
            QStringLiteral(
                "SELECT A.*, B.CUENTA_PT, B.NOMBRE NOMBRE_CUENTA, B.TIPO, C.NOMBRE "
                "NOMBRE_CENTRO_COSTOS, D.NOMBRE NOMBRE_FONDO, D.FONDO_ID, E.NOMBRE NOMBRE_TIPO_CTA "
                "FROM QZRQ_CUENTAS_CO_AFEC A "
                "INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = B.CUENTA_ID) "
                "INNER JOIN QZRQ_CENTROS_COSTOS C ON (A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) "
                "INNER JOIN QZRQ_FONDOS D ON (C.FONDO_ID = D.FONDO_ID) "
                "LEFT JOIN QZRQ_TIPOS_CUENTAS E ON (A.TIPO_CUENTA_ID = E.TIPO_CUENTA_ID) "
                "WHERE A.CUENTA_CO_AFEC_ID = :CUENTA_CO_AFEC_ID"));
    q.bind("CUENTA_CO_AFEC_ID", cuentaCoAfecId).execute();
    if (q.eof())
        return std::nullopt;
    CuentaPresupuesto c = asignacionDe(q);
    c.cuentaPt = q.field("CUENTA_PT").asString();
    c.nombreCuenta = q.field("NOMBRE_CUENTA").asString();
    c.tipo = q.field("TIPO").asString();
    c.nombreCentroCostos = q.field("NOMBRE_CENTRO_COSTOS").asString();
    c.fondoId = q.field("FONDO_ID").asInt();
    c.nombreFondo = q.field("NOMBRE_FONDO").asString();
    c.nombreTipoCuenta = q.field("NOMBRE_TIPO_CTA").asString();
    return c;
}


std::optional<CuentaPresupuesto> CuentasCoAfec::Bloquear(int cuentaId, int centroCostoId)
{
    // Locks by the pair rather than by the row id. Nullopt means the account is not bound to this
    // centre, and AsignarCentroCostos then inserts it.
    Query q(m_tr, QStringLiteral("SELECT ") + kColumnasAsignacion +
                      QStringLiteral(" FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID =:CUENTA_ID AND "
                                     "CENTRO_COSTO_ID = :CENTRO_COSTO_ID WITH LOCK"));
    q.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    if (q.eof())
        return std::nullopt;
    return asignacionDe(q);
}

QList<CuentaPresupuesto> CuentasCoAfec::DeCuenta(int cuentaId)
{
    // Reads without a lock. These are the bindings to every centre, sorted by centre id, as
    // LeerAsignaciones gathers them when the window is shown.
    Query q(m_tr, QStringLiteral("SELECT ") + kColumnasAsignacion +
                      QStringLiteral(" FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID =:CUENTA_ID "
                                     "ORDER BY CENTRO_COSTO_ID"));
    q.bind("CUENTA_ID", cuentaId).execute();
    QList<CuentaPresupuesto> pares;
    for (; !q.eof(); q.next())
        pares << asignacionDe(q);
    return pares;
}

namespace {

// The pair and its seven stage accounts, bound as the insert and the import's update name them.
Query &ponerEtapas(Query &q, int cuentaId, int centroCostoId, const CuentasEtapa &e)
{
    // Binds by placeholder name, so the order here does not matter. It returns the query so the
    // caller can chain further binds and execute.
    return q.bind("CUENTA_ID", cuentaId)
        .bind("CENTRO_COSTO_ID", centroCostoId)
        .bind("CTA_POREJERCER", e.porEjercer)
        .bind("CTA_COMPROMETIDO", e.comprometido)
        .bind("CTA_DEVENGADO", e.devengado)
        .bind("CTA_EJERCIDO", e.ejercido)
        .bind("CTA_PAGADO", e.pagado)
        .bind("CTA_PRESMODIFICADO", e.presModificado)
        .bind("CTA_PRESAPROBADO", e.presAprobado);
}

} // namespace

void CuentasCoAfec::Insertar(int cuentaId, int centroCostoId, const CuentasEtapa &e,
                             int tipoCuentaId)
{
    // Kept prepared: the account import inserts row after row through one gateway.
    if (!m_insertar) {
        // Prepared on the first call and reused for every later insert through this gateway. Each
        // call rebinds every placeholder, so no value carries over from the previous row.
        m_insertar = std::make_unique<Query>(
            m_tr,
            QStringLiteral(
                "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, "
                "USUARIO_CREADOR, FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF, "
                "CTA_POREJERCER, CTA_COMPROMETIDO, CTA_DEVENGADO, CTA_EJERCIDO, CTA_PAGADO, "
                "CTA_PRESMODIFICADO, CTA_PRESAPROBADO, TIPO_CUENTA_ID) VALUES (-1, :CUENTA_ID, "
                ":CENTRO_COSTO_ID, CURRENT_USER, CURRENT_DATE, CURRENT_USER, CURRENT_DATE, "
                ":CTA_POREJERCER, :CTA_COMPROMETIDO, :CTA_DEVENGADO, :CTA_EJERCIDO, :CTA_PAGADO, "
                ":CTA_PRESMODIFICADO, :CTA_PRESAPROBADO, :TIPO_CUENTA_ID)"));
    }
    // A type id of 0 or below is stored as null, just as `todasLasColumnas` does on update.
    ponerEtapas(*m_insertar, cuentaId, centroCostoId, e)
        .bind("TIPO_CUENTA_ID", idONulo(tipoCuentaId))
        .execute();
}

// Overwrites all seven stage accounts of an existing pair with no comparison. It leaves the type
// and the stamp untouched, and like the insert it keeps its statement prepared.
void CuentasCoAfec::ActualizarEtapas(int cuentaId, int centroCostoId, const CuentasEtapa &e)
{
    if (!m_actualizarEtapas) {
        m_actualizarEtapas = std::make_unique<Query>(
            m_tr,
            QStringLiteral(
                "UPDATE QZRQ_CUENTAS_CO_AFEC SET CTA_POREJERCER = :CTA_POREJERCER, "
                "CTA_COMPROMETIDO = :CTA_COMPROMETIDO, CTA_DEVENGADO = :CTA_DEVENGADO, "
                "CTA_EJERCIDO = :CTA_EJERCIDO, CTA_PAGADO = :CTA_PAGADO, CTA_PRESMODIFICADO = "
                ":CTA_PRESMODIFICADO, CTA_PRESAPROBADO = :CTA_PRESAPROBADO WHERE CUENTA_ID = "
                ":CUENTA_ID AND CENTRO_COSTO_ID = :CENTRO_COSTO_ID"));
    }
    ponerEtapas(*m_actualizarEtapas, cuentaId, centroCostoId, e).execute();
}

void CuentasCoAfec::Actualizar(int cuentaId, int centroCostoId, const Cambios &cambios)
{
    // Eight writable columns, which are those named by `cambiosCuenta` and `todasLasColumnas`.
    // Passing no `extra` means pair updates carry no stamp.
    actualizar(
        m_tr, QStringLiteral("QZRQ_CUENTAS_CO_AFEC"),
        {QStringLiteral("CTA_POREJERCER"), QStringLiteral("CTA_COMPROMETIDO"),
         QStringLiteral("CTA_DEVENGADO"), QStringLiteral("CTA_EJERCIDO"),
         QStringLiteral("CTA_PAGADO"), QStringLiteral("CTA_PRESMODIFICADO"),
         QStringLiteral("CTA_PRESAPROBADO"), QStringLiteral("TIPO_CUENTA_ID")},
        cambios, {}, QStringLiteral("CUENTA_ID = :ID_CUENTA AND CENTRO_COSTO_ID = :ID_CENTRO"),
        {{QStringLiteral("ID_CUENTA"), cuentaId}, {QStringLiteral("ID_CENTRO"), centroCostoId}});
}

void CuentasCoAfec::Eliminar(int cuentaId, int centroCostoId)
{
    // Removes one pair. EliminarAsignacion calls this only after locking the row and finding no
    // movement.
    Query q(m_tr, QStringLiteral("DELETE FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID =:CUENTA_ID "
                                 "AND CENTRO_COSTO_ID = :CENTRO_COSTO_ID"));
    q.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
}

int CuentasCoAfec::ContarDeTipo(int tipoCuentaId)
{
    // The number of pairs using a type. EliminarTipoCuenta refuses the delete while this is not 0.
    return contarPor(
        m_tr,
        QStringLiteral(
            "SELECT COUNT( A.CUENTA_CO_AFEC_ID ) AS NOREGS FROM QZRQ_CUENTAS_CO_AFEC A WHERE "
            "A.TIPO_CUENTA_ID = :TIPO_CUENTA_ID"),
        QStringLiteral("TIPO_CUENTA_ID"), tipoCuentaId);
}

int CuentasCoAfec::ContarDeCentro(int centroCostoId)
{
    // The number of pairs bound to a centre. EliminarCentroCosto refuses the delete while this is
    // not 0.
    return contarPor(
        m_tr,
        QStringLiteral("SELECT COUNT(CUENTA_CO_AFEC_ID) AS NOREGS FROM QZRQ_CUENTAS_CO_AFEC WHERE "
                       "CENTRO_COSTO_ID =:CENTRO_COSTO_ID"),
        QStringLiteral("CENTRO_COSTO_ID"), centroCostoId);
}

namespace {

// The procedure is called once per pair, with that row's account and centre. The trailing space
// lets a WHERE clause or `kOrdenBusquedaCuentas` be appended directly.
const char *const kBusquedaCuentas =
    "SELECT A.CUENTA_CO_AFEC_ID, A.CUENTA_ID, A.CENTRO_COSTO_ID, B.CUENTA_PT, "
    "B.NOMBRE_CUENTA, B.NOMBRE_CENTRO_COSTOS, B.NOMBRE_FONDO, C.FONDO_ID "
    "FROM QZRQ_CUENTAS_CO_AFEC A "
    "LEFT JOIN QZRQ_DATOS_CUENTA_CO_AFEC(A.CUENTA_ID, A.CENTRO_COSTO_ID) B "
    "ON (A.CUENTA_ID = B.CUENTA_ID) "
    "LEFT JOIN QZRQ_CENTROS_COSTOS C ON (A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) ";
// Starts with a space so it can follow the filter text without merging into it.
const char *const kOrdenBusquedaCuentas = " ORDER BY B.CUENTA_PT, B.NOMBRE_CENTRO_COSTOS";

} // namespace

std::vector<Row> CuentasCoAfec::CuentasParaLineas()
{
    // Same source as the search below, but without the fund id column and returned as plain rows.
    Query q(m_tr, QStringLiteral(
                      "SELECT A.CUENTA_CO_AFEC_ID, A.CUENTA_ID, A.CENTRO_COSTO_ID, B.CUENTA_PT,"
                      "B.NOMBRE_CUENTA, B.NOMBRE_CENTRO_COSTOS,B.NOMBRE_FONDO FROM "
                      "QZRQ_CUENTAS_CO_AFEC A LEFT JOIN QZRQ_DATOS_CUENTA_CO_AFEC(A.CUENTA_ID, "
                      "A.CENTRO_COSTO_ID) B ON(A.CUENTA_ID = B.CUENTA_ID) ORDER BY CUENTA_PT, "
                      "B.NOMBRE_CENTRO_COSTOS"));
    q.execute();
    return q.fetchAll();
}

std::vector<Row> CuentasCoAfec::ListaMovimientos()
{
    // The inner joins leave out any pair whose host account, centre or fund row is missing.
    Query q(m_tr,
            QStringLiteral(
                "SELECT B.CUENTA_ID, B.CUENTA_PT, B.NOMBRE, C.NOMBRE CENTRO_COSTOS, "
                "C.CENTRO_COSTO_ID, D.NOMBRE FONDO FROM QZRQ_CUENTAS_CO_AFEC A INNER JOIN "
                "CUENTAS_CO B ON(A.CUENTA_ID = B.CUENTA_ID) INNER JOIN QZRQ_CENTROS_COSTOS C ON "
                "(A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) INNER JOIN QZRQ_FONDOS D ON (C.FONDO_ID "
                "= D.FONDO_ID) ORDER BY B.CUENTA_PT, C.NOMBRE"));
    q.execute();
    return q.fetchAll();
}

std::optional<Row> CuentasCoAfec::Figuras(int cuentaId, int centroCostoId)
{
    // The whole stored row of one pair as a generic Row, or nullopt when the account is not bound
    // to the centre.
    Query q(m_tr, QStringLiteral("SELECT * FROM QZRQ_CUENTAS_CO_AFEC WHERE CUENTA_ID = :CUENTA_ID "
                                 "AND CENTRO_COSTO_ID = :CENTRO_COSTO_ID"));
    q.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

std::optional<Row> CuentasCoAfec::CentroYFondo(int cuentaId, int centroCostoId)
{
    // Returns nullopt when the pair does not exist or its centre row is missing, because of the
    // inner join.
    Query q(m_tr,
            QStringLiteral("SELECT A.CENTRO_COSTO_ID,B.FONDO_ID FROM QZRQ_CUENTAS_CO_AFEC A INNER "
                           "JOIN QZRQ_CENTROS_COSTOS B ON(A.CENTRO_COSTO_ID = B.CENTRO_COSTO_ID) "
                           "WHERE A.CUENTA_ID =:CUENTA_ID AND A.CENTRO_COSTO_ID = :CENTRO_COSTO_ID"));
    q.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    if (q.eof())
        return std::nullopt;
    return q.row();
}

std::vector<Row> CuentasCoAfec::ParesConFondo()
{
    // Sorted by fund name, then centre name, then the host account's CUENTA_JT column.
    Query q(m_tr, QStringLiteral(
                      "SELECT A.CUENTA_ID, A.CENTRO_COSTO_ID, C.FONDO_ID FROM QZRQ_CUENTAS_CO_AFEC A "
                      "INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = B.CUENTA_ID) "
                      "INNER JOIN QZRQ_CENTROS_COSTOS C ON (A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) "
                      "INNER JOIN QZRQ_FONDOS D ON (C.FONDO_ID = D.FONDO_ID) "
                      "ORDER BY D.NOMBRE, C.NOMBRE, B.CUENTA_JT"));
    q.execute();
    return q.fetchAll();
}

std::vector<Row> CuentasCoAfec::NumerosDeCuenta()
{
    // Sorted by the pair's row id.
    Query q(m_tr, QStringLiteral("SELECT A.CUENTA_ID, B.CUENTA_PT, A.CENTRO_COSTO_ID FROM "
                                 "QZRQ_CUENTAS_CO_AFEC A INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = "
                                 "B.CUENTA_ID) ORDER BY A.CUENTA_CO_AFEC_ID"));
    q.execute();
    return q.fetchAll();
}

std::vector<Row> CuentasCoAfec::CuentasParaGastos()
{
    // The unfiltered search returned as rows instead of being loaded into a table.
    Query q(m_tr, QString::fromUtf8(kBusquedaCuentas) + QString::fromUtf8(kOrdenBusquedaCuentas));
    return q.execute().fetchAll();
}

void CuentasCoAfec::Buscar(TablaEditable &destino)
{
    Query q(m_tr, QString::fromUtf8(kBusquedaCuentas) + QString::fromUtf8(kOrdenBusquedaCuentas));
    destino.cargar(q.execute());
}

void CuentasCoAfec::Buscar(TablaEditable &destino, const Value &patron, bool exacto)
{
    // With `exacto` the pattern is compared as it stands. Otherwise both sides are uppercased, so
    // "ab%" matches "AB12". A null pattern, which PatronCuentasPresupuesto gives for an empty
    // text, matches no row.
    const QString filtro = exacto
                               ? QStringLiteral("WHERE (B.CUENTA_PT) LIKE (:CUENTA_PT)")
                               : QStringLiteral("WHERE UPPER(B.CUENTA_PT) LIKE UPPER(:CUENTA_PT)");
    Query q(m_tr, QString::fromUtf8(kBusquedaCuentas) + filtro +
                      QString::fromUtf8(kOrdenBusquedaCuentas));
    q.bind("CUENTA_PT", patron);
    destino.cargar(q.execute());
}

// ---- QZRQ_MOVIMIENTOS ----

bool MovimientosCuenta::TieneMovimientos(int cuentaId, int centroCostoId)
{
    // Checks the source side first and returns on the first hit, so the destination query runs
    // only when the pair is the source of no movement. There is no status filter, so every stored
    // movement counts.
    Query fuente(m_tr, QStringLiteral("SELECT MOVIMIENTO_ID FROM QZRQ_MOVIMIENTOS WHERE "
                                      "CUENTA_FTE_ID =:CUENTA_ID AND CENTRO_COSTO_FTE_ID = "
                                      ":CENTRO_COSTO_ID"));
    fuente.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    if (!fuente.eof())
        return true;
    Query destino(m_tr, QStringLiteral("SELECT MOVIMIENTO_ID FROM QZRQ_MOVIMIENTOS WHERE "
                                       "CUENTA_DEST_ID =:CUENTA_ID AND CENTRO_COSTO_DEST_ID = "
                                       ":CENTRO_COSTO_ID"));
    destino.bind("CUENTA_ID", cuentaId).bind("CENTRO_COSTO_ID", centroCostoId).execute();
    return !destino.eof();
}

// ---- CUENTAS_CO ----

std::optional<CuentaPresupuesto> CuentasCo::Leer(int cuentaId)
{
    // Fills only the identity fields and TIPO. The type is what ValidarCuentaElegida checks
    // against "T".
    Query q(m_tr, QStringLiteral("SELECT B.CUENTA_ID,B.CUENTA_PT,B.NOMBRE NOMBRE_CUENTA,B.TIPO "
                                 "FROM CUENTAS_CO B WHERE B.CUENTA_ID = :CUENTA_ID"));
    q.bind("CUENTA_ID", cuentaId).execute();
    if (q.eof())
        return std::nullopt;
    CuentaPresupuesto c;
    c.cuentaId = q.field("CUENTA_ID").asInt();
    c.cuentaPt = q.field("CUENTA_PT").asString();
    c.nombreCuenta = q.field("NOMBRE_CUENTA").asString();
    c.tipo = q.field("TIPO").asString();
    return c;
}

void CuentasCo::Todas(TablaEditable &destino)
{
    Query q(m_tr, QStringLiteral("SELECT B.CUENTA_ID,B.CUENTA_PT,B.NOMBRE NOMBRE_CUENTA,B.TIPO "
                                 "FROM CUENTAS_CO B ORDER BY B.CUENTA_PT"));
    destino.cargar(q.execute());
}

void CuentasCo::Afectables(TablaEditable &destino, int cuentaId)
{
    // Takes the procedure's rows for this account and joins them back to CUENTAS_CO for the
    // number, name and type, sorted by number.
    Query q(m_tr, QStringLiteral("SELECT B.CUENTA_ID, B.CUENTA_PT, B.NOMBRE, B.TIPO FROM "
                                 "GET_ARBOL_AFECTABLE(:CUENTA_ID, 'T') A INNER JOIN CUENTAS_CO B "
                                 "ON (B.CUENTA_ID = A.CUENTA_ID) ORDER BY B.CUENTA_PT"));
    q.bind("CUENTA_ID", cuentaId);
    destino.cargar(q.execute());
}

void CuentasCo::Buscar(TablaEditable &destino, int cuentaId, const QString &orden,
                       const QString &patron)
{
    // The pattern comes from PatronCuentas; for example the text "110" gives "%110%", and an empty
    // text gives "%", which matches every number.
    Query q(m_tr, QStringLiteral("SELECT A.CUENTA_ID,A.CUENTA_PT,A.NOMBRE FROM "
                                 "GET_ARBOL_CUENTAS( :CUENTA_ID , 0 , :ORDEN , 'N' ) A WHERE "
                                 "A.CUENTA_PT LIKE :CUENTA_PT"));
    q.bind("CUENTA_ID", cuentaId).bind("ORDEN", orden).bind("CUENTA_PT", patron);
    destino.cargar(q.execute());
}

void CuentasCo::Mayores(TablaEditable &destino)
{
    // The procedure arguments are fixed, so this takes no input.
    Query q(m_tr, QStringLiteral("SELECT A.CUENTA_ID,A.CUENTA_PT,A.NOMBRE FROM "
                                 "GET_ARBOL_CUENTAS( 0 , 1 , 'N' , 'N' ) A"));
    destino.cargar(q.execute());
}

// ---- DEPTOS_CO ----

QList<Opcion> DeptosCo::Lista()
{
    // Department options, sorted by name, in the same id-then-name form as the other lists.
    Query q(m_tr, QStringLiteral("SELECT DEPTO_CO_ID,NOMBRE FROM DEPTOS_CO ORDER BY NOMBRE"));
    return rq::catalogos::leerOpciones(q.execute());
}

// Expects columns named CUENTA_ID, CUENTA_PT, NOMBRE and TIPO, as Afectables selects them. Only
// identity fields are filled, which covers what EliminarAsignacion reads: the account id and name.
QList<CuentaPresupuesto> cuentasDe(const TablaEditable &tabla)
{
    QList<CuentaPresupuesto> cuentas;
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        CuentaPresupuesto c;
        c.cuentaId = tabla.valor(fila, QStringLiteral("CUENTA_ID")).asInt();
        c.cuentaPt = tabla.valor(fila, QStringLiteral("CUENTA_PT")).asString();
        c.nombreCuenta = tabla.valor(fila, QStringLiteral("NOMBRE")).asString();
        c.tipo = tabla.valor(fila, QStringLiteral("TIPO")).asString();
        cuentas << c;
    }
    return cuentas;
}

} // namespace rq::presupuesto::catalogos
