#pragma once

#include "common/tablas/ui/RejillaEditable.h"

#include <QFont>

#include <functional>

namespace rq::busquedas {
struct ParametrosPresuUnids;
}

namespace rq::autorizacion {
class TfmInfoAutNivelRen;
}

namespace rq::cotizaciones {

class Cotizacion;
class DelegadoLineas;

// The grid of the request's lines (`dbgArticulos` of the tab "General"). The key, name and
// line-supplier cells carry a search (their button or F4) whose choice is handed to the line
// as if typed; F9 shows the article's stock, F6 its unit budget, F2 answers about the last
// cost; a double click shows the line's authorisation; the lines of an open order are drawn in
// bold. A line is posted when another control
// of the window takes the focus (or the request is saved), not when a search or a message
// does: a new line still empty would be refused. Entering the grid or moving along it sets
// what the current line allows in it and in the budget grid.
class RejillaLineas : public catalogos::RejillaEditable
{
    Q_OBJECT
public:
    // F6: the unit-budget window, given by the window (which lets tests replace it).
    using AbrirPresuUnids = std::function<void(const busquedas::ParametrosPresuUnids &)>;

    // `documento` outlives the grid; the window takes the grid off its lines before the
    // document goes (setTabla(nullptr)).
    RejillaLineas(Cotizacion &documento, AbrirPresuUnids abrirResumenPresuUnids,
                  QWidget *parent = nullptr);

    // F4 or a cell editor's button on the key, name or line-supplier column: the search with
    // the cell's text; the choice is handed to the line as if typed (its exit rule runs).
    void BuscarEnColumna(int columna);
    // F9, F6, F2 and F4; true when the key was one of them.
    bool dbgArticulosKeyDown(int key);
    // A double click on a line: the line-authorisation window, when the line's rule says so.
    void dbgArticulosDblClick();
    autorizacion::TfmInfoAutNivelRen *fmInfoAutNivelRen() const { return m_fmInfoAutNivelRen; }
    // The font a line is drawn with (bold for a line of an open order).
    QFont fuenteRenglon(int fila);

protected:
    // The grid's own keys and entry, and F4 in the search cells' editors.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Cotizacion &m_documento;
    AbrirPresuUnids m_abrirResumenPresuUnids;
    DelegadoLineas *m_delegado = nullptr;
    autorizacion::TfmInfoAutNivelRen *m_fmInfoAutNivelRen = nullptr;
};

} // namespace rq::cotizaciones
