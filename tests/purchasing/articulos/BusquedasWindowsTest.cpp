/*
 * Drives the article and supplier search dialogs, the article and stock windows, and the
 * requisition detail frame through their widgets, against a database seeded by the fixture.
 * BusquedasWindowsTest seeds one article line holding two articles, Tornillo and Tuerca, each with
 * a key and a tax. DetalleWindowsTest adds a department, a requisition with one Tornillo line, and
 * an editable detail frame opened on a transaction. The tests call the forms' handlers in the
 * order the application does, such as ArmarBusqueda, then FormShow, then DevolverSeleccion, then
 * FormClose. They then check texts, focus, returned selections, messages read back from the
 * fixture's dialogs list, and rows in the database. Modal windows are handled with alAbrir, which
 * must be called before the key or click that opens the window.
 */
#include "purchasing/articulos/ui/Instancias.h"
#include "purchasing/articulos/ui/TfmArticulo.h"
#include "purchasing/articulos/ui/TfmBusqueda.h"
#include "purchasing/articulos/ui/TfmExistenciaArts.h"
#include "purchasing/articulos/ui/TfmNotasArt.h"
#include "purchasing/requisiciones/ui/TfrDetalleRequisicion.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/textos/LimitesCaptura.h"
#include "tests/purchasing/articulos/BusquedasFixture.h"
#include "tests/support/TextoVisible.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace rq;
using busquedas::DetalleRequisicion;

namespace {

// Shared fixture for the search and article window tests; the ids it stores are what the tests
// compare selections and loaded windows against.
class BusquedasWindowsTest : public test::BusquedasTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, because the seeding calls below work on the database it
        // prepares.
        BusquedasTest::SetUp();
        // Both articles go into this one line, so a line filter or the article window's line combo
        // shows its name.
        ferreteria = linea(QStringLiteral("Ferretería de prueba"));
        // Only Tornillo gets a unit here, and the stock window later shows that unit as "PZA".
        tornillo = articulo(QStringLiteral("Tornillo"), ferreteria, QStringLiteral("A"),
                            QStringLiteral("PZA"));
        // The keys TOR-1 and TUE-1 are what the key searches and the detail grid's key column
        // match against: "T" matches both, "tu" only TUE-1.
        clave(tornillo, QStringLiteral("TOR-1"));
        impuesto(tornillo);
        tuerca = articulo(QStringLiteral("Tuerca"), ferreteria);
        clave(tuerca, QStringLiteral("TUE-1"));
        impuesto(tuerca);
    }

    // Runs `accion` once the modal window it is given opens.
    static void alAbrir(const std::function<void()> &accion) { QTimer::singleShot(0, accion); }

    // Builds a small solid-colour JPEG in memory, to be stored as an article picture so the
    // picture pane has bytes to load.
    static QByteArray jpeg()
    {
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The image is encoded into the buffer, which writes into bytes, so the returned array
        // holds the whole JPEG.
        imagen.save(&buffer, "JPG");
        return bytes;
    }

    // Zero until SetUp fills them with the ids returned by the seeding helpers.
    int ferreteria = 0, tornillo = 0, tuerca = 0;
};

// The article search by name: its texts, the caller's search opened at showing, the picture,
// and the choice handed back.
TEST_F(BusquedasWindowsTest, BusquedaDeArticuloPorNombre)
{
    // Only Tuerca gets a picture, so moving between the two result rows shows the pane's pixmap
    // being set and then cleared.
    exec(
        QStringLiteral(
            "INSERT INTO IMAGENES_ARTICULOS (IMAGEN_ARTICULO_ID, ARTICULO_ID, IMAGEN) VALUES (1, :A, :I)"),
        {{QStringLiteral("A"), tuerca}, {QStringLiteral("I"), jpeg()}});
    // The labels, option states and the disabled filter combo checked below are how the form looks
    // before it is ever shown.
    TfmBuscArtNom fm;
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Buscar artículo por nombre"));
    EXPECT_EQ(fm.lblClave->text(), QStringLiteral("&Nombre:"));
    EXPECT_EQ(fm.cbFiltro->text(), QStringLiteral("&Líneas de artículos"));
    EXPECT_EQ(fm.lblLista->text(), QStringLiteral("&Lista de artículos encontrados:"));
    EXPECT_FALSE(fm.cbCoincidir->isChecked());
    EXPECT_TRUE(fm.cbPalabras->isChecked());
    ASSERT_NE(fm.cbImagen, nullptr);
    EXPECT_EQ(fm.cbImagen->text(), QStringLiteral("Mostrar la imagen del artículo"));
    EXPECT_FALSE(fm.dblcFiltro->isEnabled());

    // Origen picks where the selection goes; with "1" the choice is addressed to TfmRequisiciones'
    // dbNombreArt, as checked after DevolverSeleccion.
    fm.Origen = QStringLiteral("1");
    fm.eClave->setText(QStringLiteral("t"));
    // ArmarBusqueda builds the query from eClave and the options; FormShow then runs it. "t"
    // matches both seeded articles, so the grid gets 2 rows.
    fm.ArmarBusqueda();
    fm.FormShow();
    ASSERT_EQ(fm.dbgResultado->model()->rowCount(), 2);
    EXPECT_EQ(fm.dbgResultado->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Clave artículo"));
    // Because the search found rows, showing the form puts the focus on the result grid; with no
    // rows it stays on the text, as TecladoDeLaBusqueda checks.
    EXPECT_EQ(fm.focusWidget(), fm.dbgResultado);
    EXPECT_TRUE(fm.dblcFiltro->findText(QStringLiteral("Ferretería de prueba")) >= 0);

    // Row 1 is Tuerca, the article with the picture, and row 0 is Tornillo, as the pixmap checks
    // below show.
    fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(1, 0));
    // Ticking the box is not enough in this test: cbImagenClick is called directly so that the
    // window widens from 550 to 830 and the picture pane appears.
    fm.cbImagen->setChecked(true);
    fm.cbImagenClick();
    EXPECT_EQ(fm.size(), QSize(830, 470));
    EXPECT_FALSE(fm.imgArticulo->isHidden());
    EXPECT_FALSE(fm.imgArticulo->pixmap().isNull());
    // The picture follows the current row: moving to Tornillo, which has no stored picture, clears
    // the pixmap.
    fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(0, 0));
    EXPECT_TRUE(fm.imgArticulo->pixmap().isNull()); // Tornillo has no picture

    // DevolverSeleccion accepts the dialog and stores the current row's name, together with the
    // destination that Origen chose.
    fm.DevolverSeleccion();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_TRUE(
        fm.Seleccion().para(QStringLiteral("TfmRequisiciones"), QStringLiteral("dbNombreArt")));
    EXPECT_EQ(fm.Seleccion().valor.asString(), QStringLiteral("Tornillo"));

    // The next showing unticks the picture; the options stay.
    fm.cbCoincidir->setChecked(true);
    // Showing the form again resets the picture option and the returned selection, but not the
    // match options the user set.
    fm.FormShow();
    EXPECT_FALSE(fm.cbImagen->isChecked());
    EXPECT_EQ(fm.size(), QSize(550, 470));
    EXPECT_TRUE(fm.cbCoincidir->isChecked());
    EXPECT_FALSE(fm.Seleccion().devuelta);
    fm.FormClose();
}

