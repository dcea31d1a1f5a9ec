/*
 * Drives the inventory side of requisitions and requests end to end against the fixture's database
 * and checks the rows left behind. DoctoInventarios is the dialog: FormShow must succeed before
 * its lines are read or quantities typed, and then Guardar checks and writes the choice.
 * GeneracionInventario is the run that writes, applies and links the inventory document. LotesComp
 * handles the lot rows, SurtidoRenglon does one line's pending arithmetic, and
 * CancelacionDocumento takes a document back. Each test works in a Transaction standing for the
 * window's own, and the fixture's helpers such as entero, texto and decimal read what was
 * committed. Preferences are rewritten per test or per case, so a case can depend on the ones
 * before it.
 */
#include "purchasing/inventarios/CancelacionDocumento.h"
#include "db/DbError.h"
#include "purchasing/documentos/EErrorQZ.h"
#include "tests/purchasing/inventarios/InventarioFixture.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using inventarios::DoctoInventarios;
using inventarios::Origen;

// ---------------------------------------------------------------- issues and transfers

TEST_F(InventarioTest, AnExitFromARequisitionIsWrittenAppliedAndLinked)
{
    // The returned Movimiento holds the dialog's save outcome in guardar and the run's outcome in
    // generacion. The lambda plays the user, choosing a concept, a cost centre, lines and
    // quantities before the save.
    const Movimiento m = mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        // Concept 42 needs a cost centre; "Unidad de compra" turns 2 boxes into 24 pieces.
        d.ElegirConcepto(0);
        ASSERT_EQ(d.textoConcepto(), QStringLiteral("Salida a obra"));
        ASSERT_TRUE(d.centroCostoHabilitado());
        // The cost centre chosen here shows up as id 962, both on the header and on every exit
        // line in the row checks below.
        d.setCentroCosto(1); // "Obra"
        // The run prefixes the typed text with "Req: " and the requisition's folio, as the header
        // string below shows.
        d.Descripcion = QStringLiteral("para la obra del patio");
        // Hojas go out as typed. The clips line, chosen as 2 in the purchase unit, becomes 2 × 12
        // = 24 pieces in DOCTOS_IN_DET.
        elegir(d, lineaReq[0], "4");
        elegir(d, lineaReq[1], "2");
    });
    // The save is checked first because a refused save leaves nothing for the run to write. The
    // streamed message says why it was refused.
    ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
    ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
    // Series "a" of concept 42: an upper-case series and eight digits.
    EXPECT_EQ(m.generacion.FolioInventario, QStringLiteral("A00000001"));
    EXPECT_EQ(m.generacion.ConceptoInventario, QStringLiteral("Salida a obra"));

    // A zero would mean no header carries the folio, so the ASSERT stops before later queries bind
    // a bad id.
    const int doc = entero("SELECT DOCTO_IN_ID FROM DOCTOS_IN WHERE FOLIO = 'A00000001'");
    ASSERT_GT(doc, 0);
    // The columns, joined by '/', are concept, origin warehouse, branch, destination (null for a
    // plain exit) and cost centre. Then come the nature, origin-system, cancelled and applied
    // flags as one run, and last the description.
    EXPECT_EQ(texto("SELECT CONCEPTO_IN_ID || '/' || ALMACEN_ID || '/' || SUCURSAL_ID || '/' || "
                    "COALESCE(CAST(ALMACEN_DESTINO_ID AS VARCHAR(10)), 'null') || '/' || "
                    "CENTRO_COSTO_ID || '/' || "
                    "NATURALEZA_CONCEPTO || SISTEMA_ORIGEN || CANCELADO || APLICADO || '/' || "
                    "DESCRIPCION FROM DOCTOS_IN WHERE DOCTO_IN_ID = :ID",
                    doc),
              QStringLiteral("42/951/1/null/962/SINNS/Req: REQ000015 para la obra del patio"));
    // LIST joins the exit lines ordered by article, each as article:units:key:costing:cost centre.
    // Hojas carry their key and the clips carry none ('-'). Both lines take the header's cost
    // centre.
    EXPECT_EQ(texto("SELECT LIST(ARTICULO_ID || ':' || CAST(UNIDADES AS NUMERIC(9,2)) || ':' || "
                    "COALESCE(CLAVE_ARTICULO, '-') || ':' || METODO_COSTEO || ':' || "
                    "CENTRO_COSTO_ID, ' ') FROM (SELECT * FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = "
                    ":ID AND TIPO_MOVTO = 'S' ORDER BY ARTICULO_ID)",
                    doc),
              QStringLiteral("951:4.00:HOJ-01:P:962 954:24.00:-:P:962"));
    // The host applied it: stock down, lines valued.
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(16));
    // The 24 pieces take the clips from 30 to 6, just as the 4 Hojas above take them from 20 to
    // 16.
    EXPECT_EQ(existencia(kClips, kGeneral), Decimal(6));
    // Valuation is left to the host's costing, so only the sum over both exit lines is checked.
    EXPECT_EQ(decimal("SELECT SUM(COSTO_TOTAL) FROM DOCTOS_IN_DET WHERE DOCTO_IN_ID = :ID", doc),
              Decimal(460));
    // The link, the series advanced, the lines' supplied units committed with it.
    EXPECT_EQ(texto("SELECT FOLIO_REQ_FTE || '/' || FOLIO_IN_DEST || '/' || CONCEPTO_IN_DEST || "
                    "'/' || COALESCE(FOLIO_OCM_DEST, 'null') FROM QZRQ_DOCTOS_REQ_LIGAS"),
              QStringLiteral("REQ000015/A00000001/42/null"));
    // Folio A00000001 used number 1, so the concept's counter now holds 2, the next one to hand
    // out.
    EXPECT_EQ(entero("SELECT CONSECUTIVO FROM FOLIOS_CONCEPTOS WHERE CONCEPTO_ID = 42"), 2);
    // Under supply control the 4 issued are written to the requisition line and committed together
    // with the document.
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(4));
}

TEST_F(InventarioTest, ATransferFromARequestFillsTheDestinationWithAppliedEntries)
{
    // With transfers switched on, the dialog fixes the transfer concept and makes the user pick a
    // destination instead of a cost centre.
    preferencia("MOV_INV_TRASPASO", "S");
    const Movimiento m = mover(Origen::Cotizacion, kCot, [this](DoctoInventarios &d) {
        EXPECT_TRUE(d.traspaso());
        EXPECT_FALSE(d.conceptoEditable());
        EXPECT_EQ(d.textoConcepto(), QStringLiteral("Traspaso entre almacenes"));
        // Index 1 of the warehouse list is the warehouse the checks below know as kRefacciones.
        d.setDestino(1); // "Refacciones"
        // On the request dialog typing a quantity ticks the line.
        const int f = fila(d, lineaCot[0]);
        ASSERT_TRUE(d.PonerCantidad(f, Decimal(3)).ok);
        // Renglones is indexed by the row fila returns. The size_t cast is needed because fila
        // yields an int, -1 when the line is not listed.
        EXPECT_TRUE(d.Renglones()[size_t(f)].seleccionado);
    });
    ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
    ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
    // Transfers draw on their own series. The case table further down continues it with TR0000005,
    // TR0000006 and TR0000007, one per transfer.
    EXPECT_EQ(m.generacion.FolioInventario, QStringLiteral("TR0000005"));
    const int doc = entero("SELECT DOCTO_IN_ID FROM DOCTOS_IN WHERE FOLIO = 'TR0000005'");
    EXPECT_EQ(entero("SELECT ALMACEN_DESTINO_ID FROM DOCTOS_IN WHERE DOCTO_IN_ID = :ID", doc),
              kRefacciones);
    // leer returns the raw column, so a transfer's header is checked to carry no cost centre at
    // all.
    EXPECT_TRUE(leer(QStringLiteral("SELECT CENTRO_COSTO_ID FROM DOCTOS_IN WHERE DOCTO_IN_ID = :ID"),
                     doc)
                    .isNull());
    // Nothing was typed, so the description holds only the two source folios: the requisition's,
    // then the request's.
    EXPECT_EQ(texto("SELECT DESCRIPCION FROM DOCTOS_IN WHERE DOCTO_IN_ID = :ID", doc),
              QStringLiteral("Req: REQ000015 Cot: COT000001"));
    // Ordering by movement type puts the entry on the destination warehouse before the exit from
    // General. Both lines end up applied.
    EXPECT_EQ(texto("SELECT LIST(TIPO_MOVTO || ALMACEN_ID || APLICADO, ' ') FROM (SELECT * FROM "
                    "DOCTOS_IN_DET WHERE DOCTO_IN_ID = :ID ORDER BY TIPO_MOVTO)",
                    doc),
              QStringLiteral("E952S S951S"));
    // General drops from 20 to 17 with the transfer of 3, and the destination warehouse receives
    // those 3.
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(17));
    EXPECT_EQ(existencia(kHojas, kRefacciones), Decimal(6));
    // A request's link goes in its own link table and names the transfer concept, 36, as the
    // destination concept.
    EXPECT_EQ(texto("SELECT FOLIO_COT_FTE || '/' || FOLIO_IN_DEST || '/' || CONCEPTO_IN_DEST "
                    "FROM QZRQ_DOCTOS_COT_LIGAS"),
              QStringLiteral("COT000001/TR0000005/36"));
}

