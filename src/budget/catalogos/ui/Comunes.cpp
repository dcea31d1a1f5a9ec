/*
 * Shared helpers for the budget ledger's catalogue editors. They show a rule's refusal or a
 * database error in a dialog, build the editor window (tool bar over name and key edits), and
 * drive the editor's transaction through its life. An editor calls reiniciarEditor to roll back
 * anything open, start afresh and read its row; guardarEditor runs the save rule and commits;
 * cerrarEditor undoes what is still open. A DbError raised inside these steps is shown and turned
 * into a false result.
 */
#include "budget/catalogos/ui/Comunes.h"

#include "common/modulo/Modulo.h"
#include "common/tablas/Eliminacion.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "platform/dialogs/DialogService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace rq::presupuesto::catalogos {

bool mostrarResultado(const ResultadoCatalogo &resultado, QWidget *foco)
{
    // A passing result needs no dialog and leaves the focus where it is.
    if (resultado.ok)
        return true;
    if (resultado.esError)
        dialogs().error(resultado.mensaje);
    else
        dialogs().information(resultado.mensaje);
    // Focus moves only to an enabled widget; with a null `foco` it stays put.
    if (foco && foco->isEnabled())
        foco->setFocus();
    return false;
}

bool permitido(const QString &clave)
{
    return mostrarResultado(RequierePermiso(Form1(), clave));
}

bool conErrores(const std::function<void()> &trabajo, const QString &mensajeBloqueo)
{
    // Only DbError is caught here; any other exception reaches the caller.
    try {
        trabajo();
        return true;
    } catch (const DbError &e) {
        dialogs().error(mensajeServidor(e, mensajeBloqueo));
        return false;
    }
}

bool eliminarConfirmando(const QString &pregunta, Transaction &transaccion,
                         const std::function<ResultadoCatalogo()> &regla)
{
    // The rule's refusal is shown before EliminarRegistro sees the boolean; a database error gets
    // the default lock message.
    return rq::catalogos::EliminarRegistro(
        pregunta, transaccion, [&] { return mostrarResultado(regla()); },
        [](const DbError &e) { dialogs().error(mensajeServidor(e)); });
}

BarraEditor nuevaBarraEditor(QWidget *ventana)
{
    return rq::catalogos::nuevaBarraCatalogo(ventana, QStringLiteral("Guardar y cerrar"),
                                             QStringLiteral("Modificar"));
}

PiezasEditor armarEditor(QWidget *ventana, const BarraEditor &barra, const QString &titulo)
{
    ventana->setWindowTitle(titulo);
    PiezasEditor piezas;
    piezas.eNombre = new QLineEdit(ventana);
    piezas.eNombre->setMaxLength(50);
    piezas.eClave = new QLineEdit(ventana);
    piezas.eClave->setMaxLength(20);
    piezas.formulario = new QFormLayout;
    piezas.formulario->addRow(QStringLiteral("Nombre:"), piezas.eNombre);
    piezas.formulario->addRow(QStringLiteral("Clave:"), piezas.eClave);
    piezas.cuerpo = new QVBoxLayout(ventana);
    piezas.cuerpo->addWidget(barra.tbBotonera);
    piezas.cuerpo->addLayout(piezas.formulario);
    return piezas;
}

void reiniciarEditor(Transaction &transaccion, const std::function<void()> &leer)
{
    // Rolling back a transaction left open by an earlier showing lets the read start from a new
    // transaction.
    conErrores([&] {
        if (transaccion.active())
            transaccion.rollback();
        transaccion.start();
        leer();
    });
}

bool guardarEditor(Transaction &transaccion, const std::function<ResultadoCatalogo()> &regla,
                   const PiezasEditor &piezas)
{
    // An empty `regla` skips the rule check and goes straight to the commit.
    if (regla) {
        const ResultadoCatalogo r = regla();
        if (!r.ok) {
            // A rule whose `foco` is "CLAVE" focuses the key edit; any other value, empty
            // included, focuses the name edit.
            mostrarResultado(r, r.foco == QStringLiteral("CLAVE") ? piezas.eClave : piezas.eNombre);
            return false;
        }
    }
    // A failed commit returns false, so the caller keeps the window open.
    return conErrores([&] { transaccion.commit(); });
}

void cerrarEditor(Transaction &transaccion,
                  const std::function<void(const QString &nombre)> &alCerrar,
                  const PiezasEditor &piezas)
{
    // Only an active transaction is rolled back. A rollback error is shown, yet `alCerrar` still
    // receives the name.
    if (transaccion.active())
        conErrores([&] { transaccion.rollback(); });
    if (alCerrar)
        alCerrar(piezas.eNombre->text());
}

} // namespace rq::presupuesto::catalogos
