// The notification window, and the requisition and request windows as the program makes them:
// their notify commands, notices, lists, custom fields and linked files are live.
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/notificaciones/TablasNotificacion.h"
#include "purchasing/notificaciones/ui/Instancias.h"
#include "purchasing/notificaciones/ui/ListaNotificaciones.h"
#include "purchasing/notificaciones/ui/PaginaDocumentosLigados.h"
#include "purchasing/notificaciones/ui/TfmArchivosAdjuntos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/notificaciones/ui/TfmNotificacion.h"
#include "purchasing/requisiciones/ui/RegistroRequisiciones.h"
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"
#include "shell/catalogos/ui/TfrDinamico.h"
#include "shell/dialogos/ui/TfmMensaje.h"
#include "tests/purchasing/notificaciones/NotificacionFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::notificaciones;

namespace {

// Tests open the requisition, notification and quotation-request windows as the program does,
// against the notification fixture's database, mail server and scripted dialogs. The base fixture
// installs the fixture's report runner for each test and restores the previous one afterwards.
// Dialog answers are queued before the action that asks for them. Checks on a window opened by a
// click run from a zero-delay timer, which can only fire once that click's handler runs an event
// loop with the window still open. The quotation fixture adds preferences and swaps the window's
// notice opener for a recorder that also stores a notification row.
class NotificacionesVentanasTest : public test::NotificacionTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first so the fixture's runner exists before it is installed;
        // setReportRunner hands back the runner it replaces.
        NotificacionTest::SetUp();
        anterior = setReportRunner(runner.get());
    }
    void TearDown() override
    {
        // The previous runner is put back before the base teardown, while the fixture's runner
        // still exists.
        setReportRunner(anterior);
        NotificacionTest::TearDown();
    }

    // Scans rows in order and returns the first whose cell in that column matches exactly,
    // skipping empty cells; -1 when none does. Example: with rows PRESUPUESTO and AUTORIZADOR in
    // column 0, asking for AUTORIZADOR gives 1.
    static int filaDe(QTableWidget *tabla, int columna, const QString &texto)
    {
        for (int i = 0; i < tabla->rowCount(); ++i)
            if (tabla->item(i, columna) && tabla->item(i, columna)->text() == texto)
                return i;
        return -1;
    }

    // Runner in effect before SetUp, kept only so TearDown can restore it.
    ReportRunner *anterior = nullptr;
};

