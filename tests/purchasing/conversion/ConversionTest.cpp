/*
 * Drives ConversionRequisicion and the add and remove helpers against the fixture's requisition
 * and checks both sides after each step: the CANTIDAD_COT_DEV/CANTIDAD_A_COT pair of every
 * requisition line and the lines, links, prices and header of the new request. Several tests show
 * that writes made by Guardar, Crear or an addition persist only when the conversion's transaction
 * commits, and that rollback, Descartar or a refused step leave the lines as they were. Other
 * tests open a second transaction or a second attachment to hold rows and expect the lock message.
 * Table-driven tests zero the lines before each case, because every case commits.
 */
#include "purchasing/conversion/Conversion.h"
#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "tests/purchasing/conversion/ConversionFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace rq::test {
namespace {

using conversion::ConversionRequisicion;
using conversion::Renglon;
using Via = ConversionRequisicion::Via;

TEST_F(ConversionTest, ConversionsLeaveBothSidesInStep)
{
    // One row of the table: the via and mode passed to Abrir, the OC3 preference, the row choice,
    // and the expected results on both sides.
    struct Caso
    {
        const char *nombre;
        Via via;
        QString modo;
        QString oc3;
        std::function<void(std::vector<Renglon> &)> elegir;
        std::vector<std::pair<QString, QString>> requisicion;
        std::vector<QString> cotizacion; // units per requisition line, "-" when not copied
    };
    // With the lines zeroed first, "units added to what was quoted" reduces to the chosen units: 0
    // + 6 and 0 + 4.
    const std::vector<Caso> casos = {
        {"whole",
         Via::Simple,
         "T",
         "N",
         [](std::vector<Renglon> &) {},
         {{"10", "10"}, {"5", "5"}, {"4", "4"}},
         {"10", "5", "4"}},
        {"partial: the chosen line with the chosen units only",
         Via::Simple,
         "P",
         "N",
         [](std::vector<Renglon> &r) { elegir(r, 1, 3); },
         {{"0", "0"}, {"3", "3"}, {"0", "0"}},
         {"-", "3", "-"}},
        {"unit-controlled: units added to what was quoted",
         Via::ControlUnidades,
         "",
         "S",
         [](std::vector<Renglon> &r) {
             elegir(r, 0, 6);
             elegir(r, 2, 4);
         },
         {{"6", "6"}, {"0", "0"}, {"4", "4"}},
         {"6", "-", "4"}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case commits a conversion, so without this reset the second case would start from
        // 10/5/4. The update has no WHERE and touches every requisition line in the database.
        exec(
            "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 0, CANTIDAD_A_COT = 0, SELECCIONADO = 'N'");
        preferencia("OC3", caso.oc3);
        const int cot = convertir(caso.via, caso.modo, kPapeleria, caso.elegir);
        ASSERT_GT(cot, 0);
        EXPECT_EQ(cantidadesRequisicion(), caso.requisicion);
        Transaction tr(modulo.IBDatabase1);
        const std::map<int, QString> copiadas = cantidadesCotizacion(tr, cot);
        // A requisition line with no copy in the request compares as "-".
        for (size_t i = 0; i < lineas.size(); ++i) {
            const auto it = copiadas.find(lineas[i]);
            EXPECT_EQ(it == copiadas.end() ? QStringLiteral("-") : it->second, caso.cotizacion[i])
                << i;
        }
    }
}

TEST_F(ConversionTest, ConvertingPerSupplierSplitsTheRequisitionBetweenRequests)
{
    preferencia("OC3", "S");
    // 6 sheets for the stationer, then the 4 left and the exempt articles for the other one.
    const int papeleria = convertir(Via::ControlUnidades, "", kPapeleria,
                                    [](std::vector<Renglon> &r) { elegir(r, 0, 6); });
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"6", "6"}, {"0", "0"}, {"0", "0"}}));
    const int exento = convertir(Via::ControlUnidades, "", kExento, [](std::vector<Renglon> &r) {
        EXPECT_EQ(r[0].cantidadACot, Decimal(4));
        elegir(r, 0, 4);
        elegir(r, 1, 5);
    });
    // CANTIDAD_COT_DEV accumulates, 6 + 4 = 10, while CANTIDAD_A_COT holds only the latest
    // conversion's 4.
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"10", "4"}, {"5", "5"}, {"0", "0"}}));
    Transaction tr(modulo.IBDatabase1);
    EXPECT_EQ(cantidadesCotizacion(tr, papeleria), (std::map<int, QString>{{lineas[0], "6"}}));
    EXPECT_EQ(cantidadesCotizacion(tr, exento),
              (std::map<int, QString>{{lineas[0], "4"}, {lineas[1], "5"}}));
    // Each request's header carries the supplier passed to its own Guardar.
    for (auto [cot, proveedor] : {std::pair{papeleria, kPapeleria}, std::pair{exento, kExento}})
        EXPECT_EQ(
            leer("SELECT PROVEEDOR_ID FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", cot).asInt(),
            proveedor);
    // Nothing is left to quote of the first two lines.
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    const std::vector<Renglon> r = c.Abrir(Via::ControlUnidades, req, {});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].doctoRqDetId, lineas[2]);
}

