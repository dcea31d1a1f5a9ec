#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace rq::catalogos {

class TablaEditable;

// A grid over a TablaEditable that behaves as the system's data grids: leaving a row (and,
// unless switched off, the grid) posts its pending change (a refused post keeps the cursor on
// it), Insert or the down arrow on the last row appends a row when inserts are allowed,
// Ctrl+Delete deletes the current row when deletes are allowed. Lookup columns are edited with
// a drop-down list.
class RejillaEditable : public QTableView
{
    Q_OBJECT
public:
    explicit RejillaEditable(QWidget *parent = nullptr);

    void setTabla(TablaEditable *tabla);
    // Whether losing the focus posts the pending row (on by default). Off where the window
    // posts at its own moments, so that a refusal is not shown twice.
    void setPostAlSalir(bool post) { m_postAlSalir = post; }
    TablaEditable *tabla() const { return m_tabla; }
    int filaActual() const;
    void irAFila(int fila);

    // Hands what an open cell editor holds over to the row, and closes the editor. False when
    // the cell refused it: the editor stays open with it (entregarEdicion).
    bool terminarEdicion();
    // Posts the pending row, first handing over what an open editor holds.
    bool postPendiente();
    // The grid's keyboard commands, public so that tests drive them.
    bool agregarFila();
    bool borrarFilaActual();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void ajustarColumnas();

    TablaEditable *m_tabla = nullptr;
    bool m_posteando = false;
    bool m_postAlSalir = true;
};

// Edits lookup columns with a drop-down list of their entries, and limits text lengths and
// numbers to what their columns hold.
class DelegadoTabla : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

} // namespace rq::catalogos