TEST_F(InventarioTest, EachDocumentKindIssuesAndTransfersWithAndWithoutLots)
{
    // origen picks the source document, traspaso switches the transfer preference, conLotes uses
    // the lot-tracked line, and folio is the one expected.
    struct Caso
    {
        Origen origen;
        bool traspaso;
        bool conLotes;
        const char *folio;
    };
    // Exits from both document kinds share one series (…7, …8, …9 in table order) and transfers
    // share the TR series. Reordering the cases therefore changes every expected folio.
    const Caso casos[] = {
        {Origen::Requisicion, false, true, "000000007"},
        {Origen::Requisicion, true, true, "TR0000005"},
        {Origen::Requisicion, true, false, "TR0000006"},
        {Origen::Cotizacion, false, true, "000000008"},
        {Origen::Cotizacion, true, true, "TR0000007"},
        {Origen::Cotizacion, false, false, "000000009"},
    };
    // Stock is raised everywhere so that no later case stops on a shortage left by the units
    // earlier cases took.
    exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 1000");
    exec("UPDATE EXIS_DISCRETOS SET EXISTENCIA = 1000");
    // Index 0 counts the requisition links expected so far and index 1 the request links. Each
    // successful run adds exactly one.
    int enlaces[2] = {0, 0};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.folio);
        preferencia("MOV_INV_TRASPASO", c.traspaso ? "S" : "N");
        const bool req = c.origen == Origen::Requisicion;
        // Lot cases use the lot-tracked line of each document (lineaReq[2] or lineaCot[1]); the
        // others use the plain first line.
        const int linea = c.conLotes ? (req ? lineaReq[2] : lineaCot[1]) : (req ? lineaReq[0] : lineaCot[0]);
        // Supplied units are cleared each pass so that the controlled line can supply its 1 unit
        // again.
        exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 0");
        // The lot row is written in the same transaction that is then handed to mover, so the
        // dialog and the run can see it before any commit.
        Transaction tr(modulo.IBDatabase1);
        if (c.conLotes)
            lote(tr, linea, "L-01", "1");
        const Movimiento m = mover(tr, c.origen, req ? kReq : kCot, [&](DoctoInventarios &d) {
            if (c.traspaso)
                d.setDestino(1);
            elegir(d, linea, "1");
        }, c.traspaso);
        ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
        EXPECT_EQ(m.generacion.FolioInventario, QString::fromLatin1(c.folio));
        // A separate read-committed, read-only transaction sees only what the run committed.
        Transaction lectura(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(lectura, QStringLiteral(
                             "SELECT (SELECT COUNT(*) FROM DOCTOS_IN_DET L WHERE L.DOCTO_IN_ID = "
                             "D.DOCTO_IN_ID AND L.TIPO_MOVTO = 'E'), (SELECT COUNT(*) FROM "
                             "DESGLOSE_EN_DISCRETOS G JOIN DOCTOS_IN_DET L ON (L.DOCTO_IN_DET_ID "
                             "= G.DOCTO_IN_DET_ID) WHERE L.DOCTO_IN_ID = D.DOCTO_IN_ID), "
                             "D.ALMACEN_DESTINO_ID FROM DOCTOS_IN D WHERE D.FOLIO = :F"));
        q.bind("F", m.generacion.FolioInventario).execute();
        // Field 0 counts entry lines: one for a transfer, none for an exit.
        EXPECT_EQ(q.field(0).asInt(), c.traspaso ? 1 : 0);
        // A transfer's entry carries the exit's lots as well.
        EXPECT_EQ(q.field(1).asInt(), c.conLotes ? (c.traspaso ? 2 : 1) : 0);
        // Only a transfer's header names a destination warehouse.
        EXPECT_EQ(q.field(2).isNull(), !c.traspaso);
        ++enlaces[req ? 0 : 1];
        // The reader is committed before the next pass opens a new one.
        lectura.commit();
        EXPECT_EQ(entero(req ? "SELECT COUNT(*) FROM QZRQ_DOCTOS_REQ_LIGAS"
                             : "SELECT COUNT(*) FROM QZRQ_DOCTOS_COT_LIGAS"),
                  enlaces[req ? 0 : 1]);
    }
}

TEST_F(InventarioTest, TheDialogListsOnlyWhatEachDocumentMaySupply)
{
    Transaction tr(modulo.IBDatabase1);
    // The requisition dialog is opened without transfer mode. FormShow must succeed before lines,
    // concepts or warehouses are read.
    DoctoInventarios req(tr, modulo, Origen::Requisicion);
    req.DoctoRqId = kReq;
    ASSERT_TRUE(req.FormShow(false).ok);
    // A service is not stored: the requisition does not list it.
    EXPECT_EQ(fila(req, lineaReq[3]), -1);
    // The requisition has four lines. Only the three stored articles are listed.
    EXPECT_EQ(req.Renglones().size(), 3u);
    // Exit concepts with automatic folio, visible, never 36, 39 nor 40.
    QStringList conceptos;
    // Each concept row is read by its NOMBRE column.
    for (const Row &c : req.Conceptos())
        conceptos << c[QStringLiteral("NOMBRE")].asString();
    EXPECT_EQ(conceptos, (QStringList{"Salida a obra", "Salida por consumo"}));
    EXPECT_EQ(req.textoConcepto(), QStringLiteral("Salida por consumo"));
    // Two warehouses are offered by this dialog.
    EXPECT_EQ(req.Almacenes().size(), 2u);
    // The window's transaction is ended before the next dialog reuses the same Transaction object.
    tr.rollback();

    // The request lists the service too, and with line authorisation only authorised lines.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'N' WHERE DOCTO_RQ_ID = 8002 AND POSICION = 2");
    // With A4 on and position 2 of the request unauthorised at level 1, the request lists a single
    // line, shown with its supplier's name.
    preferencia("A4", "S");
    DoctoInventarios cot(tr, modulo, Origen::Cotizacion);
    cot.DoctoRqId = kCot;
    ASSERT_TRUE(cot.FormShow(false).ok);
    ASSERT_EQ(cot.Renglones().size(), 1u);
    EXPECT_EQ(cot.Renglones()[0].proveedor, QStringLiteral("Papelería Cot"));
    tr.rollback();

    // Without an exit concept in the preferences the dialog does not open.
    preferencia("MOV_INV_CONCEPTO_ID", "0");
    DoctoInventarios sinConcepto(tr, modulo, Origen::Requisicion);
    sinConcepto.DoctoRqId = kReq;
    EXPECT_EQ(sinConcepto.FormShow(false).mensaje,
              QStringLiteral("Es necesario configurar el concepto de inventarios en preferencias "
                             "del módulo."));
}

TEST_F(InventarioTest, UnitsAreControlledBySupplyAndOfferedAgainWithout)
{
    // With supply controlled, 4 of 10 supplied leaves 6 to supply; more is refused.
    ASSERT_TRUE(mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
                    // The first run issues 4 of the line's 10 under supply control.
                    elegir(d, lineaReq[0], "4");
                }).generacion.ok);
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    ASSERT_TRUE(d.FormShow(false).ok);
    const int f = fila(d, lineaReq[0]);
    // 10 ordered minus 4 supplied leaves 6 pending.
    EXPECT_EQ(d.Renglones()[size_t(f)].porSurtir, Decimal(6));
    EXPECT_EQ(d.Renglones()[size_t(f)].surtidas, Decimal(4));
    // Typing 7 is refused because it exceeds the 6 pending.
    EXPECT_EQ(d.PonerCantidad(f, Decimal(7)).mensaje,
              QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por "
                             "cotizar."));
    tr.rollback();

    // Without control every opening offers the whole quantity again from 0 supplied.
    preferencia("OC2", "N");
    // FormShow reloads the lines, so the same object now reflects the changed preference.
    ASSERT_TRUE(d.FormShow(false).ok);
    EXPECT_EQ(d.Renglones()[size_t(fila(d, lineaReq[0]))].porSurtir, Decimal(10));
    // Without control, 15 is accepted even though it exceeds the line's 10.
    EXPECT_TRUE(d.PonerCantidad(fila(d, lineaReq[0]), Decimal(15)).ok);
    tr.rollback();
    // Nor does the pending figure as the grid shows it (4.67 for 4.66667) stand for all of it:
    // the dialog checks the stock for what the run will issue, the units as typed.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD = 4.66667 WHERE DOCTO_RQ_DET_ID = :ID",
         {{QStringLiteral("ID"), lineaReq[0]}});
    // The opening happens after the quantity was changed, so pending reads 4.66667 exactly.
    ASSERT_TRUE(d.FormShow(false).ok);
    ASSERT_EQ(d.Renglones()[size_t(fila(d, lineaReq[0]))].porSurtir, Decimal::parse("4.66667"));
    // 4.67 is 0.00333 above what is pending, yet it is accepted: the two-decimal figure the grid
    // shows stands for all that is pending.
    ASSERT_TRUE(d.PonerCantidad(fila(d, lineaReq[0]), Decimal::parse("4.67")).ok);
    // UnidadesAlmacen gives back the 4.67 as typed; it is what the stock check weighs.
    EXPECT_EQ(d.UnidadesAlmacen(fila(d, lineaReq[0])), Decimal::parse("4.67"));
    tr.rollback();
}

