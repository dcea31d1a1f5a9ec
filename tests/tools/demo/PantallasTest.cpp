// Windows on the demo as a user sees them on a 1366 x 768 screen (this program's own main gives
// the offscreen platform that screen): each fits the screen, shows every column title and value
// whole, and no two of its buttons share a caption. Each window's picture (QWidget::grab) is
// kept under the build tree ("pantallas/") to look at.
#include "budget/gastos/Gastos.h"
#include "budget/gastos/ui/ColumnasFijas.h"
#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "budget/matriz/ui/TfmMatrizSaldosIni.h"
#include "budget/movimientos/ui/TfmMovimientos.h"
#include "common/modulo/Modulo.h"
#include "common/textos/LimitesCaptura.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/autorizacion/ui/TfmInfoAutNivelRen.h"
#include "purchasing/comparativos/ui/TfmRptCompFechas.h"
#include "purchasing/comparativos/ui/TfmRptCompPrecios.h"
#include "purchasing/cotizaciones/PreciosProveedores.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "purchasing/cotizaciones/ui/PestanaPrecios.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "purchasing/cubo/ui/TfmCubo.h"
#include "purchasing/seguimiento/ui/TfmConsultarDoctos.h"
#include "purchasing/conversion/Conversion.h"
#include "purchasing/conversion/ListaRenglones.h"
#include "purchasing/conversion/ui/DialogoConversion.h"
#include "purchasing/cotizaciones/ControlPresupuestal.h"
#include "purchasing/cotizaciones/DetalleCotizacion.h"
#include "purchasing/cotizaciones/ui/TfmCotizaciones.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "db/Formats.h"
#include "db/Query.h"
#include "platform/report/ui/ReportPreviewDialog.h"
#include "session/login/ui/TfmEmpresas.h"
#include "shell/preferencias/ui/TfmPreferencias.h"
#include "tests/support/TextoVisible.h"
#include "tests/tools/demo/DemoSesion.h"
#include "tools/demo/Demo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <set>

#include <gtest/gtest.h>

using namespace rq;

namespace {

const QSize kPantalla(1366, 768);

class PantallasTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        const QString error = demo::ConstruirDemo({s_dir->filePath(QStringLiteral("datos")),
                                                   s_dir->filePath(QStringLiteral("programa")),
                                                   QStringLiteral(RQ_SOURCE_DIR "/reportes")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The company with budget control, which every case opens.
    static QString archivoEmpresa()
    {
        return s_dir->filePath(QStringLiteral("datos/") + demo::kEmpresaConPresupuesto +
                               QStringLiteral(".fdb"));
    }

    void SetUp() override
    {
        modulo.IBDatabase1.attach(hostdb::embeddedAdmin(archivoEmpresa()));
        modulo.setUsuario(0, QStringLiteral("SYSDBA"));
        modulo.CargarPeriodoPresupuesto();
        modulo.CargarPeriodoCaptura();
        Modulo::setInstance(&modulo);
    }
    void TearDown() override { Modulo::setInstance(nullptr); }

    // Shows the window, keeps its picture and checks what every window must hold. A window
    // whose groups repeat a caption by design ("Todos" of two choices, a button per supplier)
    // is not held to unique captions.
    static void revisar(QWidget &ventana, const QString &nombre, bool captionsUnicos = true)
    {
        SCOPED_TRACE(nombre.toStdString());
        ventana.show();
        QApplication::processEvents();
        const QDir carpeta(QStringLiteral(RQ_BINARY_DIR "/pantallas"));
        QDir().mkpath(carpeta.path());
        ventana.grab().save(carpeta.filePath(nombre + QStringLiteral(".png")));

        ASSERT_EQ(ventana.screen()->availableGeometry().size(), kPantalla);
        EXPECT_LE(ventana.width(), kPantalla.width());
        EXPECT_LE(ventana.height(), kPantalla.height());
        EXPECT_LE(ventana.minimumSizeHint().width(), kPantalla.width());
        EXPECT_LE(ventana.minimumSizeHint().height(), kPantalla.height());
        for (QTableView *tabla : ventana.findChildren<QTableView *>()) {
            if (tabla->isVisibleTo(&ventana) && tabla->model())
                test::esperarTitulosCompletos(tabla);
        }
        QStringList captions;
        for (QAbstractButton *b : ventana.findChildren<QAbstractButton *>()) {
            const QString texto = b->text().remove(u'&').trimmed();
            if (captionsUnicos && b->isVisibleTo(&ventana) && !texto.isEmpty()) {
                EXPECT_FALSE(captions.contains(texto)) << "caption twice: " << texto.toStdString();
                captions << texto;
            }
        }
        // A read-only value shows from its first character to its last.
        for (QLineEdit *e : ventana.findChildren<QLineEdit *>()) {
            if (!e->isVisibleTo(&ventana) || !e->isReadOnly() || e->text().isEmpty())
                continue;
            SCOPED_TRACE(e->text().toStdString());
            EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()),
                      e->contentsRect().width() - 2 * e->style()->pixelMetric(
                                                          QStyle::PM_DefaultFrameWidth));
        }
    }

