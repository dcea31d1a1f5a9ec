/*
 * Fills a company database with a large generated set of catalogs and documents, all inside one
 * transaction on the server. generarDocumentos first reserves blocks of consecutive identifiers
 * from the ID_CATALOGOS and ID_DOCTOS generators with reservar. It hands the catalog bases to
 * insertarCatalogos, then runs INSERT ... SELECT statements for each document kind, for that
 * kind's lines and for the links. Each statement reads its rows from the derived number table that
 * numeros builds. Every reference in the generated rows is a reserved base plus a remainder, so
 * the catalog counts and the remainders written in the SQL must agree. cotizacionesGeneradas later
 * counts the generated requests by their folio prefix.
 */
#include "hostdb/DocumentosGenerados.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace rq::hostdb {
namespace {

// The SQL below repeats 20, 200, 500 and 50 as MOD divisors for departments, requesters, suppliers
// and creating users; changing one of these counts without its literal would point rows at
// identifiers outside the reserved blocks.
constexpr int kDepartamentos = 20;
constexpr int kRequisitantes = 200;
constexpr int kProveedores = 500;
constexpr int kUsuarios = 50;

// A derived table N of the numbers 1 .. 10^digitos, one column I, made by crossing tables of
// the ten digits: the statements below insert one row per number without a loop.
QString numeros(int hasta)
{
    // digitos is the smallest count with 10^digitos >= hasta: for 25000 the loop passes 10, 100,
    // 1000 and 10000 and stops at 100000, giving 5 digits and the numbers 1 .. 100000; any hasta
    // up to 10, including 0 or 9, gives one digit and 1 .. 10.
    int digitos = 1;
    for (int tope = 10; tope < hasta; tope *= 10)
        ++digitos;
    const QString digito = QStringLiteral(
        "(SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL "
        "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL "
        "SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL "
        "SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL "
        "SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE)");
    // The leading 1 makes the range start at 1; each joined table D<d> adds its digit times 10^d,
    // so digit 3 in D0 and digit 2 in D1 give 1 + 3 + 20 = 24.
    QString suma = QStringLiteral("1");
    QString tablas;
    int peso = 1;
    for (int d = 0; d < digitos; ++d) {
        suma += QStringLiteral(" + %1 * D%2.X").arg(peso).arg(d);
        tablas += (d ? QStringLiteral(" CROSS JOIN ") : QString()) + digito +
                  QStringLiteral(" D%1").arg(d);
        peso *= 10;
    }
    // The table always holds a full power of ten, so every caller trims it with a WHERE on N.I <=
    // the wanted count.
    return QStringLiteral("(SELECT %1 AS I FROM %2) N").arg(suma, tablas);
}

// Reserves `cantidad` consecutive values of a generator; the first is the result plus one.
qint64 reservar(Transaction &transaction, const QString &generador, int cantidad)
{
    // GEN_ID adds N to the generator and returns the new value, and subtracting N gives the value
    // before: with the generator at 100 and N = 20 the result is 100 and identifiers 101 .. 120
    // belong to this caller. N = 0 reserves nothing and returns the current value.
    Query q(transaction,
            QStringLiteral("SELECT GEN_ID(%1, CAST(:N AS INTEGER)) - CAST(:N AS INTEGER) AS BASE "
                           "FROM RDB$DATABASE")
                .arg(generador));
    q.bind(QStringLiteral("N"), cantidad).execute();
    return q.field(0).asInt64();
}

void insertarCatalogos(Transaction &tr, qint64 baseDep, qint64 baseRqt, qint64 basePrv,
                       qint64 basePri, qint64 baseCla)
{
    // The two currencies use fixed identifiers and UPDATE OR INSERT, so they exist whether or not
    // the company already had them; generated suppliers and requests refer to 1 and 2.
    tr.execute(QStringLiteral(
        "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE) VALUES (1, 'Moneda nacional') "
        "MATCHING (MONEDA_ID)"));
    tr.execute(QStringLiteral(
        "UPDATE OR INSERT INTO MONEDAS (MONEDA_ID, NOMBRE) VALUES (2, 'Dólar americano') "
        "MATCHING (MONEDA_ID)"));
    Query dep(tr, QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, CLAVE) "
                                 "VALUES (:ID, :NOMBRE, :CLAVE)"));
    // Identifiers run from baseDep + 1 to baseDep + 20, exactly the block reserved for
    // departments.
    for (int k = 1; k <= kDepartamentos; ++k) {
        dep.bind(QStringLiteral("ID"), baseDep + k)
            .bind(QStringLiteral("NOMBRE"),
                  QStringLiteral("Departamento generado %1").arg(k, 2, 10, QLatin1Char('0')))
            .bind(QStringLiteral("CLAVE"), QStringLiteral("DG%1").arg(k))
            .execute();
    }
    Query rqt(tr,
              QStringLiteral("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
                             "DEPARTAMENTO_ID) VALUES (:ID, :NOMBRE, :USUARIO, :DEP)"));
    // Requester k gets user k % 50 + 1 and department k % 20 + 1: requester 1 gets USUARIO_02 and
    // department 2, requester 50 gets USUARIO_01 and department 11.
    for (int k = 1; k <= kRequisitantes; ++k) {
        rqt.bind(QStringLiteral("ID"), baseRqt + k)
            .bind(QStringLiteral("NOMBRE"),
                  QStringLiteral("Requisitante generado %1").arg(k, 3, 10, QLatin1Char('0')))
            .bind(QStringLiteral("USUARIO"),
                  QStringLiteral("USUARIO_%1").arg(k % kUsuarios + 1, 2, 10, QLatin1Char('0')))
            .bind(QStringLiteral("DEP"), baseDep + k % kDepartamentos + 1)
            .execute();
    }
    Query prv(tr, QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) "
                                 "VALUES (:ID, :NOMBRE, :MONEDA)"));
    // Suppliers alternate currencies: odd k gets 2, even k gets 1.
    for (int k = 1; k <= kProveedores; ++k) {
        prv.bind(QStringLiteral("ID"), basePrv + k)
            .bind(QStringLiteral("NOMBRE"),
                  QStringLiteral("Proveedor generado %1").arg(k, 3, 10, QLatin1Char('0')))
            .bind(QStringLiteral("MONEDA"), k % 2 + 1)
            .execute();
    }
    Query pri(
        tr, QStringLiteral("INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (:ID, :N)"));
    const QStringList prioridades{QStringLiteral("Alta"), QStringLiteral("Media"),
                                  QStringLiteral("Baja")};
    for (int k = 0; k < prioridades.size(); ++k)
        pri.bind(QStringLiteral("ID"), basePri + k + 1)
            .bind(QStringLiteral("N"), prioridades[k])
            .execute();
    Query cla(tr, QStringLiteral(
                      "INSERT INTO QZRQ_CLASIF1_ENC (CLASIF1_ENC_ID, NOMBRE) VALUES (:ID, :N)"));
    for (int k = 1; k <= 5; ++k) {
        cla.bind(QStringLiteral("ID"), baseCla + k)
            .bind(QStringLiteral("N"), QStringLiteral("Clasificación generada %1").arg(k))
            .execute();
    }
}

} // namespace

