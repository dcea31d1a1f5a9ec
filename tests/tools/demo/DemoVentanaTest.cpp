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
#include "tests/support/RecordingReportOutput.h"
#include "tools/demo/Demo.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;

TEST(DemoVentanaTest, BuyerOrdersTheReadyRequestAndPreviewsTheOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programa = dir.filePath(QStringLiteral("programa"));
    const QString error = demo::ConstruirDemo({dir.filePath(QStringLiteral("datos")), programa,
                                               QStringLiteral(RQ_SOURCE_DIR "/reportes")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    Modulo modulo;
    modulo.IBDatabase1.attach(
        hostdb::embeddedAdmin(dir.filePath(QStringLiteral("datos/DEMO.fdb"))));
    modulo.setUsuario(1, QStringLiteral("COMPRADOR"));
    modulo.CargarPeriodoPresupuesto();
    modulo.CargarPeriodoCaptura();
    Modulo::setInstance(&modulo);
    ScopedScriptedDialogs dialogos;

    int cotizacion = 0;
    {
        Transaction tr(modulo.IBDatabase1);
        Query q(tr, QStringLiteral("SELECT DOCTO_RQ_ID FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C' "
                                   "AND FOLIO = 'CCO000003'"));
        q.execute();
        ASSERT_FALSE(q.eof());
        cotizacion = q.field(0).asInt();
    }

    class Carpeta : public ReportSettings
    {
    public:
        QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
        QString reportPrinter() override { return {}; }
    } carpeta;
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
    Modulo::setInstance(nullptr);
}
