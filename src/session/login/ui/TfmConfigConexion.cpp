/*
 * Runs the login window, where the user picks a stored connection, types a user name and password,
 * and then chooses a company. Aceptar and Conectar both pass the window's current values to
 * LoginService. The service calls back through picker() whenever it needs a company, and that
 * shows TfmEmpresas through runModal. The same runModal also opens TfmConexion from the combo's
 * context menu, and any change that dialog reports makes the window reload the connection list.
 */
#include "session/login/ui/TfmConfigConexion.h"

#include "session/login/ui/EnterMovesFocus.h"
#include "session/settings/SettingsStore.h"
#include "session/login/ui/TfmConexion.h"
#include "session/login/ui/TfmEmpresas.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

namespace {
// Key under which the last user name and the last connection position are read at start.
const QString kLastLoginKey = QStringLiteral("\\SOFTWARE\\Delvorain\\RQ\\Conexion\\");
} // namespace

TfmConfigConexion::TfmConfigConexion(LoginService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setWindowTitle(QStringLiteral("Bienvenido a Requisiciones"));
    // The default blocks in exec(); tests swap it out so that no real modal loop runs.
    runModal = [](QDialog &dialog) { dialog.exec(); };

    EditUsuario = new QLineEdit(this);
    ComBoxConexion = new QComboBox(this);
    ComBoxConexion->setEditable(false);
    EditContrasenia = new QLineEdit(this);
    EditContrasenia->setEchoMode(QLineEdit::Password);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // A focused button acts on Enter, as the rest of the window moves on with it.
    btnAceptar->setAutoDefault(true);
    btnCancelar->setAutoDefault(true);

    PopupMenu = new QMenu(this);
    AbrirConexion = PopupMenu->addAction(QStringLiteral("Abrir conexión"));
    NuevaConexion = PopupMenu->addAction(QStringLiteral("Nueva conexión"));
    // A right click on the connection combo opens the Abrir/Nueva menu at the cursor, mapped from
    // combo coordinates to the screen.
    ComBoxConexion->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ComBoxConexion, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(ComBoxConexion->mapToGlobal(at)); });

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Nombre de Usuario:"), this), 0, 0);
    grid->addWidget(EditUsuario, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Conexión:"), this), 1, 0);
    grid->addWidget(ComBoxConexion, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 2, 0);
    grid->addWidget(EditContrasenia, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Escriba los datos para poder iniciar sesión."), this));
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Wide enough for about 30 average characters, so long connection names stay readable.
    ComBoxConexion->setMinimumWidth(ComBoxConexion->fontMetrics().averageCharWidth() * 30);

    // Enter walks from user to connection to password to Aceptar, where the button's auto-default
    // turns the next Enter into a click.
    auto *enter = new EnterMovesFocus(this);
    enter->add(EditUsuario, ComBoxConexion);
    enter->add(ComBoxConexion, EditContrasenia);
    enter->add(EditContrasenia, btnAceptar);

    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(AbrirConexion, &QAction::triggered, this, [this] { AbrirConexionClick(); });
    connect(NuevaConexion, &QAction::triggered, this, [this] { NuevaConexionClick(); });

    m_fmConexion = new TfmConexion(this);
    m_fmEmpresas = new TfmEmpresas(this);
    // The editor only reports that something changed, and the whole list is reloaded from the
    // settings file.
    connect(m_fmConexion, &TfmConexion::conexionesCambiadas, this,
            [this] { recargarConexiones(); });

    // Runs last, once the combo and the user field exist, because it fills and selects them.
    FormCreate();
}

TfmConfigConexion::~TfmConfigConexion() = default;

void TfmConfigConexion::FormCreate()
{
    CargarConexiones();
    EditUsuario->setText(LeerValor(kLastLoginKey, QStringLiteral("Usuario")));
    bool ok = false;
    // A missing, non-numeric or out-of-range stored position falls back to the first connection;
    // for example "5" with three connections gives 0.
    int position = LeerValor(kLastLoginKey, QStringLiteral("Conexion")).toInt(&ok);
    if (!ok || position < 0 || position >= ComBoxConexion->count())
        position = 0;
    ComBoxConexion->setCurrentIndex(position);
}

void TfmConfigConexion::CargarConexiones()
{
    // addItems appends to the combo, so a reload must clear it first or every name would appear
    // twice.
    ComBoxConexion->addItems(rq::CargarConexiones());
    ComBoxConexion->setCurrentIndex(0);
}

void TfmConfigConexion::recargarConexiones()
{
    // Without this clear, CargarConexiones would add the names after the old ones.
    ComBoxConexion->clear();
    CargarConexiones();
}

LoginRequest TfmConfigConexion::request() const
{
    return {ComBoxConexion->currentText(), EditUsuario->text(), EditContrasenia->text()};
}

LoginService::CompanyPicker TfmConfigConexion::picker()
{
    // Captures this, so the picker is valid only while the window lives. choice() is reset by
    // setCompanies, which means a result from an earlier run never leaks into this one.
    return [this](const QStringList &companies) {
        m_fmEmpresas->setCompanies(companies);
        runModal(*m_fmEmpresas);
        return m_fmEmpresas->choice();
    };
}

void TfmConfigConexion::showMessage(const LoginMessage &message)
{
    showLoginMessage(message);
    if (message.focusUser)
        EditUsuario->setFocus();
}

// Unlike Aceptar, this neither hides the window nor saves the last login; the caller gets only
// whether the company database was connected.
bool TfmConfigConexion::Conectar()
{
    const LoginOutcome outcome = m_service.Conectar(request(), picker());
    showMessage(outcome.message);
    return outcome.ok;
}

void TfmConfigConexion::btnAceptarClick()
{
    const LoginOutcome outcome = m_service.Aceptar(request(), picker());
    // On failure the window stays open with the message shown, so the user can correct the
    // entries.
    if (!outcome.ok) {
        showMessage(outcome.message);
        return;
    }
    hide();
    // The connection is saved by its position in the list rather than by name, and FormCreate
    // restores it the same way.
    GuardarAcceso(EditUsuario->text(), ComBoxConexion->currentIndex());
    if (onLoggedIn)
        onLoggedIn(m_service.companyDatabase().params(), m_service.session());
}

void TfmConfigConexion::btnCancelarClick()
{
    // Ends the whole application, not just this window.
    QCoreApplication::quit();
}

void TfmConfigConexion::AbrirConexionClick()
{
    // "A" tells the editor to open the connection currently selected in the combo.
    m_fmConexion->ModoConexion = QStringLiteral("A");
    m_fmConexion->NombreConexion = ComBoxConexion->currentText();
    m_fmConexion->setWindowTitle(QStringLiteral("Abrir conexión"));
    runModal(*m_fmConexion);
}

void TfmConfigConexion::NuevaConexionClick()
{
    // "I" makes the editor start a new connection.
    m_fmConexion->ModoConexion = QStringLiteral("I");
    m_fmConexion->setWindowTitle(QStringLiteral("Nueva conexión"));
    runModal(*m_fmConexion);
}

} // namespace rq
