// The procedures behind the two document lists, as the module schema at 1420 has them.
#include "tests/shell/vistas/VistasFixture.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Every test starts from the sample rows of documentosDeEjemplo; the helpers below call
// QZRQ_GET_DOCTOS, whose parameters run department, user, start date, status, end date, type.
class ProcedimientosTest : public test::VistasTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it attaches modulo.IBDatabase1, which the sample rows
        // are written through.
        VistasTest::SetUp();
        documentosDeEjemplo();
    }

    // The folios come back sorted, so each comparison with an expected list does not depend on the
    // order the server returns rows; parameters are bound by name.
    QStringList folios(const QString &tipo, const QString &depto, const QString &usuario,
                       const QString &estatus, const QDate &inicio, const QDate &fin)
    {
        return columna(QStringLiteral("SELECT FOLIO FROM QZRQ_GET_DOCTOS(:DEPTO, :USUARIO, "
                                      ":INICIO, :ESTATUS, :FIN, :TIPO) ORDER BY FOLIO"),
                       {{"DEPTO", depto},
                        {"USUARIO", usuario},
                        {"INICIO", inicio},
                        {"ESTATUS", estatus},
                        {"FIN", fin},
                        {"TIPO", tipo}});
    }

    // One row of the request or requisition list by folio, as text per column.
    QHash<QString, QString> fila(const QString &tipo, const QString &folio)
    {
        // Each call opens its own read-only transaction, so it sees every row the fixture has
        // committed.
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        // Every other filter is left wide open ("%" and dates from 1900 to 2999), so only type and
        // folio pick the row.
        Query q(tr, QStringLiteral("SELECT * FROM QZRQ_GET_DOCTOS('%', '%', '01.01.1900', '%', "
                                   "'01.01.2999', :TIPO) WHERE FOLIO = :FOLIO"));
        q.bind("TIPO", tipo).bind("FOLIO", folio).execute();
        QHash<QString, QString> out;
        // An empty hash makes each value() below an empty string, so a folio with no row fails its
        // checks rather than crashing.
        if (q.eof())
            return out;
        // Nulls read as "<null>" so the checks can tell a null column from an empty string, as
        // REQ_FOLIO of a requisition ("") against that of C00000003 ("<null>").
        for (const QString &nombre : q.fieldNames())
            out.insert(nombre, q.field(nombre).isNull() ? QStringLiteral("<null>")
                                                        : q.field(nombre).asString());
        return out;
    }
};

TEST_F(ProcedimientosTest, FiltersTheListOnTheServer)
{
    // Every sample document is dated in 2024, well inside these bounds.
    const QDate siempreIni(1900, 1, 1);
    const QDate siempreFin(2999, 1, 1);
    struct Caso
    {
        const char *nombre;
        const char *tipo;
        const char *depto;
        const char *usuario;
        const char *estatus;
        QDate inicio;
        QDate fin;
        QStringList esperados;
    };
    // These are the dates of R00000002 and R00000003 exactly, while R00000001 (10 January) and
    // R00000004 (28 March) fall outside.
    const QDate febrero(2024, 2, 15);
    const QDate marzo(2024, 3, 20);
    const QStringList todas{"R00000001", "R00000002", "R00000003", "R00000004"};
    // Documents 101 and 104, created by J_PEREZ for requester 11 of department VENTAS_NORTE; both
    // also have status N.
    const QStringList dePerez{"R00000001", "R00000004"};
    // clang-format off
    const Caso casos[] = {
        {"every requisition", "R", "%", "%", "%", siempreIni, siempreFin, todas},
        // The own-documents restriction compares the whole name: "_" is no wildcard.
        {"own documents of J_PEREZ", "R", "%", "J_PEREZ", "%", siempreIni, siempreFin, dePerez},
        {"own documents, letter case aside", "R", "%", "j_perez", "%", siempreIni, siempreFin,
         dePerez},
        {"own documents of JXPEREZ", "R", "%", "JXPEREZ", "%", siempreIni, siempreFin,
         {"R00000002"}},
        {"a user name is no pattern", "R", "%", "J%", "%", siempreIni, siempreFin, {}},
        {"department VENTAS_NORTE", "R", "VENTAS_NORTE", "%", "%", siempreIni, siempreFin,
         dePerez},
        {"department, letter case aside", "R", "ventas_norte", "%", "%", siempreIni, siempreFin,
         dePerez},
        {"a department name is no pattern", "R", "VENTAS%", "%", "%", siempreIni, siempreFin, {}},
        {"normal", "R", "%", "%", "N", siempreIni, siempreFin, dePerez},
        {"closed", "R", "%", "%", "A", siempreIni, siempreFin, {"R00000002"}},
        {"cancelled", "R", "%", "%", "C", siempreIni, siempreFin, {"R00000003"}},
        {"period, both ends included", "R", "%", "%", "%", febrero, marzo,
         {"R00000002", "R00000003"}},
        {"every request", "C", "%", "%", "%", siempreIni, siempreFin,
         {"C00000001", "C00000002", "C00000003"}},
        {"requests of a department", "C", "Compras", "%", "%", siempreIni, siempreFin,
         {"C00000002"}},
        {"closed requests of JXPEREZ", "C", "%", "JXPEREZ", "A", siempreIni, siempreFin,
         {"C00000003"}},
        {"filters together", "C", "VENTAS_NORTE", "J_PEREZ", "N", QDate(2024, 1, 1),
         QDate(2024, 1, 31), {"C00000001"}},
    };
    // clang-format on
    for (const Caso &c : casos) {
        // Each failure is labelled with the case's name, since every case runs the same two lines.
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(folios(c.tipo, c.depto, c.usuario, c.estatus, c.inicio, c.fin), c.esperados);
    }
}

