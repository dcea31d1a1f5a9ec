#include "budget/catalogos/ui/TfmTiposFondos.h"

#include "common/modulo/Modulo.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::catalogos {

TfmTiposFondos::TfmTiposFondos(QWidget *parent)
    : QDialog(parent)
    , barra(nuevaBarraEditor(this))
    , m_tr(Form1().IBDatabase1)
{
    setWindowTitle(QStringLiteral("Tipos de fondos"));
    eNombre = new QLineEdit(this);
    eNombre->setMaxLength(50);
    eClave = new QLineEdit(this);
    eClave->setMaxLength(20);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), eNombre);
    form->addRow(QStringLiteral("Clave:"), eClave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(barra.tbBotonera);
    layout->addLayout(form);
    layout->addStretch();
    resize(420, 140);
    rq::catalogos::conectarBarra(barra, this);
}

void TfmTiposFondos::Abrir(int fondoId)
{
    m_id = fondoId;
}

void TfmTiposFondos::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmTiposFondos::habilitar(bool editar)
{
    m_editando = editar;
    eNombre->setEnabled(editar);
    eClave->setEnabled(editar);
}

void TfmTiposFondos::FormShow()
{
    m_original.reset();
    eNombre->clear();
    eClave->clear();
    conErrores([&] {
        if (m_tr.active())
            m_tr.rollback();
        m_tr.start();
        if (m_id > 0)
            m_original = Fondos(m_tr).Leer(m_id);
    });
    if (m_original) {
        eNombre->setText(m_original->nombre);
        eClave->setText(m_original->clave);
    }
    // A new fund is inserted at once: its edits open for typing.
    habilitar(!m_original);
    barra.tbActualizar->setEnabled(m_original.has_value());
    barra.tbEliminar->setEnabled(m_original.has_value());
}

void TfmTiposFondos::tbActualizarClick()
{
    if (!m_original)
        return;
    if (!permitido(permisos::kModificarFondo))
        return;
    habilitar(true);
    barra.tbEliminar->setEnabled(false);
    eNombre->setFocus();
}

void TfmTiposFondos::tbGuardarClick()
{
    if (m_editando) {
        const Fondo fondo{m_original ? m_original->id : 0, eNombre->text(), eClave->text()};
        const Resultado r = GuardarFondo(m_tr, fondo, m_original);
        if (!r.ok) {
            mostrarResultado(r, r.foco == QStringLiteral("CLAVE") ? eClave : eNombre);
            return;
        }
    }
    if (conErrores([&] { m_tr.commit(); }))
        accept();
}

void TfmTiposFondos::tbEliminarClick()
{
    if (!m_original || !permitido(permisos::kEliminarFondo))
        return;
    if (eliminarConfirmando(QStringLiteral("¿Desea eliminar permanentemente este tipo de fondo?"),
                            m_tr, [&] { return EliminarFondo(m_tr, m_original->id); }))
        accept();
}

void TfmTiposFondos::tbSalirClick()
{
    reject();
}

void TfmTiposFondos::done(int result)
{
    if (m_tr.active())
        conErrores([&] { m_tr.rollback(); });
    if (AlCerrar)
        AlCerrar(eNombre->text());
    QDialog::done(result);
}

} // namespace rq::presupuesto::catalogos
