/*
 * Dialog shell for a simple catalogue: a toolbar over an editable grid bound to the table of
 * m_catalogo, which is built from a catalogue definition. Each show reopens the catalogue and
 * turns off Form1's automatic closing. done, reached through both accept and reject, closes the
 * catalogue and turns automatic closing back on. Toolbar clicks post the grid's pending row first
 * and then call the catalogue; the three subclasses differ only in definition, caption and grid
 * name.
 */
#include "shell/catalogos/ui/TfmCatalogoSimple.h"

#include "common/modulo/Modulo.h"
#include "common/ui/Barra.h"
#include "common/tablas/ui/RejillaEditable.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rq {

TfmCatalogoSimple::TfmCatalogoSimple(const catalogos::DefinicionCatalogo &definicion,
                                     const QString &caption, QWidget *parent)
    : QDialog(parent)
    , catalogos::BarraCatalogo(catalogos::nuevaBarraCatalogo(this))
    , m_catalogo(Form1(), definicion)
{
    setWindowTitle(caption);

    rejilla = new catalogos::RejillaEditable(this);
    rejilla->setTabla(&m_catalogo.tabla());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbBotonera);
    layout->addWidget(rejilla);
    resize(420, 360);

    catalogos::conectarBarra(*this, this);
}

void TfmCatalogoSimple::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfmCatalogoSimple::FormShow()
{
    Form1().HabilitarCierreAut(false);
    tbEliminar->setEnabled(true);
    // The catalogue is opened again on every show, so its rows are read afresh.
    m_catalogo.Abrir();
    rejilla->irAFila(0);
}

void TfmCatalogoSimple::tbActualizarClick()
{
    m_catalogo.Actualizar();
}

void TfmCatalogoSimple::tbEliminarClick()
{
    if (!rejilla->postPendiente())
        return;
    // A fila left at -1 means Eliminar named no row to go to, and the grid moves to row 0.
    int fila = -1;
    if (m_catalogo.Eliminar(rejilla->filaActual(), &fila))
        rejilla->irAFila(fila >= 0 ? fila : 0);
}

void TfmCatalogoSimple::tbGuardarClick()
{
    // The dialog closes only when both the pending row and the save succeed.
    if (rejilla->postPendiente() && m_catalogo.Guardar())
        accept();
}

void TfmCatalogoSimple::tbSalirClick()
{
    reject();
}

void TfmCatalogoSimple::done(int result)
{
    m_catalogo.Cerrar();
    Form1().HabilitarCierreAut(true);
    QDialog::done(result);
}

TfmPrioridades::TfmPrioridades(QWidget *parent)
    : TfmCatalogoSimple(catalogos::prioridades(), QStringLiteral("Prioridades"), parent)
{
    rejilla->setObjectName(QStringLiteral("dbgPrioridades"));
}

TfmClasif1::TfmClasif1(QWidget *parent)
    : TfmCatalogoSimple(catalogos::clasificaciones(), QStringLiteral("Clasificación de documentos"),
                        parent)
{
    rejilla->setObjectName(QStringLiteral("dbgClasif"));
}

TfmClasif2Det::TfmClasif2Det(QWidget *parent)
    : TfmCatalogoSimple(catalogos::clasificacionesDetalle(),
                        QStringLiteral("Clasificación de detalle de documento "), parent)
{
    rejilla->setObjectName(QStringLiteral("dbgClasif"));
}

} // namespace rq
