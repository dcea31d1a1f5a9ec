#include "shell/catalogos/ui/TfrDinamico.h"

#include "common/tablas/ui/RejillaEditable.h"

#include <QVBoxLayout>

namespace rq {

namespace {

// Paints the field names in the inactive-caption colour, so they read as captions beside the
// values typed.
class DelegadoDinamico : public catalogos::DelegadoTabla
{
public:
    using DelegadoTabla::DelegadoTabla;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DelegadoTabla::initStyleOption(option, index);
        if (index.column() == 0)
            option->backgroundBrush = QColor(191, 205, 219);
    }
};

} // namespace

TfrDinamico::TfrDinamico(Transaction &transaction, QWidget *parent)
    : QFrame(parent), m_datos(transaction)
{
    wwDBGrid3 = new catalogos::RejillaEditable(this);
    wwDBGrid3->setItemDelegate(new DelegadoDinamico(wwDBGrid3));
    wwDBGrid3->setTabla(&m_datos.dsDP());
    // The host posts the values with its document.
    wwDBGrid3->setPostAlSalir(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wwDBGrid3);
    m_datos.setSoloLectura(true);
}

void TfrDinamico::CargarDP(int doctoId, const QString &tipoDocto)
{
    m_datos.Cargar(doctoId, tipoDocto);
    wwDBGrid3->irAFila(0);
}

void TfrDinamico::setSoloLectura(bool soloLectura)
{
    m_datos.setSoloLectura(soloLectura);
}

bool TfrDinamico::Guardar()
{
    return wwDBGrid3->postPendiente();
}

} // namespace rq
