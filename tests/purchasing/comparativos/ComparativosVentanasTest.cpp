/*
 * Drives the purchasing comparison windows and the cube windows through Qt.
 * `ComparativosVentanasTest` attaches the module database as administrator, acts as user 2
 * SOLICITANTE, and installs the module as the global instance. It also swaps in a `ReportRunner`
 * that reads templates from the source tree and records its output calls and document. Dialogs are
 * scripted, so tests check messages through `dialogos` and printing through `salida.calls`. Tests
 * call the window handlers directly, and reach modal windows either through `conVentanaModal` or
 * through nested `QTimer::singleShot` callbacks. `CuboVentanasTest` also points the RUTA
 * preference at a temporary folder where cube layouts are saved.
 */
#include "common/comandos/RegistroComandos.h"
#include "common/impresion/ReportPrinting.h"
#include "common/modulo/Modulo.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/comparativos/ui/RegistroComparativos.h"
#include "purchasing/comparativos/ui/TfmRptCompFechas.h"
#include "purchasing/comparativos/ui/TfmRptCompPrecios.h"
#include "purchasing/cubo/ui/RegistroCubo.h"
#include "purchasing/cubo/ui/TfmCubo.h"
#include "purchasing/cubo/ui/TfmSolInfo.h"
#include "tests/purchasing/comparativos/ComparativosFixture.h"
#include "tests/support/RecordingReportOutput.h"
#include "tests/support/VentanaModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace rq {
namespace {

// Report settings for these tests. The printer name shows up in the recorded print call, as "I
// Oficina_Laser".
class CarpetaReportesPrueba : public ReportSettings
{
public:
    QString reportFolder() override { return QStringLiteral(RQ_SOURCE_DIR "/reportes"); }
    QString reportPrinter() override { return QStringLiteral("Oficina_Laser"); }
};

using test::conVentanaModal;

// The acting user is SOLICITANTE (no key); the program's report component prints the shipped
// templates to a recording output.
class ComparativosVentanasTest : public test::ComparativosTest
{
protected:
    // The base fixture sets up first. The runner that `setReportRunner` replaces is kept so that
    // `TearDown` can put it back, and `TearDown` undoes these steps in reverse order.
    void SetUp() override
    {
        ComparativosTest::SetUp();
        modulo.IBDatabase1.attach(adminParams(companyPath()));
        modulo.setUsuario(2, QStringLiteral("SOLICITANTE"));
        Modulo::setInstance(&modulo);
        m_anterior = setReportRunner(&runner);
    }
    void TearDown() override
    {
        setReportRunner(m_anterior);
        Modulo::setInstance(nullptr);
        ComparativosTest::TearDown();
    }

