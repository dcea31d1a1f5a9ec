/*
 * Edits one fund, its name and key, on a transaction of its own. It follows the same show, save,
 * remove and close pattern as the account-type window. The difference is m_editando: FormShow
 * opens the edits only for a new fund, and Actualizar opens them for a stored one once the modify
 * permission is granted. tbGuardarClick passes a rule to guardarEditor only while m_editando is
 * set.
 */
#include "budget/catalogos/ui/TfmTiposFondos.h"

#include "common/modulo/Modulo.h"
#include "common/permisos/ClavesPermiso.h"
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
    m_piezas = armarEditor(this, barra, QStringLiteral("Tipos de fondos"));
    eNombre = m_piezas.eNombre;
    eClave = m_piezas.eClave;
    m_piezas.cuerpo->addStretch();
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
    // tbGuardarClick reads m_editando to decide whether anything is to be stored.
    m_editando = editar;
    eNombre->setEnabled(editar);
    eClave->setEnabled(editar);
}

void TfmTiposFondos::FormShow()
{
    m_original.reset();
    eNombre->clear();
    eClave->clear();
    reiniciarEditor(m_tr, [&] {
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
    // Without a stored fund or the permission, the fund stays read-only.
    if (!m_original)
        return;
    if (!permitido(QString::fromLatin1(permisos::kModificarFondo)))
        return;
    habilitar(true);
    // Removal is disabled while editing, so a single opening either updates or deletes.
    barra.tbEliminar->setEnabled(false);
    eNombre->setFocus();
}

void TfmTiposFondos::tbGuardarClick()
{
    const Fondo fondo{m_original ? m_original->id : 0, eNombre->text(), eClave->text()};
    std::function<ResultadoCatalogo()> regla;
    // While the edits are closed regla stays empty, so GuardarFondo is not called.
    if (m_editando)
        regla = [&] { return GuardarFondo(m_tr, fondo, m_original); };
    if (guardarEditor(m_tr, regla, m_piezas))
        accept();
}

void TfmTiposFondos::tbEliminarClick()
{
    // m_original is tested first, so the permission is asked only for a stored fund.
    if (!m_original || !permitido(QString::fromLatin1(permisos::kEliminarFondo)))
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
    // Accept, reject and closing the window all reach done, so cerrarEditor runs once per closing.
    cerrarEditor(m_tr, AlCerrar, m_piezas);
    QDialog::done(result);
}

} // namespace rq::presupuesto::catalogos
