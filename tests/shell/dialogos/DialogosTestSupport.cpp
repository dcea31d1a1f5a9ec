/*
 * Helpers shared by the dialog tests: run one committed statement, count rows, name the tables the
 * module initialisation empties or keeps, and seed rows into all of them. ejecutar opens a
 * transaction per call and commits it, so every seeded row is visible at once to other connections
 * and transactions. contarTodo counts every listed table with read-committed, read-only reads, so
 * comparing two of its maps shows whether any committed row was added or removed in between.
 */
#include "tests/shell/dialogos/DialogosTestSupport.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::test {

// Parameters are bound by name in the order given. The commit right after the single statement
// lets other connections and later transactions see the change, which the lock and visibility
// tests depend on.
void ejecutar(Database &database, const QString &sql, const QList<QPair<QString, Value>> &params)
{
    Transaction tr(database);
    Query q(tr, sql);
    for (const auto &p : params)
        q.bind(p.first, p.second);
    q.execute();
    tr.commit();
}

int contar(Database &database, const QString &tabla)
{
    // Read-committed and read-only, so the count includes only committed rows, as another
    // workstation would see them.
    Transaction tr(database, Transaction::Mode::ReadCommittedReadOnly);
    // Table names come from the fixed lists of this file, never from input.
    Query q(tr, QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabla);
    q.execute();
    return q.field("N").asInt();
}

// The initialisation test expects "DELETE FROM" followed by each name in exactly this order, so
// reordering this list changes that expectation. The detail, lot and link tables come before
// QZRQ_DOCTOS_RQ.
QStringList tablasDocumentos()
{
    return {"QZRQ_DP_REQ",
            "QZRQ_DOCTOS_RQ_LIGAS_DET",
            "QZRQ_DOCTOS_RQ_LIGAS",
            "QZRQ_DOCTOS_REQ_LIGAS",
            "QZRQ_DOCTOS_RQ_DET_LOTES",
            "QZRQ_DOCTOS_RQ_DET",
            "QZRQ_DOCTOS_RQ",
            "QZRQ_DOCTOS_COT_LIGAS_DET",
            "QZRQ_DOCTOS_COT_LIGAS",
            "QZRQ_DP_COT"};
}

// Every count in these tables must be the same before and after an initialisation.
QStringList tablasConservadas()
{
    return {"QZRQ_DEPARTAMENTOS", "QZRQ_REQUISITANTES", "QZRQ_PRIORIDADES", "QZRQ_PREFER_MOD",
            "QZRQ_DERECHOS_USUARIOS"};
}

// Keyed by table name. Two results can therefore be compared with ==, and one table's count is
// read with at().
std::map<QString, int> contarTodo(Database &database)
{
    std::map<QString, int> out;
    for (const QString &t : tablasDocumentos() + tablasConservadas())
        out[t] = contar(database, t);
    return out;
}

void sembrarDocumentos(Database &database)
{
    const char *statements[] = {
        "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (9001, 'Compras')",
        "INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (9002, 'Almacén')",
        "INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, DEPARTAMENTO_ID) "
        "VALUES (9101, 'Ana', 'ANA', 9001)",
        "INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (9201, 'Alta')",
        "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, 'RUTA', '/rep')",
        "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (2, '110')",
        "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
        "DEPARTAMENTO_ID, REQUISITANTE_ID) VALUES (101, 'R00000001', '2024-03-01', 'R', 'N', 9001, 9101)",
        "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
        "DEPARTAMENTO_ID, REQUISITANTE_ID) VALUES (102, 'C00000001', '2024-03-02', 'C', 'N', 9001, 9101)",
        "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, POSICION) "
        "VALUES (1011, 101, 2, 1)",
        "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, POSICION) "
        "VALUES (1021, 102, 2, 1)",
        "INSERT INTO QZRQ_DOCTOS_RQ_DET_LOTES (DOCTO_RQ_DET_LOTE_ID, DOCTO_RQ_DET_ID, UNIDADES, "
        "CLAVE_LOTE) VALUES (1, 1021, 2, 'L-1')",
        "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) "
        "VALUES (1, 101, 102)",
        "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS_DET (DOCTO_RQ_LIGA_ID, DOCTO_RQ_DET_FTE_ID, "
        "DOCTO_RQ_DET_DEST_ID) VALUES (1, 1011, 1021)",
        "INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_OCM_DEST) "
        "VALUES (1, 'R00000001', 'O00000001')",
        "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
        "VALUES (1, 'C00000001', 'O00000001')",
        "INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT, "
        "POSICION_COT_FTE, POSICION_OCM_DEST) VALUES (1, 'O00000001', 'C00000001', 1, 1)",
        "INSERT INTO QZRQ_DP_REQ (DP_REQ_ID, DOCTO_ID, NOMBRE, VALOR) VALUES (1, 101, 'Proyecto', 'A')",
        "INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR) VALUES (1, 102, 'Proyecto', 'B')",
    };
    // Statements run in array order, so departments and the requester exist before the documents
    // that refer to them.
    for (const char *sql : statements)
        ejecutar(database, QString::fromUtf8(sql));
}

} // namespace rq::test
