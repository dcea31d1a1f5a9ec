/*
 * Drives the requisition window TfmRequisiciones against the fixture's database and scripted
 * dialogs. Each test opens one window through abrir(), acts on it through its buttons, toolbar
 * actions and widgets, and checks both the widgets and the stored rows. Every id the window hands
 * to its AlCerrar callback is collected in refrescos, so a test can tell whether the module
 * window's list was asked to refresh.
 */
#include "purchasing/requisiciones/ui/TfmRequisiciones.h"

#include "db/Formats.h"

#include "tests/purchasing/requisiciones/RequisicionFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;

// Fixture holding one window per test, plus the ids that window reported on closing.
class TfmRequisicionesTest : public test::RequisicionTest
{
protected:
    // The window is built on the fixture's module, so it is destroyed before the base fixture
    // tears its own state down.
    void TearDown() override
    {
        ventana.reset();
        RequisicionTest::TearDown();
    }

    // An id of 0 opens a new requisition, as the tests below use it. The id and the AlCerrar
    // callback are set before show(), because the tests read the loaded document straight after
    // abrir() returns.
    TfmRequisiciones &abrir(int doctoRqId)
    {
        ventana = std::make_unique<TfmRequisiciones>(modulo);
        ventana->documento().DoctoRqId = doctoRqId;
        ventana->documento().AlCerrar = [this](int id) { refrescos << id; };
        ventana->show();
        return *ventana;
    }

    std::unique_ptr<TfmRequisiciones> ventana;
    // Ids in the order AlCerrar passed them; it stays empty if the window never called it.
    QList<int> refrescos;
};

// Checks the tab order, the help lines and the toolbar. Each action is flattened to
// name|text|tooltip|v-or-h. For example, ToolButton1 keeps its internal name but shows "Guardar",
// and tbCancelarMods is hidden on a new requisition.
TEST_F(TfmRequisicionesTest, WindowHasItsTabsHintsAndToolBar)
{
    TfmRequisiciones &w = abrir(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Requisiciones"));
    QStringList tabs;
    for (int i = 0; i < w.pcPrincipal()->count(); ++i)
        tabs << w.pcPrincipal()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"General", "Documentos relacionados", "Notificaciones",
                                 "Datos particulares"}));
    EXPECT_EQ(w.pcPrincipal()->currentIndex(), 0);
    EXPECT_EQ(w.lineasDeAyuda(),
              (QStringList{" *  F6 Información de presupuesto de unidades por artículo.",
                           " *  F9 Existencia del artículo.",
                           " *  F2 Modificar el último costo del artículo."}));

    QStringList barra;
    for (QAction *a : w.tbBotonera()->actions())
        barra << a->objectName() + u'|' + a->text() + u'|' + a->toolTip() + u'|' +
                     (a->isVisible() ? u'v' : u'h');
    EXPECT_EQ(
        barra,
        (QStringList{"tbGuardar|Guardar|Guardar y cerrar|v", "ToolButton1|Guardar|Guardar|v",
                     "tbCancelarMods|Cancelar|Cancelar cambios|h",
                     "tbActualizar|Actualizar|Modificar|v", "tbCerrar|Cerrar|Cerrar|v",
                     "tbCancelar|Cancelar requisición|Cancelar|v", "tbImprimir|Imprimir|Imprimir|v",
                     "tbVistaPrelim|Vista preliminar|Vista preliminar|v",
                     "tbSalir|Salir|Cancelar y salir|v"}));

    // No internal name reaches the user; every command carries a standard icon.
    for (QAction *a : w.tbBotonera()->actions()) {
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(a->text().startsWith(QStringLiteral("ToolButton")));
        EXPECT_FALSE(a->icon().isNull());
    }

    // What belongs to windows not built yet is there and disabled.
    EXPECT_FALSE(w.btnConvertACot()->isEnabled());
    EXPECT_FALSE(w.btnEnviarNotificacion()->isEnabled());
    for (QPushButton *b : w.botonesInventario())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(w.btnEnviarSolicitud()->isVisible());
    // The module's idle auto-close timer is off while this window is open.
    EXPECT_EQ(modulo.tmCerrarApp().isActive(), false);
    // Closing a new requisition asks whether to discard it, so a yes is queued before close().
    dialogos->answerYes();
    w.close();
}