TEST_F(ConversionTest, UnitControlledListsWhatIsLeftAndAQuotedLineIsNotListed)
{
    preferencia("OC3", "S");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 4 WHERE CANTIDAD = 10");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 5 WHERE CANTIDAD = 5");
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    std::vector<Renglon> r = c.Abrir(Via::ControlUnidades, req, {});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].cantidadXCot, Decimal(6));
    EXPECT_EQ(r[0].cantidadCotDev, Decimal(4));
    // 7 exceeds the 6 left; the check refuses it with "S" as its second argument and passes the
    // same row with "N".
    r[0].cantidadACot = Decimal(7);
    EXPECT_EQ(conversion::VerificarUnidades(r[0], QStringLiteral("S")).mensaje,
              conversion::kUnidadesMayores);
    EXPECT_TRUE(conversion::VerificarUnidades(r[0], QStringLiteral("N")).ok);
}

TEST_F(ConversionTest, RefusedSaveAndCancelLeaveTheLinesAsTheyWere)
{
    // Every line starts at 1 quoted and 0 to quote, so the final check can tell whether any save
    // wrote anything.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 1, CANTIDAD_A_COT = 0");
    Transaction tr(modulo.IBDatabase1);
    ConversionRequisicion c(tr, QStringLiteral("SOLICITANTE"));
    std::vector<Renglon> r = c.Abrir(Via::Simple, req, QStringLiteral("P"));
    // Nothing chosen yet, so the save is refused before any units are checked.
    EXPECT_EQ(c.Guardar(r, kPapeleria).mensaje, conversion::kSinSeleccion);
    elegir(r, 0, 2);
    // A chosen row with 0 units makes the whole save refuse, even though row 0 asks for 2.
    elegir(r, 1, 0);
    EXPECT_EQ(c.Guardar(r, kPapeleria).mensaje, conversion::kUnidadesIncorrectas);
    // Descartar followed by a commit still leaves 1/0 on every line, so neither refused save nor
    // Descartar left writes behind.
    c.Descartar();
    tr.commit(); // a later commit of the requisition window keeps nothing of the dialog
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"1", "0"}, {"1", "0"}, {"1", "0"}}));
}

TEST_F(ConversionTest, WithoutRequestSeriesTheNewRequestGetsATemporaryFolio)
{
    // With no folio series for type 'C', Crear still succeeds, and the new folio starts with '@'.
    exec("DELETE FROM QZRQ_FOLIOS WHERE TIPO_DOCTO = 'C'");
    const int cot = convertir(Via::Simple, "T", kPapeleria, [](std::vector<Renglon> &) {});
    ASSERT_GT(cot, 0);
    EXPECT_TRUE(leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", cot)
                    .asString()
                    .startsWith('@'));
}

