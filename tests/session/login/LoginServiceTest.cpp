/*
 * Tests LoginService login against a prepared data folder. A scripted picker callback records each
 * company list it is offered and returns a fixed choice. Each test then checks the outcome, the
 * parameters of the configuration and company connections, and the Sesion fields. A parameterised
 * suite covers refusals, which must leave nothing connected and the session empty. Other tests
 * cover SYSDBA against role-based users, picker cancel and close box, path building and saved
 * access values. Further tests cover error-message choice by error code, and a server group
 * guarded by RQ_REQUIRE_SERVER.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "session/login/LoginService.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"
#include "tests/session/SessionTestSupport.h"

#include <gtest/gtest.h>
#include <ibase.h>

using namespace rq;

namespace {

using Kind = LoginMessage::Kind;

// The role that every company connection is expected to carry, and also the configuration
// connection of every non-SYSDBA user.
const QString kRole = QStringLiteral("USUARIO_CORVANTA");

// Asks the server which role the connection really holds, inside a transaction of its own. The
// value is trimmed so it compares with kRole. A connection opened without a role reports NONE.
QString currentRole(Database &database)
{
    Transaction tr(database);
    Query q(tr, QStringLiteral("SELECT CURRENT_ROLE AS R FROM RDB$DATABASE"));
    q.execute();
    return q.field("R").asString().trimmed();
}

// A data folder, a program folder with the local connection "Demo" to it, and the service.
class LoginTest : public test::DataFolderTest
{
protected:
    // Saves the local connection Demo to the test data folder, with local flag true, protocol
    // index 0 and no server. The check that no dialog was shown catches messages raised just by
    // building the fixture.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(saveConnection("Demo", true, 0, folder(), ""));
        ASSERT_TRUE(dialogs->shown().isEmpty());
    }

    // The returned callback appends every offered list to offered and returns choice unchanged.
    // nullopt stands for the close box and kNinguna for cancel.
    LoginService::CompanyPicker answer(std::optional<QString> choice)
    {
        return [this, choice](const QStringList &companies) {
            offered << companies;
            return choice;
        };
    }

    // Defaults to the company DEMO on the connection Demo.
    LoginOutcome aceptar(const QString &user, const QString &password,
                         std::optional<QString> choice = QStringLiteral("DEMO"),
                         const QString &connection = QStringLiteral("Demo"))
    {
        return service.Aceptar({connection, user, password}, answer(choice));
    }

    // Goes through Conectar instead of Aceptar, always on Demo with password x.
    LoginOutcome conectar(const QString &user, std::optional<QString> choice)
    {
        return service.Conectar({"Demo", user, "x"}, answer(choice));
    }

    // Declared first, so the private settings folder exists before the service is built and is
    // torn down after everything else.
    test::ScopedProgramFolder program;
    ScopedScriptedDialogs dialogs;
    Database company;
    Sesion session;
    // The service works on company and session, and the tests inspect these members directly
    // afterwards.
    LoginService service{company, session};
    QList<QStringList> offered;
};

// One refusal case: the inputs, optional admin SQL applied before the login, and the expected
// message and side effects.
struct Refusal
{
    const char *name;
    QString user;
    QString password;
    // SQL run as SYSDBA on the configuration database before the login.
    QString configSql;
    // A connection to a folder that holds no host data.
    bool badFolder;
    // kind, text and focusUser are the message the outcome must carry.
    Kind kind;
    QString text;
    bool focusUser;
    // Whether the picker callback was reached before the refusal.
    bool pickerShown;
    // Whether the configuration database is left open after the refusal.
    bool configStaysConnected;
};

// Makes gtest print just the case name in failure output and test names.
void PrintTo(const Refusal &r, std::ostream *out)
{
    *out << r.name;
}

class LoginRefusalTest : public LoginTest, public ::testing::WithParamInterface<Refusal>
{};

// A bad-folder case adds a second connection, Mala, that points to a subfolder that does not
// exist. Whatever the message, nothing may stay connected and the session must not hold a name or
// password.
TEST_P(LoginRefusalTest, ShowsItsMessageAndConnectsNothing)
{
    const Refusal &r = GetParam();
    if (!r.configSql.isEmpty())
        test::runAsAdmin(configPath(), r.configSql);
    QString connection = "Demo";
    if (r.badFolder) {
        ASSERT_TRUE(saveConnection("Mala", true, 0, folder() + "no-existe/", ""));
        connection = "Mala";
    }
    const LoginOutcome outcome = aceptar(r.user, r.password, "DEMO", connection);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message.kind, r.kind);
    EXPECT_EQ(outcome.message.text, r.text);
    EXPECT_EQ(outcome.message.focusUser, r.focusUser);
    EXPECT_EQ(!offered.isEmpty(), r.pickerShown);
    EXPECT_FALSE(company.connected());
    EXPECT_EQ(service.IBDatabase2().connected(), r.configStaysConnected);
    EXPECT_TRUE(session.UsuarioNombre.isEmpty());
    EXPECT_TRUE(session.Contrasenia.isEmpty());
}

// Every case here fails before the picker and closes the configuration database. An empty user or
// password is information that does not focus the user field, while a missing folder is an error
// that does. Removing Presupuesto's company links (user id 4) or all companies gives the same
// no-companies text.
INSTANTIATE_TEST_SUITE_P(
    Messages, LoginRefusalTest,
    ::testing::Values(Refusal{"NoUser",
                              "",
                              "x",
                              {},
                              false,
                              Kind::Information,
                              "Especifíque un usuario y una contraseña.",
                              false,
                              false,
                              false},
                      Refusal{"NoPassword",
                              "SYSDBA",
                              "",
                              {},
                              false,
                              Kind::Information,
                              "Especifíque un usuario y una contraseña.",
                              false,
                              false,
                              false},
                      Refusal{"FolderWithoutHostData",
                              "SYSDBA",
                              "x",
                              {},
                              true,
                              Kind::Error,
                              "La carpeta de datos Corvanta no es válida.",
                              true,
                              false,
                              false},
                      Refusal{"UserWithoutCompanies", "Presupuesto", "x",
                              "DELETE FROM EMPRESAS_USUARIOS WHERE USUARIO_ID = 4", false,
                              Kind::Information, "No existen empresas declaradas.", false, false,
                              false},
                      Refusal{"NoCompanyAtAll", "SYSDBA", "x", "DELETE FROM EMPRESAS", false,
                              Kind::Information, "No existen empresas declaradas.", false, false,
                              false},
                      // Not a host user: without the role's grant the company list cannot be read.
                      Refusal{"UserOutsideTheHost",
                              "FANTASMA",
                              "x",
                              {},
                              false,
                              Kind::Error,
                              "El usuario ó la contraseña no son válidos, verifiquelos.",
                              false,
                              false,
                              false}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// Lower-case sysdba with the password clave, accepting the default DEMO.
TEST_F(LoginTest, SysdbaReadsTheConfigurationWithoutTheRoleInAnyLetterCase)
{
    const LoginOutcome outcome = aceptar("sysdba", "clave");
    ASSERT_TRUE(outcome.ok) << outcome.message.text.toStdString();
    EXPECT_EQ(outcome.message.kind, Kind::None);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0], (QStringList{"DEMO", "SUCURSAL"}));

    // The configuration database is the data folder plus System/Config.fdb. It opens with the name
    // as typed and no role, which the server confirms as NONE.
    const ConnectParams &config = service.IBDatabase2().params();
    EXPECT_EQ(config.path, folder() + "System/Config.fdb");
    EXPECT_EQ(config.user, "sysdba");
    EXPECT_EQ(config.role, "");
    EXPECT_EQ(config.password, "clave");
    EXPECT_EQ(currentRole(service.IBDatabase2()), "NONE");

    // The company connection still takes kRole even though SYSDBA read the configuration without
    // it.
    const ConnectParams &params = company.params();
    EXPECT_EQ(params.path, folder() + "DEMO.fdb");
    EXPECT_EQ(params.user, "sysdba");
    EXPECT_EQ(params.role, kRole);
    EXPECT_TRUE(company.connected());

    // The session stores the name upper-cased, and SYSDBA gets id 0.
    EXPECT_EQ(session.UsuarioId, 0);
    EXPECT_EQ(session.UsuarioNombre, "SYSDBA");
    EXPECT_EQ(session.Contrasenia, "clave");
    EXPECT_EQ(session.ArchivoEmpresa, "DEMO.fdb");
    EXPECT_EQ(session.RutaCarpetaDatos, folder());
    EXPECT_EQ(session.RutaBaseDatos, folder() + "DEMO.fdb");

    // The configuration database stays open for the windows that list host users.
    ASSERT_TRUE(service.IBDatabase2().connected());
    // Reads through IBTransaction2, the transaction on the still-open configuration database. The
    // fixture holds 4 host users.
    Query users(service.IBTransaction2(), "SELECT COUNT(*) AS N FROM USUARIOS");
    users.execute();
    EXPECT_EQ(users.field("N").asInt(), 4);
}

// Each user is typed in a different letter case. The offered list is sorted first because its
// order is not part of the check. COMPRADOR owns no company but sees both through its all-access
// flag.
TEST_F(LoginTest, OtherUsersGoThroughTheRoleAndSeeTheirCompanies)
{
    const struct
    {
        QString user;
        QStringList offered; // sorted
        QString choice;
        int id;
        QString name;
    } cases[] = {
        {"Solicitante", {"DEMO"}, "DEMO", 2, "SOLICITANTE"},
        {"autorizador", {"DEMO", "SUCURSAL"}, "SUCURSAL", 3, "AUTORIZADOR"},
        // No company of its own, but access to all ("T").
        {"COMPRADOR", {"DEMO", "SUCURSAL"}, "SUCURSAL", 1, "COMPRADOR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // offered is shared across iterations, so it is cleared to expect exactly one picker per
        // login.
        offered.clear();
        const LoginOutcome outcome = aceptar(c.user, "x", c.choice);
        ASSERT_TRUE(outcome.ok) << outcome.message.text.toStdString();
        ASSERT_EQ(offered.size(), 1);
        QStringList shown = offered[0];
        shown.sort();
        EXPECT_EQ(shown, c.offered);
        EXPECT_EQ(service.IBDatabase2().params().role, kRole);
        // The configuration connection keeps the name as typed, while the session below holds the
        // upper-cased host name.
        EXPECT_EQ(service.IBDatabase2().params().user, c.user);
        EXPECT_EQ(currentRole(service.IBDatabase2()), kRole);
        EXPECT_EQ(company.params().role, kRole);
        // Roles are checked both in the parameters and on the live connection, so a role that was
        // asked for but not granted would show up.
        EXPECT_EQ(currentRole(company), kRole);
        EXPECT_EQ(session.UsuarioId, c.id);
        EXPECT_EQ(session.UsuarioNombre, c.name);
        EXPECT_EQ(session.ArchivoEmpresa, c.choice + ".fdb");
        EXPECT_EQ(session.RutaBaseDatos, folder() + c.choice + ".fdb");
    }
}

// companyConnected fires once per successful login. panel0 carries the company name, panel1 the
// user and hint the full database path.
TEST_F(LoginTest, TheModuleWindowGetsItsStatusTexts)
{
    QList<CompanyStatus> statuses;
    service.companyConnected = [&](const CompanyStatus &s) { statuses << s; };
    ASSERT_TRUE(aceptar("Solicitante", "x").ok);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses[0].panel0, "Conectado a << DEMO >>");
    EXPECT_EQ(statuses[0].panel1, "SOLICITANTE");
    EXPECT_EQ(statuses[0].hint, folder() + "DEMO.fdb");
}

TEST_F(LoginTest, UserMissingFromTheHostTableKeepsTheCompanyConnected)
{
    // The row vanishes while the picker is open: the look-up after the company is opened
    // does not find it.
    const LoginOutcome outcome = service.Aceptar(
        {"Demo", "Presupuesto", "x"}, [&](const QStringList &) -> std::optional<QString> {
            test::runAsAdmin(configPath(), "DELETE FROM USUARIOS WHERE USUARIO_ID = 4");
            return QStringLiteral("DEMO");
        });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message.kind, Kind::Information);
    EXPECT_EQ(outcome.message.text,
              "El usuario Presupuesto no existe en la base de datos Corvanta.");
    // The company connection opened for the choice stays open; only the session stays empty.
    EXPECT_TRUE(company.connected());
    EXPECT_TRUE(session.UsuarioNombre.isEmpty());

    // A later attempt that is cancelled in the picker must not log in on the connection the
    // earlier user left open.
    const LoginOutcome cancelled = aceptar("SYSDBA", "x", LoginService::kNinguna);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.message.kind, Kind::None);
    EXPECT_TRUE(session.UsuarioNombre.isEmpty());
    EXPECT_TRUE(session.Contrasenia.isEmpty());
}

// Runs several picker results, one after another, on one service. Each step depends on the state
// the step before it left.
TEST_F(LoginTest, PickerCancelAndCloseBox)
{
    // Cancelled: nothing more happens, the configuration database stays open.
    LoginOutcome outcome = conectar("SYSDBA", LoginService::kNinguna);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message.kind, Kind::None);
    // Cancel leaves _NINGUNA_ as the current company.
    EXPECT_EQ(service.Empresa(), "_NINGUNA_");
    EXPECT_FALSE(company.connected());
    EXPECT_TRUE(service.IBDatabase2().connected());

    // Closed by its close box before any choice: nothing to open.
    outcome = conectar("SYSDBA", std::nullopt);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(company.connected());

    ASSERT_TRUE(conectar("SYSDBA", "SUCURSAL").ok);
    // Installed only after SUCURSAL is open, so it counts only detaches caused by the later change
    // attempts.
    int detaches = 0;
    service.beforeCompanyDetach = [&] { ++detaches; };

    // Changing company and closing the picker by its close box reopens the company chosen
    // before.
    outcome = conectar("SYSDBA", std::nullopt);
    // Here the close box counts as success, because the earlier company is reopened after one
    // detach.
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(detaches, 1);
    EXPECT_EQ(company.params().path, folder() + "SUCURSAL.fdb");

    // Cancelling a change of company leaves the open one alone.
    outcome = conectar("SYSDBA", LoginService::kNinguna);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(detaches, 1);
    EXPECT_TRUE(company.connected());
    EXPECT_EQ(company.params().path, folder() + "SUCURSAL.fdb");
    EXPECT_EQ(session.ArchivoEmpresa, "SUCURSAL.fdb");
}

// The folder is stored without its trailing slash and with a server name, but the local flag is
// true. The session and configuration paths still get the slash back and no host: prefix.
TEST_F(LoginTest, LocalConnectionNeverGetsAServerPrefix)
{
    // A server name is stored but the connection is local; the folder lacks its final "/".
    QString bare = folder();
    bare.chop(1);
    ASSERT_TRUE(saveConnection("Casa", true, 0, bare, "servidor-que-no-existe"));
    const LoginOutcome outcome = aceptar("SYSDBA", "x", "DEMO", "Casa");
    ASSERT_TRUE(outcome.ok) << outcome.message.text.toStdString();
    EXPECT_EQ(session.RutaCarpetaDatos, folder());
    EXPECT_EQ(session.RutaBaseDatos, folder() + "DEMO.fdb");
    EXPECT_EQ(service.IBDatabase2().params().path, folder() + "System/Config.fdb");
}

// GuardarAcceso stores exactly the text and index it is given, not the logged-in user. The
// settings file is then searched for the login password to show it was never written.
TEST_F(LoginTest, GuardarAccesoKeepsTheNameAsTypedAndNeverThePassword)
{
    ASSERT_TRUE(aceptar("Solicitante", "secreto-de-prueba").ok);
    GuardarAcceso("0042", 3);
    const QString key = "\\SOFTWARE\\Delvorain\\RQ\\Conexion\\";
    EXPECT_EQ(LeerValor(key, "Usuario"), "0042");
    EXPECT_EQ(LeerValor(key, "Conexion"), "3");
    EXPECT_FALSE(test::fileContent(program.settingsFile()).contains("secreto-de-prueba"));
}

// The message is chosen from the error codes in DbError. isc_login gives the credentials text,
// network codes the no-contact text and I/O codes the invalid-folder text. Anything else gets a
// generic text with the server message appended after \r. The last case puts a login-like text
// under a generic code and still gets the generic message.
TEST(ConnectionErrorMessage, ChosenByErrorCode)
{
    const struct
    {
        std::vector<long> codes;
        QString serverText;
        QString shown;
    } cases[] = {
        {{isc_login},
         "Your user name and password are not defined.",
         "El usuario o la contraseña no son válidos."},
        {{isc_network_error, isc_net_connect_err},
         "Unable to complete network request",
         "No se puede hacer contacto con el servidor."},
        {{isc_io_error, isc_io_open_err},
         "I/O error during \"open\" operation for file \"/x/System/Config.fdb\"",
         "La carpeta de datos Corvanta no es válida."},
        {{isc_sys_request},
         "other failure",
         "Ha ocurrido un error al intentarse conectar a la base de datos. \rError: other failure"},
        // Codes decide, not texts.
        {{isc_sys_request},
         "Your user name and password are not defined",
         "Ha ocurrido un error al intentarse conectar a la base de datos. \rError: Your user "
         "name and password are not defined"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serverText.toStdString());
        EXPECT_EQ(connectionErrorMessage(DbError(c.serverText, c.codes)), c.shown);
    }
}

// What only a server checks: passwords, remote paths, unreachable servers.
class LoginServerTest : public LoginTest
{
protected:
    // The remote connection Servidor (local flag false) is saved only when a test server is
    // configured.
    void SetUp() override
    {
        LoginTest::SetUp();
        if (server.configured())
            ASSERT_TRUE(saveConnection("Servidor", false, 0, folder(), server.host));
    }
    test::TestServer server = test::testServer();
};

// ensureServerUser returns the password the server holds for SOLICITANTE. A wrong password is
// refused before the picker, with focus on the user name. The right one gives host:-prefixed paths
// for the configuration database, the data folder and the company file.
TEST_F(LoginServerTest, RealPasswordRightAndWrong)
{
    RQ_REQUIRE_SERVER(server);
    const QString clave = test::ensureServerUser(server, "SOLICITANTE");

    LoginOutcome outcome = aceptar("Solicitante", "clave-equivocada", "DEMO", "Servidor");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message.kind, Kind::Error);
    EXPECT_EQ(outcome.message.text, "El usuario o la contraseña no son válidos.");
    EXPECT_TRUE(outcome.message.focusUser);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(company.connected());

    outcome = aceptar("Solicitante", clave, "DEMO", "Servidor");
    ASSERT_TRUE(outcome.ok) << outcome.message.text.toStdString();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0], QStringList{"DEMO"}); // only the companies granted to this user
    const QString prefix = server.host + ":";
    EXPECT_EQ(service.IBDatabase2().params().path, prefix + folder() + "System/Config.fdb");
    EXPECT_EQ(session.RutaCarpetaDatos, prefix + folder());
    EXPECT_EQ(session.RutaBaseDatos, prefix + folder() + "DEMO.fdb");
    EXPECT_EQ(company.params().path, session.RutaBaseDatos);
    EXPECT_EQ(currentRole(service.IBDatabase2()), kRole);
    EXPECT_EQ(currentRole(company), kRole);
    EXPECT_EQ(session.UsuarioId, 2);
    EXPECT_EQ(session.UsuarioNombre, "SOLICITANTE");
}

// On the server, SYSDBA also opens the configuration database without a role and the company with
// kRole.
TEST_F(LoginServerTest, SysdbaOnTheServer)
{
    RQ_REQUIRE_SERVER(server);
    const LoginOutcome outcome = aceptar("SYSDBA", server.sysdbaPassword, "SUCURSAL", "Servidor");
    ASSERT_TRUE(outcome.ok) << outcome.message.text.toStdString();
    EXPECT_EQ(service.IBDatabase2().params().role, "");
    EXPECT_EQ(company.params().role, kRole);
    EXPECT_EQ(session.RutaBaseDatos, server.host + ":" + folder() + "SUCURSAL.fdb");
}

// Caido names a host that cannot be reached, and SinDatos reaches the server but names a missing
// folder. Both are errors that focus the user name, each with its own text.
TEST_F(LoginServerTest, UnreachableServerAndWrongFolder)
{
    RQ_REQUIRE_SERVER(server);
    ASSERT_TRUE(saveConnection("Caido", false, 0, folder(), "127.0.0.1/1"));
    ASSERT_TRUE(saveConnection("SinDatos", false, 0, folder() + "no-existe/", server.host));
    const struct
    {
        QString connection;
        QString text;
    } cases[] = {
        {"Caido", "No se puede hacer contacto con el servidor."},
        {"SinDatos", "La carpeta de datos Corvanta no es válida."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connection.toStdString());
        const LoginOutcome outcome = aceptar("SYSDBA", server.sysdbaPassword, "DEMO", c.connection);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message.kind, Kind::Error);
        EXPECT_EQ(outcome.message.text, c.text);
        EXPECT_TRUE(outcome.message.focusUser);
    }
}

} // namespace
