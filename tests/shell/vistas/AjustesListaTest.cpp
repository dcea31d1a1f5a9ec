// What the central list keeps in the settings file: the list filter, the status filter, the
// own-documents switches, sort orders and column choices.
#include "shell/vistas/AjustesLista.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/settings/SettingsStore.h"
#include "shell/vistas/VistasLista.h"
#include "tests/session/SessionTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tuple>

using namespace rq;

namespace {

// Tests for the functions that keep the central list's settings in the program's settings file:
// the date, type and department filter, the status menu letter, the own-documents switch of each
// list, and the sort and column choices of each view. Each test starts with an empty program
// folder and scripted dialogs, so the first read finds nothing stored and any message is recorded
// instead of shown. The functions under test and the raw LeerValor and EscribirValor calls reach
// the same store. That lets a test plant a value the functions would never write, and check the
// exact text they did write.
class AjustesListaTest : public ::testing::Test
{
protected:
    // Supplies the settings file the store writes. FirstStartTakesTheDefaults depends on it
    // holding nothing when a test begins.
    test::ScopedProgramFolder programa;
    // Records dialogs instead of showing them. Tests check shown() to prove that a read or write
    // raised no message.
    ScopedScriptedDialogs dialogos;
};

// Reading before anything is stored must give the defaults: filter type T, the widest date range,
// % for every department, the first status item, both own-documents switches off, and no sort
// column (-1) with direction 0.
TEST_F(AjustesListaTest, FirstStartTakesTheDefaults)
{
    const FiltroVista filtro = leerFiltros();
    EXPECT_EQ(filtro.TipoFiltro, "T");
    EXPECT_EQ(filtro.FechaIniFiltro, QDate(1900, 1, 1));
    EXPECT_EQ(filtro.FechaFinFiltro, QDate(2999, 1, 1));
    EXPECT_EQ(filtro.FiltroDepartamento, "%");
    EXPECT_EQ(estatusGuardado(), 0);
    EXPECT_FALSE(usuarioActivoGuardado(Vista::Requisiciones));
    EXPECT_FALSE(usuarioActivoGuardado(Vista::Cotizaciones));
    const OrdenGuardado orden = leerOrden(QStringLiteral("Requisiciones"));
    EXPECT_EQ(orden.columna, -1);
    EXPECT_EQ(orden.tipoOrden, 0);
}

// One write stores five values under one path, in a fixed order with the view's data set first.
// Dates are written day, then month, then four-digit year.
TEST_F(AjustesListaTest, FilterRoundTripWritesItsValuesInOrder)
{
    FiltroVista filtro;
    filtro.TipoFiltro = QStringLiteral("P");
    filtro.FechaIniFiltro = QDate(2024, 2, 1);
    filtro.FechaFinFiltro = QDate(2024, 12, 31);
    filtro.FiltroDepartamento = QStringLiteral("VENTAS_NORTE");
    escribirFiltros(filtro, QStringLiteral("dsCotizaciones"));

    // The path stored in the file keeps this letter case. Other tests read with an all-capitals
    // SOFTWARE segment and still find the values, so lookups are expected to ignore case.
    const QString ruta = QStringLiteral("\\Software\\Delvorain\\RQ\\");
    auto parametro = [&](const char *nombre, const char *valor) {
        return QStringLiteral("Parametro(Ruta=%1,Nombre=%2,Valor=%3)").arg(ruta, nombre, valor);
    };
    // Compares the file's whole element structure as one string. An extra, missing or reordered
    // parameter fails here, even if each value reads back correctly.
    EXPECT_EQ(test::xmlShape(programa.settingsFile()),
              QStringLiteral("DatosAplicacion(Parametros(%1,%2,%3,%4,%5))")
                  .arg(parametro("DS", "dsCotizaciones"), parametro("FILTRO", "P"),
                       parametro("FECHAINI", "01/02/2024"), parametro("FECHAFIN", "31/12/2024"),
                       parametro("DEPARTAMENTO", "VENTAS_NORTE")));

    // Reading back gives the same values, so dates parse in the same day-first format they were
    // written in.
    const FiltroVista leido = leerFiltros();
    EXPECT_EQ(leido.TipoFiltro, "P");
    EXPECT_EQ(leido.FechaIniFiltro, QDate(2024, 2, 1));
    EXPECT_EQ(leido.FechaFinFiltro, QDate(2024, 12, 31));
    EXPECT_EQ(leido.FiltroDepartamento, "VENTAS_NORTE");
    EXPECT_TRUE(dialogos->shown().isEmpty());
}

// Each unreadable value falls back on its own default. A day that does not exist in its month, and
// a word in place of a date, both give the default dates. An empty department gives %, and the
// never-written filter type stays T.
TEST_F(AjustesListaTest, UnreadableValuesTakeTheirDefaults)
{
    EscribirValor(ajustes::kClaveRq, QStringLiteral("FECHAINI"), QStringLiteral("31/02/2024"));
    EscribirValor(ajustes::kClaveRq, QStringLiteral("FECHAFIN"), QStringLiteral("mañana"));
    EscribirValor(ajustes::kClaveRq, QStringLiteral("DEPARTAMENTO"), QString());
    const FiltroVista filtro = leerFiltros();
    EXPECT_EQ(filtro.FechaIniFiltro, QDate(1900, 1, 1));
    EXPECT_EQ(filtro.FechaFinFiltro, QDate(2999, 1, 1));
    EXPECT_EQ(filtro.FiltroDepartamento, "%");
    EXPECT_EQ(filtro.TipoFiltro, "T");
}

// The four menu items store a letter that is not always the status passed to the query. Cerrados
// saves C but selects status A, and Cancelados saves L but selects status C.
TEST_F(AjustesListaTest, StatusMenuMapsItsItemsToSavedLettersAndDocumentStatuses)
{
    struct Caso
    {
        const char *texto;
        const char *guardado;
        const char *parametro;
    };
    const Caso casos[] = {
        {"Todos los documentos", "T", "%"},
        {"Normales", "N", "N"},
        {"Cerrados", "C", "A"},
        {"Cancelados", "L", "C"},
    };
    // Exactly four items are expected, because the loop indexes casos and the menu by the same
    // positions.
    ASSERT_EQ(opcionesEstatus().size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(casos[i].texto);
        EXPECT_EQ(opcionesEstatus()[i].texto, casos[i].texto);
        EXPECT_EQ(opcionesEstatus()[i].guardado, casos[i].guardado);
        EXPECT_EQ(opcionesEstatus()[i].parametro, casos[i].parametro);
        // guardarEstatus takes the item index. estatusGuardado maps the stored letter back to that
        // index, so each pass round-trips one item.
        guardarEstatus(i);
        EXPECT_EQ(LeerValor(QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Filtros\\"),
                            QStringLiteral("EstatusDocto")),
                  casos[i].guardado);
        EXPECT_EQ(estatusGuardado(), i);
    }
    // Written straight through the store to plant a letter that no menu item ever saves.
    EscribirValor(ajustes::kClaveFiltros, QStringLiteral("EstatusDocto"), QStringLiteral("X"));
    EXPECT_EQ(estatusGuardado(), 0) << "an unknown letter checks the first item";
}

// Requisitions and requests each keep their own key. The switch is stored as the text True or
// False, not as a number.
TEST_F(AjustesListaTest, OwnDocumentSwitchesAreKeptPerList)
{
    guardarUsuarioActivo(Vista::Requisiciones, true);
    guardarUsuarioActivo(Vista::Cotizaciones, false);
    EXPECT_TRUE(usuarioActivoGuardado(Vista::Requisiciones));
    EXPECT_FALSE(usuarioActivoGuardado(Vista::Cotizaciones));
    EXPECT_EQ(LeerValor(QStringLiteral("\\Software\\Delvorain\\RQ\\Filtros\\"),
                        QStringLiteral("UsuarioActReq")),
              "True");
    EXPECT_EQ(LeerValor(QStringLiteral("\\Software\\Delvorain\\RQ\\Filtros\\"),
                        QStringLiteral("UsuarioActCot")),
              "False");
}

// Each view keeps its sort under a path named after its title, so titles with spaces or accents
// get keys of their own. Column and direction are stored as numeric text.
TEST_F(AjustesListaTest, SortOrderIsSavedPerViewTitle)
{
    guardarOrden(QStringLiteral("Requisiciones"), 3, 1);
    guardarOrden(QStringLiteral("Solicitudes de cotización"), 0, 0);
    EXPECT_EQ(LeerValor(QStringLiteral("\\Software\\Delvorain\\RQ\\Orden\\Requisiciones\\"),
                        QStringLiteral("COLUMNA")),
              "3");
    const OrdenGuardado requisiciones = leerOrden(QStringLiteral("Requisiciones"));
    EXPECT_EQ(requisiciones.columna, 3);
    EXPECT_EQ(requisiciones.tipoOrden, 1);
    const OrdenGuardado cotizaciones = leerOrden(QStringLiteral("Solicitudes de cotización"));
    EXPECT_EQ(cotizaciones.columna, 0);
    EXPECT_EQ(cotizaciones.tipoOrden, 0);

    // A column that is not a number reads as -1, the same as having no stored sort.
    EscribirValor(ajustes::claveOrden(QStringLiteral("Departamentos")), QStringLiteral("COLUMNA"),
                  QStringLiteral("dos"));
    EXPECT_EQ(leerOrden(QStringLiteral("Departamentos")).columna, -1);
}

// Column choices are kept per view title as S or N for each column caption. A first read stores S
// for every column, and fixed columns are forced back on when read.
TEST_F(AjustesListaTest, ColumnChoiceStartsShownAndKeepsFixedColumns)
{
    const DefinicionVista &vista = *definicionVista(Vista::Cotizaciones);
    QList<ColumnaItem> items = leerColumnas(vista);
    // One item for each column in the view's definition, in the same order, so indexes 0, 5 and 12
    // refer to definition positions.
    ASSERT_EQ(items.size(), vista.columnas.size());
    for (const ColumnaItem &item : items)
        EXPECT_TRUE(item.visible) << item.caption.toStdString();
    const QString lectura =
        QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Vista\\Solicitudes de cotización\\");
    EXPECT_EQ(LeerValor(lectura, QStringLiteral("Moneda")), "S") << "written when first read";
    EXPECT_EQ(items[12].caption, "Docto.~Rel") << "the item's own caption";

    items[5].visible = false; // Moneda
    items[0].visible = false; // Fecha is fixed; the dialog cannot uncheck it
    // Saving writes one S or N per caption under the view title. The unchecked fixed column is
    // still written as N here.
    guardarColumnas(vista.titulo, items);
    EXPECT_EQ(LeerValor(lectura, QStringLiteral("Moneda")), "N");

    const QList<ColumnaItem> leidos = leerColumnas(vista);
    EXPECT_FALSE(leidos[5].visible);
    EXPECT_TRUE(leidos[0].visible) << "a fixed column is always shown";

    // Storing choices the file already holds leaves it alone (every write replaces the file,
    // so its identity and time change).
    const auto archivo = [] {
        // The file's identity is its inode plus its modification time to the nanosecond, so a
        // rewrite within the same second still shows.
        struct stat datos{};
        ::stat(QFile::encodeName(parametersFilePath()).constData(), &datos);
        return std::tuple(datos.st_ino, datos.st_mtim.tv_sec, datos.st_mtim.tv_nsec);
    };
    guardarColumnas(vista.titulo, leidos); // the fixed column's "N" becomes "S"
    const auto antes = archivo();
    // The same choices again must not touch the file, so its inode and time stay unchanged.
    guardarColumnas(vista.titulo, leidos);
    EXPECT_EQ(archivo(), antes);
    QList<ColumnaItem> cambiados = leidos;
    cambiados[5].visible = true;
    // A single real change makes the store rewrite the file.
    guardarColumnas(vista.titulo, cambiados);
    EXPECT_NE(archivo(), antes);
    EXPECT_EQ(LeerValor(lectura, QStringLiteral("Moneda")), "S");
}

} // namespace