TEST_F(TfmRequisicionesTest, ANewRequisitionIsSavedAndShownWithItsFolio)
{
    TfmRequisiciones &w = abrir(0);
    // On a new requisition the folio field and the series combo are both hidden under the
    // fixture's default preferences.
    EXPECT_FALSE(w.dbFolio()->isVisible());
    EXPECT_FALSE(w.dblcdFolio()->isVisible());
    EXPECT_EQ(w.dblcRequisitante()->currentText(), QStringLiteral("Mario Solicitante"));
    EXPECT_EQ(w.dblcDepartamento()->currentText(), QStringLiteral("Compras"));
    EXPECT_FALSE(w.dblcDepartamento()->isEnabled()); // key 555
    EXPECT_FALSE(w.boton("tbActualizar")->isEnabled());
    EXPECT_TRUE(w.boton("tbGuardar")->isEnabled());
    EXPECT_EQ(w.dbFecha()->date(), QDate::currentDate());
    // Geometries are taken before saving and compared afterwards to show that the header does not
    // shift.
    const QRect fecha = w.dbFecha()->geometry();
    const QRect requisitante = w.dblcRequisitante()->geometry();

    // Saving with no article lines is refused with a message.
    w.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral(
                  "Para continuar necesita ingresar los artículos que tendrá la requisición."));

    // Adds one line of 2 units into the document's own transaction, so the next save has something
    // to store.
    linea(w.documento().trTrans(), w.documento().DoctoRqId, QStringLiteral("Tóner"), 2);
    w.ToolButton1Click();
    // A successful save switches the document to consult mode; the folio comes from the fixture's
    // folio counter.
    EXPECT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Consulta);
    EXPECT_TRUE(w.dbFolio()->isVisible());
    EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("REQ000015"));
    // The header keeps its place between the new and the saved requisition.
    QApplication::processEvents();
    EXPECT_EQ(w.dbFecha()->geometry(), fecha);
    EXPECT_EQ(w.dblcRequisitante()->geometry(), requisitante);
    EXPECT_EQ(w.lblEstado()->text(), QString());
    EXPECT_TRUE(w.boton("tbActualizar")->isEnabled());
    EXPECT_FALSE(w.dblcRequisitante()->isEnabled());
    ASSERT_EQ(w.dbgArticulos()->rowCount(), 1);
    EXPECT_EQ(w.dbgArticulos()->item(0, 2)->text(), QStringLiteral("Tóner"));
    // Quantities are shown with two decimals: 2 becomes "2.00".
    EXPECT_EQ(w.dbgArticulos()->item(0, 4)->text(), QStringLiteral("2.00"));

    // Saved: closing asks nothing and refreshes the module window's list on the document.
    const int id = w.documento().DoctoRqId;
    // Leaving a saved requisition shows no question, and AlCerrar fires once with the document's
    // id.
    w.boton("tbSalir")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refrescos, QList<int>{id});
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// The description box takes what its column holds, in characters: typing stops at 200, and a
// pasted text keeps an emoji at the limit whole; the requisition stores it so.
TEST_F(TfmRequisicionesTest, TheDescriptionBoxStopsAtItsColumnsCharacters)
{
    TfmRequisiciones &w = abrir(0);
    auto *descripcion = w.findChild<QPlainTextEdit *>(QStringLiteral("dbDescripcion"));
    ASSERT_NE(descripcion, nullptr);
    descripcion->clear();
    // Types 205 characters; only the first 200 are accepted.
    QTest::keyClicks(descripcion, QString(205, u'a'));
    EXPECT_EQ(descripcion->toPlainText(), QString(200, u'a'));
    // The emoji is one character but two UTF-16 units. With 199 x's, the emoji reaches character
    // 200 while taking QString length 201, and the trailing "zz" is cut.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    descripcion->setPlainText(QString(199, u'x') + emoji + QStringLiteral("zz"));
    EXPECT_EQ(descripcion->toPlainText(), QString(199, u'x') + emoji);

    linea(w.documento().trTrans(), w.documento().DoctoRqId, QStringLiteral("Tóner"), 2);
    w.ToolButton1Click();
    // The stored description must equal the trimmed text. Any dialog message is printed on failure
    // to explain a refused save.
    EXPECT_EQ(leer("SELECT DESCRIPCION FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID",
                   w.documento().DoctoRqId)
                  .asString(),
              QString(199, u'x') + emoji)
        << dialogos->lastText().toStdString();
}

TEST_F(TfmRequisicionesTest, ClosingANewRequisitionAsksWhetherToDiscardIt)
{
    TfmRequisiciones &w = abrir(0);
    const int id = w.documento().DoctoRqId;
    // Answering no keeps the window open, both for close() and for reject(). The discard question
    // is therefore asked twice and AlCerrar is not called.
    dialogos->answerNo();
    w.close();
    EXPECT_TRUE(w.isVisible());
    dialogos->answerNo();
    w.reject(); // Escape
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialogos->texts().count(QStringLiteral("¿Desea ignorar el nuevo documento?")), 2);
    EXPECT_TRUE(refrescos.isEmpty());

    // A yes hides the window, deletes the requisition row created for the new document and still
    // reports its id through AlCerrar.
    dialogos->answerYes();
    w.boton("tbSalir")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asInt(), 0);
    EXPECT_EQ(refrescos, QList<int>{id});
}

