// The expense window and its dialog driven as the budget officer uses them.
#include "budget/catalogos/ui/Busquedas.h"
#include "budget/gastos/ui/RegistroGastos.h"
#include "budget/gastos/ui/TfmAgregarGasto.h"
#include "budget/gastos/ui/ColumnasFijas.h"
#include "budget/gastos/ui/TfmRegAutGastos.h"
#include "common/comandos/RegistroComandos.h"
#include "common/tablas/ui/RejillaEditable.h"
#include "tests/budget/gastos/FixturaGastos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "tests/support/VentanaModal.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::presupuesto::gastos;

namespace {

// The supplier search the module window gives the expense windows lives on a floor above them:
// these tests give one that closes without a choice. The dialog with the real search is tested
// beside that search (tests/purchasing/articulos).
int sinBusquedaDeProveedor(const QString &)
{
    return 0;
}

// The warnings Qt writes while it lives.
class AvisosQt
{
public:
    AvisosQt()
        : m_anterior(qInstallMessageHandler(&AvisosQt::guardar))
    {
        s_avisos.clear();
    }
    ~AvisosQt() { qInstallMessageHandler(m_anterior); }
    QStringList con(const QString &texto) const { return s_avisos.filter(texto); }

private:
    static void guardar(QtMsgType, const QMessageLogContext &, const QString &texto)
    {
        s_avisos << texto;
    }
    static inline QStringList s_avisos;
    QtMessageHandler m_anterior;
};

class GastosWindowsTest : public test::GastosFixture
{
protected:
    // How many times the box asked for F4.
    int vecesF4(const QString &mensaje)
    {
        int veces = 0;
        for (const auto &mostrado : dialogs->shown())
            veces += mostrado.text == mensaje ? 1 : 0;
        return veces;
    }

    // The list of the year, opened as the officer opens it.
    static void abrirAnio(TfmRegAutGastos &fm)
    {
        fm.dtFechaIni->setDate(QDate(2025, 1, 1));
        fm.dtFechaFin->setDate(QDate(2025, 12, 31));
        fm.btnAbrirClick();
    }

    // `ventana` shown and active, with the focus in `caja`.
    static void enfocar(QWidget *ventana, QWidget *caja)
    {
        ventana->show();
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana);
        caja->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(GastosWindowsTest, ElComandoAbreSuVentana)
{
    RQ_OFICIAL();
    QWidget ventana;
    RegistroComandos registro;
    ContextoModulo contexto{modulo, &ventana, {}, {}, {}, {}, {}, {}};
    // Without its supplier search the dialog would have a dead F4: the start-up refuses it.
    EXPECT_THROW(registrarGastos(registro, contexto, {}), ErrorRegistro);
    EXPECT_EQ(registro.comando(IdComando::RegistroGastos), nullptr);
    registrarGastos(registro, contexto, sinBusquedaDeProveedor);
    const Comando *c = registro.comando(IdComando::RegistroGastos);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->clave.isEmpty());
    QString titulo;
    test::conVentanaModal(c->trabajo, [&](QWidget *w) { titulo = w ? w->windowTitle() : QString(); });
    EXPECT_EQ(titulo, QStringLiteral("Registro y autorización de gastos"));
}

// A charge added through the dialog (supplier by name, folio normalised), given an account
// through the account search, saved and authorised from the window's buttons.
TEST_F(GastosWindowsTest, AgregarAsignarYAutorizar)
{
    RQ_OFICIAL();
    presupuestar("500");
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.FormShow();
    EXPECT_EQ(fm.dtFechaIni->date(), QDate::currentDate());
    EXPECT_EQ(fm.control().gastos().filas(), 0);
    fm.btnAgregarClick();
    EXPECT_EQ(dialogs->lastText(), kSinPermisoAgregar);

    otorgar({"501", "502"});
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    test::conVentanaModal([&] { fm.btnAgregarClick(); }, [&](QWidget *w) {
        auto *dlg = qobject_cast<TfmAgregarGasto *>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->dbcConceptoCP->count(), 2); // charge concepts only
        EXPECT_FALSE(dlg->btnAgregar->isEnabled());
        dlg->eFolio->setText(QStringLiteral("g2"));
        dlg->dbcConceptoCP->setCurrentIndex(dlg->dbcConceptoCP->findText(QStringLiteral("Cargo directo")));
        dlg->dbNombreProv->setText(QStringLiteral("Imprenta Gastos Norte"));
        EXPECT_TRUE(dlg->dbNombreProvExit());
        dlg->btnBuscarClick();
        EXPECT_EQ(dlg->eFolio->text(), QStringLiteral("G00000002"));
        EXPECT_EQ(dlg->dbTotal->text(), QStringLiteral("55.00"));
        EXPECT_TRUE(dlg->btnAgregar->isEnabled());
        dialogs->answerYes();
        dlg->btnAgregarClick();
    });
    ASSERT_EQ(fm.control().gastos().filas(), 1);
    EXPECT_EQ(fm.filaActual(), 0);

