/*
 * Tests generating purchase orders from a request for quotation, mostly through the fixture's
 * generar, and checks each outcome by querying the host tables afterwards. The cases cover one
 * order per supplier with links back to the request, all-or-nothing rollback when any host step
 * fails, folio numbering and typed folios, and the checks made before a run. They also cover the
 * amounts and free fields carried to the orders, partial runs chosen line by line through
 * RelCotOCm, and runs from two connections at once. The two-connection cases use the progreso
 * callback, called once per supplier, to start the other workstation partway through a run.
 */
#include "tests/purchasing/ordenes/OrdenCompraFixture.h"

#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "purchasing/ordenes/RelCotOCm.h"
#include "shell/catalogos/DatosParticulares.h"
#include "tests/support/UsuarioRol.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using ordenes::GeneracionOC;
using ordenes::ResultadoGeneracion;

// The success text. The folios follow it joined by commas, and any budget warning comes after a
// further \r.
const QString kExito = QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: ");

// ---------------------------------------------------------------- one order per supplier

TEST_F(OrdenCompraTest, UnaOrdenPorProveedorConSusRenglonesLigasYTotales)
{
    // Records each progreso call, which runs once per order and counts from 1 up to the number of
    // orders.
    std::vector<std::pair<int, int>> avance;
    GeneracionOC::Opciones opciones;
    opciones.progreso = [&](int actual, int total) { avance.emplace_back(actual, total); };
    const ResultadoGeneracion r = generar(kCot, opciones);

    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // Series T is numbered from 5, giving one folio per supplier in the order 911, 912, 913, each
    // nine characters long.
    EXPECT_EQ(r.folios, QStringList({QStringLiteral("T00000005"), QStringLiteral("T00000006"),
                                     QStringLiteral("T00000007")}));
    EXPECT_EQ(r.mensaje, kExito + QStringLiteral("T00000005,T00000006,T00000007"));
    EXPECT_EQ(r.ultimoFolio(), QStringLiteral("T00000007"));
    EXPECT_EQ(avance, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    // Three folios were used, so the series moves from 5 to 8.
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE FOLIO_COMPRAS_ID = 801"), 8);

    // Headers: one per supplier, written as the host expects them and totalled by the host.
    struct Caso
    {
        int proveedor;
        const char *neto;
        const char *impuestos;
        int renglones;
    };
    // Nets are 900 + 100 = 1000 for 911, 60 for 912 and 20 for 913. Each tax total is 16% of its
    // net: 160, 9.60 and 3.20.
    for (const Caso &c : {Caso{911, "1000.00", "160.00", 2}, Caso{912, "60.00", "9.60", 1},
                          Caso{913, "20.00", "3.20", 1}}) {
        SCOPED_TRACE(c.proveedor);
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QStringLiteral(
                        "SELECT C.*, (SELECT COUNT(*) FROM DOCTOS_CM_DET D WHERE D.DOCTO_CM_ID = "
                        "C.DOCTO_CM_ID) RENGLONES FROM DOCTOS_CM C WHERE C.PROVEEDOR_ID = :P"));
        q.bind("P", c.proveedor).execute();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field("TIPO_DOCTO").asString(), QStringLiteral("O"));
        EXPECT_EQ(q.field("SUBTIPO_DOCTO").asString(), QStringLiteral("N"));
        EXPECT_EQ(q.field("SUCURSAL_ID").asInt(), 1);
        EXPECT_EQ(q.field("ESTATUS").asString(), QStringLiteral("P"));
        EXPECT_EQ(q.field("SISTEMA_ORIGEN").asString(), QStringLiteral("CM"));
        EXPECT_EQ(q.field("ALMACEN_ID").asInt(), 951);
        EXPECT_EQ(q.field("MONEDA_ID").asInt(), 1);
        EXPECT_EQ(q.field("COND_PAGO_ID").asInt(), 941);
        EXPECT_EQ(q.field("FECHA").asDate(), QDate::currentDate());
        EXPECT_EQ(q.field("FECHA_ENTREGA").asDate(), QDate::currentDate().addDays(7));
        // The request's description, then the requisition and quotation folios. Req is empty
        // because no requisition is linked to 7001.
        EXPECT_EQ(q.field("DESCRIPCION").asString(),
                  QStringLiteral("Material de oficina Req:  Cot: COT000001"));
        EXPECT_EQ(q.field("IMPORTE_NETO").asDecimal(), Decimal::parse(QString::fromLatin1(c.neto)));
        EXPECT_EQ(q.field("TOTAL_IMPUESTOS").asDecimal(),
                  Decimal::parse(QString::fromLatin1(c.impuestos)));
        EXPECT_EQ(q.field("APLICADO").asString(), QStringLiteral("S"));
        EXPECT_EQ(q.field("RENGLONES").asInt(), c.renglones);
        // A second row for the same supplier would mean two orders for it.
        q.next();
        EXPECT_TRUE(q.eof()) << "one order per supplier";
    }
    EXPECT_EQ(leer("SELECT CLAVE_PROV FROM DOCTOS_CM WHERE PROVEEDOR_ID = 911").asString(),
              QStringLiteral("P-01"));

    // The lines of the first supplier: units, net with discount, notes, purchase unit.
    Transaction tr(modulo.IBDatabase1);
    Query l(tr, QStringLiteral("SELECT D.* FROM DOCTOS_CM_DET D JOIN DOCTOS_CM C ON "
                               "(C.DOCTO_CM_ID = D.DOCTO_CM_ID) WHERE C.FOLIO = 'T00000005' "
                               "ORDER BY D.POSICION"));
    l.execute();
    ASSERT_FALSE(l.eof());
    EXPECT_EQ(l.field("POSICION").asInt(), 1);
    EXPECT_EQ(l.field("ARTICULO_ID").asInt(), 951);
    EXPECT_EQ(l.field("CLAVE_ARTICULO").asString(), QStringLiteral("K-951"));
    // Units, price and discount are copied from the request line, and the net 900 is 10 × 100 less
    // 10%.
    EXPECT_EQ(l.field("UNIDADES").asDecimal(), Decimal(10));
    EXPECT_EQ(l.field("PRECIO_UNITARIO").asDecimal(), Decimal(100));
    EXPECT_EQ(l.field("PCTJE_DSCTO").asDecimal(), Decimal(10));
    EXPECT_EQ(l.field("PRECIO_TOTAL_NETO").asDecimal(), Decimal(900));
    // The line's description and its notes are joined with \r.
    EXPECT_EQ(l.field("NOTAS").asString(),
              QStringLiteral("Hojas para oficina\rEntregar en almacén"));
    EXPECT_EQ(l.field("UMED").asString(), QStringLiteral("CAJA"));
    l.next();
    ASSERT_FALSE(l.eof());
    EXPECT_EQ(l.field("POSICION").asInt(), 2);
    EXPECT_EQ(l.field("UMED").asString(), QStringLiteral("ROLLO"));
    EXPECT_EQ(l.field("CONTENIDO_UMED").asDecimal(), Decimal(6));
    EXPECT_EQ(l.field("PRECIO_TOTAL_NETO").asDecimal(), Decimal(100));
    tr.rollback();

    // Links: one per order, one per order line with both positions.
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_COT_LIGAS WHERE FOLIO_COT_FTE = 'COT000001'"), 3);
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_COT_LIGAS_DET WHERE FOLIO_COT = 'COT000001'"), 4);
    // Request position 2 became the second line of T00000005, and position 4 the only line of
    // T00000007.
    EXPECT_EQ(contar("SELECT POSICION_OCM_DEST FROM QZRQ_DOCTOS_COT_LIGAS_DET WHERE "
                     "FOLIO_OCM = 'T00000005' AND POSICION_COT_FTE = 2"),
              2);
    EXPECT_EQ(contar("SELECT POSICION_OCM_DEST FROM QZRQ_DOCTOS_COT_LIGAS_DET WHERE "
                     "FOLIO_OCM = 'T00000007' AND POSICION_COT_FTE = 4"),
              1);
    // The request: every unit ordered, still open.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 7001 AND "
                     "CANTIDAD_COT_DEV = CANTIDAD AND CANTIDAD_A_COT = CANTIDAD"),
              4);
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
              QStringLiteral("N"));

    // What the analysis cube reads: the first order of the request.
    Transaction info(modulo.IBDatabase1);
    // QZRQ_GET_INFO_OC gives the request's first order. Nothing has been received yet, so the
    // reception date is null.
    Query oc(info, QStringLiteral("SELECT * FROM QZRQ_GET_INFO_OC(7001)"));
    oc.execute();
    EXPECT_EQ(oc.field("FOLIO_OC").asString(), QStringLiteral("T00000005"));
    EXPECT_EQ(oc.field("FECHA_OC").asDate(), QDate::currentDate());
    EXPECT_TRUE(oc.field("FECHA_RECEPCION_OC").isNull());
}

