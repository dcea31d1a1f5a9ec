/*
 * A modal dialog listing every host user except the one whose grants will be replaced, and on
 * "Aceptar" copying the chosen user's grants onto UsuarioDestinoId through the transaction the
 * permissions window passed in. The caller sets UsuarioDestinoId before exec. Each show reads the
 * list again from the configuration database in a short read-only transaction of its own. A
 * successful copy commits inside CopiarDerechos; a failed one is rolled back here before the error
 * is shown, and the dialog stays open.
 */
#include "shell/permisos/ui/TfmCopiaDerechos.h"

#include "common/errores/MensajeError.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rq {

TfmCopiaDerechos::TfmCopiaDerechos(Database &configuracion, Transaction &trPermisos,
                                   QWidget *parent)
    : QDialog(parent)
    , m_trPermisos(trPermisos)
    , m_configuracion(configuracion)
{
    setWindowTitle(QStringLiteral("Copiar derechos"));
    Label1 = new QLabel(QStringLiteral("Elija el usuario cuyos derechos desea copiar."), this);
    Label2 = new QLabel(QStringLiteral("Nombre:"), this);
    dbLUsuarios = new QComboBox(this);
    dbLUsuarios->setMinimumContentsLength(30);
    Button1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Button2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto *campos = new QHBoxLayout;
    campos->addWidget(Label2);
    campos->addWidget(dbLUsuarios, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(campos);
    layout->addLayout(botones);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfmCopiaDerechos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so a dialog reused for another target user lists users against
    // the current UsuarioDestinoId.
    FormShow();
}

void TfmCopiaDerechos::FormShow()
{
    dbLUsuarios->clear();
    m_usuarios.clear();
    try {
        Transaction tr(m_configuracion, Transaction::Mode::ReadCommittedReadOnly);
        tr.start();
        // The target is left out of the list, so a user cannot be chosen to copy onto itself.
        m_usuarios = permisos::LeerUsuarios(tr, UsuarioDestinoId);
        tr.commit();
    } catch (const DbError &e) {
        // m_usuarios was cleared before the read, so after a failure the combo is empty and the
        // dialog still opens.
        avisarError(e, {QStringLiteral("No fue posible leer la lista de usuarios.")});
    }
    for (const permisos::UsuarioHost &u : m_usuarios)
        dbLUsuarios->addItem(u.nombre, u.usuarioId);
    // Nothing is preselected: "Aceptar" without a choice meets the empty-text check in
    // Button1Click.
    dbLUsuarios->setCurrentIndex(-1);
}

void TfmCopiaDerechos::Button1Click()
{
    if (dbLUsuarios->currentText().isEmpty()) {
        dialogs().information(QStringLiteral("El usuario es incorrecto."));
        return;
    }
    if (!dialogs().question(
            QStringLiteral("¿Está seguro de importar los permisos desde el usuario seleccionado?")))
        return;
    try {
        // currentData is the usuarioId stored with each item by FormShow.
        permisos::CopiarDerechos(m_trPermisos, dbLUsuarios->currentData().toInt(),
                                 UsuarioDestinoId);
    } catch (const DbError &e) {
        // A half-done copy must not wait in the window's transaction for its next save: the
        // target user would keep only the rows copied before the failure.
        if (m_trPermisos.active())
            m_trPermisos.rollback();
        avisarError(e, {QStringLiteral("No fue posible copiar los permisos del usuario.")});
        return;
    }
    // Reached only when the copy succeeded and committed; the caller then reloads its window.
    accept();
}

void TfmCopiaDerechos::Button2Click()
{
    reject();
}

} // namespace rq
