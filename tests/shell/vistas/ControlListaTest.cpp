// The central list's logic: views, filters and their persistence, sort, opening and creating
// records with their permission keys, the folio-series check and the export.
#include "shell/vistas/ControlLista.h"
#include "common/errores/MensajeError.h"
#include "session/settings/SettingsStore.h"
#include "tests/shell/vistas/VistasFixture.h"

#include <gtest/gtest.h>

using namespace rq;

namespace {

// Tests for ControlLista, the controller behind the central list. Switching views opens that
// view's query and applies the saved status, the own-documents switch, the date and department
// filter, the sort and the column choices. Opening and creating records go to windows registered
// in a RegistroComandos, each guarded by permission keys. The fixture builds on VistasTest and
// loads the sample documents before every test. permiso, preferencia and comoUsuario change rows
// the controller consults on its next call that needs them. Dialogs are scripted, so a refusal
// shows up as recorded text.
class ControlListaTest : public test::VistasTest
{
protected:
    void SetUp() override
    {
        // Base setup runs first, so the sample rows go into the database it has prepared.
        VistasTest::SetUp();
        // Sample set used below: four requisitions. Status N gives R00000001 and R00000004, status
        // A gives R00000002, and status C gives R00000003. There are also three requests, of which
        // C00000001 and C00000002 are normal.
        documentosDeEjemplo();
    }

    // Texts of a column of the rows shown, in order.
    QStringList mostrados(ControlLista &lista, const QString &campo)
    {
        ModeloLista &modelo = lista.modelo();
        // The model is read in full before counting, so the result covers every row the query
        // returns.
        modelo.leerTodo();
        QStringList out;
        for (int fila = 0; fila < modelo.rowCount(); ++fila)
            out << modelo.texto(fila, modelo.columna(campo));
        return out;
    }

