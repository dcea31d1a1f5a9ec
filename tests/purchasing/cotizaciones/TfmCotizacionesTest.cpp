#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"

#include "common/impresion/ReportPrinting.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/cotizaciones/ui/TfmTotales.h"
#include "common/tablas/ui/RejillaEditable.h"

#include "tests/purchasing/cotizaciones/CotizacionFixture.h"
#include "tests/support/RecordingReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QComboBox>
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

class TfmCotizacionesTest : public CotizacionTest
{
protected:
    void TearDown() override
    {
        ventana.reset();
        CotizacionTest::TearDown();
    }

    // The window as the module window shows it, without its modal loop.
    TfmCotizaciones &abrir(int doctoRqId)
    {
        ventana = std::make_unique<TfmCotizaciones>(modulo);
        ventana->AlCerrar = [this](int id) { refrescos << id; };
        ventana->documento().DoctoRqId = doctoRqId;
        ventana->FormShow();
        ventana->show();
        return *ventana;
    }

    // Runs `accion` once the modal window it is given opens.
    static void alAbrir(const std::function<void()> &accion) { QTimer::singleShot(0, accion); }

    // A committed request as another workstation left it, with one line.
    int cotizacionGuardada(const QString &folio, const QString &estatus, int proveedorId = 0)
    {
        Transaction tr(modulo.IBDatabase1);
        Query id(tr, QStringLiteral("EXECUTE PROCEDURE GEN_DOCTO_ID"));
        id.execute();
        const int docto = id.field(0).asInt();
        id.close();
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
        Query(tr, QStringLiteral(
                      "INSERT INTO QZRQ_DOCTOS_RQ_DET (DOCTO_RQ_DET_ID, DOCTO_RQ_ID, ARTICULO_ID, "
                      "CLAVE_ARTICULO, DESCRIPCION_ARTICULO, CANTIDAD, PRECIO_UNITARIO, "
                      "PRECIO_TOTAL_NETO, PROVEEDOR_ID, FECHA_SOLICITADA, TIPO_AUT, NIVEL_AUT1) "
                      "VALUES (GEN_ID(ID_DOCTOS, 1), :ID, 951, 'H-01', 'Hojas para imprimir', 2, "
                      "100, 200, :PROVEEDOR, CURRENT_DATE, 'A', 'N')"))
            .bind("ID", docto)
            .bind("PROVEEDOR", proveedorId > 0 ? Value(proveedorId) : Value())
            .execute();
        tr.commit();
        return docto;
    }

    std::unique_ptr<TfmCotizaciones> ventana;
    QList<int> refrescos;
};

