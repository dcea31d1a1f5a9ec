/*
 * Tests of the request-for-quotation window, run as the module window shows it but without its
 * modal loop. Each test opens the window through abrir, acts through its buttons, keys, cell
 * editors and the document it wraps, then checks widget states, the texts of the dialogs the
 * fixture captures, and rows read back from the company database. cotizacionGuardada commits a
 * request with one line in its own transaction, so a test can open an existing request by its id.
 * Modal searches and windows are answered by callbacks queued with alAbrir before the command that
 * opens them. Keys and preferences are set before abrir, or before FormShow runs again, for them
 * to show in the window.
 */
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "common/impresion/ReportPrinting.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/cotizaciones/ui/TfmTotales.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "shell/catalogos/ui/TfrDinamico.h"

#include "tests/purchasing/cotizaciones/CotizacionFixture.h"
#include "tests/support/RecordingReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using cotizaciones::Cotizacion;
using cotizaciones::DetalleCotizacion;
using cotizaciones::TfmCotizaciones;

// Fixture that keeps one window alive across a test and records every id the window reports
// through AlCerrar when it closes.
class TfmCotizacionesTest : public CotizacionTest
{
protected:
    // The window is destroyed first, while the module and database it was built on are still set
    // up by the base fixture; the base teardown only runs after that.
    void TearDown() override
    {
        ventana.reset();
        CotizacionTest::TearDown();
    }

    // The window as the module window shows it, without its modal loop.
    TfmCotizaciones &abrir(int doctoRqId)
    {
        // Each call replaces the window left by an earlier call, which unique_ptr destroys here,
        // so a reference a test kept from an earlier abrir must not be used after a later one.
        ventana = std::make_unique<TfmCotizaciones>(modulo);
        // Collects the id passed when the window closes; UnaNuevaSeGuarda... expects exactly the
        // saved request's id after "Guardar".
        ventana->AlCerrar = [this](int id) { refrescos << id; };
        // The id must be set before FormShow: 0 opens a new request, and a positive id opens the
        // stored request with that DOCTO_RQ_ID.
        ventana->documento().DoctoRqId = doctoRqId;
        // FormShow loads the document and lays out the controls; show() makes the window visible
        // without exec(), so isVisible checks work and the test keeps control.
        ventana->FormShow();
        ventana->show();
        return *ventana;
    }

    // Runs `accion` once the modal window it is given opens.
    static void alAbrir(const std::function<void()> &accion) { QTimer::singleShot(0, accion); }

    // The article the article window opened with when `comando` showed it; -1 when it did not.
    static int articuloAbierto(const std::function<void()> &comando)
    {
        // Stays -1 when no article window ran the queued callback while comando was running.
        int abierto = -1;
        alAbrir([&] {
            // Reads the article id the window was opened with, then closes it through its own exit
            // button so its modal loop ends and comando can return.
            abierto = fmArticulo().ArticuloId;
            fmArticulo().tbSalirClick();
        });
        comando();
        return abierto;
    }

    // A committed request as another workstation left it, with one line.
    int cotizacionGuardada(const QString &folio, const QString &estatus, int proveedorId = 0)
    {
        // Written through the module's own attachment and committed at the end, so the window's
        // reads see the rows as stored data rather than as pending edits.
        Transaction tr(modulo.IBDatabase1);
        // The stored procedure hands out the header id, which is used both for the header and as
        // the line's DOCTO_RQ_ID.
        Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
        id.execute();
        const int docto = id.field(0).asInt();
        // The id query is closed before the inserts run in the same transaction.
        id.close();
        // A proveedorId of 0 or less binds a null value, so header and line have no supplier; the
        // delivery-date tests use such a request. FECHA_ENTREGA is never set here, so it stays
        // null.
        Query(tr, QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ (DOCTO_RQ_ID, FOLIO, FECHA, DEPARTAMENTO_ID, "
                      "REQUISITANTE_ID, TIPO_DOCTO, ESTATUS, PROVEEDOR_ID, MONEDA_ID, "
                      "USUARIO_CREADOR) VALUES (:ID, :FOLIO, CURRENT_DATE, 10, 20, 'C', :ESTATUS, "
                      ":PROVEEDOR, 1, 'SOLICITANTE')"))
            .bind("ID", docto)
            .bind("FOLIO", folio)
            .bind("ESTATUS", estatus)
            .bind("PROVEEDOR", proveedorId > 0 ? Value(proveedorId) : Value())
            .execute();
        // One line for article 951: 2 units at 100 give a net total of 200. NIVEL_AUT1 'N' leaves
        // it unauthorised, which is why a double click on it reports "El renglón no ha sido
        // autorizado."
        Query(tr, QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, "
                      "CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, PRECIO_UNITARIO, "
                      "PRECIO_TOTAL_NETO, PROVEEDOR_ID, FECHA_SOLICITADA, TIPO_AUT, NIVEL_AUT1) "
                      "VALUES (GEN_ID(ID_DOCTOS, 1), :ID, 951, 'H-01', 'Hojas para imprimir', 2, "
                      "100, 200, :PROVEEDOR, CURRENT_DATE, 'A', 'N')"))
            .bind("ID", docto)
            .bind("PROVEEDOR", proveedorId > 0 ? Value(proveedorId) : Value())
            .execute();
        // Without this commit the rows would stay in this transaction only and abrir(id) would
        // find nothing.
        tr.commit();
        return docto;
    }

    // Owns the window under test; reset in TearDown and replaced by each abrir.
    std::unique_ptr<TfmCotizaciones> ventana;
    // Ids received through AlCerrar, in the order the window closed.
    QList<int> refrescos;
};

