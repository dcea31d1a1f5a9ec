/*
 * Edits one account type, its name and key, on a transaction of its own. Abrir only records the
 * id. Each show asked for by the program runs FormShow, which restarts the transaction through
 * reiniciarEditor and reads the row. Saving, removal and closing go through the shared helpers
 * guardarEditor, eliminarConfirmando and cerrarEditor.
 */
#include "budget/catalogos/ui/TfmTiposCuentas.h"

#include "common/modulo/Modulo.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq::presupuesto::catalogos {

TfmTiposCuentas::TfmTiposCuentas(QWidget *parent)
    : QDialog(parent)
    , barra(nuevaBarraEditor(this))
    , m_tr(Form1().IBDatabase1)
{
    m_piezas = armarEditor(this, barra, QStringLiteral("Tipos de cuentas"));
    eNombre = m_piezas.eNombre;
    eClave = m_piezas.eClave;
    m_piezas.cuerpo->addStretch();
    resize(420, 140);
    rq::catalogos::conectarBarra(barra, this);
}

void TfmTiposCuentas::Abrir(int tipoCuentaId)
{
    m_id = tipoCuentaId;
}

void TfmTiposCuentas::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window. That
    // kind of show does not reload the row, so what the user typed is kept.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfmTiposCuentas::FormShow()
{
    m_original.reset();
    eNombre->clear();
    eClave->clear();
    reiniciarEditor(m_tr, [&] {
        if (m_id > 0)
            m_original = TiposCuentas(m_tr).Leer(m_id);
    });
    if (m_original) {
        eNombre->setText(m_original->nombre);
        eClave->setText(m_original->clave);
    }
    // Both buttons need a stored row, so a new type or an id that read nothing leaves them
    // disabled.
    barra.tbEliminar->setEnabled(m_original.has_value());
    barra.tbActualizar->setEnabled(m_original.has_value());
}

void TfmTiposCuentas::tbActualizarClick()
{
    // The edits are always enabled: the row is simply taken into edit.
    eNombre->setFocus();
}

void TfmTiposCuentas::tbGuardarClick()
{
    const TipoCuenta tipo{m_original ? m_original->id : 0, eNombre->text(), eClave->text()};
    // An empty new window, or a stored type with both texts unchanged, leaves regla empty, so
    // GuardarTipoCuenta is not called. Otherwise m_original lets the rule tell an insert from an
    // update.
    const bool nuevoSinTexto = !m_original && tipo.nombre.isEmpty() && tipo.clave.isEmpty();
    const bool sinCambios =
        m_original && tipo.nombre == m_original->nombre && tipo.clave == m_original->clave;
    std::function<ResultadoCatalogo()> regla;
    if (!nuevoSinTexto && !sinCambios)
        regla = [&] { return GuardarTipoCuenta(m_tr, tipo, m_original); };
    if (guardarEditor(m_tr, regla, m_piezas))
        accept();
}

void TfmTiposCuentas::tbEliminarClick()
{
    if (!m_original)
        return;
    if (eliminarConfirmando(QStringLiteral("¿Desea eliminar permanentemente este tipo de cuenta?"),
                            m_tr, [&] { return EliminarTipoCuenta(m_tr, m_original->id); }))
        accept();
}

void TfmTiposCuentas::tbSalirClick()
{
    reject();
}

void TfmTiposCuentas::done(int result)
{
    // Accept, reject and closing the window all reach done, so cerrarEditor runs on every way the
    // dialog closes, before it hides.
    cerrarEditor(m_tr, AlCerrar, m_piezas);
    QDialog::done(result);
}

} // namespace rq::presupuesto::catalogos
