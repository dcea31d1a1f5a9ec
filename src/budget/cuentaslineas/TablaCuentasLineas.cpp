/*
 * Reads and writes the budget-account rules in QZRQ_CUENTAS_LINEAS, always on the transaction the
 * caller passes in, which must outlive these objects. Department rules (TIPO 1) and article-line
 * rules (TIPO 2) are listed with their names joined in. The other methods count conflicting rules,
 * re-read a rule under a lock, and insert, update or delete rules. Existence checks and the import
 * insert prepare their statement on first use and reuse it. BusquedaId turns workbook keys into
 * ids and remembers each answer for the run, and ClavesReglas bundles the four key lookups that a
 * rule row needs.
 */
#include "budget/cuentaslineas/TablaCuentasLineas.h"

#include "db/Transaction.h"


namespace rq::presupuesto::cuentaslineas {

namespace {

// Turns an id of 0 into NULL. For example, a department rule has lineaArticuloId 0, so it is
// stored with a NULL LINEA_ARTICULO_ID.
Value idONuloRegla(int id)
{
    return id ? Value(id) : Value();
}

// Counts the rules whose `campo` equals `valor`, leaving out the rule `cuentaLineaId`, so a stored
// rule being edited does not count against itself. COUNT always returns one row, so field 0 is
// read without an eof check.
int contarReglas(Transaction &tr, const QString &sql, const QString &campo, int valor,
                 int cuentaLineaId)
{
    Query q(tr, sql);
    q.bind(campo, valor).bind(QStringLiteral("CUENTA_LINEA_ID"), cuentaLineaId).execute();
    return q.field(0).asInt();
}

// Reports whether any row was touched. Insert callers ignore the result; update callers return it,
// so an id that no longer exists yields false.
bool escribirRegla(Transaction &tr, const QString &sql, int cuentaLineaId,
                     const QString &campo1, int valor1, const QString &campo2, int valor2)
{
    Query q(tr, sql);
    q.bind(QStringLiteral("CUENTA_LINEA_ID"), cuentaLineaId)
        .bind(campo1, valor1)
        .bind(campo2, valor2)
        .execute();
    return q.rowsAffected() > 0;
}

} // namespace

CuentasLineas::CuentasLineas(Transaction &tr)
    : m_tr(tr)
{}

CuentasLineas::~CuentasLineas() = default;

// Sets the SQL on the caller's query, runs it and hands it back for the caller to walk. Because of
// the inner joins, a rule whose department or cost centre row is missing is not listed.
Query &CuentasLineas::DeptosCentros(Query &q)
{
    q.setSql(QStringLiteral(
        "SELECT A.CUENTA_LINEA_ID, A.DEPARTAMENTO_ID, A.CENTRO_COSTO_ID, A.TIPO, "
        "B.NOMBRE AS DEPARTAMENTO, C.NOMBRE AS CENTRO_COSTO FROM QZRQ_CUENTAS_LINEAS A "
        "INNER JOIN QZRQ_DEPARTAMENTOS B ON ( A.DEPARTAMENTO_ID = B.DEPARTAMENTO_ID ) "
        "INNER JOIN QZRQ_CENTROS_COSTOS C ON ( A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID ) "
        "WHERE A.TIPO = 1 ORDER BY B.NOMBRE"));
    return q.execute();
}

// Works the same way for TIPO 2 rules: a line rule whose article line or host account is gone does
// not appear.
Query &CuentasLineas::LineasCuentas(Query &q)
{
    q.setSql(QStringLiteral(
        "SELECT A.CUENTA_LINEA_ID, A.LINEA_ARTICULO_ID, A.CUENTA_ID, A.TIPO, "
        "B.NOMBRE AS LINEA_ART, C.CUENTA_PT FROM QZRQ_CUENTAS_LINEAS A "
        "INNER JOIN LINEAS_ARTICULOS B ON ( A.LINEA_ARTICULO_ID = B.LINEA_ARTICULO_ID ) "
        "INNER JOIN CUENTAS_CO C ON ( A.CUENTA_ID = C.CUENTA_ID ) "
        "WHERE A.TIPO = 2 ORDER BY B.NOMBRE"));
    return q.execute();
}

// Returns how many other rules already name this department; a result above 0 means the posted
// rule would repeat it.
int CuentasLineas::ContarDepartamento(int departamentoId, int cuentaLineaId)
{
    return contarReglas(
        m_tr,
        QStringLiteral("SELECT COUNT(A.CUENTA_LINEA_ID) REGISTRADOS FROM QZRQ_CUENTAS_LINEAS A "
                       "WHERE A.DEPARTAMENTO_ID = :DEPARTAMENTO_ID AND A.CUENTA_LINEA_ID <> "
                       ":CUENTA_LINEA_ID "),
        QStringLiteral("DEPARTAMENTO_ID"), departamentoId, cuentaLineaId);
}

int CuentasLineas::ContarLinea(int lineaArticuloId, int cuentaLineaId)
{
    return contarReglas(
        m_tr,
        QStringLiteral("SELECT COUNT(A.CUENTA_LINEA_ID) REGISTRADOS FROM QZRQ_CUENTAS_LINEAS A "
                       "WHERE A.LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID AND A.CUENTA_LINEA_ID <> "
                       ":CUENTA_LINEA_ID "),
        QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId, cuentaLineaId);
}

// Re-reads one rule with WITH LOCK, so no other transaction can change it until this one ends. A
// rule deleted meanwhile gives nullopt.
std::optional<ReglaCuenta> CuentasLineas::Bloquear(int cuentaLineaId)
{
    Query q(m_tr, QStringLiteral("SELECT CUENTA_LINEA_ID, TIPO, DEPARTAMENTO_ID, CENTRO_COSTO_ID, "
                                 "LINEA_ARTICULO_ID, CUENTA_ID FROM QZRQ_CUENTAS_LINEAS WHERE "
                                 "CUENTA_LINEA_ID = :CUENTA_LINEA_ID WITH LOCK"));
    q.bind(QStringLiteral("CUENTA_LINEA_ID"), cuentaLineaId).execute();
    if (q.eof())
        return std::nullopt;
    ReglaCuenta r;
    r.cuentaLineaId = q.field(0).asInt();
    r.tipo = q.field(1).asString();
    r.departamentoId = q.field(2).asInt();
    r.centroCostoId = q.field(3).asInt();
    r.lineaArticuloId = q.field(4).asInt();
    r.cuentaId = q.field(5).asInt();
    return r;
}

// TIPO is fixed at 1, and the line and account columns are not given. Any failure comes through
// the query as an exception, not through a return value.
void CuentasLineas::InsertarDepartamento(int cuentaLineaId, int departamentoId, int centroCostoId)
{
    escribirRegla(m_tr,
                  QStringLiteral("INSERT INTO QZRQ_CUENTAS_LINEAS( CUENTA_LINEA_ID, "
                                 "DEPARTAMENTO_ID, CENTRO_COSTO_ID, TIPO ) VALUES( "
                                 ":CUENTA_LINEA_ID, :DEPARTAMENTO_ID, :CENTRO_COSTO_ID, 1 )"),
                  cuentaLineaId, QStringLiteral("DEPARTAMENTO_ID"), departamentoId,
                  QStringLiteral("CENTRO_COSTO_ID"), centroCostoId);
}

// Also sets TIPO back to 1, so the rule moves to the department list whatever it held before.
// Returns false when no row has this id.
bool CuentasLineas::ActualizarDepartamento(int cuentaLineaId, int departamentoId,
                                           int centroCostoId)
{
    return escribirRegla(
        m_tr,
        QStringLiteral("UPDATE QZRQ_CUENTAS_LINEAS SET DEPARTAMENTO_ID = :DEPARTAMENTO_ID, "
                       "CENTRO_COSTO_ID = :CENTRO_COSTO_ID, TIPO = 1 WHERE CUENTA_LINEA_ID = "
                       ":CUENTA_LINEA_ID"),
        cuentaLineaId, QStringLiteral("DEPARTAMENTO_ID"), departamentoId,
        QStringLiteral("CENTRO_COSTO_ID"), centroCostoId);
}

// Mirrors InsertarDepartamento for TIPO 2, leaving the department and centre columns out.
void CuentasLineas::InsertarLinea(int cuentaLineaId, int lineaArticuloId, int cuentaId)
{
    escribirRegla(m_tr,
                  QStringLiteral("INSERT INTO QZRQ_CUENTAS_LINEAS( CUENTA_LINEA_ID, "
                                 "LINEA_ARTICULO_ID, CUENTA_ID, TIPO ) VALUES( "
                                 ":CUENTA_LINEA_ID, :LINEA_ARTICULO_ID, :CUENTA_ID, 2 )"),
                  cuentaLineaId, QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId,
                  QStringLiteral("CUENTA_ID"), cuentaId);
}

bool CuentasLineas::ActualizarLinea(int cuentaLineaId, int lineaArticuloId, int cuentaId)
{
    return escribirRegla(
        m_tr,
        QStringLiteral("UPDATE QZRQ_CUENTAS_LINEAS SET LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID, "
                       "CUENTA_ID = :CUENTA_ID, TIPO = 2 WHERE CUENTA_LINEA_ID = "
                       ":CUENTA_LINEA_ID"),
        cuentaLineaId, QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId,
        QStringLiteral("CUENTA_ID"), cuentaId);
}

// Returns false when the rule was already gone, for example after another workstation deleted it.
bool CuentasLineas::Eliminar(int cuentaLineaId)
{
    Query q(m_tr, QStringLiteral(
                      "DELETE FROM QZRQ_CUENTAS_LINEAS WHERE CUENTA_LINEA_ID = :CUENTA_LINEA_ID"));
    q.bind(QStringLiteral("CUENTA_LINEA_ID"), cuentaLineaId).execute();
    return q.rowsAffected() > 0;
}

// On the first call, builds the statement into the member pointer; later calls only rebind it. The
// query is closed after reading so that the next call can execute it again. Only the existence of
// a row is reported, not its id.
bool CuentasLineas::existe(std::unique_ptr<Query> &q, const QString &sql,
                           const QList<QPair<QString, int>> &valores)
{
    if (!q)
        q = std::make_unique<Query>(m_tr, sql);
    for (const auto &[campo, valor] : valores)
        q->bind(campo, valor);
    q->execute();
    const bool hay = !q->eof();
    q->close();
    return hay;
}

bool CuentasLineas::ExisteDepartamento(int departamentoId)
{
    return existe(m_porDepartamento,
                  QStringLiteral("SELECT A.CUENTA_LINEA_ID FROM QZRQ_CUENTAS_LINEAS A WHERE "
                                 "A.DEPARTAMENTO_ID = :DEPTO_ID "),
                  {{QStringLiteral("DEPTO_ID"), departamentoId}});
}

bool CuentasLineas::ExisteLinea(int lineaArticuloId)
{
    return existe(m_porLinea,
                  QStringLiteral("SELECT A.CUENTA_LINEA_ID FROM QZRQ_CUENTAS_LINEAS A WHERE "
                                 "A.LINEA_ARTICULO_ID = :LINEA_ARTICULO_ID "),
                  {{QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId}});
}

// COALESCE maps a NULL department to 0, so passing departamentoId 0 finds the rules that have no
// department, as line rules do.
bool CuentasLineas::ExisteCombinacion(int cuentaId, int lineaArticuloId, int departamentoId)
{
    return existe(m_porCombinacion,
                  QStringLiteral("SELECT A.CUENTA_LINEA_ID FROM QZRQ_CUENTAS_LINEAS A WHERE "
                                 "A.CUENTA_ID = :CUENTA_ID AND A.LINEA_ARTICULO_ID = "
                                 ":LINEA_ARTICULO_ID AND COALESCE(A.DEPARTAMENTO_ID,0) = "
                                 ":DEPARTAMENTO_ID "),
                  {{QStringLiteral("CUENTA_ID"), cuentaId},
                   {QStringLiteral("LINEA_ARTICULO_ID"), lineaArticuloId},
                   {QStringLiteral("DEPARTAMENTO_ID"), departamentoId}});
}

// Inserts one imported rule with the caller's id. Each id of 0 is stored as NULL, and tipo is
// bound as text ("1" or "2"). Nothing is returned, so failures arrive only as exceptions.
void CuentasLineas::Importar(const ReglaCuenta &r)
{
    if (!m_importar) {
        m_importar = std::make_unique<Query>(
            m_tr, QStringLiteral("INSERT INTO QZRQ_CUENTAS_LINEAS (CUENTA_LINEA_ID, CUENTA_ID, "
                                 "LINEA_ARTICULO_ID, DEPARTAMENTO_ID, CENTRO_COSTO_ID, TIPO) "
                                 "VALUES (:CUENTA_LINEA_ID, :CUENTA_ID, :LINEA_ARTICULO_ID, "
                                 ":DEPARTAMENTO_ID, :CENTRO_COSTO_ID, :TIPO) "));
    }
    m_importar->bind(QStringLiteral("CUENTA_LINEA_ID"), r.cuentaLineaId)
        .bind(QStringLiteral("CUENTA_ID"), idONuloRegla(r.cuentaId))
        .bind(QStringLiteral("LINEA_ARTICULO_ID"), idONuloRegla(r.lineaArticuloId))
        .bind(QStringLiteral("DEPARTAMENTO_ID"), idONuloRegla(r.departamentoId))
        .bind(QStringLiteral("CENTRO_COSTO_ID"), idONuloRegla(r.centroCostoId))
        .bind(QStringLiteral("TIPO"), r.tipo)
        .execute();
}

// ---------------------------------------------------------------- keys of the workbook

BusquedaId::BusquedaId(Transaction &tr, const QString &sql)
    : m_query(tr, sql)
{}

BusquedaId::~BusquedaId() = default;

// The cache key is the bound values in order, without field names; each BusquedaId owns one fixed
// statement, so the fields never differ. Misses are cached as nullopt too. For example,
// CentroCosto("10", "2") stores the key ["10", "2"], and that pair is not asked of the server
// again in this run, even if it appears later.
std::optional<int> BusquedaId::Buscar(const QList<QPair<QString, QString>> &valores)
{
    QStringList llave;
    for (const auto &par : valores)
        llave << par.second;
    const auto visto = m_vistos.constFind(llave);
    if (visto != m_vistos.constEnd())
        return *visto;
    for (const auto &[campo, valor] : valores)
        m_query.bind(campo, valor);
    m_query.execute();
    std::optional<int> id;
    if (!m_query.eof())
        id = m_query.field(0).asInt();
    m_query.close();
    m_vistos.insert(llave, id);
    return id;
}

// Four lookups, each with its own prepared statement and its own cache, created together on the
// transaction.
struct ClavesReglas::Impl
{
    explicit Impl(Transaction &tr)
        : departamento(tr, QStringLiteral("SELECT A.DEPARTAMENTO_ID FROM QZRQ_DEPARTAMENTOS A "
                                          "WHERE A.CLAVE = :CLAVE "))
        , centro(tr, QStringLiteral("SELECT A.CENTRO_COSTO_ID FROM QZRQ_CENTROS_COSTOS A INNER "
                                    "JOIN QZRQ_FONDOS B ON ( A.FONDO_ID = B.FONDO_ID ) WHERE "
                                    "A.CLAVE_CENTRO = :CLAVE_CENTRO AND B.CLAVE_FONDO = "
                                    ":CLAVE_FONDO "))
        , linea(tr, QStringLiteral("SELECT A.ELEM_ID FROM CLAVES_CAT_SEC A WHERE A.CLAVE = "
                                   ":CLAVE AND A.NOMBRE_TABLA = 'LINEAS_ARTICULOS' "))
        , cuenta(tr, QStringLiteral("SELECT A.CUENTA_ID FROM CUENTAS_CO A WHERE A.CUENTA_PT = "
                                    ":CUENTA "))
    {}