TEST_F(TfmCotizacionesTest, VentanaConSusPestanasYLosControlesDeFuncionesPendientesInhabilitados)
{
    // A new request: id 0.
    TfmCotizaciones &w = abrir(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Solicitud de Cotización"));
    QStringList tabs;
    // Hidden tabs are skipped, so the list holds only what the user can reach; indexes 2 and 3 are
    // hidden without keys 235 and 341.
    for (int i = 0; i < w.pcPrincipal()->count(); ++i)
        if (w.pcPrincipal()->isTabVisible(i))
            tabs << w.pcPrincipal()->tabText(i);
    // Without keys 235 and 341 the three-supplier and budget tabs stay hidden.
    EXPECT_EQ(tabs, (QStringList{"General", "Documentos relacionados", "Notificaciones",
                                 "Datos particulares", "Documentos ligados"}));
    // The article context menu of the line grid holds exactly these two entries, in this order.
    QStringList menu;
    for (QAction *a : w.pmArticulos()->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Modificar artículo", "Nuevo artículo"}));
    // Controls of functions the program does not have yet stay disabled.
    for (QWidget *control : w.controlesPendientes())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The budget account lookup starts disabled; LaRejillaDePresupuesto... shows it is enabled
    // only while the request is being modified with key 342.
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("dblcCuentaCo"))->isEnabled());
    // The purchase-order controls work.
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("dbFechaOC"))->isEnabled());
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("btnGenOCmTotal"))->isEnabled());

    // Granting the keys and enabling budgets only shows once FormShow runs again; the tabs at
    // indexes 2 and 3 then become visible.
    permisos({"235", "341"});
    modulo.HabPresupuestos = true;
    w.FormShow();
    EXPECT_TRUE(w.pcPrincipal()->isTabVisible(2));
    EXPECT_TRUE(w.pcPrincipal()->isTabVisible(3));
    // Closes the window so TearDown finds no open dialog.
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, UnaNuevaSeGuardaYQuedaDeSoloLecturaHastaModificar)
{
    TfmCotizaciones &w = abrir(0);
    // A new request has no folio yet, so the folio box is hidden until the first save.
    EXPECT_FALSE(w.dbFolio()->isVisible());
    EXPECT_FALSE(w.dblcdFolio()->isVisible()); // department series
    // The requester defaults to the fixture's current user.
    EXPECT_EQ(w.dblcRequisitante()->currentText(), QStringLiteral("Mario Solicitante"));
    EXPECT_TRUE(w.boton("tbGuardar")->isEnabled());
    EXPECT_TRUE(w.boton("ToolButton1")->isEnabled());
    EXPECT_TRUE(w.boton("tbCerrar")->isEnabled());
    // "Modificar" has nothing to act on until the request exists.
    EXPECT_FALSE(w.boton("tbActualizar")->isEnabled());
    EXPECT_TRUE(w.dbClaveProv()->isEnabled());
    EXPECT_TRUE(w.documento().lineas().editable());

    // ToolButton1 saves; with no lines the save is refused with this message and the request stays
    // new.
    w.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Para continuar necesita ingresar los artículos que "
                             "tendrá la solicitud de cotización."));
    // One line: 3 units at 10, so the amount checked below is 3 × 10 = 30.00.
    ASSERT_TRUE(
        lineaNueva(w.documento(), QStringLiteral("Hojas recicladas"), 0, Decimal(3), Decimal(10)));
    w.ToolButton1Click();
    // After the save the document is Existente, the folio shows the first number of the series,
    // and the status reads "Normal".
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente)
        << dialogos->lastText().toStdString();
    EXPECT_TRUE(w.dbFolio()->isVisible());
    EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("COT000001"));
    EXPECT_EQ(w.lblEstado()->text(), QStringLiteral("Normal"));
    EXPECT_TRUE(w.boton("tbActualizar")->isEnabled());
    // A saved request is read-only: supplier, requester and lines can no longer be edited until
    // "Modificar".
    EXPECT_FALSE(w.dbClaveProv()->isEnabled());
    EXPECT_FALSE(w.dblcRequisitante()->isEnabled());
    EXPECT_FALSE(w.documento().lineas().editable());
    EXPECT_EQ(w.documento().lineas().index(0, DetalleCotizacion::colImporte).data().toString(),
              QStringLiteral("30.00"));

    // "Modificar" needs key 126 for a request without orders.
    w.tbActualizarClick();
    // Without key 126 "Modificar" only shows this message and the lines stay read-only.
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar esta solicitud de "
                             "cotización\rsin tener relacionada orden(es) de compra "
                             "Corvanta. "));
    EXPECT_FALSE(w.documento().lineas().editable());
    // With 126 granted, "Modificar" makes the lines and supplier editable and disables itself.
    permiso("126");
    w.tbActualizarClick();
    EXPECT_TRUE(w.documento().lineas().editable());
    EXPECT_TRUE(w.dbClaveProv()->isEnabled());
    EXPECT_FALSE(w.boton("tbActualizar")->isEnabled());

    const int id = w.documento().DoctoRqId;
    // "Guardar" saves and closes the window, and AlCerrar receives the request's id once.
    w.tbGuardarClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refrescos, QList<int>{id});
    // Exactly the one line entered was stored.
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt(),
              1);
}

// The series the window shows was renamed in the preferences meanwhile: "Guardar" asks
// whether to save under its current name; a no saves nothing, a yes saves with a folio of it.
TEST_F(TfmCotizacionesTest, GuardarOfreceLaSerieActualDeUnaSerieRenombrada)
{
    // With department series off the folio comes from the fixture's QZRQ_FOLIOS series SC, whose
    // next number is 5.
    preferencia("ActivSerieDepto", "N");
    TfmCotizaciones &w = abrir(0);
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas")));
    // The series is renamed after the window has read it, as the preferences screen would do while
    // the request is being entered.
    exec("UPDATE QZRQ_FOLIOS SET SERIE = 'SN' WHERE SERIE = 'SC' AND TIPO_DOCTO = 'C'");
    const QString pregunta =
        QStringLiteral("La serie SC cambió a SN en las preferencias del módulo mientras se "
                       "capturaba el documento.\r¿Desea guardarlo con la serie SN?");

    // A "no" to the question leaves the request unsaved: the question was the only dialog, and the
    // mode is still Nuevo.
    dialogos->answerNo();
    w.ToolButton1Click();
    EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Nuevo);

    dialogos->clear();
    // A "yes" saves with the renamed series: folio number 5 is taken and the series' consecutive
    // moves from 5 to 6.
    dialogos->answerYes();
    w.ToolButton1Click();
    EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente);
    EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("SN0000005"));
    EXPECT_EQ(
        leer("SELECT CONSECUTIVO FROM QZRQ_FOLIOS WHERE SERIE = 'SN' AND TIPO_DOCTO = 'C'").asInt(),
        6);
}