// A company without the supply preference: the listing keeps the supplied units and offers
// only what is pending, and the dialog, the run and a cancellation count them the same way.
TEST_F(InventarioTest, WithoutTheSupplyPreferenceSupplyStaysControlled)
{
    // With the OC2 row deleted, the dialog below still reports units as controlled ("S").
    exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'OC2'");
    const Movimiento primero = mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        EXPECT_EQ(d.ControlarUnidades, QStringLiteral("S"));
        elegir(d, lineaReq[0], "4");
    });
    // The first document supplies 4 of 10; its folio is kept in primero for the cancellation
    // further down.
    ASSERT_TRUE(primero.generacion.ok) << mensajes(primero.generacion).toStdString();
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(4));
    {
        Transaction tr(modulo.IBDatabase1);
        DoctoInventarios d(tr, modulo, Origen::Requisicion);
        d.DoctoRqId = kReq;
        ASSERT_TRUE(d.FormShow(false).ok);
        const int f = fila(d, lineaReq[0]);
        EXPECT_EQ(d.Renglones()[size_t(f)].surtidas, Decimal(4));
        EXPECT_EQ(d.Renglones()[size_t(f)].porSurtir, Decimal(6));
        // 7 exceeds the 6 pending, exactly as when control is set explicitly.
        EXPECT_FALSE(d.PonerCantidad(f, Decimal(7)).ok);
        tr.rollback();
    }
    // The rest issued, the line is no longer listed; the first document cancelled, its 4 come
    // back and are offered again.
    ASSERT_TRUE(mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
                    // The remaining 6 are issued, so the line reaches 10 of 10 and drops out of
                    // the listing.
                    elegir(d, lineaReq[0], "6");
                }).generacion.ok);
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    ASSERT_TRUE(d.FormShow(false).ok);
    EXPECT_EQ(fila(d, lineaReq[0]), -1);
    tr.rollback();
    // The cancellation runs in the Transaction the dialog just rolled back, and its work is stored
    // by the commit that follows.
    inventarios::CancelacionDocumento c(tr, modulo, Origen::Requisicion);
    // A related document is named by its concept and its folio.
    c.CancelarDoctoRelacionado({QStringLiteral("Salida por consumo"),
                                primero.generacion.FolioInventario});
    tr.commit();
    // After the cancellation 10 − 4 = 6 stay supplied, so the line comes back with 4 pending.
    ASSERT_TRUE(d.FormShow(false).ok);
    ASSERT_GE(fila(d, lineaReq[0]), 0);
    EXPECT_EQ(d.Renglones()[size_t(fila(d, lineaReq[0]))].porSurtir, Decimal(4));
    tr.rollback();

    // The request's listing reads it the same way.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 3 WHERE DOCTO_RQ_DET_ID = :ID",
         {{QStringLiteral("ID"), lineaCot[0]}});
    // The request line has 3 supplied, so 1 pending means its quantity is 4, read by the same
    // rule.
    DoctoInventarios cot(tr, modulo, Origen::Cotizacion);
    cot.DoctoRqId = kCot;
    ASSERT_TRUE(cot.FormShow(false).ok);
    EXPECT_EQ(cot.Renglones()[size_t(fila(cot, lineaCot[0]))].porSurtir, Decimal(1));
    EXPECT_EQ(cot.Renglones()[size_t(fila(cot, lineaCot[0]))].surtidas, Decimal(3));
    tr.rollback();
}

// "Marcar todos los  registros" writes every listed line under its savepoint: a failure on one
// line takes back the others and leaves the list and the window's transaction as they were.
TEST_F(InventarioTest, MarkingAllLinesIsOneStep)
{
    // The fixture's helper adds the trigger PRUEBA_MARCA_BU, dropped below, which refuses marking
    // the Reactivo line.
    rechazarMarcaDelReactivo();
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    ASSERT_TRUE(d.FormShow(false).ok);
    // The count runs through tr, so it sees marks the window's transaction has written but not
    // committed.
    const auto marcadas = [&] {
        Query q(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = "
                                   "8001 AND SELECCIONADO = 'S'"));
        q.execute();
        return q.field(0).asInt();
    };
    try {
        // Marking all must throw DbError when it reaches the refused line. Getting past the call
        // means the refusal did not surface.
        d.MarcarRegistros(true);
        ADD_FAILURE() << "the refused line was marked";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Renglón bloqueado para marcar.")))
            << e.message().toStdString();
    }
    // The transaction survives: the failure is undone to its savepoint instead of rolling back the
    // window's transaction.
    EXPECT_TRUE(tr.active());
    // The lines marked before the refused one are taken back too, leaving zero.
    EXPECT_EQ(marcadas(), 0);
    for (const DoctoInventarios::Renglon &r : d.Renglones())
        EXPECT_FALSE(r.seleccionado) << r.nombre.toStdString();

    // With the trigger gone, marking all succeeds for the three listed lines. The unlisted service
    // line is not touched.
    exec("DROP TRIGGER PRUEBA_MARCA_BU");
    d.MarcarRegistros(true);
    EXPECT_EQ(marcadas(), 3);
    // Unmarking all writes the lines back to 'N'.
    d.MarcarRegistros(false);
    EXPECT_EQ(marcadas(), 0);
    tr.rollback();
}

TEST_F(InventarioTest, TheListingLeavesTheUnitsToQuoteOfTheConversionAlone)
{
    // A conversion into a request has chosen 2 units of the line to quote.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_A_COT = 2 WHERE DOCTO_RQ_ID = 8001");
    // Both settings of OC2 are tried. In each, opening the dialog must leave CANTIDAD_A_COT alone.
    for (const char *oc2 : {"N", "S"}) {
        SCOPED_TRACE(oc2);
        preferencia("OC2", oc2);
        Transaction tr(modulo.IBDatabase1);
        DoctoInventarios d(tr, modulo, Origen::Requisicion);
        d.DoctoRqId = kReq;
        ASSERT_TRUE(d.FormShow(false).ok);
        Query q(tr, QStringLiteral("SELECT SUM(CANTIDAD_A_COT) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                   "DOCTO_RQ_ID = 8001"));
        q.execute();
        // Four lines at 2 each sum to 8, the value set before the loop.
        EXPECT_EQ(q.field(0).asDecimal(), Decimal(8));
        tr.rollback();
    }
}

// ---------------------------------------------------------------- refusals

TEST_F(InventarioTest, KeysFollowTheHeaderLevelsAndTheRequestsLevelTwo)
{
    // Rights are cleared so that each case starts without keys.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS");
    struct Caso
    {
        Origen origen;
        bool nivel1, nivel2;
        const char *clave; // the key that lets it through; "" none needed
        const char *a5;
        const char *mensaje;
    };
    // Each case lists the header's two authorisation levels as the run is told them, the message
    // given without keys, and the key that lets it through. Level 2 set without level 1 needs no
    // key, so its key and message are both empty.
    const Caso casos[] = {
        {Origen::Requisicion, false, false, "411", "N",
         "Necesita tener permisos para generar un movimiento de inventario sin autorización."},
        {Origen::Requisicion, true, false, "412", "N",
         "Necesita tener permisos para generar un movimiento de inventario con autorización 1."},
        {Origen::Requisicion, true, true, "413", "N",
         "Necesita tener permisos para generar un movimiento de inventario con autorización 2."},
        {Origen::Requisicion, false, true, "", "N", ""},
        {Origen::Cotizacion, false, false, "401", "N",
         "Necesita tener permisos para generar una orden de compra a partir de una solictud de "
         "cotización."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.clave) + (c.nivel1 ? " 1" : " -") + (c.nivel2 ? "2" : "-"));
        // Rights are cleared on every pass, so a key granted in an earlier case cannot carry over.
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS");
        preferencia("A5", c.a5);
        Transaction tr(modulo.IBDatabase1);
        inventarios::GeneracionInventario g(tr, modulo, c.origen, kReq);
        // Without any key, PermitirMovimiento must return exactly the case's message; for the
        // keyless case that message is empty.
        EXPECT_EQ(g.PermitirMovimiento(c.nivel1, c.nivel2).mensaje, QString::fromUtf8(c.mensaje));
        // *c.clave is false only for the empty key, so that case grants nothing.
        if (*c.clave) {
            permiso(QString::fromLatin1(c.clave));
            EXPECT_TRUE(g.PermitirMovimiento(c.nivel1, c.nivel2).ok);
        }
    }
    // A request with level 2 in use needs it set; level 1 plays no part.
    permiso(QStringLiteral("401"));
    // With A5 on, a request needs level 2 set. (true, false) is refused even with key 401, while
    // (false, true) passes.
    preferencia("A5", "S");
    Transaction tr(modulo.IBDatabase1);
    inventarios::GeneracionInventario g(tr, modulo, Origen::Cotizacion, kCot);
    EXPECT_EQ(g.PermitirMovimiento(true, false).mensaje,
              QStringLiteral("La solicitud de cotización necesita estar autorizada para crear una "
                             "orden de compra."));
    EXPECT_TRUE(g.PermitirMovimiento(false, true).ok);
    // Status of the button.
    EXPECT_EQ(g.PermitirGenerar(QStringLiteral("A")).mensaje,
              QStringLiteral("No es posible generar una Orden de Compra de un documento cerrado. "));
    // PermitirGenerar takes the document's status letter. As the checks show, "A" is refused on a
    // request as closed but allowed on a requisition, and "C" is refused on a requisition as
    // cancelled.
    EXPECT_EQ(inventarios::GeneracionInventario(tr, modulo, Origen::Requisicion, kReq)
                  .PermitirGenerar(QStringLiteral("C"))
                  .mensaje,
              QStringLiteral("No es posible generar el movimiento de Inventarios de un documento "
                             "cancelado. "));
    EXPECT_TRUE(inventarios::GeneracionInventario(tr, modulo, Origen::Requisicion, kReq)
                    .PermitirGenerar(QStringLiteral("A"))
                    .ok);
}

// The window showed both levels (its user holds 413 for that), but another workstation took
// them away before the run: the run goes by the levels stored, refuses without key 411 and
// writes nothing.
TEST_F(InventarioTest, TheRunGoesByTheStoredLevelsNotTheWindows)
{
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS");
    // Only key 413 is granted: enough for the window's view of both levels, but not the 411 the
    // stored header needs.
    permiso(QStringLiteral("413"));
    const Movimiento m = mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        d.ElegirConcepto(0);
        d.setCentroCosto(1);
        elegir(d, lineaReq[0], "4");
    });
    ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
    // The save succeeds but the run refuses, because it checks the levels stored on the header
    // rather than those the window showed.
    EXPECT_FALSE(m.generacion.ok);
    EXPECT_TRUE(mensajes(m.generacion).contains(QStringLiteral(
        "Necesita tener permisos para generar un movimiento de inventario sin autorización.")))
        << mensajes(m.generacion).toStdString();
    // No header was written and the line's supplied units stay at 0, so the refusal left nothing
    // behind.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 0);
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(0));
}