    test::conVentanaModal([&] { fm.BuscarCuenta(); }, [&](QWidget *w) {
        auto *busqueda = qobject_cast<presupuesto::catalogos::TfmBuscCuentas *>(w);
        ASSERT_NE(busqueda, nullptr);
        const int f = busqueda->cuentas().buscar(QStringLiteral("CUENTA_CO_AFEC_ID"), 9101);
        ASSERT_GE(f, 0);
        busqueda->dbgCuentas->irAFila(f);
        busqueda->DevolverSeleccion();
    });
    EXPECT_EQ(fm.dbCuenta->text(), QStringLiteral("5100-01"));
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("CENTRO_COSTO")).asString(),
              QStringLiteral("Administración"));
    fm.btnAutorizarClick();
    EXPECT_EQ(dialogs->lastText(), kGuardeAntes);
    fm.ToolButton2Click();
    dialogs->answerYes();
    fm.btnAutorizarClick();
    EXPECT_EQ(autorizado(fm.control().gastos().valor(0, QStringLiteral("CARGO_ADICIONAL_ID")).asInt()),
              QStringLiteral("S"));
    // An authorised row opens neither the account box nor the centre's list.
    EXPECT_FALSE(fm.EditarCuenta());
    EXPECT_FALSE(fm.EditarCentro());
    EXPECT_TRUE(dialogs->allAnswersUsed());
}

// A text typed in the account box without the search asks for F4; a click on a title sorts
// the list, the second in the other direction.
TEST_F(GastosWindowsTest, CuentaSinBusquedaYOrden)
{
    RQ_OFICIAL();
    agregar("g1", 8701, "Imprenta Gastos Norte");
    agregar("g2", 8701, "Imprenta Gastos Norte");
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.FormShow();
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    ASSERT_TRUE(fm.EditarCuenta());
    fm.dbCuenta->setText(QStringLiteral("5100"));
    EXPECT_FALSE(fm.dbCuentaExit());
    EXPECT_EQ(dialogs->lastText(), kBuscarCuentaF4);
    fm.dbCuenta->clear();
    EXPECT_TRUE(fm.dbCuentaExit());
    fm.control().gastos().cancelar();

    const int total = 7;
    fm.ClickTitulo(total);
    EXPECT_EQ(fm.control().CampoOrden, QStringLiteral("TOTAL"));
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("TOTAL")).asDecimal(),
              Decimal::parse(QStringLiteral("116")));
    fm.ClickTitulo(total);
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("TOTAL")).asDecimal(),
              Decimal::parse(QStringLiteral("55")));
}

// The tool bar's buttons take no focus from the account box: a save first leaves the box
// through its check, so an account cleared in the box is cleared in the database, and a text
// typed without the search asks for F4 and saves nothing.
TEST_F(GastosWindowsTest, GuardarConLaCajaDeCuentaAbierta)
{
    RQ_OFICIAL();
    const int id = agregar("g1", 8701, "Imprenta Gastos Norte");
    {
        ControlGastos control(modulo, [](const Respuesta &) {});
        asignarA(control, id);
        control.Cerrar();
    }
    const auto cuentaGuardada = [&] {
        return scalar(QStringLiteral("SELECT COALESCE(CUENTA_ID, 0) FROM "
                                     "QZRQ_CARGOS_ADICIONALES WHERE CARGO_ADICIONAL_ID = :ID"),
                      {{QStringLiteral("ID"), id}})
            .asInt();
    };
    ASSERT_EQ(cuentaGuardada(), 7202);
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.FormShow();
    abrirAnio(fm);

    ASSERT_TRUE(fm.EditarCuenta());
    fm.dbCuenta->setText(QStringLiteral("5100"));
    dialogs->clear();
    fm.ToolButton2Click();
    EXPECT_EQ(vecesF4(kBuscarCuentaF4), 1);
    EXPECT_TRUE(fm.CuentaAbierta());
    EXPECT_EQ(cuentaGuardada(), 7202);

    fm.dbCuenta->clear();
    fm.ToolButton2Click();
    EXPECT_EQ(cuentaGuardada(), 0);
    EXPECT_EQ(fm.control().Guardado, QStringLiteral("S"));
}