// What the window's editors let a user type: each number cell keeps what is typed, up to one
// character past the longest text its column takes; a figure its column does not take is
// refused with a message and the line keeps what it held, one within it reaches the
// line; the description box cuts
// at its column's characters (an emoji at the limit whole), and the order date outside the
// years documents live in is refused before anything is saved or prepared.
TEST_F(TfmCotizacionesTest, LoQueAdmitenLosEditoresDeLaVentana)
{
    // Every case below edits row 0 of one request, in order, so a refused case is checked against
    // the value the last accepted case left.
    TfmCotizaciones &w = abrir(0);
    DetalleCotizacion &lineas = w.documento().lineas();
    // Starting values: quantity 1, price 10, discount 0 — the "keeps" values of the first refused
    // cases.
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas"), 0, Decimal(1), Decimal(10)));
    // One typing case: que labels it, columna is the grid column, tecleado the keys typed,
    // enElEditor what the editor must then show, and enLaLinea the line's value after the editor
    // commits and closes. Example: 30 sevens typed as price are cut to
    // largoNumero(kNumImporteUnitario) + 1 characters, then refused, and the price stays 10; later
    // "-1a5" is refused and the price stays at the 777777777777 the 12-digit case stored.
    const struct
    {
        const char *que;
        int columna;
        QString tecleado;
        QString enElEditor;
        Decimal enLaLinea; // after Enter
    } casos[] = {
        {"20-digit quantity", DetalleCotizacion::colCantidad, QString(20, u'9'), QString(20, u'9'),
         Decimal(1)}, // more than the column holds: refused, the line keeps 1
        {"13-digit quantity", DetalleCotizacion::colCantidad, QString(13, u'9'), QString(13, u'9'),
         Decimal(1)}, // its amount does not fit: refused, the line keeps 1
        {"quantity with 7 decimals", DetalleCotizacion::colCantidad, "12.3456789", "12.3456789",
         Decimal(1)},
        {"quantity with 5 decimals", DetalleCotizacion::colCantidad, "12.34567", "12.34567",
         Decimal::parse("12.34567")},
        {"30-digit price", DetalleCotizacion::colPrecio, QString(30, u'7'),
         QString(largoNumero(kNumImporteUnitario) + 1, u'7'), Decimal(10)},
        {"12-digit price", DetalleCotizacion::colPrecio, QString(12, u'7'), QString(12, u'7'),
         Decimal::parse("777777777777")},
        {"a sign and letters", DetalleCotizacion::colPrecio, "-1a5", "-1a5",
         Decimal::parse("777777777777")},
        {"discount of 4 digits", DetalleCotizacion::colDescuento, "1000", "1000", Decimal(0)},
        {"discount of 100", DetalleCotizacion::colDescuento, "100", "100", Decimal(100)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        dialogos->clear();
        // Making the cell current and calling edit() opens the delegate's line editor inside the
        // viewport, where findChild finds it.
        const QModelIndex celda = lineas.index(0, caso.columna);
        w.dbgArticulos()->setCurrentIndex(celda);
        w.dbgArticulos()->edit(celda);
        auto *editor = w.dbgArticulos()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typed keys replace what the editor opened with.
        editor->selectAll();
        QTest::keyClicks(editor, caso.tecleado);
        EXPECT_EQ(editor->text(), caso.enElEditor);
        // What Enter does in the grid: the editor hands its text over and closes.
        QAbstractItemDelegate *delegado = w.dbgArticulos()->itemDelegate();
        // Emitting commitData and then closeEditor stands for Enter: the model receives the text
        // first, then the editor closes.
        Q_EMIT delegado->commitData(editor);
        Q_EMIT delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The stored value is read by the column's field name, so the check is against the line's
        // data, not the cell's display text.
        EXPECT_EQ(lineas.valor(0, lineas.columnas().at(caso.columna).campo).asDecimal(),
                  caso.enLaLinea)
            << dialogos->texts().join(u'|').toStdString();
        // Only the 13-digit quantity has its message checked: 13 nines times the price of 10 give
        // an amount its column cannot hold, even though the quantity itself fits.
        if (QString::fromLatin1(caso.que) == QLatin1String("13-digit quantity"))
            EXPECT_EQ(dialogos->texts(), QStringList{DetalleCotizacion::kImporteExcedido});
        // A refused text opens again in its cell, as typed; the user abandons it (Escape) before
        // going on, since no command of the window goes on over a cell that refuses.
        QApplication::processEvents();
        // A refused text reopens in the same cell; pressing Escape there abandons it so the next
        // case starts on a closed cell.
        if (auto *otra = qobject_cast<QLineEdit *>(w.dbgArticulos()->indexWidget(celda)))
            QTest::keyClick(otra, Qt::Key_Escape);
        // The closed editor goes away before the next cell opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Placed at position 200, this emoji straddles the description limit, to check it is kept
    // whole rather than split.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    w.dbDescripcion()->clear();
    // Typing 205 characters leaves 200, the description column's length.
    QTest::keyClicks(w.dbDescripcion(), QString(205, u'a'));
    EXPECT_EQ(w.dbDescripcion()->toPlainText(), QString(200, u'a'));
    // Text set by code is cut the same way: 199 x's plus the emoji stay, and the trailing "zz" is
    // dropped, in the box and in the DESCRIPCION field alike.
    w.dbDescripcion()->setPlainText(QString(199, u'x') + emoji + QStringLiteral("zz"));
    EXPECT_EQ(w.dbDescripcion()->toPlainText(), QString(199, u'x') + emoji);
    EXPECT_EQ(w.documento().campo(QStringLiteral("DESCRIPCION")).asString(),
              QString(199, u'x') + emoji);

    // One date past 2099 and one before 1900; each must be refused by the order-generation
    // command.
    for (const QDate &fecha : {QDate(9999, 12, 31), QDate(1752, 9, 14)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        dialogos->clear();
        w.dbFechaOC()->setDate(fecha);
        // The date check comes before saving or preparing orders, so the message is the only
        // dialog and the request stays Nuevo.
        w.btnGenOCmTotalClick();
        EXPECT_EQ(dialogos->texts(),
                  QStringList{QStringLiteral("La fecha del documento no es válida; indique una "
                                             "fecha del 01/01/1900 al 31/12/2099.")});
        // Nothing was saved on the way.
        EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Nuevo);
    }
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, CerradasYCanceladasSeMuestranDeSoloLectura)
{
    // One status case: estatus is the stored ESTATUS, etiqueta the label the window must show, and
    // editableAlModificar whether "Guardar", "Modificar" and "Cerrar" are enabled and "Modificar"
    // makes the lines editable.
    struct Caso
    {
        const char *estatus;
        const char *etiqueta;
        bool editableAlModificar;
    };
    // Key 126 allows "Modificar", so only the status decides it here.
    permisos({"126"});
    for (const Caso &c :
         {Caso{"N", "Normal", true}, Caso{"A", "Cerrada", false}, Caso{"C", "Cancelada", false}}) {
        SCOPED_TRACE(c.estatus);
        // The folio ends in the status letter, so each case stores its own request.
        const int id = cotizacionGuardada(QStringLiteral("EST00000") + QLatin1String(c.estatus),
                                          QString::fromLatin1(c.estatus), kPapeleria);
        TfmCotizaciones &w = abrir(id);
        EXPECT_EQ(w.lblEstado()->text(), QString::fromUtf8(c.etiqueta));
        // Every stored request opens read-only, whatever its status.
        EXPECT_FALSE(w.documento().lineas().editable());
        EXPECT_EQ(w.boton("tbGuardar")->isEnabled(), c.editableAlModificar);
        EXPECT_EQ(w.boton("tbActualizar")->isEnabled(), c.editableAlModificar);
        EXPECT_EQ(w.boton("tbCerrar")->isEnabled(), c.editableAlModificar);
        // "Cancelar" and "Imprimir" stay enabled for Normal, Cerrada and Cancelada alike.
        EXPECT_TRUE(w.boton("tbCancelar")->isEnabled());
        EXPECT_TRUE(w.boton("tbImprimir")->isEnabled());
        EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("EST00000") + QLatin1String(c.estatus));
        EXPECT_EQ(w.dbNombreProv()->text(), QStringLiteral("Papelería Cot"));
        // The line of an open order is drawn in bold.
        EXPECT_TRUE(w.fuenteRenglon(0).bold());
        // Only the Normal request goes on to be modified.
        if (c.editableAlModificar) {
            w.tbActualizarClick();
            EXPECT_TRUE(w.documento().lineas().editable());
        }
        w.tbSalirClick();
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(TfmCotizacionesTest, CtrlTMuestraLosTotalesConLasLineasSinGuardar)
{
    TfmCotizaciones &w = abrir(0);
    // dbClaveProvExit sets the header supplier as if its key were typed and the box left; the
    // taxes shown depend on it.
    ASSERT_TRUE(w.documento().dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
    // 2 units at 100 give the 200.00 subtotal; the expected taxes of 32.00 are 16% of it, giving
    // 232.00.
    ASSERT_TRUE(
        lineaNueva(w.documento(), QStringLiteral("Hojas carta"), kHojas, Decimal(2), Decimal(100)));
    QStringList filas;
    // Queued before Ctrl+T: it copies the totals list as "label=value" pairs and accepts the
    // window so the shortcut's modal loop returns.
    alAbrir([&] {
        QTableWidget *lista = w.fmTotales()->lista();
        for (int i = 0; i < lista->rowCount(); ++i)
            filas << lista->item(i, 0)->text() + u'=' + lista->item(i, 1)->text();
        w.fmTotales()->accept();
    });
    // Pressed while the line is still unsaved, so the totals come from the lines in memory.
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(filas, (QStringList{"Subtotal=200.00", "+ Impuestos=32.00", "Total=232.00"}));
    // No dialog appeared, so the totals did not require a save first.
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, BusquedasConF4PonenLaEleccionYCorrenLaReglaDeSalida)
{
    // A principal key role and the key H-01 for article 951, so the key search below finds exactly
    // that article.
    exec(
        "INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL) VALUES (991, 'Principal', 'S')");
    exec(
        "INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID) "
        "VALUES (991, 'H-01', 951, 991)");
    TfmCotizaciones &w = abrir(0);
    // Header supplier by name: the search gets "Origen" 2 and the typed text.
    QString origen;
    // The typed text goes to the supplier-name search; the callback runs the search, selects the
    // first result and returns it.
    w.dbNombreProv()->setText(QStringLiteral("Servicios"));
    alAbrir([&] {
        TfmBuscProvNom &fm = fmBuscProvNom();
        origen = fm.Origen;
        fm.btnBuscarClick();
        fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(0, 0));
        fm.DevolverSeleccion();
    });
    QTest::keyClick(w.dbNombreProv(), Qt::Key_F4);
    // Searches opened from this window carry Origen "2".
    EXPECT_EQ(origen, QStringLiteral("2"));
    EXPECT_EQ(w.dbNombreProv()->text(), QStringLiteral("Servicios Cot"));
    // Returning the choice runs the box's exit rule: the header supplier becomes kServicios and
    // its key box shows S-01.
    EXPECT_EQ(w.documento().proveedorCabecera(), kServicios);
    EXPECT_EQ(w.dbClaveProv()->text(), QStringLiteral("S-01"));

    // Header supplier by key, cancelled: nothing changes.
    alAbrir([&] { fmBuscProvClave().reject(); });
    // The key search is cancelled by the queued reject, so the supplier chosen before stays.
    w.dbClaveProvCustomDlg();
    EXPECT_EQ(w.documento().proveedorCabecera(), kServicios);

    // A line's article by key from the cell editor.
    DetalleCotizacion &lineas = w.documento().lineas();
    // insertar returns the new row's index, negative when no row was added.
    const int fila = lineas.insertar();
    ASSERT_GE(fila, 0);
    // The current cell is the key column, so F4 in the grid opens the article search by key.
    w.dbgArticulos()->setCurrentIndex(lineas.index(fila, DetalleCotizacion::colClave));
    alAbrir([&] {
        TfmBuscArtClave &fm = fmBuscArtClave();
        origen = fm.Origen;
        fm.eClave->setText(QStringLiteral("H-01"));
        fm.btnBuscarClick();
        fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(0, 0));
        fm.DevolverSeleccion();
    });
    // The callback types H-01, searches and returns the first result into this line.
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F4);
    EXPECT_EQ(origen, QStringLiteral("2"));
    // Choosing the article fills the line: article kHojas, quantity 1 by default.
    EXPECT_EQ(lineas.ArticuloDeFila(fila), kHojas) << dialogos->lastText().toStdString();
    EXPECT_EQ(lineas.valor(fila, QStringLiteral("CANTIDAD")).asDecimal(), Decimal(1));
    // The line gets a DOCTO_RQ_DET_ID above zero, so choosing an article also posted it.
    EXPECT_GT(lineas.valor(fila, QStringLiteral("DOCTO_RQ_DET_ID")).asInt(), 0); // posted
    w.tbSalirClick();
}

// F4 in the open editor of a search cell searches with what the editor holds.
TEST_F(TfmCotizacionesTest, F4EnElEditorDeLaCeldaBuscaConLoTecleado)
{
    TfmCotizaciones &w = abrir(0);
    DetalleCotizacion &lineas = w.documento().lineas();
    const int fila = lineas.insertar();
    ASSERT_GE(fila, 0);
    const QModelIndex celda = lineas.index(fila, DetalleCotizacion::colClave);
    w.dbgArticulos()->setCurrentIndex(celda);
    w.dbgArticulos()->edit(celda);
    auto *editor = w.dbgArticulos()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The typed text is not committed to the line; F4 must take it from the open editor.
    QTest::keyClicks(editor, QStringLiteral("H-0"));
    QString buscado;
    QString origen;
    alAbrir([&] {
        TfmBuscArtClave &fm = fmBuscArtClave();
        buscado = fm.eClave->text();
        origen = fm.Origen;
        fm.reject();
    });
    // The callback records the search box text and Origen and cancels, so the line is left as it
    // was.
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(buscado, QStringLiteral("H-0"));
    EXPECT_EQ(origen, QStringLiteral("2"));
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, TeclasDobleClicYMenuDeLaRejilla)
{
    preferencia("A4", "S");
    // A stored Normal request whose only line is article 951 (kHojas), supplier kPapeleria,
    // unauthorised.
    const int id = cotizacionGuardada(QStringLiteral("TEC000001"), QStringLiteral("N"), kPapeleria);
    TfmCotizaciones &w = abrir(id);
    w.dbgArticulos()->setCurrentIndex(w.documento().lineas().index(0, DetalleCotizacion::colClave));

    // F2 on a line only reports that the last purchase cost can no longer be recorded.
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F2);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Ya no es posible registrar costo última compra en tabla Artículos."));

    // F9 opens the stock window for the current line's article; the callback records its
    // ArticuloId and accepts it.
    int existencia = 0;
    alAbrir([&] {
        existencia = fmExistenciaArts().ArticuloId;
        fmExistenciaArts().btnAceptarClick();
    });
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F9);
    EXPECT_EQ(existencia, kHojas);

    // Stays empty unless F6 calls the hook.
    std::optional<busquedas::ParametrosPresuUnids> presupuesto;
    // Replacing the hook keeps F6 from opening the budget summary; it captures the line's article,
    // the request's department kCompras and the current year.
    w.abrirResumenPresuUnids = [&](const busquedas::ParametrosPresuUnids &p) { presupuesto = p; };
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F6);
    ASSERT_TRUE(presupuesto.has_value());
    EXPECT_EQ(presupuesto->ArticuloId, kHojas);
    EXPECT_EQ(presupuesto->DepartamentoId, kCompras);
    EXPECT_EQ(presupuesto->Ano, QDate::currentDate().year());

    // A double click on the unauthorised line only shows this message.
    w.dbgArticulosDblClick();
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("El renglón no ha sido autorizado."));

    dialogos->clear();
    // Without keys 521 and 522 both menu entries refuse with their own message.
    w.Modificarartculo1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar un artículo."));
    w.Nuevoartculo1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para crear un nuevo artículo."));
    // With both keys: "Modificar artículo" opens the current line's article and "Nuevo artículo"
    // opens with ArticuloId 0.
    permisos({"521", "522"});
    EXPECT_EQ(articuloAbierto([&] { w.Modificarartculo1Click(); }), kHojas);
    EXPECT_EQ(articuloAbierto([&] { w.Nuevoartculo1Click(); }), 0);
    w.tbSalirClick();
}