TEST_F(InventarioTest, GuardarRefusesWarehousesAndEmptyChoices)
{
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    // Opened with true, the dialog starts origin and destination on the same warehouse, and
    // Guardar checks that pair first.
    ASSERT_TRUE(d.FormShow(true).ok);
    elegir(d, lineaReq[0], "1");
    // Origin and destination start on the same warehouse.
    EXPECT_EQ(d.Guardar({}).mensaje,
              QStringLiteral("No es posible hacer un traspaso al mismo almacén."));
    // -1 clears the destination, giving the missing-warehouse refusal.
    d.setDestino(-1);
    EXPECT_EQ(d.Guardar({}).mensaje,
              QStringLiteral("Es necesario seleccionar los almacenes origen y destino."));
    d.setDestino(1);
    // With a valid destination and every line unmarked, Guardar reaches its check for an empty
    // choice.
    d.MarcarRegistros(false);
    EXPECT_EQ(d.Guardar({}).mensaje,
              QStringLiteral("No hay partidas seleccionadas para generar el documento de "
                             "Inventarios."));
    // After three refusals the dialog is not marked as accepted.
    EXPECT_FALSE(d.Aceptado);
}

TEST_F(InventarioTest, NothingToIssueEndsWithBothMessagesAndNothingWritten)
{
    // The request dialog accepts no ticked line; the run then finds none.
    const Movimiento m = mover(Origen::Cotizacion, kCot, [](DoctoInventarios &) {});
    ASSERT_TRUE(m.guardar.ok);
    EXPECT_FALSE(m.generacion.ok);
    // intentado is true because the run started and found nothing to issue. Compare the branch
    // case below, where it never starts.
    EXPECT_TRUE(m.generacion.intentado);
    // mensajes joins the run's messages with a newline; here the document-level refusal comes
    // first and the movement-level one second.
    EXPECT_EQ(mensajes(m.generacion),
              QStringLiteral("Error: No hay partidas por generar el documento de Inventarios. Se "
                             "detiene la operación.Revise proveedor.\nNo hay partidas por generar "
                             "el movimiento de Inventarios. Se detiene la operación.Revise "
                             "proveedor."));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 0);
    // Concept 41's counter stays at 7, so a run that writes nothing consumes no folio.
    EXPECT_EQ(entero("SELECT CONSECUTIVO FROM FOLIOS_CONCEPTOS WHERE CONCEPTO_ID = 41"), 7);
}

TEST_F(InventarioTest, WithoutTheMainBranchTheDialogsWritesGoBackAndTheWindowStays)
{
    // With no branch left named 'Matriz', the run is refused before it starts.
    exec("UPDATE SUCURSALES SET NOMBRE = 'Centro' WHERE NOMBRE = 'Matriz'");
    const Movimiento m = mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        elegir(d, lineaReq[0], "4");
    });
    ASSERT_TRUE(m.guardar.ok);
    EXPECT_FALSE(m.generacion.ok);
    // The refusal comes before the run begins, so intentado stays false.
    EXPECT_FALSE(m.generacion.intentado);
    EXPECT_EQ(mensajes(m.generacion),
              QStringLiteral("No es posible generar el documento de Inventarios, no se existe la "
                             "sucursal Matriz en Corvanta."));
    // The dialog had ticked the line and stored a quantity. Both are taken back, leaving 0
    // supplied and SELECCIONADO 'N'.
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(0));
    EXPECT_EQ(texto("SELECT SELECCIONADO FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                    lineaReq[0]),
              QStringLiteral("N"));
}

TEST_F(InventarioTest, AHostFailureTakesBackTheWholeRunAndTheDialogsChoice)
{
    // The host refuses the clips' line, the second one written.
    for (const char *sql :
         {"CREATE EXCEPTION EX_PRUEBA_INV 'Artículo bloqueado por inventario físico.'",
          "CREATE TRIGGER PRUEBA_INV_BI FOR DOCTOS_IN_DET ACTIVE BEFORE INSERT POSITION 5 AS "
          "BEGIN IF (NEW.ARTICULO_ID = 954) THEN EXCEPTION EX_PRUEBA_INV; END"})
        exec(sql);
    // Two units of lot L-01 are registered for the Reactivo line in the same transaction the run
    // will use.
    Transaction tr(modulo.IBDatabase1);
    lote(tr, lineaReq[2], "L-01", "2");
    const Movimiento m = mover(tr, Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        elegir(d, lineaReq[0], "4");
        elegir(d, lineaReq[1], "1");
        // Three lines are chosen; the trigger fails only on the clips line.
        elegir(d, lineaReq[2], "2");
    });
    ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
    EXPECT_FALSE(m.generacion.ok);
    EXPECT_TRUE(m.generacion.intentado);
    const QString texto = mensajes(m.generacion);
    // The message starts with the exit-detail prefix, carries the trigger's exception text, and
    // ends with the run's own closing error.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Error del detalle de la salida : ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Artículo bloqueado por inventario físico.")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral(
        "\nError: No es posible generar renglón de la orden de compra en proceso.")));
    // Unlike a failed marking, a failed run ends the window's transaction.
    EXPECT_FALSE(tr.active());
    // Nothing of the run nor of the dialog is left.
    for (const char *sql :
         {"SELECT COUNT(*) FROM DOCTOS_IN", "SELECT COUNT(*) FROM DOCTOS_IN_DET",
          "SELECT COUNT(*) FROM DESGLOSE_EN_DISCRETOS", "SELECT COUNT(*) FROM QZRQ_DOCTOS_REQ_LIGAS",
          "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET_LOTES",
          "SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE CANTIDAD_SURT <> 0 OR "
          "CANTIDAD_A_SURT <> 0 OR SELECCIONADO = 'S'"})
        EXPECT_EQ(entero(sql), 0) << sql;
    // The counter is unchanged and General still holds 20 Hojas, so no partial document survived.
    EXPECT_EQ(entero("SELECT CONSECUTIVO FROM FOLIOS_CONCEPTOS WHERE CONCEPTO_ID = 41"), 7);
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(20));
}

// ---------------------------------------------------------------- stock and shortage

TEST_F(InventarioTest, TheShortageChoiceNeverSuppliesMoreThanTheStock)
{
    struct Caso
    {
        const char *nombre;
        const char *stock;    // clips (954) available in General
        bool unidadCompra;    // factor 12
        const char *tecleado; // units typed (boxes or pieces)
        // opcion is the answer the Guardar callback returns: "1" to cut to the stock, "2" to
        // untick, and "" for no choice.
        const char *opcion;
        bool seleccionado;     // afterwards
        const char *aSurtir;   // afterwards
        const char *piezas;    // what the warehouse issues for it
        const char *mensaje;   // of "Guardar"
    };
    // Worked example: 3 boxes of 12 ask for 36 pieces and 30 are in stock, so option 1 cuts to
    // 30/12 = 2.5 boxes. With 4 pieces in stock it cuts to 4/12 = 0.33333 box, still issuing the 4
    // pieces.
    const Caso casos[] = {
        {"option 1, no stock: unticked", "0", false, "10", "1", false, "10", "10",
         "Error 2 artículos sin suficiente existencia."},
        {"option 1, 4 for 10 pieces: 4", "4", false, "10", "1", true, "4", "4", ""},
        {"option 1, 30 pieces for 3 boxes of 12: 2.5", "30", true, "3", "1", true, "2.5", "30", ""},
        {"option 1, 4 pieces for 3 boxes of 12: 0.33333 box, the 4 pieces", "4", true, "3", "1",
         true, "0.33333", "4", ""},
        {"option 2, short: unticked, and nothing left", "30", true, "3", "2", false, "3", "36",
         "Error 2 artículos sin suficiente existencia."},
        {"no choice", "4", false, "10", "", true, "10", "10",
         "Error 1, artículos sin suficiente existencia."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Only the clips' stock in General changes between cases; the other lines are not chosen.
        exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = :E WHERE ARTICULO_ID = 954 AND "
             "ALMACEN_ID = 951",
             {{QStringLiteral("E"), Decimal::parse(QString::fromLatin1(c.stock))}});
        Transaction tr(modulo.IBDatabase1);
        DoctoInventarios d(tr, modulo, Origen::Requisicion);
        d.DoctoRqId = kReq;
        ASSERT_TRUE(d.FormShow(false).ok);
        // With UnidadCompra on, the typed figure counts boxes of 12; off, it counts pieces.
        d.UnidadCompra = c.unidadCompra;
        d.ControlarUnidades = QStringLiteral("N"); // any quantity may be typed
        elegir(d, lineaReq[1], c.tecleado);
        QStringList mostrados;
        // Guardar calls back with one message per short article and acts on the option returned.
        // Its own message is empty when the choice resolved the shortage.
        const DoctoInventarios::ResultadoGuardar g = d.Guardar([&](const QStringList &articulos) {
            mostrados = articulos;
            return QString::fromLatin1(c.opcion);
        });
        // Every case is short on the clips, so the callback sees exactly that line.
        EXPECT_EQ(mostrados, QStringList{QStringLiteral("El artículo Caja de clips.")});
        EXPECT_EQ(g.mensaje, QString::fromUtf8(c.mensaje));
        const DoctoInventarios::Renglon &r = d.Renglones()[size_t(fila(d, lineaReq[1]))];
        EXPECT_EQ(r.seleccionado, c.seleccionado);
        // aSurtir stays in the line's unit. piezas is what the warehouse issues for it, read
        // through UnidadesAlmacen.
        EXPECT_EQ(r.aSurtir, Decimal::parse(QString::fromLatin1(c.aSurtir)));
        EXPECT_EQ(d.UnidadesAlmacen(fila(d, lineaReq[1])),
                  Decimal::parse(QString::fromLatin1(c.piezas)));
        tr.rollback();
    }
}

