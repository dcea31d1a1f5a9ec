// The demo's main road walked by its own users, each attached as itself under the host's role,
// as the login attaches them: a missing grant on a host or module object fails here as it
// fails for them. The buyer saves a request for quotation, the authoriser authorises it at
// both levels, the buyer orders it and previews the last order.
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "platform/report/ReportRenderer.h"
#include "purchasing/ordenes/GeneracionOC.h"
#include "purchasing/ordenes/ui/TfmImpresionDocCM.h"
#include "purchasing/ordenes/ui/TfmRelCotOCm.h"
#include "tests/support/RecordingReportOutput.h"
#include "tests/tools/demo/DemoSesion.h"
#include "tools/demo/Demo.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace rq;
using rq::test::SesionDemo;

namespace {

class DemoRolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programa = dir.filePath(QStringLiteral("programa"));
        const QString error = demo::ConstruirDemo({dir.filePath(QStringLiteral("datos")), programa,
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString empresa(const QString &nombre) const
    {
        return dir.filePath(QStringLiteral("datos/") + nombre + QStringLiteral(".fdb"));
    }

    std::unique_ptr<cotizaciones::TfmCotizaciones> abrir(Modulo &modulo, int id)
    {
        auto v = std::make_unique<cotizaciones::TfmCotizaciones>(modulo);
        v->MostrarNotificacion = [](const QString &) {};
        v->documento().DoctoRqId = id;
        v->FormShow();
        v->show();
        return v;
    }

    // Under budget control the order is always partial: the dialog "Orden de compra parcial"
    // opens, where the buyer orders every unit of every line and accepts.
    static void ordenarTodoSiEsParcial()
    {
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<ordenes::TfmRelCotOCm *>(QApplication::activeModalWidget());
            if (!d)
                return;
            QTableWidget *t = d->dbgArticulos();
            for (int f = 0; f < t->rowCount(); ++f)
                t->item(f, ordenes::TfmRelCotOCm::colOrdenar)->setCheckState(Qt::Checked);
            d->btnGuardarClick();
        });
    }

    // Accepts the window the next action shows modally (an information window).
    static void cerrarVentanaModal()
    {
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->accept();
        });
    }

    QTemporaryDir dir;
    QString programa;
    ScopedScriptedDialogs dialogos;
};

} // namespace

