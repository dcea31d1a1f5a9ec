/*
 * Reads and writes QZRQ_PERIODOS rows: one per year, account, cost centre and fund, each with
 * twelve month amounts, all through queries on the transaction a Periodos is built on. Every
 * statement takes its month columns from kColumnasMes. columnasMes joins them into comma lists,
 * optionally wrapped in a prefix and suffix, so the SQL column order matches the index order of
 * FilaMatriz::meses. Insertar and ActualizarMeses build their statement on first use and keep it
 * for later rows of the same object. Bloquear and ActualizarMes serve a single-cell edit: lock and
 * re-read the row, then write one month.
 */
#include "budget/matriz/TablaPeriodos.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::presupuesto::matriz {

const std::array<const char *, kMeses> kColumnasMes = {
    "ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
    "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

namespace {

// With no arguments this gives the bare list "ENERO, FEBRERO, ..., DICIEMBRE". With prefix ":" it
// gives ":ENERO, :FEBRERO, ...", the bind names. The order is kColumnasMes's order, so a column
// list and its bind list line up position by position.
QString columnasMes(const QString &prefijo = {}, const QString &sufijo = {})
{
    QStringList c;
    for (const char *m : kColumnasMes)
        c << prefijo + QString::fromLatin1(m) + sufijo;
    return c.join(QStringLiteral(", "));
}

} // namespace

// Adds the twelve months onto a default-constructed Decimal; the grid's Total column and its
// footer sum come from here.
Decimal FilaMatriz::total() const
{
    Decimal t;
    for (const Decimal &m : meses)
        t += m;
    return t;
}

Periodos::Periodos(Transaction &tr)
    : m_tr(tr)
{}

Periodos::~Periodos() = default;

// COUNT over no rows gives 0, so a year with no rows yet reads as 0 rather than failing.
int Periodos::Contar(int anio)
{
    Query q(m_tr, QStringLiteral(
                      "SELECT COUNT(A.PERIODO_ID) REGISTROS FROM QZRQ_PERIODOS A WHERE A.ANO = :ANO"));
    return q.bind("ANO", anio).execute().field(0).asInt();
}

std::vector<FilaMatriz> Periodos::DelAnio(int anio)
{
    // The %1 becomes "COALESCE(A.ENERO, 0) + ... + COALESCE(A.DICIEMBRE, 0)". columnasMes joins
    // its items with ", ", and replacing ", COALESCE" turns only those separators into " + ",
    // leaving each ", 0)" intact. A null month therefore counts as zero. The inner joins drop any
    // row whose account pairing, account, cost centre or fund has no match.
    Query q(m_tr,
            QStringLiteral(
                "SELECT A.*, B.CUENTA_PT CUENTA, D.NOMBRE CENTRO_COSTO, E.NOMBRE FONDO, "
                "D.CLAVE_CENTRO, E.CLAVE_FONDO, B.NOMBRE NOMBRE_CUENTA, (%1) TOTAL_CTA "
                "FROM QZRQ_PERIODOS A "
                "INNER JOIN QZRQ_CUENTAS_CO_AFEC C ON (A.CUENTA_ID = C.CUENTA_ID AND "
                "A.CENTRO_COSTO_ID = C.CENTRO_COSTO_ID) "
                "INNER JOIN CUENTAS_CO B ON (A.CUENTA_ID = B.CUENTA_ID) "
                "INNER JOIN QZRQ_CENTROS_COSTOS D ON (A.CENTRO_COSTO_ID = D.CENTRO_COSTO_ID) "
                "INNER JOIN QZRQ_FONDOS E ON (D.FONDO_ID = E.FONDO_ID) "
                "WHERE A.ANO = :ANO ORDER BY E.NOMBRE, D.NOMBRE, B.CUENTA_JT")
                .arg(columnasMes(QStringLiteral("COALESCE(A."), QStringLiteral(", 0)"))
                         .replace(QStringLiteral(", COALESCE"), QStringLiteral(" + COALESCE"))));
    q.bind("ANO", anio).execute();
    std::vector<FilaMatriz> filas;
    for (; !q.eof(); q.next()) {
        FilaMatriz f;
        f.periodoId = q.field("PERIODO_ID").asInt();
        f.anio = q.field("ANO").asInt();
        f.cuentaId = q.field("CUENTA_ID").asInt();
        f.centroCostoId = q.field("CENTRO_COSTO_ID").asInt();
        f.fondoId = q.field("FONDO_ID").asInt();
        // Months are read by column name in kColumnasMes order, so meses[0] is ENERO and meses[11]
        // is DICIEMBRE.
        for (int m = 0; m < kMeses; ++m)
            f.meses[m] = q.field(QString::fromLatin1(kColumnasMes[m])).asDecimal();
        f.cuenta = q.field("CUENTA").asString();
        f.nombreCuenta = q.field("NOMBRE_CUENTA").asString();
        f.centroCosto = q.field("CENTRO_COSTO").asString();
        f.fondo = q.field("FONDO").asString();
        f.claveCentro = q.field("CLAVE_CENTRO").asString();
        f.claveFondo = q.field("CLAVE_FONDO").asString();
        filas.push_back(std::move(f));
    }
    return filas;
}

// If two rows share the same (account, cost centre, fund), emplace keeps the first one inserted.
// Because of ORDER BY PERIODO_ID, that is the lowest id.
std::map<LlaveMatriz, int> Periodos::IdsDelAnio(int anio)
{
    Query q(m_tr, QStringLiteral("SELECT PERIODO_ID, CUENTA_ID, CENTRO_COSTO_ID, FONDO_ID FROM "
                                 "QZRQ_PERIODOS WHERE ANO = :ANO ORDER BY PERIODO_ID"));
    std::map<LlaveMatriz, int> ids;
    for (q.bind("ANO", anio).execute(); !q.eof(); q.next())
        ids.emplace(LlaveMatriz{q.field(1).asInt(), q.field(2).asInt(), q.field(3).asInt()},
                    q.field(0).asInt());
    return ids;
}

void Periodos::Insertar(int periodoId, int anio, const LlaveMatriz &llave,
                        const std::array<Decimal, kMeses> &meses)
{
    // Built once per Periodos object and rebound for each row. The column list and the
    // ":"-prefixed value list both come from kColumnasMes, so each month value lands in its own
    // column.
    if (!m_insertar) {
        m_insertar = std::make_unique<Query>(
            m_tr, QStringLiteral("INSERT INTO QZRQ_PERIODOS (PERIODO_ID, ANO, CUENTA_ID, "
                                 "CENTRO_COSTO_ID, FONDO_ID, %1, USUARIO_CREADOR, "
                                 "FECHA_HORA_CREACION, USUARIO_ULT_MODIF, FECHA_HORA_ULT_MODIF) "
                                 "VALUES (:PERIODO_ID, :ANO, :CUENTA_ID, :CENTRO_COSTO_ID, "
                                 ":FONDO_ID, %2, CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, "
                                 "CURRENT_TIMESTAMP)")
                      .arg(columnasMes(), columnasMes(QStringLiteral(":"))));
    }
    m_insertar->bind("PERIODO_ID", periodoId)
        .bind("ANO", anio)
        .bind("CUENTA_ID", std::get<0>(llave))
        .bind("CENTRO_COSTO_ID", std::get<1>(llave))
        .bind("FONDO_ID", std::get<2>(llave));
    for (int m = 0; m < kMeses; ++m)
        m_insertar->bind(QString::fromLatin1(kColumnasMes[m]), meses[m]);
    m_insertar->execute();
}

void Periodos::ActualizarMeses(int periodoId, const std::array<Decimal, kMeses> &meses)
{
    // Builds "ENERO = :ENERO, ..., DICIEMBRE = :DICIEMBRE" once and reuses it. Unlike
    // ActualizarMes, this also stamps FECHA_HORA_ULT_MODIF with the server's time.
    if (!m_actualizar) {
        QStringList sets;
        for (const char *m : kColumnasMes)
            sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(m));
        m_actualizar = std::make_unique<Query>(
            m_tr, QStringLiteral("UPDATE QZRQ_PERIODOS SET %1, FECHA_HORA_ULT_MODIF = "
                                 "CURRENT_TIMESTAMP WHERE PERIODO_ID = :PERIODO_ID")
                      .arg(sets.join(QStringLiteral(", "))));
    }
    for (int m = 0; m < kMeses; ++m)
        m_actualizar->bind(QString::fromLatin1(kColumnasMes[m]), meses[m]);
    m_actualizar->bind("PERIODO_ID", periodoId).execute();
}