    // Members are built in declaration order. `trReportes` needs `modulo` to exist, and `runner`
    // needs `carpeta`, `salida` and `trReportes`, so moving these lines changes what each one is
    // built from.
    ScopedScriptedDialogs dialogos;
    Modulo modulo;
    CarpetaReportesPrueba carpeta;
    test::RecordingReportOutput salida;
    Transaction trReportes{modulo.IBDatabase1};
    ReportRunner runner{carpeta, salida, trReportes};
    ReportRunner *m_anterior = nullptr;
};

// Each registered command's `trabajo` runs under `conVentanaModal`, which hands the callback the
// modal window or null; a null window leaves the title empty. The date-comparison window's
// expected title is "fmRptCompFechas" as it stands.
TEST_F(ComparativosVentanasTest, LosComandosAbrenSusVentanas)
{
    QWidget ventana;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarComparativos(registro, contexto);
    registrarCubo(registro, contexto);
    const struct
    {
        IdComando id;
        const char *titulo;
    } casos[] = {
        {IdComando::ComparativoPrecios, "Reporte Comparativo de Precios"},
        {IdComando::ComparativoFechas, "fmRptCompFechas"},
        {IdComando::CuboCotizaciones, "Indique el Periodo para el Cubo"},
        {IdComando::CuboRequisiciones, "Indique el Periodo para el Cubo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        const Comando *comando = registro.comando(c.id);
        ASSERT_NE(comando, nullptr);
        QString titulo;
        conVentanaModal(comando->trabajo,
                        [&](QWidget *w) { titulo = w ? w->windowTitle() : QString(); });
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
    }
    // The two cube commands carry permission keys 331 and 332, and a message for users who lack
    // the permission.
    EXPECT_EQ(registro.comando(IdComando::CuboCotizaciones)->clave, QStringLiteral("332"));
    EXPECT_EQ(registro.comando(IdComando::CuboRequisiciones)->clave, QStringLiteral("331"));
    EXPECT_EQ(registro.comando(IdComando::CuboRequisiciones)->mensaje,
              QStringLiteral("Necesita tener permisos para ejecutar el Cubo de Requisiciones."));
    // The period dialog cancelled: no cube.
    EXPECT_EQ(dialogos->waitDepth(), 0);
}

TEST_F(ComparativosVentanasTest, PreciosSinDatosConDatosYPorArticulo)
{
    TfmRptCompPrecios fm(modulo);
    fm.FormShow();
    ASSERT_EQ(fm.dblcFolioRq->count(), 2);
    EXPECT_EQ(fm.dblcFolioRq->currentText(), QStringLiteral("R00000001"));
    EXPECT_TRUE(fm.rbTodos->isChecked());
    EXPECT_FALSE(fm.dblcdClaveArt->isEnabled());
    EXPECT_FALSE(fm.btnDisenio->isEnabled()); // not the administrator

    fm.dblcFolioRq->setCurrentIndex(1); // R00000002: no request
    // A requisition with no quotation requests shows the no-data message, and nothing reaches the
    // output.
    fm.Imprimir(QStringLiteral("V"));
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No existen datos en los parámetros indicados."));
    EXPECT_TRUE(salida.calls.isEmpty());

    fm.dblcFolioRq->setCurrentIndex(0);
    fm.Imprimir(QStringLiteral("V"));
    ASSERT_EQ(salida.calls, QStringList{"V"});
    int filas = 0;
    for (const auto &p : salida.document.pages)
        for (const auto &t : p.texts)
            filas += t.text == QStringLiteral("C00000001") ? 1 : 0;
    // The procedure gives this requisition four rows for C00000001, but the printed report shows
    // three: the duplicated paper line is printed once.
    EXPECT_EQ(filas, 3); // paper once, toner, service

    // One article: typed key looked up, name shown in the other box.
    fm.rbUnArticuloClick();
    EXPECT_TRUE(fm.dblcdClaveArt->isEnabled());
    EXPECT_EQ(fm.articuloElegido(), fm.dblcdClaveArt->itemData(0).toInt()); // the first key
    EXPECT_EQ(fm.dblcdClaveArt->currentText(), fm.dblcdClaveArt->itemText(0));
    fm.dblcdClaveArt->setEditText(QStringLiteral("ton-01"));
    EXPECT_TRUE(fm.ClaveArtExit());
    EXPECT_EQ(fm.articuloElegido(), 9502);
    EXPECT_EQ(fm.dblcdNombreArt->currentText(), QStringLiteral("Toner negro"));
    fm.dblcdNombreArt->setEditText(QStringLiteral("No existe"));
    // An unknown name fails the check and shows the F4 hint. The previously chosen article, 9502,
    // stays selected.
    EXPECT_FALSE(fm.NombreArtExit());
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El nombre ingresado no se encuentra registrado\rPara buscar un "
                             "artículo por medio de su nombre presione la tecla F4"));
    EXPECT_EQ(fm.articuloElegido(), 9502);
    fm.Imprimir(QStringLiteral("V"));
    ASSERT_EQ(salida.calls.size(), 2);
    int toner = 0;
    for (const auto &p : salida.document.pages)
        for (const auto &t : p.texts)
            toner += t.text == QStringLiteral("C00000001") ? 1 : 0;
    // With the article set to the toner, C00000001 appears once in the new document.
    EXPECT_EQ(toner, 1);
    fm.rbTodosClick();
    EXPECT_EQ(fm.articuloElegido(), 0);
    fm.FormClose();
}

