/*
 * Tests the reports window and its list of report templates. The fixture makes a temporary company
 * folder with an OtrosReportes subfolder and points the RUTA preference at it. It also sets a 2026
 * budget period, and report settings send output to a recording double. The first test writes
 * templates before creating the window, then drives selection, preview, menu preview, print and
 * list refresh. After each step it checks the buttons, the recorded calls and the rendered text.
 * The second test removes the template folder and checks that the window lists nothing and records
 * no output.
 */
#include "purchasing/reportes/ListaReportes.h"
#include "purchasing/reportes/ui/TfmReportes.h"

#include "common/impresion/ReportPrinting.h"
#include "platform/report/ReportRenderer.h"
#include "tests/platform/report/PdfReader.h"
#include "tests/purchasing/requisiciones/RequisicionFixture.h"
#include "tests/support/RecordingReportOutput.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using reportes::TfmReportes;

// Report settings for the tests: the folder is the temporary directory, and the fixed printer name
// is what the print step is expected to record, as "I Oficina_Laser".
class CarpetaReportesPrueba : public ReportSettings
{
public:
    QString carpeta;
    QString reportFolder() override { return carpeta; }
    QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
};

class TfmReportesTest : public RequisicionTest
{
protected:
    void SetUp() override
    {
        RequisicionTest::SetUp();
        // Templates are written into this subfolder, so SetUp stops here if it cannot be created.
        ASSERT_TRUE(QDir(ruta.path()).mkpath(QStringLiteral("OtrosReportes")));
        carpeta.carpeta = ruta.path();
        // The window is expected to read its folder from this preference: the first test checks
        // that RutaReporte equals this path.
        preferencia(QStringLiteral("RUTA"), ruta.path());
        // A preview from Button3 is expected to render this period as "Periodo del 01/01/2026 al
        // 31/12/2026".
        modulo.FechaIniPeriodo = QDate(2026, 1, 1);
        modulo.FechaFinPeriodo = QDate(2026, 12, 31);
    }

    // Writes one file into OtrosReportes. The QFile is closed when it goes out of scope, so the
    // content is on disk before the list is read. The ASSERT only leaves this helper, not the
    // test.
    void plantilla(const QString &nombre, const QByteArray &contenido)
    {
        QFile f(QDir(ruta.path()).filePath(QStringLiteral("OtrosReportes/") + nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    QTemporaryDir ruta;
    CarpetaReportesPrueba carpeta;
    RecordingReportOutput salida;
};

// Both variables default to 'sin periodo', so a preview that sets no period renders that text in
// place of the dates.
const QByteArray kPlantillaPeriodo = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" description="Requisiciones del periodo">
  <variable name="FECHA_INICIAL" value="'sin periodo'"/>
  <variable name="FECHA_FINAL" value="'sin periodo'"/>
  <band type="title" height="8">
    <text x="0" y="0" width="150" height="8">Periodo del [FECHA_INICIAL] al [FECHA_FINAL]</text>
  </band>
</report>
)";

TEST_F(TfmReportesTest, TheListPreviewsAndPrintsOverTheBudgetPeriod)
{
    plantilla(QStringLiteral("b.fr3"), kPlantillaPeriodo);
    plantilla(QStringLiteral("Compras del año.fr3"), kPlantillaPeriodo);
    plantilla(QStringLiteral("a.fr3"), kPlantillaPeriodo);
    plantilla(QStringLiteral("notas.txt"), "no");
    // Only .fr3 files are listed, so notas.txt is left out. "Compras del año.fr3" comes after
    // "b.fr3", so the expected order ignores letter case.
    EXPECT_EQ(reportes::LlenarListaReportes(ruta.path()),
              (QStringList{QStringLiteral("a.fr3"), QStringLiteral("b.fr3"),
                           QStringLiteral("Compras del año.fr3")}));

    ReportRunner runner(carpeta, salida, modulo.trTrans);
    TfmReportes w(modulo);
    w.setReportRunner(&runner);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Reportes"));
    EXPECT_EQ(w.RutaReporte, ruta.path());
    // Three templates are written, and row 2 is the last one in that order.
    ASSERT_EQ(w.ListView1()->count(), 3);
    EXPECT_EQ(w.ListView1()->item(2)->text(), QStringLiteral("Compras del año.fr3"));
    // With no row selected, the preview, print and menu preview commands are off, and only refresh
    // is on.
    EXPECT_FALSE(w.Button3()->isEnabled());
    EXPECT_FALSE(w.Button4()->isEnabled());
    EXPECT_FALSE(w.menuVistaPrevia()->isEnabled());
    EXPECT_TRUE(w.menuActualizar()->isEnabled());

    // Selecting a row sets NombreReporte and shows the template's description attribute in Memo1.
    w.ListView1()->setCurrentRow(2);
    EXPECT_EQ(w.NombreReporte, QStringLiteral("Compras del año.fr3"));
    EXPECT_EQ(w.Memo1()->toPlainText(), QStringLiteral("Requisiciones del periodo"));
    EXPECT_TRUE(w.Button3()->isEnabled());
    EXPECT_TRUE(w.menuVistaPrevia()->isEnabled());

    w.Button3Click();
    // The recording output logs "V" for a preview. If the preview fails, the last dialog text
    // explains why.
    ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
    QTemporaryDir pdfs;
    // The PDF name comes from the rendered document: the template's name with .pdf in place of
    // .fr3.
    const QString pdf = pdfs.filePath(report::pdfFileName(salida.document));
    report::exportPdf(salida.document, pdf);
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("Compras del año.pdf"))) << pdf.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Periodo del 01/01/2026 al 31/12/2026")))
        << pdfText(pdf).toStdString();