// Every box of the expense windows takes at most what its column holds, in characters as the
// database counts them (a character beyond the basic plane is one): the folio 9, the
// supplier's name 200, the account number 30; typed or pasted, the rest is left out.
TEST_F(GastosWindowsTest, LasCajasTomanLoQueCabe)
{
    RQ_OFICIAL();
    agregar("g1", 8701, "Imprenta Gastos Norte");
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.FormShow();
    abrirAnio(fm);
    ASSERT_TRUE(fm.EditarCuenta());
    TfmAgregarGasto dlg(modulo, sinBusquedaDeProveedor);
    dlg.FormShow();
    const struct
    {
        QLineEdit *caja;
        int maximo;
    } casos[] = {{dlg.eFolio, 9}, {dlg.dbNombreProv, 200}, {fm.dbCuenta, 30}};
    const QString cara = QString::fromUtf16(u"\U0001F600");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caja->objectName().toStdString() + " " + std::to_string(caso.maximo));
        caso.caja->clear();
        QTest::keyClicks(caso.caja, QString(caso.maximo + 5, u'x'));
        EXPECT_EQ(caso.caja->text(), QString(caso.maximo, u'x'));
        caso.caja->clear();
        QApplication::clipboard()->setText(cara.repeated(caso.maximo + 1));
        caso.caja->paste();
        EXPECT_EQ(caso.caja->text(), cara.repeated(caso.maximo));
    }
    fm.control().gastos().cancelar();
}

// F4 in the account box of a row opens the search and nothing else, and a search closed
// without a choice leaves the box as it was; leaving the box then asks for F4 once. A choice
// goes on the row.
TEST_F(GastosWindowsTest, F4DeLaCuentaNoPideF4)
{
    RQ_OFICIAL();
    agregar("g1", 8701, "Imprenta Gastos Norte");
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.show(); // shown, the window starts as FormShow leaves it
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    ASSERT_TRUE(fm.EditarCuenta());
    enfocar(&fm, fm.dbCuenta);
    ASSERT_TRUE(fm.dbCuenta->hasFocus());
    QTest::keyClicks(fm.dbCuenta, QStringLiteral("5100"));
    dialogs->clear();
    test::conVentanaModal([&] { QTest::keyClick(fm.dbCuenta, Qt::Key_F4); }, [&](QWidget *w) {
        EXPECT_NE(qobject_cast<presupuesto::catalogos::TfmBuscCuentas *>(w), nullptr);
    });
    QApplication::processEvents();
    EXPECT_EQ(vecesF4(kBuscarCuentaF4), 0);
    ASSERT_TRUE(fm.CuentaAbierta());
    enfocar(&fm, fm.dbCuenta);
    fm.dtFechaIni->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(vecesF4(kBuscarCuentaF4), 1);
    ASSERT_TRUE(fm.CuentaAbierta());
    EXPECT_TRUE(fm.dbCuenta->hasFocus());

    // The box's search button, with a choice.
    test::conVentanaModal([&] { fm.btnBuscarCuenta->trigger(); }, [&](QWidget *w) {
        auto *busqueda = qobject_cast<presupuesto::catalogos::TfmBuscCuentas *>(w);
        ASSERT_NE(busqueda, nullptr);
        busqueda->dbgCuentas->irAFila(
            busqueda->cuentas().buscar(QStringLiteral("CUENTA_CO_AFEC_ID"), 9101));
        busqueda->DevolverSeleccion();
    });
    EXPECT_EQ(vecesF4(kBuscarCuentaF4), 1);
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("CUENTA_PT")).asString(),
              QStringLiteral("5100-01"));
    fm.hide();
}

