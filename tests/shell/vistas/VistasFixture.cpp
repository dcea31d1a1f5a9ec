/*
 * Gives each list test a module state attached to the test company as SYSDBA and registered as the
 * Modulo instance, plus helpers that write sample rows. SetUp attaches and registers before any
 * helper runs, and TearDown clears the instance before the base fixture tears down. Every write
 * goes through exec, which runs one statement in its own transaction and commits it, so reads on
 * later transactions see the rows; columna reads on a read-only transaction. documentosDeEjemplo
 * lays out the departments, requesters, documents, lines and links that the list procedures are
 * tested against.
 */
#include "tests/shell/vistas/VistasFixture.h"

#include "db/Decimal.h"

namespace rq::test {

void VistasTest::SetUp()
{
    ModuleDatabaseTest::SetUp();
    // Attached only after the base SetUp has run; user 0 named SYSDBA is the identity until
    // comoUsuario replaces it.
    modulo.IBDatabase1.attach(adminParams(companyPath()));
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    // The global instance points at this fixture's member, so TearDown clears it before anything
    // else and it never outlives the fixture.
    Modulo::setInstance(&modulo);
}

void VistasTest::TearDown()
{
    Modulo::setInstance(nullptr);
    ModuleDatabaseTest::TearDown();
}

void VistasTest::exec(const QString &sql, const Parametros &parametros)
{
    // Default mode rather than read-only because it writes; the commit below is what makes the
    // rows visible to the read-committed reads the tests open afterwards.
    Transaction tr(modulo.IBDatabase1);
    Query q(tr, sql);
    // Each pair is bound by parameter name, so the order of the pairs need not follow the
    // statement.
    for (const auto &p : parametros)
        q.bind(p.first, p.second);
    q.execute();
    tr.commit();
}

QStringList VistasTest::columna(const QString &sql, const Parametros &parametros)
{
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    Query q(tr, sql);
    for (const auto &p : parametros)
        q.bind(p.first, p.second);
    q.execute();
    QStringList out;
    // Only field 0 is read, row by row in the order the server returns them; an empty result gives
    // an empty list.
    for (; !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

void VistasTest::departamento(int id, const QString &nombre)
{
    exec(
        QStringLiteral("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE) VALUES (:ID, :N)"),
        {{"ID", id}, {"N", nombre}});
}

void VistasTest::requisitante(int id, const QString &nombre, int departamentoId)
{
    // The name is bound twice, so a requester's USUARIO is the same text as its NOMBRE.
    exec(QStringLiteral("INSERT INTO QZRQ_REQUISITANTES (REQUISITANTE_ID, NOMBRE, USUARIO, "
                        "DEPARTAMENTO_ID) VALUES (:ID, :N, :N, :D)"),
         {{"ID", id}, {"N", nombre}, {"D", departamentoId}});
}

void VistasTest::documento(const Documento &d)
{
    // An id of 0 means no reference and is written as SQL null, e.g. document 102, which has no
    // supplier, gets a null PROVEEDOR_ID rather than 0.
    auto idONulo = [](int id) { return id ? Value(id) : Value(); };
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, TIPO_DOCTO, ESTATUS, "
             "REQUISITANTE_ID, USUARIO_CREADOR, PROVEEDOR_ID, MONEDA_ID, PRIORIDAD_ID, "
             "CLASIF1_ENC_ID, DESCRIPCION) VALUES (:ID, :FOLIO, :FECHA, :TIPO, :ESTATUS, :REQ, "
             ":CREADOR, :PROV, :MONEDA, :PRI, :CLA, :DESCRIPCION)"),
         {{"ID", d.id},
          {"FOLIO", d.folio},
          {"FECHA", d.fecha},
          {"TIPO", d.tipo},
          {"ESTATUS", d.estatus},
          {"REQ", d.requisitanteId},
          {"CREADOR", d.creador},
          {"PROV", idONulo(d.proveedorId)},
          {"MONEDA", idONulo(d.monedaId)},
          {"PRI", idONulo(d.prioridadId)},
          {"CLA", idONulo(d.clasificacionId)},
          {"DESCRIPCION", QStringLiteral("Documento ") + d.folio}});
}

void VistasTest::linea(int id, int documentoId, const QString &neto, const QString &impuesto,
                       const QString &retencion)
{
    // Every line has quantity 1; the amounts are passed as Decimal values parsed from the given
    // text.
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, CANTIDAD, "
                        "PRECIO_TOTAL_NETO, IMPORTE_IMPUESTO, IMPORTE_RETENCION) "
                        "VALUES (:ID, :DOC, 1, :NETO, :IMP, :RET)"),
         {{"ID", id},
          {"DOC", documentoId},
          {"NETO", Decimal::parse(neto)},
          {"IMP", Decimal::parse(impuesto)},
          {"RET", Decimal::parse(retencion)}});
}