TEST_F(TfmCotizacionesTest, VentanaConSusPestanasYLosControlesDeFuncionesPendientesInhabilitados)
{
    TfmCotizaciones &w = abrir(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Solicitud de Cotización"));
    QStringList tabs;
    for (int i = 0; i < w.pcPrincipal()->count(); ++i)
        if (w.pcPrincipal()->isTabVisible(i))
            tabs << w.pcPrincipal()->tabText(i);
    // Without keys 235 and 341 the three-supplier and budget tabs stay hidden.
    EXPECT_EQ(tabs, (QStringList{"General", "Documentos relacionados", "Notificaciones",
                                 "Datos particulares", "Documentos ligados"}));
    QStringList menu;
    for (QAction *a : w.pmArticulos()->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Modificar artículo", "Nuevo artículo"}));
    ASSERT_FALSE(w.controlesPendientes().isEmpty());
    for (QWidget *control : w.controlesPendientes())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_FALSE(w.findChild<QWidget *>(QStringLiteral("dblcCuentaCo"))->isEnabled());
    // The purchase-order controls work.
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("dbFechaOC"))->isEnabled());
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("btnGenOCmTotal"))->isEnabled());

    permisos({"235", "341"});
    modulo.HabPresupuestos = true;
    w.FormShow();
    EXPECT_TRUE(w.pcPrincipal()->isTabVisible(2));
    EXPECT_TRUE(w.pcPrincipal()->isTabVisible(3));
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, UnaNuevaSeGuardaYQuedaDeSoloLecturaHastaModificar)
{
    TfmCotizaciones &w = abrir(0);
    EXPECT_FALSE(w.dbFolio()->isVisible());
    EXPECT_FALSE(w.dblcdFolio()->isVisible()); // department series
    EXPECT_EQ(w.dblcRequisitante()->currentText(), QStringLiteral("Mario Solicitante"));
    EXPECT_TRUE(w.boton("tbGuardar")->isEnabled());
    EXPECT_TRUE(w.boton("ToolButton1")->isEnabled());
    EXPECT_TRUE(w.boton("tbCerrar")->isEnabled());
    EXPECT_FALSE(w.boton("tbActualizar")->isEnabled());
    EXPECT_TRUE(w.dbClaveProv()->isEnabled());
    EXPECT_TRUE(w.documento().lineas().editable());

    w.ToolButton1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Para continuar necesita ingresar los artículos que "
                             "tendrá la solicitud de cotización."));
    ASSERT_TRUE(
        lineaNueva(w.documento(), QStringLiteral("Hojas recicladas"), 0, Decimal(3), Decimal(10)));
    w.ToolButton1Click();
    EXPECT_EQ(w.documento().ModoDocumento, Cotizacion::Modo::Existente)
        << dialogos->lastText().toStdString();
    EXPECT_TRUE(w.dbFolio()->isVisible());
    EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("COT000001"));
    EXPECT_EQ(w.lblEstado()->text(), QString());
    EXPECT_TRUE(w.boton("tbActualizar")->isEnabled());
    EXPECT_FALSE(w.dbClaveProv()->isEnabled());
    EXPECT_FALSE(w.dblcRequisitante()->isEnabled());
    EXPECT_FALSE(w.documento().lineas().editable());
    EXPECT_EQ(w.documento().lineas().index(0, DetalleCotizacion::colImporte).data().toString(),
              QStringLiteral("30.00"));

    // "Modificar" needs key 126 for a request without orders.
    w.tbActualizarClick();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar esta solicitud de "
                             "cotización\rsin tener relacionada orden(es) de compra "
                             "Corvanta. "));
    EXPECT_FALSE(w.documento().lineas().editable());
    permiso("126");
    w.tbActualizarClick();
    EXPECT_TRUE(w.documento().lineas().editable());
    EXPECT_TRUE(w.dbClaveProv()->isEnabled());
    EXPECT_FALSE(w.boton("tbActualizar")->isEnabled());

    const int id = w.documento().DoctoRqId;
    w.tbGuardarClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(refrescos, QList<int>{id});
    EXPECT_EQ(leer("SELECT COUNT(*) FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :ID", id).asInt(),
              1);
}