TEST_F(InventarioTest, SupplyingWhatIsAvailableTakesThePendingUnitsOnlyAsFarAsTheyFit)
{
    // Hojas are short (25 typed, 20 in stock); 1 box of clips fits, but its 3 pending boxes
    // (36 pieces) do not: it gets the 2.5 boxes the 30 pieces make.
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    ASSERT_TRUE(d.FormShow(false).ok);
    d.ControlarUnidades = QStringLiteral("N");
    elegir(d, lineaReq[0], "25");
    elegir(d, lineaReq[1], "1");
    // Every shortage is answered with option 1, the cut to the stock.
    ASSERT_TRUE(d.Guardar([](const QStringList &) { return QStringLiteral("1"); }).ok);
    // 25 Hojas typed against 20 in stock are cut to 20.
    EXPECT_EQ(d.Renglones()[size_t(fila(d, lineaReq[0]))].aSurtir, Decimal(20));
    EXPECT_EQ(d.Renglones()[size_t(fila(d, lineaReq[1]))].aSurtir,
              Decimal::parse(QStringLiteral("2.5")));
    // What "Guardar" wrote into the lines is what the run issues.
    Query q(tr, QStringLiteral("SELECT LIST(CAST(CANTIDAD_A_SURT AS NUMERIC(9,2)), ' ') FROM "
                               "(SELECT * FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 8001 ORDER "
                               "BY DOCTO_RQ_DET_ID)"));
    q.execute();
    // Guardar wrote the cut quantities onto the lines: 20 and 2.5. The two unchosen lines stay at
    // 0.
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("20.00 2.50 0.00 0.00"));
}

TEST_F(InventarioTest, StockIsCheckedUnlessAcceptingWithoutStockIsSet)
{
    // Only 1 Hojas is left in General, so the 4 typed below are short.
    exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 1 WHERE ARTICULO_ID = 951 AND "
         "ALMACEN_ID = 951");
    struct Caso
    {
        const char *valor; // nullptr: no preference row
        bool revisa;
    };
    // A missing preference row behaves as "N": stock is checked unless the value is "S".
    for (const Caso c : {Caso{"N", true}, Caso{nullptr, true}, Caso{"S", false}}) {
        SCOPED_TRACE(c.valor ? c.valor : "(none)");
        if (c.valor)
            preferencia("ACEPTAR_SIN_EXIS", c.valor);
        else
            exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'ACEPTAR_SIN_EXIS'");
        Transaction tr(modulo.IBDatabase1);
        DoctoInventarios d(tr, modulo, Origen::Cotizacion);
        d.DoctoRqId = kCot;
        ASSERT_TRUE(d.FormShow(false).ok);
        ASSERT_TRUE(d.PonerCantidad(fila(d, lineaCot[0]), Decimal(4)).ok);
        // No callback is passed, so no choice is offered and Guardar ends with the single-article
        // shortage message.
        const DoctoInventarios::ResultadoGuardar g = d.Guardar({});
        EXPECT_EQ(g.mensaje, c.revisa ? QStringLiteral("El artículo Hojas carta cot no tiene "
                                                       "suficiente existencia.")
                                      : QString());
        tr.rollback();
    }
}

TEST_F(InventarioTest, AnExhaustedOrUnknownLotIsShortInTheDialog)
{
    for (const char *clave : {"L-03", "NO-EXISTE", "L-01"}) {
        SCOPED_TRACE(clave);
        Transaction tr(modulo.IBDatabase1);
        DoctoInventarios d(tr, modulo, Origen::Requisicion);
        d.DoctoRqId = kReq;
        ASSERT_TRUE(d.FormShow(false).ok);
        // The line is chosen before its lot is written, and Guardar then weighs the lot's stock.
        elegir(d, lineaReq[2], "2");
        lote(tr, lineaReq[2], clave, "2");
        const DoctoInventarios::ResultadoGuardar g = d.Guardar({});
        // Only L-01 has stock for 2. An exhausted lot and an unknown key both come back as the
        // same short article.
        if (QLatin1String(clave) == QLatin1String("L-01")) {
            EXPECT_TRUE(g.ok);
        } else {
            EXPECT_FALSE(g.ok);
            EXPECT_EQ(g.faltantes, QStringList{QStringLiteral("El artículo Reactivo.")});
        }
        tr.rollback();
    }
}

// ---------------------------------------------------------------- lots

TEST_F(InventarioTest, LotsBecomeTheBreakdownWithTheRestOnTheCatchAllLot)
{
    struct Caso
    {
        const char *nombre;
        std::vector<std::pair<const char *, const char *>> lotes;
        const char *unidades;
        const char *desglose; // lot key:units, by key
    };
    // Without key 556 a line may leave units to the catch-all lot.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '556'");
    // Worked example: 10 − (3 + 4) leaves 3 units to the catch-all lot, and 3.25 − 2.5 leaves
    // 0.75. When the lots add up to the quantity, no catch-all row is written.
    const Caso casos[] = {
        {"lots of 3 and 4 for 10", {{"L-01", "3"}, {"L-02", "4"}}, "10",
         "L-01:3.00 L-02:4.00 SIN LOTE:3.00"},
        {"lots covering it all", {{"L-01", "5"}, {"L-02", "4"}}, "9", "L-01:5.00 L-02:4.00"},
        {"fractions kept", {{"L-01", "2.5"}}, "3.25", "L-01:2.50 SIN LOTE:0.75"},
        {"no lots at all", {}, "1", "SIN LOTE:1.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The line starts again from nothing supplied: its earlier documents no longer count.
        exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 0 WHERE DOCTO_RQ_ID = 8001");
        // The supply rows of earlier passes are dropped so that each case starts as a first issue.
        exec("DELETE FROM QZRQ_SURTIDO_INVENTARIO");
        // Stocks are refilled each pass so that no case runs short because of the units an earlier
        // one issued.
        exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 100 WHERE ARTICULO_ID = 955");
        exec("UPDATE EXIS_DISCRETOS SET EXISTENCIA = 5 WHERE ART_DISCRETO_ID IN (971, 972)");
        Transaction tr(modulo.IBDatabase1);
        for (const auto &[clave, u] : c.lotes)
            lote(tr, lineaReq[2], clave, u);
        const Movimiento m = mover(tr, Origen::Requisicion, kReq, [&](DoctoInventarios &d) {
            elegir(d, lineaReq[2], c.unidades);
        });
        ASSERT_TRUE(m.guardar.ok) << m.guardar.mensaje.toStdString();
        ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
        Transaction lectura(modulo.IBDatabase1, Transaction::Mode::ReadCommittedReadOnly);
        Query q(lectura,
                QStringLiteral("SELECT LIST(CLAVE || ':' || CAST(UNIDADES AS NUMERIC(9,2)), ' ') "
                               "FROM (SELECT A.CLAVE, G.UNIDADES FROM DESGLOSE_EN_DISCRETOS G "
                               "JOIN DOCTOS_IN_DET L ON (L.DOCTO_IN_DET_ID = G.DOCTO_IN_DET_ID) "
                               "JOIN DOCTOS_IN D ON (D.DOCTO_IN_ID = L.DOCTO_IN_ID) "
                               "JOIN ARTICULOS_DISCRETOS A ON (A.ART_DISCRETO_ID = "
                               "G.ART_DISCRETO_ID) WHERE D.FOLIO = :FOLIO AND L.TIPO_MOVTO = 'S' "
                               "ORDER BY A.CLAVE)"));
        q.bind("FOLIO", m.generacion.FolioInventario).execute();
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(c.desglose));
        lectura.commit();
        // The run removes the captured lot rows once they become the breakdown.
        EXPECT_EQ(entero("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET_LOTES"), 0);
    }
    // The catch-all lot was made once and reused.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM ARTICULOS_DISCRETOS WHERE CLAVE = 'SIN LOTE'"), 1);
}