TEST_F(ProcedimientosTest, RequisitionRowsCarryTheirStatusTextAndLinks)
{
    struct Caso
    {
        const char *folio;
        const char *estatus;
        const char *relacionado;
    };
    // Requisitions 101, 102 and 103 each appear as a source in the document links; 104 appears in
    // none.
    const Caso casos[] = {
        {"R00000001", "Normal", "S"}, // source of a request
        {"R00000002", "Cerrada", "S"},
        {"R00000003", "Cancelada", "S"},
        {"R00000004", "Normal", "N"}, // no document made from it
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folio);
        const auto r = fila("R", c.folio);
        EXPECT_EQ(r.value("ESTATUS1"), c.estatus);
        EXPECT_EQ(r.value("DOCTO_REL"), c.relacionado);
    }
    // Only document 101 carries priority 21 and classification 31, so this row shows their names.
    const auto r1 = fila("R", "R00000001");
    EXPECT_EQ(r1.value("NOMBRE"), "Juan Pérez");
    EXPECT_EQ(r1.value("DEPARTAMENTO"), "VENTAS_NORTE");
    EXPECT_EQ(r1.value("PRIORIDAD"), "Urgente");
    EXPECT_EQ(r1.value("CLASIF1_ENC"), "Papelería");
    EXPECT_EQ(r1.value("USUARIO_CREADOR"), "J_PEREZ");
    // An empty string, not "<null>": a requisition's REQ_FOLIO comes back as empty text.
    EXPECT_EQ(r1.value("REQ_FOLIO"), "");
}

TEST_F(ProcedimientosTest, RequestRowsCarryTheirRequisitionOrderTotalAndCurrency)
{
    // Request 201 is linked from 102 and 101, written in that order, yet R00000001 is the folio
    // shown.
    const auto c1 = fila("C", "C00000001");
    // Linked to two requisitions: the smaller folio; linked only to requisitions: not related.
    EXPECT_EQ(c1.value("REQ_FOLIO"), "R00000001");
    EXPECT_EQ(c1.value("DOCTO_REL"), "N");
    EXPECT_EQ(c1.value("PROVEEDOR"), "Papelería del Centro");
    // 100.00 + 16.00 + 50.50 + 8.08 - 5.05
    EXPECT_EQ(c1.value("TOTALES"), "169.53");
    EXPECT_EQ(c1.value("MONEDA"), "Moneda nacional");

    const auto c2 = fila("C", "C00000002");
    EXPECT_EQ(c2.value("REQ_FOLIO"), "R00000003");
    EXPECT_EQ(c2.value("DOCTO_REL"), "S");  // a purchase order
    // A request without lines totals zero rather than null.
    EXPECT_EQ(c2.value("TOTALES"), "0.00"); // no lines
    // Document 202 was written with currency id 0, which the fixture stores as null.
    EXPECT_EQ(c2.value("MONEDA"), "<null>");

    const auto c3 = fila("C", "C00000003");
    EXPECT_EQ(c3.value("REQ_FOLIO"), "<null>"); // from no requisition
    EXPECT_EQ(c3.value("DOCTO_REL"), "S");      // an inventory document
    EXPECT_EQ(c3.value("MONEDA"), "Dólar americano");
    // Status "A" shows as "Cerrada" on requests as it does on requisitions.
    EXPECT_EQ(c3.value("ESTATUS1"), "Cerrada");
}

TEST_F(ProcedimientosTest, FolioOfTheRequisitionComesWithItsDatePriorityAndClassification)
{
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    Query q(tr, QStringLiteral("SELECT * FROM QZRQ_GET_FOLIO_REQ(:ID)"));
    // Document 201 has two links, from 101 and 102; the single row carries 101's folio and date.
    q.bind("ID", 201).execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("DOCTO_RQ_ID").asInt(), 201);
    EXPECT_EQ(q.field("REQ_FOLIO").asString(), "R00000001");
    EXPECT_EQ(q.field("REQ_FECHA").asDate(), QDate(2024, 1, 10));
    EXPECT_EQ(q.field("REQ_PRIORIDAD").asString(), "Urgente");
    EXPECT_EQ(q.field("REQ_CLASIF_ENC").asString(), "Papelería");
    q.next();
    EXPECT_TRUE(q.eof()) << "one row";

    // The same query is bound again and run anew for document 203, which no link points to.
    q.bind("ID", 203).execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("DOCTO_RQ_ID").asInt(), 203);
    // Even without a link the procedure returns a row, with the requisition fields null.
    EXPECT_TRUE(q.field("REQ_FOLIO").isNull());
    EXPECT_TRUE(q.field("REQ_FECHA").isNull());
}

// A host user works through the host's role: the procedures and the tables they read must be
// granted to it.
TEST_F(ProcedimientosTest, AHostUserReadsTheListsThroughTheRole)
{
    // The same company file as the fixture's, entered as another user through the role instead of
    // as SYSDBA.
    ConnectParams params = adminParams(companyPath());
    params.user = QStringLiteral("COMPRADOR");
    params.role = QStringLiteral("USUARIO_CORVANTA");
    Database usuario;
    usuario.attach(params);
    Transaction tr(usuario, Transaction::Mode::ReadCommittedReadOnly);
    Query q(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_GET_DOCTOS('%', '%', '01.01.1900', '%', "
                               "'01.01.2999', 'C')"));
    q.execute();
    // Three, as in the "every request" case read as SYSDBA, so the role's grants hide no rows.
    EXPECT_EQ(q.field(0).asInt(), 3);
}

} // namespace