    // Gives a sorted copy for tests that check which rows show, not their order, because the
    // list's own order depends on saved sort settings.
    QStringList ordenados(ControlLista &lista, const QString &campo)
    {
        QStringList out = mostrados(lista, campo);
        out.sort();
        return out;
    }
};

// Each view must get its title, data set, row count and leading field order. The balance label
// shows only on the accounts view.
TEST_F(ControlListaTest, EveryViewHasItsTitleDataSetAndColumns)
{
    // The catalogue tables start empty. These rows link account 71 to centre 51, fund 41 and type
    // 61, so each joined catalogue view has exactly one row.
    exec(QStringLiteral("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE, CLAVE_FONDO) VALUES (41, "
                        "'Fondo general', 'FG')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE, DEPTO_CO_ID) "
        "VALUES (51, 41, 'Centro uno', 301)"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE) VALUES (61, 'Gasto')"));
    exec(QStringLiteral(
        "INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, "
        "TIPO_CUENTA_ID, MODIFICADO) VALUES (71, 202, 51, 61, 1500.5)"));
    struct Caso
    {
        Vista vista;
        const char *titulo;
        const char *dataSet;
        int filas;
        QStringList primeros;
    };
    const Caso casos[] = {
        {Vista::Departamentos, "Departamentos", "dsDepartamentos", 3, {"NOMBRE", "CLAVE", "MAIL"}},
        {Vista::Requisitantes,
         "Requisitantes",
         "dsRequisitantes",
         3,
         {"USUARIO", "NOMBRE", "NOMBRE_DEPARTAMENTO"}},
        {Vista::Requisiciones,
         "Requisiciones",
         "dsRequisiciones",
         4,
         {"FECHA", "FOLIO", "NOMBRE", "ESTATUS1"}},
        {Vista::Cotizaciones,
         "Solicitudes de cotización",
         "dsCotizaciones",
         3,
         {"FECHA", "NOM_PROVEEDOR", "FOLIO_COT", "REQ_FOLIO", "NOM_REQUISITANTE", "MONEDA"}},
        {Vista::CuentasContables,
         "Cuentas contables",
         "dsCuentasCo",
         1,
         {"CUENTA_PT", "NOMBRE_CUENTA", "NOMBRE_CENTRO_COSTOS"}},
        {Vista::CentrosCostos,
         "Centros de costos",
         "dsCentrosCostos",
         1,
         {"NOMBRE", "NOMBRE_FONDO", "CLAVE_CENTRO", "DEPTO_CO"}},
        {Vista::Fondos, "Tipos de fondos", "dsFondos", 1, {"NOMBRE", "CLAVE_FONDO"}},
        {Vista::TiposCuentas,
         "Tipos de cuentas",
         "dsTiposCuentas",
         1,
         {"NOMBRE", "CLAVE_TIPO_CUENTA", "USUARIO_CREADOR"}},
    };
    ControlLista lista(modulo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        lista.CambiarVista(c.vista);
        EXPECT_EQ(lista.vistaActual(), c.vista);
        EXPECT_EQ(lista.titulo(), c.titulo);
        EXPECT_EQ(lista.definicion()->dataSet, c.dataSet);
        ASSERT_TRUE(lista.modelo().abierto());
        EXPECT_EQ(lista.modelo().rowCount(), c.filas);
        for (int i = 0; i < c.primeros.size(); ++i)
            EXPECT_EQ(lista.modelo().campo(i), c.primeros[i]);
        EXPECT_EQ(lista.etiquetaSaldoVisible(), c.vista == Vista::CuentasContables);
    }
    // No view switch may raise a message. The last text is printed to name the offender.
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    lista.CambiarVista(Vista::CentrosCostos);
    // The centre stores department id 301, and the view shows that department's name instead.
    EXPECT_EQ(mostrados(lista, "DEPTO_CO"), QStringList{"Administración"});
    lista.CambiarVista(Vista::CuentasContables);
    // The stored amount 1500.5 is shown with a thousands separator and two decimals.
    EXPECT_EQ(mostrados(lista, "MODIFICADO"), QStringList{"1,500.50"});
}

// Some view numbers list nothing. They call the window registered for them and leave the current
// view, its balance label and its 17 column items as they were.
TEST_F(ControlListaTest, CatalogueNumbersOpenTheirWindowAndKeepTheView)
{
    ControlLista lista(modulo);
    QStringList abiertos;
    RegistroComandos registro;
    registro.registrarVista(Vista::Prioridades, {[&](int) { abiertos << "prioridades"; }, {}});
    registro.registrarVista(Vista::ClasificacionDocumentos,
                            {[&](int) { abiertos << "clasif1"; }, {}});
    registro.registrarVista(Vista::ClasificacionDetalle, {[&](int) { abiertos << "clasif2"; }, {}});
    lista.setRegistro(&registro);
    lista.CambiarVista(Vista::CuentasContables);
    for (Vista n :
         {Vista::Prioridades, Vista::ClasificacionDocumentos, Vista::ClasificacionDetalle})
        lista.CambiarVista(n);
    EXPECT_EQ(abiertos, (QStringList{"prioridades", "clasif1", "clasif2"}));
    EXPECT_EQ(lista.vistaActual(), Vista::CuentasContables);
    EXPECT_TRUE(lista.etiquetaSaldoVisible());
    EXPECT_EQ(lista.columnasVista().size(), 17) << "the column items stay";
}

// The stored status letter decides which requisitions are listed. Each switch reads the letter
// again, so planting a new one between switches is enough.
TEST_F(ControlListaTest, SavedStatusChoosesTheDocumentsListed)
{
    ControlLista lista(modulo);
    struct Caso
    {
        const char *guardado;
        QStringList folios;
    };
    const Caso casos[] = {
        {"T", {"R00000001", "R00000002", "R00000003", "R00000004"}},
        {"N", {"R00000001", "R00000004"}},
        {"C", {"R00000002"}}, // "Cerrados": status 'A'
        {"L", {"R00000003"}}, // "Cancelados": status 'C'
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.guardado);
        // Planted raw, as a previous run would leave it.
        EscribirValor(ajustes::kClaveFiltros, "EstatusDocto", c.guardado);
        lista.CambiarVista(Vista::Requisiciones);
        EXPECT_EQ(ordenados(lista, "FOLIO"), c.folios);
    }

    // Choosing in the menu saves the letter, checks the item and lists again.
    lista.ElegirEstatus(1);
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\RQ\\Filtros\\", "EstatusDocto"), "N");
    EXPECT_EQ(lista.estatusMarcado(), 1);
    EXPECT_EQ(ordenados(lista, "FOLIO"), (QStringList{"R00000001", "R00000004"}));
    // The status choice holds across views, so requests also list only normal ones.
    lista.CambiarVista(Vista::Cotizaciones);
    EXPECT_EQ(ordenados(lista, "FOLIO_COT"), (QStringList{"C00000001", "C00000002"}));
}

TEST_F(ControlListaTest, OwnDocumentsFollowTheKeysAndTheSavedSwitch)
{
    // COMPRADOR (user 1) creates C00000002 and R00000003.
    comoUsuario(1, "COMPRADOR");
    ControlLista lista(modulo);

    // Without key 550 only the user's own documents, whatever is saved.
    guardarUsuarioActivo(Vista::Requisiciones, false);
    // Without key 550 the switch is forced on, whatever False was saved, and only the user's own
    // requisition shows.
    lista.CambiarVista(Vista::Requisiciones);
    EXPECT_EQ(ordenados(lista, "FOLIO"), QStringList{"R00000003"});
    EXPECT_TRUE(lista.usuarioActivoMarcado());
    // Trying to turn the switch off is refused with a message. The switch and the rows stay as
    // they were.
    lista.DocumentosUsuarioActivo();
    EXPECT_EQ(dialogos->lastText(), "No tiene permiso para ver todos los documentos.");
    EXPECT_TRUE(lista.usuarioActivoMarcado());
    EXPECT_EQ(ordenados(lista, "FOLIO"), QStringList{"R00000003"});

    // With the key: every user's documents until the switch is set.
    permiso(1, "550");
    // The new key takes effect on the next switch, which now follows the saved False and lists all
    // four.
    lista.CambiarVista(Vista::Requisiciones);
    EXPECT_FALSE(lista.usuarioActivoMarcado());
    EXPECT_EQ(mostrados(lista, "FOLIO").size(), 4);
    // Toggling saves True under the requisitions key and reopens with the user's own documents
    // only.
    lista.DocumentosUsuarioActivo();
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\RQ\\Filtros\\", "UsuarioActReq"), "True");
    EXPECT_TRUE(lista.usuarioActivoMarcado());
    EXPECT_EQ(ordenados(lista, "FOLIO"), QStringList{"R00000003"});
    // Toggling back saves False and lists every user's documents again.
    lista.DocumentosUsuarioActivo();
    EXPECT_EQ(LeerValor("\\Software\\Delvorain\\RQ\\Filtros\\", "UsuarioActReq"), "False");
    EXPECT_EQ(mostrados(lista, "FOLIO").size(), 4);

    // Key 550 says nothing of requests: switching over lists only the user's own requests.
    lista.CambiarVista(Vista::Cotizaciones);
    // Requests follow their own key, which this user lacks, so the switch shows on although
    // nothing was saved for requests.
    EXPECT_EQ(ordenados(lista, "FOLIO_COT"), QStringList{"C00000002"});
    EXPECT_TRUE(lista.usuarioActivoMarcado());
}

// With no settings file the defaults load and the first status item is checked. The default user
// lists all three requests with the switch off.
TEST_F(ControlListaTest, FirstStartWithoutSettings)
{
    ControlLista lista(modulo);
    lista.ConfigurarMenusLista();
    lista.CargarFiltros();
    EXPECT_EQ(lista.filtro().FechaIniFiltro, QDate(1900, 1, 1));
    EXPECT_EQ(lista.filtro().FechaFinFiltro, QDate(2999, 1, 1));
    EXPECT_EQ(lista.filtro().FiltroDepartamento, "%");
    lista.CambiarVista(Vista::Cotizaciones);
    EXPECT_EQ(lista.estatusMarcado(), 0);
    EXPECT_FALSE(lista.usuarioActivoMarcado()) << "SYSDBA holds key 551";
    EXPECT_EQ(mostrados(lista, "FOLIO_COT").size(), 3);
}

TEST_F(ControlListaTest, FilterIsLoadedAndSavedWithTheViewsDataSet)
{
    EscribirValor(ajustes::kClaveRq, "FECHAINI", "01/02/2024");
    EscribirValor(ajustes::kClaveRq, "FECHAFIN", "31/03/2024");
    EscribirValor(ajustes::kClaveRq, "DEPARTAMENTO", "VENTASXNORTE");
    ControlLista lista(modulo);
    // CargarFiltros must come before the switch, or the view opens with the defaults. The stored
    // dates and department leave only R00000002.
    lista.CargarFiltros();
    lista.CambiarVista(Vista::Requisiciones);
    EXPECT_EQ(ordenados(lista, "FOLIO"), QStringList{"R00000002"});

    lista.filtro().FiltroDepartamento = QString(); // an empty pick lists every department
    lista.filtro().TipoFiltro = "P";
    // Edits to filtro() take effect only when the list is reopened here. Three requisitions then
    // show.
    lista.RefrescarLista();
    EXPECT_EQ(ordenados(lista, "FOLIO"), (QStringList{"R00000002", "R00000003", "R00000004"}));
    lista.CambiarVista(Vista::Cotizaciones);
    // Saving records the data set of the current view, not the one shown when the filter was
    // loaded.
    lista.GuardarFiltros();
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\RQ\\", "DS"), "dsCotizaciones");
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\RQ\\", "FILTRO"), "P");
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\RQ\\", "FECHAINI"), "01/02/2024");

    // A new controller reads what was saved. The empty department reads back as %, as any empty
    // stored department does.
    ControlLista otra(modulo);
    otra.CargarFiltros();
    EXPECT_EQ(otra.filtro().FechaFinFiltro, QDate(2024, 3, 31));
    EXPECT_EQ(otra.filtro().FiltroDepartamento, "%");
}

// Clicking the column already sorted flips the direction, and clicking another column flips it too
// rather than starting over. Every click saves the column and direction under the view's title.
TEST_F(ControlListaTest, TitleClicksToggleTheDirectionAndTheViewKeepsItsSort)
{
    ControlLista lista(modulo);
    lista.CambiarVista(Vista::Requisiciones);
    const int folio = lista.modelo().columna("FOLIO");
    ASSERT_EQ(folio, 1);
    // The first click on FOLIO gives direction 1, descending, so R00000004 leads and the current
    // row moves to the top.
    lista.ClickTitulo(folio);
    EXPECT_EQ(lista.TipoOrden, 1);
    EXPECT_EQ(lista.CampoOrden, "FOLIO");
    EXPECT_EQ(mostrados(lista, "FOLIO").first(), "R00000004");
    EXPECT_EQ(lista.filaActual(), 0);
    lista.ClickTitulo(folio);
    EXPECT_EQ(lista.TipoOrden, 0);
    EXPECT_EQ(mostrados(lista, "FOLIO").first(), "R00000001");
    lista.ClickTitulo(2); // requester, and the direction turns again
    EXPECT_EQ(lista.TipoOrden, 1);
    const QString clave = "\\SOFTWARE\\Delvorain\\RQ\\Orden\\Requisiciones\\";
    EXPECT_EQ(LeerValor(clave, "COLUMNA"), "2");
    EXPECT_EQ(LeerValor(clave, "TIPO_ORDEN"), "1");

    // Another list (and a later run) restores the view's sort.
    ControlLista otra(modulo);
    // A view with nothing stored has no sort column.
    otra.CambiarVista(Vista::Cotizaciones);
    EXPECT_EQ(otra.modelo().columnaOrden(), -1);
    otra.CambiarVista(Vista::Requisiciones);
    // Column 2 with direction 1 comes back as a descending sort on the requester name.
    EXPECT_EQ(otra.modelo().columnaOrden(), 2);
    EXPECT_EQ(otra.modelo().ordenActual(), Qt::DescendingOrder);
    EXPECT_EQ(mostrados(otra, "NOMBRE"),
              (QStringList{"Juan Pérez", "Juan Pérez", "Jorge Xavier Pérez", "Comprador"}));
    // ejecuciones counts query runs. Two switches give two runs, because the restored sort is
    // applied without a third run.
    EXPECT_EQ(otra.modelo().ejecuciones(), 2) << "one opening per switch, none for sorting";

    // A saved column the view does not have is ignored.
    guardarOrden("Requisiciones", 99, 0);
    otra.CambiarVista(Vista::Requisiciones);
    EXPECT_EQ(otra.modelo().columnaOrden(), -1);
}

// A stored N hides a column unless that column is fixed. Fields outside the view's column list
// stay hidden whatever is stored.
TEST_F(ControlListaTest, HiddenColumnChoiceHidesTheField)
{
    EscribirValor(ajustes::claveVista("Solicitudes de cotización"), "Moneda", "N");
    EscribirValor(ajustes::claveVista("Solicitudes de cotización"), "Folio", "N"); // fixed
    ControlLista lista(modulo);
    lista.CambiarVista(Vista::Cotizaciones);
    const ModeloLista &modelo = lista.modelo();
    // Moneda was stored N and is not fixed, so it is hidden.
    EXPECT_FALSE(lista.columnaVisible(modelo.columna("MONEDA")));
    EXPECT_TRUE(lista.columnaVisible(modelo.columna("FOLIO_COT")));
    EXPECT_TRUE(lista.columnaVisible(modelo.columna("TOTALES")));
    EXPECT_FALSE(lista.columnaVisible(modelo.columna("DOCTO_RQ_ID"))) << "fields not listed";
    EXPECT_EQ(lista.anchoColumna(modelo.columna("NOM_PROVEEDOR")), 25);
    // Every switch writes every item back.
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\RQ\\Vista\\Solicitudes de cotización\\", "Folio"),
              "S");

