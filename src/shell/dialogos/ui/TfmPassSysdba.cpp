/*
 * Asks for the administrator's user and password and checks them with VerificarAdministrador
 * against the path of the module window's company database. Only a Verificacion::Administrador
 * result accepts the window. Inicializar1Click runs the window and, once it is accepted, runs
 * EjecutarInicializacion on that database. It reopens the view on success and shows the result's
 * message either way.
 */
#include "shell/dialogos/ui/TfmPassSysdba.h"

#include "platform/dialogs/DialogService.h"
#include "common/modulo/Modulo.h"
#include "shell/dialogos/InicializarModulo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmPassSysdba::TfmPassSysdba(QWidget *parent)
    : VentanaModulo(parent)
{
    setWindowTitle(QStringLiteral("Contraseña de SYSDBA"));
    // The user field starts with "SYSDBA" but can be edited.
    EditUsuario = new QLineEdit(QStringLiteral("SYSDBA"), this);
    EditContrasenia = new QLineEdit(this);
    EditContrasenia->setEchoMode(QLineEdit::Password);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
    grid->addWidget(EditUsuario, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contraseña: "), this), 1, 0);
    grid->addWidget(EditContrasenia, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(filaBotones({btnAceptar, btnCancelar}));

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfmPassSysdba::FormShow()
{
    Aceptado = false;
    // The password is cleared on each show, so an earlier entry is never used again.
    EditContrasenia->clear();
    EditContrasenia->setFocus();
}

void TfmPassSysdba::btnAceptarClick()
{
    switch (VerificarAdministrador(Form1().IBDatabase1.params().path, EditUsuario->text(),
                                   EditContrasenia->text())) {
    case Verificacion::Administrador:
        Aceptado = true;
        accept();
        return;
    // A wrong password or a user who is not an administrator only shows a message; the window
    // stays open for another try.
    case Verificacion::ContraseniaIncorrecta:
        dialogs().information(mensajeVerifiqueContrasenia());
        return;
    case Verificacion::NoAdministrador:
        dialogs().information(mensajeNoAdministrador());
        return;
    }
}

void TfmPassSysdba::btnCancelarClick()
{
    reject();
}

bool Inicializar1Click(TfmPassSysdba &fmPassSysdba, const std::function<void()> &reabrirVista)
{
    // When the window is cancelled or closed, nothing is initialised and the function returns
    // false.
    if (fmPassSysdba.exec() != QDialog::Accepted)
        return false;
    const ResultadoInicializacion resultado = EjecutarInicializacion(Form1().IBDatabase1);
    // reabrirVista may be empty. It runs before the message, so the list behind the message
    // already shows the emptied documents.
    if (resultado.ok && reabrirVista)
        reabrirVista();
    dialogs().information(resultado.mensaje);
    return resultado.ok;
}

} // namespace rq