// A line without a price of its own takes its article's cost per purchase unit (cost x the
// purchase unit's content) in the supplier's currency (divided by its rate); 16% is charged on
// the net (the retention is no charge); the exempt article keeps its own price and no tax.
//   content 1, pesos:      100 x 1 / 1          = 100;        net 10 x 100 = 1000.00, tax 160.00
//   content 12, dollars:   100 x 12 / 17.25     = 69.565217;  net 695.65, tax 111.30;
//                          4 units: 278.26, tax 44.52
//   the list price of the line's supplier (unit-controlled, cost source not "U"):
//                          95 x 12 / 17.25      = 66.086957;  net 660.87, tax 105.74
TEST_F(ConversionTest, PricesNetAndTaxesOfTheCopiedLines)
{
    // Expected values per copied line, formatted as price to 6 decimals and net and tax to 2.
    struct Caso
    {
        const char *nombre;
        Via via;
        const char *contenido;
        int proveedor;
        std::function<void(std::vector<Renglon> &)> elegir;
        std::vector<std::vector<QString>> lineas; // price, net, tax in line order
    };
    const std::vector<Caso> casos = {
        {"content 1, local currency", Via::Simple, "1", kPapeleria, [](std::vector<Renglon> &) {},
         {{"100.000000", "1000.00", "160.00"},
          {"20.000000", "100.00", "0.00"},
          {"100.000000", "400.00", "64.00"}}},
        {"box of 12, dollars", Via::Simple, "12", kServicios, [](std::vector<Renglon> &) {},
         {{"69.565217", "695.65", "111.30"},
          {"20.000000", "100.00", "0.00"},
          {"69.565217", "278.26", "44.52"}}},
        {"box of 12, dollars, the supplier's list price", Via::ControlUnidades, "12", kServicios,
         [](std::vector<Renglon> &r) { elegir(r, 0, 10); },
         {{"66.086957", "660.87", "105.74"}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        exec(
            "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 0, CANTIDAD_A_COT = 0, SELECCIONADO = 'N'");
        // The content is set in every case and is not reset, so each case must state its own.
        exec(QStringLiteral("UPDATE ARTICULOS SET CONTENIDO_UNIDAD_COMPRA = %1 WHERE ARTICULO_ID = %2")
                 .arg(QString::fromLatin1(caso.contenido))
                 .arg(kHojas));
        // The Simple cases use mode "T" with OC3 "N"; the unit-controlled case uses an empty mode
        // with OC3 "S".
        preferencia("OC3", caso.via == Via::Simple ? "N" : "S");
        const int cot = convertir(caso.via, caso.via == Via::Simple ? "T" : "", caso.proveedor,
                                  caso.elegir);
        Transaction tr(modulo.IBDatabase1);
        // Ordered by line id so the rows come in the order the lines were copied, which the
        // expected vectors follow.
        Query q(tr, QStringLiteral("SELECT D.PRECIO_UNITARIO, D.PRECIO_TOTAL_NETO, "
                                   "D.IMPORTE_IMPUESTO FROM QZRQ_DOCTOS_RQ_DET D "
                                   "WHERE D.DOCTO_RQ_ID = :ID ORDER BY D.DOCTO_RQ_DET_ID"));
        q.bind("ID", cot).execute();
        std::vector<std::vector<QString>> copiadas;
        for (; !q.eof(); q.next())
            copiadas.push_back({q.field(0).asDecimal().toString(6), q.field(1).asDecimal().toString(2),
                                q.field(2).asDecimal().toString(2)});
        EXPECT_EQ(copiadas, caso.lineas);
    }
}

TEST_F(ConversionTest, ACurrencyWithoutRateIsRefusedAndNothingChanges)
{
    Transaction trCot(modulo.IBDatabase1);
    ConversionRequisicion c(trCot, QStringLiteral("SOLICITANTE"));
    std::vector<Renglon> r = c.Abrir(Via::Simple, req, QStringLiteral("T"));
    // Refused by the dialog's save, while another supplier can still be chosen; nothing of
    // that save stays, and another supplier then goes through.
    const conversion::ResultadoConversion v = c.Guardar(r, 914);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.mensaje.contains(QStringLiteral("Euros")));
    // The same rows go through with another supplier, so the refused save left them usable.
    ASSERT_TRUE(c.Guardar(r, kPapeleria).ok);
    // Discarding after a successful Guardar and then committing still leaves every line at 0/0.
    c.Descartar();
    trCot.commit();
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"0", "0"}, {"0", "0"}, {"0", "0"}}));

    // The rate disappears after the dialog's save: the copy refuses and everything the
    // conversion did goes with it; no request and no link remain, even when the transaction
    // is committed afterwards.
    exec(
        "INSERT INTO TIPOS_CAMBIO (MONEDA_ID, FECHA, TIPO_CAMBIO) VALUES (3, CURRENT_DATE - 1, 20)");
    Transaction trCot2(modulo.IBDatabase1);
    ConversionRequisicion c2(trCot2, QStringLiteral("SOLICITANTE"));
    r = c2.Abrir(Via::Simple, req, QStringLiteral("T"));
    ASSERT_TRUE(c2.Guardar(r, 914).ok);
    exec("UPDATE TIPOS_CAMBIO SET TIPO_CAMBIO = 0 WHERE MONEDA_ID = 3");
    int nuevo = 0;
    // The failed Crear takes back Guardar's writes too, so the commit below keeps no units, links
    // or request.
    EXPECT_FALSE(c2.Crear(&nuevo).ok);
    trCot2.commit();
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"0", "0"}, {"0", "0"}, {"0", "0"}}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_FTE_ID = :ID"), 0);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'").asInt(), 0);
}

