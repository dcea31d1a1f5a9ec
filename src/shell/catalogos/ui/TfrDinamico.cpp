/*
 * A frame that shows one document's dynamic field values in a single grid. Field names in column 0
 * are painted as captions, and required ones are bold with " *". CargarDP loads the values and
 * refreshes the list of required fields. The delegate holds a reference to that list, so a repaint
 * is enough to show the change. The frame starts read-only until the host calls
 * setSoloLectura(false). Guardar posts the grid's pending edit.
 */
#include "shell/catalogos/ui/TfrDinamico.h"

#include "common/tablas/ui/RejillaEditable.h"

#include <QVBoxLayout>

namespace rq {

namespace {

// Paints the field names in the inactive-caption colour, so they read as captions beside the
// values typed.
// A required field's name reads in bold followed by " *".
class DelegadoDinamico : public catalogos::DelegadoTabla
{
public:
    DelegadoDinamico(QObject *parent, const QStringList &requeridos)
        : DelegadoTabla(parent)
        , m_requeridos(requeridos)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        DelegadoTabla::initStyleOption(option, index);
        // Only the name column gets the caption look; the value cells keep the base delegate's
        // style.
        if (index.column() != 0)
            return;
        option->backgroundBrush = QColor(191, 205, 219);
        if (m_requeridos.contains(index.data(Qt::EditRole).toString())) {
            option->font.setBold(true);
            option->text += QStringLiteral(" *");
        }
    }

private:
    // A reference to the frame's own list. The frame reassigns it in CargarDP and the delegate
    // reads the current contents on each paint.
    const QStringList &m_requeridos;
};

} // namespace

TfrDinamico::TfrDinamico(Transaction &transaction, QWidget *parent)
    : QFrame(parent)
    , m_datos(transaction)
{
    wwDBGrid3 = new catalogos::RejillaEditable(this);
    // The delegate gets the list while it is still empty; CargarDP fills it later.
    wwDBGrid3->setItemDelegate(new DelegadoDinamico(wwDBGrid3, m_requeridos));
    wwDBGrid3->setTabla(&m_datos.dsDP());
    // The host posts the values with its document.
    wwDBGrid3->setPostAlSalir(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wwDBGrid3);
    // Read-only from the start, until the host allows editing.
    m_datos.setSoloLectura(true);
}

void TfrDinamico::CargarDP(int doctoId, const QString &tipoDocto)
{
    m_datos.Cargar(doctoId, tipoDocto);
    m_requeridos = m_datos.CamposRequeridos();
    // Returns to the first row and repaints, so the new required marks show at once.
    wwDBGrid3->irAFila(0);
    wwDBGrid3->viewport()->update();
}

void TfrDinamico::MostrarCampo(const QString &nombre)
{
    catalogos::TablaEditable &tabla = m_datos.dsDP();
    // Matches the exact name in column 0 and selects its value cell in column 1. An unknown name
    // changes nothing.
    for (int fila = 0; fila < tabla.filas(); ++fila) {
        if (tabla.index(fila, 0).data(Qt::EditRole).toString() == nombre) {
            wwDBGrid3->setCurrentIndex(tabla.index(fila, 1));
            wwDBGrid3->setFocus();
            return;
        }
    }
}

void TfrDinamico::setSoloLectura(bool soloLectura)
{
    m_datos.setSoloLectura(soloLectura);
}

bool TfrDinamico::Guardar()
{
    // Returns the grid's post result, so the host can stop its own save when the post fails.
    return wwDBGrid3->postPendiente();
}

} // namespace rq
