#pragma once

#include "budget/catalogos/CatalogosPresupuesto.h"
#include "common/ui/Barra.h"

#include <functional>

class QWidget;

namespace rq::presupuesto::catalogos {

// Shows a rule's refusal (an error box or an information box) and focuses `foco`; returns
// whether the rule went through.
bool mostrarResultado(const Resultado &resultado, QWidget *foco = nullptr);
// Whether the session user holds the key; its message is shown when not.
bool permitido(const QString &clave);
// Runs a window's read or commit; a database error is shown (`mensajeBloqueo` for a lock
// conflict) and false returned.
bool conErrores(const std::function<void()> &trabajo,
                const QString &mensajeBloqueo = kMensajeBloqueo);
// Asks `pregunta`, runs the delete rule `regla` (showing its refusal) and commits
// `transaccion`; true when the row is gone.
bool eliminarConfirmando(const QString &pregunta, Transaction &transaccion,
                         const std::function<Resultado()> &regla);

// The tool bar of the ledger's editors.
using BarraEditor = rq::catalogos::BarraCatalogo;
BarraEditor nuevaBarraEditor(QWidget *ventana);

} // namespace rq::presupuesto::catalogos