// Every search shows its titles whole ("Clave artículo", ...) at the system font.
TEST_F(BusquedasWindowsTest, TitulosCompletos)
{
    // All four search forms share TfmBusqueda's grid, so one loop checks their column titles.
    TfmBuscArtNom porNombre;
    TfmBuscArtClave porClave;
    TfmBuscProvNom proveedorPorNombre;
    TfmBuscProvClave proveedorPorClave;
    for (TfmBusqueda *fm : std::initializer_list<TfmBusqueda *>{
             &porNombre, &porClave, &proveedorPorNombre, &proveedorPorClave}) {
        SCOPED_TRACE(fm->windowTitle().toStdString());
        test::esperarTitulosCompletos(fm->dbgResultado);
    }
}

// The search text takes what the statement can bind: the column less the "%" added, one more
// character at the start than in any position; going back to any position cuts the text.
TEST_F(BusquedasWindowsTest, LimiteDelTexto)
{
    // The expected limits are column sizes: 200 for the name searches and 20 for the key searches.
    TfmBuscArtNom porNombre;
    TfmBuscArtClave porClave;
    TfmBuscProvNom proveedorPorNombre;
    TfmBuscProvClave proveedorPorClave;
    struct Caso
    {
        TfmBusqueda *fm;
        int largo;
    };
    const Caso casos[] = {
        {&porNombre, 200}, {&porClave, 20}, {&proveedorPorNombre, 200}, {&proveedorPorClave, 20}};
    // Reads the limit from the edit's ValidadorCaracteres; -1 means the edit has no such
    // validator, which makes the checks fail.
    const auto maximo = [](const QLineEdit *edit) {
        const auto *validador = qobject_cast<const ValidadorCaracteres *>(edit->validator());
        return validador ? validador->maximo() : -1;
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fm->windowTitle().toStdString());
        // With the words option on, a "%" goes at both ends of the text, so a 200-character column
        // leaves 198 characters to type.
        EXPECT_EQ(maximo(c.fm->eClave), c.largo - 2);
        // With the option off, only one "%" is added, so the limit rises by one: for example 199
        // for a name and 19 for a key.
        c.fm->cbPalabras->setChecked(false);
        EXPECT_EQ(maximo(c.fm->eClave), c.largo - 1);
        c.fm->eClave->setFocus();
        c.fm->eClave->clear();
        // Typing five characters past the column, 205 for a name, leaves 199 in the edit: the
        // validator refuses every key past the limit.
        QTest::keyClicks(c.fm->eClave, QString(c.largo + 5, QLatin1Char('k')));
        EXPECT_EQ(c.fm->eClave->text(), QString(c.largo - 1, QLatin1Char('k')));
        // Turning words back on lowers the limit to 198 and cuts the text that is already typed
        // down to it.
        c.fm->cbPalabras->setChecked(true);
        EXPECT_EQ(maximo(c.fm->eClave), c.largo - 2);
        EXPECT_EQ(c.fm->eClave->text(), QString(c.largo - 2, QLatin1Char('k')));
    }
}

