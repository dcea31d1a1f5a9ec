/*
 * Tests of the prices tab of the request window. They cover who may see the tab, the switch from
 * read-only to edit mode, the grid keys and menu shared with the lines grid, taking one supplier's
 * prices by double click, workbook export and import checked through python3 with openpyxl,
 * mailing a supplier's workbook through a local SMTP server, and the price comparison preview.
 * Each test stores a request built from kLineas, opens the window on it with abrirVentana, and
 * leaves with tbSalirClick.
 */
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "common/impresion/ReportPrinting.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"
#include "purchasing/cotizaciones/ui/TfmMail.h"
#include "tests/platform/mail/SmtpTestServer.h"
#include "tests/purchasing/cotizaciones/LibroPython.h"
#include "tests/purchasing/cotizaciones/PreciosFixture.h"
#include "tests/support/RecordingReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace rq::test {
namespace {

using cotizaciones::PestanaPrecios;
using cotizaciones::PreciosProveedores;
using cotizaciones::TfmCotizaciones;

// Two lines that share an article and key but differ in name and quantity (3 and 2). Each line
// carries prices 100, 90 and 80 and discounts 0, 10 and 5 for suppliers 1 to 3.
const std::vector<PreciosTest::Linea> kLineas{
    {951, "HOJ-01", "Hojas carta", "3", {"100", "90", "80"}, {"0", "10", "5"}},
    {951, "HOJ-01", "Hojas oficio", "2", {"100", "90", "80"}, {"0", "10", "5"}},
};

class PestanaPreciosTest : public PreciosTest
{
protected:
    void TearDown() override
    {
        // The window is built on the fixture's module, so it is destroyed while that module still
        // exists.
        ventana.reset();
        PreciosTest::TearDown();
    }

    // The request window on the stored request, in edit ("Modificar") when asked.
    TfmCotizaciones &abrirVentana(bool modificar)
    {
        // Assigning a new window destroys any earlier one.
        ventana = std::make_unique<TfmCotizaciones>(modulo);
        // The request id is set before FormShow so that the shown window loads the stored request.
        ventana->documento().DoctoRqId = kSolicitud;
        ventana->FormShow();
        ventana->show();
        // tbActualizarClick is the "Modificar" action that puts the window in edit mode.
        if (modificar)
            ventana->tbActualizarClick();
        PestanaPrecios &p = *ventana->tsPrecios();
        // Workbooks the tab writes on its own, such as the mailed one, go to the test folder.
        p.CarpetaTrabajo = carpeta();
        // Making the tab current gets its grid laid out, so cell rectangles can be taken from it.
        ventana->pcPrincipal()->setCurrentWidget(&p);
        return *ventana;
    }

    // A zero-delay single shot runs the action from the event loop of whatever modal window the
    // next call opens, such as the mail window.
    static void alAbrir(const std::function<void()> &accion) { QTimer::singleShot(0, accion); }

    std::unique_ptr<TfmCotizaciones> ventana;
};

TEST_F(PestanaPreciosTest, LaPestanaEsDeQuienTieneLaLlave235YSigueElEstadoDeLaVentana)
{
    solicitud(kLineas);
    // With right 235 removed from every user, the prices tab (index 2) stays hidden.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '235'");
    TfmCotizaciones &sin = abrirVentana(false);
    EXPECT_FALSE(sin.pcPrincipal()->isTabVisible(2));
    sin.tbSalirClick();

    permiso(QStringLiteral("235"), kComprador3);
    TfmCotizaciones &w = abrirVentana(false);
    ASSERT_TRUE(w.pcPrincipal()->isTabVisible(2));
    // The tab title counts the suppliers of the request, here three.
    EXPECT_EQ(w.pcPrincipal()->tabText(2), QStringLiteral("Cotización a 3 proveedores"));
    PestanaPrecios &p = *w.tsPrecios();
    EXPECT_EQ(p.dbClaveProv(1)->text(), QStringLiteral("P-01"));
    EXPECT_EQ(p.dbNombreProv(2)->text(), QStringLiteral("Servicios Cot"));
    EXPECT_EQ(p.dbNombreProv(3)->text(), QStringLiteral("Importadora Ext"));
    // Read-only until "Modificar": no workbook buttons, no typed prices.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(p.btnExpProv(n)->isEnabled());
        EXPECT_FALSE(p.btnImp(n)->isEnabled());
        EXPECT_FALSE(p.btnMail(n)->isEnabled());
        EXPECT_TRUE(p.dbClaveProv(n)->isReadOnly());
    }
    // Whether prices can be modified follows the window's mode: false while read-only, true after
    // "Modificar".
    EXPECT_FALSE(w.documento().precios().puedeModificar());
    w.tbActualizarClick();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(p.btnMail(n)->isEnabled());
        EXPECT_FALSE(p.dbNombreProv(n)->isReadOnly());
    }
    EXPECT_TRUE(w.documento().precios().puedeModificar());
    QStringList titulos;
    // The grid has PreciosProveedores::kColumnas columns: the line data, a price and discount pair
    // per supplier, the chosen supplier and the last price.
    for (int c = 0; c < PreciosProveedores::kColumnas; ++c)
        titulos << p.dbgPrecios()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Clave", "Nombre", "Cantidad", "Precio unit.\nProv.1",
                                    "Descto\nProv.1", "Precio unit.\nProv.2", "Descto\nProv.2",
                                    "Precio unit.\nProv.3", "Descto\nProv.3",
                                    "Nombre del proveedor", "Ult. Precio\nProveedor"}));
    w.tbSalirClick();
}