// Key 405 decides whether the date can be changed, on entering the picker and on the change
// itself.
TEST_F(TfmCotizacionesTest, LaFechaSoloCambiaConLaLlave405)
{
    // Yesterday, so the change differs from the default date of a new request.
    const QDate ayer = QDate::currentDate().addDays(-1);
    for (const bool conLlave : {false, true}) {
        SCOPED_TRACE(conLlave);
        // Rights are cleared on every pass, so the first pass runs with no key at all.
        exec("DELETE FROM QZRQ_DERECHOS_USUARIOS");
        if (conLlave)
            permiso("405");
        dialogos->clear();
        TfmCotizaciones &w = abrir(0);
        const QDate antes = w.documento().campo(QStringLiteral("FECHA")).asDate();
        // A focus-in event stands for entering the picker; without 405 it shows the message once
        // and makes the picker read-only.
        QFocusEvent entrar(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w.dbFecha(), &entrar);
        if (conLlave) {
            EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
            EXPECT_FALSE(w.dbFecha()->isReadOnly());
        } else {
            EXPECT_EQ(dialogos->texts(),
                      QStringList{QStringLiteral("Necesita tener permisos para modificar la fecha.")});
            EXPECT_TRUE(w.dbFecha()->isReadOnly());
            // Entering again says nothing more.
            QApplication::sendEvent(w.dbFecha(), &entrar);
            EXPECT_EQ(dialogos->shown().size(), 1);
        }
        // A change that reaches the picker anyway is taken only with the key.
        w.dbFecha()->setDate(ayer);
        // Without the key the document keeps the old date and the picker is set back to it; with
        // the key both take yesterday.
        EXPECT_EQ(w.documento().campo(QStringLiteral("FECHA")).asDate(), conLlave ? ayer : antes);
        EXPECT_EQ(w.dbFecha()->date(), conLlave ? ayer : antes);
        ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Sobres"), 0, Decimal(1), Decimal(5)));
        // The save stores whatever the document holds, so FECHA in the table follows the same
        // rule.
        w.ToolButton1Click();
        ASSERT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente)
            << dialogos->lastText().toStdString();
        EXPECT_EQ(leer("SELECT FECHA FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID",
                       w.documento().DoctoRqId)
                      .asDate(),
                  conLlave ? ayer : antes);
        w.tbSalirClick();
    }
}

