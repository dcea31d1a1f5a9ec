#pragma once

#include "purchasing/requisiciones/DetalleRequisicion.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QModelIndex;
class QToolButton;

namespace rq {

class Transaction;
class TfrDetalleRequisicion;

// The requisition's line grid: a data grid whose key, name and supplier cells are edited with
// a search button (or F4), whose editors' exit rules send the focus back to a refused cell,
// and where Enter moves to the next cell.
class RejillaDetalle : public catalogos::RejillaEditable
{
    Q_OBJECT
public:
    explicit RejillaDetalle(TfrDetalleRequisicion *marco);

    // Opens the editor of a cell holding `texto` instead of the cell's value.
    void editarCon(int fila, int columna, const QString &texto);
    // The open editor of a cell, null when none.
    QLineEdit *editorAbierto() const;
    // Hands the open editor's text to the line (its exit rule runs) and closes it. False, the
    // editor kept open with the text as typed, when the cell refuses it (entregarEdicion).
    bool aceptarEdicion();
    // Closes an open editor without handing its text to the line.
    void descartarEdicion();
    // The text of the open editor, or the cell's value.
    QString textoDe(int fila, int columna) const;
    void siguienteCelda();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class DelegadoDetalle;
    TfrDetalleRequisicion *m_marco;
    bool m_reabrir = false;
    QPointer<QWidget> m_editor;
    int m_filaSembrada = -1;
    int m_columnaSembrada = -1;
    QString m_textoSembrado;
};

// The lines of the requisition window's tab "General": the grid `dbgArticulos` over the
// requisition's lines, the side buttons `bgDerecho` and the grid's pop-up menu. The requisition
// window owns the transaction and the header: it opens the lines (Abrir), tells the header's
// department and date (setCabecera), switches them read-only (SoloLectura) and applies the
// layout (ConfigurarPantalla) at every load.
class TfrDetalleRequisicion : public QWidget
{
    Q_OBJECT
public:
    explicit TfrDetalleRequisicion(QWidget *parent = nullptr);
    ~TfrDetalleRequisicion() override;

    RejillaDetalle *dbgArticulos;
    QWidget *bgDerecho;
    QToolButton *btnImportarExcel;
    QToolButton *btnImportarRequisicion;
    QToolButton *btnNotas;
    // Adds a line (as the Insert key does) and puts the cursor on its first cell.
    QToolButton *btnAgregarRenglon;
    void AgregarRenglon();
    // A date cell of a line with an article and a quantity above 0 that is still empty: the
    // save would refuse the line, so the grid marks the cell.
    static bool FechaRequeridaFaltante(const QModelIndex &index);
    QMenu *pmDetalle;
    QAction *miNuevoArticulo;
    QAction *miModificarArticulo;

    busquedas::DetalleRequisicion &detalle() { return m_detalle; }

    // Opens the lines of the requisition on the window's transaction. False after the
    // server's message.
    bool Abrir(Transaction &trTrans, int doctoRqId);
    void Cerrar();
    void setCabecera(int departamentoId, const QDate &fecha);
    // The window's read-only switch for the lines.
    void SoloLectura(bool activo);
    // Reads the layout preferences, applies the grid's (row height, columns) and returns them
    // for the header's (classification, authorisation levels).
    busquedas::PantallaRequisicion ConfigurarPantalla();

    // The imports into the lines ("Importar detalle desde excel", "Importar detalle de
    // requisición"), given by the import feature when the window is made; until then their
    // buttons stay disabled, and afterwards they are enabled while the lines can be edited.
    void setImportaciones(std::function<void()> desdeLibro, std::function<void()> desdeRequisicion);

    // F6 opens the unit-budget window of the budget subsystem (set when the frame is made;
    // tests may replace it).
    std::function<void(const busquedas::ParametrosPresuUnids &)> abrirResumenPresuUnids;

    // Handlers, public so that tests drive them.
    bool dbgArticulosKeyDown(int key);
    // F4 or an editor's button: the search of the column (key, name or supplier) with the
    // editor's text; the choice goes back into the editor.
    void BuscarEnColumna(int columna);
    void miNuevoArticuloClick();
    void miModificarArticuloClick();
    void btnNotasClick();

private:
    int filaActual() const;

    busquedas::DetalleRequisicion m_detalle;
    int m_altoRenglon = 0;
    bool m_conImportaciones = false;
};

} // namespace rq