// A request stored without a delivery date gives its orders the order's date, never none.
TEST_F(OrdenCompraTest, SinFechaDeEntregaLaOrdenTomaSuPropiaFecha)
{
    // Clears the delivery date that cotizacion stored as today + 7.
    exec("UPDATE QZRQ_DOCTOS_RQ SET FECHA_ENTREGA = NULL WHERE DOCTO_RQ_ID = 7001");
    GeneracionOC::Opciones opciones;
    // A date two days back shows that the delivery date comes from the run's date rather than from
    // today.
    opciones.fecha = QDate::currentDate().addDays(-2);
    const ResultadoGeneracion r = generar(kCot, opciones);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM WHERE FECHA_ENTREGA IS NULL"), 0);
    EXPECT_EQ(leer(QStringLiteral("SELECT FIRST 1 FECHA_ENTREGA FROM DOCTOS_CM WHERE TIPO_DOCTO = "
                                  "'O'"))
                  .asDate(),
              QDate::currentDate().addDays(-2));
}

// Supplier 2's prices chosen for every line of a request whose lines follow its supplier, and
// the request saved: the order goes to supplier 2 at supplier 2's price and discount, not to
// the request's supplier at a price it never offered.
TEST_F(OrdenCompraTest, LaOrdenVaAlProveedorCuyoPrecioSeEligio)
{
    preferencia("PROV_DETALLE", "N");
    // Prices (235), modifying a request authorised at level 1 (126, 129).
    permisos({QStringLiteral("235"), QStringLiteral("126"), QStringLiteral("129")});
    cotizacion(kCot2, QStringLiteral("COT000002"));
    // The request's first supplier is 911 and its second is 912, whose key is S-01.
    exec("UPDATE QZRQ_DOCTOS_RQ SET PROVEEDOR_ID = 911, CLAVE_PROV = 'P-01', PROVEEDOR_ID2 = 912, "
         "CLAVE_PROV2 = 'S-01' WHERE DOCTO_RQ_ID = 7002");
    renglon(kCot2, 1, 951, 911, "10", "100");
    renglon(kCot2, 2, kCinta, 911, "2", "50");
    // Supplier 2 offers 20 less than the line price with a 5% discount: 80 for article 951 and 30
    // for 953.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET PRECIO_UNITARIO_P1 = PRECIO_UNITARIO, "
         "PRECIO_UNITARIO_P2 = PRECIO_UNITARIO - 20, PCTJE_DSCTO2 = 5 WHERE DOCTO_RQ_ID = 7002");
    {
        // Drives the quotation window: show it, refresh it, choose supplier 2's price for the
        // lines, then save so the choice reaches the request lines before the run.
        cotizaciones::Cotizacion c(modulo);
        c.DoctoRqId = kCot2;
        c.FormShow();
        ASSERT_TRUE(c.Actualizar().ok);
        const cotizaciones::ResultadoReglaCotizacion eleccion =
            c.precios().ElegirPrecioProveedor(2, 0);
        ASSERT_TRUE(eleccion.ok) << eleccion.mensaje.toStdString();
        const cotizaciones::ResultadoReglaCotizacion guardado = c.GuardarCotizacion();
        ASSERT_TRUE(guardado.ok) << guardado.mensaje.toStdString();
        c.FormClose();
    }
    const ResultadoGeneracion r = generar(kCot2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios.size(), 1);
    // Nothing goes to 911, and the single order carries 912's key.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM WHERE PROVEEDOR_ID = 911"), 0);
    EXPECT_EQ(leer("SELECT CLAVE_PROV FROM DOCTOS_CM WHERE PROVEEDOR_ID = 912").asString(),
              QStringLiteral("S-01"));
    Transaction tr(modulo.IBDatabase1);
    Query l(tr, QStringLiteral("SELECT D.PRECIO_UNITARIO, D.PCTJE_DSCTO, D.PRECIO_TOTAL_NETO "
                               "FROM DOCTOS_CM_DET D JOIN DOCTOS_CM C ON "
                               "(C.DOCTO_CM_ID = D.DOCTO_CM_ID) WHERE C.PROVEEDOR_ID = 912 "
                               "ORDER BY D.POSICION"));
    l.execute();
    // 10 × 80 less 5% = 760, and 2 × 30 less 5% = 57.
    const char *esperados[][3] = {{"80", "5", "760"}, {"30", "5", "57"}};
    for (const auto &e : esperados) {
        ASSERT_FALSE(l.eof());
        EXPECT_EQ(l.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(e[0])));
        EXPECT_EQ(l.field(1).asDecimal(), Decimal::parse(QString::fromLatin1(e[1])));
        EXPECT_EQ(l.field(2).asDecimal(), Decimal::parse(QString::fromLatin1(e[2])));
        l.next();
    }
    EXPECT_TRUE(l.eof());
}