    // Every item of the box reads whole when it is the one shown: its text fits the field the
    // style draws the current item in, measured with the box's font.
    static void esperarElementosCompletos(QComboBox *caja)
    {
        ASSERT_GT(caja->count(), 0);
        for (int i = 0; i < caja->count(); ++i) {
            const QString texto = caja->itemText(i);
            SCOPED_TRACE(texto.toStdString());
            QStyleOptionComboBox opcion;
            opcion.initFrom(caja);
            opcion.editable = caja->isEditable();
            opcion.frame = caja->hasFrame();
            opcion.currentText = texto;
            const QRect campo = caja->style()->subControlRect(QStyle::CC_ComboBox, &opcion,
                                                              QStyle::SC_ComboBoxEditField, caja);
            // The label is drawn a pixel inside the field on each side.
            EXPECT_LE(caja->fontMetrics().horizontalAdvance(texto), campo.width() - 2);
        }
    }

    static QTemporaryDir *s_dir;
    Modulo modulo;
    ScopedScriptedDialogs dialogos;
};

QTemporaryDir *PantallasTest::s_dir = nullptr;

} // namespace

TEST_F(PantallasTest, CompanyPicker)
{
    TfmEmpresas ventana;
    ventana.setCompanies({QStringLiteral("DEMO"), QStringLiteral("SUCURSAL")});
    revisar(ventana, QStringLiteral("TfmEmpresas"));
    EXPECT_EQ(ventana.wwDBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Empresa"));
}

TEST_F(PantallasTest, Preferences)
{
    TfmPreferencias ventana(modulo);
    ventana.FormShow();
    revisar(ventana, QStringLiteral("TfmPreferencias"));
    test::esperarTitulosCompletos(ventana.dbgSeries);
    for (int f = 0; f < ventana.dbgSeries->rowCount(); ++f)
        for (int c = 0; c < ventana.dbgSeries->columnCount(); ++c)
            if (ventana.dbgSeries->item(f, c))
                test::esperarTextoCompleto(ventana.dbgSeries, c, ventana.dbgSeries->item(f, c)->text());
}

// The line-authorisation window: the whole date with its first digit, and the user.
TEST_F(PantallasTest, LineAuthorisationInformation)
{
    autorizacion::TfmInfoAutNivelRen ventana;
    ventana.Mostrar(Value(QStringLiteral("S")), Value(QStringLiteral("AUTORIZADOR")),
                    Value(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 48))));
    revisar(ventana, QStringLiteral("TfmInfoAutNivelRen"));
    EXPECT_EQ(ventana.eUsuario()->text(), QStringLiteral("AUTORIZADOR"));
}