TEST_F(NotificacionesVentanasTest, TheRequisitionWindowNotifiesThroughTheNotificationWindow)
{
    const int id = requisicionGuardada(QStringLiteral("REQ000060"));
    VentanaRequisiciones requisiciones(modulo, nullptr);
    TfmRequisiciones &w = requisiciones.ventana();
    w.documento().DoctoRqId = id;
    w.show();
    ASSERT_TRUE(w.btnEnviarNotificacion()->isEnabled());

    // Queued before the click because the question is asked inside btnEnviarNotificacionClick.
    dialogos->answerYes(); // "¿Desea enviar la notificación?"
    bool abierta = false;
    // This runs while the click below still has the notification window open, so the checks and
    // the send happen inside it.
    QTimer::singleShot(0, [&] {
        TfmNotificacion &n = fmNotificacion();
        abierta = n.isVisible();
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Notificación"));
        EXPECT_TRUE(n.pnTexto()->isVisible());
        EXPECT_FALSE(n.pnHtml()->isVisible());
        EXPECT_FALSE(n.dbcDeptos()->isEnabled()); // no key 410
        EXPECT_EQ(n.dbcDeptos()->currentText(), QStringLiteral("Compras"));
        EXPECT_EQ(n.eUsuario()->text(), QStringLiteral("SOLICITANTE"));
        EXPECT_TRUE(n.mMensaje()->toPlainText().startsWith(QStringLiteral("Requisición")));
        // Pedro has no mail: his tick is refused and stays off.
        const int pedro = filaDe(n.dbgNotificados(), 0, QStringLiteral("PRESUPUESTO"));
        ASSERT_GE(pedro, 0);
        // Ticking the box runs the window's own check, which shows kSinCorreo and clears the tick
        // again.
        n.dbgNotificados()->item(pedro, 2)->setCheckState(Qt::Checked);
        EXPECT_EQ(dialogos->lastText(), kSinCorreo);
        EXPECT_EQ(n.dbgNotificados()->item(pedro, 2)->checkState(), Qt::Unchecked);
        const int ana = filaDe(n.dbgNotificados(), 0, QStringLiteral("AUTORIZADOR"));
        ASSERT_GE(ana, 0);
        n.dbgNotificados()->item(ana, 2)->setCheckState(Qt::Checked);
        // Sends and closes the window; if it stays open, the last dialog text explains why.
        n.Button3Click();
        EXPECT_FALSE(n.isVisible()) << dialogos->lastText().toStdString();
    });
    w.btnEnviarNotificacionClick();
    // Stays false if the timer ran when no notification window was visible.
    EXPECT_TRUE(abierta);
    EXPECT_EQ(dialogos->lastText(), kMensajesEnviados);
    const auto sesiones = servidor->sessions(1);
    ASSERT_EQ(sesiones.size(), 1u);
    // Only Ana's address is a recipient, since Pedro's tick was refused.
    EXPECT_EQ(sesiones[0].recipients, QStringList{"ana@ejemplo.mx"});

    // The requisition lists the notice; a double click shows the message that was sent.
    QTableWidget *lista = w.dbgNotificaciones();
    ASSERT_EQ(lista->rowCount(), 1);
    EXPECT_EQ(lista->item(0, 1)->text(), QStringLiteral("Ana Autorizador"));
    QString mostrado;
    QTimer::singleShot(0, [&] {
        // The message window is created by the double click, so it is found among the top-level
        // widgets; accepting it lets the double click return.
        for (QWidget *v : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<TfmMensaje *>(v); m && m->isVisible()) {
                mostrado = m->mMensaje->toPlainText();
                m->btnAceptarClick();
            }
    });
    w.dbgNotificacionesDblClick(0);
    EXPECT_TRUE(mostrado.startsWith(QStringLiteral("Requisición\nFolio: REQ000060")))
        << mostrado.toStdString();
    // Queued for any confirmation the window asks on closing.
    dialogos->answerYes();
    w.close();
}