// Order lines from request lines whose gross has more than two decimals (prices of five
// decimals, fractional quantities, discounts): each order line's net is the request line's,
// worked out by hand and rounded once, half away from zero; the order's net is their sum.
TEST_F(OrdenCompraTest, NetosConMasDeDosDecimalesPasanALaOrdenComoEnLaSolicitud)
{
    struct Caso
    {
        const char *cantidad, *precio, *descuento, *neto;
    } casos[] = {
        {"3", "12.34567", "0", "37.04"},         // 37.03701
        {"2.5", "99.99999", "12.5", "218.75"},   // 218.749978125
        {"3", "33.33335", "33.333333", "66.67"}, // 66.6667003333335
        {"1", "10.005", "0", "10.01"},           // half a cent, up
        {"7.125", "0.00125", "0", "0.01"},       // 0.00890625
    };
    // Every line goes to supplier 911, so the run writes a single order whose folio is the last
    // one.
    cotizacion(kCot2, QStringLiteral("COT000002"));
    int posicion = 0;
    for (const Caso &c : casos)
        renglon(kCot2, ++posicion, 951, 911, c.cantidad, c.precio, c.descuento);
    const ResultadoGeneracion r = generar(kCot2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    Transaction tr(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
    Query l(tr, QStringLiteral("SELECT D.UNIDADES, D.PRECIO_UNITARIO, D.PCTJE_DSCTO, "
                               "D.PRECIO_TOTAL_NETO, R.PRECIO_TOTAL_NETO FROM DOCTOS_CM_DET D "
                               "JOIN DOCTOS_CM C ON (C.DOCTO_CM_ID = D.DOCTO_CM_ID) "
                               "JOIN QZRQ_DOCTOS_RQ_DET R ON (R.DOCTO_RQ_ID = 7002 "
                               "AND R.POSICION = D.POSICION) "
                               "WHERE C.FOLIO = :FOLIO ORDER BY D.POSICION"));
    l.bind("FOLIO", r.ultimoFolio()).execute();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.precio);
        ASSERT_FALSE(l.eof());
        EXPECT_EQ(l.field(0).asDecimal(), Decimal::parse(QString::fromLatin1(c.cantidad)));
        EXPECT_EQ(l.field(1).asDecimal(), Decimal::parse(QString::fromLatin1(c.precio)));
        EXPECT_EQ(l.field(2).asDecimal(), Decimal::parse(QString::fromLatin1(c.descuento)));
        // Both nets are compared as two-place text. The order line's net must equal the net
        // renglon stored on the request line.
        EXPECT_EQ(l.field(3).asDecimal().toString(2), QString::fromLatin1(c.neto));
        EXPECT_EQ(l.field(4).asDecimal().toString(2), QString::fromLatin1(c.neto));
        l.next();
    }
    EXPECT_TRUE(l.eof());
    l.close();
    // The rounded line nets add up: 37.04 + 218.75 + 66.67 + 10.01 + 0.01 = 332.48.
    EXPECT_EQ(decimal(QStringLiteral("SELECT IMPORTE_NETO FROM DOCTOS_CM WHERE FOLIO = '%1'")
                          .arg(r.ultimoFolio()))
                  .toString(2),
              QStringLiteral("332.48"));
}

TEST_F(OrdenCompraTest, InformacionDeOrdenParaElCubo)
{
    Transaction tr(modulo.IBDatabase1);
    Query vacia(tr, QStringLiteral("SELECT * FROM QZRQ_GET_INFO_OC(7001)"));
    vacia.execute();
    ASSERT_FALSE(vacia.eof()); // always one row
    // Before any run, the single row carries null order data.
    EXPECT_TRUE(vacia.field("FOLIO_OC").isNull());
    EXPECT_TRUE(vacia.field("FECHA_RECEPCION_OC").isNull());
    tr.rollback();

    ASSERT_TRUE(generar().ok);
    // The first order was received twice (one receipt cancelled), and cancelled orders do not
    // count.
    exec("UPDATE DOCTOS_CM SET ESTATUS = 'C' WHERE FOLIO = 'T00000005'");
    // Two receipts are linked to T00000006: a pending one at today + 3 and a cancelled one at
    // today + 9. Only the pending receipt's date is reported.
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
         "VALUES (601, 'R', 'R00000001', CURRENT_DATE + 3, 'P')");
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
         "VALUES (602, 'R', 'R00000002', CURRENT_DATE + 9, 'C')");
    exec("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) "
         "SELECT 701, DOCTO_CM_ID, 601 FROM DOCTOS_CM WHERE FOLIO = 'T00000006'");
    exec("INSERT INTO DOCTOS_CM_LIGAS (DOCTO_CM_LIGA_ID, DOCTO_CM_FTE_ID, DOCTO_CM_DEST_ID) "
         "SELECT 702, DOCTO_CM_ID, 602 FROM DOCTOS_CM WHERE FOLIO = 'T00000006'");
    Query oc(tr, QStringLiteral("SELECT * FROM QZRQ_GET_INFO_OC(7001)"));
    oc.execute();
    EXPECT_EQ(oc.field("DOCTO_RQ_ID").asInt(), kCot);
    EXPECT_EQ(oc.field("FOLIO_OC").asString(), QStringLiteral("T00000006"));
    EXPECT_EQ(oc.field("DESCRIPCION_OC").asString(),
              QStringLiteral("Material de oficina Req:  Cot: COT000001"));
    EXPECT_EQ(oc.field("FECHA_RECEPCION_OC").asDate(), QDate::currentDate().addDays(3));
}

TEST_F(OrdenCompraTest, CerrarAlTerminarYNadaMasPorOrdenar)
{
    GeneracionOC::Opciones opciones;
    // With cerrar set, a successful run closes the request and leaves it with status A.
    opciones.cerrar = true;
    ASSERT_TRUE(generar(kCot, opciones).ok);
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
              QStringLiteral("A"));

    // Every unit is ordered: a second run writes nothing.
    const ResultadoGeneracion otra = generar();
    // The second run finds no units left to order and fails with the no-lines message.
    EXPECT_FALSE(otra.ok);
    EXPECT_EQ(otra.mensaje,
              QStringLiteral("Se cancela el documento. Error: ") + ordenes::kMensajeNoHayPartidas);
    // Still only the first run's three orders, and the series still at 8: the failed run used no
    // folio.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 3);
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE FOLIO_COMPRAS_ID = 801"), 8);
}

// ---------------------------------------------------------------- all or nothing

TEST_F(OrdenCompraTest, FallaDelTercerProveedorNoDejaNada)
{
    // The exception the triggers below raise to make a host statement fail.
    exec("CREATE EXCEPTION EX_PRUEBA_HOST 'falla del host'");
    struct Caso
    {
        const char *nombre;
        const char *falla; // DDL that makes the third supplier's order fail
        const char *quitar;
        const char *tipoFolio;
        QString mensaje;
        // The server's reason, beneath the message, for a failed host statement.
        const char *razon = nullptr;
    };
    const Caso casos[] = {
        {"sin sucursal Matriz",
         "CREATE TRIGGER PRUEBA_FALLA FOR DOCTOS_CM AFTER INSERT AS BEGIN "
         "IF (NEW.PROVEEDOR_ID = 912) THEN UPDATE SUCURSALES SET NOMBRE = 'Centro'; END",
         "DROP TRIGGER PRUEBA_FALLA", "A",
         QStringLiteral("Se cancela el documento. Error: No es posible generar orden de compra, "
                        "no existe la sucursal Matriz en Corvanta.")},
        {"error del procedimiento del host",
         "CREATE TRIGGER PRUEBA_FALLA FOR DOCTOS_CM BEFORE UPDATE AS BEGIN "
         "IF (NEW.PROVEEDOR_ID = 913 AND NEW.APLICADO = 'S') THEN EXCEPTION EX_PRUEBA_HOST; END",
         "DROP TRIGGER PRUEBA_FALLA", "A",
         QStringLiteral("Se cancela el documento. Error: No fue posible aplicar la orden de "
                        "compra en proceso."),
         "falla del host"},
        {"renglón rechazado",
         "CREATE TRIGGER PRUEBA_FALLA FOR DOCTOS_CM_DET BEFORE INSERT AS BEGIN "
         "IF (NEW.ARTICULO_ID = 953 AND NEW.UNIDADES = 4) THEN EXCEPTION EX_PRUEBA_HOST; END",
         "DROP TRIGGER PRUEBA_FALLA", "A",
         QStringLiteral("Se cancela el documento. Error: No es posible generar renglón de la "
                        "orden de compra en proceso."),
         "falla del host"},
        // A typed folio serves one order: the next supplier finds it taken.
        {"folio duplicado", nullptr, nullptr, "M",
         QStringLiteral("Se cancela el documento. Error: El folio ya se encuentra registrado en "
                        "otro documento de orden de compra Corvanta.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.falla)
            exec(c.falla);
        // The folio type changes per case, so only the last case runs with a typed folio.
        preferencia("TIPO_FOLIO", c.tipoFolio);
        GeneracionOC::Opciones opciones;
        opciones.folioTecleado = QStringLiteral("M100");
        opciones.cerrar = true;
        const ResultadoGeneracion r = generar(kCot, opciones);
        EXPECT_FALSE(r.ok);
        if (c.razon) {
            // A failing host statement gives the run's message, then \r and the server's text.
            EXPECT_TRUE(r.mensaje.startsWith(c.mensaje + u'\r')) << r.mensaje.toStdString();
            EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.razon))) << r.mensaje.toStdString();
        } else {
            EXPECT_EQ(r.mensaje, c.mensaje);
        }
        // errorGeneral stays empty, and the failure is reported through mensaje alone.
        EXPECT_FALSE(r.errorGeneral.has_value());
        EXPECT_TRUE(r.folios.isEmpty());
        // Nothing of the orders already written survives: headers, lines, free fields, links, and
        // the series still at 5. The branch renamed by case 1 is back to Matriz.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM_DET"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM LIBRES_OCO_CM"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_COT_LIGAS"), 0);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_COT_LIGAS_DET"), 0);
        EXPECT_EQ(contar("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE FOLIO_COMPRAS_ID = 801"), 5);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM SUCURSALES WHERE NOMBRE = 'Matriz'"), 1);
        // The units prepared for the run went back too, and the request stays open.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 7001 AND "
                         "CANTIDAD_COT_DEV = 0 AND CANTIDAD_A_COT = 0"),
                  4);
        EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
                  QStringLiteral("N"));
        // Drops the trigger so the next case starts without it.
        if (c.quitar)
            exec(c.quitar);
    }
}

