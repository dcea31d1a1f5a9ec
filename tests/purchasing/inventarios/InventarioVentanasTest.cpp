/*
 * Tests the requisition and request windows as the module registration in SetUp wires them,
 * through their inventory-document dialogs, checking on-screen text, recorded messages and
 * database rows. Each test loads a document id into a window and shows it. It then queues a
 * handler with alAbrir for every modal dialog it expects, and triggers the click that opens them.
 * The handlers run from the event loop while the modal dialog blocks the test's call. The recorded
 * messages in dialogos, the query helpers and the seeded data come from the InventarioTest
 * fixture, and SetUp and TearDown rebuild the registry, parent widget and context for each test.
 */
#include "common/comandos/RegistroComandos.h"
#include "purchasing/cotizaciones/ui/RegistroCotizaciones.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/inventarios/ui/RegistroInventarios.h"
#include "purchasing/inventarios/ui/TfmDoctoInventarios.h"
#include "purchasing/inventarios/ui/TfmImpresionDocIN.h"
#include "purchasing/inventarios/ui/TfmLotesComp.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "common/textos/LimitesCaptura.h"
#include "tests/purchasing/inventarios/InventarioFixture.h"
#include "tests/support/TecleoCelda.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using inventarios::TfmDoctoInventarios;
using inventarios::TfmDoctoInventariosReq;
using inventarios::TfmImpresionDocIN;
using inventarios::TfmLotesComp;

// The windows as the module window registers them: the requisition and request windows with
// the inventory documents the inventory feature gives them.
class InventarioVentanasTest : public InventarioTest
{
protected:
    // Registers requisitions first, then quotations given the requisition window, then inventories
    // given both. The order is fixed because each later call takes the earlier calls' results as
    // arguments.
    void SetUp() override
    {
        InventarioTest::SetUp();
        padre = std::make_unique<QWidget>();
        // The context gets the fresh parent widget and a callback that ignores its string and
        // value.
        contexto = std::make_unique<ContextoModulo>(ContextoModulo{
            modulo, padre.get(), [](const QString &, const Value &) {}, {}, {}, {}, {}});
        requisiciones = registrarRequisiciones(registro, *contexto);
        cotizaciones = registrarCotizaciones(registro, *contexto, *requisiciones);
        registrarInventarios(*contexto, *requisiciones, *cotizaciones);
    }
    // Undoes SetUp in reverse. The windows go first, then the command registry and the parent
    // widget, and the base fixture's teardown runs last.
    void TearDown() override
    {
        cotizaciones.reset();
        requisiciones.reset();
        // Assigning a default-constructed registry drops every command registered in SetUp.
        registro = RegistroComandos();
        padre.reset();
        InventarioTest::TearDown();
    }

    // Runs `accion` on the modal dialog of that class once it is the one open: until then the
    // check goes back to the event queue, behind whatever the windows are doing.
    template <typename Dialogo>
    static void alAbrir(const std::function<void(Dialogo &)> &accion, int vueltas = 10000)
    {
        // A zero-delay single-shot timer runs the check from the event loop. That loop keeps
        // turning inside the modal call that blocks the test, so the lambda can see the dialog
        // once it is up.
        QTimer::singleShot(0, [accion, vueltas] {
            // qobject_cast yields null when no modal widget is active or when the active one is
            // another class. A message box on top of the dialog therefore postpones the action
            // too.
            auto *d = qobject_cast<Dialogo *>(QApplication::activeModalWidget());
            if (!d) {
                // From vueltas = 10000 the check runs up to 10001 times. At 0 the assertion fails
                // and returns from the lambda, so polling stops instead of rescheduling forever.
                ASSERT_GT(vueltas, 0) << "the dialog never opened";
                // The retry copies accion into the new timer lambda, so the handler does not
                // depend on the first caller's frame.
                alAbrir<Dialogo>(accion, vueltas - 1);
                return;
            }
            // The action runs once on the found dialog. An alAbrir nested inside it queues the
            // next dialog's handler before the action makes the call that opens that dialog.
            accion(*d);
        });
    }