TEST_F(NotificacionesVentanasTest, TheNotificationWindowsHtmlFormAndItsAttachments)
{
    // With this preference and key 410, the window shows the HTML panel and lets the department be
    // chosen, as checked below.
    preferencia("nR3", "S");
    permiso(QStringLiteral("410"));
    const int id = requisicionGuardada(QStringLiteral("REQ000061"));
    TfmNotificacion n;
    SolicitudNotificacion s{id,
                            kCompras,
                            QStringLiteral("A1"),
                            QStringLiteral("A1"),
                            QStringLiteral("Requisición"),
                            {},
                            QStringLiteral("hoy")};
    // Every check below reads what Preparar loaded, so the test stops if it fails.
    ASSERT_TRUE(n.Preparar(modulo, entorno(), s));
    n.show();
    EXPECT_TRUE(n.pnHtml()->isVisible());
    EXPECT_TRUE(n.lblAutWeb()->isVisible());
    EXPECT_FALSE(n.pnTexto()->isVisible());
    // Links in the message are neither followed nor handed to an external program.
    EXPECT_FALSE(n.WebBrowser1()->openLinks());
    EXPECT_FALSE(n.WebBrowser1()->openExternalLinks());
    EXPECT_TRUE(n.WebBrowser1()->toPlainText().contains(QStringLiteral("Folio: REQ000061")));
    EXPECT_TRUE(n.dbcDeptos()->isEnabled());
    EXPECT_EQ(n.lblTotArchivos()->text(), QStringLiteral("0 Archivos seleccionados"));

    // Another department lists its own requesters.
    n.dbcDeptosCloseUp(n.dbcDeptos()->findText(QStringLiteral("Sistemas")));
    ASSERT_EQ(n.dbgNotificados()->rowCount(), 1);
    EXPECT_EQ(n.dbgNotificados()->item(0, 0)->text(), QStringLiteral("COMPRADOR"));

    // "Adjuntar archivos": a file chosen and accepted is counted.
    dialogos->answerFile(archivo(QStringLiteral("anexo.txt"), "anexo"));
    QTimer::singleShot(0, [&] {
        TfmArchivosAdjuntos &d = n.fmArchivosAdjuntos();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Adjuntar archivos al correo"));
        d.btnAgregarClick();
        EXPECT_EQ(d.lblConteo()->text(), QStringLiteral("1 Archivo"));
        d.btnAceptarClick();
    });
    // Opens the attachments window; the timer above adds one file and accepts.
    n.Button6Click();
    EXPECT_EQ(n.lblTotArchivos()->text(), QStringLiteral("1 Archivo seleccionado"));

    // "Cancelar": nothing of the process stays, its files neither.
    n.Button2Click();
    EXPECT_FALSE(n.isVisible());
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_NOTIFICACIONES").asInt(), 0);
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_ADJUNTOS").asInt(), 0);
    EXPECT_TRUE(servidor->sessions(0, 0).empty());
}

// Quotation-request fixture: SetUp fixes the preferences and abrirVentana opens the window with
// its notice opener replaced by a recorder.
class CotizacionVentanaTest : public NotificacionesVentanasTest
{
protected:
    void SetUp() override
    {
        NotificacionesVentanasTest::SetUp();
        // Set after the base setup so they are in the fixture's database before any window reads
        // them.
        preferencia("A3", "S");
        preferencia("A5", "N");
        preferencia("A4", "S");
        preferencia("nC1", "S");
        preferencia("enC1", "jefe@ejemplo.mx");
    }
    void TearDown() override
    {
        // The window goes first, while the database and report runner it uses are still in place.
        ventana.reset();
        NotificacionesVentanasTest::TearDown();
    }

    // Replaces any earlier window; the document id is set before FormShow so the window loads that
    // document.
    cotizaciones::TfmCotizaciones &abrirVentana(int id)
    {
        ventana = std::make_unique<cotizaciones::TfmCotizaciones>(modulo);
        // The notices the window opens are recorded; one leaves a row, as a sending would.
        ventana->AbrirNotificacion = [this](const SolicitudNotificacion &s) {
            abiertas << s;
            Transaction tr(modulo.IBDatabase1);
            NotificacionesRq::Nueva n{s.DoctoId,
                                      kAna,
                                      QStringLiteral("ana@ejemplo.mx"),
                                      {},
                                      QStringLiteral("Autorizada"),
                                      s.TipoEvento,
                                      1};
            NotificacionesRq(tr).Insertar(n);
            tr.commit();
        };
        ventana->documento().DoctoRqId = id;
        ventana->FormShow();
        ventana->show();
        return *ventana;
    }

    // A level click is driven through both mouse handlers, down then up, as a real click would.
    void clic(int nivel)
    {
        ventana->cbAutorizacionMouseDown(nivel);
        ventana->cbAutorizacionMouseUp(nivel);
    }

    std::unique_ptr<cotizaciones::TfmCotizaciones> ventana;
    // Notice requests in the order the window made them.
    QList<SolicitudNotificacion> abiertas;
};

