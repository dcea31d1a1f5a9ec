/*
 * Drives the login windows directly: TfmConfigConexion for the connection list and login,
 * TfmConexion for editing a connection, and TfmEmpresas for picking a company. Modal dialogs are
 * not run. Each test sets runModal to a callback that gets the dialog, checks it and presses its
 * buttons. ScopedScriptedDialogs records message boxes instead of showing them. Results are read
 * from the widgets, the settings file and stored values, and the pairs that onLoggedIn hands over.
 */
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/login/LoginService.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"
#include "session/login/ui/TfmConexion.h"
#include "session/login/ui/TfmConfigConexion.h"
#include "session/login/ui/TfmEmpresas.h"
#include "tests/session/SessionTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;

namespace {

class WindowsTest : public test::DataFolderTest
{
protected:
    void SetUp() override { DataFolderTest::SetUp(); }

    // Each window built here records every login it reports through onLoggedIn into handedOver.
    std::unique_ptr<TfmConfigConexion> createLoginWindow()
    {
        auto window = std::make_unique<TfmConfigConexion>(service);
        window->onLoggedIn = [this](const ConnectParams &p, const Sesion &s) {
            handedOver.push_back({p, s});
        };
        return window;
    }

    // Constructed before the service and every window, so the settings folder is in place for all
    // of them.
    test::ScopedProgramFolder program;
    ScopedScriptedDialogs dialogs;
    Database company;
    Sesion session;
    LoginService service{company, session};
    std::vector<std::pair<ConnectParams, Sesion>> handedOver;
};

// Combo box texts in index order, so whole lists can be compared.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// With no stored connections, just building the window shows the no-connections message and leaves
// the list empty. It must not create the settings file.
TEST_F(WindowsTest, FirstStartWithoutSettings)
{
    auto fm = createLoginWindow();
    EXPECT_EQ(fm->windowTitle(), "Bienvenido a Requisiciones");
    EXPECT_EQ(dialogs->texts(), QStringList{"No existen Conexiones!"});
    EXPECT_EQ(fm->ComBoxConexion->count(), 0);
    EXPECT_EQ(fm->EditUsuario->text(), "");
    EXPECT_EQ(fm->EditContrasenia->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(fm->ComBoxConexion->isEditable());
    EXPECT_EQ(fm->btnAceptar->text(), "Aceptar");
    EXPECT_EQ(fm->btnCancelar->text(), "Cancelar");
    QStringList menu;
    for (QAction *a : fm->PopupMenu->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Abrir conexión", "Nueva conexión"}));
    QStringList labels;
    for (QLabel *l : fm->findChildren<QLabel *>())
        labels << l->text();
    for (const char *text : {"Escriba los datos para poder iniciar sesión.",
                             "Nombre de Usuario:", "Conexión:", "Contraseña:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(QFile::exists(program.settingsFile()));
}

// A stored index selects its row only if such a row exists. Out-of-range values (2, 7), an empty
// value or a non-numeric one fall back to 0. The stored user name comes back as written.
TEST_F(WindowsTest, StartsWithTheLastUserAndConnection)
{
    ASSERT_TRUE(saveConnection("Uno", true, 0, "C:\\a\\", ""));
    ASSERT_TRUE(saveConnection("Dos", true, 0, "C:\\b\\", ""));
    const struct
    {
        QString stored;
        int selected;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"7", 0}, {"", 0}, {"x", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // GuardarAcceso writes the user with index 0. EscribirValor then overwrites only the index
        // with the raw case text.
        GuardarAcceso("comprador", 0);
        ASSERT_TRUE(EscribirValor("\\Software\\Delvorain\\RQ\\Conexion", "Conexion", c.stored));
        auto fm = createLoginWindow();
        EXPECT_EQ(items(fm->ComBoxConexion), (QStringList{"Uno", "Dos"}));
        EXPECT_EQ(fm->ComBoxConexion->currentIndex(), c.selected);
        EXPECT_EQ(fm->EditUsuario->text(), "comprador");
    }
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// Both Return and the keypad Enter move focus forward: user, connection, password, then the accept
// button.
TEST_F(WindowsTest, EnterMovesTheFocusThroughTheLoginWindow)
{
    auto fm = createLoginWindow();
    fm->EditUsuario->setFocus();
    QTest::keyClick(fm->EditUsuario, Qt::Key_Return);
    EXPECT_EQ(fm->focusWidget(), fm->ComBoxConexion);
    QTest::keyClick(fm->ComBoxConexion, Qt::Key_Enter);
    EXPECT_EQ(fm->focusWidget(), fm->EditContrasenia);
    QTest::keyClick(fm->EditContrasenia, Qt::Key_Return);
    EXPECT_EQ(fm->focusWidget(), fm->btnAceptar);
}

// NuevaConexionClick opens the editor in mode I, and the callback checks the defaults of a new
// local connection. It then walks Enter through the fields, fills in name and folder, and accepts.
// Only accepting creates the settings file, which then holds one connection with type 1 and
// protocol 0.
TEST_F(WindowsTest, NewConnectionFromTheEditor)
{
    auto fm = createLoginWindow();
    dialogs->clear();
    int shown = 0;
    fm->runModal = [&](QDialog &dialog) {
        ++shown;
        auto &ed = dynamic_cast<TfmConexion &>(dialog);
        EXPECT_EQ(ed.windowTitle(), "Nueva conexión");
        EXPECT_EQ(ed.ModoConexion, "I");
        // FormShow fills the fields, so the callback calls it itself because the dialog is not
        // shown.
        ed.FormShow();
        EXPECT_EQ(ed.cbTipoConexion->currentText(), "Local");
        EXPECT_EQ(ed.EditNombre->text(), "Local");
        EXPECT_TRUE(ed.EditNombre->isEnabled());
        EXPECT_EQ(ed.EditServidor->text(), "");
        EXPECT_FALSE(ed.EditServidor->isEnabled());
        EXPECT_EQ(ed.cbProtocolo->currentText(), "TCP/IP");
        EXPECT_TRUE(ed.cbProtocolo->isEnabled());
        EXPECT_EQ(ed.EditCarpetaDatos->text(), "C:\\Corvanta datos\\");
        EXPECT_FALSE(ed.btnEliminar->isEnabled());

        // Enter: type, name, (server is disabled) protocol, folder, "Aceptar".
        QTest::keyClick(ed.cbTipoConexion, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.EditNombre);
        QTest::keyClick(ed.EditNombre, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.cbProtocolo);
        QTest::keyClick(ed.cbProtocolo, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.EditCarpetaDatos);
        QTest::keyClick(ed.EditCarpetaDatos, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.btnAceptar);
        // Enter sent to the disabled server field moves nothing.
        QTest::keyClick(ed.EditServidor, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.btnAceptar);
        EXPECT_FALSE(QFile::exists(program.settingsFile())) << "Enter must not save";

        ed.EditNombre->setText("Demo");
        ed.EditCarpetaDatos->setText(folder());
        ed.btnAceptarClick();
    };
    fm->NuevaConexionClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(test::xmlShape(program.settingsFile()),
              "DatosAplicacion(Conexiones(Conexion(Nombre=Demo,Tipo=1,Protocolo=0,CarpetaDatos=" +
                  folder() + ",Servidor=)))");
    // After saving, the list window reloads and selects the new connection.
    EXPECT_EQ(items(fm->ComBoxConexion), QStringList{"Demo"});
    EXPECT_EQ(fm->ComBoxConexion->currentText(), "Demo");
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// Reuses the one editor owned by the window (fmConexion) for three opens. Each open edits the
// connection selected in the combo at that moment.
TEST_F(WindowsTest, OpenChangeAndDeleteAConnection)
{
    ASSERT_TRUE(saveConnection("Oficina", false, 2, "D:\\datos\\", "srv"));
    ASSERT_TRUE(saveConnection("Casa", true, 1, "C:\\casa\\", ""));
    auto fm = createLoginWindow();
    TfmConexion &ed = fm->fmConexion();

    // Open "Oficina" (remote) and make it local.
    fm->runModal = [&](QDialog &) {
        EXPECT_EQ(ed.windowTitle(), "Abrir conexión");
        EXPECT_EQ(ed.ModoConexion, "A");
        EXPECT_EQ(ed.NombreConexion, "Oficina");
        ed.FormShow();
        EXPECT_EQ(ed.cbTipoConexion->currentText(), "Remota");
        EXPECT_EQ(ed.EditNombre->text(), "Oficina");
        EXPECT_FALSE(ed.EditNombre->isEnabled());
        EXPECT_EQ(ed.EditServidor->text(), "srv");
        EXPECT_TRUE(ed.EditServidor->isEnabled());
        EXPECT_EQ(ed.cbProtocolo->currentText(), "SPX");
        EXPECT_EQ(ed.EditCarpetaDatos->text(), "D:\\datos\\");
        EXPECT_TRUE(ed.btnEliminar->isEnabled());
        // For a remote connection Enter on the type moves to the server field. After switching to
        // local (index 0), the disabled server field is skipped and focus lands on the protocol.
        QTest::keyClick(ed.cbTipoConexion, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.EditServidor);

        ed.cbTipoConexion->setCurrentIndex(0);
        EXPECT_FALSE(ed.EditServidor->isEnabled());
        QTest::keyClick(ed.cbTipoConexion, Qt::Key_Return);
        EXPECT_EQ(ed.focusWidget(), ed.cbProtocolo);
        ed.btnAceptarClick();
    };
    fm->ComBoxConexion->setCurrentIndex(0);
    fm->AbrirConexionClick();
    const QString key = connectionKey("Oficina");
    // Switching to local stores access type 1, and protocol index 2 is kept.
    EXPECT_EQ(LeerValor(key, "Tipo de acceso"), "1");
    EXPECT_EQ(LeerValor(key, "Protocolo"), "2");
    // The server text stays stored; a local connection never uses it.
    EXPECT_EQ(LeerValor(key, "Nombre del servidor"), "srv");

    // Open "Casa" (local) and delete it: no question is asked.
    fm->runModal = [&](QDialog &) {
        ed.FormShow();
        EXPECT_EQ(ed.cbTipoConexion->currentText(), "Local");
        EXPECT_EQ(ed.EditServidor->text(), "");
        EXPECT_FALSE(ed.EditServidor->isEnabled());
        EXPECT_EQ(ed.cbProtocolo->currentText(), "NetBeui");
        EXPECT_EQ(ed.EditCarpetaDatos->text(), "C:\\casa\\");
        // Deleting asks nothing, as the final empty dialogs check confirms. The list window then
        // shows only Oficina, and so does the stored list.
        ed.btnEliminarClick();
    };
    fm->ComBoxConexion->setCurrentIndex(1);
    fm->AbrirConexionClick();
    EXPECT_EQ(items(fm->ComBoxConexion), QStringList{"Oficina"});
    EXPECT_EQ(CargarConexiones(), QStringList{"Oficina"});

    // "Cancelar" stores nothing.
    const QByteArray before = test::fileContent(program.settingsFile());
    fm->runModal = [&](QDialog &) {
        ed.FormShow();
        ed.EditCarpetaDatos->setText("Z:\\");
        ed.btnCancelarClick();
    };
    fm->AbrirConexionClick();
    EXPECT_EQ(test::fileContent(program.settingsFile()), before);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// The picker starts on the first company with the search label hidden. A letter key jumps to the
// first company starting with it and shows that letter, lower-cased, in isEmpresa. A letter with
// no match keeps the current row. Return sets the choice, loading new companies clears it, and
// cancel sets _NINGUNA_.
TEST_F(WindowsTest, CompanyPicker)
{
    TfmEmpresas picker;
    EXPECT_EQ(picker.windowTitle(), "Seleccionar empresa");
    EXPECT_FALSE(picker.isEmpresa->isVisibleTo(&picker));
    picker.setCompanies({"ALFA", "DEMO", "SUCURSAL"});
    EXPECT_EQ(picker.wwDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Empresa");
    EXPECT_EQ(picker.currentCompany(), "ALFA");

    // Typing moves to the first company beginning with the letter.
    QTest::keyClick(picker.wwDBGrid1, Qt::Key_S);
    EXPECT_EQ(picker.currentCompany(), "SUCURSAL");
    EXPECT_EQ(picker.isEmpresa->text(), "s");
    QTest::keyClick(picker.wwDBGrid1, Qt::Key_D);
    EXPECT_EQ(picker.currentCompany(), "DEMO");
    EXPECT_EQ(picker.isEmpresa->text(), "d");
    QTest::keyClick(picker.wwDBGrid1, Qt::Key_X);
    EXPECT_EQ(picker.currentCompany(), "DEMO");
    EXPECT_FALSE(picker.choice().has_value());

    QTest::keyClick(picker.wwDBGrid1, Qt::Key_Return);
    EXPECT_EQ(picker.choice(), std::optional<QString>("DEMO"));

    picker.setCompanies({"DEMO"});
    EXPECT_FALSE(picker.choice().has_value()); // closed by its close box: no choice
    picker.btnCancelarClick();
    EXPECT_EQ(picker.choice(), std::optional<QString>("_NINGUNA_"));
}

// A full login through the window, where the picker callback accepts the only company offered. On
// success the window hides, and onLoggedIn gets the name as typed, the password and kRole. The
// session holds the upper-cased host name. The last user and the connection index are saved
// without the password.
TEST_F(WindowsTest, LoginToTheDemoCompany)
{
    ASSERT_TRUE(saveConnection("Demo", true, 0, folder(), ""));
    auto fm = createLoginWindow();
    fm->show();
    fm->EditUsuario->setText("Solicitante");
    fm->EditContrasenia->setText("secreto-de-prueba");
    fm->runModal = [&](QDialog &dialog) {
        auto &picker = dynamic_cast<TfmEmpresas &>(dialog);
        EXPECT_EQ(picker.currentCompany(), "DEMO");
        EXPECT_EQ(picker.wwDBGrid1->model()->rowCount(), 1);
        picker.btnAceptarClick();
    };
    fm->btnAceptarClick();

    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->lastText().toStdString();
    EXPECT_TRUE(fm->isHidden());
    ASSERT_EQ(handedOver.size(), 1u);
    const auto &[params, handed] = handedOver[0];
    EXPECT_EQ(params.path, folder() + "DEMO.fdb");
    EXPECT_EQ(params.user, "Solicitante");
    EXPECT_EQ(params.password, "secreto-de-prueba");
    EXPECT_EQ(params.role, "USUARIO_CORVANTA");
    EXPECT_EQ(handed.UsuarioId, 2);
    EXPECT_EQ(handed.UsuarioNombre, "SOLICITANTE");
    EXPECT_EQ(handed.RutaBaseDatos, folder() + "DEMO.fdb");
    EXPECT_TRUE(company.connected());

    const QString key = "\\SOFTWARE\\Delvorain\\RQ\\Conexion\\";
    EXPECT_EQ(LeerValor(key, "Usuario"), "Solicitante");
    EXPECT_EQ(LeerValor(key, "Conexion"), "0");
    EXPECT_FALSE(test::fileContent(program.settingsFile()).contains("secreto-de-prueba"));
}

// Three attempts on one window. With no password there is an information box and no picker. A
// cancelled picker keeps the window visible with nothing connected. A bad folder gives one error
// box and moves focus from the password back to the user name.
TEST_F(WindowsTest, RefusedAndCancelledLoginsKeepTheWindow)
{
    ASSERT_TRUE(saveConnection("Demo", true, 0, folder(), ""));
    auto fm = createLoginWindow();
    fm->show();
    fm->EditUsuario->setText("SYSDBA");
    fm->runModal = [](QDialog &) { ADD_FAILURE() << "nothing is shown without a password"; };
    fm->btnAceptarClick();
    EXPECT_EQ(dialogs->texts(), QStringList{"Especifíque un usuario y una contraseña."});

    dialogs->clear();
    fm->EditContrasenia->setText("x");
    fm->runModal = [](QDialog &dialog) { dynamic_cast<TfmEmpresas &>(dialog).btnCancelarClick(); };
    fm->btnAceptarClick();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_FALSE(fm->isHidden());
    EXPECT_TRUE(handedOver.empty());
    EXPECT_FALSE(company.connected());
    EXPECT_EQ(service.Empresa(), "_NINGUNA_");

    // A connection error is an error box and sends the focus back to the user name.
    ASSERT_TRUE(saveConnection("Mala", true, 0, folder() + "no-existe/", ""));
    // Reloads the list so that the newly saved Mala appears at index 1.
    fm->recargarConexiones();
    fm->ComBoxConexion->setCurrentIndex(1);
    fm->EditContrasenia->setFocus();
    fm->btnAceptarClick();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown()[0].kind, ScriptedDialogService::Kind::Error);
    EXPECT_EQ(dialogs->lastText(), "La carpeta de datos Corvanta no es válida.");
    EXPECT_EQ(fm->focusWidget(), fm->EditUsuario);
    EXPECT_FALSE(fm->isHidden());
}

} // namespace