    // The menu's preview sets no period.
    w.menuVistaPreviaClick();
    // The menu preview is the second recorded call. It renders the template's default variables,
    // so no period is passed.
    ASSERT_EQ(salida.calls.size(), 2);
    ASSERT_FALSE(salida.document.pages.empty());
    ASSERT_FALSE(salida.document.pages[0].texts.empty());
    EXPECT_EQ(salida.document.pages[0].texts[0].text,
              QStringLiteral("Periodo del sin periodo al sin periodo"));

    w.Button4Click();
    // Printing records "I " followed by the printer that the report settings return.
    EXPECT_EQ(salida.calls.last(), QStringLiteral("I Oficina_Laser"));

    // A template whose extension is in upper case is listed and printed as any other.
    plantilla(QStringLiteral("Ventas.FR3"), kPlantillaPeriodo);
    // Refresh re-reads the folder. Ventas.FR3 sorts after the other three, so it becomes row 3.
    w.menuActualizar()->trigger();
    ASSERT_EQ(w.ListView1()->count(), 4);
    EXPECT_EQ(w.ListView1()->item(3)->text(), QStringLiteral("Ventas.FR3"));
    w.ListView1()->setCurrentRow(3);
    w.Button3Click();
    // The calls so far are V, V, I, V.
    ASSERT_EQ(salida.calls.size(), 4) << dialogos->lastText().toStdString();
    EXPECT_EQ(salida.calls.last(), QStringLiteral("V"));
    QFile::remove(QDir(ruta.path()).filePath(QStringLiteral("OtrosReportes/Ventas.FR3")));

    // "Actualizar Lista" after a template went away.
    QFile::remove(QDir(ruta.path()).filePath(QStringLiteral("OtrosReportes/a.fr3")));
    // After Ventas.FR3 and a.fr3 are removed, b.fr3 and "Compras del año.fr3" remain.
    w.menuActualizar()->trigger();
    EXPECT_EQ(w.ListView1()->count(), 2);
    // Refreshing leaves no row selected, so the preview command is off again.
    EXPECT_FALSE(w.Button3()->isEnabled());
    w.close();
}

TEST_F(TfmReportesTest, NoTemplatesNoCommands)
{
    // Without the OtrosReportes folder, the list has no source files at all.
    QDir(QDir(ruta.path()).filePath(QStringLiteral("OtrosReportes"))).removeRecursively();
    ReportRunner runner(carpeta, salida, modulo.trTrans);
    TfmReportes w(modulo);
    w.setReportRunner(&runner);
    w.show();
    EXPECT_EQ(w.ListView1()->count(), 0);
    EXPECT_FALSE(w.Button3()->isEnabled());
    // With nothing selected, a direct click must not reach the report output.
    w.Button3Click();
    EXPECT_TRUE(salida.calls.isEmpty());
    w.close();
}

} // namespace
} // namespace rq::test