TEST_F(CotizacionVentanaTest, ANoticeAfterLevelOneOpensTheNotificationWindowAndIsListed)
{
    // Key 230 lets the click set the authorisation level itself.
    permiso(QStringLiteral("230"));
    const int id =
        requisicionGuardada(QStringLiteral("COT000001"), QStringLiteral("N"), QStringLiteral("C"));
    cotizaciones::TfmCotizaciones &v = abrirVentana(id);
    ListaNotificaciones *lista = v.listaNotificaciones();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(lista->dbgNotificaciones()->rowCount(), 0);
    // The click stores S as the level and asks for exactly one notice, event AC1 for the
    // purchasing department.
    clic(1);
    EXPECT_EQ(
        leer("SELECT NIVEL_AUT_COT FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
        QStringLiteral("S"));
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].DoctoId, id);
    EXPECT_EQ(abiertas[0].DepartamentoId, kCompras);
    EXPECT_EQ(abiertas[0].NivelAut, QStringLiteral("AC1"));
    EXPECT_EQ(abiertas[0].TipoEvento, QStringLiteral("AC1"));
    EXPECT_EQ(abiertas[0].TipoDocumento, QStringLiteral("Solicitud de cotización"));
    // The list is read again: the notice is there, and a double click shows its message.
    ASSERT_EQ(lista->dbgNotificaciones()->rowCount(), 1);
    EXPECT_EQ(lista->dbgNotificaciones()->item(0, 5)->text(),
              QStringLiteral("Autorización de cotización 1"));
    QStringList mostrados;
    // Replaced so the shown message is captured instead of opening a window.
    lista->MostrarMensaje = [&](const QString &m) { mostrados << m; };
    lista->dbgNotificacionesDblClick(0);
    EXPECT_EQ(mostrados, QStringList{"Autorizada"});
}