// The prices grid's keys and pop-up menu are those of the lines grid, on the line of the prices
// grid's current row, which the lines grid takes as its current line.
TEST_F(PestanaPreciosTest, LasTeclasYElMenuDeLaRejillaObranSobreLaLineaDeSuRenglon)
{
    solicitud(kLineas);
    TfmCotizaciones &w = abrirVentana(true);
    catalogos::RejillaEditable *rejilla = w.tsPrecios()->dbgPrecios();
    ASSERT_EQ(rejilla->model()->rowCount(), 2);
    std::optional<busquedas::ParametrosPresuUnids> presupuesto;
    // The hook replaces the budget summary window, so the test only captures the parameters F6
    // passes.
    w.abrirResumenPresuUnids = [&](const busquedas::ParametrosPresuUnids &p) { presupuesto = p; };
    w.dbgArticulos()->irAFila(0);
    // The lines grid is left on row 0 and the prices grid moved to row 1, so F6 must act on row 1
    // and move the lines grid there.
    rejilla->irAFila(1);
    QTest::keyClick(rejilla, Qt::Key_F6);
    ASSERT_TRUE(presupuesto.has_value());
    EXPECT_EQ(presupuesto->ArticuloId, kHojas);
    EXPECT_EQ(w.dbgArticulos()->filaActual(), 1);

    rejilla->irAFila(0);
    // F2 on row 0 shows its notice and brings the lines grid back to row 0.
    QTest::keyClick(rejilla, Qt::Key_F2);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Ya no es posible registrar costo última compra en tabla Artículos."));
    EXPECT_EQ(w.dbgArticulos()->filaActual(), 0);

    rejilla->irAFila(1);
    // Emitting the signal stands in for a right click at the current cell; the lines grid follows
    // the row and its pop-up menu opens.
    Q_EMIT rejilla->customContextMenuRequested(
        rejilla->visualRect(rejilla->currentIndex()).center());
    EXPECT_EQ(w.dbgArticulos()->filaActual(), 1);
    EXPECT_TRUE(w.pmArticulos()->isVisible());
    // The menu is hidden again so that it does not stay open when the window closes.
    w.pmArticulos()->hide();
    w.tbSalirClick();
}

