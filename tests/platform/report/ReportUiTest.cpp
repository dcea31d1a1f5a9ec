/*
 * Drives the report UI classes without a user. ReportPreviewDialog works over small Document
 * values built by pages(), TemplateEditorDialog over a template file in a temporary folder, and
 * renderDocument and QtReportOutput over a PDF-format printer. File dialogs and message boxes go
 * through ScopedScriptedDialogs: its queued answers take the place of the user's choices, and its
 * shown() list records the kind of each message. Generated PDFs are checked by counting page
 * objects in their raw bytes with pdfPages, so no PDF library is involved.
 */
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/report/ui/QtReportOutput.h"
#include "platform/report/ui/ReportPreviewDialog.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ui/TemplateEditorDialog.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::report;

namespace {

// The environment is registered during static initialisation, so gtest sets it up before any test
// here constructs a widget; the returned pointer only gives the call a place to run at load time.
const auto *const kWidgets =
    ::testing::AddGlobalTestEnvironment(new test::QtApplicationEnvironment<QApplication>);

// Builds count pages, each holding one text "Página n" with n counted from 1; a count of 0 leaves
// the page list empty. The title is the one the window-title check looks for.
Document pages(int count)
{
    Document d;
    d.title = QStringLiteral("Tiempo de uso del sistema");
    for (int i = 0; i < count; ++i) {
        Page p;
        PlacedText t;
        t.rect = QRectF(10, 10, 100, 10);
        t.text = QStringLiteral("Página %1").arg(i + 1);
        p.texts.push_back(t);
        d.pages.push_back(p);
    }
    return d;
}

// Scans for "/Type /Page" and skips any match whose next byte is 's', because that key is eleven
// characters long and would otherwise also count the "/Type /Pages" tree node. A file that cannot
// be opened yields -1, which never equals an expected page count.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    int count = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0;
         at = bytes.indexOf("/Type /Page", at + 1))
        if (bytes.mid(at + 11, 1) != "s")
            ++count;
    return count;
}

// A minimal template that loads; after the refused save the file is compared against these exact
// bytes to show nothing was written.
const QByteArray kValid =
    "<report description=\"Uno\"><band type=\"title\" height=\"5\"/></report>";

} // namespace

// Page moves clamp at both ends: previousPage on page 0 stays there, and three nextPage calls from
// 0 stop at the last index, 2. Fifty zoomOut calls probe the lower zoom bound, which must hold at
// 0.25 or above.
TEST(ReportPreview, MovesPageByPageWithinTheDocument)
{
    ReportPreviewDialog dialog(pages(3));
    EXPECT_EQ(dialog.pageCount(), 3);
    EXPECT_EQ(dialog.pageText(), QStringLiteral("Página 1 de 3"));
    dialog.previousPage();
    EXPECT_EQ(dialog.currentPage(), 0);
    dialog.nextPage();
    dialog.nextPage();
    dialog.nextPage();
    EXPECT_EQ(dialog.currentPage(), 2);
    EXPECT_EQ(dialog.pageText(), QStringLiteral("Página 3 de 3"));
    const double before = dialog.zoom();
    dialog.zoomIn();
    EXPECT_GT(dialog.zoom(), before);
    for (int i = 0; i < 50; ++i)
        dialog.zoomOut();
    EXPECT_GE(dialog.zoom(), 0.25);
    EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("Tiempo de uso del sistema")));

    ReportPreviewDialog empty{Document()};
    EXPECT_EQ(empty.pageText(), QStringLiteral("Página 0 de 0"));
}

TEST(ReportPreview, ExportsToTheChosenPdfFile)
{
    ScopedScriptedDialogs scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uso.pdf"));
    ReportPreviewDialog dialog(pages(2));
    // Each answerFile queues the path that the next file dialog returns, and the three exports use
    // up the three answers in order; allAnswersUsed checks this at the end.
    scripted->answerFile(path);
    dialog.exportToPdf();
    EXPECT_EQ(pdfPages(path), 2);

    scripted->answerFile(QString()); // cancelled: nothing written
    dialog.exportToPdf();
    // The folder "falta" does not exist, so the write fails, and that failure must show as an
    // error message.
    scripted->answerFile(dir.filePath(QStringLiteral("falta/uso.pdf")));
    dialog.exportToPdf();
    EXPECT_EQ(scripted->shown().last().kind, ScriptedDialogService::Kind::Error);
    EXPECT_TRUE(scripted->allAnswersUsed());
}

