/*
 * Tests for generating purchase orders from the quotation window, for the partial-order dialog,
 * and for printing a purchase document by folio. Each test drives the forms through their click
 * handlers and widgets. The fixture's recorded dialogs supply the user's answers and collect every
 * message shown, and SQL reads check what was written. Answers and modal-dialog actions must be
 * queued before the click that triggers them, because that click blocks until its dialogs are
 * dismissed. The fixture keeps the open window and the folios sent to printing.
 */
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"

#include "common/impresion/ReportPrinting.h"
#include "common/textos/LimitesCaptura.h"
#include "tests/purchasing/ordenes/OrdenCompraFixture.h"
#include "tests/support/RecordingReportOutput.h"
#include "tests/support/TecleoCelda.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::TfmCotizaciones;
using ordenes::TfmImpresionDocCM;
using ordenes::TfmRelCotOCm;

// Fixture that opens the quotation window on a request and records which folios reach printing
// instead of showing the print window.
class OrdenCompraVentanaTest : public OrdenCompraTest
{
protected:
    void TearDown() override
    {
        // The window is built on the fixture's `modulo`, so it is destroyed before the base
        // fixture tears down.
        ventana.reset();
        OrdenCompraTest::TearDown();
    }

    // Any earlier window is replaced. The request id is set before FormShow so the form loads that
    // request.
    TfmCotizaciones &abrir(int doctoRqId)
    {
        ventana = std::make_unique<TfmCotizaciones>(modulo);
        ventana->documento().DoctoRqId = doctoRqId;
        ventana->FormShow();
        ventana->show();
        // Replaces opening the print window: only the folio it was given is recorded, in call
        // order.
        ventana->AbrirImpresionOC = [this](TfmImpresionDocCM &w) {
            impresiones << w.eFolio()->text();
        };
        return *ventana;
    }

    // Runs `accion` on the modal dialog of that class once it is open.
    template <typename Dialogo>
    static void alAbrir(const std::function<void(Dialogo &)> &accion)
    {
        // A zero-delay timer fires once an event loop runs, which for a modal dialog is inside its
        // exec, so this must be called before the click that opens the dialog. An ASSERT here
        // leaves only the lambda.
        QTimer::singleShot(0, [accion] {
            auto *d = qobject_cast<Dialogo *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            accion(*d);
        });
    }

    // Held between calls so a test can reset it and open a fresh window that reloads the request.
    std::unique_ptr<TfmCotizaciones> ventana;
    // Folios passed to the print hook; one entry per generation run that printed.
    QStringList impresiones;
};