TEST_F(InventarioTest, LotRulesOfTheLotDialog)
{
    struct Caso
    {
        const char *nombre;
        const char *pedidas;
        std::vector<std::pair<const char *, const char *>> lotes;
        std::vector<bool> respuestas; // answers to the questions asked, in order
        bool cierra;
        const char *aviso;
        // preguntas counts the questions Aceptar asked, compared with the answers given.
        int preguntas;
    };
    // L-01 holds 6 and L-02 holds 5; the cases test requests against those two figures.
    exec("UPDATE EXIS_DISCRETOS SET EXISTENCIA = 6 WHERE ART_DISCRETO_ID = 971");
    exec("UPDATE EXIS_DISCRETOS SET EXISTENCIA = 5 WHERE ART_DISCRETO_ID = 972");
    // Worked examples: 6 + 4 = 10 closes silently, and 6 + 3 = 9 asks whether to leave the rest. 6
    // + 5 = 11 is over and refused outright. Compared to the cent, 2.499 and 2.504 count as 2.50,
    // while 2.494 falls short and 2.505 is over, as the last four cases show.
    const Caso casos[] = {
        {"6 and 4 of 10", "10", {{"L-01", "6"}, {"L-02", "4"}}, {}, true, "", 0},
        {"6 and 3 of 10, the rest left: yes", "10", {{"L-01", "6"}, {"L-02", "3"}}, {true}, true,
         "", 1},
        {"6 and 3 of 10, the rest left: no", "10", {{"L-01", "6"}, {"L-02", "3"}}, {false}, false,
         "", 1},
        {"6 and 5 of 10", "10", {{"L-01", "6"}, {"L-02", "5"}}, {}, false,
         "Las unidades estan incorrectas.", 0},
        {"the same lot twice", "4", {{"L-01", "2"}, {"L-01", "2"}}, {}, false,
         "Existen lotes duplicados.", 0},
        {"7 of a lot holding 5, second in the grid: yes", "8", {{"L-01", "1"}, {"L-02", "7"}},
         {true}, true, "", 1},
        {"7 of a lot holding 5: no", "7", {{"L-02", "7"}}, {false}, false, "", 1},
        {"an exhausted lot", "1", {{"L-03", "1"}}, {false}, false, "", 1},
        {"a key that names no lot", "1", {{"XX-9", "1"}}, {false}, false, "", 1},
        // Compared to the cent.
        {"a thousandth left out", "2.5", {{"L-01", "2.499"}}, {}, true, "", 0},
        {"a thousandth over", "2.5", {{"L-01", "2.504"}}, {}, true, "", 0},
        {"a cent left out", "2.5", {{"L-01", "2.494"}}, {false}, false, "", 1},
        {"a cent over", "2.5", {{"L-01", "2.505"}}, {}, false,
         "Las unidades estan incorrectas.", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Transaction tr(modulo.IBDatabase1);
        // The lot dialog works in the same transaction as the rest of the case and is rolled back
        // with it.
        inventarios::LotesComp lotes(tr);
        lotes.Abrir(QStringLiteral("Reactivo"), QString::fromLatin1(c.pedidas), QStringLiteral("LT"),
                    kReactivo, lineaReq[2], kGeneral);
        for (const auto &[clave, u] : c.lotes) {
            inventarios::LotesComp::Lote l = lotes.Nuevo();
            // Every new row starts with the requested units, whatever rows were posted before it.
            EXPECT_EQ(l.unidades, Decimal::parse(QString::fromLatin1(c.pedidas)));
            l.clave = QString::fromLatin1(clave);
            l.unidades = Decimal::parse(QString::fromLatin1(u));
            // Publicar checks only the single row; totals, duplicates and lot stock are judged in
            // Aceptar.
            ASSERT_TRUE(lotes.Publicar(l).ok);
        }
        int preguntas = 0;
        QString aviso;
        // Aceptar asks its questions through the callback, returns whether the dialog closes, and
        // writes any refusal into aviso.
        const bool cierra = lotes.Aceptar(
            [&](const QString &) {
                // Questions beyond the answers listed are answered no.
                const bool r =
                    size_t(preguntas) < c.respuestas.size() ? c.respuestas[size_t(preguntas)] : false;
                ++preguntas;
                return r;
            },
            &aviso);
        EXPECT_EQ(cierra, c.cierra);
        EXPECT_EQ(preguntas, c.preguntas);
        EXPECT_EQ(aviso, QString::fromUtf8(c.aviso));
        tr.rollback();
    }
}

// The pending units shown by the dialog, typed back in the line's unit, are all that is
// pending: exactly the pieces pending leave, and the line is complete. Anything above the figure
// shown is refused, and a figure below it is converted as typed.
TEST(SurtidoRenglonTest, ThePendingFigureAsShownIsAllThatIsPending)
{
    // cifra parses the literal exactly, so expected values keep all five decimals.
    const auto cifra = [](const char *t) { return Decimal::parse(QString::fromLatin1(t)); };
    // 5 boxes of 12 with 4 pieces issued: 4.66667 boxes (shown 4.67), 56 pieces pending.
    const inventarios::SurtidoRenglon cajas{Decimal(5), cifra("0.33333"), Decimal(4), Decimal(12)};
    // 0.33667 boxes supplied before pieces were kept: 4.66333 (shown 4.66), 55.95996 pieces.
    const inventarios::SurtidoRenglon abajo{Decimal(5), cifra("0.33667"), Decimal(0), Decimal(12)};
    // 59.92 pieces issued: 0.00667 boxes (shown 0.01), 0.08 pieces.
    const inventarios::SurtidoRenglon resto{Decimal(5), cifra("4.99333"), cifra("59.92"),
                                            Decimal(12)};
    // 59.96 pieces issued: 0.00333 boxes, shown 0.00.
    const inventarios::SurtidoRenglon casiNada{Decimal(5), cifra("4.99667"), cifra("59.96"),
                                               Decimal(12)};
    // An article of one unit: 4.66667 pending, shown 4.67.
    const inventarios::SurtidoRenglon sinContenido{cifra("4.66667"), Decimal(0), Decimal(0),
                                                   Decimal(0)};
    // Worked example: 4.66 boxes below the shown 4.67 issue 4.66 × 12 = 55.92 pieces, and supplied
    // becomes 0.33333 + 55.92 / 12 = 4.99333. Typing 4.67 as pieces adds 4.67 / 12 ≈ 0.38917,
    // giving 0.72250.
    const struct
    {
        const char *que;
        const inventarios::SurtidoRenglon &renglon;
        const char *tecleadas;
        bool unidadCompra;
        bool excede;
        const char *emitidas; // what leaves the warehouse
        const char *surtidas; // the line's supplied units after it
    } casos[] = {
        {"boxes as kept", cajas, "4.66667", true, false, "56", "5"},
        {"boxes as shown", cajas, "4.67", true, false, "56", "5"},
        {"a hundredth above the figure shown", cajas, "4.68", true, true, nullptr, nullptr},
        {"a hundredth below it", cajas, "4.66", true, false, "55.92", "4.99333"},
        {"pieces pending", cajas, "56", false, false, "56", "5"},
        {"pieces typed as the boxes shown", cajas, "4.67", false, false, "4.67", "0.72250"},
        {"a piece's fraction above the pieces pending", cajas, "56.00001", false, true, nullptr,
         nullptr},
        {"boxes shown rounded down", abajo, "4.66", true, false, "55.95996", "5"},
        {"the last hundredth shown", resto, "0.01", true, false, "0.08", "5"},
        {"two hundredths when one is shown", resto, "0.02", true, true, nullptr, nullptr},
        {"nothing typed where 0.00 is shown", casiNada, "0", true, false, "0", "4.99667"},
        {"one unit as shown", sinContenido, "4.67", false, false, "4.66667", "4.66667"},
        {"one unit above the figure shown", sinContenido, "4.68", true, true, nullptr, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        const Decimal tecleadas = cifra(c.tecleadas);
        // Excede is checked first. Refused cases stop here, so their null expectations are never
        // parsed.
        EXPECT_EQ(c.renglon.Excede(tecleadas, c.unidadCompra), c.excede);
        if (c.excede)
            continue;
        // When the typed figure matches the figure shown, Emitir issues exactly the pieces
        // pending: 4.67 boxes give 56, not 4.67 × 12 = 56.04.
        const Decimal emitidas = c.renglon.Emitir(tecleadas, c.unidadCompra);
        EXPECT_EQ(emitidas, cifra(c.emitidas)) << emitidas.toString().toStdString();
        // SurtidasCon turns the pieces back into the line's unit: 56 / 12 = 4.66667 on top of
        // 0.33333 completes the line at 5.
        EXPECT_EQ(c.renglon.SurtidasCon(emitidas), cifra(c.surtidas))
            << c.renglon.SurtidasCon(emitidas).toString().toStdString();
    }
}

// Units typed in the inventory dialog's grid and in the lot dialog are read as every figure of
// the system: "." for decimals and a comma only between groups of three digits. Anything else
// is refused with the field's message, never read as another number ("1,5" is not 15); the
// grid's refusal names the row too.
TEST_F(InventarioTest, TypedUnitsAreReadOneWayOrRefused)
{
    Transaction tr(modulo.IBDatabase1);
    DoctoInventarios d(tr, modulo, Origen::Requisicion);
    d.DoctoRqId = kReq;
    ASSERT_TRUE(d.FormShow(false).ok);
    const int f = fila(d, lineaReq[0]);
    // The grid's refusals name the row counted from 1, so fila's index is shifted by one.
    const QString enRenglon = QStringLiteral("\rRenglón: ") + QString::number(f + 1);
    const QString cantidadNoValida =
        QStringLiteral("La cantidad a surtir no es un número: use el punto para los decimales y "
                       "la coma solo para separar miles (1,250.50).") +
        enRenglon;
    const QString loteNoValido = QStringLiteral(
        "La cantidad del lote no es un número: use el punto para los decimales y la coma solo "
        "para separar miles (1,250.50).");
    const QString masQuePendientes =
        QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por cotizar.");
    struct Caso
    {
        const char *texto;
        // The grid of the requisition's dialog (10 units of Hojas pending): the units the line
        // takes, or its refusal.
        const char *renglon;
        QString mensajeRenglon;
        // The lot dialog: the units posted, or the refusal.
        const char *lote;
        QString mensajeLote;
    };
    // Each case gives the text typed, what the grid takes or refuses, and what the lot dialog
    // posts or refuses. A null expectation means refused.
    const Caso casos[] = {
        {"2.5", "2.5", {}, "2.5", {}},
        {" 7 ", "7", {}, "7", {}},
        {"1,5", nullptr, cantidadNoValida, nullptr, loteNoValido},
        {"0,125", nullptr, cantidadNoValida, nullptr, loteNoValido},
        {"1.234,5", nullptr, cantidadNoValida, nullptr, loteNoValido},
        {"tres", nullptr, cantidadNoValida, nullptr, loteNoValido},
        // Thousands are read as thousands: more than the line has pending.
        {"1,000", nullptr, masQuePendientes, "1000", {}},
        {"12345678901234", nullptr,
         QStringLiteral(
             "El máximo permitido para la cantidad a surtir es 9,999,999,999,999.99999.") +
             enRenglon,
         nullptr,
         QStringLiteral(
             "El máximo permitido para la cantidad del lote es 9,999,999,999,999.99999.")},
        // An emptied quantity is missing; an emptied lot is 0 units, which a lot refuses.
        {"", nullptr, QStringLiteral("Indique la cantidad a surtir.") + enRenglon, nullptr,
         QStringLiteral("Las unidades están incorrectas.")},
        // Both ends of what the line has pending, and what lies just beyond each.
        {"10", "10", {}, "10", {}},
        {"10.00001", nullptr, masQuePendientes, "10.00001", {}},
        {"0", "0", {}, nullptr, QStringLiteral("Las unidades están incorrectas.")},
        {"-0.00001", nullptr,
         QStringLiteral("La cantidad a surtir no admite números negativos.") + enRenglon, nullptr,
         QStringLiteral("La cantidad del lote no admite números negativos.")},
        // The largest quantity the column holds, and a unit beyond it.
        {"9999999999999.99999", nullptr, masQuePendientes, "9999999999999.99999", {}},
        {"10000000000000", nullptr,
         QStringLiteral(
             "El máximo permitido para la cantidad a surtir es 9,999,999,999,999.99999.") +
             enRenglon,
         nullptr,
         QStringLiteral(
             "El máximo permitido para la cantidad del lote es 9,999,999,999,999.99999.")},
    };
    // The lot dialog is opened for 10 units. Posting one row does not weigh it against that total,
    // so 1000 and 10.00001 are posted here.
    inventarios::LotesComp lotes(tr);
    lotes.Abrir(QStringLiteral("Reactivo"), QStringLiteral("10"), QStringLiteral("LT"), kReactivo,
                lineaReq[2], kGeneral);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // The line is set back to 1 before each case, so a refused text must leave exactly 1 in
        // place.
        ASSERT_TRUE(d.PonerCantidad(f, Decimal(1)).ok);
        const inventarios::ResultadoReglaCotizacion r =
            d.PonerCantidadTecleada(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(r.ok, c.renglon != nullptr);
        EXPECT_EQ(r.mensaje, c.mensajeRenglon);
        EXPECT_EQ(d.Renglones()[size_t(f)].aSurtir,
                  Decimal::parse(QString::fromLatin1(c.renglon ? c.renglon : "1")));

        inventarios::LotesComp::Lote l = lotes.Nuevo();
        l.clave = QStringLiteral("L-01");
        // The row count before posting shows whether a refused text added a row anyway.
        const std::size_t antes = lotes.Lotes().size();
        const inventarios::ResultadoReglaCotizacion p =
            lotes.PublicarTecleado(l, QString::fromUtf8(c.texto));
        EXPECT_EQ(p.ok, c.lote != nullptr);
        EXPECT_EQ(p.mensaje, c.mensajeLote);
        // Only accepted texts add a row, and the value stored is the one the case expects.
        ASSERT_EQ(lotes.Lotes().size(), antes + (c.lote ? 1 : 0));
        if (c.lote)
            EXPECT_EQ(lotes.Lotes().back().unidades, Decimal::parse(QString::fromLatin1(c.lote)));
    }
    tr.rollback();
}

TEST_F(InventarioTest, LotDialogPostsFooterAndCancel)
{
    Transaction tr(modulo.IBDatabase1);
    inventarios::LotesComp lotes(tr);
    lotes.Abrir(QStringLiteral("Reactivo"), QStringLiteral("10"), QStringLiteral("LT"), kReactivo,
                lineaReq[2], kGeneral);
    // The footer counts posted rows in words and starts at "0 lotes".
    EXPECT_EQ(lotes.PieLotes(), QStringLiteral("0 lotes"));
    // Only the lots with stock are offered.
    EXPECT_EQ(lotes.Disponibles().size(), 2u);
    inventarios::LotesComp::Lote l = lotes.Nuevo();
    // "Aceptar" with the new row's lot never chosen stores nothing.
    EXPECT_EQ(lotes.Publicar(l).mensaje, QStringLiteral("Es necesario seleccionar el lote."));
    EXPECT_TRUE(lotes.Lotes().empty());
    l.clave = QStringLiteral("L-01");
    l.unidades = Decimal(0);
    // Zero units are refused just as a missing lot is, and neither refusal stores a row.
    EXPECT_EQ(lotes.Publicar(l).mensaje, QStringLiteral("Las unidades están incorrectas."));
    l.unidades = Decimal(1234);
    ASSERT_TRUE(lotes.Publicar(l).ok);
    EXPECT_EQ(lotes.PieLotes(), QStringLiteral("1 lote"));
    // The units footer shows thousands separated and two decimals.
    EXPECT_EQ(lotes.PieUnidades(), QStringLiteral("1,234.00"));
    // The posted key is resolved to its discrete-article id.
    EXPECT_EQ(lotes.Lotes()[0].artDiscretoId, kLote1);
    for (const char *clave : {"L-02", "L-03"}) {
        l = lotes.Nuevo();
        l.clave = QString::fromLatin1(clave);
        // L-03 is posted although it is not offered: posting does not weigh stock.
        ASSERT_TRUE(lotes.Publicar(l).ok);
    }
    // Answering no keeps all three rows and reports the cancel as not done.
    EXPECT_FALSE(lotes.Cancelar([](const QString &) { return false; }));
    EXPECT_EQ(lotes.Lotes().size(), 3u);
    EXPECT_TRUE(lotes.Cancelar([](const QString &p) {
        EXPECT_EQ(p, QStringLiteral("Desea eliminar los lotes capturados"));
        return true;
    }));
    // After the confirmed cancel, the lot table holds no rows for the window's transaction.
    Query q(tr, QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET_LOTES"));
    q.execute();
    EXPECT_EQ(q.field(0).asInt(), 0);
}

// ---------------------------------------------------------------- cancelling

// The cancellation and every line it gives back are one step: when giving back to the second
// line fails, the window's transaction holds neither the cancelled document nor the first
// line's give-back, and a later commit stores nothing of it.
TEST_F(InventarioTest, ACancellationThatFailsHalfwayLeavesNothing)
{
    const Movimiento m = mover(Origen::Requisicion, kReq, [&](DoctoInventarios &d) {
        elegir(d, lineaReq[0], "4");
        elegir(d, lineaReq[1], "1");
    });
    ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
    // The trigger refuses any lowering of supplied units on the clips line, so the give-back fails
    // on the second line after the first has been written.
    for (const char *sql :
         {"CREATE EXCEPTION EX_PRUEBA_DEVOLVER 'Renglón bloqueado para devolver.'",
          "CREATE TRIGGER PRUEBA_DEVOLVER_BU FOR QZRQ_DOCTOS_RQ_DET ACTIVE BEFORE UPDATE "
          "POSITION 5 AS BEGIN IF (NEW.ARTICULO_ID = 954 AND NEW.CANTIDAD_SURT < "
          "OLD.CANTIDAD_SURT) THEN EXCEPTION EX_PRUEBA_DEVOLVER; END"})
        exec(sql);
    Transaction tr(modulo.IBDatabase1);
    // The cancellation must throw DbError out of the failing give-back.
    EXPECT_THROW(inventarios::CancelacionDocumento(tr, modulo, Origen::Requisicion)
                     .CancelarDoctoRelacionado(
                         {QStringLiteral("Salida por consumo"), m.generacion.FolioInventario}),
                 DbError);
    // What the window's transaction holds now.
    ASSERT_TRUE(tr.active());
    // The checks run through tr, so they would see anything the failed cancellation had left in
    // it.
    Query canceladas(tr, QStringLiteral("SELECT COUNT(*) FROM DOCTOS_IN WHERE CANCELADO = 'S'"));
    canceladas.execute();
    EXPECT_EQ(canceladas.field(0).asInt(), 0);
    // Each query is closed before the next one opens on the same transaction.
    canceladas.close();
    Query surtidas(tr, QStringLiteral("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                      "DOCTO_RQ_DET_ID = :ID"));
    surtidas.bind(QStringLiteral("ID"), lineaReq[0]).execute();
    EXPECT_EQ(surtidas.field(0).asDecimal(), Decimal(4));
    surtidas.close();
    // Committing the window's transaction must store nothing of the failed cancellation.
    tr.commit();
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN WHERE CANCELADO = 'S'"), 0);
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(4));
}

TEST_F(InventarioTest, CancellingAnExitGivesItsUnitsBackToTheLinesOfItsArticle)
{
    // Two lines of one article supplied 5 and 3; an exit of 6 is cancelled.
    const int otra = linea(kReq, 5, kHojas, "3");
    // The two lines of one article get 5 and 3, so 8 Hojas leave.
    const Movimiento m = mover(Origen::Requisicion, kReq, [&](DoctoInventarios &d) {
        elegir(d, lineaReq[0], "5");
        elegir(d, otra, "3");
    });
    ASSERT_TRUE(m.generacion.ok) << mensajes(m.generacion).toStdString();
    // A document of another concept carrying the same folio, from another requisition.
    documento(8003, QStringLiteral("REQ000016"), QStringLiteral("R"));
    // ajena belongs to another requisition, already fully supplied with 9, and must not be
    // touched.
    const int ajena = linea(8003, 1, kHojas, "9");
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_SURT = 9 WHERE DOCTO_RQ_ID = 8003");
    // The map binds the new document's folio into the following statements.
    const QMap<QString, Value> folio{{QStringLiteral("F"), m.generacion.FolioInventario}};
    // A second header under concept 42 reuses the same folio; the cancellation must tell it apart
    // by concept.
    exec("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, CANCELADO) "
         "VALUES (99001, 42, :F, 'N')",
         folio);
    exec("INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_IN_DEST, "
         "CONCEPTO_IN_DEST) VALUES (-1, 'REQ000016', :F, 42)",
         folio);
    // The exit carries one line of 6 units of the article (the host's own edit of it), and
    // what it supplied to each line was not kept (a document issued before that was kept): its
    // units go back by article. The lines' other 2 units come from another exit of that time,
    // still live.
    exec("DELETE FROM DOCTOS_IN_DET WHERE ARTICULO_ID = 951 AND UNIDADES = 3");
    // The exit is reshaped into one line of 6 units of the article, and with the supply rows gone
    // the give-back has to go by article.
    exec("UPDATE DOCTOS_IN_DET SET UNIDADES = 6 WHERE ARTICULO_ID = 951");
    exec("DELETE FROM QZRQ_SURTIDO_INVENTARIO");
    // ANT000001 is a live exit of 2 of the same article, linked to the same requisition; it
    // accounts for the lines' remaining 2 units.
    exec("INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, CANCELADO) "
         "VALUES (99002, 41, 'ANT000001', 'N')");
    exec("INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, "
         "ARTICULO_ID, TIPO_MOVTO, UNIDADES) VALUES (99003, 99002, 951, 41, 951, 'S', 2)");
    exec("INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, FOLIO_IN_DEST, "
         "CONCEPTO_IN_DEST) VALUES (-1, 'REQ000015', 'ANT000001', 41)");
    // 20 − 5 − 3 = 12 in General; the direct edits to the detail rows did not move stock.
    ASSERT_EQ(existencia(kHojas, kGeneral), Decimal(12));

    Transaction tr(modulo.IBDatabase1);
    inventarios::CancelacionDocumento c(tr, modulo, Origen::Requisicion);
    const inventarios::DocumentoRelacionado d{QStringLiteral("Salida por consumo"),
                                              m.generacion.FolioInventario};
    // An inventory concept's document reports the type "IN".
    EXPECT_EQ(d.tipo(), QStringLiteral("IN"));
    ASSERT_TRUE(c.PermitirCancelar(d).ok);
    EXPECT_EQ(inventarios::CancelacionDocumento::Pregunta(d),
              QStringLiteral("¿Está seguro de cancelar el documento Salida por consumo con folio ") +
                  m.generacion.FolioInventario + u'?');
    // Worked example: 6 units go back by article, 5 to the first line (leaving 0) and 1 to the
    // other (3 → 2), matching the 2 still owed to ANT000001.
    c.CancelarDoctoRelacionado(d);
    tr.commit();
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(0));
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      otra),
              Decimal(2));
    // The other concept's document and its requisition are untouched.
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      ajena),
              Decimal(9));
    // The same-folio document of concept 42 stays uncancelled. The host returns the 6 to stock: 12
    // + 6 = 18.
    EXPECT_EQ(texto("SELECT CANCELADO FROM DOCTOS_IN WHERE DOCTO_IN_ID = 99001"),
              QStringLiteral("N"));
    // The host took its movement back.
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(18));

    // Once cancelled, it is refused before any question, and inside the cancellation too.
    Transaction otraVez(modulo.IBDatabase1);
    inventarios::CancelacionDocumento c2(otraVez, modulo, Origen::Requisicion);
    // PermitirCancelar refuses a cancelled document before any question is asked.
    EXPECT_EQ(c2.PermitirCancelar(d).mensaje, QStringLiteral("El documento ya está cancelado."));
    // Called directly, the cancellation refuses too, with EErrorQZ rather than DbError.
    EXPECT_THROW(c2.CancelarDoctoRelacionado(d), EErrorQZ);
    otraVez.rollback();

    // The other exit cancelled too, no line keeps a unit: no live document gave it any.
    Transaction ultima(modulo.IBDatabase1);
    // Cancelling ANT000001 gives back its 2, so the requisition ends with no supplied units.
    inventarios::CancelacionDocumento(ultima, modulo, Origen::Requisicion)
        .CancelarDoctoRelacionado(
            {QStringLiteral("Salida por consumo"), QStringLiteral("ANT000001")});
    ultima.commit();
    EXPECT_EQ(
        decimal("SELECT SUM(CANTIDAD_SURT) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", kReq),
        Decimal(0));
}