    // Linear scan returning the first row whose name-column text equals nombre exactly, or -1 when
    // none does. Callers guard the result with ASSERT_GE. Every row needs an item in that column.
    static int filaDe(QTableWidget *grid, const QString &nombre)
    {
        for (int f = 0; f < grid->rowCount(); ++f)
            if (grid->item(f, TfmDoctoInventarios::colNombre)->text() == nombre)
                return f;
        return -1;
    }

    // Parent widget of the module context, reset in TearDown only after the windows are released.
    std::unique_ptr<QWidget> padre;
    // Passed by reference to every registration call in SetUp.
    std::unique_ptr<ContextoModulo> contexto;
    RegistroComandos registro;
    // Wrapper returned by registrarRequisiciones; ventana() yields its TfmRequisiciones form.
    std::shared_ptr<VentanaRequisiciones> requisiciones;
    std::shared_ptr<VentanaCotizaciones> cotizaciones;
};

// With a requisition loaded, every inventory button of the requisition window is enabled. The
// quotation window's three buttons, found by object name, are present and enabled.
TEST_F(InventarioVentanasTest, TheModuleWindowGivesBothWindowsTheirInventoryButtons)
{
    TfmRequisiciones &r = requisiciones->ventana();
    r.documento().DoctoRqId = kReq;
    r.FormShow();
    for (QPushButton *b : r.botonesInventario())
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    cotizaciones::TfmCotizaciones &c = cotizaciones->ventana();
    for (const char *nombre : {"bnGenerarMovInv", "Button2", "Button3"}) {
        auto *b = c.findChild<QPushButton *>(QString::fromLatin1(nombre));
        // ASSERT_NE stops the test at a missing button, since isEnabled cannot be asked of null.
        ASSERT_NE(b, nullptr) << nombre;
        EXPECT_TRUE(b->isEnabled()) << nombre;
    }
}

