#pragma once

#include "db/Database.h"
#include "db/Transaction.h"
#include "session/login/Sesion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace rq {

class DbError;

// What the user typed in the login window.
struct LoginRequest
{
    QString conexion; // name of the stored connection
    QString usuario;  // login name as typed
    QString contrasenia;
};

// A message for the login window to show; kind None when there is nothing to show.
struct LoginMessage
{
    enum class Kind {
        None,
        Information,
        Error
    };
    Kind kind = Kind::None;
    QString text;
    // The focus goes back to the user name (after a connection error).
    bool focusUser = false;
};

struct LoginOutcome
{
    bool ok = false;
    LoginMessage message;
};

// Shows the message through the dialog service (nothing for kind None).
void showLoginMessage(const LoginMessage &message);

// The message shown for a failure to connect, chosen by the server's error codes.
QString connectionErrorMessage(const DbError &error);

// Status texts for the module window after a company database was connected.
struct CompanyStatus
{
    QString panel0; // "Conectado a << DEMO >>"
    QString panel1; // the login name in upper case
    QString hint;   // the company database path
};

// Opens the host's configuration database "System/Config.fdb" of a stored connection, lists the
// companies the user may open, lets the caller pick one and connects the company database
// "<NOMBRE_CORTO>.fdb" of the same folder. The configuration database stays connected for the
// run: other windows list the host's users through it.
class LoginService
{
public:
    static const QString kRole;    // USUARIO_CORVANTA
    static const QString kNinguna; // "_NINGUNA_": the picker was cancelled

    // Shows the company list and returns the company chosen, kNinguna when cancelled, or nullopt
    // when the picker was closed otherwise (the company chosen before then stays).
    using CompanyPicker = std::function<std::optional<QString>(const QStringList &companies)>;

    // `companyDatabase` is the module window's database, which the chosen company is opened on;
    // `session` is written by each successful login.
    explicit LoginService(Database &companyDatabase, Sesion &session = sesion());
    ~LoginService();
    LoginService(const LoginService &) = delete;
    LoginService &operator=(const LoginService &) = delete;

    // The whole login of the window's "Aceptar": checks the input, connects (Conectar) and
    // looks the user up in the host's USUARIOS. On success the session holds the user, the
    // password and the company paths, and the company database is connected.
    LoginOutcome Aceptar(const LoginRequest &request, const CompanyPicker &picker);

    // The two-step connection with company choice, also run by "change company". `ok` when this
    // run connected the company database; a cancelled picker gives no message and leaves the
    // company database as it was.
    LoginOutcome Conectar(const LoginRequest &request, const CompanyPicker &picker);

    // The configuration database and its transaction, for the windows that list host users.
    Database &IBDatabase2() { return m_config; }
    Transaction &IBTransaction2() { return m_configTransaction; }
    Database &companyDatabase() { return m_company; }
    const Sesion &session() const { return m_session; }
    // The company chosen in the picker, kNinguna after a cancel, empty before the first choice.
    const QString &Empresa() const { return m_empresa; }

    // Run before the company database is disconnected to open another company: the module
    // window ends its transactions and closes its data sets there.
    std::function<void()> beforeCompanyDetach;
    // Run once the company database is connected: the module window shows the texts, enables
    // its panel and starts its transactions.
    std::function<void(const CompanyStatus &)> companyConnected;

private:
    LoginOutcome connectCompany(const LoginRequest &request);
    QStringList companiesOf(const QString &userUpper);
    void disconnectConfig();
    void disconnectCompany();

    Database &m_company;
    Sesion &m_session;
    Database m_config;
    Transaction m_configTransaction{m_config, Transaction::Mode::ReadCommittedReadOnly};
    QString m_empresa;
};

// The program's login service (the one the login window uses), for the windows that need the
// configuration database. Set by the program at start-up.
LoginService *setLoginService(LoginService *service);
LoginService *loginService();

// Stores the last login under "\Software\Delvorain\RQ\Conexion": "Usuario" (the login name as
// typed) and "Conexion" (position of the connection in the login list). Never the password.
void GuardarAcceso(const QString &usuario, int posicionConexion);

} // namespace rq