// The conversion dialog: the suppliers several at once with their names whole, none chosen
// for the user.
TEST_F(PantallasTest, ConversionDialog)
{
    Transaction tr(modulo.IBDatabase1);
    conversion::ConversionRequisicion c(tr, QStringLiteral("SYSDBA"));
    conversion::TfmRelReqCot ventana;
    ventana.setConversion(&c);
    ventana.DoctoRqId = 603; // RCO000001, authorised at both levels
    ventana.Modo = QStringLiteral("P");
    ventana.FormShow();
    revisar(ventana, QStringLiteral("TfmRelReqCot"));
    QTableWidget *proveedores = ventana.dbgProveedores;
    ASSERT_GT(proveedores->rowCount(), 0);
    EXPECT_EQ(proveedores->currentRow(), -1);
    const int filasVisibles =
        proveedores->viewport()->height() / proveedores->verticalHeader()->defaultSectionSize();
    EXPECT_GE(filasVisibles, std::min(proveedores->rowCount(), 6));
    for (int f = 0; f < proveedores->rowCount(); ++f)
        test::esperarTextoCompleto(proveedores, conversion::ListaProveedores::colNombre,
                                   proveedores->item(f, conversion::ListaProveedores::colNombre)->text());
}

// Rows a grid shows without scrolling.
int filasVisibles(const QTableView *tabla)
{
    return tabla->viewport()->height() / tabla->verticalHeader()->defaultSectionSize();
}

// Every tab title whole, side by side: the tab bar needs no scroll arrows.
void esperarPestanasCompletas(const QWidget &ventana)
{
    for (const QTabWidget *pestanas : ventana.findChildren<QTabWidget *>()) {
        const QTabBar *barra = pestanas->tabBar();
        EXPECT_GE(barra->width(), barra->sizeHint().width()) << pestanas->tabText(0).toStdString();
        for (int i = 0; i < barra->count(); ++i)
            EXPECT_TRUE(barra->rect().contains(barra->tabRect(i))) << barra->tabText(i).toStdString();
    }
}

// The follow-up of requisitions: the three lists share the screen's height, each shows
// several rows, and every title is whole ("Cantidad recibida" among them).
TEST_F(PantallasTest, RequisitionFollowUp)
{
    seguimiento::TfmConsultarDoctos ventana(modulo);
    ventana.show();
    ventana.cbEstatus()->setCurrentIndex(3); // every requisition
    ventana.btnConsultarClick();
    revisar(ventana, QStringLiteral("TfmConsultarDoctos"));
    ASSERT_GT(ventana.gridRequisicion()->rowCount(), 8);
    EXPECT_GE(ventana.height(), kPantalla.height() - 60);
    EXPECT_GE(filasVisibles(ventana.gridRequisicion()), 8);
    EXPECT_GE(filasVisibles(ventana.gridCotizacion()), 5);
    EXPECT_GE(filasVisibles(ventana.gridOrden()), 5);
    ventana.btnSalirClick();
}

// The two comparison windows show their tab titles whole.
TEST_F(PantallasTest, ComparisonReports)
{
    TfmRptCompPrecios precios(modulo);
    revisar(precios, QStringLiteral("TfmRptCompPrecios"));
    esperarPestanasCompletas(precios);
    precios.close();
    TfmRptCompFechas fechas(modulo);
    revisar(fechas, QStringLiteral("TfmRptCompFechas"), false);
    esperarPestanasCompletas(fechas);
    fechas.close();
}