TEST_F(InventarioVentanasTest, AnExitWithLotsFromTheRequisitionWindowIsPrintedAndCancelled)
{
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = kReq;
    w.show();
    // The loaded requisition is in query mode before the inventory exit is generated.
    ASSERT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Consulta);

    QStringList impresos;
    // The dialog opened from the requisition window hides the destination warehouse and proposes
    // the consumption exit. Two lines are then filled: 3 of the sheets and 2 of the lot-tracked
    // reagent.
    alAbrir<TfmDoctoInventariosReq>([&](TfmDoctoInventariosReq &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Documento de Inventarios - Requisiciones"));
        EXPECT_FALSE(d.dblAlmacenDestino()->isVisible());
        EXPECT_EQ(d.dblConceptoInv()->currentText(), QStringLiteral("Salida por consumo"));
        QTableWidget *grid = d.wwDBGrid1();
        const int hojas = filaDe(grid, QStringLiteral("Hojas carta cot"));
        const int reactivo = filaDe(grid, QStringLiteral("Reactivo"));
        ASSERT_GE(hojas, 0);
        ASSERT_GE(reactivo, 0);
        grid->item(hojas, TfmDoctoInventarios::colASurtir)->setText(QStringLiteral("3"));
        grid->item(hojas, TfmDoctoInventarios::colOrdenar)->setCheckState(Qt::Checked);
        // A lot-tracked line opens the lot dialog on its units.
        alAbrir<TfmLotesComp>([](TfmLotesComp &l) {
            EXPECT_EQ(l.windowTitle(), QStringLiteral("Lotes"));
            l.dblLotes1()->setCurrentText(QStringLiteral("L-02"));
            l.eUnidadesLote()->setText(QStringLiteral("2"));
            // 2 units of lot L-02 match the line's 2 to supply, so accepting closes the dialog.
            l.btnAceptarClick();
            // 2 of 2: closed without a question.
            EXPECT_FALSE(l.isVisible());
        });
        grid->item(reactivo, TfmDoctoInventarios::colASurtir)->setText(QStringLiteral("2"));
        grid->item(reactivo, TfmDoctoInventarios::colOrdenar)->setCheckState(Qt::Checked);
        // Queued before Guardar, which is expected to open the print window. The handler records
        // folio and concept, then closes it.
        alAbrir<TfmImpresionDocIN>([&](TfmImpresionDocIN &p) {
            impresos << p.eFolio()->text() << p.dbConcepto()->currentText();
            p.close();
        });
        d.tbGuardarClick();
    });
    // Blocks while the inventory dialog is modal; every handler queued above runs inside this
    // call.
    w.bnGenerarMovInvClick();
    // On failure the message lists every recorded dialog text joined by '|', to show where the
    // flow stopped.
    EXPECT_EQ(impresos,
              (QStringList{QStringLiteral("000000007"), QStringLiteral("Salida por consumo")}))
        << dialogos->texts().join(u'|').toStdString();
    EXPECT_FALSE(w.isVisible());
    // Issuing 2 reagent units leaves 7 in the general warehouse; cancelling below gives them back,
    // 7 + 2 = 9.
    EXPECT_EQ(existencia(kReactivo, kGeneral), Decimal(7));
    EXPECT_EQ(decimal("SELECT EXISTENCIA FROM EXIS_DISCRETOS WHERE ART_DISCRETO_ID = 972"),
              Decimal(2));

    // Reopened, the related document is listed, and cancelled with its units given back.
    w.documento().DoctoRqId = kReq;
    // Reshown with the id set again, the window lists the exit just written as its only related
    // document.
    w.show();
    QTableWidget *relacionados = w.dbgDocumentos();
    ASSERT_EQ(relacionados->rowCount(), 1);
    // A current row is needed, or Button1Click only asks which document to cancel.
    relacionados->setCurrentCell(0, 0);
    dialogos->clear();
    // The Yes answer goes to the cancel confirmation, whose text names the concept and folio.
    dialogos->answerYes();
    w.Button1Click();
    EXPECT_EQ(dialogos->texts(),
              (QStringList{QStringLiteral("¿Está seguro de cancelar el documento Salida por "
                                          "consumo con folio 000000007?"),
                           QStringLiteral("El documento se canceló correctamente.")}));
    // Column 3 is the Cancelado column, now "SI".
    EXPECT_EQ(relacionados->item(0, 3)->text(), QStringLiteral("SI"));
    // Cancelling gives back every supplied quantity, so the requisition's supplied quantities sum
    // to 0.
    EXPECT_EQ(
        decimal("SELECT SUM(CANTIDAD_SURT) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", kReq),
        Decimal(0));
    EXPECT_EQ(existencia(kReactivo, kGeneral), Decimal(9));
    w.close();
}