void VistasTest::ligaDocumentos(int fuenteId, int destinoId)
{
    // The link id comes from the ID_LIGAS_DOCTOS generator, advanced by one per call, so callers
    // pass only the two document ids.
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
                        "DOCTO_RQ_DEST_ID) VALUES (GEN_ID(ID_LIGAS_DOCTOS, 1), :F, :D)"),
         {{"F", fuenteId}, {"D", destinoId}});
}

void VistasTest::ligaCotizacion(const QString &folioCot, const QString &folioOrden,
                                const QString &folioInventario)
{
    // An empty folio becomes null, so a link can name only a purchase order or only an inventory
    // document.
    auto textoONulo = [](const QString &t) { return t.isEmpty() ? Value() : Value(t); };
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, "
                        "FOLIO_OCM_DEST, FOLIO_IN_DEST) VALUES (-1, :C, :O, :I)"),
         {{"C", folioCot}, {"O", textoONulo(folioOrden)}, {"I", textoONulo(folioInventario)}});
}

void VistasTest::preferencia(const QString &nombre, const QString &valor)
{
    // Deleting first keeps one row per name: setting the same preference twice leaves only the
    // latest value.
    exec(QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = :N"), {{"N", nombre}});
    exec(QStringLiteral(
             "INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) VALUES (-1, :N, :V)"),
         {{"N", nombre}, {"V", valor}});
}

void VistasTest::permiso(int usuarioId, const QString &clave)
{
    exec(QStringLiteral(
             "INSERT INTO QZRQ_DERECHOS_USUARIOS (USUARIO_ID, CLAVE_OBJETO) VALUES (:U, :C)"),
         {{"U", usuarioId}, {"C", clave}});
    // The permission test reads on a transaction kept open; a new grant shows on the next one.
    if (modulo.trTrans2.active())
        modulo.trTrans2.commit();
}

void VistasTest::comoUsuario(int usuarioId, const QString &nombre)
{
    modulo.setUsuario(usuarioId, nombre);
}

void VistasTest::documentosDeEjemplo()
{
    // The names differ only where the first has "_", which a LIKE pattern would match to any one
    // character, so department 2 tells a pattern match from an exact match.
    departamento(1, QStringLiteral("VENTAS_NORTE"));
    departamento(2, QStringLiteral("VENTASXNORTE"));
    departamento(3, QStringLiteral("Compras"));
    // Requesters 11, 12 and 13 belong to departments 1, 2 and 3 in that order.
    requisitante(11, QStringLiteral("Juan Pérez"), 1);
    requisitante(12, QStringLiteral("Jorge Xavier Pérez"), 2);
    requisitante(13, QStringLiteral("Comprador"), 3);
    exec(QStringLiteral(
        "INSERT INTO QZRQ_PRIORIDADES (PRIORIDAD_ID, NOMBRE) VALUES (21, 'Urgente')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_CLASIF1_ENC (CLASIF1_ENC_ID, NOMBRE) VALUES (31, 'Papelería')"));

    const QString r = QStringLiteral("R");
    const QString c = QStringLiteral("C");
    // Only document 101 gets priority 21 and classification 31; its zero supplier and currency ids
    // become nulls.
    documento({101, "R00000001", r, {2024, 1, 10}, "N", 11, "J_PEREZ", 0, 0, 21, 31});
    documento({102, "R00000002", r, {2024, 2, 15}, "A", 12, "JXPEREZ"});
    documento({103, "R00000003", r, {2024, 3, 20}, "C", 13, "COMPRADOR"});
    documento({104, "R00000004", r, {2024, 3, 28}, "N", 11, "J_PEREZ"});
    // Here the eighth and ninth values are supplier and currency ids: 201 has supplier 101 and
    // currency 1, 202 has supplier 102 and no currency, 203 has supplier 103 and currency 2.
    documento({201, "C00000001", c, {2024, 1, 12}, "N", 11, "J_PEREZ", 101, 1});
    documento({202, "C00000002", c, {2024, 2, 20}, "N", 13, "COMPRADOR", 102});
    documento({203, "C00000003", c, {2024, 3, 25}, "A", 12, "JXPEREZ", 103, 2});
    // Only document 201 gets lines; the first keeps the default retention of "0".
    linea(1001, 201, "100.00", "16.00");
    linea(1002, 201, "50.50", "8.08", "5.05");
    // The request from two requisitions; another from one; a third from none.
    ligaDocumentos(102, 201);
    ligaDocumentos(101, 201);
    ligaDocumentos(103, 202);
    // The empty folio leaves the other destination null: C00000002 leads to a purchase order,
    // C00000003 to an inventory document.
    ligaCotizacion("C00000002", "OC0000001", "");
    ligaCotizacion("C00000003", "", "IN0000001");
}

} // namespace rq::test