TEST_F(OrdenCompraVentanaTest, GenerarDesdeLaVentanaConPreguntaDeCierreYAvance)
{
    // The request's status and folio settings decide the state checked below: button enabled,
    // partial unchecked, today's date, no folio field.
    TfmCotizaciones &w = abrir(kCot);
    EXPECT_TRUE(w.btnGenOCmTotal()->isEnabled());
    EXPECT_FALSE(w.cbOrdenarParcial()->isChecked());
    EXPECT_TRUE(w.cbOrdenarParcial()->isEnabled());
    EXPECT_EQ(w.dbFechaOC()->date(), QDate::currentDate());
    EXPECT_TRUE(w.dbeFolioOcm()->isHidden()); // automatic folios

    // Yes to closing without the request's closing right: told, and the run goes on.
    dialogos->answerYes();
    // With the yes queued, the closing question is answered, the missing right is reported, and
    // three orders are still written (T00000005 to T00000007).
    w.btnGenOCmTotalClick();
    EXPECT_EQ(dialogos->texts(),
              QStringList({ordenes::kPreguntaCierre,
                           QStringLiteral("Necesita tener permisos para cerrar una solitud de "
                                          "cotización.\rNo es posible cerrar la solicitud de "
                                          "cotización."),
                           QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                          "T00000005,T00000006,T00000007")}));
    // The progress bar advances one step per order written, so maximum and final value both equal
    // the order count.
    EXPECT_EQ(dialogos->lastProgressMaximum(), 3);
    EXPECT_EQ(dialogos->lastProgressValue(), 3);
    // Only the last folio of the run reaches the print hook.
    EXPECT_EQ(impresiones, QStringList{QStringLiteral("T00000007")});
    // Closing was refused, so the request keeps status N.
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
              QStringLiteral("N"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 3);

    // Nothing left to order: the failure is told and nothing stays half-written.
    dialogos->clear();
    // This no is consumed by the closing question of the second run, as allAnswersUsed below
    // confirms.
    dialogos->answerNo();
    w.btnGenOCmTotalClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Se cancela el documento. Error: ") + ordenes::kMensajeNoHayPartidas);
    // The failed run leaves the order count at 3 and prints nothing more.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 3);
    EXPECT_EQ(impresiones.size(), 1);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(OrdenCompraVentanaTest, CancelladaOCerradaSinClaveNoGenera)
{
    // C marks the request as cancelled, which blocks generation before any question is asked.
    exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'C' WHERE DOCTO_RQ_ID = 7001");
    TfmCotizaciones &w = abrir(kCot);
    w.btnGenOCmTotalClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No es posible generar una Orden de Compra de un documento "
                             "cancelado. "));
    // Dropped so the next window loads the request again with its new status.
    ventana.reset();

    // A closed request with key 558 asks nothing about closing and keeps it closed.
    exec("UPDATE QZRQ_DOCTOS_RQ SET ESTATUS = 'A' WHERE DOCTO_RQ_ID = 7001");
    TfmCotizaciones &c = abrir(kCot);
    dialogos->clear();
    c.btnGenOCmTotalClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("No tiene permiso para generar orden de compra de un documento "
                             "cerrado. "));
    // With key 558 the run goes through, and the success text is the only message, so no closing
    // question was asked.
    permiso(QStringLiteral("558"));
    dialogos->clear();
    c.btnGenOCmTotalClick();
    ASSERT_EQ(dialogos->texts().size(), 1) << dialogos->texts().join(" | ").toStdString();
    EXPECT_TRUE(dialogos->lastText().startsWith(QStringLiteral("La orden de compra fue")));
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
              QStringLiteral("A"));
}

TEST_F(OrdenCompraVentanaTest, OrdenParcialDesdeLaVentana)
{
    // Key 123 lets the yes to closing take effect; the request ends with status A below.
    permiso(QStringLiteral("123"));
    TfmCotizaciones &w = abrir(kCot);
    w.cbOrdenarParcial()->setChecked(true);

    // Leaving the dialog without accepting leaves nothing prepared.
    dialogos->answerNo();
    // Leaving the dialog with Salir abandons the partial order.
    alAbrir<TfmRelCotOCm>([](TfmRelCotOCm &d) { d.btnSalirClick(); });
    w.btnGenOCmTotalClick();
    // No detail line has units marked to order, so leaving prepared nothing.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = 7001 AND "
                     "CANTIDAD_A_COT <> 0"),
              0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DOCTOS_CM"), 0);

    // Two units of the first line, and yes to closing (with the right).
    dialogos->clear();
    dialogos->answerYes();
    alAbrir<TfmRelCotOCm>([](TfmRelCotOCm &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Orden de compra parcial"));
        EXPECT_EQ(d.dbgArticulos()->rowCount(), 4);
        EXPECT_EQ(d.dblSerie()->currentText(), QStringLiteral("T"));
        EXPECT_FALSE(d.dblSerie()->isEnabled());
        // 99 exceeds the line's 10 units still to quote, so the cell is put back to 10.00000 and
        // the refusal is shown.
        d.dbgArticulos()->item(0, TfmRelCotOCm::colAOrdenar)->setText(QStringLiteral("99"));
        EXPECT_EQ(d.dbgArticulos()->item(0, TfmRelCotOCm::colAOrdenar)->text(),
                  QStringLiteral("10.00000"));
        // Typing valid units checks that line's order box.
        d.dbgArticulos()->item(0, TfmRelCotOCm::colAOrdenar)->setText(QStringLiteral("2"));
        EXPECT_EQ(d.dbgArticulos()->item(0, TfmRelCotOCm::colOrdenar)->checkState(), Qt::Checked);
        d.btnGuardarClick();
    });
    w.btnGenOCmTotalClick();
    EXPECT_TRUE(dialogos->texts().contains(
        QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por cotizar.")));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: T00000005"));
    // Only the 2 units typed reach the order's detail lines.
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(UNIDADES) FROM DOCTOS_CM_DET")), Decimal(2));
    EXPECT_EQ(leer("SELECT ESTATUS FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = 7001").asString(),
              QStringLiteral("A"));
}