// A quantity to supply typed and refused (above what the line has pending, no number, or the
// cell emptied) stays in the cell's edit as typed, with the focus, while the line keeps its
// quantity; "Guardar" refuses it again while it stands, and marking or unmarking every line
// stops on it. Mended, the exit is written with it.
TEST_F(InventarioVentanasTest, ARefusedQuantityStaysAsTypedAndTheSaveRefusesIt)
{
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = kReq;
    w.show();
    QStringList impresos;
    // Declared empty so the dialog handler can capture it by reference, and assigned before
    // bnGenerarMovInvClick runs that handler. A failed ASSERT inside it returns only from the
    // function, so the handler still cancels the dialog afterwards.
    std::function<void(TfmDoctoInventariosReq &)> teclearYGuardar;
    alAbrir<TfmDoctoInventariosReq>([&](TfmDoctoInventariosReq &d) {
        teclearYGuardar(d);
        // Whatever failed above, the dialog is left.
        if (d.isVisible())
            d.tbCancelarClick();
    });
    teclearYGuardar = [&](TfmDoctoInventariosReq &d) {
        QTableWidget *g = d.wwDBGrid1();
        const int hojas = filaDe(g, QStringLiteral("Hojas carta cot"));
        ASSERT_GE(hojas, 0);
        // Model index of the to-supply cell of the sheets row. edicion gives its open editor (null
        // when none) and teclear types into it.
        const QModelIndex celda = g->model()->index(hojas, TfmDoctoInventarios::colASurtir);
        const auto edicion = [&] { return rq::test::edicionDeCelda(g, celda); };
        const auto teclear = [&](const QString &texto) {
            return rq::test::teclearEnCelda(g, celda, texto);
        };
        // The line's quantity before any typing, which each refused entry must leave unchanged.
        const QString antes = g->item(hojas, TfmDoctoInventarios::colASurtir)->text();
        // A text that is no number is refused naming the field and the row.
        const QString noNumero = mensajeNumeroNoValido(QStringLiteral("La cantidad a surtir")) +
                                 QStringLiteral("\rRenglón: ") + QString::number(hojas + 1);
        g->item(hojas, TfmDoctoInventarios::colOrdenar)->setCheckState(Qt::Checked);
        // Returns only the messages recorded from index desde on, so each check sees the new ones
        // alone.
        const auto dichos = [&](qsizetype desde) { return dialogos->texts().mid(desde); };
        const struct
        {
            const char *que;
            QString tecleado;
            QString rechazo;
        } casos[] = {
            {"above the units pending", QStringLiteral("11"),
             QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por "
                            "cotizar.")},
            {"no number", QStringLiteral("1.2.3"), noNumero},
            {"emptied", QString(),
             QStringLiteral("Indique la cantidad a surtir.\rRenglón: ") +
                 QString::number(hojas + 1)},
        };
        // Each case is checked four ways: leaving the cell, Guardar, mark all and unmark all. Each
        // must repeat the same single refusal and keep the typed text in the editor.
        for (const auto &c : casos) {
            SCOPED_TRACE(c.que);
            qsizetype desde = dialogos->texts().size();
            QLineEdit *e = teclear(c.tecleado);
            ASSERT_NE(e, nullptr);
            // Tab leaves the editor, which starts the check; processEvents lets the refusal and
            // the reopened edit happen before the expectations.
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(dichos(desde), QStringList{c.rechazo}) << "leaving";
            ASSERT_NE(edicion(), nullptr) << "the edit opens again";
            EXPECT_EQ(edicion()->text(), c.tecleado);
            EXPECT_TRUE(edicion()->hasFocus());
            EXPECT_EQ(g->item(hojas, TfmDoctoInventarios::colASurtir)->text(), antes)
                << "the line keeps its quantity";
            desde = dialogos->texts().size();
            d.tbGuardarClick();
            QApplication::processEvents();
            EXPECT_EQ(dichos(desde), QStringList{c.rechazo}) << "saving";
            EXPECT_TRUE(d.isVisible());
            ASSERT_NE(edicion(), nullptr);
            EXPECT_EQ(edicion()->text(), c.tecleado);
            // Marking or unmarking every line fills the lines again: it stops too, asking
            // nothing.
            for (const bool marcar : {true, false}) {
                desde = dialogos->texts().size();
                d.MarcarRegistros(marcar);
                QApplication::processEvents();
                EXPECT_EQ(dichos(desde), QStringList{c.rechazo}) << "marking: " << marcar;
                ASSERT_NE(edicion(), nullptr);
                EXPECT_EQ(edicion()->text(), c.tecleado);
            }
            // Escape drops the refused edit so the next case types into a fresh editor.
            QTest::keyClick(edicion(), Qt::Key_Escape);
        }
        // "3" is within the pending units, so the save that follows writes the exit and opens the
        // print window queued next.
        ASSERT_NE(teclear(QStringLiteral("3")), nullptr);
        alAbrir<TfmImpresionDocIN>([&](TfmImpresionDocIN &p) {
            impresos << p.eFolio()->text();
            p.close();
        });
        d.tbGuardarClick();
    };
    w.bnGenerarMovInvClick();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("000000007")})
        << dialogos->texts().join(u'|').toStdString();
    // The first fixture requisition line records the 3 supplied.
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(3));
    w.close();
}