TEST_F(InventarioTest, WithoutSupplyControlACancelledExitGivesNothingBack)
{
    const Movimiento m = mover(Origen::Requisicion, kReq, [this](DoctoInventarios &d) {
        elegir(d, lineaReq[0], "5");
    });
    ASSERT_TRUE(m.generacion.ok);
    // Supply control is turned off after the issue of 5 is already recorded.
    preferencia("OC2", "N");
    // Key 553 is removed, so PermitirCancelar refuses with the permission message.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '553'");
    Transaction tr(modulo.IBDatabase1);
    inventarios::CancelacionDocumento c(tr, modulo, Origen::Requisicion);
    const inventarios::DocumentoRelacionado d{QStringLiteral("Salida por consumo"),
                                              m.generacion.FolioInventario};
    EXPECT_EQ(c.PermitirCancelar(d).mensaje,
              QStringLiteral("Necesita tener permisos para cancelar el documento."));
    // CancelarDoctoRelacionado is called despite the refusal and still cancels the document: the
    // permission check lives in PermitirCancelar alone.
    c.CancelarDoctoRelacionado(d);
    tr.commit();
    EXPECT_EQ(texto("SELECT CANCELADO FROM DOCTOS_IN"), QStringLiteral("S"));
    // Without supply control the cancellation gives nothing back, so the 5 stay supplied.
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(5));
}