// F4 in the key box: the article search by key opens on the box's text with its matches; the
// key chosen is looked up as when leaving the box. The box's leaving check does not run while
// the search is open.
TEST_F(ComparativosVentanasTest, F4EnLaClaveAbreLaBusquedaDeArticulos)
{
    // The window is shown and activated, and events are processed, so that the simulated F4
    // reaches the key box's line edit while it has focus.
    TfmRptCompPrecios fm(modulo);
    fm.show();
    fm.activateWindow();
    QApplication::processEvents();
    fm.rbUnArticuloClick();
    fm.dblcdClaveArt->setFocus();
    fm.dblcdClaveArt->setEditText(QStringLiteral("on-01"));
    // Messages are cleared first, so the empty `shown()` check below proves that the key box's
    // leaving check did not fire while the search was open.
    dialogos->clear();
    QString texto;
    int filas = -1;
    conVentanaModal(
        [&] { QTest::keyClick(fm.dblcdClaveArt->lineEdit(), Qt::Key_F4); },
        [&](QWidget *w) {
            auto *busqueda = qobject_cast<TfmBuscArtClave *>(w);
            ASSERT_NE(busqueda, nullptr);
            texto = busqueda->eClave->text();
            filas = busqueda->dbgResultado->model()->rowCount();
            // Accepting returns the selected match, TON-01, which is then looked up as if the user
            // had left the box.
            busqueda->btnAceptar->click();
        });
    EXPECT_EQ(texto, QStringLiteral("on-01"));
    EXPECT_EQ(filas, 1);
    EXPECT_TRUE(dialogos->shown().isEmpty());
    EXPECT_EQ(fm.dblcdClaveArt->currentText(), QStringLiteral("TON-01"));
    EXPECT_EQ(fm.articuloElegido(), 9502);
    EXPECT_EQ(fm.dblcdNombreArt->currentText(), QStringLiteral("Toner negro"));

    // Cancelled: the box keeps what was typed and the article chosen before.
    fm.dblcdClaveArt->setEditText(QStringLiteral("hoj"));
    // This time the callback only checks the window type and does not press Aceptar, so nothing is
    // chosen.
    conVentanaModal([&] { QTest::keyClick(fm.dblcdClaveArt->lineEdit(), Qt::Key_F4); },
                    [&](QWidget *w) { ASSERT_NE(qobject_cast<TfmBuscArtClave *>(w), nullptr); });
    EXPECT_TRUE(dialogos->shown().isEmpty());
    EXPECT_EQ(fm.dblcdClaveArt->currentText(), QStringLiteral("hoj"));
    EXPECT_EQ(fm.articuloElegido(), 9502);
    fm.close();
}

// Tab 1 is the matrix report. `eFolioChange` switches the filter to one folio as soon as something
// is typed.
TEST_F(ComparativosVentanasTest, MatrizConFolioNormalizado)
{
    TfmRptCompPrecios fm(modulo);
    fm.FormShow();
    fm.pcReportes->setCurrentIndex(1);
    fm.dtpFechaIni->setDate(QDate(2025, 3, 1));
    fm.dtpFechaFin->setDate(QDate(2025, 3, 31));
    fm.eFolio->setText(QStringLiteral("c2"));
    fm.eFolioChange();
    EXPECT_TRUE(fm.rbUnFolio->isChecked());
    fm.Imprimir(QStringLiteral("I"));
    // Printing expands "c2" into the full folio "C00000002" and writes it back to the box.
    EXPECT_EQ(fm.eFolio->text(), QStringLiteral("C00000002"));
    // C00000002 is closed: only open requests take part.
    EXPECT_EQ(dialogos->lastText(), QStringLiteral("No existen datos en los parámetros indicados."));
    fm.eFolio->setText(QStringLiteral("c1"));
    fm.Imprimir(QStringLiteral("I"));
    // The print mode "I" is recorded together with the printer from the report settings.
    EXPECT_EQ(salida.calls, QStringList{"I Oficina_Laser"});
    fm.FormClose();
}