// The budget grid changes only while the request is being modified, whatever key 342 allows.
TEST_F(TfmCotizacionesTest, LaRejillaDePresupuestoSigueElEstadoDeLaVentana)
{
    // Budgets on, with 341 for the tab, 342 for changing the budget grid and 126 for "Modificar".
    modulo.HabPresupuestos = true;
    permisos({"341", "342", "126"});
    const int id = cotizacionGuardada(QStringLiteral("PRE000001"), QStringLiteral("N"), kPapeleria);
    // Authorising the stored line makes it the one row of the budget grid.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    TfmCotizaciones &w = abrir(id);
    cotizaciones::ControlPresupuestal &p = w.documento().presupuesto();
    ASSERT_EQ(p.filas(), 1);
    EXPECT_FALSE(p.puedeModificar());
    EXPECT_FALSE(w.dblcCuentaCo()->isEnabled());
    // While the request is read-only the grid cannot change: QuitarCuenta on row 0 is refused.
    EXPECT_FALSE(p.QuitarCuenta(0));
    // "Modificar" is what turns the grid and its account lookup on.
    w.tbActualizarClick();
    ASSERT_TRUE(w.documento().lineas().editable()) << dialogos->lastText().toStdString();
    EXPECT_TRUE(p.puedeModificar());
    EXPECT_TRUE(w.dblcCuentaCo()->isEnabled());
    w.tbSalirClick();

    // Without 342 it never changes.
    exec("DELETE FROM QZRQ_DERECHOS_USUARIOS WHERE CLAVE_OBJETO = '342'");
    // Reopened without 342: "Modificar" still makes the lines editable, but the budget grid and
    // lookup stay disabled.
    TfmCotizaciones &otra = abrir(id);
    otra.tbActualizarClick();
    ASSERT_TRUE(otra.documento().lineas().editable());
    EXPECT_FALSE(otra.documento().presupuesto().puedeModificar());
    EXPECT_FALSE(otra.dblcCuentaCo()->isEnabled());
    otra.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, NivelesDeLaRequisicionYDeLaSolicitudConQuienYCuando)
{
    const int id = cotizacionGuardada(QStringLiteral("NIV000001"), QStringLiteral("N"), kPapeleria);
    // Requisition level 1 authorised by AUTORIZADOR, level 2 not, and the request's own level
    // authorised by COMPRADOR, each with its timestamp.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET NIVEL_AUT1 = 'S', DESCRIP_SOLICITADO = "
                        "'AUTORIZADOR', FECHA_AUT1 = '2025-03-04 10:20:30', NIVEL_AUT2 = 'N', "
                        "NIVEL_AUT_COT = 'S', DESCRIP_AUTORIZADO_COT = 'COMPRADOR', "
                        "FECHA_AUT_COT = '2025-03-05 08:00:00' WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    // Helpers find a line edit or check box by object name; a missing name would give a null
    // pointer, not a failure.
    const auto texto = [](TfmCotizaciones &w, const char *nombre) {
        return w.findChild<QLineEdit *>(QString::fromLatin1(nombre))->text();
    };
    const auto caja = [](TfmCotizaciones &w, const char *nombre) {
        return w.findChild<QCheckBox *>(QString::fromLatin1(nombre));
    };
    TfmCotizaciones &w = abrir(id);
    EXPECT_TRUE(caja(w, "cbAutorizacion1")->isChecked());
    EXPECT_FALSE(caja(w, "cbAutorizacion2")->isChecked());
    EXPECT_EQ(texto(w, "cbAutorizacion1Usuario"), QStringLiteral("AUTORIZADOR"));
    // Timestamps are shown as dd/MM/yyyy hh:mm:ss.
    EXPECT_EQ(texto(w, "cbAutorizacion1Fecha"), QStringLiteral("04/03/2025 10:20:30"));
    // A level not authorised shows no user.
    EXPECT_EQ(texto(w, "cbAutorizacion2Usuario"), QString());
    EXPECT_TRUE(caja(w, "cbAutorizacionCot")->isChecked());
    EXPECT_EQ(texto(w, "cbAutorizacionCotUsuario"), QStringLiteral("COMPRADOR"));
    EXPECT_EQ(texto(w, "cbAutorizacionCotFecha"), QStringLiteral("05/03/2025 08:00:00"));
    // The requisition's levels are shown, never changed: a click does nothing.
    QTest::mouseClick(caja(w, "cbAutorizacion2"), Qt::LeftButton);
    // The click leaves the box unchecked and visible: the requisition's levels are display only.
    EXPECT_FALSE(caja(w, "cbAutorizacion2")->isChecked());
    EXPECT_TRUE(caja(w, "cbAutorizacion2")->isVisible());
    w.tbSalirClick();

    // A2 "N": the requisition's level 2 goes with its user and date.
    preferencia("A2", "N");
    // Reopened after preference A2 "N": level 1 still shows; the level 2 box and its user and date
    // are hidden.
    TfmCotizaciones &sinNivel2 = abrir(id);
    EXPECT_TRUE(caja(sinNivel2, "cbAutorizacion1")->isVisible());
    for (const char *nombre : {"cbAutorizacion2", "cbAutorizacion2Usuario", "cbAutorizacion2Fecha"})
        EXPECT_FALSE(sinNivel2.findChild<QWidget *>(QString::fromLatin1(nombre))->isVisible())
            << nombre;
    sinNivel2.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, ConProveedorPorLineaSeOcultanProveedorYCondicionConSusEtiquetas)
{
    // Finds a label by exact text; no match fails the test and counts as not visible.
    const auto etiquetaVisible = [](TfmCotizaciones &w, const char *texto) {
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(texto))
                return l->isVisible();
        ADD_FAILURE() << texto;
        return false;
    };
    for (const bool porLinea : {false, true}) {
        SCOPED_TRACE(porLinea);
        // PROV_DETALLE "S" moves the supplier to the lines: the header supplier, the payment
        // condition and their labels hide, and the line grid shows its supplier column.
        preferencia("PROV_DETALLE", porLinea ? "S" : "N");
        TfmCotizaciones &w = abrir(0);
        EXPECT_EQ(etiquetaVisible(w, "Proveedor:"), !porLinea);
        EXPECT_EQ(etiquetaVisible(w, "Condición de pago:"), !porLinea);
        EXPECT_EQ(w.dbClaveProv()->isVisible(), !porLinea);
        EXPECT_EQ(w.dbNombreProv()->isVisible(), !porLinea);
        EXPECT_EQ(w.dbgArticulos()->isColumnHidden(DetalleCotizacion::colProveedor), !porLinea);
        w.tbSalirClick();
    }
}