// The cube of requests: its columns as wide as their titles and values, the field list wide
// enough for every field and tall enough for several at once.
TEST_F(PantallasTest, AnalysisCube)
{
    TfmCubo ventana(modulo);
    ventana.TipoCubo = cubo::TipoCubo::Cotizaciones;
    const int anio = test::diaDeLaDemo(archivoEmpresa()).year();
    ventana.FechaIni = QDate(anio, 1, 1);
    ventana.FechaFin = QDate(anio, 12, 31);
    dialogos->answerFile(QString()); // no layout
    ventana.show();
    cubo::EsquemaCubo e;
    e.filas = {{QStringLiteral("PROVEEDOR"), cubo::Parte::Valor}};
    e.columnas = {{QStringLiteral("ESTATUS"), cubo::Parte::Valor}};
    e.datos = {{QStringLiteral("TOTAL_DOCTO"), cubo::Funcion::Suma},
               {QStringLiteral("FOLIO"), cubo::Funcion::Cuenta}};
    ventana.setEsquema(e);
    revisar(ventana, QStringLiteral("TfmCubo"));
    QTableWidget *grid = ventana.grdCubo;
    ASSERT_GT(grid->rowCount(), 1);
    for (int f = 0; f < grid->rowCount(); ++f)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->item(f, c))
                test::esperarTextoCompleto(grid, c, grid->item(f, c)->text());
    QListWidget *campos = ventana.lbCampos;
    ASSERT_GT(campos->count(), 10);
    EXPECT_GE(campos->viewport()->height() / campos->sizeHintForRow(0), 10);
    int masAncho = 0;
    for (int i = 0; i < campos->count(); ++i)
        masAncho = std::max(masAncho, campos->fontMetrics().horizontalAdvance(campos->item(i)->text()));
    EXPECT_LE(masAncho, campos->viewport()->width());
    ventana.close();
}

// The request window's tab of three suppliers: the article's name takes the width the figures
// leave, so every name shows whole.
TEST_F(PantallasTest, ThreeSupplierPrices)
{
    const int cotizacion =
        test::documentoPorFolio(modulo.IBDatabase1, QStringLiteral("CCO000003"));
    ASSERT_NE(cotizacion, 0);
    cotizaciones::TfmCotizaciones ventana(modulo);
    ventana.documento().DoctoRqId = cotizacion;
    ventana.FormShow();
    ventana.show();
    ventana.pcPrincipal()->setCurrentWidget(ventana.tsPrecios());
    QApplication::processEvents();
    revisar(ventana, QStringLiteral("TfmCotizaciones-precios"), false);
    QTableView *precios = ventana.tsPrecios()->dbgPrecios();
    QAbstractItemModel *modelo = precios->model();
    ASSERT_GT(modelo->rowCount(), 0);
    for (int f = 0; f < modelo->rowCount(); ++f)
        test::esperarTextoCompleto(
            precios, cotizaciones::PreciosProveedores::colNombre,
            modelo->index(f, cotizaciones::PreciosProveedores::colNombre).data().toString());
    EXPECT_GE(precios->columnWidth(cotizaciones::PreciosProveedores::colNombre),
              precios->columnWidth(cotizaciones::PreciosProveedores::colProveedor));
}