TEST_F(ConversionTest, TheUnitsAreCommittedOnlyWithTheRequest)
{
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 2");
    preferencia("OC3", "S");
    Transaction trCot(modulo.IBDatabase1);
    ConversionRequisicion c(trCot, QStringLiteral("SOLICITANTE"));
    std::vector<Renglon> r = c.Abrir(Via::ControlUnidades, req, {});
    elegir(r, 0, 8);
    ASSERT_TRUE(c.Guardar(r, kPapeleria).ok);
    int nuevo = 0;
    ASSERT_TRUE(c.Crear(&nuevo).ok);
    // Until the request is saved, other workstations see nothing taken.
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"2", "0"}, {"2", "0"}, {"2", "0"}}));
    // After the rollback the lines still read 2/0 and no request of type 'C' exists.
    trCot.rollback(); // "Salir" without saving
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"2", "0"}, {"2", "0"}, {"2", "0"}}));
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'").asInt(), 0);
}

TEST_F(ConversionTest, AddingToARequestAndLeavingGivesBackOnlyThatAddition)
{
    preferencia("OC3", "S");
    const int cot = convertir(Via::ControlUnidades, "", kPapeleria,
                              [](std::vector<Renglon> &r) { elegir(r, 0, 6); });
    // Added in part: 3 of the 4 left on the first line.
    {
        Transaction trCot(modulo.IBDatabase1);
        std::vector<Renglon> r = conversion::PartidasConversion(trCot).Listar(
            conversion::PartidasConversion::Listado::Agregar, req, QStringLiteral("P"));
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].cantidadACot, Decimal(4));
        elegir(r, 0, 3);
        ASSERT_TRUE(conversion::AgregarRequisicion(trCot, req, cot, r, QStringLiteral("P"),
                                                   QStringLiteral("SOLICITANTE"))
                        .ok);
        Query lineasCot(
            trCot,
            QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID"));
        lineasCot.bind("ID", cot).execute();
        EXPECT_EQ(lineasCot.field(0).asInt(), 2); // the first line twice: 6 earlier, 3 now
        trCot.rollback();                         // left without saving
    }
    // The rollback undid only the addition; the committed 6/6 of the first conversion stays.
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"6", "6"}, {"0", "0"}, {"0", "0"}}));
    // Added whole and saved.
    Transaction trCot(modulo.IBDatabase1);
    std::vector<Renglon> r = conversion::PartidasConversion(trCot).Listar(
        conversion::PartidasConversion::Listado::Agregar, req, QStringLiteral("T"));
    ASSERT_TRUE(conversion::AgregarRequisicion(trCot, req, cot, r, QStringLiteral("T"),
                                               QStringLiteral("SOLICITANTE"))
                    .ok);
    trCot.commit();
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"10", "4"}, {"5", "5"}, {"4", "4"}}));
    // Two link rows now have req as their source: one from the conversion and one from the
    // addition.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_FTE_ID = :ID"), 2);
}

