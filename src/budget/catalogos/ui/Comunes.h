#pragma once

#include "budget/catalogos/CatalogosPresupuesto.h"
#include "common/ui/Barra.h"

#include <functional>

class QFormLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace rq::presupuesto::catalogos {

// Shows a rule's refusal (an error box or an information box) and focuses `foco`; returns
// whether the rule went through.
bool mostrarResultado(const ResultadoCatalogo &resultado, QWidget *foco = nullptr);
// Whether the session user holds the key; its message is shown when not.
bool permitido(const QString &clave);
// Runs a window's read or commit; a database error is shown (`mensajeBloqueo` for a lock
// conflict) and false returned.
bool conErrores(const std::function<void()> &trabajo,
                const QString &mensajeBloqueo = kMensajeBloqueo);
// Asks `pregunta`, runs the delete rule `regla` (showing its refusal) and commits
// `transaccion`; true when the row is gone.
bool eliminarConfirmando(const QString &pregunta, Transaction &transaccion,
                         const std::function<ResultadoCatalogo()> &regla);

// The tool bar of the ledger's editors.
using BarraEditor = rq::catalogos::BarraCatalogo;
BarraEditor nuevaBarraEditor(QWidget *ventana);

// What the account type, fund and cost centre editors share. Their window: the tool bar over
// the name and key edits; `formulario` takes further rows and `cuerpo` further widgets.
struct PiezasEditor
{
    QLineEdit *eNombre = nullptr;
    QLineEdit *eClave = nullptr;
    QFormLayout *formulario = nullptr;
    QVBoxLayout *cuerpo = nullptr;
};
PiezasEditor armarEditor(QWidget *ventana, const BarraEditor &barra, const QString &titulo);
// The editor's transaction started afresh and its row read by `leer` (a failure is shown).
void reiniciarEditor(Transaction &transaccion, const std::function<void()> &leer);
// "Guardar y cerrar": runs the save rule when there is one and commits. A refusal is shown,
// focused on the key edit or else the name edit. True when the window may close.
bool guardarEditor(Transaction &transaccion, const std::function<ResultadoCatalogo()> &regla,
                   const PiezasEditor &piezas);
// The editor is closing: what it did not commit is undone and `alCerrar` gets the name shown,
// for the module window to find the row.
void cerrarEditor(Transaction &transaccion,
                  const std::function<void(const QString &nombre)> &alCerrar,
                  const PiezasEditor &piezas);

} // namespace rq::presupuesto::catalogos