void generarDocumentos(Database &database, const DocumentosGenerados &opciones)
{
    // At least one requisition is always made, because the link query takes MOD by the requisition
    // count. Requests may be zero. Lines per document are kept to 0 .. 9, inside the ten-row line
    // table.
    const int nReq = qMax(1, opciones.requisiciones);
    const int nCot = qMax(0, opciones.cotizaciones);
    const int nLin = qBound(0, opciones.lineasPorDocumento, 9);

    // Every insert below goes through tr, and guard.commit() at the end is its only commit,
    // reached only when nothing before it throws.
    Transaction tr(database);
    TransactionGuard guard(tr);
    // The five catalog blocks are reserved one after another from ID_CATALOGOS, and all must exist
    // before insertarCatalogos writes into them.
    const qint64 baseDep = reservar(tr, QStringLiteral("ID_CATALOGOS"), kDepartamentos);
    const qint64 baseRqt = reservar(tr, QStringLiteral("ID_CATALOGOS"), kRequisitantes);
    const qint64 basePrv = reservar(tr, QStringLiteral("ID_CATALOGOS"), kProveedores);
    const qint64 basePri = reservar(tr, QStringLiteral("ID_CATALOGOS"), 3);
    const qint64 baseCla = reservar(tr, QStringLiteral("ID_CATALOGOS"), 5);
    insertarCatalogos(tr, baseDep, baseRqt, basePrv, basePri, baseCla);
    // Requisitions and requests take two consecutive blocks of ID_DOCTOS. Line identifiers later
    // draw from the same generator one row at a time, so they land past both blocks.
    const qint64 baseReq = reservar(tr, QStringLiteral("ID_DOCTOS"), nReq);
    const qint64 baseCot = reservar(tr, QStringLiteral("ID_DOCTOS"), nCot);

    // Both kinds of document: dates over four years, statuses in turn (one in ten cancelled,
    // one in ten closed), 50 creating users, requesters, suppliers, priorities in turn.
    const QString documentos = QStringLiteral(
        "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
        "REQUISITANTE_ID, DEPARTAMENTO_ID, PROVEEDOR_ID, MONEDA_ID, DESCRIPCION, USUARIO_CREADOR, "
        "PRIORIDAD_ID, CLASIF1_ENC_ID, NIVEL_AUT1, NIVEL_AUT2, NIVEL_AUT_COT, NIVEL_AUT_COT2) "
        "SELECT CAST(:BASE AS BIGINT) + N.I, CAST(:PREFIJO AS VARCHAR(1)) || LPAD(N.I, 8, '0'), "
        "DATEADD(MOD(N.I * CAST(:PASO AS INTEGER), 1461) DAY TO DATE '2021-01-01'), CAST(:TIPO AS "
        "CHAR(1)), "
        "CASE MOD(N.I, 10) WHEN 0 THEN 'C' WHEN 1 THEN 'A' ELSE 'N' END, "
        "CAST(:BASE_RQT AS BIGINT) + MOD(N.I, 200) + 1, CAST(:BASE_DEP AS BIGINT) + MOD(N.I, 20) + "
        "1, "
        "IIF(CAST(:TIPO AS CHAR(1)) = 'C', CAST(:BASE_PRV AS BIGINT) + MOD(N.I, 500) + 1, NULL), "
        "IIF(CAST(:TIPO AS CHAR(1)) = 'C', MOD(N.I, 2) + 1, NULL), "
        "'Documento generado número ' || N.I, 'USUARIO_' || LPAD(MOD(N.I, 50) + 1, 2, '0'), "
        "CAST(:BASE_PRI AS BIGINT) + MOD(N.I, 3) + 1, CAST(:BASE_CLA AS BIGINT) + MOD(N.I, 5) + 1, "
        "IIF(MOD(N.I, 2) = 0, 'S', 'N'), IIF(MOD(N.I, 4) = 0, 'S', 'N'), "
        "IIF(MOD(N.I, 3) = 0, 'S', 'N'), IIF(MOD(N.I, 6) = 0, 'S', 'N') "
        "FROM %1 WHERE N.I <= CAST(:CANTIDAD AS INTEGER)");
    // prefijo refers to the header's prefix constants, which outlive the loop.
    struct Tipo
    {
        const char *tipo;
        const QString &prefijo;
        qint64 base;
        int cantidad;
        int paso;
    };
    // Both kinds fill the same statement. Requisitions get folio prefix "G" and a 7-day step;
    // requests get "H" and an 11-day step. The day offset is MOD(N.I * paso, 1461) from the fixed
    // start date, so request 200 lands on day 2200 - 1461 = 739.
    const Tipo tipos[] = {{"R", kPrefijoRequisicionGenerada, baseReq, nReq, 7},
                          {"C", kPrefijoCotizacionGenerada, baseCot, nCot, 11}};
    for (const Tipo &t : tipos) {
        // Only requests can have a count of zero here; skipping them also skips their line insert.
        if (t.cantidad == 0)
            continue;
        // The status comes from MOD(N.I, 10): 0 gives 'C', 1 gives 'A' and the rest give 'N'.
        // Supplier and currency are filled only for requests and left NULL on requisitions.
        Query q(tr, documentos.arg(numeros(t.cantidad)));
        q.bind(QStringLiteral("BASE"), t.base)
            .bind(QStringLiteral("PREFIJO"), t.prefijo)
            .bind(QStringLiteral("PASO"), t.paso)
            .bind(QStringLiteral("TIPO"), QString::fromLatin1(t.tipo))
            .bind(QStringLiteral("BASE_RQT"), baseRqt)
            .bind(QStringLiteral("BASE_DEP"), baseDep)
            .bind(QStringLiteral("BASE_PRV"), basePrv)
            .bind(QStringLiteral("BASE_PRI"), basePri)
            .bind(QStringLiteral("BASE_CLA"), baseCla)
            .bind(QStringLiteral("CANTIDAD"), t.cantidad)
            .execute();

        // Lines with amounts (requisition lines carry none).
        Query lineas(
            tr,
            QStringLiteral(
                "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, POSICION, "
                "PRECIO_UNITARIO, PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, DESCRIPCION_ARTICULO) "
                "SELECT GEN_ID(ID_DOCTOS, 1), CAST(:BASE AS BIGINT) + N.I, L.I + 1, L.I, "
                "IIF(CAST(:TIPO AS CHAR(1)) = 'C', 10 * L.I + MOD(N.I, 97), 0), "
                "IIF(CAST(:TIPO AS CHAR(1)) = 'C', (L.I + 1) * (10 * L.I + MOD(N.I, 97)), 0), "
                "IIF(CAST(:TIPO AS CHAR(1)) = 'C', (L.I + 1) * (10 * L.I + MOD(N.I, 97)) * 0.16, "
                "0), "
                "'Artículo ' || L.I "
                "FROM %1 CROSS JOIN %2 WHERE N.I <= CAST(:CANTIDAD AS INTEGER) AND L.I <= "
                "CAST(:LINEAS AS INTEGER)")
                .arg(numeros(t.cantidad),
                     numeros(9).replace(QStringLiteral(") N"), QStringLiteral(") L"))));
        lineas.bind(QStringLiteral("BASE"), t.base)
            .bind(QStringLiteral("TIPO"), QString::fromLatin1(t.tipo))
            .bind(QStringLiteral("CANTIDAD"), t.cantidad)
            .bind(QStringLiteral("LINEAS"), nLin)
            .execute();
    }

    // Request N.I links to requisition MOD(N.I, nReq) + 1 of the block: with 25000 requisitions,
    // request 1 comes from requisition 2 and request 25000 from requisition 1.
    if (nCot > 0) {
        // Every request comes from a requisition; one in three became a purchase order.
        Query ligas(tr,
                    QStringLiteral(
                        "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
                        "DOCTO_RQ_DEST_ID) "
                        "SELECT GEN_ID(ID_LIGAS_DOCTOS, 1), CAST(:BASE_REQ AS BIGINT) + MOD(N.I, "
                        "CAST(:N_REQ AS INTEGER)) + 1, CAST(:BASE_COT AS BIGINT) + N.I "
                        "FROM %1 WHERE N.I <= CAST(:CANTIDAD AS INTEGER)")
                        .arg(numeros(nCot)));
        ligas.bind(QStringLiteral("BASE_REQ"), baseReq)
            .bind(QStringLiteral("N_REQ"), nReq)
            .bind(QStringLiteral("BASE_COT"), baseCot)
            .bind(QStringLiteral("CANTIDAD"), nCot)
            .execute();
        // Order links are matched by folio, not by identifier. The request folio is rebuilt with
        // the same prefix and LPAD as in the document insert, and the order folio is 'O' with the
        // same eight digits, for each request whose number is a multiple of three.
        Query ordenes(tr, QStringLiteral(
                              "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, "
                              "FOLIO_COT_FTE, FOLIO_OCM_DEST) "
                              "SELECT -1, CAST(:PREFIJO AS VARCHAR(1)) || LPAD(N.I, 8, '0'), 'O' "
                              "|| LPAD(N.I, 8, '0') "
                              "FROM %1 WHERE N.I <= CAST(:CANTIDAD AS INTEGER) AND MOD(N.I, 3) = 0")
                              .arg(numeros(nCot)));
        ordenes.bind(QStringLiteral("PREFIJO"), kPrefijoCotizacionGenerada)
            .bind(QStringLiteral("CANTIDAD"), nCot)
            .execute();
    }
    guard.commit();
}

// The count runs in a read-only, read-committed transaction of its own; a company without
// generated requests gives 0.
int cotizacionesGeneradas(Database &database)
{
    Transaction transaction(database, Transaction::Mode::ReadCommittedReadOnly);
    Query contar(transaction, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO "
                                             "= 'C' AND FOLIO STARTING WITH :P"));
    contar.bind(QStringLiteral("P"), kPrefijoCotizacionGenerada).execute();
    return contar.field(0).asInt();
}

} // namespace rq::hostdb