// The keyboard flow and a search without rows.
TEST_F(BusquedasWindowsTest, TecladoDeLaBusqueda)
{
    // The key search is used because "ZZZ" matches no key, so the result grid is empty.
    TfmBuscArtClave fm;
    fm.Origen = QStringLiteral("1");
    fm.eClave->setText(QStringLiteral("ZZZ"));
    fm.ArmarBusqueda();
    fm.FormShow();
    EXPECT_EQ(fm.dbgResultado->model()->rowCount(), 0);
    EXPECT_EQ(fm.focusWidget(), fm.eClave);

    // Return in the text does not search; it only moves the focus to the search button.
    QTest::keyClick(fm.eClave, Qt::Key_Return);
    EXPECT_EQ(fm.focusWidget(), fm.btnBuscar);
    fm.eClave->setText(QStringLiteral("tu"));
    // Return on the button runs the search: "tu" matches only TUE-1, and the grid with one row
    // takes the focus.
    QTest::keyClick(fm.btnBuscar, Qt::Key_Return);
    EXPECT_EQ(fm.dbgResultado->model()->rowCount(), 1);
    EXPECT_EQ(fm.focusWidget(), fm.dbgResultado);
    // Return in the grid moves to Accept instead of choosing the row, and the click on Accept
    // returns the row's key.
    QTest::keyClick(fm.dbgResultado, Qt::Key_Return);
    EXPECT_EQ(fm.focusWidget(), fm.btnAceptar);
    fm.btnAceptar->click();
    EXPECT_EQ(fm.Seleccion().valor.asString(), QStringLiteral("TUE-1"));

    fm.FormShow();
    // The result is set to Accepted first, so the check below shows that Escape sets it to
    // Rejected and drops the previous selection.
    fm.setResult(QDialog::Accepted);
    QTest::keyClick(fm.eClave, Qt::Key_Escape);
    EXPECT_EQ(fm.result(), QDialog::Rejected);
    EXPECT_FALSE(fm.Seleccion().devuelta);

    // The filter combo is enabled by its box.
    fm.cbFiltro->setChecked(true);
    // EnfocarResultado is called after the box is ticked, and that is when the combo's enabled
    // state is checked.
    fm.EnfocarResultado();
    EXPECT_TRUE(fm.dblcFiltro->isEnabled());
    fm.cbFiltro->setChecked(false);
    fm.FormClose();
}

// The supplier searches: texts and the id handed to a dialog caller.
TEST_F(BusquedasWindowsTest, BusquedaDeProveedores)
{
    // A supplier type and one active supplier with key PA1 give each supplier search exactly one
    // match.
    const int tipo = tipoProveedor(QStringLiteral("Nacional de prueba"));
    const int papelera = proveedor(QStringLiteral("Papelera Activa"), tipo);
    claveProveedor(papelera, QStringLiteral("PA1"));
    TfmBuscProvNom porNombre;
    EXPECT_EQ(porNombre.windowTitle(), QStringLiteral("Buscar proveedor por nombre"));
    EXPECT_EQ(porNombre.cbFiltro->text(), QStringLiteral("&Tipos de proveedores"));
    EXPECT_EQ(porNombre.lblLista->text(), QStringLiteral("&Lista de proveedores encontrados:"));
    // The supplier form has no picture option at all, unlike the article search.
    EXPECT_EQ(porNombre.cbImagen, nullptr);
    // With Origen "26" the selection is the supplier's integer id, addressed to the
    // TfmAgregarGasto window.
    porNombre.Origen = QStringLiteral("26");
    porNombre.eClave->setText(QStringLiteral("papel"));
    porNombre.ArmarBusqueda();
    porNombre.FormShow();
    porNombre.DevolverSeleccion();
    EXPECT_EQ(porNombre.Seleccion().valor.asInt(), papelera);
    EXPECT_EQ(porNombre.Seleccion().destino->ventana, QStringLiteral("TfmAgregarGasto"));
    porNombre.FormClose();

    TfmBuscProvClave porClave;
    EXPECT_EQ(porClave.windowTitle(), QStringLiteral("Buscar proveedor por clave"));
    EXPECT_EQ(porClave.lblClave->text(), QStringLiteral("Cla&ve:"));
    // With Origen "22" the selection is the key string, addressed to TfmCotizaciones'
    // dbClaveProv2, so the type of value depends on the destination.
    porClave.Origen = QStringLiteral("22");
    porClave.eClave->setText(QStringLiteral("PA"));
    porClave.ArmarBusqueda();
    porClave.FormShow();
    porClave.DevolverSeleccion();
    EXPECT_TRUE(porClave.Seleccion().para(QStringLiteral("TfmCotizaciones"),
                                          QStringLiteral("dbClaveProv2")));
    EXPECT_EQ(porClave.Seleccion().valor.asString(), QStringLiteral("PA1"));
    porClave.FormClose();
}

// The article window's edits hold as many characters as their columns: a character outside the
// basic plane counts as one and is never cut in half.
TEST_F(BusquedasWindowsTest, LimitesDeLaVentanaDeArticulo)
{
    TfmArticulo fm;
    // One character is built from raw UTF-8 bytes, so the limit check counts characters and not
    // UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA9");
    struct Caso
    {
        const char *nombre;
        QLineEdit *edit;
        int largo;
    };
    // Each edit's length matches the column it is saved to: 200 for the name and 20 for each unit.
    const Caso casos[] = {{"nombre", fm.EditNombre, 200},
                          {"unidad de medida", fm.EditUnidadMedida, 20},
                          {"unidad de compra", fm.EditUnidadCompra, 20}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // largo - 1 letters plus emoji fill the column exactly, so the three trailing "b" letters
        // are dropped and emoji is kept whole.
        const QString enElLimite = QString(c.largo - 1, QLatin1Char('a')) + emoji;
        c.edit->clear();
        c.edit->insert(enElLimite + QStringLiteral("bbb"));
        EXPECT_EQ(c.edit->text(), enElLimite);
        c.edit->clear();
        // Here the limit is reached inside "bb": for a unit, 19 letters and one "b" make 20, so
        // the second "b" and emoji are both dropped.
        c.edit->insert(QString(c.largo - 1, QLatin1Char('a')) + QStringLiteral("bb") + emoji);
        EXPECT_EQ(c.edit->text(), QString(c.largo - 1, QLatin1Char('a')) + QStringLiteral("b"));
    }
}