// What the window's editors let a user type: each number cell holds at most what its column
// stores, whatever is typed; a figure within it reaches the line; the description box cuts
// at its column's characters (an emoji at the limit whole), and the order date outside the
// years documents live in is refused before anything is saved or prepared.
TEST_F(TfmCotizacionesTest, LoQueAdmitenLosEditoresDeLaVentana)
{
    TfmCotizaciones &w = abrir(0);
    DetalleCotizacion &lineas = w.documento().lineas();
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas"), 0, Decimal(1), Decimal(10)));
    const struct
    {
        const char *que;
        int columna;
        QString tecleado;
        QString enElEditor;
        Decimal enLaLinea; // after Enter
    } casos[] = {
        {"20-digit quantity", DetalleCotizacion::colCantidad, QString(20, u'9'), QString(13, u'9'),
         Decimal(1)}, // its amount does not fit: refused, the line keeps 1
        {"quantity with 7 decimals", DetalleCotizacion::colCantidad, "12.3456789", "12.34567",
         Decimal::parse("12.34567")},
        {"25-digit price", DetalleCotizacion::colPrecio, QString(25, u'7'), QString(12, u'7'),
         Decimal::parse("777777777777")},
        {"a sign and letters", DetalleCotizacion::colPrecio, "-1a5", "15", Decimal(15)},
        {"discount of 4 digits", DetalleCotizacion::colDescuento, "1000", "100", Decimal(100)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.que);
        dialogos->clear();
        const QModelIndex celda = lineas.index(0, caso.columna);
        w.dbgArticulos()->setCurrentIndex(celda);
        w.dbgArticulos()->edit(celda);
        auto *editor = w.dbgArticulos()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, caso.tecleado);
        EXPECT_EQ(editor->text(), caso.enElEditor);
        // What Enter does in the grid: the editor hands its text over and closes.
        QAbstractItemDelegate *delegado = w.dbgArticulos()->itemDelegate();
        Q_EMIT delegado->commitData(editor);
        Q_EMIT delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
        EXPECT_EQ(lineas.valor(0, lineas.columnas().at(caso.columna).campo).asDecimal(),
                  caso.enLaLinea)
            << dialogos->texts().join(u'|').toStdString();
        if (caso.columna == DetalleCotizacion::colCantidad && caso.enLaLinea == Decimal(1))
            EXPECT_EQ(dialogos->texts(), QStringList{DetalleCotizacion::kImporteExcedido});
        // The closed editor goes away before the next cell opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    w.dbDescripcion()->clear();
    QTest::keyClicks(w.dbDescripcion(), QString(205, u'a'));
    EXPECT_EQ(w.dbDescripcion()->toPlainText(), QString(200, u'a'));
    w.dbDescripcion()->setPlainText(QString(199, u'x') + emoji + QStringLiteral("zz"));
    EXPECT_EQ(w.dbDescripcion()->toPlainText(), QString(199, u'x') + emoji);
    EXPECT_EQ(w.documento().campo(QStringLiteral("DESCRIPCION")).asString(),
              QString(199, u'x') + emoji);

    for (const QDate &fecha : {QDate(9999, 12, 31), QDate(1752, 9, 14)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        dialogos->clear();
        w.dbFechaOC()->setDate(fecha);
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
    struct Caso
    {
        const char *estatus;
        const char *etiqueta;
        bool editableAlModificar;
    };
    permisos({"126"});
    for (const Caso &c :
         {Caso{"N", "", true}, Caso{"A", "Cerrada", false}, Caso{"C", "Cancelada", false}}) {
        SCOPED_TRACE(c.estatus);
        const int id = cotizacionGuardada(QStringLiteral("EST00000") + QLatin1String(c.estatus),
                                          QString::fromLatin1(c.estatus), kPapeleria);
        TfmCotizaciones &w = abrir(id);
        EXPECT_EQ(w.lblEstado()->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_FALSE(w.documento().lineas().editable());
        EXPECT_EQ(w.boton("tbGuardar")->isEnabled(), c.editableAlModificar);
        EXPECT_EQ(w.boton("tbActualizar")->isEnabled(), c.editableAlModificar);
        EXPECT_EQ(w.boton("tbCerrar")->isEnabled(), c.editableAlModificar);
        EXPECT_TRUE(w.boton("tbCancelar")->isEnabled());
        EXPECT_TRUE(w.boton("tbImprimir")->isEnabled());
        EXPECT_EQ(w.dbFolio()->text(), QStringLiteral("EST00000") + QLatin1String(c.estatus));
        EXPECT_EQ(w.dbNombreProv()->text(), QStringLiteral("Papelería Cot"));
        // The line of an open order is drawn in bold.
        EXPECT_TRUE(w.fuenteRenglon(0).bold());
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
    ASSERT_TRUE(w.documento().dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
    ASSERT_TRUE(
        lineaNueva(w.documento(), QStringLiteral("Hojas carta"), kHojas, Decimal(2), Decimal(100)));
    QStringList filas;
    alAbrir([&] {
        QTableWidget *lista = w.fmTotales()->lista();
        for (int i = 0; i < lista->rowCount(); ++i)
            filas << lista->item(i, 0)->text() + u'=' + lista->item(i, 1)->text();
        w.fmTotales()->accept();
    });
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(filas, (QStringList{"Subtotal=200.00", "+ Impuestos=32.00", "Total=232.00"}));
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, BusquedasConF4PonenLaEleccionYCorrenLaReglaDeSalida)
{
    exec(
        "INSERT INTO ROLES_CLAVES_ARTICULOS (ROL_CLAVE_ART_ID, NOMBRE, ES_PPAL) VALUES (991, 'Principal', 'S')");
    exec(
        "INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID) "
        "VALUES (991, 'H-01', 951, 991)");
    TfmCotizaciones &w = abrir(0);
    // Header supplier by name: the search gets "Origen" 2 and the typed text.
    QString origen;
    w.dbNombreProv()->setText(QStringLiteral("Servicios"));
    alAbrir([&] {
        TfmBuscProvNom &fm = fmBuscProvNom();
        origen = fm.Origen;
        fm.btnBuscarClick();
        fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(0, 0));
        fm.DevolverSeleccion();
    });
    QTest::keyClick(w.dbNombreProv(), Qt::Key_F4);
    EXPECT_EQ(origen, QStringLiteral("2"));
    EXPECT_EQ(w.dbNombreProv()->text(), QStringLiteral("Servicios Cot"));
    EXPECT_EQ(w.documento().proveedorCabecera(), kServicios);
    EXPECT_EQ(w.dbClaveProv()->text(), QStringLiteral("S-01"));

    // Header supplier by key, cancelled: nothing changes.
    alAbrir([&] { fmBuscProvClave().reject(); });
    w.dbClaveProvCustomDlg();
    EXPECT_EQ(w.documento().proveedorCabecera(), kServicios);

    // A line's article by key from the cell editor.
    DetalleCotizacion &lineas = w.documento().lineas();
    const int fila = lineas.insertar();
    ASSERT_GE(fila, 0);
    w.dbgArticulos()->setCurrentIndex(lineas.index(fila, DetalleCotizacion::colClave));
    alAbrir([&] {
        TfmBuscArtClave &fm = fmBuscArtClave();
        origen = fm.Origen;
        fm.eClave->setText(QStringLiteral("H-01"));
        fm.btnBuscarClick();
        fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(0, 0));
        fm.DevolverSeleccion();
    });
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F4);
    EXPECT_EQ(origen, QStringLiteral("2"));
    EXPECT_EQ(lineas.ArticuloDeFila(fila), kHojas) << dialogos->lastText().toStdString();
    EXPECT_EQ(lineas.valor(fila, QStringLiteral("CANTIDAD")).asDecimal(), Decimal(1));
    EXPECT_GT(lineas.valor(fila, QStringLiteral("DOCTO_RQ_DET_ID")).asInt(), 0); // posted
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, TeclasDobleClicYMenuDeLaRejilla)
{
    preferencia("A4", "S");
    const int id = cotizacionGuardada(QStringLiteral("TEC000001"), QStringLiteral("N"), kPapeleria);
    TfmCotizaciones &w = abrir(id);
    w.dbgArticulos()->setCurrentIndex(w.documento().lineas().index(0, DetalleCotizacion::colClave));

    QTest::keyClick(w.dbgArticulos(), Qt::Key_F2);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Ya no es posible registrar costo última compra en tabla Artículos."));

    int existencia = 0;
    alAbrir([&] {
        existencia = fmExistenciaArts().ArticuloId;
        fmExistenciaArts().btnAceptarClick();
    });
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F9);
    EXPECT_EQ(existencia, kHojas);

    std::optional<busquedas::ParametrosPresuUnids> presupuesto;
    w.abrirResumenPresuUnids = [&](const busquedas::ParametrosPresuUnids &p) { presupuesto = p; };
    QTest::keyClick(w.dbgArticulos(), Qt::Key_F6);
    ASSERT_TRUE(presupuesto.has_value());
    EXPECT_EQ(presupuesto->ArticuloId, kHojas);
    EXPECT_EQ(presupuesto->DepartamentoId, kCompras);
    EXPECT_EQ(presupuesto->Ano, QDate::currentDate().year());

    w.dbgArticulosDblClick();
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("El renglón no ha sido autorizado."));

    dialogos->clear();
    w.Modificarartculo1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para modificar un artículo."));
    w.Nuevoartculo1Click();
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener permisos para crear un nuevo artículo."));
    permisos({"521", "522"});
    int abierto = -1;
    alAbrir([&] {
        abierto = fmArticulo().ArticuloId;
        fmArticulo().tbSalirClick();
    });
    w.Modificarartculo1Click();
    EXPECT_EQ(abierto, kHojas);
    alAbrir([&] {
        abierto = fmArticulo().ArticuloId;
        fmArticulo().tbSalirClick();
    });
    w.Nuevoartculo1Click();
    EXPECT_EQ(abierto, 0);
    w.tbSalirClick();
}

TEST_F(TfmCotizacionesTest, ImprimirGuardaYUsaLaPlantillaCotizacion)
{
    class Carpeta : public ReportSettings
    {
    public:
        QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
        QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
    } carpeta;
    RecordingReportOutput salida;
    ReportRunner runner(carpeta, salida, modulo.trTrans);

    TfmCotizaciones &w = abrir(0);
    w.setReportRunner(&runner);
    // A request that cannot be saved is not printed.
    w.tbVistaPrelimClick();
    EXPECT_TRUE(salida.calls.isEmpty());

    ASSERT_TRUE(w.documento().dbClaveProvExit(QStringLiteral("P-01"), {}).ok);
    ASSERT_TRUE(lineaNueva(w.documento(), QStringLiteral("Hojas carta membretadas"), kHojas,
                           Decimal(2), Decimal(100)));
    w.tbVistaPrelimClick();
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
    EXPECT_TRUE(textos.join(u' ').contains(QStringLiteral("232.00")))
        << textos.join(" | ").toStdString();

    w.tbImprimirClick();
    EXPECT_EQ(salida.calls.last(), QStringLiteral("I Oficina_Laser"));
    w.tbSalirClick();
}

} // namespace
} // namespace rq::test