// Designing changes the template for every user: the administrator only.
TEST_F(ComparativosVentanasTest, ElDisenoPideAlAdministrador)
{
    TfmRptCompPrecios fm(modulo);
    fm.FormShow();
    // A non-administrator's design request shows the message and records no call.
    fm.Imprimir(QStringLiteral("D"));
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("Necesita tener derechos de administrador para diseñar reportes."));
    EXPECT_TRUE(salida.calls.isEmpty());
    fm.FormClose();

    // `FormShow` runs again after the user changes, so the design button is re-evaluated for
    // SYSDBA.
    modulo.setUsuario(0, QStringLiteral("SYSDBA"));
    fm.FormShow();
    EXPECT_TRUE(fm.btnDisenio->isEnabled());
    fm.pcReportes->setCurrentIndex(1);
    fm.Imprimir(QStringLiteral("D"));
    // Design records "D" with the full path of the current tab's template, which here is the
    // matrix one.
    EXPECT_EQ(salida.calls,
              QStringList{QStringLiteral("D " RQ_SOURCE_DIR "/reportes/CompPreciosMatricial.fr3")});
    fm.FormClose();
}

TEST_F(ComparativosVentanasTest, FechasConLosFiltrosDeCadaPestana)
{
    TfmRptCompFechas fm(modulo);
    fm.FormShow();
    EXPECT_EQ(fm.pcFechas->currentIndex(), 1); // requisitions first
    EXPECT_FALSE(fm.requisiciones.dblcFolio->isEnabled());
    EXPECT_EQ(fm.cotizaciones.dblcFolio->count(), 2); // the cancelled request is not listed

    // "Un documento" on the request tab leaves the requisition tab on "Todos".
    fm.cotizaciones.rbUnDocto->setChecked(true);
    EXPECT_TRUE(fm.cotizaciones.dblcFolio->isEnabled());
    // Each tab keeps its own filter. The requisitions filter stays at 0 while the quotations
    // filter takes 9011, the first folio listed.
    EXPECT_EQ(fm.filtro(comparativos::TipoComparativoFechas::Requisiciones).doctoRqId, 0);
    EXPECT_EQ(fm.filtro(comparativos::TipoComparativoFechas::Cotizaciones).doctoRqId, 9011);

    fm.requisiciones.rbUnEstatus->setChecked(true);
    fm.requisiciones.cbEstatus->setCurrentIndex(1);
    fm.requisiciones.dtpFechaIni->setDate(QDate(2025, 3, 1));
    fm.requisiciones.dtpFechaFin->setDate(QDate(2025, 3, 31));
    // Status index 1 and the March range print R00000002 but not R00000001. The period heading is
    // built from the same dates.
    fm.Imprimir(QStringLiteral("V"));
    ASSERT_EQ(salida.calls, QStringList{"V"});
    QStringList impreso;
    for (const auto &p : salida.document.pages)
        for (const auto &t : p.texts)
            impreso << t.text;
    EXPECT_TRUE(impreso.contains(QStringLiteral("R00000002")));
    EXPECT_FALSE(impreso.contains(QStringLiteral("R00000001")));
    EXPECT_TRUE(impreso.contains(QStringLiteral("Periodo del: 01/03/2025 al 31/03/2025")));

    // An empty result prints an empty report, no message.
    fm.pcFechas->setCurrentIndex(0);
    // The delivery-date option sets the quotations filter's process code to "E".
    fm.rbFechaEntrega->setChecked(true);
    EXPECT_EQ(fm.filtro(comparativos::TipoComparativoFechas::Cotizaciones).proceso,
              QStringLiteral("E"));
    dialogos->clear();
    fm.Imprimir(QStringLiteral("V"));
    // The second print adds a call even though the result is empty, and no message is shown.
    EXPECT_EQ(salida.calls.size(), 2);
    EXPECT_TRUE(dialogos->shown().isEmpty());
    fm.btnSalirClick();
}

