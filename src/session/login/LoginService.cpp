/*
 * Carries out the login. Aceptar checks the typed name and password, calls Conectar, and then
 * reads the user's id and name from the configuration database into the session. Conectar attaches
 * the configuration database, starts its read transaction, lists the companies the user may open
 * and lets the picker choose one. It then hands over to connectCompany, which attaches the company
 * database and reports status texts through companyConnected. The disconnect helpers swallow
 * database errors, and beforeCompanyDetach lets the window close its data first. One global
 * pointer makes the service available to other windows.
 */
#include "session/login/LoginService.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"

namespace rq {
namespace {

// Null until setLoginService is called; the destructor clears it only while it still points to the
// instance being destroyed.
LoginService *g_loginService = nullptr;

const QString kSysdba = QStringLiteral("SYSDBA");
const QString kInvalidLogin =
    QStringLiteral("El usuario ó la contraseña no son válidos, verifiquelos.");

// Builds a failed outcome; ok is false in every outcome made here.
LoginOutcome refused(LoginMessage::Kind kind, const QString &text, bool focusUser = false)
{
    return {false, {kind, text, focusUser}};
}

// Connection failures always set focusUser, so the window sends the focus back to the user name.
LoginOutcome connectionFailed(const DbError &error)
{
    return refused(LoginMessage::Kind::Error, connectionErrorMessage(error), true);
}

} // namespace

const QString LoginService::kRole = QStringLiteral("USUARIO_CORVANTA");
const QString LoginService::kNinguna = QStringLiteral("_NINGUNA_");

void showLoginMessage(const LoginMessage &message)
{
    switch (message.kind) {
    case LoginMessage::Kind::None:
        break;
    case LoginMessage::Kind::Information:
        dialogs().information(message.text);
        break;
    case LoginMessage::Kind::Error:
        dialogs().error(message.text);
        break;
    }
}

// Chosen by status codes: server texts differ between versions (Firebird 3 reports a missing
// file as 'I/O error during "open" operation for file ...').
QString connectionErrorMessage(const DbError &error)
{
    // The first matching test wins; the order is bad login, then network, then I/O.
    if (error.isBadLogin())
        return QStringLiteral("El usuario o la contraseña no son válidos.");
    if (error.isNetworkError())
        return QStringLiteral("No se puede hacer contacto con el servidor.");
    if (error.isIoError())
        return QStringLiteral("La carpeta de datos Corvanta no es válida.");
    // Any other failure keeps the server's own text after a carriage return.
    return QStringLiteral(
               "Ha ocurrido un error al intentarse conectar a la base de datos. \rError: ") +
           error.message();
}

LoginService::LoginService(Database &companyDatabase, Sesion &session)
    : m_company(companyDatabase)
    , m_session(session)
{}

LoginService::~LoginService()
{
    // Another instance may have been registered since; only this instance's own registration is
    // cleared.
    if (g_loginService == this)
        g_loginService = nullptr;
    disconnectConfig();
}

void LoginService::disconnectConfig()
{
    // Roll back first, then detach; each step swallows DbError, so the destructor and Conectar's
    // retries never throw from here.
    try {
        if (m_configTransaction.active())
            m_configTransaction.rollback();
    } catch (const DbError &) {
        // The link may be gone; the detach below releases what is left.
    }
    try {
        m_config.detach();
    } catch (const DbError &) {
    }
}

void LoginService::disconnectCompany()
{
    // With no company connected, nothing is closed and beforeCompanyDetach is not run.
    if (!m_company.connected())
        return;
    if (beforeCompanyDetach)
        beforeCompanyDetach();
    m_company.detach();
}

LoginOutcome LoginService::Aceptar(const LoginRequest &request, const CompanyPicker &picker)
{
    // An empty name or password is refused before any connection attempt, so both databases stay
    // as they were.
    if (request.usuario.isEmpty() || request.contrasenia.isEmpty())
        return refused(LoginMessage::Kind::Information,
                       QStringLiteral("Especifíque un usuario y una contraseña."));

    // Only a company connected by this very run counts: one left connected by an earlier
    // attempt (whose user was then not found) belongs to that attempt's user.
    LoginOutcome connected = Conectar(request, picker);
    if (!connected.ok)
        return connected;

    const QString upper = request.usuario.toUpper();
    // SYSDBA is not looked up in USUARIOS: the session gets id 0 and the name in upper case.
    if (upper == kSysdba) {
        m_session.UsuarioId = 0;
        m_session.UsuarioNombre = kSysdba;
    } else {
        int id = 0;
        QString nombre;
        try {
            Query q(m_configTransaction, QStringLiteral("SELECT USUARIO_ID,NOMBRE FROM USUARIOS\n"
                                                        "WHERE NOMBRE =:NOM"));
            // Looked up by the upper-cased name, so "admin" and "ADMIN" find the same row.
            q.bind(QStringLiteral("NOM"), upper).execute();
            id = q.field(QStringLiteral("USUARIO_ID")).asInt();
            nombre = q.field(QStringLiteral("NOMBRE")).asString();
        } catch (const DbError &e) {
            return refused(
                LoginMessage::Kind::Error,
                mensajeError(e,
                             {QStringLiteral(
                                 "No fue posible leer el usuario en la base de datos Corvanta.")}));
        }
        // The company database stays connected: the login window simply stays open.
        if (id == 0)
            return refused(LoginMessage::Kind::Information,
                           QStringLiteral("El usuario ") + request.usuario +
                               QStringLiteral(" no existe en la base de datos Corvanta."));
        // Only a user who was found overwrites the session; the refusals above leave the previous
        // values in place.
        m_session.UsuarioId = id;
        m_session.UsuarioNombre = nombre;
    }
    // The password is stored in the session in both branches.
    m_session.Contrasenia = request.contrasenia;
    return {true, {}};
}

LoginOutcome LoginService::Conectar(const LoginRequest &request, const CompanyPicker &picker)
{
    const QString upper = request.usuario.toUpper();
    try {
        // Any earlier configuration link and its transaction are dropped, so each run attaches
        // with the credentials just typed.
        disconnectConfig();

        const StoredConnection stored = readConnection(request.conexion);
        ConnectParams params;
        // The configuration database sits under System in the stored data folder, after the server
        // prefix.
        params.path =
            stored.serverPrefix() + stored.dataFolder() + QStringLiteral("System/Config.fdb");
        params.user = request.usuario;
        // SYSDBA holds every right on the configuration database; everybody else reads it
        // through the host's role.
        if (upper != kSysdba)
            params.role = kRole;
        params.password = request.contrasenia;
        try {
            // A failure here returns the specific connection message instead of reaching the
            // generic catch below.
            m_config.attach(params);
        } catch (const DbError &e) {
            return connectionFailed(e);
        }
        // Started only after the attach has succeeded; every query below runs in this transaction.
        m_configTransaction.start();

        // An empty list falls back to the user's ACCESO_EMPRESAS flag.
        QStringList companies = companiesOf(upper);
        if (companies.isEmpty()) {
            QString access;
            {
                Query q(m_configTransaction, QStringLiteral("SELECT ACCESO_EMPRESAS FROM USUARIOS\n"
                                                            "WHERE NOMBRE =:NOM"));
                q.bind(QStringLiteral("NOM"), upper).execute();
                access = q.field(QStringLiteral("ACCESO_EMPRESAS")).asString().trimmed();
            }
            // "T": the user may open every company.
            if (access != QStringLiteral("T")) {
                // The configuration link is dropped again when the user has no companies and no
                // general access.
                disconnectConfig();
                return refused(LoginMessage::Kind::Information,
                               QStringLiteral("No existen empresas declaradas."));
            }
            // Not ordered, unlike the lists that companiesOf returns.
            Query all(m_configTransaction, QStringLiteral("SELECT NOMBRE_CORTO FROM EMPRESAS"));
            all.execute();
            for (; !all.eof(); all.next())
                companies << all.field(QStringLiteral("NOMBRE_CORTO")).asString();
        }

        // A nullopt keeps the company from an earlier run. For example, after DEMO was chosen
        // once, a picker closed without a choice still goes on to connect DEMO.
        if (const std::optional<QString> chosen = picker(companies))
            m_empresa = *chosen;
        // Empty before any choice or kNinguna after a cancel: no message is returned, and
        // connectCompany is never reached, so the company database is untouched.
        if (m_empresa.isEmpty() || m_empresa == kNinguna)
            return {false, {}};

        return connectCompany(request);
    } catch (const DbError &) {
        // Any other DbError closes both links and reports the generic invalid-login text;
        // beforeCompanyDetach runs if a company was connected.
        disconnectConfig();
        try {
            disconnectCompany();
        } catch (const DbError &) {
        }
        return refused(LoginMessage::Kind::Error, kInvalidLogin);
    }
}

QStringList LoginService::companiesOf(const QString &userUpper)
{
    Query q(m_configTransaction);
    // SYSDBA sees every company; other users see only those linked to them through
    // EMPRESAS_USUARIOS.
    if (userUpper == kSysdba) {
        q.setSql(QStringLiteral("SELECT NOMBRE_CORTO FROM EMPRESAS ORDER BY NOMBRE_CORTO"));
    } else {
        q.setSql(QStringLiteral(
            "SELECT C.NOMBRE_CORTO FROM USUARIOS A INNER JOIN EMPRESAS_USUARIOS B ON "
            "(A.USUARIO_ID = B.USUARIO_ID) INNER JOIN EMPRESAS C ON (B.EMPRESA_ID = "
            "C.EMPRESA_ID) WHERE A.NOMBRE = :NOM ORDER BY NOMBRE_CORTO"));
        q.bind(QStringLiteral("NOM"), userUpper);
    }
    q.execute();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(QStringLiteral("NOMBRE_CORTO")).asString();
    return out;
}

// Throws DbError for what is not a connection failure of the company database.
LoginOutcome LoginService::connectCompany(const LoginRequest &request)
{
    // Drops the current company, running beforeCompanyDetach, before the session paths are
    // overwritten.
    disconnectCompany();

    const StoredConnection stored = readConnection(request.conexion);
    // Written before the attach, so the paths change even when the attach fails. For company DEMO,
    // ArchivoEmpresa becomes DEMO.fdb and RutaBaseDatos becomes the prefix, the folder and
    // DEMO.fdb joined.
    m_session.ArchivoEmpresa = m_empresa + QStringLiteral(".fdb");
    m_session.RutaCarpetaDatos = stored.serverPrefix() + stored.dataFolder();
    m_session.RutaBaseDatos = m_session.RutaCarpetaDatos + m_session.ArchivoEmpresa;

    ConnectParams params;
    params.path = m_session.RutaBaseDatos;
    params.user = request.usuario;
    params.password = request.contrasenia;
    // Every user works in the company database through the host's role, SYSDBA included.
    params.role = kRole;
    try {
        m_company.attach(params);
    } catch (const DbError &e) {
        return connectionFailed(e);
    }

    CompanyStatus status;
    // Checked again after attach: the status texts and ok both follow whether the link is actually
    // up.
    if (m_company.connected()) {
        status.panel0 = QStringLiteral("Conectado a << ") + m_empresa + QStringLiteral(" >>");
        status.panel1 = request.usuario.toUpper();
        status.hint = m_session.RutaBaseDatos;
    } else {
        status.panel0 = QStringLiteral("Error al conectarse a la base de Corvanta.");
    }
    // Called whenever attach did not throw, including the case where it reports the error text.
    if (companyConnected)
        companyConnected(status);
    return {m_company.connected(), {}};
}

LoginService *setLoginService(LoginService *service)
{
    // Returns the previous pointer so that a caller can restore it later.
    LoginService *previous = g_loginService;
    g_loginService = service;
    return previous;
}

LoginService *loginService()
{
    return g_loginService;
}

void GuardarAcceso(const QString &usuario, int posicionConexion)
{
    // Both values go under the same key and overwrite those of the last login.
    const QString key = QStringLiteral("\\Software\\Delvorain\\RQ\\Conexion");
    EscribirValor(key, QStringLiteral("Usuario"), usuario);
    EscribirValor(key, QStringLiteral("Conexion"), posicionConexion);
}

} // namespace rq