// The request's "Control Presupuestal" page (CCO000001 of the company with budget control, its
// lines authorised): two-line titles, figures formatted as the lines grid shows them, and the
// name and the description with the width the other columns leave.
TEST_F(PantallasTest, RequestBudgetGrid)
{
    const int cotizacion =
        test::documentoPorFolio(modulo.IBDatabase1, QStringLiteral("CCO000001"));
    ASSERT_NE(cotizacion, 0);
    {
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral("UPDATE QZRQ_DOCTOS_RQ_DET SET NIVEL_AUT1 = 'S' "
                                 "WHERE DOCTO_RQ_ID = :DOCTO_RQ_ID"))
            .bind(QStringLiteral("DOCTO_RQ_ID"), cotizacion)
            .execute();
        tr.commit();
    }
    modulo.HabPresupuestos = true;
    cotizaciones::TfmCotizaciones ventana(modulo);
    ventana.documento().DoctoRqId = cotizacion;
    ventana.FormShow();
    ventana.pcPrincipal()->setCurrentWidget(ventana.dbgControlPresupuestal()->parentWidget());
    revisar(ventana, QStringLiteral("TfmCotizaciones-ControlPresupuestal"));

    using cotizaciones::ControlPresupuestal;
    QTableView *rejilla = ventana.dbgControlPresupuestal();
    ASSERT_TRUE(rejilla->isVisibleTo(&ventana));
    const QAbstractItemModel *modelo = rejilla->model();
    ASSERT_GT(modelo->rowCount(), 0);
    for (int c = 0; c < modelo->columnCount(); ++c)
        EXPECT_FALSE(modelo->headerData(c, Qt::Horizontal).toString().contains(u'~')) << c;
    EXPECT_EQ(modelo->headerData(ControlPresupuestal::colCuenta, Qt::Horizontal).toString(),
              QStringLiteral("Número\nde cuenta"));
    ControlPresupuestal &presupuesto = ventana.documento().presupuesto();
    const int decimalesPrecio = ventana.documento().lineas().decimalesPrecio();
    for (int f = 0; f < modelo->rowCount(); ++f) {
        SCOPED_TRACE(f);
        const struct
        {
            int columna;
            const char *campo;
            int decimales;
        } cifras[] = {{ControlPresupuestal::colCantidad, "CANTIDAD", 2},
                      {ControlPresupuestal::colPrecio, "PRECIO_UNITARIO", decimalesPrecio},
                      {ControlPresupuestal::colImporte, "PRECIO_TOTAL_NETO", 2}};
        for (const auto &c : cifras) {
            const QString texto = modelo->index(f, c.columna).data().toString();
            EXPECT_EQ(texto, formats::groupedNumber(
                                 presupuesto.valor(f, QString::fromLatin1(c.campo)).asDecimal(),
                                 c.decimales));
            test::esperarTextoCompleto(rejilla, c.columna, texto);
        }
    }
    // The name and the description are the widest columns.
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (c == ControlPresupuestal::colNombre || c == ControlPresupuestal::colDescripcion)
            continue;
        EXPECT_GT(rejilla->columnWidth(ControlPresupuestal::colNombre), rejilla->columnWidth(c))
            << c;
        EXPECT_GT(rejilla->columnWidth(ControlPresupuestal::colDescripcion),
                  rejilla->columnWidth(c))
            << c;
    }
    ventana.tbSalirClick();
}

// The initial-balance matrix of this year, read-only as the period viewer opens it: every
// title whole; every footer total whole and exactly under its own column, also with the grid
// scrolled sideways; each amount column wide enough for the widest sum it can show.
TEST_F(PantallasTest, InitialBalanceMatrix)
{
    presupuesto::matriz::TfmMatrizSaldosIni ventana(modulo);
    ventana.Ano = QString::number(test::diaDeLaDemo(archivoEmpresa()).year());
    ASSERT_TRUE(ventana.GenerarPresupuestosIniciales());
    revisar(ventana, QStringLiteral("TfmMatrizSaldosIni"));
    QTableView *rejilla = ventana.dbgMatriz;
    QTableWidget *pie = ventana.pieMatriz;
    const QAbstractItemModel *modelo = rejilla->model();
    ASSERT_GT(modelo->rowCount(), 0);
    const QString total = ventana.modelo()->pie(modelo->columnCount() - 1);
    ASSERT_NE(total, QStringLiteral("0.00"));
    // Where a column starts and how wide it is, in the window's coordinates.
    const auto columnaEn = [&](const QTableView *tabla, int c) {
        const QPoint x =
            tabla->viewport()->mapTo(&ventana, QPoint(tabla->columnViewportPosition(c), 0));
        return std::pair{x.x(), tabla->columnWidth(c)};
    };
    const auto alineados = [&](const char *cuando) {
        SCOPED_TRACE(cuando);
        QApplication::processEvents();
        for (int c = 0; c < modelo->columnCount(); ++c) {
            SCOPED_TRACE(modelo->headerData(c, Qt::Horizontal).toString().toStdString());
            EXPECT_EQ(columnaEn(pie, c), columnaEn(rejilla, c));
            const QString texto = ventana.modelo()->pie(c);
            EXPECT_EQ(pie->item(0, c) ? pie->item(0, c)->text() : QString(), texto);
            test::esperarTextoCompleto(pie, c, texto);
            // Amounts whole (the texts wrap within their columns).
            for (int f = 0; c >= 4 && f < modelo->rowCount(); ++f)
                test::esperarTextoCompleto(rejilla, c, modelo->index(f, c).data().toString());
        }
        // The footer's cells start where the grid's do, after the row numbers.
        EXPECT_EQ(pie->viewport()->mapTo(&ventana, QPoint(0, 0)).x(),
                  rejilla->viewport()->mapTo(&ventana, QPoint(0, 0)).x());
    };
    alineados("shown");
    QScrollBar *barra = rejilla->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum() / 2);
    alineados("scrolled half way");
    barra->setValue(barra->maximum());
    alineados("scrolled to the end");
    ventana.showMaximized();
    alineados("maximised");
    // The months are fitted to their figures, not to the largest the column could hold: on
    // the demo's amounts the year shows on the smallest screen with room to spare.
    int meses = 0;
    for (int c = 4; c < modelo->columnCount(); ++c)
        meses += rejilla->columnWidth(c);
    EXPECT_LT(meses, 1366 - rejilla->columnWidth(0));
    // An amount as wide as its column takes widens its month and the rows' totals, even when
    // another row's amount cancels it out of the month's footer.
    ventana.modelo()->setEditable(true);
    ASSERT_GT(modelo->rowCount(), 1);
    const int mes = 9;
    ASSERT_TRUE(ventana.modelo()->setData(modelo->index(0, mes), QStringLiteral("-9999999999999.99")));
    ASSERT_TRUE(ventana.modelo()->setData(modelo->index(1, mes), QStringLiteral("9999999999999.99")));
    alineados("after the widest amounts");
    EXPECT_EQ(modelo->index(0, mes).data().toString(), QStringLiteral("-9,999,999,999,999.99"));
    for (int f : {0, 1})
        for (int c : {mes, modelo->columnCount() - 1})
            test::esperarTextoCompleto(rejilla, c, modelo->index(f, c).data().toString());
    ventana.Button2Click();
}

