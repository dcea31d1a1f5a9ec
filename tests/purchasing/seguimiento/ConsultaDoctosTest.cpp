/*
 * Checks ConsultaDoctos, the follow-up queries over the chain built by CadenaTest: requisition
 * lines, then request lines, then order lines, then receipts. Each level is also checked for the
 * marks MarcasFila gives its rows. Orders come from generar() and receipts from recibir(), so the
 * figures are tested before and after the chain is complete. Further tests cover the status and
 * document filters and the value order used to sort rows.
 */
#include "purchasing/seguimiento/ConsultaDoctos.h"

#include "tests/purchasing/seguimiento/CadenaFixture.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using seguimiento::ConsultaDoctos;
using seguimiento::FiltroConsulta;
using seguimiento::Lista;
using seguimiento::Marca;

class ConsultaDoctosTest : public CadenaTest
{
protected:
    // Opens a fresh read-only transaction on each call, so every query sees the rows committed by
    // exec() just before it. An id of 0 leaves the document unrestricted, as the case table below
    // shows.
    std::vector<Row> requisicion(const QString &estatus = QStringLiteral("N"), int doctoRqId = 0)
    {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        FiltroConsulta filtro;
        filtro.estatus = estatus;
        filtro.doctoRqId = doctoRqId;
        return ConsultaDoctos(tr).LineasRequisicion(filtro);
    }
};

// Requisition line -> request lines -> order lines -> receipt, with the figures and marks of
// each level.
TEST_F(ConsultaDoctosTest, TheChainFromRequisitionToReceipt)
{
    // Before any order the requisition lines show nothing ordered.
    std::vector<Row> lineas = requisicion();
    ASSERT_EQ(lineas.size(), 2u);
    EXPECT_EQ(lineas[0][QStringLiteral("NO_ORDENES_CM")].asInt(), 0);
    // With no orders yet, only the first of the three requisition marks is set.
    EXPECT_EQ(seguimiento::MarcasFila(Lista::Requisicion, lineas[0]),
              (std::vector<Marca>{Marca::Verde, Marca::Ninguna, Marca::Ninguna}));

    // Creates the orders from the fixture's request, then receives 4 sheets from supplier 911.
    ASSERT_TRUE(generar().ok);
    recibir(911, kHojas, "4");

    lineas = requisicion();
    ASSERT_EQ(lineas.size(), 2u);
    const Row &hojas = lineas[0];
    EXPECT_EQ(hojas[QStringLiteral("FOLIO")].asString(), QStringLiteral("REQ000001"));
    EXPECT_EQ(hojas[QStringLiteral("DOCTO_RQ_DET_ID")].asInt(), kLineaHojas);
    EXPECT_EQ(hojas[QStringLiteral("NOM_ARTICULO")].asString(), QStringLiteral("Hojas carta cot"));
    EXPECT_EQ(hojas[QStringLiteral("NOM_REQUISITANTE")].asString(),
              QStringLiteral("Mario Solicitante"));
    EXPECT_EQ(hojas[QStringLiteral("NOM_DEPARTAMENTO")].asString(), QStringLiteral("Compras"));
    // Orders of suppliers 911 and 912 carry the article; only the first received.
    EXPECT_EQ(hojas[QStringLiteral("NO_ORDENES_CM")].asInt(), 2);
    // The expected total is summed from the live orders rather than fixed, so it follows whatever
    // generar() split between suppliers.
    EXPECT_EQ(hojas[QStringLiteral("TOTAL_UNIDADES")].asDecimal(), unidadesOrdenadas(kHojas));
    EXPECT_EQ(hojas[QStringLiteral("TOTAL_UNIDADES_REC")].asDecimal(), Decimal(4));
    EXPECT_EQ(hojas[QStringLiteral("NO_RECEPCIONES_CM")].asInt(), 1);
    EXPECT_EQ(seguimiento::MarcasFila(Lista::Requisicion, hojas),
              (std::vector<Marca>{Marca::Verde, Marca::Amarillo, Marca::Rojo}));
    // The line without article counts the orders of the article its request line has.
    const Row &cinta = lineas[1];
    EXPECT_EQ(cinta[QStringLiteral("NOM_ARTICULO")].asString(), QString());
    EXPECT_EQ(cinta[QStringLiteral("NO_ORDENES_CM")].asInt(), 2);
    EXPECT_EQ(cinta[QStringLiteral("TOTAL_UNIDADES")].asDecimal(), unidadesOrdenadas(kCinta));
    EXPECT_EQ(cinta[QStringLiteral("NO_RECEPCIONES_CM")].asInt(), 0);

    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    ConsultaDoctos consulta(tr);
    // The sheets line was linked to two request lines, at positions 1 and 3, and the tape line to
    // one.
    const std::vector<Row> cotizacion = consulta.LineasCotizacion(kLineaHojas);
    ASSERT_EQ(cotizacion.size(), 2u);
    for (const Row &c : cotizacion) {
        EXPECT_EQ(c[QStringLiteral("FOLIO")].asString(), QStringLiteral("COT000001"));
        EXPECT_EQ(c[QStringLiteral("ARTICULO_ID")].asInt(), kHojas);
        EXPECT_EQ(c[QStringLiteral("ORDEN_CM")].asString(), QStringLiteral("S"));
        EXPECT_EQ(c[QStringLiteral("RECEPCION_CM")].asString(), QStringLiteral("S"));
        EXPECT_EQ(seguimiento::MarcasFila(Lista::Cotizacion, c),
                  (std::vector<Marca>{Marca::Verde, Marca::Azulado, Marca::Amarillo, Marca::Rojo}));
    }
    EXPECT_EQ(consulta.LineasCotizacion(kLineaCinta).size(), 1u);

    // Order lines are looked up by article and request folio; a folio with no orders gives none.
    const std::vector<Row> ordenes = consulta.LineasOrden(kHojas, QStringLiteral("COT000001"));
    ASSERT_EQ(ordenes.size(), 2u);
    QStringList proveedores;
    Decimal recibidas;
    for (const Row &o : ordenes) {
        proveedores << o[QStringLiteral("NOM_PROVEEDOR")].asString();
        recibidas += o[QStringLiteral("TOTAL_UNIDADES_REC")].asDecimal();
        EXPECT_EQ(o[QStringLiteral("NOM_ALMACEN")].asString(), QStringLiteral("General"));
        // Only the order line of "Papelería Cot" gets red as its first mark; the other gets none.
        EXPECT_EQ(seguimiento::MarcasFila(Lista::Orden, o)[0],
                  o[QStringLiteral("NOM_PROVEEDOR")].asString() == QStringLiteral("Papelería Cot")
                      ? Marca::Rojo
                      : Marca::Ninguna);
    }
    proveedores.sort();
    EXPECT_EQ(proveedores,
              (QStringList{QStringLiteral("Papelería Cot"), QStringLiteral("Servicios Cot")}));
    EXPECT_EQ(recibidas, Decimal(4));
    EXPECT_TRUE(consulta.LineasOrden(kHojas, QStringLiteral("COT000002")).empty());
    // The order row's summary, with the flag true, holds three carriage returns.
    EXPECT_EQ(seguimiento::ResumenFila(ordenes[0], true).count(u'\r'), 3);
}