TEST_F(InventarioVentanasTest, AShortageAsksForTheChoiceAndALeftDialogLeavesNothing)
{
    // Lowers that stock row to 2, below the 5 typed on the sheets line, so Guardar finds a
    // shortage.
    exec("UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 2 WHERE ARTICULO_ID = 951 AND "
         "ALMACEN_ID = 951");
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = kReq;
    w.show();
    alAbrir<TfmDoctoInventariosReq>([&](TfmDoctoInventariosReq &d) {
        QTableWidget *grid = d.wwDBGrid1();
        const int hojas = filaDe(grid, QStringLiteral("Hojas carta cot"));
        grid->item(hojas, TfmDoctoInventarios::colASurtir)->setText(QStringLiteral("5"));
        grid->item(hojas, TfmDoctoInventarios::colOrdenar)->setCheckState(Qt::Checked);
        // Closing the shortage window without a choice refuses and keeps the dialog open.
        alAbrir<inventarios::TForm28>([](inventarios::TForm28 &f) {
            EXPECT_EQ(f.Memo1()->toPlainText(), QStringLiteral("El artículo Hojas carta cot."));
            // reject closes the shortage window without choosing, which the dialog answers with
            // its error and stays open.
            f.reject();
        });
        d.tbGuardarClick();
        EXPECT_EQ(dialogos->lastText(),
                  QStringLiteral("Error 1, artículos sin suficiente existencia."));
        EXPECT_TRUE(d.isVisible());
        // Cancelling leaves the dialog so bnGenerarMovInvClick returns.
        d.tbCancelarClick();
    });
    w.bnGenerarMovInvClick();
    // The window stays, and nothing the dialog wrote is left in its transaction.
    EXPECT_TRUE(w.isVisible());
    // The query runs in the window's own transaction, so uncommitted writes by the dialog would be
    // counted. Zero selected lines or lines with a quantity means they were undone.
    Query q(w.documento().trTrans(),
            QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 8001 AND "
                           "(SELECCIONADO = 'S' OR CANTIDAD_A_SURT <> 0)"));
    q.execute();
    EXPECT_EQ(q.field(0).asInt(), 0);
    // No inventory document header was written either.
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 0);
    w.close();
}