    // The column dialog changes the items; "Aceptar" applies and stores them.
    lista.acciones().personalizarVista = [](const QString &titulo, QList<ColumnaItem> &items) {
        EXPECT_EQ(titulo, "Solicitudes de cotización");
        items[5].visible = true;  // Moneda
        items[6].visible = false; // Totales
        // Returning true means the dialog was accepted, so the edited items are applied and
        // stored.
        return true;
    };
    // Passes the view title and its current items to the dialog callback. What the callback leaves
    // in the items is applied to the columns and written to the file.
    lista.PersonalizarVista();
    EXPECT_TRUE(lista.columnaVisible(modelo.columna("MONEDA")));
    EXPECT_FALSE(lista.columnaVisible(modelo.columna("TOTALES")));
    EXPECT_EQ(LeerValor("\\SOFTWARE\\Delvorain\\RQ\\Vista\\Solicitudes de cotización\\", "Totales"),
              "N");
}

// Each view has one key for opening and one for creating. Without them, both actions show their
// refusal and call nothing. With them, the registered opener gets the id of the current row, and
// the creator is called.
TEST_F(ControlListaTest, OpeningAndCreatingNeedTheirKeys)
{
    comoUsuario(1, "COMPRADOR");
    exec("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE) VALUES (41, 'Fondo general')");
    exec("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (51, 41, "
         "'Centro uno')");
    exec("INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE) VALUES (61, 'Gasto')");
    // Department series are on, so creating a requisition skips the folio-series check.
    preferencia("ActivSerieDepto", "S");
    permiso(1, "551"); // every request shows

    QStringList llamadas;
    ControlLista lista(modulo);
    AccionesLista &a = lista.acciones();
    RegistroComandos registro;
    // Registers an opener that logs the catalogue name with the id, and a creator that logs the
    // name with nuevo.
    auto catalogo = [&](Vista vista, const char *nombre) {
        registro.registrarVista(
            vista, {[&llamadas, nombre](int id) {
                        llamadas << QStringLiteral("%1 %2").arg(nombre).arg(id);
                    },
                    [&llamadas, nombre] { llamadas << QStringLiteral("%1 nuevo").arg(nombre); }});
    };
    catalogo(Vista::Departamentos, "departamento");
    catalogo(Vista::Requisitantes, "requisitante");
    catalogo(Vista::CentrosCostos, "centro");
    catalogo(Vista::Fondos, "fondo");
    catalogo(Vista::TiposCuentas, "tipo");
    registro.registrarVista(Vista::Requisiciones,
                            {[&](int id) { llamadas << QStringLiteral("requisicion %1").arg(id); },
                             [&] { llamadas << QStringLiteral("requisicion 0"); }});
    registro.registrarVista(Vista::Cotizaciones,
                            {[&](int id) { llamadas << QStringLiteral("cotizacion %1").arg(id); },
                             [&] { llamadas << QStringLiteral("cotizacion 0"); }});
    // Accounts register only a creator in this test.
    registro.registrarVista(Vista::CuentasContables, {{}, [&] { llamadas << "asignar"; }});
    lista.setRegistro(&registro);

    struct Caso
    {
        Vista vista;
        const char *claveAbrir;
        const char *mensajeAbrir;
        const char *claveNuevo;
        const char *mensajeNuevo;
        const char *abierto;
        const char *nuevo;
    };
    const Caso casos[] = {
        {Vista::Departamentos, "141",
         "Necesita tener permisos para abrir/visualizar un departamento.", "142",
         "Necesita tener permisos para generar un nuevo departamento.", "departamento 1",
         "departamento nuevo"},
        {Vista::Requisitantes, "131",
         "Necesita tener permisos para abrir/visualizar un requisitante.", "132",
         "Necesita tener permisos para generar un nuevo requisitante.", "requisitante 11",
         "requisitante nuevo"},
        {Vista::Requisiciones, "110",
         "Necesita tener permisos para abrir/visualizar un documento de requisición.", "111",
         "Necesita tener permisos para generar un nuevo documento de requisición.",
         "requisicion 103", "requisicion 0"},
        {Vista::Cotizaciones, "121",
         "Necesita tener permisos para abrir/visualizar una solicitud de cotización.", "122",
         "Necesita tener permisos para generar una nueva solicitud de cotización.",
         "cotizacion 201", "cotizacion 0"},
        {Vista::CentrosCostos, "181",
         "Necesita tener permisos para abrir/visualizar un centro de costos.", "182",
         "Necesita tener permisos para generar un nuevo centro de costos.", "centro 51",
         "centro nuevo"},
        {Vista::Fondos, "191", "Necesita tener permisos para abrir/visualizar un tipo de fondo.",
         "192", "Necesita tener permisos para generar un nuevo tipo de fondo.", "fondo 41",
         "fondo nuevo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(numeroVista(c.vista));
        lista.CambiarVista(c.vista);
        // Sorting on the view's id column makes the row that AbrirRegistro opens, and so the
        // logged id, predictable.
        lista.AplicarOrden(lista.modelo().columna(lista.definicion()->campoId));
        llamadas.clear();
        dialogos->clear();
        lista.AbrirRegistro();
        // ToolButton1Click is the create command.
        lista.ToolButton1Click();
        EXPECT_TRUE(llamadas.isEmpty());
        EXPECT_EQ(dialogos->texts(), (QStringList{c.mensajeAbrir, c.mensajeNuevo}));
        // Granted keys stay for later views. The refusals above still happen for those views
        // because every view uses different keys.
        permiso(1, c.claveAbrir);
        permiso(1, c.claveNuevo);
        dialogos->clear();
        lista.AbrirRegistro();
        lista.ToolButton1Click();
        EXPECT_EQ(llamadas, (QStringList{c.abierto, c.nuevo}));
        EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
    }

    // The account types need no key.
    lista.CambiarVista(Vista::TiposCuentas);
    llamadas.clear();
    // Account types are opened and created with no key check.
    lista.AbrirRegistro();
    lista.ToolButton1Click();
    EXPECT_EQ(llamadas, (QStringList{"tipo 61", "tipo nuevo"}));

    // An empty list opens nothing, and asks for no key.
    exec("DELETE FROM QZRQ_TIPOS_CUENTAS");
    lista.CambiarVista(Vista::TiposCuentas);
    llamadas.clear();
    dialogos->clear();
    // With no rows, AbrirRegistro returns without calling the opener or showing anything.
    lista.AbrirRegistro();
    EXPECT_TRUE(llamadas.isEmpty());
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

// With nothing registered, opening, creating, searching, customising and the department filter are
// disabled and do nothing when called. Export stays enabled.
TEST_F(ControlListaTest, CommandsWithoutTheirWindowAreDisabled)
{
    ControlLista lista(modulo);
    lista.CambiarVista(Vista::Requisiciones);
    EXPECT_FALSE(lista.abrirDisponible());
    EXPECT_FALSE(lista.nuevoDisponible());
    EXPECT_FALSE(lista.botonHabilitado(BotonLista::BuscarRequisicion));
    EXPECT_FALSE(lista.botonHabilitado(BotonLista::PersonalizarVista));
    EXPECT_FALSE(lista.botonHabilitado(BotonLista::FiltrarDepartamento));
    EXPECT_TRUE(lista.botonHabilitado(BotonLista::Exportar));
    lista.AbrirRegistro();
    lista.ToolButton1Click();
    lista.Buscar();
    lista.FiltrarDepartamentos();
    EXPECT_TRUE(dialogos->shown().isEmpty());
    RegistroComandos registro;
    // Registering both callbacks is what enables open and new.
    registro.registrarVista(Vista::Requisiciones, {[](int) {}, [] {}});
    lista.setRegistro(&registro);
    EXPECT_TRUE(lista.abrirDisponible());
    EXPECT_TRUE(lista.nuevoDisponible());
}

// With department series off, creating a requisition first checks the folio series. With none
// configured, it warns and opens nothing.
TEST_F(ControlListaTest, NewDocumentsCheckTheFolioSeriesWhenDepartmentSeriesAreOff)
{
    preferencia("ActivSerieDepto", "N");
    ControlLista lista(modulo);
    int abiertos = 0;
    RegistroComandos registro;
    registro.registrarVista(Vista::Requisiciones, {[&](int) { ++abiertos; }, [&] { ++abiertos; }});
    lista.setRegistro(&registro);
    lista.CambiarVista(Vista::Requisiciones);
    lista.ToolButton1Click();
    EXPECT_EQ(abiertos, 0);
    EXPECT_EQ(dialogos->lastText(),
              "Para ingresar ó generar un documento de requisición es necesario\r"
              "configurar series de documentos en preferencias del módulo.");
    // The preference is read again on the next click, so creating proceeds without the check.
    preferencia("ActivSerieDepto", "S");
    lista.ToolButton1Click();
    EXPECT_EQ(abiertos, 1) << "department series: no check";
}

// Any R or C series satisfies either document type, and order series (O) never count. Requests
// also need the TIPO_FOLIO preference: missing fails with an information message, M passes, and A
// passes only with an O series, otherwise it warns. Requisitions skip the folio-type step.
TEST_F(ControlListaTest, FolioSeriesChecks)
{
    using Kind = ScriptedDialogService::Kind;
    const QString req = "Para ingresar ó generar un documento de requisición es necesario\r";
    const QString cot = "Para ingresar ó generar un documento de solicitud de cotización es "
                        "necesario\r";
    const QString series = "configurar series de documentos en preferencias del módulo.";
    const QString tipoFolio =
        "configurar si se utilizará folio manual ó automático para ordenes de compra.";
    const QString serieOrden =
        "configurar una serie de orden de compra en preferencias del módulo.";
    struct Caso
    {
        const char *nombre;
        QStringList series;    // TIPO_DOCTO of each row of QZRQ_FOLIOS
        const char *tipoFolio; // nullptr: no preference row
        const char *tipo;
        bool resultado;
        Kind kind;
        QString mensaje;
    };
    // clang-format off
    const Caso casos[] = {
        {"no series, requisition", {}, "M", "R", false, Kind::Warning, req + series},
        {"no series, request", {}, "M", "C", false, Kind::Warning, cot + series},
        {"order series count for nothing", {"O"}, "M", "R", false, Kind::Warning, req + series},
        {"a request series serves requisitions", {"C"}, nullptr, "R", true, Kind::Information, {}},
        {"request without folio type", {"R"}, nullptr, "C", false, Kind::Information,
         cot + tipoFolio},
        {"manual order folios", {"R"}, "M", "C", true, Kind::Information, {}},
        {"automatic without order series", {"R", "C"}, "A", "C", false, Kind::Warning,
         cot + serieOrden},
        {"automatic with an order series", {"C", "O"}, "A", "C", true, Kind::Information, {}},
    };
    // clang-format on
    ControlLista lista(modulo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts with no series and no folio-type row.
        exec("DELETE FROM QZRQ_FOLIOS");
        exec("DELETE FROM QZRQ_PREFER_MOD WHERE NOMBRE = 'TIPO_FOLIO'");
        int n = 0;
        for (const QString &tipo : c.series)
            exec("INSERT INTO QZRQ_FOLIOS (FOLIO_ID, SERIE, CONSECUTIVO, TIPO_DOCTO) VALUES (-1, "
                 ":S, 1, :T)",
                 {{"S", QStringLiteral("S%1").arg(++n)}, {"T", tipo}});
        if (c.tipoFolio)
            preferencia("TIPO_FOLIO", c.tipoFolio);
        dialogos->clear();
        // At most one message per check, of the kind each case expects.
        EXPECT_EQ(lista.ValidarSeriesFolios(c.tipo), c.resultado);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(dialogos->shown().isEmpty());
        } else {
            ASSERT_EQ(dialogos->shown().size(), 1);
            EXPECT_EQ(dialogos->shown().first().kind, c.kind);
            EXPECT_EQ(dialogos->shown().first().text, c.mensaje);
        }
    }
}

// The first account row, 5000, is refused with a message. A typed account passes its whole row,
// joined names and null columns included, to the registered row opener, and the current row stays
// on it afterwards.
TEST_F(ControlListaTest, TitleAccountsCannotBeOpenedAndTheListReturnsToTheRow)
{
    exec("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE) VALUES (41, 'Fondo general')");
    exec("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (51, 41, "
         "'Centro uno')");
    exec("INSERT INTO QZRQ_TIPOS_CUENTAS (TIPO_CUENTA_ID, NOMBRE) VALUES (61, 'Gasto')");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES "
         "(70, 201, 51)");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID, "
         "TIPO_CUENTA_ID, CTA_COMPROMETIDO, CTA_PAGADO) VALUES (71, 202, 51, 61, '8200-01', "
         "'8270-01')");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES "
         "(72, 203, 51)");
    ControlLista lista(modulo);
    // The account window works from the row's values: the view registers an opener of rows.
    std::optional<FilaVista> abierta;
    RegistroComandos registro;
    registro.registrarVista(Vista::CuentasContables,
                            {{}, {}, [&](const FilaVista &fila) { abierta = fila; }});
    lista.setRegistro(&registro);
    lista.CambiarVista(Vista::CuentasContables);
    EXPECT_TRUE(lista.abrirDisponible());
    EXPECT_FALSE(lista.nuevoDisponible());
    ASSERT_EQ(mostrados(lista, "CUENTA_PT"), (QStringList{"5000", "5000-01", "5000-02"}));

    lista.setFilaActual(0);
    lista.AbrirRegistro();
    EXPECT_FALSE(abierta);
    EXPECT_EQ(dialogos->lastText(),
              "Una cuenta de tipo título no puede ser visualizada ni modificada.");

    lista.ClickTitulo(0); // descending: 5000-02, 5000-01, 5000
    lista.setFilaActual(1);
    lista.AbrirRegistro();
    ASSERT_TRUE(abierta);
    // Looks up a field by name in the row handed to the opener, giving an empty Value when the
    // field is absent.
    const auto campo = [&](const char *nombre) {
        const auto it = abierta->find(QString::fromLatin1(nombre));
        return it == abierta->end() ? Value() : it->second;
    };
    const struct
    {
        const char *campo;
        Value valor;
    } esperados[] = {
        {"CUENTA_CO_AFEC_ID", 71},
        {"CUENTA_ID", 202},
        {"CENTRO_COSTO_ID", 51},
        {"CUENTA_PT", "5000-01"},
        {"NOMBRE_CUENTA", "Materiales y suministros"},
        {"NOMBRE_FONDO", "Fondo general"},
        {"NOMBRE_CENTRO_COSTOS", "Centro uno"},
        {"NOMBRE_TIPO_CTA", "Gasto"},
        {"TIPO_CUENTA_ID", 61},
        {"FONDO_ID", 41},
        {"CTA_COMPROMETIDO", "8200-01"},
        {"CTA_PAGADO", "8270-01"},
        {"CTA_DEVENGADO", nullptr},
    };
    for (const auto &e : esperados) {
        SCOPED_TRACE(e.campo);
        EXPECT_TRUE(campo(e.campo) == e.valor) << campo(e.campo).asString().toStdString();
    }
    EXPECT_EQ(lista.filaActual(), 1) << "back on the same account after the window";
    EXPECT_EQ(lista.modelo().valor(lista.filaActual(), "CUENTA_CO_AFEC_ID").asInt(), 71);
}

