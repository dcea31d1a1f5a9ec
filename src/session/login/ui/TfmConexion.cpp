/*
 * Edits one stored connection or creates a new one. In ModoConexion "A" each show loads the
 * connection named NombreConexion into the fields; any other mode starts from a local default.
 * Aceptar saves through saveConnection, under the stored name when editing and under the typed
 * name otherwise, and Eliminar removes the stored entry. conexionesCambiadas is emitted after a
 * new connection or a deletion, but not after an edit. EnterMovesFocus walks through the fields in
 * order and skips the server field when it is disabled.
 */
#include "session/login/ui/TfmConexion.h"

#include "session/login/ui/EnterMovesFocus.h"
#include "session/settings/SettingsStore.h"
#include "session/settings/StoredConnection.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rq {

// Used both as the edit's initial text and when FormShow resets the fields for a new connection.
const QString TfmConexion::kDefaultDataFolder = QStringLiteral("C:\\Corvanta datos\\");

namespace {
// Indexes into cbTipoConexion, in the order of its items.
constexpr int kLocal = 0;
constexpr int kRemote = 1;
} // namespace

TfmConexion::TfmConexion(QWidget *parent)
    : QDialog(parent)
{
    cbTipoConexion = new QComboBox(this);
    cbTipoConexion->addItems({QStringLiteral("Local"), QStringLiteral("Remota")});
    EditNombre = new QLineEdit(this);
    EditServidor = new QLineEdit(this);
    cbProtocolo = new QComboBox(this);
    cbProtocolo->addItems(
        {QStringLiteral("TCP/IP"), QStringLiteral("NetBeui"), QStringLiteral("SPX")});
    EditCarpetaDatos = new QLineEdit(kDefaultDataFolder, this);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnEliminar = new QPushButton(QStringLiteral("Eliminar..."), this);

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QWidget *>> rows = {
        {QStringLiteral("Tipo de conexión:"), cbTipoConexion},
        {QStringLiteral("Nombre:"), EditNombre},
        {QStringLiteral("Servidor:"), EditServidor},
        {QStringLiteral("Protocolo:"), cbProtocolo},
        {QStringLiteral("Carpeta de datos:"), EditCarpetaDatos},
    };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, this), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEliminar);
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Wide enough for about 40 average characters of the folder path.
    EditCarpetaDatos->setMinimumWidth(EditCarpetaDatos->fontMetrics().averageCharWidth() * 40);

    // Enter is for moving on; only a focused button acts on it.
    btnAceptar->setDefault(false);
    for (QPushButton *b : {btnAceptar, btnCancelar, btnEliminar})
        b->setAutoDefault(true);

    auto *enter = new EnterMovesFocus(this);
    // When editing, Enter on the type skips the disabled name and goes to the protocol for a local
    // connection or to the server for a remote one.
    enter->add(cbTipoConexion, [this]() -> QWidget * {
        if (ModoConexion != QStringLiteral("A"))
            return EditNombre;
        return isLocal() ? static_cast<QWidget *>(cbProtocolo) : EditServidor;
    });
    // The server field is disabled for a local connection: skip it.
    enter->add(EditNombre, [this]() -> QWidget * {
        return EditServidor->isEnabled() ? static_cast<QWidget *>(EditServidor) : cbProtocolo;
    });
    enter->add(EditServidor, cbProtocolo);
    enter->add(cbProtocolo, EditCarpetaDatos);
    // The last field leads to Aceptar, and a further Enter presses it.
    enter->add(EditCarpetaDatos, btnAceptar);

    connect(cbTipoConexion, &QComboBox::currentIndexChanged, this,
            [this] { cbTipoConexionChange(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { btnEliminarClick(); });
}

bool TfmConexion::isLocal() const
{
    return cbTipoConexion->currentIndex() == kLocal;
}

void TfmConexion::showEvent(QShowEvent *event)
{
    // FormShow runs on every show, spontaneous ones included, so the fields are reloaded each time
    // and unsaved edits are lost.
    FormShow();
    QDialog::showEvent(event);
}

void TfmConexion::FormShow()
{
    if (ModoConexion == QStringLiteral("A")) {
        // The name identifies the stored connection, so it cannot be changed while editing.
        EditNombre->setEnabled(false);
        const StoredConnection stored = readConnection(NombreConexion);
        // Stored tipo 1 means local and 0 means remote, the reverse of the combo's indexes: tipo 1
        // selects index 0. Any other value leaves the fields as they were.
        if (stored.tipo == 1) {
            cbTipoConexion->setCurrentIndex(kLocal);
            EditNombre->setText(NombreConexion);
            EditServidor->clear();
            EditServidor->setEnabled(false);
            cbProtocolo->setCurrentIndex(stored.protocolo);
            EditCarpetaDatos->setText(stored.carpetaDatos);
        } else if (stored.tipo == 0) {
            cbTipoConexion->setCurrentIndex(kRemote);
            EditNombre->setText(NombreConexion);
            EditServidor->setText(stored.servidor);
            EditServidor->setEnabled(true);
            cbProtocolo->setCurrentIndex(stored.protocolo);
            EditCarpetaDatos->setText(stored.carpetaDatos);
        }
    } else {
        // A new connection starts named Local, of local type, with the first protocol and the
        // default folder.
        cbTipoConexion->setCurrentIndex(kLocal);
        EditNombre->setText(QStringLiteral("Local"));
        EditServidor->clear();
        EditServidor->setEnabled(false);
        cbProtocolo->setCurrentIndex(0);
        EditCarpetaDatos->setText(kDefaultDataFolder);
        EditNombre->setEnabled(true);
    }
    cbProtocolo->setEnabled(true);
    // In a new connection there is nothing to delete (the name last opened is not this one).
    btnEliminar->setEnabled(ModoConexion == QStringLiteral("A"));
}

void TfmConexion::cbTipoConexionChange()
{
    // Only the server field follows the type; its text is kept when switching to local and is
    // saved with the connection.
    EditServidor->setEnabled(!isLocal());
}

void TfmConexion::GuardarConexion()
{
    // Saves under the name the window was opened with, since the name field is disabled while
    // editing.
    saveConnection(NombreConexion, isLocal(), cbProtocolo->currentIndex(), EditCarpetaDatos->text(),
                   EditServidor->text());
}

void TfmConexion::GuardarConexionNueva()
{
    saveConnection(EditNombre->text(), isLocal(), cbProtocolo->currentIndex(),
                   EditCarpetaDatos->text(), EditServidor->text());
}

void TfmConexion::btnAceptarClick()
{
    if (ModoConexion == QStringLiteral("A")) {
        GuardarConexion();
    } else {
        GuardarConexionNueva();
        // Only a new connection sends the signal; an edit keeps the list of names unchanged.
        Q_EMIT conexionesCambiadas();
    }
    accept();
}

void TfmConexion::btnCancelarClick()
{
    reject();
}

void TfmConexion::btnEliminarClick()
{
    // The button is disabled outside mode A; this guard also covers a direct call.
    if (ModoConexion != QStringLiteral("A"))
        return;
    // Deletes by the key derived from the name, then sends the signal and closes with accept.
    BorrarConexion(connectionKey(NombreConexion));
    Q_EMIT conexionesCambiadas();
    accept();
}

} // namespace rq