TEST_F(InventarioTest, CancellingAPurchaseOrderGivesItsUnitsBackToTheRequest)
{
    // OC1 is switched on for the purchase-order give-back path tested here.
    preferencia("OC1", "S");
    // The request line starts with 5 units counted against it.
    exec("UPDATE QZRQ_DOCTOS_RQ_DET SET CANTIDAD_COT_DEV = 5 WHERE DOCTO_RQ_ID = 8002 AND "
         "POSICION = 1");
    // OC0000001 is pending with a line of 8 units, and OC0000002 carries status 'R'. The link rows
    // tie OC0000001 position 1 to COT000001 position 1, which is how the cancellation finds the
    // request line.
    for (const char *sql : {
             "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) VALUES (99101, 'O', "
             "'OC0000001', 'P')",
             "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, POSICION, ARTICULO_ID, "
             "UNIDADES) VALUES (99102, 99101, 1, 951, 8)",
             "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, ESTATUS) VALUES (99103, 'O', "
             "'OC0000002', 'R')",
             "INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, FOLIO_OCM_DEST) "
             "VALUES (-1, 'COT000001', 'OC0000001')",
             "INSERT INTO QZRQ_DOCTOS_COT_LIGAS_DET (DOCTO_COT_LIGA_DET_ID, FOLIO_OCM, FOLIO_COT, "
             "POSICION_COT_FTE, POSICION_OCM_DEST) VALUES (-1, 'OC0000001', 'COT000001', 1, 1)",
         })
        exec(sql);
    Transaction tr(modulo.IBDatabase1);
    inventarios::CancelacionDocumento c(tr, modulo, Origen::Cotizacion);
    const inventarios::DocumentoRelacionado recibida{QStringLiteral("Orden de compra"),
                                                     QStringLiteral("OC0000002")};
    // The order with status 'R' counts as received and is refused.
    EXPECT_EQ(c.PermitirCancelar(recibida).mensaje,
              QStringLiteral("El documento ya fue recepcionado."));
    const inventarios::DocumentoRelacionado d{QStringLiteral("Orden de compra"),
                                              QStringLiteral("OC0000001")};
    ASSERT_TRUE(c.PermitirCancelar(d).ok);
    c.CancelarDoctoRelacionado(d);
    tr.commit();
    // The cancelled order's status becomes 'C'.
    EXPECT_EQ(texto("SELECT ESTATUS FROM DOCTOS_CM WHERE DOCTO_CM_ID = 99101"), QStringLiteral("C"));
    // 8 ordered units against 5 on the request line: 0.
    EXPECT_EQ(decimal("SELECT CANTIDAD_COT_DEV FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaCot[0]),
              Decimal(0));
    // A fresh transaction, opened after the commit, sees the order as cancelled and refuses it
    // again.
    Transaction tr2(modulo.IBDatabase1);
    EXPECT_EQ(inventarios::CancelacionDocumento(tr2, modulo, Origen::Cotizacion)
                  .PermitirCancelar(d)
                  .mensaje,
              QStringLiteral("El documento ya está cancelado."));
}

} // namespace
} // namespace rq::test
