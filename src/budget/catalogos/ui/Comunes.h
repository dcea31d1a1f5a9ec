#pragma once

#include "budget/catalogos/CatalogosPresupuesto.h"

#include <functional>

class QToolBar;
class QToolButton;
class QWidget;

namespace rq::presupuesto::catalogos {

// Shows a rule's refusal (an error box or an information box) and focuses `foco`.
void mostrarResultado(const Resultado &resultado, QWidget *foco = nullptr);
// Runs a window's read or commit; a database error is shown (`mensajeBloqueo` for a lock
// conflict) and false returned.
bool conErrores(const std::function<void()> &trabajo,
                const QString &mensajeBloqueo = kMensajeBloqueo);

// The tool bar of the ledger's editors.
struct BarraEditor
{
    QToolBar *barra = nullptr;
    QToolButton *tbGuardar = nullptr;
    QToolButton *tbActualizar = nullptr;
    QToolButton *tbEliminar = nullptr;
    QToolButton *tbSalir = nullptr;
};
BarraEditor nuevaBarraEditor(QWidget *ventana);

} // namespace rq::presupuesto::catalogos