TEST_F(OrdenCompraTest, FolioTomadoEnElHostSeSalta)
{
    // A host order already holds T00000006. The second supplier skips to 7 and the third takes 8,
    // which leaves the series at 9.
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) "
         "VALUES (501, 'O', 'T00000006', 'P')");
    const ResultadoGeneracion r = generar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios, QStringList({QStringLiteral("T00000005"), QStringLiteral("T00000007"),
                                     QStringLiteral("T00000008")}));
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE FOLIO_COMPRAS_ID = 801"), 9);
}

TEST_F(OrdenCompraTest, FolioTecleadoYSerieSoloNumero)
{
    // Typed folio: one supplier, one order with that folio; the series is not touched.
    cotizacion(kCot2, QStringLiteral("COT000002"));
    renglon(kCot2, 1, 951, 911, "1", "10");
    // With type M the typed 77 becomes the folio, padded to nine digits, and series T stays at 5.
    preferencia("TIPO_FOLIO", "M");
    GeneracionOC::Opciones opciones;
    opciones.folioTecleado = QStringLiteral("77");
    ResultadoGeneracion r = generar(kCot2, opciones);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios, QStringList{QStringLiteral("000000077")});
    EXPECT_EQ(contar("SELECT CONSECUTIVO FROM FOLIOS_COMPRAS WHERE FOLIO_COMPRAS_ID = 801"), 5);

    // The series "@" gives the number alone.
    exec("UPDATE QZRQ_FOLIOS SET SERIE = '@' WHERE TIPO_DOCTO = 'O'");
    exec("INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) "
         "VALUES (803, 'O', '@', 41)");
    preferencia("TIPO_FOLIO", "A");
    r = generar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios, QStringList({QStringLiteral("000000041"), QStringLiteral("000000042"),
                                     QStringLiteral("000000043")}));
}

// ---------------------------------------------------------------- checks before the run

TEST_F(OrdenCompraTest, ValidarFolioOC)
{
    Transaction tr(modulo.IBDatabase1);
    GeneracionOC g(tr, modulo, kCot);
    // In the fixture's state, with automatic folios on series T, an empty typed folio passes.
    EXPECT_TRUE(g.ValidarFolioOC({}).ok);

    // The existing order 000000099 makes a typed 99 a duplicate.
    exec("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) "
         "VALUES (501, 'O', '000000099', 'P')");
    struct Caso
    {
        const char *tipoFolio;
        const char *sql; // run before the check
        QString folio;
        QString mensaje;
        cotizaciones::TipoMensaje tipo;
    };
    using cotizaciones::TipoMensaje;
    // The table changes persist from case to case. M without a folio is an error, and M with 99
    // finds the folio taken and is reported as information. Unknown type X fails with no message.
    // Type A fails with an error when the module series ZZ has no numbering row, and again when
    // there is no module series row at all.
    const Caso casos[] = {
        {"M", nullptr, QString(),
         QStringLiteral("El folio para generar la orden de compra no ha sido indicado,\rindíquelo "
                        "para poder continuar."),
         TipoMensaje::Error},
        {"M", nullptr, QStringLiteral("99"),
         QStringLiteral("El folio indicado ya existe, indique otro folio."),
         TipoMensaje::Informacion},
        {"X", nullptr, QStringLiteral("1"), QString(), TipoMensaje::Informacion},
        {"A", "UPDATE QZRQ_FOLIOS SET SERIE = 'ZZ' WHERE TIPO_DOCTO = 'O'", QString(),
         QStringLiteral("La serie de orden de compra en Corvanta no existe o ha sido eliminada "
                        "por otro usuario."),
         TipoMensaje::Error},
        {"A", "DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'O'", QString(),
         QStringLiteral("Para generar una orden de compra es necesario \rconfigurar una serie "
                        "sobre preferencias del módulo."),
         TipoMensaje::Error},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipoFolio);
        SCOPED_TRACE(c.mensaje.toStdString());
        preferencia("TIPO_FOLIO", c.tipoFolio);
        if (c.sql)
            exec(c.sql);
        // Ends whatever transaction the previous check left open, so each check starts afresh
        // after the rows exec just changed.
        if (tr.active())
            tr.rollback();
        const cotizaciones::ResultadoReglaCotizacion r = g.ValidarFolioOC(c.folio);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, c.mensaje);
        // When a case expects no message, its type is not checked.
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(r.tipo, c.tipo);
        }
    }

    // An article without taxes stops it.
    preferencia("TIPO_FOLIO", "M");
    // A single line of article kSinImpuestos is enough to refuse an otherwise valid typed folio.
    renglon(kCot, 5, kSinImpuestos, 911, "1", "1");
    if (tr.active())
        tr.rollback();
    EXPECT_EQ(g.ValidarFolioOC(QStringLiteral("5")).mensaje,
              QStringLiteral("Algunos de los artículos solicitados no tienen impuestos "
                             "registrados.\rIndique datos y vuelva a continuar."));
}

TEST_F(OrdenCompraTest, MatrizDeAutorizacion)
{
    struct Caso
    {
        const char *a3, *a5;
        bool n1, n2, pasa;
    };
    // With A3 "S" and A5 "N", only level 1 without level 2 passes, and with "S","S" both levels
    // must be set. With "N","S" only level 2 passes, and with "N","N" neither level may be set. An
    // unknown or empty value never passes.
    const Caso casos[] = {
        {"S", "N", true, false, true},   {"S", "N", true, true, false},
        {"S", "N", false, false, false}, {"S", "S", true, true, true},
        {"S", "S", true, false, false},  {"N", "S", false, true, true},
        {"N", "S", true, true, false},   {"N", "N", false, false, true},
        {"N", "N", true, false, false},  {"X", "N", true, false, false},
        {"", "", false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.a3) + c.a5 + (c.n1 ? "1" : "-") + (c.n2 ? "2" : "-"));
        EXPECT_EQ(ordenes::MatrizAutorizacion(QString::fromLatin1(c.a3), QString::fromLatin1(c.a5),
                                              c.n1, c.n2),
                  c.pasa);
    }
}