// The account and the centre are edited in their cells; the centre's list shows the budget
// accounts in three columns, and a choice puts the account on the row and closes the list.
// At the window's own width the first eight columns stay in place while the others scroll
// (a narrower window keeps fewer in place: PantallasTest.ExpensesNarrowerThanTheirDefault).
TEST_F(GastosWindowsTest, EditoresEnLaRejillaYColumnasFijas)
{
    RQ_OFICIAL();
    // The editors open and close in the grid alone, and only the editor a cell still holds is
    // closed (a view told to close an editor it no longer has complains).
    const AvisosQt avisos;
    agregar("g1", 8701, "Imprenta Gastos Norte");
    TfmRegAutGastos fm(modulo, sinBusquedaDeProveedor);
    fm.resize(fm.width(), 400);
    fm.show(); // shown, the window starts as FormShow leaves it
    fm.dtFechaIni->setDate(QDate(2025, 1, 1));
    fm.dtFechaFin->setDate(QDate(2025, 12, 31));
    fm.btnAbrirClick();
    QApplication::processEvents();
    const auto &columnas = fm.control().gastos().columnas();
    const auto columna = [&](const char *campo) {
        for (int c = 0; c < columnas.size(); ++c)
            if (columnas.at(c).campo == QLatin1String(campo))
                return c;
        return -1;
    };

    ASSERT_TRUE(fm.EditarCuenta());
    const QRect celdaCuenta =
        fm.wwDBGrid1->visualRect(fm.control().gastos().index(0, columna("CUENTA_PT")));
    EXPECT_TRUE(fm.wwDBGrid1->viewport()->isAncestorOf(fm.dbCuenta));
    EXPECT_TRUE(celdaCuenta.intersects(fm.dbCuenta->geometry()));
    EXPECT_FALSE(fm.btnBuscarCuenta.isNull());

    ASSERT_TRUE(fm.EditarCentro());
    QApplication::processEvents();
    EXPECT_FALSE(fm.CuentaAbierta()); // one cell editor at a time
    QComboBox *centro = fm.dbcCuentaCoAfec;
    ASSERT_NE(centro, nullptr);
    EXPECT_TRUE(fm.wwDBGrid1->viewport()->isAncestorOf(centro));
    ASSERT_EQ(centro->model()->columnCount(), 3);
    QStringList titulos;
    for (int c = 0; c < 3; ++c)
        titulos << centro->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({QStringLiteral("Cuenta"), QStringLiteral("Centros de costo"),
                                    QStringLiteral("Fondo")}));
    auto *lista = qobject_cast<QTableView *>(centro->view());
    ASSERT_NE(lista, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(lista->isColumnHidden(c));
    const int a = indiceCuenta(fm.control(), 7202, 9001);
    ASSERT_GE(a, 0);
    EXPECT_EQ(centro->model()->index(a, 0).data().toString(), QStringLiteral("5100-01"));
    EXPECT_EQ(centro->model()->index(a, 1).data().toString(), QStringLiteral("Administración"));
    EXPECT_EQ(centro->model()->index(a, 2).data().toString(), QStringLiteral("Fondo general"));
    centro->setCurrentIndex(a);
    Q_EMIT centro->activated(a);
    QApplication::processEvents();
    EXPECT_FALSE(fm.CentroAbierto());
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("CUENTA_PT")).asString(),
              QStringLiteral("5100-01"));
    EXPECT_EQ(fm.control().gastos().valor(0, QStringLiteral("CENTRO_COSTO")).asString(),
              QStringLiteral("Administración"));
    // The fixed columns draw the cells as the grid does, with a delegate of their own.
    EXPECT_NE(fm.columnasFijas()->fija()->itemDelegate(), fm.wwDBGrid1->itemDelegate());

    // Scrolled to the far right, the first eight columns are still where they were.
    QTableView *fija = fm.columnasFijas()->fija();
    for (int c = 0; c < columnas.size(); ++c)
        EXPECT_EQ(fija->isColumnHidden(c), c >= 8) << c;
    int ancho = 0;
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(fija->columnWidth(c), fm.wwDBGrid1->columnWidth(c));
        ancho += fm.wwDBGrid1->columnWidth(c);
    }
    const QRect antes = fija->geometry();
    EXPECT_EQ(antes.width(), ancho);
    QScrollBar *barra = fm.wwDBGrid1->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum());
    QApplication::processEvents();
    EXPECT_EQ(fija->geometry(), antes);
    EXPECT_TRUE(fija->isVisible());
    EXPECT_EQ(fija->indexAt(QPoint(2, 2)).column(), 0);
    // The last columns come out beside them.
    EXPECT_GE(fm.wwDBGrid1->columnViewportPosition(columnas.size() - 1), antes.width());
    // A cell under the fixed columns, made current, is brought out from under them.
    barra->setValue(barra->maximum());
    fm.wwDBGrid1->setCurrentIndex(fm.control().gastos().index(0, 8));
    QApplication::processEvents();
    EXPECT_GE(fm.wwDBGrid1->columnViewportPosition(8), antes.width());
    ASSERT_TRUE(fm.EditarCuenta());
    fm.btnAbrirClick(); // the list read again with the box open
    EXPECT_FALSE(fm.CuentaAbierta());
    EXPECT_EQ(avisos.con(QStringLiteral("closeEditor")), QStringList());
    fm.control().gastos().cancelar();
    fm.hide();
}

