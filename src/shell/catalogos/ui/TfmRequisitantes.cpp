/*
 * Builds the requester dialog: user and department combos, name and mail. `m_logica` receives a
 * function that gives the transaction used to list host users; the plain constructor passes
 * transaccionUsuariosHost. FormShow opens the logic and fills both combos. MostrarDatos selects
 * the stored user by text and the stored department by id. LeerDatos copies the widgets back
 * before Guardar. done closes the logic, emits the requester's user name and turns automatic close
 * back on.
 */
#include "shell/catalogos/ui/TfmRequisitantes.h"

#include "session/login/LoginService.h"
#include "common/ui/LimiteCaracteres.h"
#include "common/modulo/Modulo.h"
#include "common/ui/Barra.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

namespace {

// Passed to the logic as its source of host users. Throws std::logic_error when loginService()
// returns null.
Transaction &transaccionUsuariosHost()
{
    LoginService *login = loginService();
    if (!login)
        throw std::logic_error("the login service is not set up");
    // The configuration database stays attached for the run; its read-only transaction is
    // started by the query that needs it.
    return login->IBTransaction2();
}

} // namespace

// Delegates with the login's transaction as the source of host users.
TfmRequisitantes::TfmRequisitantes(QWidget *parent)
    : TfmRequisitantes(transaccionUsuariosHost, parent)
{}

TfmRequisitantes::TfmRequisitantes(catalogos::Requisitantes::FuenteUsuarios usuariosHost,
                                   QWidget *parent)
    : QDialog(parent)
    , catalogos::BarraCatalogo(catalogos::nuevaBarraCatalogo(this, {}, QStringLiteral("Modificar")))
    , m_logica(Form1(), std::move(usuariosHost))
{
    setWindowTitle(QStringLiteral("Requisitante"));

    cbUsuario = new QComboBox(this);
    EditNombre = new QLineEdit(this);
    limitarCaracteres(EditNombre, 50);
    EditMail = new QLineEdit(this);
    limitarCaracteres(EditMail, 50);
    cbDepartamento = new QComboBox(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuario:"), cbUsuario);
    form->addRow(QStringLiteral("Nombre:"), EditNombre);
    form->addRow(QStringLiteral("Correo electrónico:"), EditMail);
    form->addRow(QStringLiteral("Departamento:"), cbDepartamento);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    layout->addLayout(form);
    layout->addStretch();
    resize(440, 200);

    catalogos::conectarBarra(*this, this);
}

void TfmRequisitantes::AbrirRequisitante(int requisitanteId)
{
    m_logica.setRequisitanteId(requisitanteId);
}

void TfmRequisitantes::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmRequisitantes::FormShow()
{
    Form1().HabilitarCierreAut(false);
    m_logica.Abrir();
    cbUsuario->clear();
    // Each entry shows the name and carries the id as item data.
    for (const catalogos::Opcion &usuario : m_logica.usuarios())
        cbUsuario->addItem(usuario.nombre, usuario.id);
    cbDepartamento->clear();
    for (const catalogos::Opcion &departamento : m_logica.departamentos())
        cbDepartamento->addItem(departamento.nombre, departamento.id);
    MostrarDatos();
}

void TfmRequisitantes::MostrarDatos()
{
    const catalogos::DatosRequisitante &d = m_logica.datos;
    // A user not in the list gives -1, which leaves the combo with no selection; LeerDatos then
    // keeps the stored user.
    cbUsuario->setCurrentIndex(cbUsuario->findText(d.USUARIO));
    EditNombre->setText(d.NOMBRE);
    EditMail->setText(d.MAIL);
    // The department is matched by its id, stored as item data, not by its name.
    cbDepartamento->setCurrentIndex(cbDepartamento->findData(d.DEPARTAMENTO_ID));
    HabilitarEdicion();
}

void TfmRequisitantes::HabilitarEdicion()
{
    const bool editable = m_logica.editable();
    for (QWidget *w :
         std::initializer_list<QWidget *>{cbUsuario, EditNombre, EditMail, cbDepartamento})
        w->setEnabled(editable);
    // Deleting has its own permission, separate from editing the fields.
    tbEliminar->setEnabled(m_logica.eliminarHabilitado());
}

void TfmRequisitantes::LeerDatos()
{
    if (!m_logica.editable())
        return;
    catalogos::DatosRequisitante &d = m_logica.datos;
    // A user or department no longer listed keeps the stored value.
    if (cbUsuario->currentIndex() >= 0)
        d.USUARIO = cbUsuario->currentText();
    d.NOMBRE = EditNombre->text();
    d.MAIL = EditMail->text();
    if (cbDepartamento->currentIndex() >= 0)
        d.DEPARTAMENTO_ID = cbDepartamento->currentData().toInt();
}

void TfmRequisitantes::tbActualizarClick()
{
    // The fields are shown again only when Actualizar succeeds.
    if (m_logica.Actualizar())
        MostrarDatos();
}

void TfmRequisitantes::tbGuardarClick()
{
    // Edits are copied into `m_logica.datos` first, so Guardar saves what is on screen.
    LeerDatos();
    if (m_logica.Guardar())
        accept();
}

void TfmRequisitantes::tbEliminarClick()
{
    if (m_logica.Eliminar())
        accept();
}

void TfmRequisitantes::tbSalirClick()
{
    reject();
}

void TfmRequisitantes::done(int result)
{
    // Order: close the logic, emit the user name for the module window to select, then turn
    // automatic close back on; both accept and reject come here.
    m_logica.Cerrar();
    Q_EMIT refrescarRequisitantes(m_logica.UsuarioRequisitante);
    Form1().HabilitarCierreAut(true);
    QDialog::done(result);
}

} // namespace rq