TEST_F(OrdenCompraTest, ValidarGeneracionOCEnSuOrden)
{
    Transaction tr(modulo.IBDatabase1);
    GeneracionOC g(tr, modulo, kCot);
    // The two flags act like the level flags of MatrizAutorizacion under the fixture's A3 "S", A5
    // "N": level 1 alone passes, and both levels together are refused.
    EXPECT_TRUE(g.ValidarGeneracionOC({}, true, false).ok);
    EXPECT_EQ(g.ValidarGeneracionOC({}, true, true).mensaje,
              QStringLiteral("La solicitud de cotización necesita estar autorizada para crear "
                             "una orden de compra."));

    // With budgets, an authorised line whose budget is not authorised stops it.
    modulo.HabPresupuestos = true;
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET VAL_VS_PPTOS = 'N' WHERE POSICION = 3");
    EXPECT_FALSE(g.PartidasConPresupuesto());
    EXPECT_EQ(g.ValidarGeneracionOC({}, true, false).mensaje,
              QStringLiteral("La solicitud de cotización necesita que todo el detalle este "
                             "autorizado en presupuestos."));
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE POSICION = 3");
    EXPECT_TRUE(g.PartidasConPresupuesto());
    modulo.HabPresupuestos = false;

    // Removing key 125 takes away the acting user's right to generate.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '125'");
    EXPECT_EQ(g.ValidarGeneracionOC({}, true, false).mensaje,
              QStringLiteral("Necesita tener permisos para generar una orden de compra a partir "
                             "de una solictud de cotización."));
}

TEST_F(OrdenCompraTest, InicioSegunEstatusYCierre)
{
    Transaction tr(modulo.IBDatabase1);
    GeneracionOC g(tr, modulo, kCot);
    // A cancelled request is refused, an open one (N) is allowed, and a closed one (A) is refused
    // without key 558.
    EXPECT_EQ(g.PermitirGenerar(QStringLiteral("C")).mensaje,
              QStringLiteral("No es posible generar una Orden de Compra de un documento "
                             "cancelado. "));
    EXPECT_TRUE(g.PermitirGenerar(QStringLiteral("N")).ok);
    EXPECT_EQ(g.PermitirGenerar(QStringLiteral("A")).mensaje,
              QStringLiteral("No tiene permiso para generar orden de compra de un documento "
                             "cerrado. "));
    // Of these two states, only an open request asks whether to close it after the run.
    EXPECT_TRUE(GeneracionOC::PreguntarCierre(QStringLiteral("N")));
    EXPECT_FALSE(GeneracionOC::PreguntarCierre(QStringLiteral("A")));
    // Closing the request after the run is the request's own right (123).
    EXPECT_EQ(g.PermitirCierre().mensaje,
              QStringLiteral("Necesita tener permisos para cerrar una solitud de cotización.\rNo "
                             "es posible cerrar la solicitud de cotización."));
    // Key 558 allows generating from a closed request, and 123 allows closing it.
    permiso(QStringLiteral("558"));
    permiso(QStringLiteral("123"));
    EXPECT_TRUE(g.PermitirGenerar(QStringLiteral("A")).ok);
    EXPECT_TRUE(g.PermitirCierre().ok);
}

// ---------------------------------------------------------------- lines and amounts

TEST_F(OrdenCompraTest, RenglonesAutorizadosConA4YLineasSinProveedor)
{
    preferencia("A4", "S");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE POSICION = 2");
    renglon(kCot, 5, 951, 0, "7", "1"); // no supplier: no order can carry it
    renglon(kCot, 6, 0, 911, "3", "1", "0", "Servicio sin artículo");
    const ResultadoGeneracion r = generar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM_DET"), 3);
    // The unauthorised line and the two lines no order carries keep their units pending.
    for (int posicion : {2, 5, 6}) {
        SCOPED_TRACE(posicion);
        EXPECT_EQ(decimal(QStringLiteral("SELECT CANTIDAD_COT_DEV + CANTIDAD_A_COT FROM "
                                         "QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 7001 AND "
                                         "POSICION = %1")
                              .arg(posicion)),
                  Decimal(0));
    }
}

TEST_F(OrdenCompraTest, TipoDeCambioDelHostYDescripcion)
{
    exec("INSERT INTO QZRQ_DEPARTAMENTOS (DEPARTAMENTO_ID, NOMBRE, ACTIVO) "
         "VALUES (12, 'Mantenimiento', 'S')");
    // The longest description a request holds.
    cotizacion(kCot2, QStringLiteral("COT000002"), 2, "0", QString(200, u'd'));
    renglon(kCot2, 1, 951, 912, "1", "10");
    // Links a saved requisition notified to department 12, so the description gains the
    // requisition's folio and the department's name.
    const int req = requisicionGuardada(QStringLiteral("REQ000015"));
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET DEPARTAMENTO_NOTIFICADO_ID = 12 WHERE "
                        "DOCTO_RQ_ID = %1")
             .arg(req));
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, "
                        "DOCTO_RQ_DEST_ID) VALUES (-1, %1, 7002)")
             .arg(req));
    const ResultadoGeneracion r = generar(kCot2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(decimal(QStringLiteral("SELECT TIPO_CAMBIO FROM DOCTOS_CM")),
              Decimal::parse(QStringLiteral("17.25")));
    // The first 154 characters of the description, then the suffix, with the whole cut to 200.
    const QString esperada =
        (QString(154, u'd') +
         QStringLiteral(" Req: REQ000015 Cot: COT000002 Notificación: Mantenimiento"))
            .left(200);
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM DOCTOS_CM").asString(), esperada);
    // Without a department, a 250-character description keeps 177 characters before the suffix.
    EXPECT_EQ(ordenes::DescripcionOrden(QString(250, u'x'), QStringLiteral("R1"),
                                        QStringLiteral("C1"), QString()),
              QString(177, u'x') + QStringLiteral(" Req: R1 Cot: C1"));

    // No currency: nothing is written.
    cotizacion(7003, QStringLiteral("COT000003"), 0, "1");
    renglon(7003, 1, 951, 911, "1", "10");
    EXPECT_EQ(
        generar(7003).mensaje,
        QStringLiteral("Se cancela el documento. Error: Seleccione la moneda del documento."));
}