TEST_F(ControlListaTest, ReviewOfPendingDocumentsRecalculatesTheAccountOfTheRow)
{
    exec("INSERT INTO QZRQ_FONDOS (FONDO_ID, NOMBRE) VALUES (41, 'Fondo general')");
    exec("INSERT INTO QZRQ_CENTROS_COSTOS (CENTRO_COSTO_ID, FONDO_ID, NOMBRE) VALUES (51, 41, "
         "'Centro uno')");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES "
         "(71, 202, 51)");
    exec("INSERT INTO QZRQ_CUENTAS_CO_AFEC (CUENTA_CO_AFEC_ID, CUENTA_ID, CENTRO_COSTO_ID) VALUES "
         "(72, 203, 51)");
    ControlLista lista(modulo);
    QList<QList<QVariant>> recalculos;
    lista.acciones().recalcularImportesCuenta = [&](int cuenta, int centro,
                                                    const QString &suspend) {
        recalculos << QList<QVariant>{cuenta, centro, suspend};
        return true;
    };
    lista.CambiarVista(Vista::CuentasContables);
    lista.setFilaActual(1);
    lista.RevisarPendientes();
    ASSERT_EQ(recalculos.size(), 1);
    // Row 1 is account 72, which holds CUENTA_ID 203 in centre 51. It is recalculated with the
    // flag N.
    EXPECT_EQ(recalculos[0], (QList<QVariant>{203, 51, QStringLiteral("N")}));
    EXPECT_EQ(lista.modelo().valor(lista.filaActual(), "CUENTA_CO_AFEC_ID").asInt(), 72);
    EXPECT_EQ(dialogos->lastText(), "El proceso terminó correctamente");

    // A recalculation that failed (and said why) is not followed by the success message.
    lista.acciones().recalcularImportesCuenta = [](int, int, const QString &) { return false; };
    dialogos->clear();
    lista.RevisarPendientes();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();

    // A queued reception another workstation holds: the pending receptions' recalculation
    // fails and says so, the account is not recalculated, no success is announced.
    lista.acciones().recalcularImportesCuenta = [&](int cuenta, int centro,
                                                    const QString &suspend) {
        recalculos << QList<QVariant>{cuenta, centro, suspend};
        return true;
    };
    recalculos.clear();
    // A pending reception that the second transaction will lock.
    exec("INSERT INTO QZRQ_RECEPCIONES_PENDIENTES (DOCTO_CM_ID) VALUES (1)");
    {
        // A second transaction on the same database updates the row and holds its lock until
        // rollback, as another workstation would.
        Transaction otra(modulo.IBDatabase1);
        Query(otra, QStringLiteral("UPDATE QZRQ_RECEPCIONES_PENDIENTES SET DOCTO_CM_ID = "
                                   "DOCTO_CM_ID WHERE DOCTO_CM_ID = 1"))
            .execute();
        dialogos->clear();
        lista.RevisarPendientes();
        // Only the lock message is shown, and the account callback is never reached.
        EXPECT_EQ(dialogos->texts(), QStringList{kMensajeBloqueo});
        EXPECT_TRUE(recalculos.isEmpty());
        // Rollback releases the lock before the transaction leaves scope.
        otra.rollback();
    }
    dialogos->clear();

    // Without the recalculation the button is off and does nothing.
    lista.acciones().recalcularImportesCuenta = nullptr;
    EXPECT_FALSE(lista.botonHabilitado(BotonLista::RevisarPendientes));
    lista.RevisarPendientes();
    EXPECT_TRUE(dialogos->shown().isEmpty()) << dialogos->lastText().toStdString();
}