// Units typed into the partial order and refused (above the units to order, no number, or the
// cell emptied) stay in the cell's edit as typed, with the focus, while the line keeps the units
// it had; the save refuses them again while they stand. Mended, the order is written with them.
TEST_F(OrdenCompraVentanaTest, OrdenParcialConservaLasUnidadesRechazadasComoSeTeclearon)
{
    permiso(QStringLiteral("123"));
    TfmCotizaciones &w = abrir(kCot);
    w.cbOrdenarParcial()->setChecked(true);
    dialogos->answerYes(); // closing the request
    // Saving closes the dialog, so being hidden after `escribir` means the order was saved.
    bool guardada = false;
    // Declared before the timer captures it by reference; it is assigned below, before the click
    // that fires the timer.
    std::function<void(TfmRelCotOCm &)> escribir;
    alAbrir<TfmRelCotOCm>([&](TfmRelCotOCm &d) {
        escribir(d);
        guardada = !d.isVisible();
        // Whatever failed above, the dialog is left.
        if (d.isVisible())
            d.btnSalirClick();
    });
    escribir = [&](TfmRelCotOCm &d) {
        QTableWidget *g = d.dbgArticulos();
        const QModelIndex celda = g->model()->index(0, TfmRelCotOCm::colAOrdenar);
        const auto edicion = [&] { return rq::test::edicionDeCelda(g, celda); };
        const auto teclear = [&](const QString &texto) {
            return rq::test::teclearEnCelda(g, celda, texto);
        };
        // Each case gives the text typed and the exact refusal expected both on leaving the cell
        // and on saving.
        const struct
        {
            const char *que;
            QString tecleado;
            QString rechazo;
        } casos[] = {
            {"above the units to order", QStringLiteral("99"),
             QStringLiteral("Las unidades a ordenar no pueden ser mayor a las unidades por "
                            "cotizar.")},
            // A text that is no number is refused naming the field and the row.
            {"no number", QStringLiteral("1.2.3"),
             mensajeNumeroNoValido(QStringLiteral("Las unidades a ordenar")) +
                 QStringLiteral("\rRenglón: 1")},
            {"emptied", QString(), QStringLiteral("Indique las unidades a ordenar.\rRenglón: 1")},
        };
        // What the dialog said since `desde` messages were shown.
        const auto dichos = [&](qsizetype desde) { return dialogos->texts().mid(desde); };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.que);
            // Counts the messages shown so far, so only this case's messages are compared.
            qsizetype desde = dialogos->texts().size();
            QLineEdit *e = teclear(c.tecleado);
            ASSERT_NE(e, nullptr);
            // Tab leaves the cell, which triggers validation; processEvents lets the queued
            // re-edit run.
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(dichos(desde), QStringList{c.rechazo}) << "leaving";
            ASSERT_NE(edicion(), nullptr) << "the edit opens again";
            EXPECT_EQ(edicion()->text(), c.tecleado);
            EXPECT_TRUE(edicion()->hasFocus());
            // The refused text lives only in the editor; the item keeps its 10 units.
            EXPECT_EQ(g->item(0, TfmRelCotOCm::colAOrdenar)->text(), QStringLiteral("10.00000"))
                << "the line keeps its units";
            desde = dialogos->texts().size();
            // Saving while a refused value stands repeats the same message and keeps the dialog
            // open.
            d.btnGuardarClick();
            QApplication::processEvents();
            EXPECT_EQ(dichos(desde), QStringList{c.rechazo}) << "saving";
            EXPECT_TRUE(d.isVisible());
            ASSERT_NE(edicion(), nullptr);
            EXPECT_EQ(edicion()->text(), c.tecleado);
            // Escape drops the edit, so the next case starts from the unchanged cell.
            QTest::keyClick(edicion(), Qt::Key_Escape);
        }
        // 2 is within the 10 units, so this save is accepted and closes the dialog.
        ASSERT_NE(teclear(QStringLiteral("2")), nullptr);
        d.btnGuardarClick();
    };
    w.btnGenOCmTotalClick();
    EXPECT_TRUE(guardada) << dialogos->texts().join(u'|').toStdString();
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(UNIDADES) FROM DOCTOS_CM_DET")), Decimal(2));
}