TEST_F(CotizacionVentanaTest, TheMailAuthorisationRequestOfAUserWithoutTheKey)
{
    preferencia("nR3", "S");
    const int id =
        requisicionGuardada(QStringLiteral("COT000002"), QStringLiteral("N"), QStringLiteral("C"));
    cotizaciones::TfmCotizaciones &v = abrirVentana(id);
    // Without key 230 the click asks for the authorisation by mail and changes nothing.
    dialogos->clear();
    clic(1);
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_EQ(abiertas[0].TipoEvento, QStringLiteral("AC1"));
    EXPECT_EQ(
        leer("SELECT NIVEL_AUT_COT FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
        QStringLiteral("N"));
    // With it the level is set and "Enviar solicitud" sends the notice later.
    permiso(QStringLiteral("230"));
    // Now the level is set without a new notice; the pending notice is sent by Button4, which then
    // hides.
    clic(1);
    EXPECT_EQ(abiertas.size(), 1);
    EXPECT_TRUE(v.Button4()->isVisible());
    v.Button4Click();
    EXPECT_EQ(abiertas.size(), 2);
    EXPECT_FALSE(v.Button4()->isVisible());
}

TEST_F(CotizacionVentanaTest, CustomFieldsAndLinkedFilesAreSavedWithTheRequest)
{
    // A custom field marked required, so a save without its value is refused.
    exec(
        "INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) VALUES (-1, 'Proyecto', 'S')");
    // Repository folder inside the test's temporary folder; linked files are copied there.
    const QString repositorio = carpetaArchivos.path() + QStringLiteral("/repositorio");
    QDir().mkpath(repositorio);
    preferencia(QStringLiteral("RUTA_ARCHIVOS"), repositorio);
    permiso(QStringLiteral("126"));
    const int id =
        requisicionGuardada(QStringLiteral("COT000003"), QStringLiteral("N"), QStringLiteral("C"));
    cotizaciones::TfmCotizaciones &v = abrirVentana(id);
    // None of the controls listed by controlesPendientes may sit inside the notice list or the
    // linked-files page.
    for (QWidget *control : v.controlesPendientes())
        EXPECT_FALSE(v.listaNotificaciones()->isAncestorOf(control) ||
                     v.documentosLigados()->isAncestorOf(control));
    auto *frame = qobject_cast<TfrDinamico *>(v.ScrollBox1()->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Requeridos(), QStringList{QStringLiteral("Proyecto")});

    PaginaDocumentosLigados *pagina = v.documentosLigados();
    // Read-only until "Modificar".
    pagina->dbBuscaArchivoCustomDlg();
    EXPECT_EQ(pagina->archivos().filas(), 0);
    v.tbActualizarClick();
    ASSERT_TRUE(pagina->archivos().editable()) << dialogos->lastText().toStdString();
    dialogos->answerFile(archivo(QStringLiteral("oferta.pdf"), "%PDF-1.4"));
    // Answers the question about copying the file into the repository.
    dialogos->answerYes(); // "El archivo se copiará al repositorio de archivos. ¿Desea continuar?"
    pagina->dbBuscaArchivoCustomDlg();
    ASSERT_EQ(pagina->archivos().filas(), 1);
    // The linked path is the copy in the repository, not the chosen file.
    EXPECT_EQ(pagina->dbBuscaArchivo()->text(), repositorio + QStringLiteral("/oferta.pdf"));
    pagina->dbeNombreArchivo()->setText(QStringLiteral("Oferta firmada"));
    // setText does not emit editingFinished, so it is emitted by hand to store the name in the
    // row.
    Q_EMIT pagina->dbeNombreArchivo()->editingFinished();

    // The required field refuses the save until it has a value; then both are stored.
    v.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El dato particular “Proyecto” no ha sido indicado.\r"
                             "Indíquelo antes de continuar. "));
    // The value grid of the custom fields; row 0, column 1 holds the value of Proyecto.
    auto *valores = v.ScrollBox1()->findChild<QTableView *>();
    ASSERT_NE(valores, nullptr);
    ASSERT_TRUE(
        valores->model()->setData(valores->model()->index(0, 1), QStringLiteral("Escuelas 2026")));
    dialogos->clear();
    // Second save succeeds without a dialog and stores both the value and the file name.
    v.ToolButton1Click();
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(leer("SELECT VALOR FROM QZRQ_DP_COT WHERE DOCTO_ID = :ID", id).asString(),
              QStringLiteral("Escuelas 2026"));
    EXPECT_EQ(
        leer("SELECT NOMBRE FROM QZRQ_DOCTOS_RQ_ARCHIVOS WHERE DOCTO_RQ_ID = :ID", id).asString(),
        QStringLiteral("Oferta firmada"));

    // "Buscar archivo" opens the stored file with the system's program.
    QStringList abiertos;
    pagina->AbrirConSistema = [&](const QString &ruta) {
        abiertos << ruta;
        return true;
    };
    // The button acts on the selected row, so row 0 is selected first.
    pagina->dbgArchivos()->setCurrentIndex(pagina->archivos().index(0, 0));
    pagina->btnBuscarArchivo()->click();
    // Compared as a canonical path so links in the temporary path do not matter.
    EXPECT_EQ(
        abiertos,
        QStringList{QFileInfo(repositorio + QStringLiteral("/oferta.pdf")).canonicalFilePath()});
    // The copy keeps no execute bit; given one (as a shared folder gives it), the document
    // still opens with the system's program.
    const QString guardado = repositorio + QStringLiteral("/oferta.pdf");
    EXPECT_FALSE(QFileInfo(guardado).isExecutable());
    // Adds every execute bit to the stored copy.
    ASSERT_TRUE(QFile::setPermissions(guardado, QFile::permissions(guardado) |
                                                    QFileDevice::ExeOwner |
                                                    QFileDevice::ExeGroup |
                                                    QFileDevice::ExeOther));
    dialogos->clear();
    // With the execute bits set it still opens through AbrirConSistema and shows no dialog, so a
    // second path is recorded.
    pagina->btnBuscarArchivo()->click();
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->lastText().toStdString();
    EXPECT_EQ(abiertos.size(), 2);
    v.tbSalirClick();
}

} // namespace