// The department filter needs key 531 on top of 550, and without it the callback is never reached.
// With it, the callback gets the current filter, % by default, and its answer replaces the filter
// and reopens the list.
TEST_F(ControlListaTest, DepartmentFilterNeedsItsKeyAndReopensTheList)
{
    comoUsuario(1, "COMPRADOR");
    permiso(1, "550");
    ControlLista lista(modulo);
    std::optional<QString> respuesta = QStringLiteral("Compras");
    QString recibido;
    lista.acciones().filtrarDepartamento = [&](const QString &actual) {
        recibido = actual;
        return respuesta;
    };
    lista.CambiarVista(Vista::Requisiciones);
    lista.FiltrarDepartamentos();
    EXPECT_EQ(dialogos->lastText(),
              "Necesita tener permisos para cambiar el filtro por departamento.");
    EXPECT_TRUE(recibido.isEmpty());

    permiso(1, "531");
    lista.FiltrarDepartamentos();
    EXPECT_EQ(recibido, "%");
    EXPECT_EQ(lista.filtro().FiltroDepartamento, "Compras");
    // Only R00000003 is listed for Compras.
    EXPECT_EQ(ordenados(lista, "FOLIO"), QStringList{"R00000003"});

    // An empty answer leaves the filter unchanged.
    respuesta.reset(); // "Salir": no change
    lista.FiltrarDepartamentos();
    EXPECT_EQ(lista.filtro().FiltroDepartamento, "Compras");
}