TEST_F(OrdenCompraTest, DatosParticularesSoloEnColumnasReales)
{
    // Free-field columns for the order's attributes to map to.
    exec("ALTER TABLE LIBRES_OCO_CM ADD PROYECTO VARCHAR(5), ADD ENTREGA DATE, "
         "ADD PRIORIDAD INTEGER, ADD IMPORTE NUMERIC(15,2)");
    // The column name is matched regardless of case, and Proyecto text is cut to its LONGITUD of
    // 5.
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO, "
         "LONGITUD) VALUES (1, 'OCO_CM', 'Proyecto', 'proyecto', 'C', 5)");
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO) "
         "VALUES (2, 'OCO_CM', 'Entrega', 'ENTREGA', 'F')");
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO, "
         "VALOR_DEFAULT_NUMERICO) VALUES (3, 'OCO_CM', 'Prioridad', 'PRIORIDAD', 'L', 9)");
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO) "
         "VALUES (4, 'OCO_CM', 'Importe', 'IMPORTE', 'N')");
    // Host data naming something that is not a column of the table: never run as SQL.
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO) "
         "VALUES (5, 'OCO_CM', 'Truco', 'PROYECTO = ''x'', DOCTO_CM_ID', 'C')");
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO) "
         "VALUES (6, 'OCO_CM', 'Llave', 'DOCTO_CM_ID', 'N')");
    // A list attribute stores the LISTA_ATRIB_ID of the chosen value, 31 for Alta.
    exec("INSERT INTO LISTAS_ATRIBUTOS (LISTA_ATRIB_ID, ATRIBUTO_ID, VALOR_DESPLEGADO) "
         "VALUES (31, 3, 'Alta')");
    // Particular data of request 7001 by attribute name. Sin atributo matches no attribute and is
    // dropped.
    int id = 900;
    for (const auto &[nombre, valor] :
         std::vector<std::pair<const char *, const char *>>{{"Proyecto", "ABCDEFG"},
                                                            {"Entrega", "15/03/2026"},
                                                            {"Prioridad", "Alta"},
                                                            {"Importe", "no es número"},
                                                            {"Truco", "y"},
                                                            {"Llave", "1"},
                                                            {"Sin atributo", "z"}})
        exec(QStringLiteral("INSERT INTO QZRQ_DP_COT (DP_COT_ID, DOCTO_ID, NOMBRE, VALOR) "
                            "VALUES (%1, 7001, '%2', '%3')")
                 .arg(++id)
                 .arg(QString::fromUtf8(nombre), QString::fromUtf8(valor)));

    const ResultadoGeneracion r = generar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    Transaction tr(modulo.IBDatabase1);
    Query q(tr, QStringLiteral("SELECT L.* FROM LIBRES_OCO_CM L JOIN DOCTOS_CM C ON "
                               "(C.DOCTO_CM_ID = L.DOCTO_CM_ID) WHERE C.FOLIO = 'T00000005'"));
    q.execute();
    ASSERT_FALSE(q.eof());
    // ABCDEFG is cut to 5, the date is read as day/month/year, Alta becomes 31, and a value that
    // is not a number is stored as null.
    EXPECT_EQ(q.field("PROYECTO").asString(), QStringLiteral("ABCDE"));
    EXPECT_EQ(q.field("ENTREGA").asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(q.field("PRIORIDAD").asInt(), 31);
    EXPECT_TRUE(q.field("IMPORTE").isNull());
    // One free-field row per order.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIBRES_OCO_CM"), 3);
}

// A required field of the request that two buyers opened at once, each at a workstation of
// their own: the first typed its value, the second left the window without typing. The request
// used to keep an empty copy of the field beside the filled one, its check refused while that
// copy was empty, and the order could take the empty copy over the value. With one row per field
// the check passes and the order's free field holds the value typed.
TEST_F(OrdenCompraTest, UnCampoAbiertoEnDosEstacionesLlegaALaOrdenConSuValor)
{
    exec("ALTER TABLE LIBRES_OCO_CM ADD PROYECTO VARCHAR(20)");
    exec("INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, TIPO, "
         "LONGITUD) VALUES (1, 'OCO_CM', 'Proyecto', 'PROYECTO', 'C', 20)");
    // Proyecto is a required free field of the request.
    exec("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (1, 'Proyecto', "
         "'S')");
    // Both connections log in as a user of the COMPRADOR role.
    const ConnectParams comprador = comoUsuarioDelRol(companyDatabase(), adminParams(companyPath()),
                                                      QStringLiteral("COMPRADOR"));
    Database primera;
    Database segunda;
    primera.attach(comprador);
    segunda.attach(comprador);
    {
        Transaction trPrimera(primera);
        Transaction trSegunda(segunda);
        catalogos::DatosParticulares enPrimera(trPrimera);
        catalogos::DatosParticulares enSegunda(trSegunda);
        enPrimera.Cargar(kCot, QStringLiteral("C"));
        enSegunda.Cargar(kCot, QStringLiteral("C"));
        enPrimera.setSoloLectura(false);
        // A single row, for Proyecto; column 1 holds its value.
        ASSERT_EQ(enPrimera.dsDP().filas(), 1);
        ASSERT_TRUE(
            enPrimera.dsDP().setData(enPrimera.dsDP().index(0, 1), QStringLiteral("Escuelas")));
        ASSERT_TRUE(enPrimera.Guardar());
        trPrimera.commit();
        // The second workstation commits without having typed anything.
        trSegunda.commit();
    }
    // Only one row exists for the field, and it holds the first workstation's value.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DP_COT WHERE DOCTO_ID = 7001"), 1);

    // The run itself also connects as the buyer.
    modulo.IBDatabase1.detach();
    modulo.IBDatabase1.attach(comprador);
    {
        Transaction tr(modulo.IBDatabase1);
        EXPECT_FALSE(
            catalogos::DatosParticulares::RequeridoFaltante(tr, kCot, QStringLiteral("C")));
    }
    const ResultadoGeneracion r = generar();
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // The free field of all three orders holds Escuelas.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIBRES_OCO_CM WHERE PROYECTO IS DISTINCT FROM "
                     "'Escuelas'"),
              0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LIBRES_OCO_CM"), 3);
}

TEST_F(OrdenCompraTest, RecalculoDePresupuestoFallidoSeAvisa)
{
    exec("CREATE EXCEPTION EX_PRUEBA_PPTO 'recálculo imposible'");
    // The budget recalculation procedure now always raises, so the recalculation that follows the
    // run fails.
    exec("ALTER PROCEDURE QZRQ_RECALC_IMPTES_MOVTO (V_DOCTO_ID INTEGER, V_TIPO CHAR(1), "
         "V_FECHA_INICIAL DATE, V_FECHA_FINAL DATE) RETURNS (IMPTE_PRESUPUESTO NUMERIC(15,2), "
         "IMPTE_DEVENGADO NUMERIC(15,2), IMPTE_EJERCIDO NUMERIC(15,2), "
         "IMPTE_SALDO_FINAL NUMERIC(15,2), IMPTE_COMPROMETIDO NUMERIC(15,2), "
         "IMPTE_AMPLIACIONES NUMERIC(15,2), IMPTE_REDUCCIONES NUMERIC(15,2), "
         "IMPTE_MODIFICADO NUMERIC(15,2), IMPTE_CRED_COMPROMETIDO NUMERIC(15,2), "
         "IMPTE_CRED_DISPONIBLE NUMERIC(15,2), IMPTE_EGRESOS_APROBADO NUMERIC(15,2), "
         "IMPTE_PAGADO NUMERIC(15,2)) AS BEGIN EXCEPTION EX_PRUEBA_PPTO; END");
    // Budgets are enabled for the whole current year, so the recalculation runs after the orders.
    modulo.HabPresupuestos = true;
    modulo.FechaIniPeriodo = QDate(QDate::currentDate().year(), 1, 1);
    modulo.FechaFinPeriodo = QDate(QDate::currentDate().year(), 12, 31);
    const ResultadoGeneracion r = generar();
    // The orders are kept. The failure becomes a warning appended to the success text after \r.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.tipo, cotizaciones::TipoMensaje::Advertencia);
    EXPECT_FALSE(r.avisoPresupuesto.isEmpty());
    EXPECT_TRUE(r.mensaje.startsWith(kExito + QStringLiteral("T00000005,T00000006,T00000007\r")))
        << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("recálculo imposible")))
        << r.mensaje.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 3);
    // The accounts catch up with the three orders at the next pending recalculation.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_RECEPCIONES_PENDIENTES"), 3);
}