    BusquedaId departamento;
    BusquedaId centro;
    BusquedaId linea;
    BusquedaId cuenta;
};

ClavesReglas::ClavesReglas(Transaction &tr)
    : m_impl(std::make_unique<Impl>(tr))
{}

ClavesReglas::~ClavesReglas() = default;

std::optional<int> ClavesReglas::Departamento(const QString &clave)
{
    return m_impl->departamento.Buscar({{QStringLiteral("CLAVE"), clave}});
}

// A centre key is only unique within its fund, so both keys must match.
std::optional<int> ClavesReglas::CentroCosto(const QString &claveCentro, const QString &claveFondo)
{
    return m_impl->centro.Buscar(
        {{QStringLiteral("CLAVE_CENTRO"), claveCentro}, {QStringLiteral("CLAVE_FONDO"), claveFondo}});
}

// The line key is resolved through CLAVES_CAT_SEC, restricted to LINEAS_ARTICULOS; the ELEM_ID
// found there is the article line's id.
std::optional<int> ClavesReglas::LineaArticulo(const QString &clave)
{
    return m_impl->linea.Buscar({{QStringLiteral("CLAVE"), clave}});
}

// Compares CUENTA_PT exactly as the server does; no trimming is done here.
std::optional<int> ClavesReglas::Cuenta(const QString &cuenta)
{
    return m_impl->cuenta.Buscar({{QStringLiteral("CUENTA"), cuenta}});
}

} // namespace rq::presupuesto::cuentaslineas