// The filter fields offered follow the view's columns. Authorisation-level fields are inserted
// after the status once preferences A1 and A5 are S.
TEST_F(ControlListaTest, OfferedFilterFieldsFollowTheAuthorisationPreferences)
{
    ControlLista lista(modulo);
    lista.CambiarVista(Vista::Requisiciones);
    EXPECT_EQ(lista.CamposFiltro(),
              (QStringList{"FECHA", "FOLIO", "NOMBRE", "ESTATUS1", "DESCRIPCION", "CLASIF1_ENC",
                           "PRIORIDAD", "USUARIO_CREADOR", "DEPARTAMENTO"}));
    preferencia("A1", "S");
    preferencia("A5", "S");
    EXPECT_EQ(lista.CamposFiltro(),
              (QStringList{"FECHA", "FOLIO", "NOMBRE", "ESTATUS1", "NIVEL_AUT1",
                           "DESCRIP_SOLICITADO", "DESCRIPCION", "CLASIF1_ENC", "PRIORIDAD",
                           "USUARIO_CREADOR", "DEPARTAMENTO"}));
    lista.CambiarVista(Vista::Cotizaciones);
    EXPECT_EQ(lista.CamposFiltro(),
              (QStringList{"FECHA", "NOM_PROVEEDOR", "FOLIO_COT", "REQ_FOLIO", "NOM_REQUISITANTE",
                           "ESTATUS1", "NIVEL_AUT1", "NIVEL_AUT_COT2", "DESCRIPCION", "CLASIF1_ENC",
                           "PRIORIDAD", "USUARIO_CREADOR"}));

    // The grid filter stays with the view while it is shown again, not across views.
    lista.Filtrar({{"NOM_PROVEEDOR", "ferre", CondicionFiltro::Modo::Contiene}});
    // A partial match on the supplier name leaves one request.
    EXPECT_EQ(mostrados(lista, "FOLIO_COT"), QStringList{"C00000002"});
    // Actualizar reopens the view and keeps the grid filter.
    lista.Actualizar();
    EXPECT_EQ(mostrados(lista, "FOLIO_COT"), QStringList{"C00000002"});
    lista.CambiarVista(Vista::Requisiciones);
    lista.CambiarVista(Vista::Cotizaciones);
    // Leaving the view drops the grid filter, so all three requests come back.
    EXPECT_EQ(mostrados(lista, "FOLIO_COT").size(), 3);
}

} // namespace