// On a 1366 x 768 screen the preview fits the screen and shows the whole width of the page,
// a landscape page too, with no horizontal scroll bar.
TEST(ReportPreview, FitsTheScreenAndThePageWidth)
{
    const QRect pantalla(0, 0, 1366, 768);
    // A portrait page, the same page turned landscape, and a wider landscape page; the widest one
    // is the hardest to show at full width without a horizontal bar.
    for (const QSizeF pagina : {QSizeF(215.9, 279.4), QSizeF(279.4, 215.9), QSizeF(355.6, 215.9)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(pagina.width()).arg(pagina.height()).toStdString());
        Document d = pages(1);
        d.pageSize = pagina;
        ReportPreviewDialog dialog(d);
        dialog.fitTo(pantalla);
        dialog.show();
        QApplication::processEvents();
        EXPECT_LE(dialog.width(), pantalla.width() - 16);
        EXPECT_LE(dialog.height(), pantalla.height() - 40);
        EXPECT_TRUE(pantalla.contains(dialog.geometry())) << dialog.geometry().x();
        auto *scroll = dialog.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        // Not shrunk for nothing: the page takes most of the width it is given.
        EXPECT_GT(scroll->widget()->width(), scroll->viewport()->width() * 8 / 10);
    }
}

// The PDF export proposes the document's own name, safe for any file system, in the user's
// documents folder: three orders give three names, never the report's description.
TEST(ReportPreview, ProposesTheDocumentsNameInTheDocumentsFolder)
{
    // A non-empty fileName wins over the title, an empty one falls back to the title, and both
    // empty give "Reporte.pdf". Characters such as '/', '*', '?' and ':' become '_'. For example,
    // "Cotizacion_CCO/01*?" becomes "Cotizacion_CCO_01__.pdf". Trailing dots of the title are
    // dropped, surrounding spaces are trimmed, and an existing ".PDF" is written once as ".pdf".
    const struct
    {
        const char *fileName;
        const char *title;
        const char *propuesto;
    } casos[] = {
        {"Compra_OC0000001", "Orden de compra", "Compra_OC0000001.pdf"},
        {"Compra_OC0000002", "Orden de compra", "Compra_OC0000002.pdf"},
        {"", "Presupuesto: capítulo del gasto...", "Presupuesto_ capítulo del gasto.pdf"},
        {"Cotizacion_CCO/01*?", "", "Cotizacion_CCO_01__.pdf"},
        {" Requisicion_RCO000001.PDF ", "", "Requisicion_RCO000001.pdf"},
        {"", "", "Reporte.pdf"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.propuesto);
        Document d = pages(1);
        d.fileName = QString::fromUtf8(c.fileName);
        d.title = QString::fromUtf8(c.title);
        // The free function and the dialog's suggested path must agree on the name.
        EXPECT_EQ(pdfFileName(d), QString::fromUtf8(c.propuesto));
        ReportPreviewDialog dialog(d);
        const QFileInfo propuesto(dialog.suggestedPdfPath());
        EXPECT_EQ(propuesto.fileName(), QString::fromUtf8(c.propuesto));
        EXPECT_EQ(propuesto.absolutePath(),
                  QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                      .absoluteFilePath());
    }
}

TEST(TemplateEditor, SavesOnlyATemplateThatLoads)
{
    ScopedScriptedDialogs scripted;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cotizacion.fr3"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kValid);
    f.close();

    TemplateEditorDialog editor(path);
    editor.loadFile();
    EXPECT_EQ(editor.text().toUtf8(), kValid);

    // An unknown band type keeps the template from loading. save then returns false, warns with
    // the bad type named, and leaves kValid in the file.
    editor.setText(QStringLiteral("<report><band type=\"otra\"/></report>"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(scripted->shown().last().kind, ScriptedDialogService::Kind::Warning);
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("otra")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kValid);
    f.close();

    const QString edited = QStringLiteral(
        "<report description=\"Cotización\"><band type=\"title\" height=\"9\"/></report>");
    editor.setText(edited);
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), edited);

    TemplateEditorDialog missing(dir.filePath(QStringLiteral("NoExiste.fr3")));
    EXPECT_THROW(missing.loadFile(), ReportError);
}

TEST(QtReportOutput, PrintsEveryPageOnAPrinterDevice)
{
    // The same drawing a printer gets, sent to a file-backed printer.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
    renderDocument(printer, pages(4));
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("impreso.pdf"))), 4);

    QtReportOutput output;
    // Printing to a name that no installed printer has throws ReportError. The next check shows
    // the name really is absent, so the throw comes from the unknown printer.
    EXPECT_THROW(output.print(pages(1), QStringLiteral("Impresora que no existe 7f3a")),
                 ReportError);
    const QStringList installed = output.installedPrinters();
    EXPECT_FALSE(installed.contains(QStringLiteral("Impresora que no existe 7f3a")));
}