// ---------------------------------------------------------------- cube

class CuboVentanasTest : public ComparativosVentanasTest
{
protected:
    // A new RUTA preference row replaces any old one and is committed, so the cube windows find
    // layouts under the temporary folder through the module's own connection.
    void SetUp() override
    {
        ComparativosVentanasTest::SetUp();
        ASSERT_TRUE(ruta.isValid());
        QDir(ruta.path()).mkpath(QStringLiteral("EsquemasReq"));
        Transaction tr(modulo.IBDatabase1);
        Query(tr, QStringLiteral("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'RUTA'")).execute();
        Query(tr, QStringLiteral("INSERT INTO QZRQ_PREFER_MOD (ELEMENTO_ID, NOMBRE, VALOR) "
                                 "VALUES (-1, 'RUTA', :R)"))
            .bind("R", ruta.path())
            .execute();
        tr.commit();
    }

    QTemporaryDir ruta;
};

// A requisitions layout is saved where the cube looks for layouts, and the scripted open-file
// dialog is set to return it.
TEST_F(CuboVentanasTest, PeriodoAceptadoAbreElCuboConSuEsquema)
{
    cubo::EsquemaCubo e;
    e.filas = {{"FOLIO", cubo::Parte::Valor}};
    e.columnas = {{"FECHA", cubo::Parte::Dia}};
    e.datos = {{"CANTIDAD", cubo::Funcion::Suma}};
    const QString archivo = ruta.filePath(QStringLiteral("EsquemasReq/Por folio.mds"));
    cubo::guardarEsquema(archivo, cubo::TipoCubo::Requisiciones, e);
    dialogos->answerFile(archivo);

    QWidget ventana;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    registrarCubo(registro, contexto);
    int vistas = 0;
    const std::function<void()> abrir = registro.comando(IdComando::CuboRequisiciones)->trabajo;
    // `abrir()` blocks in the period dialog, so this callback runs while that dialog is the active
    // modal window. It schedules the next callback before pressing Aceptar, so that the next one
    // runs once the cube window is modal.
    QTimer::singleShot(0, [&] {
        auto *periodo = qobject_cast<TfmSolInfo *>(QApplication::activeModalWidget());
        ASSERT_NE(periodo, nullptr);
        periodo->dbFechaIni->setDate(QDate(2025, 3, 1));
        periodo->dbFechaFin->setDate(QDate(2025, 3, 31));
        QTimer::singleShot(0, [&] {
            auto *fm = qobject_cast<TfmCubo *>(QApplication::activeModalWidget());
            ASSERT_NE(fm, nullptr);
            ++vistas;
            EXPECT_EQ(fm->pcCubo->tabText(0), QStringLiteral("Cubo de Requisiciones "));
            EXPECT_EQ(fm->esquema(), e);
            // Two folios plus the totals row make 3 rows. R00000001's quantity is 11.00, and the
            // totals row shows 13.50 in column 3.
            EXPECT_EQ(fm->grdCubo->rowCount(), 3); // two folios and the totals
            EXPECT_EQ(fm->grdCubo->item(0, 0)->text(), QStringLiteral("R00000001"));
            EXPECT_EQ(fm->grdCubo->item(0, 1)->text(), QStringLiteral("11.00"));
            EXPECT_EQ(fm->grdCubo->item(2, 3)->text(), QStringLiteral("13.50"));
            EXPECT_EQ(dialogos->waitDepth(), 0);
            fm->btnSalir->click();
        });
        periodo->btnAceptar->click();
    });
    abrir();
    // `vistas` equal to 1 shows that the cube window opened exactly once. `allAnswersUsed` shows
    // that the layout file really was asked for.
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(CuboVentanasTest, SinEsquemaYGuardarEsquemaYExportar)
{
    TfmCubo fm(modulo);
    fm.TipoCubo = cubo::TipoCubo::Cotizaciones;
    fm.FechaIni = QDate(2025, 3, 1);
    fm.FechaFin = QDate(2025, 3, 31);
    // The empty answer cancels the layout dialog, so the cube starts with an empty layout over its
    // 6 data rows.
    dialogos->answerFile(QString()); // the layout dialog cancelled
    fm.FormShow();
    EXPECT_EQ(dialogos->shown().last().kind, ScriptedDialogService::Kind::OpenFile);
    EXPECT_EQ(fm.esquema(), cubo::EsquemaCubo{});
    EXPECT_EQ(fm.pcCubo->tabText(0), QStringLiteral("Cubo de Solicitudes de Cotización"));
    EXPECT_EQ(fm.datos().filas.size(), 6u);

    // A date offers its parts; the field list carries every column of the query.
    const auto buscar = [&](const QString &texto) {
        const auto items = fm.lbCampos->findItems(texto, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << texto.toStdString();
        fm.lbCampos->setCurrentItem(items.value(0));
    };
    buscar(QStringLiteral("PROVEEDOR"));
    fm.Agregar(TfmCubo::Zona::Filas);
    // PROVEEDOR is already in the rows, so adding it to the columns is refused and the columns
    // stay empty.
    fm.Agregar(TfmCubo::Zona::Columnas); // once in the layout
    EXPECT_EQ(fm.lbColumnas->count(), 0);
    buscar(QStringLiteral("FECHA (mes)"));
    fm.Agregar(TfmCubo::Zona::Columnas);
    buscar(QStringLiteral("TOTAL_DOCTO"));
    fm.Agregar(TfmCubo::Zona::Datos);
    EXPECT_EQ(fm.lbDatos->item(0)->text(), QStringLiteral("Suma de TOTAL_DOCTO"));
    EXPECT_EQ(fm.grdCubo->rowCount(), 3);
    // Suppliers as rows and month as columns make 3 grid rows, and cell (2, 2) sums to 684.40.
    EXPECT_EQ(fm.grdCubo->item(2, 2)->text(), QStringLiteral("684.40"));

    const QString archivo = ruta.filePath(QStringLiteral("EsquemasCot/Por proveedor"));
    QDir(ruta.path()).mkpath(QStringLiteral("EsquemasCot"));
    dialogos->answerFile(archivo);
    // The layout is saved under the answered name with ".mds" appended, as the file read back
    // shows.
    fm.GuardarEsquema();
    EXPECT_EQ(cubo::leerEsquema(archivo + QStringLiteral(".mds")), fm.esquema());

    const QString libro = ruta.filePath(QStringLiteral("cubo.xlsx"));
    dialogos->answerFile(libro);
    fm.ExportarExcel();
    EXPECT_TRUE(QFile::exists(libro));

    // Removing the only row field leaves 2 grid rows.
    fm.Quitar(TfmCubo::Zona::Filas, 0);
    EXPECT_EQ(fm.grdCubo->rowCount(), 2);
    // A layout naming fields this cube lacks: loaded without them, and said.
    cubo::EsquemaCubo ajeno;
    ajeno.filas = {{"DEPARTAMENTO", cubo::Parte::Valor}, {"NO_EXISTE", cubo::Parte::Valor}};
    const QString otro = ruta.filePath(QStringLiteral("otro.mds"));
    cubo::guardarEsquema(otro, cubo::TipoCubo::Requisiciones, ajeno);
    // A layout saved for the requisitions cube still loads into this quotations cube. DEPARTAMENTO
    // is kept, NO_EXISTE is dropped, and the message names the dropped field.
    EXPECT_TRUE(fm.CargarEsquema(otro));
    EXPECT_EQ(fm.lbFilas->count(), 1);
    EXPECT_EQ(dialogos->lastText(),
              QStringLiteral("El esquema nombra campos que este cubo no tiene; se omiten: NO_EXISTE"));
    fm.FormClose();
}

} // namespace
} // namespace rq