TEST_F(TfmCotizacionesTest, CotizarEnFormaParcialEmpiezaSinMarcarCadaVez)
{
    TfmCotizaciones &w = abrir(0);
    ASSERT_TRUE(w.cbCotizarParcial()->isEnabled());
    // Checked on one request and the window closed.
    w.cbCotizarParcial()->setChecked(true);
    w.tbSalirClick();
    // The same window is shown again for a new request, not rebuilt through abrir, so the check
    // must be cleared by FormShow itself.
    w.documento().DoctoRqId = 0;
    w.FormShow();
    EXPECT_FALSE(w.cbCotizarParcial()->isChecked());
    w.tbSalirClick();
}

// The header's delivery date is entered and stored; a new request starts with its own date.
TEST_F(TfmCotizacionesTest, LaFechaDeEntregaDeLaCabeceraSeCaptura)
{
    TfmCotizaciones &w = abrir(0);
    // A new request starts with its delivery date equal to its own date.
    EXPECT_EQ(w.dbFechaEntrega()->date(), w.documento().campo(QStringLiteral("FECHA")).asDate());
    const QDate entrega = QDate::currentDate().addDays(12);
    // Twelve days ahead, within the allowed years, so the save must store it as entered.
    w.dbFechaEntrega()->setDate(entrega);
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Cajas"), 0, Decimal(1), Decimal(5)));
    w.ToolButton1Click();
    const int id = w.documento().DoctoRqId;
    EXPECT_EQ(leer("SELECT FECHA_ENTREGA FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asDate(),
              entrega)
        << dialogos->lastText().toStdString();
    // Read-only until "Modificar".
    EXPECT_TRUE(w.dbFechaEntrega()->isReadOnly());
    // Once saved, the delivery date picker is read-only until "Modificar".
    w.tbSalirClick();

    // A request stored without one shows it blank.
    const int sinFecha = cotizacionGuardada(QStringLiteral("ENT000001"), QStringLiteral("N"));
    // The stored request has a null FECHA_ENTREGA, and the picker shows it blank.
    TfmCotizaciones &otra = abrir(sinFecha);
    EXPECT_EQ(otra.dbFechaEntrega()->text().trimmed(), QString());
    otra.tbSalirClick();
}

// The delivery date the purchase orders copy stays within the years documents live in,
// however it comes: the picker stops at 31/12/2099, a later date given by code is refused with
// its Spanish message, and a request stored with one cannot be saved until it is mended.
TEST_F(TfmCotizacionesTest, LaFechaDeEntregaNoPasaDel2099)
{
    // The same message is expected from the document's setter and from the save of a stored
    // out-of-range date.
    const QString mensaje = QStringLiteral(
        "La fecha de entrega no es válida; indique una fecha del 01/01/1900 al 31/12/2099.");
    TfmCotizaciones &w = abrir(0);
    // The picker itself cannot go past 31/12/2099.
    EXPECT_EQ(w.dbFechaEntrega()->maximumDate(), QDate(2099, 12, 31));
    const QDate antes = w.documento().campo(QStringLiteral("FECHA_ENTREGA")).asDate();
    // Just past each end, the largest date a QDate commonly holds, and one year past it; each is
    // refused with the message and leaves FECHA_ENTREGA unchanged.
    for (const QDate &fecha :
         {QDate(2100, 1, 1), QDate(9999, 12, 31), QDate(20000, 1, 1), QDate(1899, 12, 31)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        // setFechaEntrega is the code path that bypasses the picker's maximum.
        const cotizaciones::ResultadoReglaCotizacion r = w.documento().setFechaEntrega(fecha);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensaje, mensaje);
        EXPECT_EQ(w.documento().campo(QStringLiteral("FECHA_ENTREGA")).asDate(), antes);
    }
    // Both ends are taken (the picker shows its first day, 01/01/1900, as no date).
    EXPECT_TRUE(w.documento().setFechaEntrega(QDate(1900, 1, 1)).ok);
    // 31/12/2099 is taken, as is 01/01/1900 above: the range is inclusive at both ends.
    EXPECT_TRUE(w.documento().setFechaEntrega(QDate(2099, 12, 31)).ok);
    w.tbSalirClick();

    // Key 126 so the stored request can be modified.
    permiso("126");
    const int id = cotizacionGuardada(QStringLiteral("ENT000002"), QStringLiteral("N"));
    // Written straight to the table, past the window's checks, to stand for a request stored with
    // a date out of range.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ SET FECHA_ENTREGA = '9999-12-31' "
                        "WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    TfmCotizaciones &guardada = abrir(id);
    // The request opens with the stored date, and the save must catch it.
    guardada.tbActualizarClick();
    ASSERT_TRUE(guardada.documento().lineas().editable()) << dialogos->lastText().toStdString();
    dialogos->clear();
    // The save is refused with the delivery-date message and the table still holds 9999-12-31.
    guardada.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(), mensaje);
    EXPECT_EQ(leer("SELECT FECHA_ENTREGA FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asDate(),
              QDate(9999, 12, 31));
    // Once the date is mended to three days ahead, the same save goes through and stores it.
    guardada.dbFechaEntrega()->setDate(QDate::currentDate().addDays(3));
    guardada.ToolButton1Click();
    EXPECT_EQ(leer("SELECT FECHA_ENTREGA FROM QZRQ_DOCTOS_RQ WHERE DOCTO_RQ_ID = :ID", id).asDate(),
              QDate::currentDate().addDays(3))
        << dialogos->lastText().toStdString();
    guardada.tbSalirClick();
}

// The custom-field values are written in the request's own transaction: a value the server
// refuses keeps the whole request unsaved (no row, no folio taken), and the save that follows
// stores the request and its values together. Leaving then drops both.
TEST_F(TfmCotizacionesTest, LosDatosParticularesSeGuardanConLaSolicitudONadaSeGuarda)
{
    // One optional custom field, so the dynamic frame's value table has exactly one row.
    exec("INSERT INTO QZRQ_LIBRES_COT (LIBRE_COT_ID, NOMBRE, REQUERIDO) "
         "VALUES (1, 'Contrato', 'N')");
    // The trigger fires on UPDATE of QZRQ_DP_COT: the value row is written and then updated during
    // the save, and the value "RECHAZADO" raises the exception there.
    exec("CREATE EXCEPTION EX_PRUEBA_DP 'valor rechazado'");
    exec("CREATE TRIGGER PRUEBA_DP FOR QZRQ_DP_COT BEFORE UPDATE AS BEGIN "
         "IF (NEW.VALOR = 'RECHAZADO') THEN EXCEPTION EX_PRUEBA_DP; END");
    const auto guardadas = [this] {
        return leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ WHERE TIPO_DOCTO = 'C'").asInt();
    };
    // Counts only values actually filled in.
    const auto valores = [this] {
        return leer("SELECT COUNT(*) FROM QZRQ_DP_COT WHERE VALOR IS NOT NULL").asInt();
    };

    TfmCotizaciones &w = abrir(0);
    // The custom-field frame sits in the scroll box; dsDP holds its values.
    auto *frame = qobject_cast<TfrDinamico *>(w.ScrollBox1()->widget());
    ASSERT_NE(frame, nullptr);
    catalogos::TablaEditable &dp = frame->datos().dsDP();
    ASSERT_EQ(dp.filas(), 1);
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas"), 0, Decimal(3), Decimal(10)));

    // A refused value rolls the whole save back: the request stays Nuevo, the server's message is
    // shown, no header and no value is stored.
    ASSERT_TRUE(dp.ponerValor(0, QStringLiteral("VALOR"), QStringLiteral("RECHAZADO")));
    w.ToolButton1Click();
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Nuevo);
    EXPECT_TRUE(dialogos->lastText().contains(QStringLiteral("valor rechazado")))
        << dialogos->lastText().toStdString();
    EXPECT_EQ(guardadas(), 0);
    EXPECT_EQ(valores(), 0);
    // The department's quotation consecutive is still 1, so no folio number was used up by the
    // failed save.
    EXPECT_EQ(leer("SELECT CONSEC_COT FROM QZRQ_DEPARTAMENTOS WHERE DEPARTAMENTO_ID = 10").asInt(),
              1);

    // With an accepted value the same save stores the request, and its value row carries DOCTO_ID
    // equal to the request's id.
    ASSERT_TRUE(dp.ponerValor(0, QStringLiteral("VALOR"), QStringLiteral("C-17")));
    w.ToolButton1Click();
    ASSERT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente)
        << dialogos->lastText().toStdString();
    const int id = w.documento().DoctoRqId;
    EXPECT_EQ(guardadas(), 1);
    EXPECT_EQ(leer("SELECT VALOR FROM QZRQ_DP_COT WHERE DOCTO_ID = :ID", id).asString(),
              QStringLiteral("C-17"));
    w.tbSalirClick();

    // A new request left unsaved leaves no value behind either.
    TfmCotizaciones &otra = abrir(0);
    // A second new request gets a value and a line but is left without saving.
    auto *otroFrame = qobject_cast<TfrDinamico *>(otra.ScrollBox1()->widget());
    ASSERT_TRUE(otroFrame->datos().dsDP().ponerValor(0, QStringLiteral("VALOR"),
                                                     QStringLiteral("Sin guardar")));
    ASSERT_TRUE(lineaNueva(otra.documento(), QStringLiteral("Cajas"), 0, Decimal(1), Decimal(5)));
    // Leaving stores nothing: one request and one value remain, those saved above.
    otra.tbSalirClick();
    EXPECT_EQ(guardadas(), 1);
    EXPECT_EQ(valores(), 1);
}