TEST_F(TfmRequisicionesTest, SeriesChoiceIsShownForGeneralSeries)
{
    // With series per department off and a second folio series, ALM, added, the series combo shows
    // two entries.
    preferencia("ActivSerieDepto", "N");
    exec(
        "INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, 'ALM', 40, 'R')");
    TfmRequisiciones &w = abrir(0);
    EXPECT_TRUE(w.dblcdFolio()->isVisibleTo(&w));
    ASSERT_EQ(w.dblcdFolio()->count(), 2);
    EXPECT_EQ(w.dblcdFolio()->itemText(0), QStringLiteral("ALM"));
    w.dblcdFolio()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt raises only on user choice, so the signal
    // is emitted by hand to run the window's handler.
    Q_EMIT w.dblcdFolio()->activated(1);
    linea(w.documento().trTrans(), w.documento().DoctoRqId, QStringLiteral("Sillas"));
    // tbGuardar saves and closes; the chosen series gives the stored folio GEN000007.
    w.tbGuardarClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(
        leer("SELECT FOLIO FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", w.documento().DoctoRqId)
            .asString(),
        QStringLiteral("GEN000007"));
}

TEST_F(TfmRequisicionesTest, AClosedRequisitionIsReadOnlyAndLabelled)
{
    // A requisition saved with status "A" opens labelled "Cerrada". Its edit commands are
    // disabled, while cancel, print, preview and exit stay available.
    const int id = requisicionGuardada(QStringLiteral("REQ000001"), QStringLiteral("A"));
    TfmRequisiciones &w = abrir(id);
    EXPECT_EQ(w.lblEstado()->text(), QStringLiteral("Cerrada"));
    for (const char *b : {"tbGuardar", "ToolButton1", "tbActualizar", "tbCerrar"})
        EXPECT_FALSE(w.boton(QString::fromLatin1(b))->isEnabled()) << b;
    for (const char *b : {"tbCancelar", "tbImprimir", "tbVistaPrelim", "tbSalir"})
        EXPECT_TRUE(w.boton(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(w.dbDescripcion()->isReadOnly());
    EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("REQ000001"));
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TfmRequisicionesTest, AuthorisationBoxesShowTheStoredLevels)
{
    // With permissions 115, 116 and 118, the level-1 box starts enabled and the level-2 box waits
    // until level 1 is checked.
    permisos({QStringLiteral("115"), QStringLiteral("116"), QStringLiteral("118")});
    const int id = requisicionGuardada(QStringLiteral("REQ000002"));
    TfmRequisiciones &w = abrir(id);
    EXPECT_TRUE(w.gbNiveles()->isVisible());
    EXPECT_TRUE(w.cbAutorizacion1()->isEnabled());
    EXPECT_FALSE(w.cbAutorizacion2()->isEnabled());

    // In consult mode a click is written at once: NIVEL_AUT1 becomes "S".
    w.cbAutorizacion1()->click();
    EXPECT_TRUE(w.cbAutorizacion1()->isChecked());
    EXPECT_TRUE(w.cbAutorizacion2()->isEnabled());
    EXPECT_EQ(leer("SELECT NIVEL_AUT1 FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asString(),
              QStringLiteral("S"));

    // Being modified, the boxes wait for the save.
    w.tbActualizarClick();
    EXPECT_EQ(w.documento().ModoDocumento, Requisicion::Modo::Modificacion);
    w.cbAutorizacion2()->click();
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("Antes de continuar, guarde el documento."));
    EXPECT_FALSE(w.cbAutorizacion2()->isChecked());

    // With preference A1 set to "N", saving hides the levels box. isVisibleTo checks this relative
    // to the window, whatever the window's own visibility.
    preferencia("A1", "N");
    w.ToolButton1Click();
    EXPECT_FALSE(w.gbNiveles()->isVisibleTo(&w));
    w.close();
}

TEST_F(TfmRequisicionesTest, RelatedRequestsAreListedWithTheirCount)
{
    // A second document of type "C" is linked as the destination of the requisition, so it appears
    // in the related-documents grid.
    const int req = requisicionGuardada(QStringLiteral("REQ000003"));
    const int cot =
        requisicionGuardada(QStringLiteral("COT000003"), QStringLiteral("N"), QStringLiteral("C"));
    exec(
        QStringLiteral(
            "INSERT INTO QZRQ_DOCTOS_RQ_LIGAS (DOCTO_RQ_LIGA_ID, DOCTO_RQ_FTE_ID, DOCTO_RQ_DEST_ID) "
            "VALUES (1, %1, %2)")
            .arg(req)
            .arg(cot));
    TfmRequisiciones &w = abrir(req);
    ASSERT_EQ(w.dbgCotizaciones()->rowCount(), 1);
    // The first column's header carries the count of listed documents.
    EXPECT_EQ(w.dbgCotizaciones()->horizontalHeaderItem(0)->text(), QStringLiteral("1 documentos"));
    EXPECT_EQ(w.dbgCotizaciones()->item(0, 0)->text(), QStringLiteral("Solicitud de cotización"));
    EXPECT_EQ(w.dbgCotizaciones()->item(0, 1)->text(), QStringLiteral("COT000003"));
    // The date column uses the same formatting helper as the rest of the program.
    EXPECT_EQ(w.dbgCotizaciones()->item(0, 2)->text(), rq::formats::date(QDate::currentDate()));
    w.close();
}