// A figure typed with a comma that does not separate thousands is no number: the save refuses
// it by the field's name rather than keep the last number typed; grouped thousands are a
// number.
TEST_F(BusquedasWindowsTest, VentanaDeArticuloRechazaLoQueNoEsNumero)
{
    TfmArticulo fm;
    // ArticuloId 0 opens the window for a new article; leaving a valid name then gives it an id.
    fm.ArticuloId = 0;
    fm.FormShow();
    QTest::keyClicks(fm.EditNombre, QStringLiteral("Escalera"));
    // The name must be accepted before saving; ASSERT stops the test if it is refused, since none
    // of the later checks would mean anything.
    ASSERT_TRUE(fm.EditNombreExit());
    QTest::keyClicks(fm.EditUnidadMedida, QStringLiteral("PZA"));
    fm.EditUnidadMedidaExit();
    // One tax row with the fixture's iva is added through the model, the same way
    // VentanaDeArticulo prepares its save.
    const int fila = fm.articulo().impuestos().insertar();
    fm.articulo().impuestos().ponerValor(fila, QStringLiteral("IMPUESTO_ID"), iva);
    struct Caso
    {
        QLineEdit *edit;
        const char *campo;
        const char *texto;
    };
    // Each text has a comma that is not a thousands separator, so it is not a number; each row
    // gives the field's name used in the message.
    const Caso casos[] = {{fm.EditContenido, "El contenido", "1,5"},
                          {fm.EditArancel, "El arancel", "12,5"},
                          {fm.EditDiasGarantia, "Los días de garantía", "1,2,3"}};
    // setText does not emit textEdited, so the signal is emitted by hand to reach the handlers
    // that run on user edits.
    const auto escribir = [](QLineEdit *edit, const QString &texto) {
        edit->setText(texto);
        Q_EMIT edit->textEdited(texto);
    };
    // Valid numbers go into all three fields first, so that a refusal cannot be explained by an
    // empty field.
    escribir(fm.EditContenido, QStringLiteral("2"));
    escribir(fm.EditArancel, QStringLiteral("10"));
    escribir(fm.EditDiasGarantia, QStringLiteral("30"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        // The valid value is kept here and written back at the end of each pass, so that only one
        // field holds bad text at a time.
        const QString antes = c.edit->text();
        dialogs->clear();
        escribir(c.edit, QString::fromLatin1(c.texto));
        // The save must refuse with exactly one message naming the field, leave Aceptado false and
        // keep the bad text in the edit rather than replace it.
        fm.tbGuardarClick();
        EXPECT_EQ(dialogs->texts(), QStringList{mensajeNumeroNoValido(QString::fromUtf8(c.campo))});
        EXPECT_FALSE(fm.Aceptado);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.texto));
        escribir(c.edit, antes);
    }
    // "1,500" groups thousands correctly, so it is read as 1500 and the save goes through, as the
    // database check shows.
    escribir(fm.EditDiasGarantia, QStringLiteral("1,500"));
    dialogs->clear();
    fm.tbGuardarClick();
    // If the save is refused, the recorded messages are joined with "|" into the failure output.
    ASSERT_TRUE(fm.Aceptado) << dialogs->texts().join(u'|').toStdString();
    fm.FormClose();
    // Reads one column of the saved article by its id, for comparing with what was typed.
    const auto leer = [&](const char *campo) {
        return scalar(QStringLiteral("SELECT %1 FROM ARTICULOS WHERE ARTICULO_ID = :I")
                          .arg(QString::fromLatin1(campo)),
                      {{QStringLiteral("I"), fm.ArticuloId}});
    };
    EXPECT_EQ(leer("CONTENIDO_UNIDAD_COMPRA").asDecimal(), Decimal(2));
    EXPECT_EQ(leer("PCTJE_ARANCEL").asDecimal(), Decimal(10));
    EXPECT_EQ(leer("DIAS_GARANTIA").asInt(), 1500);
}