// A cancelled request no longer counts; the status filter is a pattern on the requisition.
TEST_F(ConsultaDoctosTest, CancelledRequestsAndTheStatusFilter)
{
    ASSERT_TRUE(generar().ok);
    // Cancelling supplier 912's order drops the sheets line from 2 counted orders to 1.
    exec("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE TIPO_DOCTO = 'O' AND PROVEEDOR_ID = 912");
    EXPECT_EQ(requisicion()[0][QStringLiteral("NO_ORDENES_CM")].asInt(), 1);
    // Cancelling document 7001 as well leaves no counted orders and no request lines for the
    // sheets line.
    exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE DOCTO_RQ_ID = 7001");
    EXPECT_EQ(requisicion()[0][QStringLiteral("NO_ORDENES_CM")].asInt(), 0);
    {
        Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        EXPECT_TRUE(ConsultaDoctos(tr).LineasCotizacion(kLineaHojas).empty());
    }

    exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'A' WHERE DOCTO_RQ_ID = 7101");
    struct Caso
    {
        const char *estatus;
        int doctoRqId;
        size_t filas;
    } casos[] = {{"N", 0, 0}, {"A", 0, 2}, {"%", 0, 2}, {"C", 0, 0}, {"%", 7101, 2}, {"%", 1, 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estatus);
        EXPECT_EQ(requisicion(QString::fromLatin1(c.estatus), c.doctoRqId).size(), c.filas);
    }
}

// Null sorts before any value. Integers and decimals compare as numbers (9 < 10.5), dates by time
// and strings by text.
TEST(ConsultaDoctosOrden, ValuesSortByTheirKind)
{
    using seguimiento::ValorMenor;
    EXPECT_TRUE(ValorMenor(Value(), Value(1)));
    EXPECT_FALSE(ValorMenor(Value(1), Value()));
    EXPECT_TRUE(ValorMenor(Value(9), Value(Decimal::parse(QStringLiteral("10.5")))));
    EXPECT_TRUE(ValorMenor(Value(QDate(2024, 2, 1)), Value(QDate(2024, 10, 1))));
    EXPECT_TRUE(ValorMenor(Value(QStringLiteral("A2")), Value(QStringLiteral("B1"))));
}

} // namespace
} // namespace rq::test
