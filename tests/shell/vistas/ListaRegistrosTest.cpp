// The central list's widget: title and its menus, buttons beside the grid, columns, sort mark.
#include "shell/vistas/ui/ListaRegistros.h"
#include "session/settings/SettingsStore.h"
#include "tests/shell/vistas/VistasFixture.h"
#include "tests/support/TextoVisible.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rq;

namespace {

class ListaRegistrosTest : public test::VistasTest
{
protected:
    void SetUp() override
    {
        VistasTest::SetUp();
        documentosDeEjemplo();
        // Built after the sample documents so the first view already has rows. The fixed size
        // gives the grid a definite layout.
        lista = std::make_unique<ListaRegistros>(modulo);
        lista->resize(1200, 600);
        lista->show();
    }
    void TearDown() override
    {
        // The widget is dropped before the base fixture's teardown runs.
        lista.reset();
        VistasTest::TearDown();
    }

    // Collects the tooltips of the side buttons in their order, as their captions.
    QStringList captions() const
    {
        QStringList out;
        for (QToolButton *b : lista->botones())
            out << b->toolTip();
        return out;
    }

    std::unique_ptr<ListaRegistros> lista;
};

TEST_F(ListaRegistrosTest, ButtonsBesideTheGridFollowTheView)
{
    // The five catalogue views share these three buttons.
    const QStringList catalogo{"Filtros", "Personalizar vista", "Exportar visor a excel"};
    struct Caso
    {
        Vista vista;
        QStringList botones;
    };
    const Caso casos[] = {
        {Vista::Requisiciones,
         {"Filtros", "Personalizar vista", "Actualiza grid principal", "Buscar Requisición",
          "Filtrar registros por departamentos", "Exportar visor a excel"}},
        {Vista::Cotizaciones,
         {"Filtros", "Personalizar vista", "Actualiza grid principal",
          "Buscar Solicitud de Cotización", "Filtrar registros por departamentos",
          "Exportar visor a excel"}},
        {Vista::CuentasContables,
         {"Filtros", "Personalizar vista",
          "Revisar documentos pendientes por ejercer a presupuesto", "Exportar visor a excel"}},
        {Vista::Departamentos, catalogo},
        {Vista::Requisitantes, catalogo},
        {Vista::CentrosCostos, catalogo},
        {Vista::Fondos, catalogo},
        {Vista::TiposCuentas, catalogo},
    };
    // Every case switches the same widget, so each `CambiarVista` must rebuild the buttons, title
    // and menu left by the previous view.
    for (const Caso &c : casos) {
        SCOPED_TRACE(numeroVista(c.vista));
        lista->CambiarVista(c.vista);
        EXPECT_EQ(captions(), c.botones);
        EXPECT_EQ(lista->lblTitulo->text(), lista->control().titulo());
        EXPECT_EQ(lista->lblSaldoFinal->isVisible(), c.vista == Vista::CuentasContables);
        // The title carries the status menu only in the two document views.
        EXPECT_EQ(lista->lblTitulo->menu() == lista->mnuEstatus,
                  c.vista == Vista::Requisiciones || c.vista == Vista::Cotizaciones);
    }
    // A button whose window is not wired is disabled.
    lista->CambiarVista(Vista::Requisiciones);
    // For Requisiciones, index 1 is "Personalizar vista", index 3 is "Buscar Requisición" and
    // index 5 is the export. The first two have no window wired in this fixture.
    EXPECT_FALSE(lista->botones()[1]->isEnabled());
    EXPECT_FALSE(lista->botones()[3]->isEnabled());
    EXPECT_TRUE(lista->botones()[5]->isEnabled());
    lista->acciones().buscarRequisicion = [] {};
    // The view is set again after wiring the search action, and the test then expects its button
    // to be enabled.
    lista->CambiarVista(Vista::Requisiciones);
    EXPECT_TRUE(lista->botones()[3]->isEnabled());
}

TEST_F(ListaRegistrosTest, MenusShowTheSavedChoices)
{
    // "L" selects the fourth status entry, Cancelados. "True" checks the current-user action.
    EscribirValor(ajustes::kClaveFiltros, "EstatusDocto", "L");
    EscribirValor(ajustes::kClaveFiltros, "UsuarioActCot", "True");
    lista->CambiarVista(Vista::Cotizaciones);
    QStringList textos;
    for (QAction *a : lista->actEstatus)
        textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Todos los documentos", "Normales", "Cerrados", "Cancelados"}));
    EXPECT_TRUE(lista->actEstatus[3]->isChecked());
    EXPECT_FALSE(lista->actEstatus[0]->isChecked());
    EXPECT_TRUE(lista->actUsuarioActivo->isChecked());
    EXPECT_EQ(lista->actUsuarioActivo->text(), "Documentos del usuario activo");

    // The status entries exclude each other. Choosing Normales unchecks Cancelados and saves its
    // letter "N" under the same key.
    lista->actEstatus[1]->trigger();
    EXPECT_TRUE(lista->actEstatus[1]->isChecked());
    EXPECT_FALSE(lista->actEstatus[3]->isChecked());
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\RQ\\Filtros\\", "EstatusDocto"), "N");
}

TEST_F(ListaRegistrosTest, GridShowsTheChosenColumnsWithTheirWidths)
{
    EscribirValor(ajustes::claveVista("Solicitudes de cotización"), "Moneda", "N");
    lista->CambiarVista(Vista::Cotizaciones);
    QTableView *grid = lista->wwdbgRegistros;
    const ModeloLista &modelo = lista->control().modelo();
    // MONEDA is hidden by the saved setting. DOCTO_RQ_ID is hidden as well, although the statement
    // returns it.
    EXPECT_TRUE(grid->isColumnHidden(modelo.columna("MONEDA")));
    EXPECT_TRUE(grid->isColumnHidden(modelo.columna("DOCTO_RQ_ID")));
    EXPECT_FALSE(grid->isColumnHidden(modelo.columna("TOTALES")));
    EXPECT_GT(grid->columnWidth(modelo.columna("NOM_PROVEEDOR")),
              grid->columnWidth(modelo.columna("FECHA")));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // After a view switch the current row is the first one.
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// On a 1366×768 screen every title is whole, and so are the folios (nine characters, the widest
// series too), dates and amounts of every row.
TEST_F(ListaRegistrosTest, TitlesFoliosAndDatesAreNotClipped)
{
    // 1366 is the width of the target screen.
    lista->resize(1366, 700);
    for (const Vista vista :
         {Vista::Departamentos, Vista::Requisitantes, Vista::Requisiciones, Vista::Cotizaciones}) {
        SCOPED_TRACE(numeroVista(vista));
        lista->CambiarVista(vista);
        QTableView *grid = lista->wwdbgRegistros;
        test::esperarTitulosCompletos(grid);
        const ModeloLista &modelo = lista->control().modelo();
        for (const char *campo : {"FOLIO", "FOLIO_COT", "REQ_FOLIO", "FECHA", "TOTALES"}) {
            const int c = modelo.columna(QString::fromLatin1(campo));
            // Each view has only some of these fields. A missing field gives -1 and is skipped, as
            // is a hidden one.
            if (c < 0 || grid->isColumnHidden(c))
                continue;
            SCOPED_TRACE(campo);
            for (int fila = 0; fila < modelo.rowCount(); ++fila)
                test::esperarTextoCompleto(grid, c, modelo.data(modelo.index(fila, c)).toString());
            if (QString::fromLatin1(campo).contains(QStringLiteral("FOLIO"))) {
                // Folios beyond the sample data are checked as well, so the width fits
                // nine-character folios of any series and not just the rows that happen to be
                // loaded.
                for (const char *folio : {"RCO000001", "RMA000123", "WWW999999"})
                    test::esperarTextoCompleto(grid, c, QString::fromLatin1(folio));
            }
        }
    }
}

TEST_F(ListaRegistrosTest, TitleClicksSortAndMarkTheColumn)
{
    lista->CambiarVista(Vista::Requisiciones);
    QHeaderView *encabezado = lista->wwdbgRegistros->horizontalHeader();
    // Emitting the header's signal stands in for a mouse click on the second title.
    Q_EMIT encabezado->sectionClicked(1);
    const ModeloLista &modelo = lista->control().modelo();
    EXPECT_EQ(modelo.columnaOrden(), 1);
    EXPECT_EQ(modelo.ordenActual(), Qt::DescendingOrder);
    // A first click sorts descending, so the highest requisition folio, R00000004, comes first.
    EXPECT_EQ(modelo.texto(0, 1), "R00000004");

    // The mark: a square in the active-caption colour at the right end of the title cell.
    QApplication::processEvents();
    const QImage imagen = encabezado->grab().toImage();
    const int derecha = encabezado->sectionViewportPosition(1) + encabezado->sectionSize(1) - 1;
    // Samples a point 3 pixels in from the section's right edge and 4 down, inside the mark.
    const QColor color = imagen.pixelColor(derecha - 3, 4);
    EXPECT_EQ(color, encabezado->palette().color(QPalette::Active, QPalette::Highlight));
    // The same point on the unsorted first column must not have the highlight colour, so only the
    // sorted column is marked.
    const QColor otra = imagen.pixelColor(
        encabezado->sectionViewportPosition(0) + encabezado->sectionSize(0) - 4, 4);
    EXPECT_NE(otra, encabezado->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(ListaRegistrosTest, KeysAndDoubleClickActOnTheList)
{
    int buscados = 0;
    QList<int> abiertos;
    lista->acciones().buscarCotizacion = [&] { ++buscados; };
    RegistroComandos registro;
    // Registers the open callback, which takes a document id, and the new-document callback, which
    // is recorded as 0, for the quotations view.
    registro.registrarVista(Vista::Cotizaciones,
                            {[&](int id) { abiertos << id; }, [&] { abiertos << 0; }});
    lista->control().setRegistro(&registro);
    lista->CambiarVista(Vista::Cotizaciones);
    // `ejecuciones` counts how often the statement has run, so the refresh from F5 shows up as one
    // more.
    const int antes = lista->control().modelo().ejecuciones();
    QTest::keyClick(lista->wwdbgRegistros, Qt::Key_F5);
    EXPECT_EQ(lista->control().modelo().ejecuciones(), antes + 1);
    QTest::keyClick(lista->wwdbgRegistros, Qt::Key_F3);
    EXPECT_EQ(buscados, 1);

    lista->control().AplicarOrden(lista->control().modelo().columna("FOLIO_COT"));
    // After the sort, row 2 holds document 203, the id that the double click must pass to the open
    // callback.
    lista->wwdbgRegistros->setCurrentIndex(lista->control().modelo().index(2, 0));
    EXPECT_EQ(lista->control().filaActual(), 2);
    Q_EMIT lista->wwdbgRegistros->doubleClicked(lista->wwdbgRegistros->currentIndex());
    EXPECT_EQ(abiertos, QList<int>{203});
}

TEST_F(ListaRegistrosTest, GridFilterDialogGivesItsConditions)
{
    DialogoFiltroRejilla dialogo({{"FOLIO", "Folio"}, {"NOMBRE", "Requisitante"}},
                                 {{"NOMBRE", "juan", CondicionFiltro::Modo::Contiene}});
    dialogo.setTexto("FOLIO", "R0");
    const QList<CondicionFiltro> condiciones = dialogo.condiciones();
    // Conditions come back in the order of the offered fields, so FOLIO comes first even though it
    // was filled in last.
    ASSERT_EQ(condiciones.size(), 2);
    EXPECT_EQ(condiciones[0].campo, "FOLIO");
    EXPECT_EQ(condiciones[0].texto, "R0");
    EXPECT_EQ(condiciones[1].texto, "juan");
    EXPECT_EQ(condiciones[1].modo, CondicionFiltro::Modo::Contiene);

    lista->CambiarVista(Vista::Requisiciones);
    lista->control().Filtrar(condiciones);
    EXPECT_EQ(lista->wwdbgRegistros->model()->rowCount(), 2); // R00000001, R00000004
}

} // namespace
