#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace rq::conversion {

class ListaRenglones;

// The lines grid of the conversion dialogs over a ListaRenglones: moving to another row posts
// the row left, entering the units editor tells the list (the selection mark), and leaving it
// runs `alSalirUnidades` (the unit bound of the unit-controlled dialog).
class RejillaRenglones : public QTableView
{
    Q_OBJECT
public:
    explicit RejillaRenglones(QWidget *parent = nullptr);

    void setLista(ListaRenglones *lista);
    ListaRenglones *lista() const { return m_lista; }
    // Hands what an open editor holds over to its row and closes the editor; false when the
    // cell refused it (the editor stays with it, entregarEdicion).
    bool terminarEdicion();

    std::function<void(int fila)> alSalirUnidades;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    ListaRenglones *m_lista = nullptr;
};

class DelegadoRenglones : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegadoRenglones(RejillaRenglones *rejilla);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    RejillaRenglones *m_rejilla;
};

} // namespace rq::conversion