// ---------------------------------------------------------------- typed values

// What a user gives a run: the order date is refused outside the years documents live in,
// before anything is written; units beyond their column are refused as they are typed; the
// order's description and text free fields are cut by characters, an emoji kept whole.
TEST_F(OrdenCompraTest, ValoresTecleadosEnLaGeneracion)
{
    const QString fechaNoValida = QStringLiteral(
        "La fecha del documento no es válida; indique una fecha del 01/01/1900 al 31/12/2099.");
    const QString ordenadas =
        QStringLiteral("SELECT SUM(CANTIDAD_COT_DEV) FROM QZRQ_DOCTOS_RQ_DET");
    const Decimal ordenadasAntes = decimal(ordenadas);
    // Dates just outside 1900–2099, and QDate's extremes, are refused both by the check and by a
    // whole run. The run writes no order and orders no unit.
    for (const QDate &fecha :
         {QDate(1, 1, 1), QDate(9999, 12, 31), QDate(1899, 12, 31), QDate(2100, 1, 1)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ordenes::GeneracionOC::ValidarFechaOC(fecha).mensaje, fechaNoValida);
        ordenes::GeneracionOC::Opciones opciones;
        opciones.fecha = fecha;
        const ResultadoGeneracion r = generar(kCot, opciones);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, QStringLiteral("Se cancela el documento. Error: ") + fechaNoValida);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 0);
        EXPECT_EQ(decimal(ordenadas), ordenadasAntes);
    }
    // Both bounds of the range are accepted.
    EXPECT_TRUE(ordenes::GeneracionOC::ValidarFechaOC(QDate(1900, 1, 1)).ok);
    EXPECT_TRUE(ordenes::GeneracionOC::ValidarFechaOC(QDate(2099, 12, 31)).ok);

    Transaction tr(modulo.IBDatabase1);
    ordenes::RelCotOCm parcial(tr, modulo);
    parcial.DoctoRqId = kCot;
    parcial.FormShow(QStringLiteral("A"));
    parcial.ControlarUnidadesOC = false; // any units, as without unit control
    ASSERT_FALSE(parcial.Renglones().empty());
    // Fourteen nines exceed the 13 integer digits of the units column.
    EXPECT_EQ(parcial.PonerAOrdenar(0, Decimal::parse(QString(14, u'9'))).mensaje,
              QStringLiteral("El máximo permitido para las unidades a ordenar es "
                             "9,999,999,999,999.99999."));
    // The largest value allowed passes. The next whole number and any negative value are refused,
    // and zero passes.
    EXPECT_TRUE(parcial.PonerAOrdenar(0, Decimal::parse("9999999999999.99999")).ok);
    EXPECT_FALSE(parcial.PonerAOrdenar(0, Decimal::parse("10000000000000")).ok);
    EXPECT_FALSE(parcial.PonerAOrdenar(0, Decimal::parse("-0.00001")).ok);
    EXPECT_TRUE(parcial.PonerAOrdenar(0, Decimal(0)).ok);
    // With unit control, up to the 10 units the line has to order, not a fraction beyond.
    parcial.ControlarUnidadesOC = true;
    ASSERT_EQ(parcial.Renglones()[0].porOrdenar, Decimal(10));
    EXPECT_TRUE(parcial.PonerAOrdenar(0, Decimal(10)).ok);
    EXPECT_EQ(parcial.PonerAOrdenar(0, Decimal::parse("10.00001")).mensaje,
              QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por "
                             "cotizar."));
    // Refused input leaves the units to order at 10.
    EXPECT_EQ(parcial.Renglones()[0].aOrdenar, Decimal(10));

    // The emoji takes two QString units, yet each cut counts it as one character: 176 x plus the
    // emoji make the 177 kept.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(ordenes::DescripcionOrden(QString(176, u'x') + emoji + QStringLiteral("yy"),
                                        QStringLiteral("R1"), QStringLiteral("C1"), QString()),
              QString(176, u'x') + emoji + QStringLiteral(" Req: R1 Cot: C1"));
    // With a department, the cut keeps 153 x plus the emoji, 154 characters.
    EXPECT_EQ(ordenes::DescripcionOrden(QString(153, u'x') + emoji + QStringLiteral("yy"),
                                        QStringLiteral("R1"), QStringLiteral("C1"),
                                        QStringLiteral("Mantenimiento")),
              QString(153, u'x') + emoji +
                  QStringLiteral(" Req: R1 Cot: C1 Notificación: Mantenimiento"));
}

// ---------------------------------------------------------------- partial run

