#pragma once

#include "db/Database.h"
#include "session/login/LoginService.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QLineEdit;
class QMenu;
class QPushButton;

namespace rq {

class TfmConexion;
class TfmEmpresas;

// The login window, the program's first window: user name, stored connection and password.
// After a successful login it hides itself for the rest of the run and hands over to the module
// window through `onLoggedIn`.
class TfmConfigConexion : public QWidget
{
    Q_OBJECT
public:
    // Loads the connection list and the last login (the window's start, before it is shown).
    explicit TfmConfigConexion(LoginService &service, QWidget *parent = nullptr);
    ~TfmConfigConexion() override;

    QLineEdit *EditUsuario;
    QComboBox *ComBoxConexion;
    QLineEdit *EditContrasenia;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    QMenu *PopupMenu;
    QAction *AbrirConexion;
    QAction *NuevaConexion;

    TfmConexion &fmConexion() { return *m_fmConexion; }
    TfmEmpresas &fmEmpresas() { return *m_fmEmpresas; }
    LoginService &service() { return m_service; }

    // Shows a window modally. Tests replace it to drive the window instead.
    std::function<void(QDialog &)> runModal;
    // Called after a successful login with the parameters the company database was connected
    // with and the session: the module window plugs in here.
    std::function<void(const ConnectParams &, const Sesion &)> onLoggedIn;

    // Handlers, public so that tests drive them as the user would.
    void btnAceptarClick();
    void btnCancelarClick();
    void AbrirConexionClick();
    void NuevaConexionClick();
    // Connects with the window's user, password and connection and lets the user choose the
    // company; also run by the module window to change company. True when this run connected
    // the company database.
    bool Conectar();
    // Empties and reloads the connection list.
    void recargarConexiones();

private:
    void FormCreate();
    void CargarConexiones();
    LoginRequest request() const;
    LoginService::CompanyPicker picker();
    void showMessage(const LoginMessage &message);

    LoginService &m_service;
    TfmConexion *m_fmConexion;
    TfmEmpresas *m_fmEmpresas;
};

} // namespace rq