// With CL2 the line's classification is chosen in its column and stored with the line.
TEST_F(TfmCotizacionesTest, LaClasificacionDeLaLineaSeEligeEnSuColumna)
{
    // CL2 "S" shows the line classification column.
    preferencia("CL2", "S");
    // One active and one inactive classification; the editor must list only the active one.
    exec("INSERT INTO QZRQ_CLASIF1_DET (CLASIF1_DET_ID, NOMBRE, ACTIVO) VALUES (981, 'Consumibles', 'S')");
    exec("INSERT INTO QZRQ_CLASIF1_DET (CLASIF1_DET_ID, NOMBRE, ACTIVO) VALUES (982, 'Inactiva', 'N')");
    TfmCotizaciones &w = abrir(0);
    DetalleCotizacion &lineas = w.documento().lineas();
    // The column is visible and, below, editable once there is a line.
    EXPECT_FALSE(w.dbgArticulos()->isColumnHidden(DetalleCotizacion::colClasificacion));
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Cartuchos"), 0, Decimal(1), Decimal(5)));
    const QModelIndex celda = lineas.index(0, DetalleCotizacion::colClasificacion);
    ASSERT_TRUE(lineas.flags(celda) & Qt::ItemIsEditable);
    // The cell's editor lists the active classifications.
    QStyleOptionViewItem opcion;
    // The editor is created straight from the delegate with a default option, not opened in the
    // grid; unique_ptr deletes it at the end of the test.
    std::unique_ptr<QWidget> editor(
        w.dbgArticulos()->itemDelegate()->createEditor(w.dbgArticulos(), opcion, celda));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(combo, nullptr);
    // The inactive 982 is left out, so the list holds only Consumibles.
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Consumibles"));
    // The cell takes the classification id and displays its name.
    ASSERT_TRUE(lineas.setData(celda, 981, Qt::EditRole));
    EXPECT_EQ(celda.data().toString(), QStringLiteral("Consumibles"));
    w.ToolButton1Click();
    EXPECT_EQ(leer("SELECT CLASIF1_DET_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID",
                   w.documento().DoctoRqId)
                  .asInt(),
              981)
        << dialogos->lastText().toStdString();
    w.tbSalirClick();
}