// A new article typed into the article window, and an existing one's read-only controls.
TEST_F(BusquedasWindowsTest, VentanaDeArticulo)
{
    TfmArticulo fm;
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Artículo"));
    EXPECT_EQ(fm.PageControl1->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(fm.tbGuardar->toolTip(), QStringLiteral("Guardar y cerrar"));
    EXPECT_EQ(fm.tbSalir->toolTip(), QStringLiteral("Cancelar y salir"));
    // Before any article is loaded, the set and status controls are disabled, and the status list
    // starts with "Activo".
    EXPECT_FALSE(fm.cbJuego->isEnabled());
    EXPECT_FALSE(fm.cbEstatus->isEnabled());
    EXPECT_EQ(fm.cbEstatus->itemText(0), QStringLiteral("Activo"));
    EXPECT_EQ(fm.miUltimaClave->text(),
              QStringLiteral("Verificar la última clave númerica registrada"));

    fm.ArticuloId = 0;
    fm.FormShow();
    EXPECT_TRUE(fm.rgSeguimiento->isEnabled());
    // An empty name is refused with exactly the Articulo class's kNombreIncorrecto message, and no
    // id is created.
    EXPECT_FALSE(fm.EditNombreExit());
    EXPECT_EQ(dialogs->texts(), QStringList{busquedas::Articulo::kNombreIncorrecto});
    QTest::keyClicks(fm.EditNombre, QStringLiteral("Escalera"));
    // A valid name is accepted and creates the article row, which gives ArticuloId a positive id
    // before the save.
    EXPECT_TRUE(fm.EditNombreExit());
    EXPECT_GT(fm.ArticuloId, 0);
    EXPECT_EQ(fm.cbEstatus->currentText(), QStringLiteral("Activo"));
    QTest::keyClicks(fm.EditUnidadMedida, QStringLiteral("PZA"));
    // Leaving the unit of measure copies it into the unit of purchase, and the purchase content
    // shows 1 for the new article.
    fm.EditUnidadMedidaExit();
    EXPECT_EQ(fm.EditUnidadCompra->text(), QStringLiteral("PZA"));
    EXPECT_EQ(fm.EditContenido->text(), QStringLiteral("1")); // what the host gave the new article
    fm.EditContenido->selectAll();
    QTest::keyClicks(fm.EditContenido, QStringLiteral("2.5"));
    // One click ticks the storable box, which is saved as 'S'; status 'A' goes with the "Activo"
    // shown.
    fm.cbAlmacenable->click();
    const int fila = fm.articulo().impuestos().insertar();
    fm.articulo().impuestos().ponerValor(fila, QStringLiteral("IMPUESTO_ID"), iva);
    fm.tbGuardarClick();
    EXPECT_EQ(fm.result(), QDialog::Accepted);
    EXPECT_TRUE(fm.Aceptado);
    fm.FormClose();
    // The id is kept after FormClose, and leer reads the saved columns with it.
    const int id = fm.ArticuloId;
    const auto leer = [&](const char *campo) {
        return scalar(QStringLiteral("SELECT %1 FROM ARTICULOS WHERE ARTICULO_ID = :I")
                          .arg(QString::fromLatin1(campo)),
                      {{QStringLiteral("I"), id}});
    };
    EXPECT_EQ(leer("NOMBRE").asString(), QStringLiteral("Escalera"));
    EXPECT_EQ(leer("UNIDAD_COMPRA").asString(), QStringLiteral("PZA"));
    EXPECT_EQ(leer("CONTENIDO_UNIDAD_COMPRA").asDecimal(), Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(leer("ES_ALMACENABLE").asString(), QStringLiteral("S"));
    EXPECT_EQ(leer("ESTATUS").asString(), QStringLiteral("A"));

    // Arancel and warranty days are written straight to the database so that the window's display
    // format can be checked: 12.5 shows as "12.50".
    exec(
        QStringLiteral(
            "UPDATE ARTICULOS SET PCTJE_ARANCEL = 12.5, DIAS_GARANTIA = 90 WHERE ARTICULO_ID = :I"),
        {{QStringLiteral("I"), tornillo}});
    fm.ArticuloId = tornillo;
    fm.FormShow();
    // For an existing article the tracking choice is disabled and the warranty days are read-only.
    EXPECT_FALSE(fm.rgSeguimiento->isEnabled());
    EXPECT_TRUE(fm.EditDiasGarantia->isReadOnly());
    EXPECT_EQ(fm.EditNombre->text(), QStringLiteral("Tornillo"));
    EXPECT_EQ(fm.dblcLinea->currentText(), QStringLiteral("Ferretería de prueba"));
    EXPECT_EQ(fm.EditArancel->text(), QStringLiteral("12.50"));
    EXPECT_EQ(fm.EditDiasGarantia->text(), QStringLiteral("90"));
    EXPECT_EQ(fm.EditContenido->text(), QStringLiteral("1"));
    // The key grid shows the one key that SetUp gave Tornillo.
    EXPECT_EQ(fm.dbgClaves->model()->rowCount(), 1);
    fm.tbSalirClick();
    fm.FormClose();
}

// Leaving the name for another control runs its rules; a message box taking the focus or the
// window closing does not.
TEST_F(BusquedasWindowsTest, SalirDelNombreConElFoco)
{
    // This test shows the window and waits until it is active, so that setFocus calls really move
    // the focus and the edit's focus-out handling runs.
    TfmArticulo fm;
    fm.ArticuloId = 0;
    fm.show();
    fm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fm));
    // OtherFocusReason puts the focus in the name without counting as leaving another control; the
    // Tab move that follows is what runs the name rules.
    fm.EditNombre->setFocus(Qt::OtherFocusReason);
    // Tabbing away from an empty name shows the refusal message once.
    fm.EditUnidadMedida->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialogs->texts(), QStringList{busquedas::Articulo::kNombreIncorrecto});
    dialogs->clear();
    fm.EditNombre->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(fm.EditNombre, QStringLiteral("Escalera"));
    // With a valid name, the same Tab move gives no message and creates the article's id.
    fm.EditUnidadMedida->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_GT(fm.ArticuloId, 0);
    fm.EditNombre->setFocus(Qt::OtherFocusReason);
    // The name is emptied, then the window is cancelled; cancelling must not run the empty-name
    // rule.
    fm.EditNombre->clear();
    fm.tbSalirClick();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // After cancelling, no article named Escalera remains, although one was given an id above.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS WHERE NOMBRE = 'Escalera'")), 0);
}