// WITH LOCK locks the fetched row within m_tr. The select list is exactly kColumnasMes in order,
// so field(m) is month m. An id with no row returns nullopt.
std::optional<std::array<Decimal, kMeses>> Periodos::Bloquear(int periodoId)
{
    Query q(m_tr, QStringLiteral("SELECT %1 FROM QZRQ_PERIODOS WHERE PERIODO_ID = :PERIODO_ID "
                                 "WITH LOCK")
                      .arg(columnasMes()));
    q.bind("PERIODO_ID", periodoId).execute();
    if (q.eof())
        return std::nullopt;
    std::array<Decimal, kMeses> meses{};
    for (int m = 0; m < kMeses; ++m)
        meses[m] = q.field(m).asDecimal();
    return meses;
}

void Periodos::ActualizarMes(int periodoId, int mes, const Decimal &importe)
{
    // The column comes from our own list, never from input.
    const QString columna = QString::fromLatin1(kColumnasMes.at(static_cast<size_t>(mes)));
    // Only the one month column is set and the modification time is not touched. kColumnasMes.at
    // throws std::out_of_range for a month outside 0..11 before any SQL is built.
    Query q(m_tr, QStringLiteral("UPDATE QZRQ_PERIODOS SET %1 = :IMPORTE WHERE PERIODO_ID = "
                                 ":PERIODO_ID")
                      .arg(columna));
    q.bind("IMPORTE", importe).bind("PERIODO_ID", periodoId).execute();
}

} // namespace rq::presupuesto::matriz