// The budget grid has the article menu; "Modificar artículo" takes the budget row's article
// there, and leaving the account lookup empty takes the line's account away.
TEST_F(TfmCotizacionesTest, MenuYCuentaDeLaRejillaDePresupuesto)
{
    // Budgets on; 341, 342 and 126 as in the budget grid test, and 522 so "Modificar artículo"
    // opens the article window.
    modulo.HabPresupuestos = true;
    permisos({"341", "342", "126", "522"});
    // A fund, a cost centre in it and account 7292 tied to that centre, so the lookup can resolve
    // the row's account, centre and fund names.
    exec("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (9000, 'Fondo', 'F')");
    exec("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (9001, 9000, 'Centro')");
    exec("INSERT INTO CUENTAS_CO (CUENTA_ID, CUENTA_PT, NOMBRE, TIPO) VALUES (7292, '5999-91', 'Materiales', 'D')");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES (9101, 7292, 9001)");
    const int id = cotizacionGuardada(QStringLiteral("MEN000001"), QStringLiteral("N"), kPapeleria);
    // A first line of another article, not authorised; the request's line is the budget row.
    exec(QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S', CUENTA_ID = 7292, "
                        "CENTRO_COSTO_ID = 9001 WHERE DOCTO_RQ_ID = %1")
             .arg(id));
    // A second line with id 1, article 952, unauthorised: it is not a budget row; the assertion
    // below confirms it is row 0 of the line grid.
    exec(QStringLiteral("INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, "
                        "DESCRIPCION_ARTICULO, CANTIDAD, NIVEL_AUT1) VALUES (1, %1, 952, 'Otra', 1, 'N')")
             .arg(id));
    TfmCotizaciones &w = abrir(id);
    EXPECT_EQ(w.dbgControlPresupuestal()->contextMenuPolicy(), Qt::CustomContextMenu);
    w.dbgArticulos()->setCurrentIndex(w.documento().lineas().index(0, 0));
    // The line grid's current row is the other article, so the menu below must take its article
    // from the budget grid, not from the lines.
    ASSERT_EQ(w.documento().lineas().ArticuloDeFila(0), kSinImpuestos);
    // Index 3 is the budget tab.
    w.pcPrincipal()->setCurrentIndex(3);
    w.dbgControlPresupuestal()->setCurrentIndex(w.documento().presupuesto().index(0, 0));
    // Opened from the budget tab, "Modificar artículo" opens the budget row's article kHojas.
    EXPECT_EQ(articuloAbierto([&] { w.Modificarartculo1Click(); }), kHojas);

    // The lookup stands on the row's account; emptied and left, the six values go.
    EXPECT_EQ(w.dblcCuentaCo()->currentIndex(), 0);
    // The budget grid only changes while modifying, so "Modificar" comes first.
    w.tbActualizarClick();
    w.dbgControlPresupuestal()->setCurrentIndex(w.documento().presupuesto().index(0, 0));
    // Clearing the text and emitting editingFinished stands for emptying the lookup and leaving
    // it.
    w.dblcCuentaCo()->lineEdit()->clear();
    // Leaving it empty nulls all six account, centre and fund values of the row.
    Q_EMIT w.dblcCuentaCo()->lineEdit()->editingFinished();
    cotizaciones::ControlPresupuestal &p = w.documento().presupuesto();
    for (const char *campo : {"CUENTA_ID", "CENTRO_COSTO_ID", "CUENTA_PT", "NOMBRE_CUENTA",
                              "NOMBRE_CENTRO_COSTOS", "NOMBRE_FONDO"})
        EXPECT_TRUE(p.valor(0, QString::fromLatin1(campo)).isNull()) << campo;
    // The save stores the authorised line with a null CUENTA_ID.
    w.ToolButton1Click();
    EXPECT_TRUE(leer("SELECT CUENTA_ID FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID AND "
                     "NIVEL_AUT1 = 'S'",
                     id)
                    .isNull())
        << dialogos->lastText().toStdString();
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, ImprimirGuardaYUsaLaPlantillaCotizacion)
{
    // Report settings pointing at the reports folder of the source tree and a printer name the
    // print call must carry.
    class Carpeta : public ReportSettings
    {
    public:
        // RQ_SOURCE_DIR is set at build time to the source root.
        QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
        QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
    } carpeta;
    // Records each output request: "V" for a preview and "I" plus the printer name for printing,
    // and keeps the last document rendered.
    RecordingReportOutput salida;
    // The runner reads through the module's transaction.
    ReportRunner runner(carpeta, salida, modulo.trTrans);

    TfmCotizaciones &w = abrir(0);
    // Replaces the window's own runner, so nothing reaches a real printer or screen.
    w.setReportRunner(&runner);
    // A request that cannot be saved is not printed.
    w.tbVistaPrelimClick();
    // Without supplier or lines the save fails, so no preview is requested.
    EXPECT_TRUE(salida.calls.isEmpty());

    ASSERT_TRUE(w.documento().dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas carta membretadas"), kHojas,
                           Decimal(2), Decimal(100)));
    // Previewing a new request saves it first: the document turns Existente and the page carries
    // its new folio.
    w.tbVistaPrelimClick();
    // Exactly one preview; a second call would mean the window printed twice.
    ASSERT_EQ(salida.calls, QStringList{QStringLiteral("V")}) << dialogos->lastText().toStdString();
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente);
    QStringList textos;
    for (const report::Page &p : salida.document.pages)
        for (const report::PlacedText &t : p.texts)
            textos << t.text;
    for (const char *esperado : {"Solicitud de Cotización", "COT000001", "Papelería Cot",
                                 "Hojas carta membretadas", "Mario Solicitante"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado)))
            << esperado << " in " << textos.join(" | ").toStdString();
    // The total is searched in the joined text, since it may be placed as one of several texts;
    // 232.00 is the 200.00 subtotal plus 32.00 taxes.
    EXPECT_TRUE(textos.join(u' ').contains(QStringLiteral("232.00")))
        << textos.join(" | ").toStdString();

    // Printing goes to the printer named in the settings.
    w.tbImprimirClick();
    EXPECT_EQ(salida.calls.last(), QStringLiteral("I Oficina_Laser"));
    w.tbSalirClick();
}

} // namespace
} // namespace rq::test
