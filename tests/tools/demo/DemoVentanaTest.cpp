// What a newcomer does on the demo: the buyer opens the ready request for quotation, presses
// "Generar orden de compra", and previews the last order in the print window that opens.
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "tests/support/RecordingReportOutput.h"
#include "tests/tools/demo/DemoSesion.h"
#include "tests/support/TextoVisible.h"
#include "tools/demo/Demo.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace rq;

namespace {

// A fresh demo with the buyer logged in on DEMO, and the ready request's id.
class DemoVentanaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programa = dir.filePath(QStringLiteral("programa"));
        const QString error = demo::ConstruirDemo({dir.filePath(QStringLiteral("datos")),
                                                   programa,
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        modulo.IBDatabase1.attach(
            hostdb::embeddedAdmin(dir.filePath(QStringLiteral("datos/DEMO.fdb"))));
        modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
        modulo.CargarPeriodoPresupuesto();
        modulo.CargarPeriodoCaptura();
        Modulo::setInstance(&modulo);
        cotizacion = test::documentoPorFolio(modulo.IBDatabase1, QStringLiteral("CCO000003"));
        ASSERT_NE(cotizacion, 0);
    }

    void TearDown() override { Modulo::setInstance(nullptr); }

    QTemporaryDir dir;
    QString programa;
    Modulo modulo;
    ScopedScriptedDialogs dialogos;
    int cotizacion = 0;
};

} // namespace

TEST_F(DemoVentanaTest, BuyerOrdersTheReadyRequestAndPreviewsTheOrder)
{

    test::CarpetaReportesDemo carpeta;
    test::RecordingReportOutput salida;
    ReportRunner runner(carpeta, salida, modulo.trTrans);
    QString impreso;
    {
        auto ventana = std::make_unique<cotizaciones::TfmCotizaciones>(modulo);
        ventana->documento().DoctoRqId = cotizacion;
        ventana->FormShow();
        ventana->show();
        ventana->AbrirImpresionOC = [&](ordenes::TfmImpresionDocCM &w) {
            impreso = w.eFolio()->text();
            w.setReportRunner(&runner);
            w.show(); // as exec() shows it: the order kind is chosen on show
            qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
            w.btnVistaPreviaClick();
            qunsetenv("RQ_PROGRAM_DIR");
            w.close();
        };
        EXPECT_TRUE(ventana->btnGenOCmTotal()->isEnabled());
        // Yes to closing the request: the buyer may close it.
        dialogos->answerYes();
        ventana->btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList({ordenes::kPreguntaCierre,
                               QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                              "OC0000001,OC0000002,OC0000003")}));
        ventana->close();
    }
    EXPECT_EQ(impreso, QStringLiteral("OC0000003"));
    ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
    QStringList textos;
    for (const report::Page &p : salida.document.pages)
        for (const report::PlacedText &t : p.texts)
            textos << t.text;
    // The last order is the gloves' supplier's: one line, and its totals with VAT.
    for (const char *esperado : {"Orden de Compra", "OC0000003", "Suministros Médicos", "LAB-001",
                                 "1,750.00", "280.00", "2,030.00", "Artículos: 1"}) {
        SCOPED_TRACE(esperado);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado)))
            << textos.join(u'|').toStdString();
    }
}

// The ready request at the window's default size on a 1366x768 screen: the window fits with its
// title bar, the grid shows every line with whole titles, names and descriptions, each tool bar
// button reads differently, and the status and the total are in view.
TEST_F(DemoVentanaTest, TheRequestWindowShowsTheWholeReadyRequestOn1366x768)
{
    {
        cotizaciones::TfmCotizaciones w(modulo);
        w.documento().DoctoRqId = cotizacion;
        w.FormShow();
        w.show();
        QApplication::processEvents();

        // 768 less a title bar and a task bar.
        constexpr int kTitulo = 30;
        constexpr int kBarraTareas = 40;
        EXPECT_LE(w.width(), 1366);
        EXPECT_LE(w.height() + kTitulo + kBarraTareas, 768);
        EXPECT_LE(w.minimumSizeHint().height() + kTitulo + kBarraTareas, 768);

        catalogos::RejillaEditable *rejilla = w.dbgArticulos();
        const int lineas = w.documento().lineas().filas();
        ASSERT_EQ(lineas, 4);
        EXPECT_LE(rejilla->rowViewportPosition(lineas - 1) + rejilla->rowHeight(lineas - 1),
                  rejilla->viewport()->height());
        test::esperarTitulosCompletos(rejilla);
        for (int f = 0; f < lineas; ++f) {
            const auto texto = [&](int c) {
                return w.documento().lineas().index(f, c).data().toString();
            };
            // Amounts on one line, whole.
            for (const int c : {int(cotizaciones::DetalleCotizacion::colCantidad),
                                int(cotizaciones::DetalleCotizacion::colPrecio),
                                int(cotizaciones::DetalleCotizacion::colImporte)})
                test::esperarTextoCompleto(rejilla, c, texto(c));
            // Names and descriptions whole, on as many lines as the row gives them.
            for (const int c : {int(cotizaciones::DetalleCotizacion::colNombre),
                                int(cotizaciones::DetalleCotizacion::colDescripcion)}) {
                SCOPED_TRACE(texto(c).toStdString());
                const int ancho = rejilla->columnWidth(c) - test::anchoTextoCelda(rejilla, {});
                const QRect necesario = rejilla->fontMetrics().boundingRect(
                    QRect(0, 0, ancho, 10000), Qt::TextWordWrap, texto(c));
                EXPECT_LE(necesario.width(), ancho);
                EXPECT_LE(necesario.height(), rejilla->rowHeight(f));
            }
        }
        // Names and descriptions, not the last column, take the spare width.
        const int nombre = rejilla->columnWidth(cotizaciones::DetalleCotizacion::colNombre);
        EXPECT_GE(nombre, rejilla->columnWidth(cotizaciones::DetalleCotizacion::colSurtidas));

        // Every button of the tool bar reads differently.
        QStringList captions;
        for (QToolBar *barra : w.findChildren<QToolBar *>())
            for (QAction *a : barra->actions())
                if (a->isVisible())
                    captions << a->text();
        EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(u'|').toStdString();
        EXPECT_FALSE(captions.contains(QString()));

        EXPECT_TRUE(w.lblEstado()->isVisible());
        EXPECT_EQ(w.lblEstado()->text(), QStringLiteral("Normal"));
        EXPECT_TRUE(w.lblTotal()->isVisible());
        // 1,850 + 5,396 + 13,740 + 1,750 and their VAT (296 + 863.36 + 2,198.40 + 280).
        EXPECT_EQ(w.lblTotal()->text(), QStringLiteral("26,373.76"));
        EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
        w.tbSalirClick();
    }
}
