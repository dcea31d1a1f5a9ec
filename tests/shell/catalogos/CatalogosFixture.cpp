/*
 * Test fixture whose SetUp attaches the module state to the company database as user COMPRADOR (id
 * 1) and makes it the program's instance, which TearDown clears before the base teardown. exec and
 * scalar each open their own transaction on the module's database: exec commits, and scalar reads
 * the first field of the first row. The seeding helpers write through these, so each row is
 * committed before a window under test reads it. comoOficialDePresupuesto reattaches any module as
 * user 4 under the budget role.
 */
#include "tests/shell/catalogos/CatalogosFixture.h"

#include "tests/support/UsuarioRol.h"

namespace rq::test {

namespace {

// Binds each name/value pair in list order; an empty list binds nothing.
void bindAll(Query &q, const Parametros &params)
{
    for (const auto &p : params)
        q.bind(p.first, p.second);
}

} // namespace

void CatalogosTest::SetUp()
{
    ModuleDatabaseTest::SetUp();
    modulo.IBDatabase1.attach(adminParams(companyPath()));
    modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    Modulo::setInstance(&modulo);
}

void CatalogosTest::TearDown()
{
    // Cleared before the member `modulo` is destroyed, so the instance pointer never outlives it.
    Modulo::setInstance(nullptr);
    ModuleDatabaseTest::TearDown();
}

void CatalogosTest::exec(const QString &sql, const Parametros &params)
{
    Transaction tr(modulo.IBDatabase1);
    Query q(tr, sql);
    bindAll(q, params);
    q.execute();
    tr.commit();
}

Value CatalogosTest::scalar(const QString &sql, const Parametros &params)
{
    Transaction tr(modulo.IBDatabase1);
    Query q(tr, sql);
    bindAll(q, params);
    q.execute();
    // No commit: this transaction only reads.
    return q.field(0);
}

void CatalogosTest::otorgar(const QStringList &claves, int usuarioId)
{
    for (const QString &clave : claves) {
        exec(QStringLiteral(
                 "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (:U, :C)"),
             {{QStringLiteral("U"), usuarioId}, {QStringLiteral("C"), clave}});
    }
}

ConnectParams CatalogosTest::comoOficialDePresupuesto(Modulo &m,
                                                      std::optional<ConnectParams> params)
{
    // Only the first call grants keys 141 to 144 to user 4 and creates the role's connect params;
    // a later call reuses the params it is given and grants nothing.
    if (!params) {
        otorgar({QStringLiteral("141"), QStringLiteral("142"), QStringLiteral("143"),
                 QStringLiteral("144")},
                4);
        params = comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                   QStringLiteral("PRESUPUESTO"));
    }
    // Detaches only a connected database, so an unattached module can also be passed.
    if (m.IBDatabase1.connected())
        m.IBDatabase1.detach();
    m.IBDatabase1.attach(*params);
    m.setUsuario(4, QStringLiteral("PRESUPUESTO"));
    return *params;
}

void CatalogosTest::setPreferencia(const QString &nombre, const QString &valor)
{
    // Delete then insert keeps one row per preference name, each step in its own committed
    // transaction.
    exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"),
         {{QStringLiteral("N"), nombre}});
    exec(QStringLiteral(
             "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"),
         {{QStringLiteral("N"), nombre}, {QStringLiteral("V"), valor}});
    // The module state reads preferences in its own transaction: let it see the new value.
    if (modulo.trTrans.active())
        modulo.trTrans.commit();
}

int CatalogosTest::departamento(const QString &nombre, const QString &serieReq,
                                const QString &serieCot)
{
    Transaction tr(modulo.IBDatabase1);
    Query q(tr,
            QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, SERIE_REQ, "
                           "SERIE_COT, CONSEC_REQ, CONSEC_COT) VALUES (-1, :N, :SR, :SC, 1, 1) "
                           "RETURNING DEPARTAMENTO_ID"));
    // An empty series is bound as NULL, not as an empty string.
    q.bind(QStringLiteral("N"), nombre)
        .bind(QStringLiteral("SR"), serieReq.isEmpty() ? Value() : Value(serieReq))
        .bind(QStringLiteral("SC"), serieCot.isEmpty() ? Value() : Value(serieCot))
        .execute();
    const int id = q.field(0).asInt();
    tr.commit();
    return id;
}

int CatalogosTest::requisitante(const QString &nombre, const QString &usuario, int departamentoId)
{
    Transaction tr(modulo.IBDatabase1);
    Query q(tr,
            QStringLiteral("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
                           "DEPARTAMENTO_ID) VALUES (-1, :N, :U, :D) RETURNING REQUISITANTE_ID"));
    q.bind(QStringLiteral("N"), nombre)
        .bind(QStringLiteral("U"), usuario)
        .bind(QStringLiteral("D"), departamentoId)
        .execute();
    const int id = q.field(0).asInt();
    tr.commit();
    return id;
}

int CatalogosTest::documento(const Parametros &columnas)
{
    // Takes the id from generator ID_DOCTOS in a separate transaction before the insert.
    const int id = scalar(QStringLiteral("SELECT GEN_ID(ID_DOCTOS, 1) FROM RDB$DATABASE")).asInt();
    QString nombres = QStringLiteral("DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS");
    QString valores = QStringLiteral(":ID, :FOLIO, CURRENT_DATE, 'R', 'N'");
    // Each given column is added as both a column name and a parameter of the same name, e.g. "X"
    // adds ", X" and ", :X". Because these five columns are always set, the list must not name
    // them again.
    for (const auto &c : columnas) {
        nombres += QStringLiteral(", ") + c.first;
        valores += QStringLiteral(", :") + c.first;
    }
    Parametros params = columnas;
    // FOLIO is "R" plus the id modulo 100000000, e.g. id 123456789 gives "R23456789".
    params << qMakePair(QStringLiteral("ID"), Value(id))
           << qMakePair(QStringLiteral("FOLIO"), Value(QStringLiteral("R%1").arg(id % 100000000)));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ (%1) VALUES (%2)").arg(nombres, valores),
         params);
    return id;
}

} // namespace rq::test