// The stock window.
TEST_F(BusquedasWindowsTest, VentanaDeExistencia)
{
    // The stock row is inserted for warehouse 202, with 1234.5 in stock and 34.5 committed.
    exec(QStringLiteral(
             "INSERT INTO EXISTENCIAS_ALMACEN (ARTICULO_ID, ALMACEN_ID, EXISTENCIA, COMPROMETIDA) "
             "VALUES (:A, 202, 1234.5, 34.5)"),
         {{QStringLiteral("A"), tornillo}});
    TfmExistenciaArts fm;
    EXPECT_EQ(fm.windowTitle(), QStringLiteral("Existencia del artículo"));
    fm.ArticuloId = tornillo;
    fm.FormShow();
    EXPECT_EQ(fm.EditArticulo->text(), QStringLiteral("Tornillo"));
    EXPECT_EQ(fm.dblcAlmacen->currentText(), QStringLiteral("Almacén general"));
    // The warehouse shown first has no row for the article, so its stock reads 0.00.
    EXPECT_EQ(fm.EditExistencia->text(), QStringLiteral("0.00"));
    fm.dblcAlmacen->setCurrentIndex(
        fm.dblcAlmacen->findText(QStringLiteral("Almacén de mantenimiento")));
    // dblcAlmacenChange is called by hand after changing the index, and it reloads the figures for
    // the chosen warehouse.
    fm.dblcAlmacenChange();
    EXPECT_EQ(fm.EditExistencia->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(fm.EditComprometida->text(), QStringLiteral("34.50"));
    // Available is stock less committed: 1234.50 - 34.50 = 1200.00; the unit label shows the
    // article's unit.
    EXPECT_EQ(fm.EditDisponible->text(), QStringLiteral("1200.00"));
    EXPECT_EQ(fm.lblUnidad3->text(), QStringLiteral("PZA"));
    fm.btnAceptarClick();
    fm.FormClose();
}

// Adds a requisition with one loaded line to the base fixture, shown in a detail frame that the
// tests edit.
class DetalleWindowsTest : public BusquedasWindowsTest
{
protected:
    void SetUp() override
    {
        BusquedasWindowsTest::SetUp();
        depto = departamento(QStringLiteral("Mantenimiento"));
        doctoId = requisicion(depto);
        // The one line holds Tornillo with its key and description, so row 0 already has an
        // article.
        lineaRequisicion(doctoId,
                         {{QStringLiteral("ARTICULO_ID"), tornillo},
                          {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TOR-1")},
                          {QStringLiteral("DESCRIPCION_ARTICULO"), QStringLiteral("Tornillo")}});
        frame = std::make_unique<TfrDetalleRequisicion>();
        // The header's department and date are set before the frame opens; the 2024 date supplies
        // the year passed on by F6.
        frame->setCabecera(depto, QDate(2024, 5, 2));
        // The frame is made editable before Abrir, so the loaded line can be edited; Abrir must
        // succeed or the test stops here.
        frame->SoloLectura(false);
        ASSERT_TRUE(frame->Abrir(trTrans, doctoId));
    }

    void TearDown() override
    {
        // The frame is destroyed first, so it is gone before the base teardown runs.
        frame.reset();
        BusquedasWindowsTest::TearDown();
    }

    // The transaction is built on the fixture's database when the fixture is constructed, before
    // SetUp; the frame is opened on it.
    Transaction trTrans{modulo.IBDatabase1};
    std::unique_ptr<TfrDetalleRequisicion> frame;
    int depto = 0, doctoId = 0;
};

// The side buttons, the layout preferences and the keys F2 and F9.
TEST_F(DetalleWindowsTest, BotonesPantallaYTeclas)
{
    // Excel import starts disabled, while notes are enabled for the loaded line.
    EXPECT_EQ(frame->btnImportarExcel->toolTip(), QStringLiteral("Importar detalle desde excel"));
    EXPECT_EQ(frame->btnImportarRequisicion->toolTip(),
              QStringLiteral("Importar detalle de requisición"));
    EXPECT_EQ(frame->btnNotas->toolTip(), QStringLiteral("Notas adicionales"));
    EXPECT_FALSE(frame->btnImportarExcel->isEnabled());
    EXPECT_TRUE(frame->btnNotas->isEnabled());
    EXPECT_EQ(frame->miNuevoArticulo->text(), QStringLiteral("Nuevo artículo"));
    EXPECT_EQ(frame->miModificarArticulo->text(), QStringLiteral("Modificar artículo"));

    // The row height is read before the preferences are set, to compare with after.
    const int alto = frame->dbgArticulos->verticalHeader()->defaultSectionSize();
    setPreferencia(QStringLiteral("R1"), QStringLiteral("S"));
    setPreferencia(QStringLiteral("REN1"), QStringLiteral("2"));
    // With R1 = "S" and REN1 = "2", ConfigurarPantalla doubles the row height, shows key and
    // quantity, and hides description and classification.
    frame->ConfigurarPantalla();
    EXPECT_EQ(frame->dbgArticulos->verticalHeader()->defaultSectionSize(), alto * 2);
    EXPECT_FALSE(frame->dbgArticulos->isColumnHidden(DetalleRequisicion::colClave));
    EXPECT_TRUE(frame->dbgArticulos->isColumnHidden(DetalleRequisicion::colDescripcion));
    EXPECT_TRUE(frame->dbgArticulos->isColumnHidden(DetalleRequisicion::colClasificacion));
    EXPECT_FALSE(frame->dbgArticulos->isColumnHidden(DetalleRequisicion::colCantidad));

    frame->dbgArticulos->setCurrentIndex(
        frame->detalle().index(0, DetalleRequisicion::colCantidad));
    // F2 on a line's cell shows exactly the last purchase cost message.
    QTest::keyClick(frame->dbgArticulos, Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{DetalleRequisicion::kCostoUltimaCompra});

    int articuloMostrado = 0;
    // The zero-delay timer fires from the event loop of the modal stock window that F9 opens, so
    // the callback can read it and close it; the key press returns after that.
    alAbrir([&] {
        articuloMostrado = fmExistenciaArts().ArticuloId;
        EXPECT_EQ(fmExistenciaArts().EditArticulo->text(), QStringLiteral("Tornillo"));
        fmExistenciaArts().btnAceptarClick();
    });
    QTest::keyClick(frame->dbgArticulos, Qt::Key_F9);
    EXPECT_EQ(articuloMostrado, tornillo);

    // F6 opens the unit-budget window of the line's article.
    QString presupuestoUnidades;
    alAbrir([&] {
        // With no hook set, F6 opens a real modal dialog; the callback reads the active modal
        // widget's title and accepts it so that the key press can return.
        auto *ventana = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        presupuestoUnidades = ventana ? ventana->windowTitle() : QString();
        if (ventana)
            ventana->accept();
    });
    // dbgArticulosKeyDown returns true, so the frame takes F6 as handled.
    EXPECT_TRUE(frame->dbgArticulosKeyDown(Qt::Key_F6));
    EXPECT_EQ(presupuestoUnidades,
              QStringLiteral("Información de unidades presupuestadas por artículo"));
    busquedas::ParametrosPresuUnids recibidos;
    // Once abrirResumenPresuUnids is set, F6 calls it with the parameters instead of opening a
    // window: the line's article and the header's year, 2024.
    frame->abrirResumenPresuUnids = [&](const busquedas::ParametrosPresuUnids &p) {
        recibidos = p;
    };
    frame->dbgArticulosKeyDown(Qt::Key_F6);
    EXPECT_EQ(recibidos.ArticuloId, tornillo);
    EXPECT_EQ(recibidos.Ano, 2024);
}

// The line grid shows its titles whole, and its dates.
TEST_F(DetalleWindowsTest, TitulosYFechasCompletos)
{
    // A width of 1300 gives the grid room for every column before the titles and dates are
    // checked.
    frame->resize(1300, 400);
    test::esperarTitulosCompletos(frame->dbgArticulos);
    for (int c = 0; c < frame->detalle().columnCount(); ++c) {
        // Only columns whose field starts with "FECHA" are checked, each against a full date.
        if (frame->detalle().columnas().at(c).campo.startsWith(QStringLiteral("FECHA")))
            test::esperarTextoCompleto(frame->dbgArticulos, c, QStringLiteral("28/02/2024"));
    }
}

// A visible way to add a line, and the required date marked while it is missing.
TEST_F(DetalleWindowsTest, AgregarRenglonYFechaRequerida)
{
    // The loaded line has an article; with a quantity and no date its date cell is marked.
    auto &d = frame->detalle();
    const QModelIndex fecha = d.index(0, DetalleRequisicion::colFecha);
    // The quantity must be accepted, since the missing-date mark applies to a line with an article
    // and a quantity.
    ASSERT_TRUE(d.setData(d.index(0, DetalleRequisicion::colCantidad), QStringLiteral("2")));
    d.setData(fecha, QString());
    EXPECT_EQ(fecha.data(Qt::EditRole).toString(), QString());
    // Only the date cell is marked while the date is empty; the quantity cell of the same line is
    // not.
    EXPECT_TRUE(TfrDetalleRequisicion::FechaRequeridaFaltante(fecha));
    EXPECT_FALSE(
        TfrDetalleRequisicion::FechaRequeridaFaltante(d.index(0, DetalleRequisicion::colCantidad)));
    // Once a date is entered, the mark goes away; on failure the stored date text is printed.
    d.setData(fecha, QStringLiteral("28/05/2024"));
    EXPECT_FALSE(TfrDetalleRequisicion::FechaRequeridaFaltante(fecha))
        << fecha.data(Qt::EditRole).toString().toStdString();

    // The row count is taken first, so the checks can show that one click appends exactly one row.
    const int antes = d.filas();
    EXPECT_TRUE(frame->btnAgregarRenglon->isEnabled());
    EXPECT_TRUE(frame->btnAgregarRenglon->toolTip().contains(QStringLiteral("Insert")));
    // The click must not raise any message, and the new row becomes current at index antes, the
    // end of the grid.
    frame->btnAgregarRenglon->click();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(d.filas(), antes + 1);
    EXPECT_EQ(frame->dbgArticulos->filaActual(), antes);

    // Turning the frame read-only disables the add button.
    frame->SoloLectura(true);
    EXPECT_FALSE(frame->btnAgregarRenglon->isEnabled());
}

// F4 on the key cell: the key search with the department, and the chosen key resolved when the
// editor is left.
TEST_F(DetalleWindowsTest, BuscarClaveYResolverla)
{
    // Shown and active, so that the search really takes the focus from the grid.
    frame->show();
    // The frame is shown and made active because the search must take the focus from the grid's
    // editor, as the comment above says.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->dbgArticulos->setFocus();
    frame->dbgArticulos->setCurrentIndex(frame->detalle().index(0, DetalleRequisicion::colClave));
    // agregarFila appends row 1 after the loaded line, and the key is looked up in that row.
    ASSERT_TRUE(frame->dbgArticulos->agregarFila());
    const int nueva = frame->dbgArticulos->filaActual();
    ASSERT_EQ(nueva, 1);
    int departamentoDeLaBusqueda = -1;
    // The callback runs inside the modal key search: it reads the department the frame passed on,
    // picks row 1, TUE-1 among the two "T" matches, and returns it.
    alAbrir([&] {
        TfmBuscArtClave &fm = fmBuscArtClave();
        departamentoDeLaBusqueda = fm.DepartamentoId;
        fm.dbgResultado->setCurrentIndex(fm.dbgResultado->model()->index(1, 0));
        fm.DevolverSeleccion();
    });
    // editarCon opens the key cell's editor with "T" already typed, and F4 in that editor opens
    // the search.
    frame->dbgArticulos->editarCon(nueva, DetalleRequisicion::colClave, QStringLiteral("T"));
    ASSERT_NE(frame->dbgArticulos->editorAbierto(), nullptr);
    QTest::keyClick(frame->dbgArticulos->editorAbierto(), Qt::Key_F4);
    EXPECT_EQ(departamentoDeLaBusqueda, depto);
    // The search was opened with the editor's text, and the key search object is still there after
    // it closed.
    EXPECT_EQ(fmBuscArtClave().eClave->text(), QStringLiteral("T"));
    // The editor stays open holding the chosen key; the article is resolved only when the edit is
    // accepted.
    EXPECT_NE(frame->dbgArticulos->editorAbierto(), nullptr);
    EXPECT_EQ(frame->dbgArticulos->textoDe(nueva, DetalleRequisicion::colClave),
              QStringLiteral("TUE-1"));
    EXPECT_TRUE(dialogs->texts().isEmpty()); // the search did not run the exit rule on "T"
    // Accepting the edit resolves TUE-1 to Tuerca for the row, and pendiente() reads -1
    // afterwards.
    frame->dbgArticulos->aceptarEdicion();
    EXPECT_EQ(frame->detalle().ArticuloDeFila(nueva), tuerca);
    EXPECT_EQ(frame->detalle().pendiente(), -1);
}

// A refused key reopens its editor with what was typed.
TEST_F(DetalleWindowsTest, ClaveRechazadaVuelveAlEditor)
{
    // An unknown key in the loaded row is entered with Return to test the refusal.
    frame->dbgArticulos->editarCon(0, DetalleRequisicion::colClave, QStringLiteral("NO-EXISTE"));
    ASSERT_NE(frame->dbgArticulos->editorAbierto(), nullptr);
    QTest::keyClick(frame->dbgArticulos->editorAbierto(), Qt::Key_Return);
    // The refusal shows exactly the message about searching by name.
    EXPECT_EQ(dialogs->texts(), QStringList{DetalleRequisicion::kBuscarArticuloPorNombre});
    // Pending events are run before the check, and after that the editor is open again on the key
    // column.
    QCoreApplication::processEvents();
    EXPECT_NE(frame->dbgArticulos->editorAbierto(), nullptr);
    EXPECT_EQ(frame->dbgArticulos->currentIndex().column(), DetalleRequisicion::colClave);
    // The editor keeps what was typed, while the row keeps its article, Tornillo, since the key
    // was refused.
    EXPECT_EQ(frame->dbgArticulos->textoDe(0, DetalleRequisicion::colClave),
              QStringLiteral("NO-EXISTE"));
    EXPECT_EQ(frame->detalle().ArticuloDeFila(0), tornillo);
    // The editor is discarded so that the refused text is not left open when the fixture tears
    // down.
    frame->dbgArticulos->descartarEdicion();
}

// Enter in an editor hands the value to the line and moves to the next visible cell.
TEST_F(DetalleWindowsTest, EnterPasaALaSiguienteCelda)
{
    frame->ConfigurarPantalla(); // with no preferences: quantity and date only
    // Return commits 7.5 to CANTIDAD, then moves to the date, the next visible cell, without
    // opening its editor.
    frame->dbgArticulos->editarCon(0, DetalleRequisicion::colCantidad, QStringLiteral("7.5"));
    ASSERT_NE(frame->dbgArticulos->editorAbierto(), nullptr);
    QTest::keyClick(frame->dbgArticulos->editorAbierto(), Qt::Key_Return);
    EXPECT_EQ(frame->detalle().valor(0, QStringLiteral("CANTIDAD")).asDecimal(),
              Decimal::parse(QStringLiteral("7.5")));
    EXPECT_EQ(frame->dbgArticulos->currentIndex().column(), DetalleRequisicion::colFecha);
    EXPECT_EQ(frame->dbgArticulos->editorAbierto(), nullptr);
    // From the date on the only line, Return finds no next line and the current cell stays where
    // it is.
    QTest::keyClick(frame->dbgArticulos, Qt::Key_Return);
    EXPECT_EQ(frame->dbgArticulos->currentIndex().row(), 0); // no next line
    EXPECT_EQ(frame->dbgArticulos->currentIndex().column(), DetalleRequisicion::colFecha);
}

// The pop-up menu's permissions, and the notes of the current line.
TEST_F(DetalleWindowsTest, MenuYNotas)
{
    frame->dbgArticulos->setCurrentIndex(frame->detalle().index(0, 0));
    // Both menu items show their permission messages in order, and neither opens a window without
    // permission.
    frame->miNuevoArticuloClick();
    frame->miModificarArticuloClick();
    EXPECT_EQ(dialogs->texts(), (QStringList{DetalleRequisicion::kPermisoNuevoArticulo,
                                             DetalleRequisicion::kPermisoModificarArticulo}));
    // After granting "522", the modify item opens the article window for the current line's
    // article.
    otorgar({QStringLiteral("522")});
    int abierto = -1;
    // fmArticulo() is the instance the menu item shows, so the callback reads its id and name,
    // then cancels.
    alAbrir([&] {
        abierto = fmArticulo().ArticuloId;
        EXPECT_EQ(fmArticulo().EditNombre->text(), QStringLiteral("Tornillo"));
        fmArticulo().tbSalirClick();
    });
    frame->miModificarArticuloClick();
    EXPECT_EQ(abierto, tornillo);

    alAbrir([&] {
        TfmNotasArt &fm = fmNotasArt();
        EXPECT_EQ(fm.windowTitle(), QStringLiteral("Notas adicionales del artículo"));
        // The notes window is opened with Origen "1" for the current line's article, and it can be
        // edited.
        EXPECT_EQ(fm.Origen, QStringLiteral("1"));
        EXPECT_EQ(fm.EditArticulo->text(), QStringLiteral("Tornillo"));
        EXPECT_TRUE(fm.mNotas->isEnabled());
        fm.mNotas->setPlainText(QStringLiteral("Cabeza hexagonal"));
        fm.btnAceptarClick();
    });
    // The notes are read back through the same transaction the frame was opened on, so the saved
    // text is checked before any commit.
    frame->btnNotasClick();
    Query q(trTrans, QStringLiteral("SELECT NOTAS FROM QZRQ_DOCTOS_RQ_DET WHERE DOCTO_RQ_ID = :D"));
    q.bind(QStringLiteral("D"), doctoId).execute();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Cabeza hexagonal"));

    // With the frame read-only, the notes window shows the saved text in a disabled box.
    frame->SoloLectura(true);
    alAbrir([&] {
        TfmNotasArt &fm = fmNotasArt();
        EXPECT_FALSE(fm.mNotas->isEnabled());
        EXPECT_EQ(fm.mNotas->toPlainText(), QStringLiteral("Cabeza hexagonal"));
        fm.btnAceptarClick();
    });
    // Accept in read-only mode leaves the window's Aceptado false.
    frame->btnNotasClick();
    EXPECT_FALSE(fmNotasArt().Aceptado);
}

} // namespace