// The movements window's consultation: the type list, once a type is asked for, shows its
// longest type whole.
TEST_F(PantallasTest, BudgetMovementsConsultation)
{
    presupuesto::movimientos::TfmMovimientos ventana(modulo, {[] {}, {}});
    ventana.FormShow();
    ventana.show();
    for (int i = 0; i < ventana.pcMovimientos->count(); ++i) {
        if (ventana.pcMovimientos->tabText(i) == QStringLiteral("Consultar"))
            ventana.pcMovimientos->setCurrentIndex(i);
    }
    ASSERT_TRUE(ventana.cbTipoConsulta->isVisible());
    ventana.rbUnTipo->setChecked(true);
    revisar(ventana, QStringLiteral("TfmMovimientos-Consultar"), false);
    for (QComboBox *tipos : {ventana.cbTipoConsulta, ventana.cbTipo}) {
        ASSERT_GT(tipos->count(), 3);
        esperarElementosCompletos(tipos);
    }
    ventana.close();
}

// The movements window's "Nuevo" as the budget officer, a transfer's two account boxes shown:
// each reads every account it lists whole ("5000-02  Dirección general" the longest), and the
// window, with them that wide, still fits the screen.
TEST_F(PantallasTest, BudgetMovementsNewAccounts)
{
    test::SesionDemo sesion(archivoEmpresa(), 4, QStringLiteral("PRESUPUESTO"));
    presupuesto::movimientos::TfmMovimientos ventana(sesion.modulo, {[] {}, {}});
    // Shown as the program shows it, with nothing run before: its controls show, still empty,
    // before its FormShow loads the lists.
    ventana.show();
    const int traspaso = ventana.cbTipo->findText(QStringLiteral("Traspaso de menos"));
    ASSERT_GE(traspaso, 0);
    ventana.cbTipo->setCurrentIndex(traspaso);
    ventana.cbTipoChange();
    const QString masLarga = QStringLiteral("5000-02  Dirección general");
    for (auto *cuenta : {ventana.cuentaOrigen, ventana.cuentaDestino}) {
        const int i = cuenta->cbCuenta->findText(masLarga);
        ASSERT_GE(i, 0);
        cuenta->cbCuenta->setCurrentIndex(i);
    }
    revisar(ventana, QStringLiteral("TfmMovimientos-Nuevo"), false);
    for (auto *cuenta : {ventana.cuentaOrigen, ventana.cuentaDestino}) {
        ASSERT_TRUE(cuenta->cbCuenta->isVisible());
        EXPECT_EQ(cuenta->cbCuenta->currentText(), masLarga);
        esperarElementosCompletos(cuenta->cbCuenta);
    }
    ventana.close();
}