TEST_F(OrdenCompraVentanaTest, ImpresionDelDocumentoDeCompraPorFolio)
{
    // The configured folder does not exist; the template is supplied through the program folder
    // set below.
    class Carpeta : public ReportSettings
    {
    public:
        QString reportFolder() override { return QStringLiteral("/nonexistent"); }
        QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
    } carpeta;
    // Records each output call and the rendered document instead of showing or printing it.
    RecordingReportOutput salida;
    ReportRunner runner(carpeta, salida, modulo.trTrans);
    TfmImpresionDocCM w(modulo);
    w.setReportRunner(&runner);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Impresión de documentos"));
    EXPECT_EQ(w.cbTipoDocumentoVe()->currentText(), QStringLiteral("Orden de Compra"));
    EXPECT_FALSE(w.cbTipoDocumentoVe()->isEnabled());

    // The short folio is expanded: the series is upper-cased and the number padded to eight
    // digits, so t5 becomes T00000005.
    w.eFolio()->setText(QStringLiteral("t5"));
    w.btnVistaPreviaClick();
    EXPECT_EQ(w.eFolio()->text(), QStringLiteral("T00000005"));
    // No order exists yet, so the preview is refused with the expanded folio.
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("El documento no existe: T00000005"));

    // Generating writes the first order, folio T00000005, which the preview can now find.
    ASSERT_TRUE(generar().ok);
    // The host's purchase template, in the program's "Reportes" folder.
    QTemporaryDir programa;
    ASSERT_TRUE(QDir(programa.path()).mkpath(QStringLiteral("Reportes")));
    QFile plantilla(programa.filePath(QStringLiteral("Reportes/Compra.fr3")));
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    plantilla.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <variable name="DOCTO_CM_ID" value="0"/>
  <variable name="TIPO_DOCTO" value="'C'"/>
  <variable name="TT_LETRA" value="'x'"/>
  <dataset name="DOCTO"><![CDATA[
    SELECT FOLIO, PROVEEDOR_ID FROM DOCTOS_CM WHERE DOCTO_CM_ID = :DOCTO_CM_ID
    AND TIPO_DOCTO = :TIPO_DOCTO
  ]]></dataset>
  <band type="detail" dataset="DOCTO" height="6">
    <text x="0" y="0" width="50" height="6">[DOCTO.FOLIO]</text>
    <text x="50" y="0" width="50" height="6">[DOCTO.PROVEEDOR_ID]</text>
    <text x="100" y="0" width="50" height="6">Letra:[TT_LETRA].</text>
  </band>
</report>
)");
    plantilla.close();
    // Set only around the click, so other tests see no program folder.
    qputenv("RQ_PROGRAM_DIR", programa.path().toUtf8());
    dialogos->clear();
    w.btnVistaPreviaClick();
    qunsetenv("RQ_PROGRAM_DIR");
    // V is the single output call, the preview; on failure the last message explains why.
    ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
    QStringList textos;
    for (const report::Page &p : salida.document.pages)
        for (const report::PlacedText &t : p.texts)
            textos << t.text;
    // 911 is the generated order's supplier id; TT_LETRA comes out empty between Letra: and the
    // dot.
    EXPECT_EQ(textos, QStringList({QStringLiteral("T00000005"), QStringLiteral("911"),
                                   QStringLiteral("Letra:.")}));
    w.close();
}

} // namespace
} // namespace rq::test