// Another workstation takes the stock after the dialog checked it and before the run (here a
// trigger commits the other workstation's exit in its own transaction the moment "Guardar"
// writes the lines): the run finds it short, writes nothing, and the dialog stays open with
// its shortage choice on what is left; the choice made, the run issues what there is.
TEST_F(InventarioVentanasTest, AShortageTheRunFindsKeepsTheDialogOpenWithItsChoice)
{
    // The autonomous transaction commits the stock change apart from the dialog's transaction.
    // EXISTENCIA = 20 makes it fire once: stock drops from 20 to 6 after the dialog's check, and a
    // later update finds nothing to change.
    exec("CREATE TRIGGER PRUEBA_OTRA_ESTACION FOR QZRQ_DOCTOS_RQ_DET ACTIVE AFTER UPDATE "
         "POSITION 5 AS BEGIN IF (NEW.SELECCIONADO = 'S') THEN IN AUTONOMOUS TRANSACTION DO "
         "UPDATE EXISTENCIAS_ALMACEN SET EXISTENCIA = 6 WHERE ARTICULO_ID = 951 AND "
         "ALMACEN_ID = 951 AND EXISTENCIA = 20; END");
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = kReq;
    w.show();
    QStringList ofrecidos;
    QStringList impresos;
    alAbrir<TfmDoctoInventariosReq>([&](TfmDoctoInventariosReq &d) {
        QTableWidget *grid = d.wwDBGrid1();
        const int hojas = filaDe(grid, QStringLiteral("Hojas carta cot"));
        // 10 asked against the 6 left once the trigger fires, so the run finds the line short.
        grid->item(hojas, TfmDoctoInventarios::colASurtir)->setText(QStringLiteral("10"));
        grid->item(hojas, TfmDoctoInventarios::colOrdenar)->setCheckState(Qt::Checked);
        // Button1 is the choice made in the shortage window; the print handler queued after it
        // then catches the window that issuing opens.
        alAbrir<inventarios::TForm28>([&](inventarios::TForm28 &f) {
            ofrecidos << f.Memo1()->toPlainText();
            // Offered while the inventory dialog is still open.
            EXPECT_TRUE(d.isVisible());
            f.Button1()->click();
        });
        alAbrir<TfmImpresionDocIN>([&](TfmImpresionDocIN &p) {
            impresos << p.eFolio()->text();
            p.close();
        });
        d.tbGuardarClick();
    });
    w.bnGenerarMovInvClick();
    EXPECT_EQ(ofrecidos, QStringList{QStringLiteral("El artículo Hojas carta cot.")})
        << dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(impresos, QStringList{QStringLiteral("000000007")});
    // Issuing the 6 that were left empties the sheets stock; the requisition line records 6
    // supplied and one inventory document exists.
    EXPECT_EQ(existencia(kHojas, kGeneral), Decimal(0));
    EXPECT_EQ(decimal("SELECT CANTIDAD_SURT FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_DET_ID = :ID",
                      lineaReq[0]),
              Decimal(6));
    EXPECT_EQ(entero("SELECT COUNT(*) FROM DOCTOS_IN"), 1);
    w.close();
}

TEST_F(InventarioVentanasTest, AMarkThatFailsIsToldAndLeavesTheLinesAsTheyWere)
{
    // Fixture setup under which marking the reagent line is expected to fail.
    rechazarMarcaDelReactivo();
    TfmRequisiciones &w = requisiciones->ventana();
    w.documento().DoctoRqId = kReq;
    w.show();
    alAbrir<TfmDoctoInventariosReq>([&](TfmDoctoInventariosReq &d) {
        dialogos->clear();
        // Yes answers the mark-all confirmation, so the failure comes from the marking itself.
        dialogos->answerYes();
        d.MarcarRegistros(true);
        // Exactly two messages: the question, then the error carrying the row's refusal text.
        ASSERT_EQ(dialogos->texts().size(), 2) << dialogos->texts().join(u'|').toStdString();
        EXPECT_EQ(dialogos->texts()[0], QStringLiteral("¿Está seguro de que desea marcar todos "
                                                       "los registros de la lista?"));
        EXPECT_TRUE(dialogos->texts()[1].startsWith(QStringLiteral("Error al marcar registros.\r")))
            << dialogos->texts()[1].toStdString();
        EXPECT_TRUE(
            dialogos->texts()[1].contains(QStringLiteral("Renglón bloqueado para marcar.")));
        // The wait count kept by dialogos is back to zero after the failure.
        EXPECT_EQ(dialogos->waitDepth(), 0);
        // No line is left checked: the failed mark-all keeps none of the lines it marked.
        for (int f = 0; f < d.wwDBGrid1()->rowCount(); ++f)
            EXPECT_EQ(d.wwDBGrid1()->item(f, TfmDoctoInventarios::colOrdenar)->checkState(),
                      Qt::Unchecked);
        d.tbCancelarClick();
    });
    w.bnGenerarMovInvClick();
    w.close();
}