TEST_F(DemoRolesTest, BuyerAuthoriserAndBuyerAgainWalkTheMainRoad)
{
    const QString archivo = empresa(QStringLiteral("DEMO"));
    int cotizacion = 0;
    {
        SesionDemo comprador(archivo, 1, QStringLiteral("COMPRADOR"));
        cotizacion = comprador.documento(QStringLiteral("CCO000001"));
        ASSERT_GT(cotizacion, 0);
        // The request: the buyer changes it and saves it.
        auto v = abrir(comprador.modulo, cotizacion);
        v->tbActualizarClick();
        v->tbGuardarClick();
        EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(u'\n').toStdString();
        v->close();
    }
    {
        // Its authorisation, at both header levels (keys 230 and 234).
        SesionDemo autorizador(archivo, 3, QStringLiteral("AUTORIZADOR"));
        auto v = abrir(autorizador.modulo, cotizacion);
        dialogos->clear();
        // Each level shows the department's budget for the month (preference ActPreDep):
        // the authoriser reads it and goes on.
        cerrarVentanaModal();
        QTest::mouseClick(v->cbAutorizacionCot(), Qt::LeftButton);
        EXPECT_TRUE(v->cbAutorizacionCot()->isChecked()) << dialogos->lastText().toStdString();
        cerrarVentanaModal();
        QTest::mouseClick(v->cbAutorizacionCot2(), Qt::LeftButton);
        EXPECT_TRUE(v->cbAutorizacionCot2()->isChecked()) << dialogos->lastText().toStdString();
        QApplication::processEvents();
        // And each line (key 231).
        const int lineas = autorizador
                               .leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET "
                                                    "WHERE DOCTO_RQ_ID = %1")
                                         .arg(cotizacion))
                               .toInt();
        ASSERT_GT(lineas, 0);
        for (int fila = 0; fila < lineas; ++fila) {
            v->dbgArticulos()->irAFila(fila);
            dialogos->answerYes();
            QTest::mouseClick(v->Button1(), Qt::LeftButton);
        }
        v->close();
        EXPECT_EQ(autorizador.leer(QStringLiteral("SELECT NIVEL_AUT_COT || NIVEL_AUT_COT2 FROM "
                                                  "QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = %1")
                                       .arg(cotizacion)),
                  QStringLiteral("SS"));
        EXPECT_EQ(autorizador.leer(QStringLiteral("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE "
                                                  "DOCTO_RQ_ID = %1 AND NIVEL_AUT1 <> 'S'")
                                       .arg(cotizacion)),
                  QStringLiteral("0"));
    }
    {
        // The orders, and the print window's preview of the last one.
        SesionDemo comprador(archivo, 1, QStringLiteral("COMPRADOR"));
        test::CarpetaReportesDemo carpeta;
        test::RecordingReportOutput salida;
        ReportRunner runner(carpeta, salida, comprador.modulo.trTrans);
        QString impreso;
        auto v = abrir(comprador.modulo, cotizacion);
        v->AbrirImpresionOC = [&](ordenes::TfmImpresionDocCM &w) {
            impreso = w.eFolio()->text();
            w.setReportRunner(&runner);
            w.show();
            qputenv("RQ_PROGRAM_DIR", programa.toUtf8());
            w.btnVistaPreviaClick();
            qunsetenv("RQ_PROGRAM_DIR");
            w.close();
        };
        dialogos->clear();
        dialogos->answerYes();
        v->btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList({ordenes::kPreguntaCierre,
                               QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                              "OC0000001")}))
            << dialogos->texts().join(u'\n').toStdString();
        v->close();
        EXPECT_EQ(impreso, QStringLiteral("OC0000001"));
        // Its PDF is proposed under the template and the folio.
        EXPECT_EQ(report::pdfFileName(salida.document), QStringLiteral("Compra_OC0000001.pdf"));
        ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
        QStringList textos;
        for (const report::Page &p : salida.document.pages)
            for (const report::PlacedText &t : p.texts)
                textos << t.text;
        EXPECT_TRUE(textos.contains(QStringLiteral("OC0000001"))) << textos.join(u'|').toStdString();
        EXPECT_TRUE(textos.contains(QStringLiteral("Papelería del Centro")))
            << textos.join(u'|').toStdString();
        EXPECT_EQ(comprador.leer(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                "TIPO_DOCTO = 'O' AND APLICADO = 'S' AND FOLIO LIKE 'OC0%'")),
                  QStringLiteral("1"));
    }
}

// The README's flagship, in both companies (the budgeted one too): the buyer, as itself,
// orders the ready request CCO000003, three host orders at once.
TEST_F(DemoRolesTest, BuyerOrdersTheReadyRequestInBothCompanies)
{
    for (const QString &nombre : {QStringLiteral("DEMO"), demo::kEmpresaConPresupuesto}) {
        SCOPED_TRACE(nombre.toStdString());
        SesionDemo comprador(empresa(nombre), 1, QStringLiteral("COMPRADOR"));
        EXPECT_EQ(comprador.modulo.HabPresupuestos, nombre == demo::kEmpresaConPresupuesto);
        const int cotizacion = comprador.documento(QStringLiteral("CCO000003"));
        auto v = abrir(comprador.modulo, cotizacion);
        v->AbrirImpresionOC = [](ordenes::TfmImpresionDocCM &w) { w.close(); };
        dialogos->clear();
        dialogos->answerYes();
        ordenarTodoSiEsParcial();
        v->btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList({ordenes::kPreguntaCierre,
                               QStringLiteral("La orden de compra fue realizada con éxito.\rFolio: "
                                              "OC0000001,OC0000002,OC0000003")}))
            << dialogos->texts().join(u'\n').toStdString();
        v->close();
        EXPECT_EQ(comprador.leer(QStringLiteral("SELECT COUNT(*) FROM DOCTOS_CM WHERE "
                                                "TIPO_DOCTO = 'O' AND APLICADO = 'S' AND FOLIO LIKE 'OC0%'")),
                  QStringLiteral("3"));
    }
}