TEST_F(ConversionTest, RemovingARequisitionGivesBackItsUnitsWithTheLines)
{
    // The whole conversion leaves the lines at 10/10, 5/5 and 4/4, and the request holds three
    // lines.
    const int cot = convertir(Via::Simple, "T", kPapeleria, [](std::vector<Renglon> &) {});
    {
        Transaction trCot(modulo.IBDatabase1);
        // The request has only this requisition, so removing it is refused with this message.
        EXPECT_EQ(conversion::QuitarRequisicion(trCot, req, cot, 1).mensaje,
                  QStringLiteral("No es posible dejar la cotización sin Requisiciones."));
    }
    exec(
        "UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 3 WHERE CANTIDAD = 10 AND DOCTO_RQ_ID = " +
        QString::number(req));
    // A line held by another workstation: nothing is removed and the failure is reported.
    Transaction otra(modulo.IBDatabase1);
    Query(otra,
          QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NOTAS = 'x' WHERE DOCTO_RQ_DET_ID = :ID"))
        .bind("ID", lineas[1])
        .execute();
    {
        Transaction trCot(modulo.IBDatabase1);
        const conversion::ResultadoConversion bloqueado =
            conversion::QuitarRequisicion(trCot, req, cot, 2);
        EXPECT_FALSE(bloqueado.ok);
        EXPECT_EQ(bloqueado.mensaje, kMensajeBloqueo);
        // The blocked removal changed nothing: the request still has its three lines.
        EXPECT_EQ(cantidadesCotizacion(trCot, cot).size(), 3u);
        trCot.commit();
    }
    otra.rollback();
    Transaction trCot(modulo.IBDatabase1);
    // With the row free again, the same removal goes through.
    ASSERT_TRUE(conversion::QuitarRequisicion(trCot, req, cot, 2).ok);
    trCot.commit();
    // 3 quoted minus 10 taken is never below 0.
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"0", "0"}, {"0", "0"}, {"0", "0"}}));
    // The request keeps no lines after its only requisition is removed.
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", cot).asInt(),
              0);
}

TEST_F(ConversionTest, TwoAttachmentsConvertingOneRequisition)
{
    // A second attachment, so c2 works through a different connection than c1.
    Database segunda;
    segunda.attach(adminParams(companyPath()));
    Transaction tr1(modulo.IBDatabase1);
    Transaction tr2(segunda);
    ConversionRequisicion c1(tr1, QStringLiteral("SOLICITANTE"));
    ConversionRequisicion c2(tr2, QStringLiteral("COMPRADOR"));
    // c1's Abrir holds the requisition, so c2's Abrir on the same requisition throws instead of
    // waiting.
    std::vector<Renglon> r = c1.Abrir(Via::Simple, req, QStringLiteral("T"));
    try {
        c2.Abrir(Via::Simple, req, QStringLiteral("T"));
        FAIL() << "the second conversion must meet the lock";
    } catch (const DbError &e) {
        EXPECT_EQ(mensajeError(e), kMensajeBloqueo);
    }
    // Rolling back tr2 releases the second attachment before c1 saves and creates.
    tr2.rollback();
    ASSERT_TRUE(c1.Guardar(r, kPapeleria).ok);
    int nuevo = 0;
    ASSERT_TRUE(c1.Crear(&nuevo).ok);
    tr1.commit();
    EXPECT_EQ(cantidadesRequisicion(),
              (std::vector<std::pair<QString, QString>>{{"10", "10"}, {"5", "5"}, {"4", "4"}}));
    // One conversion, one link row from the requisition.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_LIGAS WHERE DOCTO_RQ_FTE_ID = :ID"), 1);
}

} // namespace
} // namespace rq::test