// The demo's two charges of today taken in by the budget officer and each given its budget
// account, saved: the expenses list of that day then holds two rows, every column filled.
static void tomarCargosDelDia(Modulo &modulo, const QDate &dia)
{
    using namespace presupuesto::gastos;
    struct Cargo
    {
        const char *tecleado;
        const char *concepto;
        const char *proveedor;
        int cuentaId;
        int centroCostoId;
    };
    const Cargo cargos[] = {{"cm1", "Compra", "Papelería del Centro", 202, 2022},
                            {"ser41", "Servicios", "Ferretera Industrial", 203, 2023}};
    QStringList avisos;
    ControlGastos control(modulo, [&](const Respuesta &r) { avisos << r.mensaje; });
    control.FormShow();
    for (const Cargo &c : cargos) {
        SCOPED_TRACE(c.tecleado);
        CapturaGasto captura(modulo);
        captura.LimpiarCaptura();
        int concepto = 0;
        for (const catalogos::Opcion &o : captura.conceptos)
            if (o.nombre == QString::fromUtf8(c.concepto))
                concepto = o.id;
        QString folio = QString::fromLatin1(c.tecleado);
        const Respuesta buscado = captura.Buscar(folio, concepto, QString::fromUtf8(c.proveedor));
        ASSERT_TRUE(buscado.ok) << buscado.mensaje.toStdString();
        int id = 0;
        const Respuesta agregado = captura.InsertarGasto(concepto, id);
        ASSERT_TRUE(agregado.ok) << agregado.mensaje.toStdString();
        ASSERT_TRUE(control.Abrir(dia, dia).ok);
        const int fila = control.gastos().buscar(QStringLiteral("CARGO_ADICIONAL_ID"), id);
        ASSERT_GE(fila, 0);
        int indice = -1;
        for (size_t i = 0; i < control.cuentasCoAfec().size(); ++i)
            if (control.cuentasCoAfec()[i]["CUENTA_ID"].asInt() == c.cuentaId &&
                control.cuentasCoAfec()[i]["CENTRO_COSTO_ID"].asInt() == c.centroCostoId)
                indice = static_cast<int>(i);
        control.IrAFila(fila);
        ASSERT_TRUE(control.ElegirCentro(fila, indice));
        control.GuardarGastos(fila);
    }
    control.Cerrar();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

// The expenses window as the budget officer sees it with the demo's charges of today, the row
// numbers beside them: at its own width, typical ones, a few pixels above its minimum and at
// its minimum (also at its lowest, where the rows need the vertical scroll bar), every column
// can be scrolled into view whole, beside the fixed view or in it, as the grid and the fixed
// view lie on screen.
TEST_F(PantallasTest, ExpensesNarrowerThanTheirDefault)
{
    test::SesionDemo sesion(archivoEmpresa(), 4, QStringLiteral("PRESUPUESTO"));
    const QDate dia = test::diaDeLaDemo(archivoEmpresa());
    ASSERT_TRUE(dia.isValid());
    tomarCargosDelDia(sesion.modulo, dia);
    presupuesto::gastos::TfmRegAutGastos ventana(sesion.modulo, buscarProveedorGasto);
    const QSize predeterminado = ventana.size();
    ventana.show();
    ventana.dtFechaIni->setDate(dia);
    ventana.dtFechaFin->setDate(dia);
    ventana.btnAbrirClick();
    revisar(ventana, QStringLiteral("TfmRegAutGastos"));
    QTableView *rejilla = ventana.wwDBGrid1;
    QTableView *fija = ventana.columnasFijas()->fija();
    const QAbstractItemModel *modelo = rejilla->model();
    ASSERT_EQ(modelo->rowCount(), 2);
    ASSERT_TRUE(rejilla->verticalHeader()->isVisible());

    struct Caso
    {
        int ancho;
        int alto;
        bool barraVertical; // the rows need the vertical scroll bar at that height
    };
    const int minimo = ventana.minimumWidth();
    const int bajo = ventana.minimumHeight();
    const int alto = predeterminado.height();
    const Caso casos[] = {
        {predeterminado.width(), alto, false},
        {1024, alto, false},
        {900, alto, false},
        {800, alto, false},
        {minimo + 8, alto, false},
        {minimo + 4, alto, false},
        {minimo + 2, alto, false},
        {minimo + 1, alto, false},
        {minimo, alto, false},
        {minimo, bajo, true},
        {800, bajo, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(caso.ancho).arg(caso.alto).toStdString());
        ventana.resize(caso.ancho, caso.alto);
        QApplication::processEvents();
        ASSERT_EQ(ventana.size(), QSize(caso.ancho, caso.alto));
        ASSERT_EQ(rejilla->verticalScrollBar()->isVisible(), caso.barraVertical);
        // At its own width all eight stay in place.
        if (caso.ancho == predeterminado.width())
            EXPECT_EQ(ventana.columnasFijas()->enSuLugar(), 8);
        // Where the fixed view lies over the grid's viewport, in the viewport's pixels.
        const QWidget *vista = rejilla->viewport();
        const int fijaDesde = fija->isVisible() ? fija->x() - vista->x() : 0;
        const int fijaHasta = fija->isVisible() ? fijaDesde + fija->width() : 0;
        EXPECT_GE(fijaDesde, 0);
        EXPECT_LE(fijaHasta, vista->width());
        // The columns seen whole somewhere along the scroll bar, its ends included.
        std::set<int> vistas;
        QScrollBar *barra = rejilla->horizontalScrollBar();
        for (int v = barra->minimum(); v <= barra->maximum(); ++v) {
            barra->setValue(v);
            for (int c = 0; c < modelo->columnCount(); ++c) {
                const int x = rejilla->columnViewportPosition(c);
                const int fin = x + rejilla->columnWidth(c);
                if (!rejilla->isColumnHidden(c) && x >= 0 && fin <= vista->width() &&
                    (x >= fijaHasta || fin <= fijaDesde))
                    vistas.insert(c);
                const int xFija = fija->columnViewportPosition(c);
                if (fija->isVisible() && !fija->isColumnHidden(c) && xFija >= 0 &&
                    xFija + fija->columnWidth(c) <= fija->viewport()->width())
                    vistas.insert(c);
            }
        }
        for (int c = 0; c < modelo->columnCount(); ++c)
            EXPECT_TRUE(vistas.count(c))
                << modelo->headerData(c, Qt::Horizontal).toString().toStdString();
        if (caso.ancho == minimo && caso.alto == alto) // scrolled to its end
            ventana.grab().save(QStringLiteral(RQ_BINARY_DIR "/pantallas/TfmRegAutGastos-") +
                                QString::number(minimo) + QStringLiteral(".png"));
        barra->setValue(0);
    }
    ventana.close();
}

// A report's preview on that screen: the whole page width, inside the screen.
TEST_F(PantallasTest, ReportPreview)
{
    report::Document d;
    d.title = QStringLiteral("Presupuesto de egresos");
    d.pageSize = QSizeF(279.4, 215.9); // letter, landscape
    d.pages.resize(1);
    report::ReportPreviewDialog ventana(d);
    revisar(ventana, QStringLiteral("ReportPreviewDialog"));
    EXPECT_TRUE(QRect(QPoint(0, 0), kPantalla).contains(ventana.frameGeometry()));
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The offscreen platform with one 1366 x 768 screen at 96 dots per inch.
    QTemporaryFile pantalla(QDir::tempPath() + QStringLiteral("/pantalla-XXXXXX.json"));
    if (!pantalla.open())
        return 1;
    pantalla.write(R"({"screens": [{"name": "1366x768", "x": 0, "y": 0, "width": 1366,
        "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    pantalla.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + pantalla.fileName().toUtf8());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