// Both windows list the host documents generated from them by document, folio, date
// (dd/mmm/yyyy) and cancelled state; a link whose host document no longer exists shows nothing
// else. "Cancelar" and "Imprimir" act on the chosen row's document, and without a row say what
// to choose.
TEST_F(InventarioVentanasTest, BothWindowsListTheirRelatedDocumentsAlike)
{
    // Seeds host documents with CANCELADO 's', NULL and 'X' and an order with ESTATUS 'c'. The
    // tables below show 's' as SI, NULL as NO, and 'X' as NORMAL in the requisition window but NO
    // in the quotation window. Dates read dd/mmm/yyyy, so '2024-03-05' shows as 05/mar/2024.
    for (const char *sql : {
             "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) "
             "VALUES (99201, 41, 'IN0000001', '2024-03-05', 's')",
             "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) "
             "VALUES (99202, 36, 'IN0000002', '2024-12-31', NULL)",
             "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, CONCEPTO_IN_ID, FOLIO, FECHA, CANCELADO) "
             "VALUES (99203, 41, 'IN0000003', '2024-01-07', 'X')",
             "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, ESTATUS) "
             "VALUES (99204, 'O', 'OC0000001', '2024-08-08', 'c')",
         })
        exec(sql);
    // Each string closes the folio's quote and adds the concept, so the '%1)' in the statement
    // below becomes 'IN0000001', 41).
    const char *ligas[] = {"IN0000001', 41", "IN0000002', 36", "IN0000003', 41",
                           "IN0000009', 41" /* gone from the host */};
    for (const char *liga : ligas) {
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, "
                            "FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, 'REQ000015', '%1)")
                 .arg(QLatin1String(liga)));
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, "
                            "FOLIO_IN_DEST, CONCEPTO_IN_DEST) VALUES (-1, 'COT000001', '%1)")
                 .arg(QLatin1String(liga)));
    }
    // OC0000009 has no host row, so like IN0000009 its link shows as an empty row.
    for (const char *orden : {"OC0000001", "OC0000009"}) {
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_REQ_LIGAS (DOCTO_REQ_LIGA_ID, FOLIO_REQ_FTE, "
                            "FOLIO_OCM_DEST) VALUES (-1, 'REQ000015', '%1')")
                 .arg(QLatin1String(orden)));
        exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_COT_LIGAS (DOCTO_COT_LIGA_ID, FOLIO_COT_FTE, "
                            "FOLIO_OCM_DEST) VALUES (-1, 'COT000001', '%1')")
                 .arg(QLatin1String(orden)));
    }
    // First the header titles, then each row, cells joined by '|'. A missing item reads as empty
    // text, so a four-column row with nothing in it reads "|||".
    const auto filas = [](QTableWidget *t) {
        QStringList r;
        QStringList titulos;
        for (int c = 0; c < t->columnCount(); ++c)
            titulos << t->horizontalHeaderItem(c)->text();
        r << titulos.join(u'|');
        for (int f = 0; f < t->rowCount(); ++f) {
            QStringList celdas;
            for (int c = 0; c < t->columnCount(); ++c)
                celdas << (t->item(f, c) ? t->item(f, c)->text() : QString());
            r << celdas.join(u'|');
        }
        return r;
    };
    // Header and first two rows, the same in both windows; the third row's cancelled text differs
    // between them.
    const QStringList comunes{
        QStringLiteral("Documento|Folio|Fecha|Cancelado"),
        QStringLiteral("Salida por consumo|IN0000001|05/mar/2024|SI"),
        QStringLiteral("Traspaso entre almacenes|IN0000002|31/dic/2024|NO"),
    };
    // "Imprimir" and then "Cancelar" (answered No) on the second row, the transfer IN0000002:
    // the print window's folio and concept, and the question.
    const auto sobreLaSegunda = [this](QTableWidget *lista, const std::function<void()> &imprimir,
                                       const std::function<void()> &cancelar) {
        // Row 1 is the second row, the transfer IN0000002.
        lista->setCurrentCell(1, 0);
        QStringList hecho;
        alAbrir<TfmImpresionDocIN>([&hecho](TfmImpresionDocIN &p) {
            hecho << p.eFolio()->text() << p.dbConcepto()->currentText();
            p.close();
        });
        imprimir();
        dialogos->clear();
        dialogos->answerNo();
        cancelar();
        // The print window's folio and concept, followed by the cancel question. Answering No
        // leaves nothing cancelled, so no success message follows.
        return hecho + dialogos->texts();
    };
    const QStringList segunda{
        QStringLiteral("IN0000002"), QStringLiteral("Traspaso entre almacenes"),
        QStringLiteral("¿Está seguro de cancelar el documento Traspaso entre almacenes con folio "
                       "IN0000002?")};

    // In the requisition window Button2Click prints and Button1Click cancels.
    TfmRequisiciones &r = requisiciones->ventana();
    r.documento().DoctoRqId = kReq;
    r.FormShow();
    EXPECT_EQ(
        filas(r.dbgDocumentos()),
        (comunes + QStringList{QStringLiteral("Salida por consumo|IN0000003|07/ene/2024|NORMAL"),
                               QStringLiteral("|||"),
                               QStringLiteral("Orden de compra|OC0000001|08/ago/2024|SI"),
                               QStringLiteral("|||")}));
    EXPECT_EQ(sobreLaSegunda(
                  r.dbgDocumentos(), [&r] { r.Button2Click(); }, [&r] { r.Button1Click(); }),
              segunda);
    // Clearing the current cell makes both buttons ask what to choose: cancel's message first,
    // then print's, matching the call order.
    r.dbgDocumentos()->setCurrentCell(-1, -1);
    dialogos->clear();
    r.Button1Click();
    r.Button2Click();
    EXPECT_EQ(dialogos->texts(),
              (QStringList{QStringLiteral("Seleccione en la lista de documentos relacionados el "
                                          "documento que desea cancelar."),
                           QStringLiteral("Seleccione en la lista de documentos relacionados el "
                                          "documento que desea imprimir.")}));
    // A row whose host document is gone: nothing to cancel or print.
    r.dbgDocumentos()->setCurrentCell(3, 0);
    // Row 3 is the link to IN0000009, whose host document does not exist: both buttons do nothing
    // and record no message.
    dialogos->clear();
    r.Button1Click();
    r.Button2Click();
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'|').toStdString();

    cotizaciones::TfmCotizaciones &c = cotizaciones->ventana();
    c.documento().DoctoRqId = kCot;
    c.FormShow();
    // The same seed in the quotation window, where 'X' reads NO.
    EXPECT_EQ(filas(c.dbgOrdenesRelCot()),
              (comunes + QStringList{QStringLiteral("Salida por consumo|IN0000003|07/ene/2024|NO"),
                                     QStringLiteral("|||"),
                                     QStringLiteral("Orden de compra|OC0000001|08/ago/2024|SI"),
                                     QStringLiteral("|||")}));
    // Here Button2Click prints and Button3Click cancels.
    EXPECT_EQ(sobreLaSegunda(
                  c.dbgOrdenesRelCot(), [&c] { c.Button2Click(); }, [&c] { c.Button3Click(); }),
              segunda);
    // The quotation buttons' captions, looked up by object name, show which is print and which is
    // cancel.
    QStringList botones;
    for (const char *nombre : {"bnGenerarMovInv", "Button2", "Button3"})
        botones << c.findChild<QPushButton *>(QString::fromLatin1(nombre))->text();
    EXPECT_EQ(botones, (QStringList{QStringLiteral("Generar Movimiento de Inventarios"),
                                    QStringLiteral("Imprimir"), QStringLiteral("Cancelar")}));
    c.dbgOrdenesRelCot()->setCurrentCell(-1, -1);
    dialogos->clear();
    c.Button3Click();
    c.Button2Click();
    EXPECT_EQ(dialogos->texts(),
              (QStringList{QStringLiteral("Seleccione en la lista de documentos relacionados el "
                                          "documento que desea cancelar."),
                           QStringLiteral("Seleccione en la lista de documentos relacionados el "
                                          "documento que desea imprimir.")}));
}

} // namespace
} // namespace rq::test