// A double click on supplier 2's price column gives every line its price; the tab "General"
// shows it with the new total, and the price cell taken is painted.
TEST_F(PestanaPreciosTest, DobleClicEnLaColumnaDelProveedorLlevaSusPreciosALaSolicitud)
{
    solicitud(kLineas);
    TfmCotizaciones &w = abrirVentana(true);
    catalogos::RejillaEditable *rejilla = w.tsPrecios()->dbgPrecios();
    // Without processing these events the cell rectangle is not laid out yet, and the click could
    // land outside the cell.
    QApplication::processEvents(); // the tab just shown is laid out
    const QModelIndex celda = rejilla->model()->index(1, PreciosProveedores::colPrecio2);
    const QPoint punto = rejilla->visualRect(celda).center();
    // A double click as a hand makes it: the press of the first click, then the second.
    QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(rejilla->viewport(), Qt::LeftButton, {}, punto);
    // No dialog may be shown: taking the prices needs no confirmation.
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
    cotizaciones::DetalleCotizacion &lineas = w.documento().lineas();
    // Prices show three decimals and discounts two, as the request lines format them.
    EXPECT_EQ(lineas.index(0, cotizaciones::DetalleCotizacion::colPrecio).data().toString(),
              QStringLiteral("90.000"));
    EXPECT_EQ(lineas.index(1, cotizaciones::DetalleCotizacion::colDescuento).data().toString(),
              QStringLiteral("10.00"));
    // (3 x 90 + 2 x 90) less 10 %, plus 16 % VAT.
    EXPECT_EQ(w.lblTotal()->text(), QStringLiteral("469.80"));
    // The chosen supplier is recorded per line as its number, 2 here.
    EXPECT_EQ(w.documento().precios().ProveedorElegido(0), 2);
    w.tbSalirClick();
}

TEST_F(PestanaPreciosTest, ExportarEImportarElLibroDesdeLaPestana)
{
    solicitud(kLineas);
    TfmCotizaciones &w = abrirVentana(true);
    PestanaPrecios &p = *w.tsPrecios();
    // A name without extension is saved as a workbook.
    dialogos->answerFile(archivo(QStringLiteral("para_servicios")));
    p.btnExpProvClick(2);
    EXPECT_EQ(dialogos->lastText(), PreciosProveedores::kExportado);
    const QString enviado = archivo(QStringLiteral("para_servicios.xlsx"));
    // The exported workbook has a single sheet named after supplier 2's key.
    EXPECT_EQ(leerLibro(enviado).value("hojas").toArray(), QJsonArray{QStringLiteral("S-01")});

    const QString devuelto = archivo(QStringLiteral("de_servicios.xlsx"));
    // Rows 9 and 10 hold the request's two lines, with column F for the price and G for the
    // discount. The values are written as numbers, as a supplier's spreadsheet would save them.
    devolverLibro(enviado, devuelto, {{"F9", 88}, {"G9", 3}, {"F10", 77.25}});
    dialogos->answerFile(devuelto);
    p.btnImpClick(2);
    EXPECT_EQ(dialogos->lastText(), PreciosProveedores::kImportado);
    const QAbstractItemModel *m = p.dbgPrecios()->model();
    EXPECT_EQ(m->index(0, PreciosProveedores::colPrecio2).data().toString(), QStringLiteral("88.00"));
    EXPECT_EQ(m->index(0, PreciosProveedores::colDescuento2).data().toString(), QStringLiteral("3.00"));
    EXPECT_EQ(m->index(1, PreciosProveedores::colPrecio2).data().toString(), QStringLiteral("77.25"));

    // A cancelled dialog writes and reads nothing.
    dialogos->clear();
    // An empty answer is a cancelled dialog.
    dialogos->answerFile(QString());
    p.btnExpProvClick(1);
    dialogos->answerFile(QString());
    p.btnImpClick(1);
    // Only the two file dialogs may have been shown; no result message follows a cancel.
    for (const ScriptedDialogService::Shown &s : dialogos->shown())
        EXPECT_TRUE(s.kind == ScriptedDialogService::Kind::SaveFile ||
                    s.kind == ScriptedDialogService::Kind::OpenFile)
            << s.text.toStdString();
    w.tbSalirClick();
}