// The fixed columns stay in step with the grid whatever moves it: the horizontal scroll bar
// coming and going, the row numbers widening, the grid scrolled to its last row, a column
// hidden, resized or the model reset with other columns.
TEST(ColumnasFijasTest, SiguenALaRejilla)
{
    QStandardItemModel modelo(9, 14);
    for (int f = 0; f < modelo.rowCount(); ++f)
        for (int c = 0; c < modelo.columnCount(); ++c)
            modelo.setItem(f, c, new QStandardItem(QStringLiteral("%1,%2").arg(f).arg(c)));
    QTableView rejilla;
    rejilla.setModel(&modelo);
    ColumnasFijas fijas(&rejilla, 3);
    QTableView *fija = fijas.fija();
    rejilla.resize(700, 300);
    rejilla.show();
    QApplication::processEvents();
    // The fixed view lies exactly over the grid's first columns: from the viewport's left edge,
    // from the top of the titles to the bottom of the rows (never over a scroll bar).
    const auto enSuLugar = [&](const char *cuando) {
        SCOPED_TRACE(cuando);
        QApplication::processEvents();
        const QRect vista = rejilla.viewport()->geometry();
        EXPECT_EQ(fija->geometry().left(), vista.left());
        EXPECT_EQ(fija->geometry().bottom(), vista.bottom());
        EXPECT_EQ(fija->viewport()->height(), vista.height());
        int ancho = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(fija->columnWidth(c), rejilla.columnWidth(c)) << c;
            ancho += rejilla.columnWidth(c);
        }
        EXPECT_EQ(fija->width(), ancho);
        EXPECT_EQ(fija->rowAt(0), rejilla.rowAt(0));
        EXPECT_EQ(fija->rowAt(fija->viewport()->height() - 1),
                  rejilla.rowAt(rejilla.viewport()->height() - 1));
    };
    ASSERT_GT(rejilla.horizontalScrollBar()->maximum(), 0);
    enSuLugar("mostrada");

    // Rows enough to scroll, and to widen the row numbers.
    modelo.setRowCount(1200);
    enSuLugar("con más renglones");
    rejilla.verticalScrollBar()->setValue(rejilla.verticalScrollBar()->maximum());
    enSuLugar("en el último renglón");
    // The wheel over the fixed columns scrolls the grid, and both with it.
    rejilla.verticalScrollBar()->setValue(0);
    const QPoint punto(5, 5);
    QWheelEvent rueda(punto, fija->viewport()->mapToGlobal(punto), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(fija->viewport(), &rueda);
    EXPECT_GT(rejilla.verticalScrollBar()->value(), 0);
    enSuLugar("con la rueda");
    // A row made current out of sight, in a fixed column: the grid brings it in, with both.
    rejilla.setCurrentIndex(modelo.index(700, 1));
    enSuLugar("un renglón lejano actual");
    EXPECT_LE(rejilla.rowAt(0), 700);
    EXPECT_GE(rejilla.rowAt(rejilla.viewport()->height() - 1), 700);

    // Without the horizontal scroll bar, then with it again.
    for (int c = 3; c < modelo.columnCount(); ++c)
        rejilla.setColumnHidden(c, true);
    enSuLugar("sin barra horizontal");
    for (int c = 3; c < modelo.columnCount(); ++c)
        rejilla.setColumnHidden(c, false);
    rejilla.verticalScrollBar()->setValue(rejilla.verticalScrollBar()->maximum());
    enSuLugar("con la barra otra vez");

    rejilla.setColumnWidth(1, 170);
    enSuLugar("una columna más ancha");
    rejilla.setColumnHidden(2, true);
    enSuLugar("una columna fija oculta");
    rejilla.setColumnHidden(2, false);

    modelo.setColumnCount(5);
    enSuLugar("menos columnas");
    for (int c = 0; c < modelo.columnCount(); ++c)
        EXPECT_EQ(fija->isColumnHidden(c), c >= 3) << c;
}

} // namespace