TEST_F(OrdenCompraTest, OrdenParcialConUnidadesAcotadas)
{
    Transaction tr(modulo.IBDatabase1);
    ordenes::RelCotOCm parcial(tr, modulo);
    parcial.DoctoRqId = kCot;
    parcial.FormShow(QStringLiteral("A"));
    // The series is shown but cannot be edited.
    EXPECT_TRUE(parcial.serieVisible());
    EXPECT_FALSE(parcial.serieHabilitada()); // key 417
    EXPECT_EQ(parcial.Serie(), QStringLiteral("T"));
    EXPECT_TRUE(parcial.ControlarUnidadesOC);
    // Four request lines are pending, and the first one starts unselected with 10 units to order.
    ASSERT_EQ(parcial.Renglones().size(), 4u);
    EXPECT_EQ(parcial.Renglones()[0].porOrdenar, Decimal(10));
    EXPECT_FALSE(parcial.Renglones()[0].seleccionado);

    // 11 is more than the 10 pending, so it is refused, and the line keeps its starting 10.
    EXPECT_EQ(parcial.PonerAOrdenar(0, Decimal(11)).mensaje,
              QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por "
                             "cotizar."));
    EXPECT_EQ(parcial.Renglones()[0].aOrdenar, Decimal(10));
    // As typed in the grid: what is no number is refused naming the field and the row, an
    // emptied cell as units missing, and the row keeps its units.
    const QString noValida = mensajeNumeroNoValido(QStringLiteral("Las unidades a ordenar")) +
                             QStringLiteral("\rRenglón: 1");
    const QString falta = QStringLiteral("Indique las unidades a ordenar.\rRenglón: 1");
    // Empty and blank cells count as missing units, while "1.2.3" and "1,5" are not numbers.
    for (const char *texto : {"", "  ", "1.2.3", "1,5"}) {
        SCOPED_TRACE(texto);
        const cotizaciones::ResultadoReglaCotizacion r =
            parcial.PonerAOrdenarTecleado(0, QString::fromLatin1(texto));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, QString::fromLatin1(texto).trimmed().isEmpty() ? falta : noValida);
        EXPECT_EQ(parcial.Renglones()[0].aOrdenar, Decimal(10));
        EXPECT_FALSE(parcial.Renglones()[0].seleccionado);
    }
    // A valid value also selects the row.
    EXPECT_TRUE(parcial.PonerAOrdenar(0, Decimal(4)).ok);
    EXPECT_TRUE(parcial.Renglones()[0].seleccionado);
    parcial.PonerSeleccion(3, true); // all 4 of the third supplier
    ASSERT_TRUE(parcial.Guardar().ok);
    ASSERT_TRUE(parcial.Aceptado);

    ordenes::GeneracionOC g(tr, modulo, kCot);
    GeneracionOC::Opciones opciones;
    opciones.fecha = QDate::currentDate();
    opciones.serie = parcial.Serie();
    ResultadoGeneracion r = g.GenerarOrdenCompra(opciones);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios.size(), 2);
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(UNIDADES) FROM DOCTOS_CM_DET")), Decimal(8));
    EXPECT_EQ(decimal(QStringLiteral("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                     "DOCTO_RQ_ID = 7001 AND POSICION = 1")),
              Decimal(4));

    // The next partial run offers what is still pending.
    ordenes::RelCotOCm otra(tr, modulo);
    otra.DoctoRqId = kCot;
    otra.FormShow(QStringLiteral("M"));
    EXPECT_FALSE(otra.serieVisible());
    ASSERT_EQ(otra.Renglones().size(), 3u);
    EXPECT_EQ(otra.Renglones()[0].porOrdenar, Decimal(6));
    EXPECT_EQ(otra.Renglones()[0].ordenadas, Decimal(4));
    // Rolled back, so nothing of this test is kept.
    tr.rollback();
}

TEST_F(OrdenCompraTest, OrdenParcialSinSerieNoSigue)
{
    // With no module series row, Guardar refuses and the window is not accepted.
    exec("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'O'");
    Transaction tr(modulo.IBDatabase1);
    ordenes::RelCotOCm parcial(tr, modulo);
    parcial.DoctoRqId = kCot;
    parcial.FormShow(QStringLiteral("A"));
    EXPECT_EQ(parcial.Guardar().mensaje, QStringLiteral("Debe indicar una serie válida."));
    EXPECT_FALSE(parcial.Aceptado);
    tr.rollback();
}

// ---------------------------------------------------------------- two workstations

TEST_F(OrdenCompraTest, DosEstacionesGenerandoDeLaMismaSolicitud)
{
    // A second connection with admin parameters acts as the other workstation.
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));

    Transaction primera(modulo.IBDatabase1);
    GeneracionOC g1(primera, modulo, kCot);
    // The preparation keeps the request's lines locked until primera ends.
    g1.PrepararTotal();

    // The second workstation is refused at once while the first one runs.
    Transaction segunda(otraEstacion);
    // The other connection's PrepararTotal hits that lock, and generar reports it through
    // errorGeneral.
    const ResultadoGeneracion r2 = generar(segunda);
    EXPECT_FALSE(r2.ok);
    ASSERT_TRUE(r2.errorGeneral.has_value());
    EXPECT_TRUE(r2.errorGeneral->isLockConflict());

    GeneracionOC::Opciones opciones;
    opciones.fecha = QDate::currentDate();
    ASSERT_TRUE(g1.GenerarOrdenCompra(opciones).ok);

    // Afterwards every unit is ordered: nothing is ordered twice.
    Transaction despues(otraEstacion);
    // With the first run done, the other connection finds no units left to order.
    const ResultadoGeneracion r3 = generar(despues);
    EXPECT_FALSE(r3.ok);
    EXPECT_EQ(r3.mensaje,
              QStringLiteral("Se cancela el documento. Error: ") + ordenes::kMensajeNoHayPartidas);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 3);
}

TEST_F(OrdenCompraTest, DosEstacionesConLaMismaSerie)
{
    cotizacion(kCot2, QStringLiteral("COT000002"));
    renglon(kCot2, 1, 951, 911, "1", "10");
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));

    // The first run holds the series until it ends; the second is refused, not given the
    // same number.
    Transaction primera(modulo.IBDatabase1);
    GeneracionOC g1(primera, modulo, kCot);
    g1.PrepararTotal();
    GeneracionOC::Opciones opciones;
    opciones.fecha = QDate::currentDate();
    std::optional<ResultadoGeneracion> segunda;
    // Called per supplier. At the second one, the first run holds series T, and the other
    // connection tries request 7002 once.
    opciones.progreso = [&](int actual, int) {
        if (actual == 2 && !segunda) {
            Transaction tr(otraEstacion);
            segunda = generar(tr, kCot2);
        }
    };
    const ResultadoGeneracion r1 = g1.GenerarOrdenCompra(opciones);
    ASSERT_TRUE(r1.ok) << r1.mensaje.toStdString();
    ASSERT_TRUE(segunda.has_value());
    EXPECT_FALSE(segunda->ok);
    // The lock conflict arises in the preparation, so the message is the general one.
    EXPECT_EQ(segunda->mensaje, QStringLiteral("Se cancela el documento. Error general. "));
    ASSERT_TRUE(segunda->errorGeneral.has_value());
    EXPECT_TRUE(segunda->errorGeneral->isLockConflict());

    // After the first run's T00000005 to T00000007, the retry takes T00000008.
    const ResultadoGeneracion r2 = generar(kCot2);
    ASSERT_TRUE(r2.ok) << r2.mensaje.toStdString();
    EXPECT_EQ(r2.folios, QStringList{QStringLiteral("T00000008")});
}

TEST_F(OrdenCompraTest, DosEstacionesConElMismoFolioTecleado)
{
    preferencia("TIPO_FOLIO", "M");
    cotizacion(kCot2, QStringLiteral("COT000002"));
    renglon(kCot2, 1, 951, 911, "1", "10");
    Database otraEstacion;
    otraEstacion.attach(adminParams(companyPath()));

    // Both workstations type folio 55. While the other one's run holds it (its first order is
    // written, its second supplier starting), this one is refused at once instead of writing
    // a second order with the same folio.
    Transaction nuestra(modulo.IBDatabase1);
    GeneracionOC aqui(nuestra, modulo, kCot2);
    aqui.PrepararTotal();
    GeneracionOC::Opciones opciones;
    opciones.fecha = QDate::currentDate();
    opciones.folioTecleado = QStringLiteral("55");

    // The other workstation runs request 7001, with three suppliers, on the same typed folio 55.
    Transaction suya(otraEstacion);
    GeneracionOC alla(suya, modulo, kCot);
    alla.PrepararTotal();
    std::optional<ResultadoGeneracion> rechazada;
    GeneracionOC::Opciones opcionesAlla = opciones;
    opcionesAlla.progreso = [&](int actual, int) {
        // At its second supplier it holds 55, and our run for 7002 tries the same folio at that
        // moment.
        if (actual == 2 && !rechazada)
            rechazada = aqui.GenerarOrdenCompra(opciones);
    };
    // The other run fails at its own second supplier: a typed folio serves one order.
    EXPECT_FALSE(alla.GenerarOrdenCompra(opcionesAlla).ok);
    ASSERT_TRUE(rechazada.has_value());
    EXPECT_FALSE(rechazada->ok);
    ASSERT_TRUE(rechazada->errorGeneral.has_value()) << rechazada->mensaje.toStdString();
    EXPECT_TRUE(rechazada->errorGeneral->isLockConflict());

    // Neither kept anything; now the folio is free and serves one order.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 0);
    GeneracionOC::Opciones sola;
    sola.folioTecleado = QStringLiteral("55");
    // sola has no date, so generar supplies today's.
    const ResultadoGeneracion r = generar(kCot2, sola);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.folios, QStringList{QStringLiteral("000000055")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM WHERE FOLIO = '000000055'"), 1);
}

} // namespace
} // namespace rq::test