TEST_F(PestanaPreciosTest, ElCorreoAlProveedorLlevaSuLibroYSusCopias)
{
    solicitud(kLineas);
    // The local server takes the mail, and its port goes into the mail preferences.
    SmtpTestServer servidor;
    preferencia("MAIL_SERVIDOR", "127.0.0.1");
    preferencia(QStringLiteral("MAIL_PUERTO"), QString::number(servidor.port()));
    preferencia("MAIL_CORREOEMISOR", "compras@empresa.mx");
    preferencia("SSL", "0");
    preferencia("TLS", "0");
    // Auto-close runs in the module window; the request window holds it while open.
    preferencia("CIERRE_AUT", "S");
    preferencia("MIN_CIERRRE", "30");
    // With auto-close configured the module's close timer would run, but the open request window
    // keeps it stopped.
    modulo.ConfigurarCierreAut();
    TfmCotizaciones &w = abrirVentana(true);
    ASSERT_FALSE(modulo.tmCerrarApp().isActive());
    PestanaPrecios &p = *w.tsPrecios();
    QString para;
    bool timerDuranteCorreo = true;
    // Inside the modal mail window: read the prefilled recipient, check the timer, enter two
    // copies separated by a semicolon, and send.
    alAbrir([&] {
        cotizaciones::TfmMail &m = p.fmMail();
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Envío por mail"));
        para = m.eCorreoProv()->text();
        timerDuranteCorreo = modulo.tmCerrarApp().isActive();
        m.eCC()->setText(QStringLiteral("jefe@empresa.mx; almacen@empresa.mx"));
        m.eSubject()->setText(QStringLiteral("Precios SC0000012"));
        m.eMensaje()->setPlainText(QStringLiteral("Adjunto la lista."));
        QTest::mouseClick(m.btnEnviar(), Qt::LeftButton);
    });
    p.btnMailClick(2);
    EXPECT_EQ(para, QStringLiteral("contacto@servicios.mx"));
    EXPECT_FALSE(timerDuranteCorreo);
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Mensaje Enviado! "));
    // Closing the mail window leaves the timer as the request window holds it.
    EXPECT_FALSE(modulo.tmCerrarApp().isActive());
    const auto sesiones = servidor.sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    // The recipients are the supplier's address followed by each copy, split at the semicolon.
    EXPECT_EQ(sesiones[0].recipients,
              (QStringList{"contacto@servicios.mx", "jefe@empresa.mx", "almacen@empresa.mx"}));
    const auto partes = leafParts(sesiones[0].data);
    // The message has a text part and the workbook attachment, named after the request's folio.
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[1].parameter("content-disposition", "filename"),
              QStringLiteral("Precios_SC0000012.xlsx"));
    const QString recibido = archivo(QStringLiteral("recibido.xlsx"));
    QFile copia(recibido);
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    // The attachment is saved to disk so openpyxl can read it; cell A2 holds the supplier's name.
    copia.write(partes[1].body);
    copia.close();
    const QJsonObject libro = leerLibro(recibido);
    EXPECT_EQ(libro.value("hojas").toArray(), QJsonArray{QStringLiteral("S-01")});
    EXPECT_EQ(libro.value("celdas").toObject().value("A2").toArray().at(1).toString(),
              QStringLiteral("Servicios Cot"));
    // The mailed workbook is written in the working folder, under the request's folio.
    EXPECT_TRUE(QFile::exists(archivo(QStringLiteral("Precios_SC0000012.xlsx"))));

    // No supplier, no mail.
    dialogos->clear();
    // With supplier 3's name cleared, mailing only shows the no-supplier notice, and the server
    // still holds a single session.
    p.dbNombreProv(3)->clear();
    p.btnMailClick(3);
    EXPECT_EQ(dialogos->texts(), QStringList{PreciosProveedores::kSinProveedor});
    EXPECT_EQ(servidor.sessions(0, 0).size(), 1u);
    w.tbSalirClick();
    // Closing the request window lets the close timer run again.
    EXPECT_TRUE(modulo.tmCerrarApp().isActive());
}

TEST_F(PestanaPreciosTest, VistaPreliminarDelComparativoDePrecios)
{
    solicitud(kLineas);
    // The report settings point at the source tree's reports folder and name a printer.
    class Carpeta : public ReportSettings
    {
    public:
        QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
        QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
    } carpetaReportes;
    RecordingReportOutput salida;
    ReportRunner runner(carpetaReportes, salida, modulo.trTrans);
    TfmCotizaciones &w = abrirVentana(false);
    w.setReportRunner(&runner);
    w.tsPrecios()->ToolButton2()->click();
    // Opening the comparison records exactly one output call, "V", the preview.
    ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
    QStringList textos;
    for (const report::Page &pagina : salida.document.pages)
        for (const report::PlacedText &t : pagina.texts)
            textos << t.text;
    // The preview must show the folio, all three supplier names, the line name, and the prices and
    // discounts of suppliers 2 and 3.
    for (const char *esperado : {"Comparativo de precios", "SC0000012", "Papelería Cot",
                                 "Servicios Cot", "Importadora Ext", "Hojas carta cot", "90.00",
                                 "10.00", "80.00"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado)))
            << esperado << " in " << textos.join(" | ").toStdString();
    w.tbSalirClick();
}

} // namespace
} // namespace rq::test
